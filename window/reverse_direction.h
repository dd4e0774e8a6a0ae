// The window's second direction: text set in a QV font, as a Unicode program copies it,
// read back into the Arabic it was converted from.
#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <string_view>

class QPlainTextEdit;
class QWidget;

namespace zelvar {

/// Which way the window converts: Arabic into a QV font's codes, or those codes back.
enum class TDirection { ToCodes, ToArabic };

struct TRecoveredText {
  std::string Utf8;  // lines separated by LF, an unread byte as U+FFFD, as Save writes it
  QString Text;      // the same, for the view and the clipboard
  std::uint64_t UnreadBytes = 0;  // glyph codes that begin no glyph string
};

/// GlyphText (the font's characters: Windows-1252 ones, or U+F020 to U+F0FF for a symbol
/// font) read back into logical Arabic, each line kept a line: the window knows nothing of
/// the width the codes were made for. A character of neither kind counts as unread.
TRecoveredText RecoverArabic(const QString& GlyphText);

/// Glyph codes as bytes (what Save result and `zelvar-convert --output bytes` write) as
/// the characters of an ordinary QV font, which RecoverArabic reads back to the same codes.
QString FontTextOfCodes(std::string_view Codes);

/// Step 1's instruction back to Arabic: what to put in the text box. No longer than the
/// forward one, so that it fits wherever the window made room for that.
QString ReverseInstruction();

/// The command line that recovers the same text from a file of it, for the status line.
QString RecoveryCommand();

/// The view of the recovered text: read-only plain text, right to left, in the window's
/// ordinary font, selectable with mouse and keyboard.
QPlainTextEdit* NewRecoveredView(QWidget* Parent);

}  // namespace zelvar
