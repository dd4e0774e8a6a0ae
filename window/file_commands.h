// The window's file commands, for programs that import text files and for long work: open
// a text file into the input, save the result's glyph codes to a file, open a text file
// dropped on the window, and copy the result with the keyboard when it has the focus.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QAction;
class QPushButton;

namespace zelvar {

class TfrmMain;

class TFileCommands : public QObject {
 public:
  /// Adds the buttons, shortcuts and drop handling to Window, which owns the result.
  explicit TFileCommands(TfrmMain* Window);

  QPushButton* sbFileOpen;    // "فتح...", beside Paste and Clear
  QPushButton* sbResultSave;  // "حفظ النتيجة...", beside Copy
  QAction* actOpen;           // Ctrl+O anywhere in the window
  QAction* actSave;           // Ctrl+S anywhere in the window
  QAction* actCopy;           // Ctrl+C while the result has the focus
  QAction* actFollowEdits;    // in the result's menu: the result shows what an edit changed

  /// Puts the text of the file at Path into the input box, replacing what it held as one
  /// step that can be undone; on a failure (also a file that is no text) shows why
  /// (ShowFailure) and leaves the input as it was.
  bool OpenFile(const QString& Path);
  /// Writes the result's glyph codes to Path as `zelvar-convert --output bytes
  /// --output-file Path` does, by the same rules for a file that is there already (its
  /// mode and other names kept, a read-only one refused), except that a device or a named
  /// pipe is refused too. On a failure, shown with ShowFailure, an earlier file of that
  /// name stays as it was.
  bool SaveResult(const QString& Path);

  /// Ask for the file to open and the file to save to; an empty path when the user cancels.
  /// The file dialogs, unless replaced (tests replace them).
  std::function<QString()> AskOpenPath;
  std::function<QString()> AskSavePath;

  /// The largest file Open reads: the window holds the text, its lines, its undo history
  /// and its result in memory, and a keystroke's bookkeeping grows with the number of
  /// lines. Larger files are for the command line.
  static constexpr qint64 kMaxOpenBytes = 8 * 1024 * 1024;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void OpenClick();
  void SaveClick();

  TfrmMain* window_;
  QString folder_;  // where the last file was opened or saved, for the next dialog
};

}  // namespace zelvar
