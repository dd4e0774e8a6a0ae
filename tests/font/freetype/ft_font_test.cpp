// The FreeType layer on its own, as the command line uses it where Qt is absent.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ft_font.h"

namespace zelvar {
namespace {

namespace fs = std::filesystem;

TEST(FtFont, LoadingFailuresNameTheirCause) {
  const fs::path notAFont = fs::path(ZELVAR_FIXTURE_FONTS) / "README.md";
  const struct {
    std::string Path;
    int Face;
    const char* Cause;
  } cases[] = {
      {"/nonexistent/font.ttf", 0, "No such file or directory"},
      {notAFont.string(), 0, "not a font file"},
      {ZELVAR_FIXTURE_FONTS "/QVtFixtureAnsi.ttf", 3,
       "FreeType cannot load it: invalid argument (FreeType error 0x06)"},
      {"/dev/null", 0, "it is a character device, not a font file"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(FtFont::FromFile(c.Path, c.Face, 16, &error)) << c.Path;
    EXPECT_NE(error.find(c.Cause), std::string::npos) << c.Path << ": " << error;
  }
}

}  // namespace
}  // namespace zelvar
