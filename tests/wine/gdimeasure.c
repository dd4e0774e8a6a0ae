/* gdimeasure: how wide a Windows program's GDI makes glyph codes set in a QV font.
 *
 * Reads jobs from standard input, one a line, its fields separated by tabs:
 *
 *   FONT_FILE  FACE  KIND  PIXELS  CODES_FILE
 *
 * FONT_FILE is loaded for this program alone (AddFontResourceExW, FR_PRIVATE) and selected
 * as FACE at PIXELS pixels per em (CreateFontW with a negative height). KIND says how a
 * program reaches the font's glyphs: "ansi", each byte as its Windows-1252 character, or
 * "symbol", byte b as U+F000 + b. CODES_FILE holds glyph codes, lines ending in CR LF.
 * For each job it writes two lines:
 *
 *   advances A00 A01 ... AFF    the width of each byte alone (GetTextExtentPoint32W)
 *   widths W1 W2 ...            the width of each line of CODES_FILE, the same way
 *
 * A face that GDI does not select by its own name (a substitute) is an error, as is a
 * file that cannot be read or loaded. Exit code 0, or 1 after the first error. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

enum { kMaxField = 1024 };

/* The Windows path of a Unix one: Wine shows the root as drive Z. */
static void windows_path(const char* unix_path, WCHAR* out, int size) {
  char path[kMaxField + 3] = "Z:";
  strncat(path, unix_path, kMaxField);
  for (char* c = path; *c; ++c)
    if (*c == '/') *c = '\\';
  MultiByteToWideChar(CP_UTF8, 0, path, -1, out, size);
}

static void to_chars(const unsigned char* bytes, int count, BOOL symbol, WCHAR* out) {
  if (symbol) {
    for (int i = 0; i < count; ++i) out[i] = (WCHAR)(0xF000 + bytes[i]);
  } else if (count > 0) {
    MultiByteToWideChar(1252, 0, (const char*)bytes, count, out, count);
  }
}

static int width_of(HDC dc, const unsigned char* bytes, int count, BOOL symbol, WCHAR* chars) {
  SIZE size = {0, 0};
  to_chars(bytes, count, symbol, chars);
  if (count > 0 && !GetTextExtentPoint32W(dc, chars, count, &size)) return -1;
  return (int)size.cx;
}

static unsigned char* read_file(const char* unix_path, long* size) {
  WCHAR path[kMaxField + 3];
  windows_path(unix_path, path, kMaxField + 3);
  FILE* file = _wfopen(path, L"rb");
  if (!file) return NULL;
  fseek(file, 0, SEEK_END);
  *size = ftell(file);
  fseek(file, 0, SEEK_SET);
  unsigned char* data = malloc((size_t)*size + 1);
  if (data && fread(data, 1, (size_t)*size, file) != (size_t)*size) {
    free(data);
    data = NULL;
  }
  fclose(file);
  return data;
}

static int fail(const char* what, const char* detail) {
  fprintf(stderr, "gdimeasure: %s: %s\n", what, detail);
  return 1;
}

int main(void) {
  static char line[5 * kMaxField];
  WCHAR loaded[kMaxField + 3] = L"";
  HDC dc = CreateCompatibleDC(NULL);
  if (!dc) return fail("cannot make a device context", "CreateCompatibleDC");
  while (fgets(line, sizeof line, stdin)) {
    line[strcspn(line, "\r\n")] = 0;
    if (!line[0]) continue;
    char* field[5];
    char* rest = line;
    for (int i = 0; i < 5; ++i) {
      field[i] = rest ? rest : "";
      rest = rest ? strchr(rest, '\t') : NULL;
      if (rest) *rest++ = 0;
    }
    const BOOL symbol = strcmp(field[2], "symbol") == 0;
    const int pixels = atoi(field[3]);
    if (pixels <= 0 || (!symbol && strcmp(field[2], "ansi") != 0))
      return fail("not a job", line);

    WCHAR font_path[kMaxField + 3];
    windows_path(field[0], font_path, kMaxField + 3);
    if (wcscmp(font_path, loaded) != 0) {
      /* One font at a time, so that a face name can only mean this file's face. */
      if (loaded[0]) RemoveFontResourceExW(loaded, FR_PRIVATE, 0);
      if (AddFontResourceExW(font_path, FR_PRIVATE, 0) == 0)
        return fail("cannot load the font file", field[0]);
      wcscpy(loaded, font_path);
    }

    WCHAR face[LF_FACESIZE];
    MultiByteToWideChar(CP_UTF8, 0, field[1], -1, face, LF_FACESIZE);
    face[LF_FACESIZE - 1] = 0;
    HFONT font = CreateFontW(-pixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                             symbol ? SYMBOL_CHARSET : DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face);
    HGDIOBJ previous = SelectObject(dc, font);
    WCHAR selected[LF_FACESIZE] = L"";
    GetTextFaceW(dc, LF_FACESIZE, selected);
    if (_wcsicmp(selected, face) != 0) return fail("GDI substituted another face for", field[1]);

    long size = 0;
    unsigned char* codes = read_file(field[4], &size);
    if (!codes) return fail("cannot read the glyph codes", field[4]);
    WCHAR* chars = malloc(((size_t)size + 1) * sizeof(WCHAR));
    if (!chars) return fail("out of memory for", field[4]);

    printf("advances");
    for (int b = 0; b < 256; ++b) {
      const unsigned char byte = (unsigned char)b;
      printf(" %d", width_of(dc, &byte, 1, symbol, chars));
    }
    printf("\nwidths");
    long start = 0;
    for (long i = 0; i <= size; ++i) {
      if (i == size || (codes[i] == '\r' && i + 1 < size && codes[i + 1] == '\n')) {
        printf(" %d", width_of(dc, codes + start, (int)(i - start), symbol, chars));
        start = i + 2;
        ++i;
      }
    }
    printf("\n");
    fflush(stdout);
    free(chars);
    free(codes);
    SelectObject(dc, previous);
    DeleteObject(font);
  }
  if (loaded[0]) RemoveFontResourceExW(loaded, FR_PRIVATE, 0);
  DeleteDC(dc);
  return 0;
}
