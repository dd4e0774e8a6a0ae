#include "font_tables.h"

#include <QByteArray>

namespace zelvar {
namespace {

unsigned ReadU16(const QByteArray& table, qsizetype offset) {
  if (offset < 0 || offset + 2 > table.size()) return 0;
  return (static_cast<unsigned>(static_cast<unsigned char>(table[offset])) << 8) |
         static_cast<unsigned char>(table[offset + 1]);
}

}  // namespace

bool HasOnlySymbolCmap(const QRawFont& font) {
  const QByteArray cmap = font.fontTable("cmap");
  const unsigned count = ReadU16(cmap, 2);
  bool symbol = false;
  bool unicode = false;
  for (unsigned i = 0; i < count; ++i) {
    const qsizetype record = 4 + 8 * static_cast<qsizetype>(i);
    if (record + 8 > cmap.size()) break;
    const unsigned platform = ReadU16(cmap, record);
    const unsigned encoding = ReadU16(cmap, record + 2);
    if (platform == 3 && encoding == 0) symbol = true;
    if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10))) unicode = true;
  }
  return symbol && !unicode;
}

bool CarriesHinting(const QRawFont& font) {
  if (!font.fontTable("fpgm").isEmpty() || !font.fontTable("prep").isEmpty()) return true;
  // A CFF font's maxp (version 0.5) ends before this field, so CFF fonts count as unhinted
  // and measure by their design advances. maxp version 1.0 holds maxSizeOfInstructions at offset
  // 26: nonzero when any glyph has instructions of its own.
  return ReadU16(font.fontTable("maxp"), 26) != 0;
}

}  // namespace zelvar
