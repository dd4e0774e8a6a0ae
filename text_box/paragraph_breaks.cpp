#include "paragraph_breaks.h"

namespace zelvar {

QString WithLfBreaks(QString Text) {
  // Files and the clipboard bring CR LF and CR; Qt's own editors write the separators.
  Text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  Text.replace(u'\r', u'\n');
  Text.replace(QChar::ParagraphSeparator, u'\n');
  Text.replace(QChar::LineSeparator, u'\n');
  return Text;
}

}  // namespace zelvar
