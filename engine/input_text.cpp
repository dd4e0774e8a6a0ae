#include "input_text.h"

#include "presentation_forms.h"
#include "windows1256.h"

namespace zelvar {

namespace {

// Characters in, Windows-1256 bytes out, with the line breaks made CR LF as they come.
class TEncoder {
 public:
  explicit TEncoder(std::size_t sizeHint) { out_.Text.reserve(sizeHint + sizeHint / 8); }

  void Put(char32_t c) {
    if (c == U'\n') {
      if (!afterCr_) LineBreak();  // the LF of a CR LF is already out
      afterCr_ = false;
      return;
    }
    afterCr_ = false;
    if (c == U'\r') {
      LineBreak();
      afterCr_ = true;
    } else if (c < 0x80) {
      out_.Text.push_back(static_cast<char>(c));
    } else if (c == 0x2028 || c == 0x2029) {  // LINE SEPARATOR, PARAGRAPH SEPARATOR
      LineBreak();
    } else if (const std::u16string_view letters = FoldPresentationForm(c); !letters.empty()) {
      for (char16_t letter : letters) PutLetter(letter);
    } else {
      PutLetter(c);
    }
  }

  void PutUnknown() {
    afterCr_ = false;
    out_.Text.push_back(static_cast<char>(kUnknownByte));
    ++out_.UnknownCount;
  }

  TInputText Take() { return std::move(out_); }

 private:
  void LineBreak() { out_.Text.append("\r\n"); }

  void PutLetter(char32_t c) {
    if (ComposeWithPrevious(c)) return;
    int byte = UnicodeToWindows1256(c);
    if (byte < 0) byte = NumberFormByte(c);
    if (byte < 0) {
      PutUnknown();
      return;
    }
    out_.Text.push_back(static_cast<char>(byte));
  }

  // Windows-1256 has only the precomposed hamza and madda letters; a decomposed ALEF +
  // HAMZA ABOVE would otherwise lose its hamza to a space in the middle of the word.
  bool ComposeWithPrevious(char32_t mark) {
    if (mark < 0x0653 || mark > 0x0655 || out_.Text.empty()) return false;
    char& previous = out_.Text.back();
    const auto base = static_cast<std::uint8_t>(previous);
    std::uint8_t composed = 0;
    if (base == 0xC7) {  // ALEF with MADDA ABOVE, HAMZA ABOVE, HAMZA BELOW
      composed = mark == 0x0653 ? 0xC2 : mark == 0x0654 ? 0xC3 : 0xC5;
    } else if (base == 0xE6 && mark == 0x0654) {  // WAW WITH HAMZA ABOVE
      composed = 0xC4;
    } else if (base == 0xED && mark == 0x0654) {  // YEH WITH HAMZA ABOVE
      composed = 0xC6;
    }
    if (composed == 0) return false;
    previous = static_cast<char>(composed);
    return true;
  }

  // Arabic text written in Windows-1256 spells numbers with ASCII digits, which the QV fonts
  // draw in their own style; the Arabic-Indic and Persian digits are the same numbers.
  static int NumberFormByte(char32_t c) {
    if (c >= 0x0660 && c <= 0x0669) return '0' + static_cast<int>(c - 0x0660);
    if (c >= 0x06F0 && c <= 0x06F9) return '0' + static_cast<int>(c - 0x06F0);
    if (c == 0x066A) return '%';  // ARABIC PERCENT SIGN
    if (c == 0x066B) return '.';  // ARABIC DECIMAL SEPARATOR: keeps the number one digit run
    if (c == 0x066C) return ',';  // ARABIC THOUSANDS SEPARATOR
    return -1;
  }

  TInputText out_;
  bool afterCr_ = false;
};

bool IsContinuation(std::uint8_t b) { return (b & 0xC0) == 0x80; }

}  // namespace

std::string_view DescribeUtf8Fault(TUtf8Fault fault) {
  switch (fault) {
    case TUtf8Fault::StrayContinuation:
      return "continuation byte without a lead byte";
    case TUtf8Fault::InvalidByte:
      return "byte that never occurs in UTF-8";
    case TUtf8Fault::Truncated:
      return "truncated sequence";
    case TUtf8Fault::Overlong:
      return "overlong encoding";
    case TUtf8Fault::Surrogate:
      return "encoded surrogate";
    case TUtf8Fault::BeyondUnicode:
      return "code point above U+10FFFF";
  }
  return "invalid UTF-8";
}

TUtf8Input InputFromUtf8(std::string_view bytes) {
  const auto at = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  if (n >= 3 && at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF) i = 3;

  TEncoder encoder(n);
  const auto fail = [](std::size_t offset, TUtf8Fault fault) {
    return TUtf8Input{{}, TUtf8Error{offset, fault}};
  };
  while (i < n) {
    const std::uint8_t lead = at(i);
    if (lead < 0x80) {
      encoder.Put(lead);
      ++i;
      continue;
    }
    std::size_t length = 0;
    char32_t c = 0;
    // The bounds of the second byte rule out overlong forms, surrogates and code points
    // above U+10FFFF before the rest is read.
    std::uint8_t low = 0x80, high = 0xBF;
    TUtf8Fault secondFault = TUtf8Fault::Truncated;
    if (lead < 0xC0) return fail(i, TUtf8Fault::StrayContinuation);
    if (lead < 0xC2) return fail(i, TUtf8Fault::Overlong);
    if (lead < 0xE0) {
      length = 2;
      c = lead & 0x1Fu;
    } else if (lead < 0xF0) {
      length = 3;
      c = lead & 0x0Fu;
      if (lead == 0xE0) low = 0xA0, secondFault = TUtf8Fault::Overlong;
      if (lead == 0xED) high = 0x9F, secondFault = TUtf8Fault::Surrogate;
    } else if (lead < 0xF5) {
      length = 4;
      c = lead & 0x07u;
      if (lead == 0xF0) low = 0x90, secondFault = TUtf8Fault::Overlong;
      if (lead == 0xF4) high = 0x8F, secondFault = TUtf8Fault::BeyondUnicode;
    } else if (lead < 0xF8) {
      return fail(i, TUtf8Fault::BeyondUnicode);
    } else {
      return fail(i, TUtf8Fault::InvalidByte);
    }
    for (std::size_t k = 1; k < length; ++k) {
      if (i + k >= n || !IsContinuation(at(i + k))) return fail(i, TUtf8Fault::Truncated);
      if (k == 1 && (at(i + 1) < low || at(i + 1) > high)) return fail(i, secondFault);
      c = (c << 6) | (at(i + k) & 0x3Fu);
    }
    encoder.Put(c);
    i += length;
  }
  return {encoder.Take(), std::nullopt};
}

TInputText InputFromUtf16(std::u16string_view text) {
  TEncoder encoder(text.size());
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t unit = text[i];
    if (i == 0 && unit == 0xFEFF) continue;
    if (unit < 0xD800 || unit > 0xDFFF) {
      encoder.Put(unit);
    } else if (unit <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      encoder.Put(0x10000 + ((char32_t{unit} - 0xD800) << 10) + (char32_t{text[i + 1]} - 0xDC00));
      ++i;
    } else {
      encoder.PutUnknown();
    }
  }
  return encoder.Take();
}

TInputText InputFromWindows1256(std::string_view bytes) {
  TInputText out;
  out.Text.reserve(bytes.size() + bytes.size() / 8);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char b = bytes[i];
    if (b == '\r' || b == '\n') {
      out.Text.append("\r\n");
      if (b == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else {
      out.Text.push_back(b);
    }
  }
  return out;
}

}  // namespace zelvar
