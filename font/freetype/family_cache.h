// What fontconfig answered for font families, kept in a file between runs of the command
// line with the state of everything whose change could change the answers: loading
// fontconfig costs about as long as converting a megabyte, and a batch job starts the
// converter once per file.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "installed_fonts.h"

namespace zelvar {

/// A file or folder as it was: its modification time (ns) and size, or absent.
struct TWatchedFile {
  std::string Path;
  std::int64_t ModifiedNs = -1;  // -1: absent
  std::int64_t Size = 0;
  bool operator==(const TWatchedFile&) const = default;
};

/// The path as it is now.
TWatchedFile WatchedFileNow(const std::string& path);

struct TFamilyCache {
  std::string Setting;  // what the answers were found under (environment, program, fonts)
  std::vector<TWatchedFile> Watched;
  std::map<std::string, std::optional<TFontFace>> Families;  // nullopt: not installed
};

/// The line that closes a cache file: a checksum of the text before it.
std::string ChecksumLine(std::string_view body);
/// The text before the closing checksum line when that line matches it; nullopt otherwise.
std::optional<std::string_view> CheckedBody(std::string_view text);
/// A cache file's text, up to its first megabyte (no cache of ours is larger); empty when
/// unreadable.
std::string ReadCacheFile(const std::string& path);
/// Writes text to path through a file beside it renamed over it, so that a reader never
/// sees half of one; making the folder where needed. False when it cannot.
bool ReplaceCacheFile(const std::string& path, std::string_view text);

/// The cache as text, ending in a checksum of the rest.
std::string FormatFamilyCache(const TFamilyCache& cache);

/// The cache a text holds; nullopt when it is damaged in any way (a line out of place, a
/// number that is none, a checksum that does not match).
std::optional<TFamilyCache> ParseFamilyCache(std::string_view text);

/// The cache kept in path when it is whole, was written under setting, and every file it
/// watches is as it was then; else nullopt: a stale or damaged cache is never used.
std::optional<TFamilyCache> ReadCurrentFamilyCache(const std::string& path,
                                                   const std::string& setting);

/// Writes the cache to path through a file beside it renamed over it, so that a reader
/// never sees half of one; making the folder where needed. False when it cannot.
bool WriteFamilyCache(const std::string& path, const TFamilyCache& cache);

}  // namespace zelvar
