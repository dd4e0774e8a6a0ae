// Runs the conversion cases of data/*.tests. Each case is converted four ways: the single
// pass of an advance-table font, the stages with running sums of the same table (as for
// --trace), the stages measuring joined strings in a font that hides its table, and
// paragraph by paragraph; every result must be the expected bytes. The file format is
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

namespace zelvar::testing {
namespace {

namespace fs = std::filesystem;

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
  ConvertText(c.Input, additive, c.Width, c.Justify, viaTable);
  TConversionStages stages;
  ConvertText(c.Input, additive, c.Width, c.Justify, viaStages, &stages);
  ConvertText(c.Input, literal, c.Width, c.Justify, viaMeasuring);
  // Given a byte at a time, as a stream cut anywhere; a measured font is then converted
  // paragraph by paragraph.
  std::string inPieces, paragraphs;
  ConvertTextInPieces(c.Input, additive, c.Width, c.Justify, 1,
                      [&](std::string_view piece) { inPieces += piece; });
  ConvertTextInPieces(c.Input, literal, c.Width, c.Justify, 1,
                      [&](std::string_view piece) { paragraphs += piece; });
  // Cut in two at every byte, as the input's chunks end anywhere in a long paragraph.
  std::string cutFailure;
  for (std::size_t cut = 1; cut < c.Input.size() && cutFailure.empty(); ++cut) {
    std::string twoPieces;
    TConvertStream stream(additive, c.Width, c.Justify,
                          [&](std::string_view piece) { twoPieces += piece; });
    stream.Add(std::string_view(c.Input).substr(0, cut));
    stream.Add(std::string_view(c.Input).substr(cut));
    stream.Finish();
    if (twoPieces != c.Expected)
      cutFailure = "cut at " + std::to_string(cut) + ": " + Hex(twoPieces);
  }
  if (viaTable == c.Expected && viaStages == c.Expected && viaMeasuring == c.Expected &&
      inPieces == c.Expected && paragraphs == c.Expected && cutFailure.empty()) {
    return;
  }

  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  ADD_FAILURE() << where << ": " << c.Comment << "\n"
                << "  font " << c.FontSpec << ", width " << c.Width << ", justify " << c.Justify
                << "\n"
                << "  input:    " << DescribeText(c.Input) << "\n"
                << "  expected: " << Hex(c.Expected) << "\n"
                << "  actual, advance-table font: " << Hex(viaTable) << "\n"
                << "  actual, stage by stage:     " << Hex(viaStages) << "\n"
                << "  actual, measured font:      " << Hex(viaMeasuring) << "\n"
                << "  actual, a byte at a time:   " << Hex(inPieces) << "\n"
                << "  actual, measured, paragraph by paragraph: " << Hex(paragraphs) << "\n"
                << "  actual, in two pieces: " << cutFailure << "\n"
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
  for (const char* required : {"shaping.tests", "lines.tests", "justify.tests"}) {
    EXPECT_NE(std::find(files.begin(), files.end(), required), files.end()) << required;
  }
}

}  // namespace
}  // namespace zelvar::testing
