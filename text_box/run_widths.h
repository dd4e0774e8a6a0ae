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

class TRunWidths {
 public:
  explicit TRunWidths(const QFont& Font);

  /// The width of Run set as one piece.
  qreal Width(QStringView Run);
  /// How many characters of Run fit in Room, cut between two clusters; at least one
  /// cluster.
  qsizetype Fit(QStringView Run, qreal Room) const;

 private:
  struct THash {
    using is_transparent = void;
    std::size_t operator()(std::u16string_view Run) const noexcept {
      return std::hash<std::u16string_view>{}(Run);
    }
  };

  QFont font_;
  QFontMetricsF metrics_;
  std::unordered_map<std::u16string, qreal, THash, std::equal_to<>> known_;
};

}  // namespace zelvar
