/*
 * Keeps fontconfig's family answers in a line-based text file: FormatFamilyCache writes the
 * header, one setting line, watch lines and face or none lines, and ChecksumLine closes the text
 * with a hash of all before it. WriteFamilyCache refuses values that would break that layout, and
 * ReplaceCacheFile puts the text in place by renaming a finished temporary file.
 * ReadCurrentFamilyCache reads the file, lets CheckedBody and ParseFamilyCache refuse any damage,
 * then compares the setting and each watched path's present state from WatchedFileNow; any
 * difference gives nullopt.
 */
#include "family_cache.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "cache_fields.h"

namespace zelvar {
namespace {

// The parser refuses a file that starts otherwise before computing any checksum, and starts
// reading lines right after this text.
constexpr std::string_view kHeader = "zelvar family cache 1\n";

std::uint64_t Checksum(std::string_view text) {
  std::uint64_t hash = 0xCBF29CE484222325u;  // FNV-1a
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001B3u;
  }
  return hash;
}

// A newline ends a record and a tab splits a face's family from its path, so neither may appear
// inside a written value.
bool OneLine(std::string_view text) {
  return text.find('\n') == std::string_view::npos && text.find('\t') == std::string_view::npos;
}

}  // namespace

std::string ChecksumLine(std::string_view body) {
  char end[32];
  std::snprintf(end, sizeof end, "end %016llx\n", static_cast<unsigned long long>(Checksum(body)));
  return end;
}

std::optional<std::string_view> CheckedBody(std::string_view text) {
  if (!text.ends_with('\n')) return std::nullopt;
  // This is the last "end " in the text, and it counts only at the start of a line. A family or
  // path holding those letters mid-line therefore never ends the body.
  const std::size_t endAt = text.rfind("end ", text.size() - 1);
  if (endAt == std::string_view::npos || (endAt > 0 && text[endAt - 1] != '\n')) {
    return std::nullopt;
  }
  const std::string_view body = text.substr(0, endAt);
  if (text.substr(endAt) != ChecksumLine(body)) return std::nullopt;
  return body;
}

std::string ReadCacheFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  // Read into the text itself, which our caches fit at once: a block on the stack to copy
  // from would be pages of memory touched for this alone.
  constexpr std::size_t kLimit = 1 << 20;
  std::string text(8 * 1024, '\0');
  std::size_t used = 0;
  // The buffer doubles from 8 KiB up to the 1 MiB limit (8, 16, 32, … 1024 KiB). Once it is full
  // at the limit, reading stops, so a longer file is read only in part.
  for (ssize_t n; (n = ::read(fd, text.data() + used, text.size() - used)) > 0;) {
    used += static_cast<std::size_t>(n);
    if (used == text.size()) {
      if (used == kLimit) break;
      text.resize(std::min(2 * used, kLimit));
    }
  }
  ::close(fd);
  text.resize(used);
  return text;
}

bool ReplaceCacheFile(const std::string& path, std::string_view text) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path dir = fs::path(path).parent_path();
  fs::create_directories(dir, ec);
  // The temporary file lives in the target's own folder, so the rename stays on one file system
  // and replaces the old cache in one step.
  std::string temporary = (dir / ".cache.XXXXXX").string();
  // No signal may end the process between the file's making and its renaming or removal:
  // it takes a few microseconds, and would otherwise leave a stray file in the folder.
  sigset_t all, previous;
  sigfillset(&all);
  ::pthread_sigmask(SIG_BLOCK, &all, &previous);
  bool written = false;
  if (const int fd = ::mkostemp(temporary.data(), O_CLOEXEC); fd >= 0) {
    written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // The close happens even after a short write, so the descriptor never stays open. A failed
    // close counts as a failed write.
    written = ::close(fd) == 0 && written;
    written = written && ::rename(temporary.c_str(), path.c_str()) == 0;
    // Any failure after mkostemp removes the temporary file, and the old cache at path is left as
    // it was.
    if (!written) ::unlink(temporary.c_str());
  }
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return written;
}

