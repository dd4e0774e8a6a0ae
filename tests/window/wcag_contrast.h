// The WCAG contrast ratio, worked out here on its own so that a slip in the window's
// version is not repeated by the tests that check it.
#pragma once

#include <QColor>
#include <algorithm>
#include <cmath>

namespace zelvar {

inline double Contrast(const QColor& A, const QColor& B) {
  const auto lum = [](const QColor& c) {
    const auto ch = [](double v) {
      return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * ch(c.redF()) + 0.7152 * ch(c.greenF()) + 0.0722 * ch(c.blueF());
  };
  const double a = lum(A);
  const double b = lum(B);
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

}  // namespace zelvar
