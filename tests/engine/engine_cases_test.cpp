// Runs the conversion cases of data/*.tests. Each case is converted five ways: the single
// pass of an advance-table font, the stages with running sums of the same table (as for
// --trace), the stages measuring joined strings in a font that hides its table, paragraph
// by paragraph, and typed edit by edit into a live conversion; every result must be the
// expected bytes. The file format is
// described at the top of data/shaping.tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "char_names.h"
#include "test_fonts.h"
#include "zelvar/advance_font.h"
#include "zelvar/convert.h"
#include "zelvar/convert_in_pieces.h"
#include "zelvar/incremental_conversion.h"

namespace zelvar::testing {
namespace {

namespace fs = std::filesystem;

struct TCase {
  std::string File;  // file name within the data folder
  int Line = 0;
  std::string Comment;
  std::string FontSpec;
  TAdvances Advances{};
  std::int32_t Width = 0;
  bool Justify = false;
  TBreakRule Breaks = TBreakRule::BetweenRuns;  // the file's, see data/breaks_at_spaces.tests
  std::string Input;
  std::string Expected;
  std::string Error;  // set when the line could not be read
};

// The test font of every case file: each glyph 10 px, the space 4, the kashida 3, the
// vowel marks 0. A case's font column overrides single glyphs.
TAdvances BaseAdvances() { return MakeAdvances(10, 4, 3, 0); }

std::string Trim(std::string_view s) {
  const auto begin = s.find_first_not_of(" \t\r");
  if (begin == std::string_view::npos) return {};
  const auto end = s.find_last_not_of(" \t\r");
  return std::string(s.substr(begin, end - begin + 1));
}

std::vector<std::string> Split(std::string_view s, char sep) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = s.find(sep, start);
    fields.push_back(Trim(s.substr(start, at == std::string_view::npos ? at : at - start)));
    if (at == std::string_view::npos) return fields;
    start = at + 1;
  }
}

bool ParseInt(const std::string& s, std::int32_t& value, int base = 10) {
  const char* end = s.data() + s.size();
  auto [ptr, ec] = std::from_chars(s.data(), end, value, base);
  return !s.empty() && ec == std::errc() && ptr == end;
}

bool ParseHex(const std::string& field, std::string& bytes) {
  std::istringstream in(field);
  std::string token;
  while (in >> token) {
    std::int32_t value = 0;
    if (token.size() != 2 || !ParseInt(token, value, 16)) return false;
    bytes.push_back(static_cast<char>(value));
  }
  return true;
}

// "-" or a list of glyph=advance overrides such as "86=45,20=5".
bool ParseFont(const std::string& column, TAdvances& advances) {
  advances = BaseAdvances();
  if (column == "-") return true;
  for (const std::string& item : Split(column, ',')) {
    const std::vector<std::string> pair = Split(item, '=');
    std::int32_t glyph = 0, advance = 0;
    if (pair.size() != 2 || pair[0].size() != 2 || !ParseInt(pair[0], glyph, 16) ||
        !ParseInt(pair[1], advance)) {
      return false;
    }
    advances[static_cast<std::size_t>(glyph)] = advance;
  }
  return true;
}

TCase ParseCase(const std::string& file, int lineNo, const std::string& comment,
                const std::string& line, TBreakRule breaks) {
  TCase c;
  c.Breaks = breaks;
  c.File = file;
  c.Line = lineNo;
  c.Comment = comment;
  const std::vector<std::string> f = Split(line, ';');
  if (f.size() != 5) {
    c.Error = "expected 5 fields separated by ';'";
    return c;
  }
  c.FontSpec = f[0];
  if (!ParseFont(f[0], c.Advances))
    c.Error = "bad font column";
  else if (!ParseInt(f[1], c.Width))
    c.Error = "bad width";
  else if (f[2] != "0" && f[2] != "1")
    c.Error = "justify must be 0 or 1";
  else if (!ParseHex(f[3], c.Input))
    c.Error = "bad input hex";
  else if (!ParseHex(f[4], c.Expected))
    c.Error = "bad expected hex";
  c.Justify = f[2] == "1";
  if (c.Error.empty() && comment.empty()) c.Error = "a case needs a '#' comment above it";
  return c;
}

