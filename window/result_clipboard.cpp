#include "result_clipboard.h"

#include <QByteArray>
#include <QString>

#include "qv_font.h"

namespace zelvar {

std::unique_ptr<QMimeData> ResultMimeData(std::string_view result, const QvFont& font) {
  auto data = std::make_unique<QMimeData>();
  // Wine turns the LF into CR LF for Windows programs.
  data->setText(font.toText(result, u"\n"));
  QByteArray codes(result.data(), static_cast<qsizetype>(result.size()));
  codes.append('\0');  // a Windows program reads CF_TEXT up to its NUL
  data->setData(QString::fromLatin1(kWineTextFormat), codes);
  return data;
}

}  // namespace zelvar
