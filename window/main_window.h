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

class TfrmMain : public QWidget {
 public:
  explicit TfrmMain(QWidget* Parent = nullptr, TFontServices Services = {});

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

  void FormCreate(QObject* Sender);
  void FormResize(QObject* Sender);
  void mmWinChange(QObject* Sender);
  void cbQVFontsChange(QObject* Sender);
  void sbDoJustifyClick(QObject* Sender);
  void TrackBar1Change(QObject* Sender);
  void sbWinClearClick(QObject* Sender);
  void sbWinPasteClick(QObject* Sender);
  void sbResultCopyClick(QObject* Sender);
  void sbMinimizeClick(QObject* Sender);
  void sbExitClick(QObject* Sender);

 protected:
  void resizeEvent(QResizeEvent* Event) override;
  void showEvent(QShowEvent* Event) override;

 private:
  void CreateControls();
  void ConnectHandlers();
  void UpdateResult();
  std::int32_t GetLineWidth() const;

  TFontServices services_;
  bool outerSizeSet_ = false;
};

/// The one main window of the program.
extern TfrmMain* frmMain;

}  // namespace zelvar
