/*
 * Works out how an opened file's bytes are encoded and turns them into a QString. DecodeTextFile
 * checks in a fixed order: UTF-16 byte order marks, then a UTF-16 byte pattern, then UTF-8 (with
 * or without its mark, or mostly well-formed), and otherwise Windows-1256. Read decodes with the
 * chosen encoding and then rejects control characters and lone surrogates. It reports their byte
 * offset in the file, counting any skipped mark. The Arabic describers turn a UTF-8 fault or a
 * non-text finding into the window's message text.
 */
#include "text_file.h"

#include <cstdint>

#include "windows1256.h"

namespace zelvar {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LEBom = "\xFF\xFE";
constexpr std::string_view kUtf16BEBom = "\xFE\xFF";

std::uint8_t Byte(std::string_view bytes, std::size_t i) {
  return static_cast<std::uint8_t>(bytes[i]);
}

// Whether the well-formed multi-byte sequences outnumber the faults. A fault's continuation
// bytes belong to it: the scan goes on after them.
bool MostlyUtf8(std::string_view bytes) {
  // For example, two well-formed two-byte letters and then one bad byte give sequences 2 and
  // faults 1, so the bytes count as mostly UTF-8.
  std::size_t faults = 0;
  std::size_t sequences = 0;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const std::optional<TUtf8Error> fault = FindUtf8Error(bytes.substr(pos));
    const std::size_t end = fault ? pos + fault->Offset : bytes.size();
    for (std::size_t i = pos; i < end; ++i) {
      // Only lead bytes of 0xC0 and above are counted, so ASCII neither helps nor hurts the vote.
      if (Byte(bytes, i) >= 0xC0) ++sequences;  // a lead byte
    }
    if (!fault) break;
    ++faults;
    // Resumes after the faulting byte and its trailing continuation bytes, so one broken character
    // counts as a single fault.
    pos = end + 1;
    while (pos < bytes.size() && (Byte(bytes, pos) & 0xC0) == 0x80) ++pos;
  }
  return sequences > faults;
}

// UTF-16 without a byte order mark: Latin, digits, spaces and line ends have the high byte
// 0x00, Arabic 0x06. In any other encoding these are NULs and control bytes, which text
// holds none of.
std::optional<TFileEncoding> Utf16ByPattern(std::string_view bytes) {
  const std::size_t units = bytes.size() / 2;
  // An odd byte count or an empty file cannot be unmarked UTF-16.
  if (units == 0 || bytes.size() % 2 != 0) return std::nullopt;
  std::size_t highFirst = 0;  // big-endian
  std::size_t highLast = 0;   // little-endian
  const auto latinOrArabic = [](std::uint8_t high) { return high == 0x00 || high == 0x06; };
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    highFirst += latinOrArabic(Byte(bytes, i));
    highLast += latinOrArabic(Byte(bytes, i + 1));
  }
  // The winning byte order must have more matches than the other and cover at least half the
  // units. For example, bytes 41 00 42 00 give highLast 2 and highFirst 0, which means
  // little-endian. Plain ASCII with no NULs matches neither.
  if (highLast > highFirst && 2 * highLast >= units) return TFileEncoding::Utf16LE;
  if (highFirst > highLast && 2 * highFirst >= units) return TFileEncoding::Utf16BE;
  return std::nullopt;
}

// An odd last byte is half a character: it becomes a NUL, which is no text.
QString FromUtf16(std::string_view bytes, bool littleEndian) {
  // Rounds up, so with 3 bytes the second unit stays a NUL, which FindNotText then reports as a
  // control character.
  QString text((static_cast<qsizetype>(bytes.size()) + 1) / 2, QChar());
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto first = Byte(bytes, i), second = Byte(bytes, i + 1);
    text[static_cast<qsizetype>(i / 2)] =
        QChar(littleEndian ? static_cast<char16_t>(second << 8 | first)
                           : static_cast<char16_t>(first << 8 | second));
  }
  return text;
}

bool IsControl(char16_t c) {
  const bool breakOrTab = c >= u'\t' && c <= u'\r';  // TAB, LF, VT, FF, CR
  // C0 controls other than 0x09 to 0x0D, plus DEL and the C1 range 0x7F to 0x9F.
  return (c < 0x20 && !breakOrTab) || (c >= 0x7F && c <= 0x9F);
}