std::vector<TCase> LoadCases() {
  std::vector<TCase> cases;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(ZELVAR_ENGINE_CASE_DIR)) {
    if (entry.path().extension() == ".tests") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  for (const fs::path& path : files) {
    std::ifstream in(path);
    std::string line, comment;
    int lineNo = 0;
    TBreakRule breaks = TBreakRule::BetweenRuns;
    while (std::getline(in, line)) {
      ++lineNo;
      const std::string text = Trim(line);
      if (text.empty()) {
        comment.clear();
      } else if (text[0] == '!') {
        // A setting of every case of the file, below it.
        if (text == "!break-at-spaces") {
          breaks = TBreakRule::AtSpaces;
        } else {
          TCase bad = ParseCase(path.filename().string(), lineNo, "setting", "", breaks);
          bad.Error = "unknown setting " + text;
          cases.push_back(bad);
        }
      } else if (text[0] == '#') {
        comment = Trim(std::string_view(text).substr(1));
      } else {
        // A comment covers the cases below it up to the next blank line.
        cases.push_back(ParseCase(path.filename().string(), lineNo, comment, text, breaks));
      }
    }
  }
  return cases;
}

const std::vector<TCase>& Cases() {
  static const std::vector<TCase> cases = LoadCases();
  return cases;
}

std::string CaseName(const TCase& c) {
  std::string name = fs::path(c.File).stem().string() + "_" + std::to_string(c.Line);
  for (char& ch : name) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
}

// Bytes a typist puts in and takes out again: a letter that joins and begins ligatures,
// a paragraph break, and a space, which ends a run.
constexpr std::string_view kTypos[] = {"\xE1", "\r\n", " "};

// The case typed into a live conversion as the text box hands it its edits: a byte at a
// time at the end; a byte at a time at the start, from the last byte back, so that every
// edit comes before lines converted already; and, on the whole text, every byte replaced
// by a typo and put back, a typo typed before it and deleted, and the byte deleted and
// typed again. Every edit that completes the text must give the expected result. Returns
// the first one that gave another, or nothing.
std::string TypedFailure(const TCase& c, const TFont& font) {
  const std::string_view input = c.Input;
  auto failure = [&](const TIncrementalConversion& live, const std::string& how) -> std::string {
    if (live.Text() != input) return how + ": the text went astray";
    if (live.Result() == c.Expected) return {};
    return how + ": " + Hex(live.Result());
  };
  TIncrementalConversion appended;
  appended.Convert({}, font, c.Width, c.Justify, c.Breaks);
  for (std::size_t i = 0; i < input.size(); ++i) appended.Edit(i, 0, input.substr(i, 1));
  if (std::string f = failure(appended, "typed at the end"); !f.empty()) return f;

  TIncrementalConversion prepended;
  prepended.Convert({}, font, c.Width, c.Justify, c.Breaks);
  for (std::size_t i = input.size(); i-- > 0;) prepended.Edit(0, 0, input.substr(i, 1));
  if (std::string f = failure(prepended, "typed at the start"); !f.empty()) return f;

  TIncrementalConversion corrected;
  corrected.Convert(input, font, c.Width, c.Justify, c.Breaks);
  for (std::size_t at = 0; at < input.size(); ++at) {
    const std::string byte = "byte " + std::to_string(at);
    const std::string_view original = input.substr(at, 1);
    for (std::string_view typo : kTypos) {
      corrected.Edit(at, 1, typo);
      corrected.Edit(at, typo.size(), original);
      if (std::string f = failure(corrected, byte + " typed as " + Hex(typo) + " and back");
          !f.empty()) {
        return f;
      }
      corrected.Edit(at, 0, typo);
      corrected.Edit(at, typo.size(), {});
      if (std::string f = failure(corrected, Hex(typo) + " typed before " + byte + " and deleted");
          !f.empty()) {
        return f;
      }
    }
    corrected.Edit(at, 1, {});
    corrected.Edit(at, 0, original);
    if (std::string f = failure(corrected, byte + " deleted and typed again"); !f.empty()) return f;
  }
  return {};
}

class EngineCase : public ::testing::TestWithParam<std::size_t> {};

