// The remembered answers of fontconfig: used only while whole, written under the same
// setting, and while every watched file and folder is as it was.
#include "family_cache.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

namespace zelvar {
namespace {

namespace fs = std::filesystem;

class FamilyCache : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("zelvar-family-cache-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "fonts");
    std::ofstream(dir_ / "fonts" / "a.ttf") << "font";
    std::ofstream(dir_ / "fonts.conf") << "<fontconfig/>";
    // Made an hour ago, so that a change now has another time, however coarse the clock
    // of the file system.
    const auto before = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const fs::path& p : {dir_ / "fonts" / "a.ttf", dir_ / "fonts", dir_ / "fonts.conf"}) {
      fs::last_write_time(p, before);
    }
  }
  void TearDown() override { fs::remove_all(dir_); }

  TFamilyCache Sample() const {
    TFamilyCache cache;
    cache.Setting = "FONTCONFIG_FILE=x\x1Fprogram=/usr/bin/zelvar-convert\x1F";
    for (const fs::path& p :
         {dir_ / "fonts", dir_ / "fonts" / "a.ttf", dir_ / "fonts.conf", dir_ / "absent.conf"}) {
      cache.Watched.push_back(WatchedFileNow(p.string()));
    }
    cache.Families["QVtA"] = TFontFace{(dir_ / "fonts" / "a.ttf").string(), 2};
    cache.Families["Missing Family"] = std::nullopt;
    return cache;
  }

  std::string CachePath() const { return (dir_ / "cache" / "zelvar" / "families").string(); }

  fs::path dir_;
};

void ExpectSame(const TFamilyCache& a, const TFamilyCache& b) {
  EXPECT_EQ(a.Setting, b.Setting);
  EXPECT_EQ(a.Watched, b.Watched);
  ASSERT_EQ(a.Families.size(), b.Families.size());
  for (const auto& [family, face] : a.Families) {
    ASSERT_TRUE(b.Families.contains(family)) << family;
    const auto& other = b.Families.at(family);
    ASSERT_EQ(face.has_value(), other.has_value()) << family;
    if (face) {
      EXPECT_EQ(std::make_pair(face->Path, face->Index), std::make_pair(other->Path, other->Index));
    }
  }
}

// Every answer and watched state comes back as written; a text cut anywhere, or with any
// one byte changed, is no cache at all.
TEST_F(FamilyCache, DamageOfAnyKindIsRefused) {
  const TFamilyCache cache = Sample();
  EXPECT_EQ(cache.Watched.back().ModifiedNs, -1) << "an absent file is watched as absent";
  const std::string text = FormatFamilyCache(cache);
  const auto parsed = ParseFamilyCache(text);
  ASSERT_TRUE(parsed);
  ExpectSame(cache, *parsed);
  for (std::size_t size = 0; size < text.size(); ++size) {
    EXPECT_FALSE(ParseFamilyCache(text.substr(0, size))) << "cut to " << size << " bytes";
  }
  for (std::size_t at = 0; at < text.size(); ++at) {
    for (const char flip : {'\x01', '\x20'}) {
      std::string damaged = text;
      damaged[at] = static_cast<char>(damaged[at] ^ flip);
      EXPECT_FALSE(ParseFamilyCache(damaged)) << "byte " << at << " changed";
    }
  }
  EXPECT_FALSE(ParseFamilyCache(text + text)) << "two caches run together";
}

// Read back from its file while nothing changed; a change to any watched file or folder,
// or another setting, makes it stale, and a stale cache is not used.
TEST_F(FamilyCache, StaleIsNeverUsed) {
  const TFamilyCache cache = Sample();
  ASSERT_TRUE(WriteFamilyCache(CachePath(), cache)) << "makes its folder";
  EXPECT_EQ(fs::directory_iterator(dir_ / "cache" / "zelvar")->path().filename(), "families")
      << "no temporary file left beside it";
  const auto current = ReadCurrentFamilyCache(CachePath(), cache.Setting);
  ASSERT_TRUE(current);
  ExpectSame(cache, *current);
  EXPECT_FALSE(ReadCurrentFamilyCache(CachePath(), cache.Setting + "HOME=/elsewhere\x1F"));
  EXPECT_FALSE(ReadCurrentFamilyCache((dir_ / "none").string(), cache.Setting));

  const auto later = fs::file_time_type::clock::now() + std::chrono::seconds(5);
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"a font added to a watched folder", [&] { std::ofstream(dir_ / "fonts" / "b.ttf") << "b"; }},
      {"the font file rewritten, same size",
       [&] { fs::last_write_time(dir_ / "fonts" / "a.ttf", later); }},
      {"the font file grown",
       [&] {
         const auto time = fs::last_write_time(dir_ / "fonts" / "a.ttf");
         std::ofstream(dir_ / "fonts" / "a.ttf", std::ios::app) << "more";
         fs::last_write_time(dir_ / "fonts" / "a.ttf", time);
       }},
      {"a setting file that was absent made", [&] { std::ofstream(dir_ / "absent.conf") << "x"; }},
      {"a setting file removed", [&] { fs::remove(dir_ / "fonts.conf"); }},
  };
  for (const auto& [what, change] : changes) {
    SetUp();  // everything as it was, with new times
    const TFamilyCache fresh = Sample();
    ASSERT_TRUE(WriteFamilyCache(CachePath(), fresh));
    ASSERT_TRUE(ReadCurrentFamilyCache(CachePath(), fresh.Setting)) << what;
    change();
    EXPECT_FALSE(ReadCurrentFamilyCache(CachePath(), fresh.Setting)) << what;
  }
}

// Read whole at every size about the steps its reading grows by, and a file past the
// megabyte only to that megabyte.
TEST_F(FamilyCache, ReadWholeUpToAMegabyte) {
  constexpr std::size_t kMegabyte = 1 << 20;
  for (const std::size_t size :
       {std::size_t{0}, std::size_t{1}, std::size_t{8191}, std::size_t{8192}, std::size_t{8193},
        std::size_t{16385}, std::size_t{300000}, kMegabyte, kMegabyte + 1, 3 * kMegabyte}) {
    std::string text(size, '\0');
    for (std::size_t at = 0; at < size; ++at) text[at] = static_cast<char>('a' + at * 7 % 26);
    const fs::path path = dir_ / "read";
    std::ofstream(path, std::ios::binary) << text;
    EXPECT_EQ(ReadCacheFile(path.string()), text.substr(0, kMegabyte)) << size << " bytes";
  }
  EXPECT_EQ(ReadCacheFile((dir_ / "none").string()), "");
}

}  // namespace
}  // namespace zelvar
