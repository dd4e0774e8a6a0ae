// The main window: the text in, the font, size and justify settings, the line width, and
// the converted result, recomputed on every change.
#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>

#include "live_conversion.h"
#include "recovered_lines.h"
#include "reverse_direction.h"

class QAction;
class QCheckBox;
class QComboBox;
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
class TMemo;
struct TMemoChange;
class TPanel;
class TResultView;
class TStatusLine;

/// Where the window learns about the installed fonts; tests give their own.
struct TFontServices {
  /// The installed families, sorted by name without regard to case.
  std::function<QStringList()> Fonts;
  /// The sizes of a family; nullptr for the installed fonts.
  const TFontSizeSource* Sizes = nullptr;
};

/// In the font list, whether a row's family is installed (bool).
inline constexpr int kInstalledRole = Qt::UserRole + 1;

/// The window's controls are found by their object names (the names below), as tests and
/// tools look them up; the members themselves are the window's own.
class TfrmMain : public QWidget {
 public:
  explicit TfrmMain(QWidget* Parent = nullptr, TFontServices Services = {});

  /// Open, Save result and drops, for callers that load or save without the dialogs.
  TFileCommands& Files() const { return *FileCommands; }
  /// What Save result writes: the glyph codes, or the recovered Arabic as UTF-8.
  const std::string& SavedResult() const;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void moveEvent(QMoveEvent* Event) override;
  void showEvent(QShowEvent* Event) override;

 private:
  // The file commands are a part of this window kept in a file of their own: they place
  // their buttons among its controls and read its text and result.
  friend class TFileCommands;

  void CreateControls();
  void ConnectHandlers();
  // Tab order, shortcuts, tooltips and accessible names, once every control exists.
  void SetUpKeyboard();
  // The instructions' and the justify symbol's colours, from the palette in force.
  void ApplyColours();
  // The result after Change to the text, or after a new setting (no change).
  void UpdateResult(const TTextChange& Change = {});
  void CorrectOuterSize();
  std::int32_t GetLineWidth() const;

  // The direction switch and the recovered text's view (main_window_direction.cpp).
  void CreateDirectionSwitch();
  void SetDirection(TDirection Direction);
  void cbDirectionChange();
  void ShowRecovered(const TTextChange& Change);
  void CopyRecovered();

  void FormCreate();
  void FormResize();
  void mmWinChange(const TMemoChange& Change);
  void cbQVFontsChange();
  void cbTargetChange();
  void sbDoJustifyClick();
  void cbBreakAtSpacesClick();
  void TrackBar1Change();
  void sbWinClearClick();
  void sbWinPasteClick();
  void sbResultCopyClick();
  void sbMinimizeClick();
  void sbExitClick();

  TPanel* Panel1;
  QToolButton* sbDoJustify;
  QCheckBox* cbBreakAtSpaces;  // lines break only at spaces; kept between starts
  TComboBox* cbQVFonts;
  TFontSizeComboBox* FontSizeComboBox1;
  QComboBox* cbTarget;  // the program the result is pasted into: how it measures glyphs
  TPanel* Panel2;
  TResultView* lbResult;
  QSlider* TrackBar1;
  TPanel* Panel3;
  TMemo* mmWin;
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
  QAction* actClear;            // Ctrl+L and Ctrl+Shift+Delete
  QAction* actJustify;          // Ctrl+J
  QAction* actQuit;             // Ctrl+Q
  TStatusLine* StatusLine;      // widths, the equivalent command, what the input lost
  QComboBox* cbDirection;       // Arabic to codes, or codes back to Arabic
  QPlainTextEdit* mmRecovered;  // the recovered Arabic, in lbResult's place

  TFontServices services_;
  TLiveConversion conversion_;  // the text box's text converted, kept from edit to edit
  bool outerSizeSet_ = false;
  int viewPoints_ = 12;  // the size the view shows, in points
  TDirection direction_ = TDirection::ToCodes;
  TRecoveredLines recoveredLines_;    // the text box's glyph text read back, line by line
  mutable TRecoveredText recovered_;  // all of it, made when Save asks for it
  QFont textFont_;                    // the text box's font for Arabic
  QString forwardInstruction_;        // step 1's instruction to type or paste Arabic
};

/// The one main window of the program.
extern TfrmMain* frmMain;

}  // namespace zelvar
