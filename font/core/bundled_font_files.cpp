/*
 * Finds the bundled font folder, preferring the installed layout beside the executable over the
 * compiled-in source folder, and lists its .ttf and .otf files. File system errors go into
 * error_code, so a missing or unreadable folder gives an empty list rather than an exception.
 */
#include "bundled_font_files.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <system_error>

#include "program_file.h"

namespace zelvar {
namespace {

namespace fs = std::filesystem;

bool IsFontFile(const fs::path& path) {
  std::string ext = path.extension().string();
  // Lowercased so that "FONT.TTF" matches as well as "font.ttf".
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".ttf" || ext == ".otf";
}

fs::path BundledFontDir() {
  // When the executable's path cannot be read, only the compiled-in folder is tried.
  if (const std::string& exe = ProgramFile(); !exe.empty()) {
    std::error_code ec;
    const fs::path installed = fs::path(exe).parent_path() / ".." / "share" / "zelvar" / "fonts";
    if (fs::is_directory(installed, ec)) return installed;
  }
#ifdef ZELVAR_SOURCE_FONT_DIR
  return ZELVAR_SOURCE_FONT_DIR;
#else
  return {};
#endif
}

}  // namespace

std::vector<fs::path> BundledFontFiles() {
  std::vector<fs::path> files;
  const fs::path dir = BundledFontDir();
  std::error_code ec;
  if (dir.empty() || !fs::is_directory(dir, ec)) return files;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir, ec)) {
    if (entry.is_regular_file(ec) && IsFontFile(entry.path())) files.push_back(entry.path());
  }
  // directory_iterator gives no set order, so sorting makes the list the same on every run.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace zelvar
