#include "remembered_families.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>

#include "bundled_font_files.h"
#include "family_cache.h"
#include "fontconfig_handles.h"
#include "program_file.h"

namespace zelvar {
namespace {

namespace fs = std::filesystem;

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// What the answers depend on besides the files: the variables that choose fontconfig's
// setting files and the user's font and setting folders, and the program; then the
// bundled fonts (WithBundled). Separated by a character no path holds in practice.
std::string Setting() {
  std::string setting;
  for (const char* name : {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "HOME",
                           "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
    setting += std::string(name) + "=" + Env(name) + "\x1F";
  }
  setting += "program=" + ProgramFile() + "\x1F";
  return setting;
}

std::string WithBundled(std::string setting) {
  for (const fs::path& file : BundledFontFiles()) setting += "bundled=" + file.string() + "\x1F";
  return setting;
}

void AddStrings(const TFontconfig& fc, std::set<std::string>& paths, FcStrList* list) {
  if (!list) return;
  while (const FcChar8* s = fc.StrListNext(list)) paths.insert(reinterpret_cast<const char*>(s));
  fc.StrListDone(list);
}

// Every file and folder whose change could change an answer: fontconfig's font folders
// (a font added or removed changes its folder), its setting files and folders, the user's
// setting files that do not exist yet, the bundled fonts and the program, and the font
// files answered.
std::vector<TWatchedFile> WatchList(const TFamilyCache& cache) {
  std::set<std::string> paths;
  const TFontconfig* fc = Fontconfig();
  if (FcConfig* config = fc ? fc->ConfigGetCurrent() : nullptr) {
    AddStrings(*fc, paths, fc->ConfigGetFontDirs(config));
    AddStrings(*fc, paths, fc->ConfigGetConfigFiles(config));
    AddStrings(*fc, paths, fc->ConfigGetConfigDirs(config));
  }
  const std::string home = Env("HOME");
  const std::string configHome =
      Env("XDG_CONFIG_HOME").empty() ? home + "/.config" : Env("XDG_CONFIG_HOME");
  for (const std::string& path :
       {configHome + "/fontconfig/fonts.conf", configHome + "/fontconfig/conf.d",
        home + "/.fonts.conf", home + "/.fonts.conf.d"}) {
    paths.insert(path);
  }
  for (const fs::path& file : BundledFontFiles()) {
    paths.insert(file.string());
    paths.insert(file.parent_path().string());
  }
  paths.insert(ProgramFile());
  for (const auto& [family, face] : cache.Families) {
    if (face) paths.insert(face->Path);
  }
  std::vector<TWatchedFile> watched;
  for (const std::string& path : paths) watched.push_back(WatchedFileNow(path));
  return watched;
}

}  // namespace

std::string FamilyCachePath() {
  const std::string cacheHome = Env("XDG_CACHE_HOME");
  // XDG's base directory rules ignore a relative path.
  if (cacheHome.starts_with('/')) return cacheHome + "/zelvar/families";
  const std::string home = Env("HOME");
  if (home.empty()) return {};
  return home + "/.cache/zelvar/families";
}

std::optional<TFontFace> FindFamilyRemembered(const std::string& family) {
  const std::string path = FamilyCachePath();
  if (path.empty()) return FindFamily(family);
  // A run without the default family asks again at once for the bundled one: the cache
  // found current a moment before is not read and checked a second time. It is shared, not
  // copied: a copy costs about as much as reading it. Nor is the bundled font folder
  // listed again: the check just made watched it, as every other folder, for a change.
  static std::mutex checkedLock;
  static std::shared_ptr<const TFamilyCache> checked;
  static std::string checkedPath;
  static std::string checkedSetting;  // without the bundled fonts
  const std::string setting = Setting();
  std::shared_ptr<const TFamilyCache> current;
  bool reused = false;
  {
    const std::lock_guard lock(checkedLock);
    if (checked && checkedPath == path && checkedSetting == setting) {
      current = checked;
      reused = true;
    }
  }
  std::string fullSetting;
  if (!reused) {
    fullSetting = WithBundled(setting);
    if (std::optional<TFamilyCache> read = ReadCurrentFamilyCache(path, fullSetting)) {
      current = std::make_shared<const TFamilyCache>(std::move(*read));
    }
    const std::lock_guard lock(checkedLock);
    checked = current;
    checkedPath = path;
    checkedSetting = setting;
  }
  if (current) {
    if (const auto known = current->Families.find(family); known != current->Families.end()) {
      return known->second;
    }
  }
  TFamilyCache cache = current ? *current : TFamilyCache{fullSetting, {}, {}};
  const auto asked = std::chrono::system_clock::now();
  const std::optional<TFontFace> face = FindFamily(family);
  cache.Families[family] = face;
  cache.Watched = WatchList(cache);
  // A change made while fontconfig was reading, or just before, may be one it did not see
  // (file times are coarser than the clock): such an answer is not remembered.
  const std::int64_t settled = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                   (asked - std::chrono::seconds(1)).time_since_epoch())
                                   .count();
  for (const TWatchedFile& file : cache.Watched) {
    if (file.ModifiedNs >= settled) return face;
  }
  WriteFamilyCache(path, cache);
  return face;
}

}  // namespace zelvar
