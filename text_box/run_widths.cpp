#include "run_widths.h"

#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>
#include <vector>

namespace zelvar {

namespace {

// Words are short and repeat; a longer run is measured each time and not kept, and the
// store is emptied when full, so that no text makes it grow without bound.
constexpr qsizetype kLongestKept = 64;
constexpr std::size_t kMostKept = 1 << 16;

}  // namespace

TRunWidths::TRunWidths(const QFont& Font) : font_(Font), metrics_(Font) {}

qreal TRunWidths::Width(QStringView Run, qreal At) {
  qreal x = At;
  for (qsizetype from = 0; from <= Run.size();) {
    const qsizetype tab = Run.indexOf(u'\t', from);
    const qsizetype end = tab < 0 ? Run.size() : tab;
    if (end > from) x += Measured(Run.mid(from, end - from));
    if (tab < 0) break;
    x = (std::floor(x / kTabStop) + 1) * kTabStop;
    from = tab + 1;
  }
  return x - At;
}

qreal TRunWidths::Measured(QStringView Run) {
  if (Run.size() > kLongestKept) return metrics_.horizontalAdvance(Run.toString());
  const std::u16string_view key(reinterpret_cast<const char16_t*>(Run.utf16()),
                                static_cast<std::size_t>(Run.size()));
  if (const auto found = known_.find(key); found != known_.end()) return found->second;
  if (known_.size() >= kMostKept) known_.clear();
  const qreal width = metrics_.horizontalAdvance(Run.toString());
  known_.emplace(std::u16string(key), width);
  return width;
}

qsizetype TRunWidths::Fit(QStringView Run, qreal Room) {
  // The longest start of Run that fits, set as it is drawn at a line's start. Lengths are
  // doubled until one does not fit, then the clusters' ends between are halved: a line of
  // a long word (a file of digits) costs a few measures of little more than the line, most
  // of them short enough to be kept.
  const auto fits = [&](qsizetype Length) { return Measured(Run.left(Length)) <= Room; };
  qsizetype fit = 0;
  qsizetype over = Run.size() + 1;
  for (qsizetype length = 1; length < over; length = std::min(2 * length, Run.size())) {
    if (!fits(length)) {
      over = length;
      break;
    }
    fit = length;
    if (length == Run.size()) return length;
  }
  // A cluster longer than this is not text anyone types.
  constexpr qsizetype kLongestCluster = 32;
  const auto scanned = std::min(Run.size(), over + kLongestCluster);
  QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, Run.data(), scanned);
  std::vector<qsizetype> ends;
  for (qsizetype end = clusters.toNextBoundary(); end > 0; end = clusters.toNextBoundary()) {
    ends.push_back(end);
    if (end >= over) break;
  }
  if (ends.empty()) return Run.size();
  const auto fitting = std::partition_point(ends.begin(), ends.end(), [&](qsizetype End) {
    return End <= fit || (End < over && fits(End));
  });
  // Even the first cluster is wider than the line: it stands alone on it.
  return fitting == ends.begin() ? ends.front() : *(fitting - 1);
}

}  // namespace zelvar
