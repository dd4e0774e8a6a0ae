// Runs the conversion engine on a file, for tools/render_sample.py: reads Windows-1256
// text and 256 whole-pixel advances, writes the glyph codes.
//   sample_convert TEXT_FILE ADVANCES_FILE WIDTH JUSTIFY(0|1)
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "zelvar/advance_font.h"
#include "zelvar/convert.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: sample_convert TEXT_FILE ADVANCES_FILE WIDTH JUSTIFY\n";
    return 2;
  }
  std::ifstream textFile(argv[1], std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(textFile)), {});
  std::ifstream advancesFile(argv[2]);
  zelvar::TAdvances advances{};
  for (auto& a : advances) {
    if (!(advancesFile >> a)) {
      std::cerr << "need 256 advances\n";
      return 2;
    }
  }
  const zelvar::TAdvanceFont font(advances);
  std::string result;
  zelvar::ConvertText(text, font, static_cast<std::int32_t>(std::atoi(argv[3])),
                      std::string(argv[4]) == "1", result);
  std::cout.write(result.data(), static_cast<std::streamsize>(result.size()));
  return 0;
}
