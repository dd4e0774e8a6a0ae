#include "run_widths.h"

#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <cmath>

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

qsizetype TRunWidths::Fit(QStringView Run, qreal Room) const {
  QTextLayout layout(Run.toString(), font_);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAnywhere);
  option.setTextDirection(Qt::RightToLeft);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  line.setLineWidth(Room);
  const qsizetype fits = line.textLength();
  layout.endLayout();
  if (fits > 0) return fits;
  QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, Run);
  const qsizetype first = clusters.toNextBoundary();
  return first > 0 ? first : Run.size();
}

}  // namespace zelvar
