#include "font_tables.h"

#include <cstddef>

namespace zelvar {
namespace {

unsigned ReadU16(std::string_view table, std::size_t offset) {
  if (offset + 2 > table.size()) return 0;
  return (static_cast<unsigned>(static_cast<unsigned char>(table[offset])) << 8) |
         static_cast<unsigned char>(table[offset + 1]);
}

}  // namespace

bool HasOnlySymbolCmap(std::string_view cmap) {
  const unsigned count = ReadU16(cmap, 2);
  bool symbol = false;
  bool unicode = false;
  for (unsigned i = 0; i < count; ++i) {
    const std::size_t record = 4 + 8 * static_cast<std::size_t>(i);
    if (record + 8 > cmap.size()) break;
    const unsigned platform = ReadU16(cmap, record);
    const unsigned encoding = ReadU16(cmap, record + 2);
    if (platform == 3 && encoding == 0) symbol = true;
    if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10))) unicode = true;
  }
  return symbol && !unicode;
}

bool CarriesHinting(std::string_view fpgm, std::string_view prep, std::string_view maxp) {
  if (!fpgm.empty() || !prep.empty()) return true;
  // A CFF font's maxp (version 0.5) ends before this field, so CFF fonts count as unhinted
  // and measure by their design advances. maxp version 1.0 holds maxSizeOfInstructions at
  // offset 26: nonzero when any glyph has instructions of its own.
  return ReadU16(maxp, 26) != 0;
}

}  // namespace zelvar