// The first character of text that no text holds, and where it is in the file.
std::optional<TNotText> FindNotText(const QString& text, TFileEncoding encoding,
                                    std::size_t skipped) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    const bool high = QChar::isHighSurrogate(c), low = QChar::isLowSurrogate(c);
    // A surrogate passes only as part of a pair; the low half checks back to its high half.
    const bool paired = (high && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ||
                        (low && i > 0 && text[i - 1].isHighSurrogate());
    if (!IsControl(c) && (paired || (!high && !low))) continue;
    std::size_t offset = static_cast<std::size_t>(i);
    if (encoding == TFileEncoding::Utf8) {
      // The offset is converted from characters to file bytes: the UTF-8 length of the text before
      // it, two bytes per UTF-16 unit, one per Windows-1256 byte. For example, after a UTF-16LE
      // mark, index 3 is byte 2 + 6 = 8.
      offset = static_cast<std::size_t>(QStringView(text).left(i).toUtf8().size());
    } else if (encoding != TFileEncoding::Windows1256) {
      offset *= 2;
    }
    return TNotText{c, skipped + offset};
  }
  return std::nullopt;
}

// The characters of bytes read as encoding, after a byte order mark of skipped bytes.
TTextFile Read(std::string_view bytes, TFileEncoding encoding, std::size_t skipped) {
  TTextFile file;
  file.Encoding = encoding;
  QString text;
  switch (encoding) {
    case TFileEncoding::Utf8:
      text = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
      break;
    case TFileEncoding::Utf16LE:
    case TFileEncoding::Utf16BE:
      text = FromUtf16(bytes, encoding == TFileEncoding::Utf16LE);
      break;
    case TFileEncoding::Windows1256:
      text = QString(static_cast<qsizetype>(bytes.size()), QChar());
      for (std::size_t i = 0; i < bytes.size(); ++i) {
        text[static_cast<qsizetype>(i)] = QChar(Windows1256ToUnicode(Byte(bytes, i)));
      }
      break;
  }
  // When the text is not text, Text stays empty and only NotText and Encoding are set.
  if ((file.NotText = FindNotText(text, encoding, skipped))) return file;
  file.Text = std::move(text);
  return file;
}

}  // namespace

TTextFile DecodeTextFile(std::string_view bytes) {
  // Byte order marks come first, so a marked UTF-16 file is never weighed by pattern.
  if (bytes.starts_with(kUtf16LEBom)) {
    return Read(bytes.substr(2), TFileEncoding::Utf16LE, 2);
  }
  if (bytes.starts_with(kUtf16BEBom)) {
    return Read(bytes.substr(2), TFileEncoding::Utf16BE, 2);
  }
  if (const std::optional<TFileEncoding> utf16 = Utf16ByPattern(bytes)) {
    return Read(bytes, *utf16, 0);
  }
  const bool bom = bytes.starts_with(kUtf8Bom);
  const std::optional<TUtf8Error> fault = FindUtf8Error(bytes);
  // A UTF-8 mark or a mostly-UTF-8 vote commits to UTF-8 even with a fault. That fault is then
  // returned as Error with empty Text, instead of being read as Windows-1256.
  if (!fault || bom || MostlyUtf8(bytes)) {
    if (fault) {
      TTextFile file;
      file.Error = fault;
      return file;
    }
    if (bom) return Read(bytes.substr(kUtf8Bom.size()), TFileEncoding::Utf8, kUtf8Bom.size());
    return Read(bytes, TFileEncoding::Utf8, 0);
  }
  // Every byte value has a Windows-1256 reading here, so this path gives no Error, only a possible
  // NotText.
  return Read(bytes, TFileEncoding::Windows1256, 0);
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
  // Reached only for a value outside the enumerators, which the switch does not cover.
  return QStringLiteral("ترميز غير صالح");
}

QString DescribeNotTextArabic(const TNotText& notText) {
  const QString code = QStringLiteral("U+%1")
                           .arg(static_cast<unsigned>(notText.Code), 4, 16, QLatin1Char('0'))
                           .toUpper();
  // Only a lone surrogate or a control character reaches here, so anything that is not a surrogate
  // is named a control character.
  const QString what = QChar::isSurrogate(notText.Code) ? QStringLiteral("نصف زوج بديل منفرد")
                                                        : QStringLiteral("رمز تحكم");
  return QStringLiteral("ليس ملفاً نصياً: فيه %1 (%2) عند البايت %3، ولا يكون مثله في نص.")
      .arg(what, code)
      .arg(notText.Offset);
}

}  // namespace zelvar
