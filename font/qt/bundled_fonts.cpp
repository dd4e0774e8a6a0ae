/*
 * Registers each bundled font file with Qt and collects the families they add, each name once, in
 * order of first appearance.
 */
#include <QFile>
#include <QFontDatabase>

#include "bundled_font_files.h"
#include "qv_font.h"

namespace zelvar {

QStringList RegisterBundledFonts() {
  QStringList families;
  for (const std::filesystem::path& file : BundledFontFiles()) {
    const int id = QFontDatabase::addApplicationFont(QFile::decodeName(file.c_str()));
    // A file Qt rejects adds no families.
    if (id < 0) continue;
    for (const QString& family : QFontDatabase::applicationFontFamilies(id)) {
      if (!families.contains(family)) families.append(family);
    }
  }
  return families;
}

}  // namespace zelvar
