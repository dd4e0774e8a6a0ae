// What FreeType measured of a face, kept between runs: the same font back, used only while
// the entry is whole and the face, size, target, font file, FreeType and program match.
#include "measured_faces.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

#include "family_cache.h"

namespace zelvar {
namespace {

namespace fs = std::filesystem;

const std::string kAnsi = ZELVAR_FIXTURE_FONTS "/QVtFixtureAnsi.ttf";
const std::string kSymbol = ZELVAR_FIXTURE_FONTS "/QVtFixtureSymbol.ttf";
const std::string kNegative = ZELVAR_FIXTURE_FONTS "/QVtFixtureNegative.otf";

FtFont Measured(const std::string& path, int pixels = 16,
                TMeasureTarget target = TMeasureTarget::Windows) {
  std::string error;
  auto font = FtFont::FromFile(path, 0, pixels, &error, target);
  EXPECT_TRUE(font) << path << ": " << error;
  return *font;
}

// Fonts of both encodings, clamped advances and both targets come back as measured, and
// the font made from its measures measures and maps alike.
TEST(MeasuredFaces, EntryGivesBackWhatWasMeasured) {
  const FtFont fonts[] = {Measured(kAnsi), Measured(kSymbol, 23, TMeasureTarget::Wine),
                          Measured(kNegative)};
  ASSERT_GT(fonts[2].advanceClamp().Negative, 0);  // the fixture's point
  for (const FtFont& font : fonts) {
    const TMeasuredFace entry{2, FileStateNow(kAnsi), FileStateNow("/absent"),
                              FileStateNow(kSymbol), font.measures()};
    const auto parsed = ParseMeasuredFace(FormatMeasuredFace(entry));
    ASSERT_TRUE(parsed) << font.familyName();
    EXPECT_EQ(*parsed, entry);
    const FtFont again = FtFont::FromMeasures(parsed->Measures);
    EXPECT_EQ(again.measures(), font.measures());
    EXPECT_EQ(*again.Advances(), *font.Advances());
    EXPECT_EQ(again.HasKashidaGlyph(), font.HasKashidaGlyph());
    for (int b = 0; b < 256; ++b) {
      EXPECT_EQ(again.charOf(static_cast<std::uint8_t>(b)),
                font.charOf(static_cast<std::uint8_t>(b)));
    }
  }
}

TEST(MeasuredFaces, DamagedEntryIsRefused) {
  const std::string text =
      FormatMeasuredFace({0, FileStateNow(kAnsi), FileStateNow(kSymbol), FileStateNow(kNegative),
                          Measured(kAnsi).measures()});
  // A body whose checksum matches but whose lines do not: written by no Zelvar.
  auto resealed = [&](const std::function<void(std::string&)>& change) {
    std::string body = text.substr(0, text.rfind("end "));
    change(body);
    return body + ChecksumLine(body);
  };
  auto replaced = [&](const std::string& from, const std::string& to) {
    return resealed([&](std::string& body) { body.replace(body.find(from), from.size(), to); });
  };
  std::string flipped = text;
  flipped[text.find("advances") + 12] ^= 1;
  const std::string cases[] = {
      "",
      text.substr(0, text.size() - 1),
      text.substr(0, text.find("advances")) + text.substr(text.rfind("end ")),
      flipped,
      replaced("zelvar measured face 1", "zelvar measured face 2"),
      replaced("\nface 0 16 0\n", "\nface 0 16 2\n"),
      replaced("\nfont 0 ", "\nfont 5 "),
      replaced("\nadvances ", "\nadvances 1 "),
      resealed([](std::string& body) {
        body.erase(body.rfind(' '));
        body += "\n";
      }),
      resealed([](std::string& body) { body += "family again\n"; }),
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_FALSE(ParseMeasuredFace(cases[i])) << "case " << i;
  }
}

class RememberedFace : public ::testing::Test {
 public:  // for the cases' changes
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("zelvar-measured-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::copy_file(kAnsi, Font());
    Age(Font());
  }
  void TearDown() override { fs::remove_all(dir_); }

  // An hour old, so that a change now has another time, however coarse the file system's.
  static void Age(const fs::path& p) {
    fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::hours(1));
  }
  std::string Font() const { return (dir_ / "font.ttf").string(); }
  std::string Cache() const { return (dir_ / "cache" / "face").string(); }

  std::int32_t AdvanceOfA(const std::string& path, int pixels = 16, int face = 0,
                          TMeasureTarget target = TMeasureTarget::Windows) const {
    std::string error;
    const auto font = FtFontRemembered(Cache(), path, face, pixels, &error, target);
    EXPECT_TRUE(font) << error;
    return font ? (*font->Advances())['A'] : -1;
  }

