/*
 * Keeps one face's FreeType measures in a line-based text cache file and decides when they can be
 * reused. FormatMeasuredFace writes a header, a face line, file lines for the font, FreeType and
 * the program, the family, the font settings, 256 glyphs, 256 advances and a checksum.
 * ParseMeasuredFace reads them back in that same order and rejects anything out of place.
 * FtFontRemembered compares the entry with FileStateNow of each file and either rebuilds the font
 * from the stored measures or measures through FreeType and replaces the entry.
 */
#include "measured_faces.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "cache_fields.h"
#include "family_cache.h"
#include "freetype_library.h"
#include "program_file.h"
#include "remembered_families.h"

namespace zelvar {
namespace {

constexpr std::string_view kHeader = "zelvar measured face 1\n";

// The next line of text when it starts with kind and a space; the text keeps the rest.
std::optional<std::string_view> Line(std::string_view& text, std::string_view kind) {
  // Text without a final newline gives nullopt. The line is consumed even when its kind does not
  // match; every caller then gives up on the whole entry.
  const std::size_t end = text.find('\n');
  if (end == std::string_view::npos) return std::nullopt;
  std::string_view line = text.substr(0, end);
  text.remove_prefix(end + 1);
  if (NextWord(line) != kind) return std::nullopt;
  return line;
}

// The path is the rest of the line after three numbers, so it may hold spaces but must not be
// empty; a newline in it could not survive, which FtFontRemembered checks before writing.
std::optional<TFileState> ParseFile(std::string_view& text) {
  auto line = Line(text, "file");
  if (!line) return std::nullopt;
  const auto modified = WholeNumber<std::int64_t>(NextWord(*line));
  const auto size = WholeNumber<std::int64_t>(NextWord(*line));
  const auto inode = WholeNumber<std::uint64_t>(NextWord(*line));
  if (!modified || !size || !inode || line->empty()) return std::nullopt;
  return TFileState{std::string(*line), *modified, *size, *inode};
}

template <typename T>
bool ParseNumbers(std::string_view& text, std::string_view kind, std::array<T, 256>& values) {
  auto line = Line(text, kind);
  if (!line) return false;
  for (T& value : values) {
    const auto number = WholeNumber<T>(NextWord(*line));
    if (!number) return false;
    value = *number;
  }
  // All 256 values must read as numbers of T, and nothing may follow the last one.
  return line->empty();
}

template <typename T>
std::string NumbersLine(std::string_view kind, const std::array<T, 256>& values) {
  std::string line(kind);
  for (const T value : values) {
    line += ' ';
    line += std::to_string(value);
  }
  return line + "\n";
}

// Laid out as ParseFile reads it: time, size, inode, then the path last.
std::string FileLine(const TFileState& file) {
  return "file " + std::to_string(file.ModifiedNs) + " " + std::to_string(file.Size) + " " +
         std::to_string(file.Inode) + " " + file.Path + "\n";
}

bool OneLine(std::string_view text) { return text.find('\n') == std::string_view::npos; }

std::int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

TFileState FileStateNow(const std::string& path) {
  struct stat info {};
  // A file that cannot be stat'ed keeps ModifiedNs -1, which FtFontRemembered treats as neither a
  // hit nor worth writing.
  if (::stat(path.c_str(), &info) != 0) return {path};
  // Seconds and nanoseconds combine: 5 s and 250 ns give 5000000250.
  return {path, std::int64_t{info.st_mtim.tv_sec} * 1000000000 + info.st_mtim.tv_nsec,
          static_cast<std::int64_t>(info.st_size), static_cast<std::uint64_t>(info.st_ino)};
}

std::string FormatMeasuredFace(const TMeasuredFace& face) {
  const TFtFontMeasures& m = face.Measures;
  std::string text(kHeader);
  // The target is stored as its integer; ParseMeasuredFace takes only 0 or 1 back, as it does for
  // the encoding and the hinted flag.
  text += "face " + std::to_string(face.FaceIndex) + " " + std::to_string(m.PixelSize) + " " +
          std::to_string(static_cast<int>(m.Target)) + "\n";
  text += FileLine(face.Font) + FileLine(face.FreeType) + FileLine(face.Program);
  text += "family " + m.Family + "\n";
  text += "font " + std::to_string(static_cast<int>(m.Encoding)) + " " +
          std::to_string(m.Hinted ? 1 : 0) + " " + std::to_string(m.Clamp.Negative) + " " +
          std::to_string(m.Clamp.TooWide) + " " + std::to_string(m.Clamp.Max) + "\n";
  text += NumbersLine("glyphs", m.Glyphs) + NumbersLine("advances", m.Advances);
  return text + ChecksumLine(text);
}

std::optional<TMeasuredFace> ParseMeasuredFace(std::string_view text) {
  // A text with any other header is rejected before the checksum is looked at.
  if (!text.starts_with(kHeader)) return std::nullopt;
  const std::optional<std::string_view> body = CheckedBody(text);
  if (!body) return std::nullopt;
  std::string_view rest = body->substr(kHeader.size());

  TMeasuredFace face;
  TFtFontMeasures& m = face.Measures;
  auto faceLine = Line(rest, "face");
  if (!faceLine) return std::nullopt;
  const auto index = WholeNumber<int>(NextWord(*faceLine));
  const auto pixels = WholeNumber<int>(NextWord(*faceLine));
  const auto target = WholeNumber<int>(NextWord(*faceLine));
  if (!index || !pixels || !target || !faceLine->empty() || *target < 0 || *target > 1) {
    return std::nullopt;
  }
  face.FaceIndex = *index;
  m.PixelSize = *pixels;
  m.Target = static_cast<TMeasureTarget>(*target);
  // The same order as FormatMeasuredFace writes them: font, FreeType, program.
  for (TFileState* file : {&face.Font, &face.FreeType, &face.Program}) {
    auto parsed = ParseFile(rest);
    if (!parsed) return std::nullopt;
    *file = std::move(*parsed);
  }
  const auto family = Line(rest, "family");
  if (!family) return std::nullopt;
  // The family is the whole rest of its line, spaces included.
  m.Family = *family;
  auto fontLine = Line(rest, "font");
  if (!fontLine) return std::nullopt;
  const auto encoding = WholeNumber<int>(NextWord(*fontLine));
  const auto hinted = WholeNumber<int>(NextWord(*fontLine));
  const auto negative = WholeNumber<int>(NextWord(*fontLine));
  const auto tooWide = WholeNumber<int>(NextWord(*fontLine));
  const auto max = WholeNumber<std::int32_t>(NextWord(*fontLine));
  if (!encoding || !hinted || !negative || !tooWide || !max || !fontLine->empty() ||
      *encoding < 0 || *encoding > 1 || *hinted < 0 || *hinted > 1) {
    return std::nullopt;
  }
  m.Encoding = static_cast<TFontEncoding>(*encoding);
  m.Hinted = *hinted == 1;
  m.Clamp = {*negative, *tooWide, *max};
  // Anything left after the advances line marks the entry as damaged.
  if (!ParseNumbers(rest, "glyphs", m.Glyphs) || !ParseNumbers(rest, "advances", m.Advances) ||
      !rest.empty()) {
    return std::nullopt;
  }
  return face;
}

std::string MeasuredFacesPath() {
  const std::string families = FamilyCachePath();
  if (families.empty()) return {};
  // For example, ~/.cache/zelvar/families gives ~/.cache/zelvar/face.
  return std::filesystem::path(families).replace_filename("face").string();
}

std::optional<FtFont> FtFontRemembered(const std::string& cachePath, const std::string& path,
                                       int faceIndex, int pixelSize, std::string* error,
                                       TMeasureTarget target) {
  if (cachePath.empty()) return FtFont::FromFile(path, faceIndex, pixelSize, error, target);
  // A missing font file gives ModifiedNs -1, so it never matches below and is never written.
  const TFileState font = FileStateNow(path);
  const TFileState program = FileStateNow(ProgramFile());
  // FreeType is not loaded to be checked: the file it was loaded from must be as it was
  // (found through its ABI's link, so that an upgrade that moves the link shows too).
  if (const auto known = ParseMeasuredFace(ReadCacheFile(cachePath));
      known && known->FaceIndex == faceIndex && known->Measures.PixelSize == pixelSize &&
      known->Measures.Target == target && known->Font == font && known->Program == program &&
      font.ModifiedNs >= 0 && known->FreeType.ModifiedNs >= 0 &&
      FileStateNow(known->FreeType.Path) == known->FreeType) {
    return FtFont::FromMeasures(known->Measures);
  }
  // The clock is read before measuring: the font's time must lie more than a second before this.
  const std::int64_t asked = NowNs();
  std::optional<FtFont> measured = FtFont::FromFile(path, faceIndex, pixelSize, error, target);
  // A font changed while it was measured, or so shortly before that its time may not show
  // the change (file times are coarser than the clock), is measured again next time.
  constexpr std::int64_t kSettledNs = 1'000'000'000;
  // For example, if the measurement is asked for at 10.5 s and the font changed at 9.8 s, 9.8 is
  // not below 9.5, so the font is returned but not remembered. The second stat catches a change
  // made during measuring.
  const bool settled =
      font.ModifiedNs >= 0 && font.ModifiedNs < asked - kSettledNs && FileStateNow(path) == font;
  // With no FreeType loaded, the path is empty and nothing is written below.
  const TFileState freeType = FileStateNow(FreeType() ? FreeType()->File : std::string());
  // Each text written must stay on one line, since the entry is read line by line and a newline
  // would split a field.
  if (measured && settled && OneLine(path) && OneLine(measured->familyName()) &&
      !freeType.Path.empty() && OneLine(freeType.Path) && OneLine(program.Path)) {
    ReplaceCacheFile(
        cachePath, FormatMeasuredFace({faceIndex, font, freeType, program, measured->measures()}));
  }
  return measured;
}

}  // namespace zelvar
