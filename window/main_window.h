// The main window: the text in, the font, size and justify settings, the line width, and
// the converted result, recomputed on every change.
#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QToolButton;

namespace zelvar {

class TComboBox;
class TFileCommands;
class TFontSizeComboBox;
class TFontSizeSource;
class TPanel;
class TResultView;

/// Where the window learns about the installed fonts; tests give their own.
struct TFontServices {
  /// The installed families, sorted by name without regard to case.
  std::function<QStringList()> Fonts;
  /// The sizes of a family; nullptr for the installed fonts.
  const TFontSizeSource* Sizes = nullptr;
};

/// The window's controls are found by their object names (the names below), as tests and
/// tools look them up; the members themselves are the window's own.
class TfrmMain : public QWidget {
 public:
  explicit TfrmMain(QWidget* Parent = nullptr, TFontServices Services = {});

  /// Open, Save result and drops, for callers that load or save without the dialogs.
  TFileCommands& Files() const { return *FileCommands; }

 protected:
  void resizeEvent(QResizeEvent* Event) override;
  void showEvent(QShowEvent* Event) override;

 private:
  // The file commands are a part of this window kept in a file of their own: they place
  // their buttons among its controls and read its text and result.
  friend class TFileCommands;

  void CreateControls();
  void ConnectHandlers();
  void UpdateResult();
  std::int32_t GetLineWidth() const;

  void FormCreate();
  void FormResize();
  void mmWinChange();
  void cbQVFontsChange();
  void sbDoJustifyClick();
  void TrackBar1Change();
  void sbWinClearClick();
  void sbWinPasteClick();
  void sbResultCopyClick();
  void sbMinimizeClick();
  void sbExitClick();

  TPanel* Panel1;
  QToolButton* sbDoJustify;
  TComboBox* cbQVFonts;
  TFontSizeComboBox* FontSizeComboBox1;
  TPanel* Panel2;
  TResultView* lbResult;
  QSlider* TrackBar1;
  TPanel* Panel3;
  QPlainTextEdit* mmWin;
  QLabel* Label4;
  QLabel* Label5;
  TPanel* Panel4;
  QLabel* Label2;
  QLabel* Label3;
  QPushButton* sbWinPaste;
  QPushButton* sbWinClear;
  TPanel* Panel5;
  QLabel* Label6;
  QLabel* Label7;
  QPushButton* sbResultCopy;
  QPushButton* sbMinimize;
  QPushButton* sbExit;
  QLabel* Image1;
  TFileCommands* FileCommands;  // Open, Save result, drops, Ctrl+C on the result

  TFontServices services_;
  bool outerSizeSet_ = false;
};

/// The one main window of the program.
extern TfrmMain* frmMain;

}  // namespace zelvar
