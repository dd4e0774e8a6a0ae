// Replays the fuzz target's saved inputs (seed corpus and crash regressions) through the
// same invariant checks, so that they also run in the ordinary and sanitizer builds.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "convert_invariants.h"
#include "reverse_invariants.h"

namespace zelvar::fuzz {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> SavedInputs() {
  std::vector<fs::path> files;
  for (const char* dir : {"corpus", "regressions"}) {
    const fs::path folder = fs::path(ZELVAR_FUZZ_DIR) / dir;
    if (!fs::exists(folder)) continue;
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.is_regular_file() && entry.path().extension() != ".md") {
        files.push_back(entry.path());
      }
    }
  }
  return files;
}

TEST(FuzzCorpus, EverySavedInputKeepsTheInvariants) {
  const std::vector<fs::path> files = SavedInputs();
  ASSERT_FALSE(files.empty()) << "no saved inputs under " << ZELVAR_FUZZ_DIR;
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    const std::string data{std::istreambuf_iterator<char>(in), {}};
    const std::string failure = CheckConversion(
        DecodeFuzzInput(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()));
    EXPECT_TRUE(failure.empty()) << file.filename() << ": " << failure;
  }
}

TEST(FuzzCorpus, EverySavedInputReadsBackToTheSameCodes) {
  for (const fs::path& file : SavedInputs()) {
    std::ifstream in(file, std::ios::binary);
    const std::string data{std::istreambuf_iterator<char>(in), {}};
    const std::string failure = CheckReverse(
        DecodeFuzzInput(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()));
    EXPECT_TRUE(failure.empty()) << file.filename() << ": " << failure;
  }
}

// The checks must see the faults they exist for: a result tampered in the ways a broken
// engine would get it wrong does not pass.
TEST(FuzzCorpus, ChecksRejectBrokenResults) {
  const std::string text = "\xC8\xED\xCA\x31\x31\x31\x31";  // BEH YEH TEH 1111
  for (bool justify : {false, true}) {
    const TFuzzInput input{0, justify, 40, text};
    std::string result;
    TConversionStages stages;
    ConvertText(text, FuzzFont(0), input.Width, justify, result, &stages);
    ASSERT_EQ(CheckResult(input, FuzzFont(0), result, stages), "");

    const std::size_t lineEnd = result.find("\r\n");
    ASSERT_NE(lineEnd, std::string::npos);
    std::string noBreak = result;
    noBreak.erase(lineEnd, 2);
    std::string extraKashida = result;
    extraKashida.insert(lineEnd + 2, "`");  // into the last line, which is never justified
    // Without justification there is no kashida, and dropping the first byte changes the line.
    const std::size_t kashida = result.find('`');
    std::string byteLost = result;
    byteLost.erase(kashida == std::string::npos ? 0 : kashida, 1);
    for (const std::string& broken : {noBreak, extraKashida, byteLost}) {
      EXPECT_NE(CheckResult(input, FuzzFont(0), broken, stages), "")
          << "justify " << justify << ", accepted " << broken;
    }
  }
}

}  // namespace
}  // namespace zelvar::fuzz
