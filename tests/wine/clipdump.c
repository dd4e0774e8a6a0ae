/* clipdump: what a Windows program finds on the clipboard, one item a line, data in hex.
 *
 *   acp 1256                          the ANSI code page of this program
 *   formats 000d 0001 0010 0007       the formats offered, in the clipboard's order
 *   CF_TEXT 48656c6c6f00              the data up to its first NUL, which is included
 *   CF_UNICODETEXT 480065000000       the same up to the first 16-bit NUL
 *   CF_LOCALE 00000401                the locale identifier
 *
 * A format that is not offered is written as "missing". The program waits up to 20 s for
 * the clipboard to hold something: a Wine session that was just started takes the X
 * selection over a moment after the first program runs. Exit code 0, or 1 when the
 * clipboard stayed empty or could not be opened. */
#include <stdio.h>
#include <string.h>
#include <windows.h>

static void print_hex(const unsigned char* data, size_t size) {
  for (size_t i = 0; i < size; ++i) printf("%02x", data[i]);
}

/* Bytes up to and including the first terminator of unit bytes, or all bytes when none. */
static size_t terminated_size(const unsigned char* data, size_t size, size_t unit) {
  for (size_t i = 0; i + unit <= size; i += unit) {
    size_t zero = 1;
    for (size_t k = 0; k < unit; ++k) zero &= data[i + k] == 0;
    if (zero) return i + unit;
  }
  return size;
}

static void print_format(const char* name, UINT format, size_t unit) {
  HANDLE handle = GetClipboardData(format);
  const unsigned char* data = handle ? GlobalLock(handle) : NULL;
  if (!data) {
    printf("%s missing\n", name);
    return;
  }
  const size_t size = GlobalSize(handle);
  printf("%s ", name);
  if (unit == 0) {
    DWORD value = 0;
    memcpy(&value, data, size < sizeof value ? size : sizeof value);
    printf("%08lx", (unsigned long)value);
  } else {
    print_hex(data, terminated_size(data, size, unit));
  }
  printf("\n");
  GlobalUnlock(handle);
}

static BOOL open_clipboard(void) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (OpenClipboard(NULL)) return TRUE;
    Sleep(50);
  }
  return FALSE;
}

int main(void) {
  int count = 0;
  for (int waited = 0; waited < 20000; waited += 100) {
    if (!open_clipboard()) {
      fprintf(stderr, "clipdump: cannot open the clipboard (error %lu)\n",
              (unsigned long)GetLastError());
      return 1;
    }
    count = CountClipboardFormats();
    if (count > 0) break;
    CloseClipboard();
    Sleep(100);
  }
  if (count <= 0) {
    fprintf(stderr, "clipdump: the clipboard stayed empty\n");
    return 1;
  }
  printf("acp %u\n", GetACP());
  printf("formats");
  for (UINT format = EnumClipboardFormats(0); format; format = EnumClipboardFormats(format))
    printf(" %04x", format);
  printf("\n");
  print_format("CF_TEXT", CF_TEXT, 1);
  print_format("CF_UNICODETEXT", CF_UNICODETEXT, 2);
  print_format("CF_LOCALE", CF_LOCALE, 0);
  CloseClipboard();
  return 0;
}