  // The entry written for the font now, changed and written back whole.
  void Edit(const std::function<void(TMeasuredFace&)>& change) const {
    auto entry = ParseMeasuredFace(ReadCacheFile(Cache()));
    ASSERT_TRUE(entry);
    change(*entry);
    ASSERT_TRUE(ReplaceCacheFile(Cache(), FormatMeasuredFace(*entry)));
  }
  // With an advance no font measures, so that a run shows whether it took the entry.
  void Forge() const {
    Edit([](TMeasuredFace& entry) { entry.Measures.Advances['A'] = 999; });
  }

  fs::path dir_;
};

TEST_F(RememberedFace, UsedOnlyForTheSameFaceWhileTheFontIsAsItWas) {
  const auto hourAgo = [](const RememberedFace& t) { return fs::last_write_time(t.Font()); };
  const struct {
    const char* Name;
    std::function<void(const RememberedFace&)> Change;
    std::string Path;  // the font's when empty
    int Pixels;
    TMeasureTarget Target;
    bool Trusted;
  } cases[] = {
      {"unchanged", [](auto&) {}, "", 16, TMeasureTarget::Windows, true},
      {"font touched",
       [](auto& t) {
         fs::last_write_time(t.Font(), fs::file_time_type::clock::now() - std::chrono::minutes(5));
       },
       "", 16, TMeasureTarget::Windows, false},
      {"font replaced, same size and time",
       [&](auto& t) {
         const auto time = hourAgo(t);
         fs::copy_file(t.Font(), t.Font() + ".new");
         fs::rename(t.Font() + ".new", t.Font());  // another inode
         fs::last_write_time(t.Font(), time);
       },
       "", 16, TMeasureTarget::Windows, false},
      {"font grown, same time",
       [&](auto& t) {
         const auto time = hourAgo(t);
         std::ofstream(t.Font(), std::ios::app) << '\0';
         fs::last_write_time(t.Font(), time);
       },
       "", 16, TMeasureTarget::Windows, false},
      {"another size", [](auto&) {}, "", 17, TMeasureTarget::Windows, false},
      {"another target", [](auto&) {}, "", 16, TMeasureTarget::Wine, false},
      {"another path to the same file",
       [](auto& t) { fs::create_symlink(t.Font(), t.dir_ / "link.ttf"); },
       (dir_ / "link.ttf").string(), 16, TMeasureTarget::Windows, false},
      {"FreeType's library replaced",
       [](auto& t) { t.Edit([](TMeasuredFace& e) { e.FreeType.Inode += 1; }); }, "", 16,
       TMeasureTarget::Windows, false},
      {"another program", [](auto& t) { t.Edit([](TMeasuredFace& e) { e.Program.Size += 1; }); },
       "", 16, TMeasureTarget::Windows, false},
      {"damaged entry", [](auto& t) { std::ofstream(t.Cache(), std::ios::app) << "x"; }, "", 16,
       TMeasureTarget::Windows, false},
  };
  for (const auto& c : cases) {
    fs::remove(Cache());
    fs::remove(dir_ / "link.ttf");
    ASSERT_NE(AdvanceOfA(Font()), 999) << c.Name;  // writes the entry
    Forge();
    c.Change(*this);
    const std::string path = c.Path.empty() ? Font() : c.Path;
    const std::int32_t advance = AdvanceOfA(path, c.Pixels, 0, c.Target);
    if (c.Trusted) {
      EXPECT_EQ(advance, 999) << c.Name;
    } else {
      EXPECT_EQ(advance, (*Measured(path, c.Pixels, c.Target).Advances())['A']) << c.Name;
    }
  }
}

// A change made just before a run may not show in a file time: such a font is measured
// but not remembered.
TEST_F(RememberedFace, FontChangedJustNowIsNotRemembered) {
  fs::last_write_time(Font(), fs::file_time_type::clock::now());
  AdvanceOfA(Font());
  EXPECT_FALSE(fs::exists(Cache()));
  Age(Font());
  AdvanceOfA(Font());
  EXPECT_TRUE(ParseMeasuredFace(ReadCacheFile(Cache())));
}

TEST_F(RememberedFace, FontThatFailsIsNotRemembered) {
  std::ofstream(Font(), std::ios::trunc) << "not a font";
  Age(Font());
  std::string error;
  EXPECT_FALSE(FtFontRemembered(Cache(), Font(), 0, 16, &error, TMeasureTarget::Windows));
  EXPECT_NE(error.find("not a font"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(Cache()));
}

}  // namespace
}  // namespace zelvar
