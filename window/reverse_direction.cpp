/*
 * Reads glyph text back into Arabic: the font's characters become UTF-8, then glyph codes, which
 * ReverseText turns into Windows-1256 bytes while counting unread ones, and those bytes become
 * UTF-8 and a QString. FontTextOfCodes maps bytes the other way, through the Windows-1252 font
 * characters. The remaining functions give the instruction, the command line and a read-only
 * right-to-left view.
 */
#include "reverse_direction.h"

#include <QPlainTextEdit>
#include <QTextOption>

#include "font_encoding.h"
#include "font_text_input.h"
#include "windows1256.h"
#include "zelvar/reverse.h"

namespace zelvar {

TRecoveredText RecoverArabic(const QString& GlyphText) {
  const QByteArray utf8 = GlyphText.toUtf8();
  TFontTextCodes codes;
  AppendCodesFromFontText(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())),
                          codes);
  TUnreadBytes unread;
  const std::string windows1256 = ReverseText(codes.Codes, {}, nullptr, &unread);
  TRecoveredText out;
  out.UnreadBytes = unread.Count;
  // As `zelvar-convert --reverse` writes UTF-8.
  AppendWindows1256AsUtf8(windows1256, kUnreadByte, out.Utf8);
  out.Text = QString::fromUtf8(out.Utf8.data(), static_cast<qsizetype>(out.Utf8.size()));
  return out;
}

QString FontTextOfCodes(std::string_view Codes) {
  // Built once, on the first call, and shared by every later call.
  static const TFontChars kChars = FontChars(TFontEncoding::Windows1252);
  QString text;
  text.reserve(static_cast<qsizetype>(Codes.size()));
  for (const char code : Codes) text += QChar(kChars[static_cast<std::uint8_t>(code)]);
  return text;
}

QString ReverseInstruction() { return QStringLiteral("الصق نصاً مكتوباً بخط QV أو افتح ملفه :"); }

QString RecoveryCommand() {
  return QStringLiteral("zelvar-convert --reverse --input-encoding font-text");
}

QPlainTextEdit* NewRecoveredView(QWidget* Parent) {
  auto* view = new QPlainTextEdit(Parent);
  view->setReadOnly(true);
  view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  view->setLayoutDirection(Qt::RightToLeft);
  QTextOption option = view->document()->defaultTextOption();
  // Set on the document's default option, so that every block is laid out right to left and
  // aligned right.
  option.setTextDirection(Qt::RightToLeft);
  option.setAlignment(Qt::AlignRight);
  view->document()->setDefaultTextOption(option);
  view->setFocusPolicy(Qt::StrongFocus);
  return view;
}

}  // namespace zelvar
