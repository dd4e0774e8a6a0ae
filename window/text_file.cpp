#include "text_file.h"

#include <cstdint>

#include "windows1256.h"

namespace zelvar {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Whether the well-formed multi-byte sequences outnumber the faults. A fault's continuation
// bytes belong to it: the scan goes on after them.
bool MostlyUtf8(std::string_view bytes) {
  std::size_t faults = 0;
  std::size_t sequences = 0;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const std::optional<TUtf8Error> fault = FindUtf8Error(bytes.substr(pos));
    const std::size_t end = fault ? pos + fault->Offset : bytes.size();
    for (std::size_t i = pos; i < end; ++i) {
      if (static_cast<std::uint8_t>(bytes[i]) >= 0xC0) ++sequences;  // a lead byte
    }
    if (!fault) break;
    ++faults;
    pos = end + 1;
    while (pos < bytes.size() && (static_cast<std::uint8_t>(bytes[pos]) & 0xC0) == 0x80) ++pos;
  }
  return sequences > faults;
}

}  // namespace

TTextFile DecodeTextFile(std::string_view bytes) {
  TTextFile file;
  const bool bom = bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom;
  const std::optional<TUtf8Error> fault = FindUtf8Error(bytes);
  if (!fault || bom || MostlyUtf8(bytes)) {
    if (fault) {
      file.Error = fault;
      return file;
    }
    if (bom) bytes.remove_prefix(kUtf8Bom.size());
    file.Text = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    return file;
  }
  file.Windows1256 = true;
  QString text(static_cast<qsizetype>(bytes.size()), QChar());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    text[static_cast<qsizetype>(i)] =
        QChar(Windows1256ToUnicode(static_cast<std::uint8_t>(bytes[i])));
  }
  file.Text = std::move(text);
  return file;
}

QString DescribeUtf8FaultArabic(TUtf8Fault fault) {
  switch (fault) {
    case TUtf8Fault::StrayContinuation:
      return QStringLiteral("بايت تكملة لا يسبقه بايت بداية");
    case TUtf8Fault::InvalidByte:
      return QStringLiteral("بايت لا يرد في UTF-8 أبداً");
    case TUtf8Fault::Truncated:
      return QStringLiteral("تسلسل ناقص");
    case TUtf8Fault::Overlong:
      return QStringLiteral("ترميز أطول من اللازم");
    case TUtf8Fault::Surrogate:
      return QStringLiteral("ترميز لنصف زوج بديل");
    case TUtf8Fault::BeyondUnicode:
      return QStringLiteral("رمز بعد U+10FFFF");
  }
  return QStringLiteral("ترميز غير صالح");
}

}  // namespace zelvar
