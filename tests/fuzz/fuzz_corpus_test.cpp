// Replays the fuzz target's saved inputs (seed corpus and crash regressions) through the
// same invariant checks, so that they also run in the ordinary and sanitizer builds.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "convert_invariants.h"
#include "reverse_invariants.h"

namespace zelvar::fuzz {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> SavedInputs(std::initializer_list<const char*> dirs = {"corpus",
                                                                             "regressions"}) {
  std::vector<fs::path> files;
  for (const char* dir : dirs) {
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

// The long-text and crafted-font targets' saved inputs, each folder through its checks.
TEST(FuzzCorpus, SavedLongTextsAndCraftedFontsKeepTheInvariants) {
  const std::vector<fs::path> texts = SavedInputs({"corpus-long"});
  const std::vector<fs::path> fonts = SavedInputs({"corpus-font"});
  ASSERT_FALSE(texts.empty());
  ASSERT_FALSE(fonts.empty());
  auto read = [](const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string{std::istreambuf_iterator<char>(in), {}};
  };
  for (const fs::path& file : texts) {
    const std::string data = read(file);
    const TLongFuzzInput input =
        DecodeLongFuzzInput(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
    const std::string failure = CheckLongConversion(input, FuzzFont(input.Font));
    EXPECT_TRUE(failure.empty()) << file.filename() << ": " << failure.substr(0, 2000);
  }
  for (const fs::path& file : fonts) {
    const std::string data = read(file);
    const std::string failure = CheckFontConversion(
        DecodeFontFuzzInput(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()));
    EXPECT_TRUE(failure.empty()) << file.filename() << ": " << failure.substr(0, 2000);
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