TEST_P(EngineCase, Converts) {
  const TCase& c = Cases()[GetParam()];
  const std::string where = c.File + ":" + std::to_string(c.Line);
  ASSERT_TRUE(c.Error.empty()) << where << ": " << c.Error;

  const TAdvanceFont additive(c.Advances);
  const TLiteralFont literal(additive);
  std::string viaTable, viaStages, viaMeasuring;
  // An additive font converts in one pass unless the stages are asked for; a measured
  // font always goes through the stages, measuring joined strings.
  ConvertText(c.Input, additive, c.Width, c.Justify, viaTable, nullptr, c.Breaks);
  TConversionStages stages;
  ConvertText(c.Input, additive, c.Width, c.Justify, viaStages, &stages, c.Breaks);
  ConvertText(c.Input, literal, c.Width, c.Justify, viaMeasuring, nullptr, c.Breaks);
  // Given a byte at a time, as a stream cut anywhere; a measured font is then converted
  // paragraph by paragraph.
  std::string inPieces, paragraphs;
  ConvertTextInPieces(
      c.Input, additive, c.Width, c.Justify, 1, [&](std::string_view piece) { inPieces += piece; },
      c.Breaks);
  ConvertTextInPieces(
      c.Input, literal, c.Width, c.Justify, 1, [&](std::string_view piece) { paragraphs += piece; },
      c.Breaks);
  // Cut in two at every byte, as the input's chunks end anywhere in a long paragraph.
  std::string cutFailure;
  for (std::size_t cut = 1; cut < c.Input.size() && cutFailure.empty(); ++cut) {
    std::string twoPieces;
    TConvertStream stream(
        additive, c.Width, c.Justify, [&](std::string_view piece) { twoPieces += piece; },
        c.Breaks);
    stream.Add(std::string_view(c.Input).substr(0, cut));
    stream.Add(std::string_view(c.Input).substr(cut));
    stream.Finish();
    if (twoPieces != c.Expected)
      cutFailure = "cut at " + std::to_string(cut) + ": " + Hex(twoPieces);
  }
  // Typed, a font whose widths add up takes its old conversion up at a line start; any
  // other converts the paragraphs that an edit touches whole.
  const std::string typedFailure = TypedFailure(c, additive);
  const std::string typedMeasuredFailure = TypedFailure(c, literal);
  if (viaTable == c.Expected && viaStages == c.Expected && viaMeasuring == c.Expected &&
      inPieces == c.Expected && paragraphs == c.Expected && cutFailure.empty() &&
      typedFailure.empty() && typedMeasuredFailure.empty()) {
    return;
  }

  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  ADD_FAILURE() << where << ": " << c.Comment << "\n"
                << "  font " << c.FontSpec << ", width " << c.Width << ", justify " << c.Justify
                << (c.Breaks == TBreakRule::AtSpaces ? ", lines break at spaces" : "") << "\n"
                << "  input:    " << DescribeText(c.Input) << "\n"
                << "  expected: " << Hex(c.Expected) << "\n"
                << "  actual, advance-table font: " << Hex(viaTable) << "\n"
                << "  actual, stage by stage:     " << Hex(viaStages) << "\n"
                << "  actual, measured font:      " << Hex(viaMeasuring) << "\n"
                << "  actual, a byte at a time:   " << Hex(inPieces) << "\n"
                << "  actual, measured, paragraph by paragraph: " << Hex(paragraphs) << "\n"
                << "  actual, in two pieces: " << cutFailure << "\n"
                << "  actual, typed: " << typedFailure << "\n"
                << "  actual, measured, typed: " << typedMeasuredFailure << "\n"
                << "  rerun: " << (ec ? "zelvar_engine_cases" : self.string())
                << " --gtest_filter='Cases/EngineCase.Converts/" << CaseName(c) << "'";
}

std::vector<std::size_t> CaseIndices() {
  std::vector<std::size_t> indices(Cases().size());
  for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = i;
  return indices;
}

INSTANTIATE_TEST_SUITE_P(Cases, EngineCase, ::testing::ValuesIn(CaseIndices()),
                         [](const ::testing::TestParamInfo<std::size_t>& param) {
                           return CaseName(Cases()[param.param]);
                         });

// A data folder that went missing or a renamed file must not pass as "no cases failed".
TEST(EngineCaseFiles, HoldCasesOfEveryKind) {
  std::vector<std::string> files;
  for (const TCase& c : Cases()) {
    if (std::find(files.begin(), files.end(), c.File) == files.end()) files.push_back(c.File);
  }
  for (const char* required :
       {"shaping.tests", "lines.tests", "justify.tests", "breaks_at_spaces.tests"}) {
    EXPECT_NE(std::find(files.begin(), files.end(), required), files.end()) << required;
  }
}

}  // namespace
}  // namespace zelvar::testing
