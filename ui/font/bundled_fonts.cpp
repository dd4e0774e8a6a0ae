#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>

#include "qv_font.h"

namespace zelvar {

QStringList RegisterBundledFonts() {
  QDir dir(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/zelvar/fonts"));
#ifdef ZELVAR_SOURCE_FONT_DIR
  // Run from the build tree: the fonts are still where the sources are.
  if (!dir.exists()) dir.setPath(QStringLiteral(ZELVAR_SOURCE_FONT_DIR));
#endif
  QStringList families;
  // Name filters match case-insensitively, so FONT.TTF counts too.
  const QStringList files =
      dir.entryList({QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files, QDir::Name);
  for (const QString& file : files) {
    const int id = QFontDatabase::addApplicationFont(dir.filePath(file));
    if (id < 0) continue;
    for (const QString& family : QFontDatabase::applicationFontFamilies(id)) {
      if (!families.contains(family)) families.append(family);
    }
  }
  return families;
}

}  // namespace zelvar
