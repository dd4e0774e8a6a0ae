/*
 * Builds a readable, line by line report of one conversion's stages. It covers the input bytes in
 * hex, the code lists before and after shaping, each glyph with the contextual form derived from
 * neighbouring codes, the parts with their widths, and the lines. Small helpers turn keys, codes,
 * forms and part kinds into text. FormatTrace writes the sections in stage order, then compares
 * each line's unjustified text with the matching CRLF-separated line of the result to show where
 * justification changed it.
 */
#include "conversion_trace.h"

#include <cstdio>
#include <vector>

#include "hex.h"
#include "utf8.h"
#include "windows1256.h"

namespace zelvar {

namespace {

// A key as its characters: printable ones as themselves (a mark on a dotted circle),
// controls by name.
std::string KeyText(std::string_view key) {
  std::string out;
  for (const char b : key) {
    const char16_t c = Windows1256ToUnicode(static_cast<std::uint8_t>(b));
    const bool control = c < 0x20 || c == 0x7F;
    // A control name is set off by a space only from what comes before it, so the bytes "\r\n"
    // read "CR LF" while printable characters run together.
    if (control && !out.empty()) out += ' ';
    if (c == u'\r') {
      out += "CR";
    } else if (c == u'\n') {
      out += "LF";
    } else if (control) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "^%02X", static_cast<unsigned>(c));
      out += buf;
    } else {
      // The Arabic harakat U+064B..U+0652 are combining marks, so each is drawn on a dotted circle
      // to be visible on its own.
      if (c >= 0x064B && c <= 0x0652) AppendUtf8(out, 0x25CC);  // DOTTED CIRCLE
      AppendUtf8(out, c);
    }
  }
  return out;
}

std::string CodeText(TCode code) {
  // The unknown code has no letter entry, so it gets fixed text instead of a Letter lookup.
  if (code == UnknownCode) return "1 [space or unknown]";
  const TLetter& letter = Letter(code);
  std::string out =
      std::to_string(code) + " [" + Hex(letter.Key.View()) + " " + KeyText(letter.Key.View()) + "]";
  return out;
}

std::string CodeList(const TCodes& codes) {
  std::string out;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    if (i) out += ' ';
    out += std::to_string(codes[i]);
  }
  return out;
}

// The form that the glyph stage chose, named from the same code properties it read.
const char* FormName(const TCodes& codes, std::size_t i) {
  if (codes[i] == UnknownCode) return "never joins";
  // Joining backward depends on the previous code's JoinsOnward, while joining forward needs only
  // that the next code is Arabic; with both, the form is Medial.
  const bool joinsPrevious = i > 0 && PropertiesOf(codes[i - 1]).JoinsOnward;
  const bool joinsNext = i + 1 < codes.size() && PropertiesOf(codes[i + 1]).Arabic;
  if (joinsPrevious && joinsNext) return "Medial";
  if (joinsPrevious) return "Final";
  if (joinsNext) return "Initial";
  return "Isolated";
}

const char* KindName(std::uint8_t kind) {
  switch (kind) {
    case kArabicRun:
      return "Arabic run";
    case kOtherRun:
      return "other run";
    case kLineBreak:
      return "line break";
    case kWord:
      return "word";
    case kSpaces:
      return "spaces";
  }
  // Any kind value not handled above prints as "?" rather than failing.
  return "?";
}

std::vector<std::string_view> SplitLines(std::string_view result) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  // Only CRLF separates lines: "ab\r\ncd" gives "ab" and "cd". A trailing CRLF leaves an empty
  // last element, and an empty result gives one empty line.
  for (std::size_t crlf; (crlf = result.find("\r\n", start)) != std::string_view::npos;) {
    lines.push_back(result.substr(start, crlf - start));
    start = crlf + 2;
  }
  lines.push_back(result.substr(start));
  return lines;
}

}  // namespace

std::string FormatTrace(std::string_view input, const TConversionStages& stages,
                        std::string_view result, const TFont& font, TTraceSettings settings) {
  std::string out;
  const auto line = [&out](const std::string& text) {
    out += text;
    out += '\n';
  };
  line("== input: " + std::to_string(input.size()) + " bytes of Windows-1256");
  line("   " + Hex(input));
  line("== codes (" + std::to_string(stages.RawCodes.size()) + "): " + CodeList(stages.RawCodes));
  line("== codes after ligatures and digit runs (" + std::to_string(stages.ShapedCodes.size()) +
       "): " + CodeList(stages.ShapedCodes));
  line("== glyphs: index, code [key], form -> glyph string");
  // Bounded by both vectors, so if their lengths differ only the shared rows are printed.
  for (std::size_t i = 0; i < stages.ShapedCodes.size() && i < stages.Glyphs.size(); ++i) {
    line("   " + std::to_string(i) + ": " + CodeText(stages.ShapedCodes[i]) + " " +
         FormName(stages.ShapedCodes, i) + " -> " + Hex(stages.Glyphs[i]));
  }
  line("== parts (" + std::to_string(stages.Parts.size()) + "), visual order inside each");
  for (std::size_t i = 0; i < stages.Parts.size(); ++i) {
    const TPart& part = stages.Parts[i];
    std::string text = "   " + std::to_string(i) + ": " + KindName(part.Kind);
    // A line break carries no text, so no width or hex is shown for it.
    if (part.Kind != kLineBreak) {
      text += ", width " + std::to_string(GetTextWidth(part.Text, font)) + ": " + Hex(part.Text);
    }
    line(text);
  }
  const std::vector<std::string_view> output = SplitLines(result);
  line("== lines (" + std::to_string(stages.Lines.size()) + "), width " +
       std::to_string(settings.Width) + ", justify " + (settings.Justify ? "on" : "off") +
       (settings.Breaks == TBreakRule::AtSpaces ? ", breaking at spaces" : ""));
  for (std::size_t i = 0; i < stages.Lines.size(); ++i) {
    const TLine& l = stages.Lines[i];
    const std::string text = LineText(l, stages.Parts);
    line("   " + std::to_string(i) + ": parts " + std::to_string(l.FirstPart) + ".." +
         std::to_string(l.LastPart) +
         (l.Justify ? ", justify (the width ended it)" : ", no justify") + ", width " +
         std::to_string(GetTextWidth(text, font)) + ": " + Hex(text));
    // A line whose written form differs from its unjustified text was widened by justification,
    // and both versions are shown; lines beyond the split result are skipped.
    if (i < output.size() && output[i] != text) {
      line("      justified, width " + std::to_string(GetTextWidth(output[i], font)) + ": " +
           Hex(output[i]));
    }
  }
  line("== result: " + std::to_string(result.size()) + " bytes");
  line("   " + Hex(result));
  return out;
}

}  // namespace zelvar
