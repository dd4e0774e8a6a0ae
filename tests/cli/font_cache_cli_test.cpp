// zelvar-convert remembering what fontconfig answered, as a user's runs meet it: the
// answer is the same as fontconfig's after fonts come and go, and a damaged cache is
// replaced, never believed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "child_process.h"
#include "cli_test_paths.h"
#include "test_files.h"
#include "test_folder.h"

namespace {

namespace fs = std::filesystem;

using zelvar::testing::ReadFile;
using zelvar::testing::WriteFile;

using zelvar::testing::kAnsiFont;
using zelvar::testing::kConvertProgram;
using zelvar::testing::kSymbolFont;
const std::string kInput = zelvar::testing::CliData("arabic_lf.txt");

using TRun = zelvar::testing::TChildResult;

class FontCacheCli : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = zelvar::testing::FreshTestFolder("zelvar-font-cache");
    fs::create_directories(dir_ / "fonts");
    WriteFile(dir_ / "fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig><dir>" +
                                       (dir_ / "fonts").string() + "</dir><cachedir>" +
                                       (dir_ / "fc-cache").string() + "</cachedir></fontconfig>\n");
    Settle();
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Dates the fonts and their setting an hour back: a change made the moment before a run
  // is one that fontconfig may not have seen, and is not remembered.
  void Settle() {
    const auto before = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const auto& entry : fs::directory_iterator(dir_ / "fonts")) {
      fs::last_write_time(entry.path(), before);
    }
    fs::last_write_time(dir_ / "fonts", before);
    fs::last_write_time(dir_ / "fonts.conf", before);
  }

  TRun Convert(const std::vector<std::string>& font) {
    zelvar::testing::TChildRun child;
    child.Args = {kConvertProgram, "--output", "text"};
    child.Args.insert(child.Args.end(), font.begin(), font.end());
    child.Args.push_back(kInput);
    child.InheritEnv = false;
    child.Env = {"FONTCONFIG_FILE=" + (dir_ / "fonts.conf").string(),
                 "XDG_CACHE_HOME=" + (dir_ / "cache").string(), "HOME=" + (dir_ / "home").string()};
    // The sanitizer build's settings (its suppressions of fontconfig's lifelong
    // allocations above all) reach the program too.
    for (const char* kept : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
      if (const char* value = std::getenv(kept)) {
        child.Env.push_back(std::string(kept) + "=" + value);
      }
    }
    child.Stdout = (dir_ / "out").string();
    child.Stderr = (dir_ / "err").string();
    return zelvar::testing::RunChild(child);
  }

  std::string Cache() { return ReadFile(dir_ / "cache" / "zelvar" / "families"); }

  fs::path dir_;
};

// Each run gives what fontconfig gives at that moment, whatever an earlier run remembered:
// a family found, then removed, then installed under another file name; a family not
// installed, then installed.
TEST_F(FontCacheCli, AnswersFollowTheInstalledFonts) {
  const std::string ansi = Convert({"--font-file", kAnsiFont}).Out;
  const std::string symbol = Convert({"--font-file", kSymbolFont}).Out;
  ASSERT_NE(ansi, symbol);

  fs::copy_file(kAnsiFont, dir_ / "fonts" / "ansi.ttf");
  Settle();
  for (int run = 0; run < 2; ++run) {
    const TRun found = Convert({"--font", "QVtFixtureAnsi"});
    EXPECT_EQ(found.Exit, 0) << found.Err;
    EXPECT_EQ(found.Out, ansi) << "run " << run;
  }
  EXPECT_NE(Cache().find("face 0 QVtFixtureAnsi\t" + (dir_ / "fonts" / "ansi.ttf").string()),
            std::string::npos)
      << Cache();
  const TRun notYet = Convert({"--font", "QVtFixtureSymbol"});
  EXPECT_EQ(notYet.Exit, 2);
  EXPECT_NE(Cache().find("none QVtFixtureSymbol\n"), std::string::npos) << Cache();

  fs::remove(dir_ / "fonts" / "ansi.ttf");
  const TRun removed = Convert({"--font", "QVtFixtureAnsi"});
  EXPECT_EQ(removed.Exit, 2);
  EXPECT_NE(removed.Err.find("font family 'QVtFixtureAnsi' is not installed"), std::string::npos)
      << removed.Err;

  fs::copy_file(kAnsiFont, dir_ / "fonts" / "renamed.ttf");
  fs::copy_file(kSymbolFont, dir_ / "fonts" / "symbol.ttf");
  for (int run = 0; run < 2; ++run) {
    EXPECT_EQ(Convert({"--font", "QVtFixtureAnsi"}).Out, ansi) << "run " << run;
    const TRun installed = Convert({"--font", "QVtFixtureSymbol"});
    EXPECT_EQ(installed.Exit, 0) << installed.Err;
    EXPECT_EQ(installed.Out, symbol) << "run " << run;
    Settle();  // the second run remembers, and is still right
  }
}

// A damaged cache is passed over, and the run writes a whole one in its place.
TEST_F(FontCacheCli, DamagedCacheIsReplaced) {
  fs::copy_file(kAnsiFont, dir_ / "fonts" / "ansi.ttf");
  Settle();
  const std::string ansi = Convert({"--font-file", kAnsiFont}).Out;
  ASSERT_EQ(Convert({"--font", "QVtFixtureAnsi"}).Out, ansi);
  std::string cache = Cache();
  ASSERT_FALSE(cache.empty());
  // The face pointed at the symbol font, as a damaged or tampered file might say.
  const std::size_t path = cache.find((dir_ / "fonts" / "ansi.ttf").string());
  ASSERT_NE(path, std::string::npos);
  cache.replace(path, (dir_ / "fonts" / "ansi.ttf").string().size(), kSymbolFont);
  WriteFile(dir_ / "cache" / "zelvar" / "families", cache);
  const TRun run = Convert({"--font", "QVtFixtureAnsi"});
  EXPECT_EQ(run.Exit, 0) << run.Err;
  EXPECT_EQ(run.Out, ansi);
  EXPECT_NE(Cache(), cache);
  EXPECT_EQ(Cache().find(kSymbolFont), std::string::npos) << Cache();
}

// The default family not installed, a run asks for the bundled one next: answered from
// the cache the first question found current, and remembered under the whole setting
// (bundled fonts too), so that the next run finds both answers current.
TEST_F(FontCacheCli, BundledAnswerRememberedUnderTheWholeSetting) {
  ASSERT_EQ(Convert({"--font", "QVtTarvelLight"}).Exit, 2);
  const std::string first = Cache();
  const auto settingLine = [](const std::string& cache) {
    const std::size_t at = cache.find("\nsetting ");
    return at == std::string::npos ? "" : cache.substr(at, cache.find('\n', at + 1) - at);
  };
  ASSERT_NE(settingLine(first).find("bundled="), std::string::npos) << first;

  for (int run = 0; run < 2; ++run) {
    const TRun bundled = Convert({});
    EXPECT_EQ(bundled.Exit, 0) << bundled.Err;
    EXPECT_NE(bundled.Err.find("using the bundled font 'QVZelvarNaskh'"), std::string::npos)
        << bundled.Err;
    EXPECT_NE(Cache().find("face 0 QVZelvarNaskh\t"), std::string::npos) << Cache();
    EXPECT_NE(Cache().find("none QVtTarvelLight\n"), std::string::npos) << Cache();
    EXPECT_EQ(settingLine(Cache()), settingLine(first)) << "run " << run;
  }
}

}  // namespace
