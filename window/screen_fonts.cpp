/*
 * Lists the installed font families sorted without regard to case; the stable sort keeps names
 * that differ only in case in the database's order.
 */
#include "screen_fonts.h"

#include <QFontDatabase>
#include <algorithm>

namespace zelvar {

QStringList ScreenFonts() {
  QStringList families = QFontDatabase::families();
  std::stable_sort(families.begin(), families.end(), [](const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) < 0;
  });
  return families;
}

}  // namespace zelvar