TWatchedFile WatchedFileNow(const std::string& path) {
  struct stat info {};
  // A path that cannot be stat'ed is recorded as absent: ModifiedNs -1 and Size 0.
  if (::stat(path.c_str(), &info) != 0) return {path};
  return {path, std::int64_t{info.st_mtim.tv_sec} * 1000000000 + info.st_mtim.tv_nsec,
          static_cast<std::int64_t>(info.st_size)};
}

std::string FormatFamilyCache(const TFamilyCache& cache) {
  std::string text(kHeader);
  text += "setting " + cache.Setting + "\n";
  for (const TWatchedFile& file : cache.Watched) {
    text += "watch " + std::to_string(file.ModifiedNs) + " " + std::to_string(file.Size) + " " +
            file.Path + "\n";
  }
  for (const auto& [family, face] : cache.Families) {
    if (face) {
      text += "face " + std::to_string(face->Index) + " " + family + "\t" + face->Path + "\n";
    } else {
      text += "none " + family + "\n";
    }
  }
  return text + ChecksumLine(text);
}

std::optional<TFamilyCache> ParseFamilyCache(std::string_view text) {
  if (!text.starts_with(kHeader)) return std::nullopt;
  const std::optional<std::string_view> checked = CheckedBody(text);
  if (!checked) return std::nullopt;
  const std::string_view body = *checked;

  TFamilyCache cache;
  // CheckedBody's body ends in a newline, so every line below finds its end.
  std::string_view rest = body.substr(kHeader.size());
  bool haveSetting = false;
  while (!rest.empty()) {
    const std::size_t lineEnd = rest.find('\n');
    std::string_view line = rest.substr(0, lineEnd);
    rest.remove_prefix(lineEnd + 1);
    const std::string_view kind = NextWord(line);
    if (kind == "setting" && !haveSetting) {
      cache.Setting = line;
      haveSetting = true;
    } else if (kind == "watch") {
      const auto modified = WholeNumber<std::int64_t>(NextWord(line));
      const auto size = WholeNumber<std::int64_t>(NextWord(line));
      // Whatever follows the two numbers is the path, spaces included, and it must not be empty.
      if (!modified || !size || line.empty()) return std::nullopt;
      cache.Watched.push_back({std::string(line), *modified, *size});
    } else if (kind == "face") {
      const auto index = WholeNumber<int>(NextWord(line));
      const std::size_t tab = line.find('\t');
      if (!index || tab == std::string_view::npos || tab + 1 == line.size()) return std::nullopt;
      // The family runs up to the tab and the path follows it. If a family is repeated, its last
      // line wins.
      cache.Families[std::string(line.substr(0, tab))] =
          TFontFace{std::string(line.substr(tab + 1)), *index};
    } else if (kind == "none" && !line.empty()) {
      cache.Families[std::string(line)] = std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  if (!haveSetting) return std::nullopt;
  return cache;
}

std::optional<TFamilyCache> ReadCurrentFamilyCache(const std::string& path,
                                                   const std::string& setting) {
  const std::string text = ReadCacheFile(path);
  std::optional<TFamilyCache> cache = ParseFamilyCache(text);
  if (!cache || cache->Setting != setting) return std::nullopt;
  for (const TWatchedFile& file : cache->Watched) {
    // A watched file counts as changed if its time, size or presence differs, including one that
    // has appeared or vanished since. Any such change makes the whole cache stale.
    if (WatchedFileNow(file.Path) != file) return std::nullopt;
  }
  return cache;
}

bool WriteFamilyCache(const std::string& path, const TFamilyCache& cache) {
  if (!OneLine(cache.Setting)) return false;
  for (const TWatchedFile& file : cache.Watched) {
    if (!OneLine(file.Path)) return false;
  }
  for (const auto& [family, face] : cache.Families) {
    if (!OneLine(family) || family.empty() || (face && !OneLine(face->Path))) return false;
  }
  return ReplaceCacheFile(path, FormatFamilyCache(cache));
}

}  // namespace zelvar
