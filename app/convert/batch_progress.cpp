/*
 * Builds the terminal's progress line from file counts, bytes and elapsed time, sizes in decimal
 * units.
 */
#include "batch_progress.h"

#include <cstdio>

namespace zelvar {
namespace {

std::string Size(double bytes) {
  const char* const units[] = {"B", "KB", "MB", "GB", "TB"};
  std::size_t unit = 0;
  // Divides by 1000 until below it or at TB: 3400000 becomes "3.4 MB", while 999 stays "999 B"
  // with no decimal.
  while (bytes >= 1000 && unit + 1 < std::size(units)) {
    bytes /= 1000;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, unit == 0 ? "%.0f %s" : "%.1f %s", bytes, units[unit]);
  return text;
}

}  // namespace

std::string FormatProgress(const TBatchProgress& p) {
  std::string line = std::to_string(p.FilesDone) + "/" + std::to_string(p.Files) + " files, " +
                     Size(static_cast<double>(p.Bytes));
  // The first moments give no rate worth showing.
  if (p.Seconds >= 0.05) line += ", " + Size(static_cast<double>(p.Bytes) / p.Seconds) + "/s";
  if (p.Failed > 0) line += ", " + std::to_string(p.Failed) + " failed";
  return line;
}

}  // namespace zelvar
