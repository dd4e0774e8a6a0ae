/*
 * Checks a fuzz input's reverse conversion two ways and gathers every fault into one string, empty
 * when all held. RoundTripFault converts the Windows-1256 text forward, reads the codes back with
 * the same layout, decodes the recovered text again through UTF-8 and converts it once more,
 * comparing the two code strings; CheckReverse runs it under both break rules. ArbitraryBytesFault
 * hands the raw input bytes to ReverseText as glyph codes, without and then with a layout. It
 * checks the unread count against the substitutes in the output and the first unread offset, and
 * that streaming in small pieces gives the same result as reading whole.
 */
#include "reverse_invariants.h"

#include <algorithm>
#include <cstdint>

#include "byte_text.h"
#include "input_text.h"
#include "utf8.h"
#include "windows1256.h"
#include "zelvar/convert.h"
#include "zelvar/reverse.h"

namespace zelvar::fuzz {

namespace {

using zelvar::testing::Hex;

// Each byte becomes its Unicode character, appended as UTF-8, so the recovered text re-enters
// through InputFromUtf8 just as the command line's input does.
std::string ToUtf8(std::string_view windows1256) {
  std::string out;
  for (char c : windows1256) AppendUtf8(out, Windows1256ToUnicode(static_cast<std::uint8_t>(c)));
  return out;
}

std::string RoundTripFault(const TFuzzInput& input, const TFont& font, TBreakRule breaks) {
  std::string text = InputFromWindows1256(input.Text).Text;
  // Every 0xDC byte is removed before converting, as the header's contract sets typed tatweels
  // aside; remove shifts the kept bytes forward and erase cuts the tail.
  text.erase(std::remove(text.begin(), text.end(), '\xDC'), text.end());
  std::string codes;
  ConvertText(text, font, input.Width, input.Justify, codes, nullptr, breaks);
  const TForwardLayout layout{font, input.Width, input.Justify, breaks};
  TUnreadBytes unread;
  const std::string back = ReverseText(codes, {}, &layout, &unread);
  // Codes the conversion produced itself must all be readable, so any unread byte is a fault,
  // reported with those codes in hex.
  if (unread.Count != 0) return "the conversion's own codes had unread bytes: " + Hex(codes);
  const TUtf8Input again = InputFromUtf8(ToUtf8(back));
  std::string codesAgain;
  ConvertText(again.Input.Text, font, input.Width, input.Justify, codesAgain, nullptr, breaks);
  // An empty string means this break rule held.
  if (codesAgain == codes) return {};
  return std::string(breaks == TBreakRule::AtSpaces ? "at spaces, " : "") +
         "forward(reverse(forward(x))) differs:\n  x:         " + Hex(text) +
         "\n  forward:   " + Hex(codes) + "\n  reverse:   " + Hex(back) +
         "\n  forward 2: " + Hex(codesAgain) + "\n";
}

std::string ArbitraryBytesFault(const TFuzzInput& input, const TFont& font) {
  const TForwardLayout layout{font, input.Width, input.Justify};
  std::string err;
  // Two passes over the same bytes: first with no layout, then with the input's font, width and
  // justify.
  for (const TForwardLayout* given : {static_cast<const TForwardLayout*>(nullptr), &layout}) {
    TUnreadBytes unread;
    const std::string back = ReverseText(input.Text, {}, given, &unread);
    const auto subs = static_cast<std::uint64_t>(
        std::count(back.begin(), back.end(), static_cast<char>(kUnreadByte)));
    // The output must hold exactly as many kUnreadByte substitutes as ReverseText counted unread
    // bytes.
    if (subs != unread.Count) {
      err += std::to_string(unread.Count) + " unread bytes but " + std::to_string(subs) +
             " replacements; ";
    }
    // When any byte was unread, the first offset must lie inside the input and point at a byte
    // that CodeOfGlyph maps to kUnreadCode.
    if (unread.Count > 0 &&
        (unread.FirstOffset >= input.Text.size() ||
         CodeOfGlyph(static_cast<std::uint8_t>(input.Text[unread.FirstOffset])) != kUnreadCode)) {
      err += "first unread offset " + std::to_string(unread.FirstOffset) + " is readable; ";
    }
    // Cut into pieces of a size taken from the text itself.
    const std::size_t pieceSize = 1 + input.Text.size() % 5;
    std::string pieces;
    TReverseStream stream({}, given, [&](std::string_view piece) { pieces += piece; });
    // For example, a 7-byte text gives pieceSize 3 and pieces at 0, 3 and 6; substr clamps the
    // last one to a single byte.
    for (std::size_t at = 0; at < input.Text.size(); at += pieceSize) {
      stream.Add(input.Text.substr(at, pieceSize));
    }
    // Finish lets the stream pass on what it still holds, so the joined pieces can be compared
    // with the whole result.
    stream.Finish();
    if (pieces != back) err += "in pieces: " + Hex(pieces) + " whole: " + Hex(back) + "; ";
  }
  return err;
}

}  // namespace

std::string CheckReverse(const TFuzzInput& Input) {
  const TFont& font = FuzzFont(Input.Font);
  std::string err = RoundTripFault(Input, font, TBreakRule::BetweenRuns) +
                    RoundTripFault(Input, font, TBreakRule::AtSpaces) +
                    ArbitraryBytesFault(Input, font);
  if (!err.empty()) {
    // The input's settings and text in hex are prefixed so a failure can be replayed by hand.
    err = "font " + std::to_string(Input.Font) + ", width " + std::to_string(Input.Width) +
          ", justify " + std::to_string(Input.Justify) + ", text " + Hex(Input.Text) + ": " + err;
  }
  return err;
}

}  // namespace zelvar::fuzz
