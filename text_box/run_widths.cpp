#include "run_widths.h"

#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>
#include <vector>

namespace zelvar {

namespace {

// Words are short and repeat, and so do the lines of a word of digits; a longer run (of
// spaces) is measured each time and not kept, and the store is emptied when it holds a
// megabyte of text, so that no text makes it grow without bound.
constexpr qsizetype kLongestKept = 512;
constexpr std::size_t kMostKept = 1 << 16;
constexpr qsizetype kMostKeptCharacters = 1 << 19;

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
  if (known_.size() >= kMostKept || keptCharacters_ + Run.size() > kMostKeptCharacters) {
    known_.clear();
    keptCharacters_ = 0;
  }
  const qreal width = metrics_.horizontalAdvance(Run.toString());
  known_.emplace(std::u16string(key), width);
  keptCharacters_ += Run.size();
  return width;
}

qsizetype TRunWidths::Fit(QStringView Run, qreal Room) {
  // The longest start of Run that fits, set as it is drawn at a line's start. The lines of
  // one long word (a file of digits) hold about as many characters as the one before:
  // that length is tried first, and the step from it doubled until a length that fits and
  // one that does not are found; then the clusters' ends between them are halved. A line
  // costs a few measures of little more than the line, most of them kept.
  const auto fits = [&](qsizetype Length) { return Measured(Run.left(Length)) <= Room; };
  qsizetype fit = 0;
  qsizetype over = Run.size() + 1;
  const qsizetype guess = std::clamp<qsizetype>(lastFit_, 1, Run.size());
  if (fits(guess)) {
    fit = guess;
    for (qsizetype step = 1; over > Run.size() && fit < Run.size(); step *= 2) {
      const qsizetype next = std::min(fit + step, Run.size());
      (fits(next) ? fit : over) = next;
    }
    if (fit == Run.size()) return fit;
  } else {
    over = guess;
    for (qsizetype step = 1; fit == 0 && over > 1; step *= 2) {
      const qsizetype next = std::max<qsizetype>(over - step, 1);
      if (fits(next)) {
        fit = next;
      } else {
        over = next;
      }
    }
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
  lastFit_ = fitting == ends.begin() ? ends.front() : *(fitting - 1);
  return lastFit_;
}

}  // namespace zelvar
