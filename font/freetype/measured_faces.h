// What FreeType measured of a font face, kept between runs of the command line: opening the
// face and hinting its 256 glyphs is most of a short run's start-up, and the answer changes
// only when the font file, FreeType or the program does.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ft_font.h"

namespace zelvar {

/// A file as it was: modification time (ns), size and inode; ModifiedNs -1 when absent.
struct TFileState {
  std::string Path;
  std::int64_t ModifiedNs = -1;
  std::int64_t Size = 0;
  std::uint64_t Inode = 0;
  bool operator==(const TFileState&) const = default;
};

TFileState FileStateNow(const std::string& path);

/// One face's measures, with what they were measured from: the face asked for and the state
/// of the font file, of FreeType's library and of the program.
struct TMeasuredFace {
  int FaceIndex = 0;
  TFileState Font;
  TFileState FreeType;
  TFileState Program;
  TFtFontMeasures Measures;
  bool operator==(const TMeasuredFace&) const = default;
};

/// The entry as text, ending in a checksum of the rest.
std::string FormatMeasuredFace(const TMeasuredFace& face);
/// The entry a text holds; nullopt when it is damaged in any way.
std::optional<TMeasuredFace> ParseMeasuredFace(std::string_view text);

/// The cache file: beside the family cache; empty when there is no cache folder.
std::string MeasuredFacesPath();

/// FtFont::FromFile, taken from the entry in cachePath when it was measured from the same
/// face at the same size and target, and the font file, FreeType's library and the program
/// are each as they were then; else measured through FreeType and the entry written anew.
/// An empty cachePath measures every time.
std::optional<FtFont> FtFontRemembered(const std::string& cachePath, const std::string& path,
                                       int faceIndex, int pixelSize, std::string* error,
                                       TMeasureTarget target);

}  // namespace zelvar
