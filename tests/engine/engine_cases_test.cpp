// Runs the conversion cases of data/*.tests. Each case is converted five ways: the single
// pass of an advance-table font, the stages with running sums of the same table (as for
// --trace), the stages measuring joined strings in a font that hides its table, paragraph
// by paragraph, and typed edit by edit into a live conversion; every result must be the
// expected bytes. The file format is
// described at the top of data/shaping.tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "char_names.h"
#include "engine_case_file.h"
#include "test_fonts.h"
#include "zelvar/advance_font.h"
#include "zelvar/convert.h"
#include "zelvar/convert_in_pieces.h"
#include "zelvar/incremental_conversion.h"

namespace zelvar::testing {
namespace {

namespace fs = std::filesystem;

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
