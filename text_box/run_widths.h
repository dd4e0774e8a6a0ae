// The widths the text box wraps by: a word is measured once, shaped as a whole, and kept,
// so that wrapping a megabyte costs a look-up per word.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QStringView>
#include <string>
#include <string_view>
#include <unordered_map>

namespace zelvar {

/// How far apart the tab stops are, from a line's start: Qt's layout draws a TAB to the
/// next of them, and the wrapping measures it so.
inline constexpr qreal kTabStop = 80;

class TRunWidths {
 public:
  explicit TRunWidths(const QFont& Font);

  /// The width of Run set as one piece, At pixels from the line's start: a TAB in it
  /// reaches the next tab stop.
  qreal Width(QStringView Run, qreal At);
  /// How many characters of Run fit in Room, cut between two clusters; at least one
  /// cluster.
  qsizetype Fit(QStringView Run, qreal Room);

 private:
  struct THash {
    using is_transparent = void;
    std::size_t operator()(std::u16string_view Run) const noexcept {
      return std::hash<std::u16string_view>{}(Run);
    }
  };

  // The width of a run without a TAB.
  qreal Measured(QStringView Run);

  QFont font_;
  QFontMetricsF metrics_;
  std::unordered_map<std::u16string, qreal, THash, std::equal_to<>> known_;
  qsizetype keptCharacters_ = 0;
  qsizetype lastFit_ = 1;  // what the last Fit found: where the next one looks first
};

}  // namespace zelvar
