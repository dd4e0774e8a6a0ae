// The yardstick of the command line: ICU shaping the Arabic letters of a UTF-8 file into
// their presentation forms and putting each line into visual order, as a converter built
// on ICU would, written out as UTF-8. Line breaking by width and kashidas are not done:
// the comparison favours ICU.
#include <unicode/ubidi.h>
#include <unicode/ushape.h>
#include <unicode/ustring.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: zelvar-icu-shape-reorder FILE\n", stderr);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::perror(argv[1]);
    return 2;
  }
  UBiDi* bidi = ubidi_open();
  std::vector<UChar> utf16, shaped, visual;
  std::string line, out;
  while (std::getline(in, line)) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    utf16.resize(line.size() + 1);
    u_strFromUTF8(utf16.data(), static_cast<int32_t>(utf16.size()), &length, line.data(),
                  static_cast<int32_t>(line.size()), &status);
    shaped.resize(static_cast<std::size_t>(length) + 1);
    const int32_t shapedLength = u_shapeArabic(
        utf16.data(), length, shaped.data(), static_cast<int32_t>(shaped.size()),
        U_SHAPE_LETTERS_SHAPE | U_SHAPE_TEXT_DIRECTION_LOGICAL | U_SHAPE_LENGTH_FIXED_SPACES_NEAR,
        &status);
    ubidi_setPara(bidi, shaped.data(), shapedLength, UBIDI_DEFAULT_RTL, nullptr, &status);
    visual.resize(static_cast<std::size_t>(shapedLength) + 1);
    const int32_t visualLength = ubidi_writeReordered(
        bidi, visual.data(), static_cast<int32_t>(visual.size()), UBIDI_DO_MIRRORING, &status);
    out.resize(static_cast<std::size_t>(visualLength) * 3 + 2);
    int32_t outLength = 0;
    u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &outLength, visual.data(),
                visualLength, &status);
    if (U_FAILURE(status)) {
      std::fprintf(stderr, "ICU: %s\n", u_errorName(status));
      return 2;
    }
    out.resize(static_cast<std::size_t>(outLength));
    out += "\r\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
  }
  ubidi_close(bidi);
  return 0;
}
