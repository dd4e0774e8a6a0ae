#include "main_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "banner.h"
#include "caption_room.h"
#include "colours.h"
#include "combo_box.h"
#include "file_commands.h"
#include "focus_ring.h"
#include "font_size_combo_box.h"
#include "handler_guard.h"
#include "kept_settings.h"
#include "line_width.h"
#include "live_result.h"
#include "memo.h"
#include "outer_size.h"
#include "panel.h"
#include "qv_families.h"
#include "qv_font.h"
#include "result_clipboard.h"
#include "result_view.h"
#include "screen_fonts.h"
#include "status_line.h"

namespace zelvar {

TfrmMain* frmMain = nullptr;

namespace {

const QString kFontPrefix = QStringLiteral("QV");
const QString kDefaultFont = QString::fromLatin1(kDefaultFamily);
// The slider's last position that widens the line; past it the slider is set back.
constexpr int kLineWidthLimit = 55;
constexpr QSize kDesignedSize(608, 534);

// Rows of the font list before the installed QV fonts, in this order. The first row is
// the fallback when QVtTarvelLight is not installed.
// clang-format off
const char* const kDesignFonts[] = {
    /*  1 */ "QVtTArvelBold",
    /*  2 */ "QVtTArvelBoldItalic",
    /*  3 */ "QVtTarvelLight",
    /*  4 */ "QVtTarvelLightItalic",
    /*  5 */ "QVtSorimboldItalic",
    /*  6 */ "QVtKemra",
    /*  7 */ "QVtKemraBoldItalic",
    /*  8 */ "QVtKemraOutline",
    /*  9 */ "QVtKemraOutlineItalic",
    /* 10 */ "QVtFAdunBold",
    /* 11 */ "QVtFAdunBoldItalic",
    /* 12 */ "QVtFAdunLight",
    /* 13 */ "QVtFAdunLightItalic",
    /* 14 */ "QVtDOrvin",
    /* 15 */ "QVtDOrvinItalic",
};
// clang-format on

QFont PixelFont(const QString& Family, int Pixels) {
  QFont font(Family);
  font.setPixelSize(Pixels);
  return font;
}

// The window's own font, and the fonts of the step numbers and the instructions.
// They follow the desktop's font: its family, and its size where that is larger than the
// designed one, the other sizes in the design's proportions to it.
int WindowPixels() { return std::max(11, QFontInfo(QApplication::font()).pixelSize()); }
QFont DesktopFont(int DesignedPixels) {
  return PixelFont(QApplication::font().family(), DesignedPixels * WindowPixels() / 11);
}
QFont WindowFont() { return DesktopFont(11); }
QFont StepFont() { return DesktopFont(24); }
QFont InstructionFont() { return DesktopFont(13); }
const QColor kMaroon(0x80, 0x00, 0x00);

// A label that sizes itself to its text and keeps its right edge where it was designed.
QLabel* NewLabel(QWidget* Parent, const char* Name, const QRect& Bounds, const QString& Caption,
                 const QFont& Font, const QColor* Color = nullptr) {
  auto* label = new QLabel(Caption, Parent);
  label->setObjectName(QLatin1String(Name));
  label->setFont(Font);
  if (Color) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, *Color);
    label->setPalette(palette);
  }
  // The faces that stand in for the designed one are wider; a caption that would outgrow
  // its designed width is narrowed (at its designed height) so that it runs into no button.
  QFont font = Font;
  for (int stretch = 99; label->sizeHint().width() > Bounds.width() && stretch >= 80; --stretch) {
    font.setStretch(stretch);
    label->setFont(font);
  }
  // Still too wide (a large desktop font): it wraps in its designed width instead, and the
  // window makes room for its lines (MakeRoomForCaptions).
  label->setWordWrap(label->sizeHint().width() > Bounds.width() && Caption.contains(u' '));
  const QSize size = label->wordWrap()
                         ? QSize(Bounds.width(), label->heightForWidth(Bounds.width()))
                         : label->sizeHint();
  label->setGeometry(Bounds.right() + 1 - size.width(), Bounds.top(), size.width(), size.height());
  return label;
}

QPushButton* NewButton(QWidget* Parent, const char* Name, const QRect& Bounds,
                       const QString& Caption) {
  auto* button = new TButton(Caption, Parent);
  button->setObjectName(QLatin1String(Name));
  button->setFocusPolicy(Qt::StrongFocus);
  button->setGeometry(Bounds);
  return button;
}

}  // namespace

TfrmMain::TfrmMain(QWidget* Parent, TFontServices Services)
    : QWidget(Parent), services_(std::move(Services)) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(QStringLiteral("Zelvar"));
  setLayoutDirection(Qt::RightToLeft);
  setFont(WindowFont());
  setAutoFillBackground(true);
  move(364, 255);
  resize(kDesignedSize);

  CreateControls();
  CreateDirectionSwitch();
  ConnectHandlers();
  StatusLine = new TStatusLine(this, [this] { return mmWin->Text(); });
  StatusLine->SetTargetsAlike([this] { return lbResult->TargetsMeasureAlike(); });
  FileCommands = new TFileCommands(this);
  // Below this the buttons anchored to the right would leave the panels, and the text box
  // and the result would have no line left.
  setMinimumSize(537, 385 + StatusLine->LineHeight() +
                          MakeRoomForCaptions(this, 537, {Panel4, Label2, Label3, false},
                                              {Panel1, Label4, Label5, true, cbBreakAtSpaces},
                                              {Panel5, Label6, Label7, true}));
  SetUpKeyboard();
  ApplyColours();
  qApp->installEventFilter(this);
  RunGuarded([this] { FormCreate(); });
}

void TfrmMain::CreateControls() {
  const QFont step = StepFont();
  const QFont instruction = InstructionFont();

  // The input area.
  Panel3 = new TPanel(this, QRect(12, 9, 581, 209));
  Panel3->setObjectName(QStringLiteral("Panel3"));
  Panel4 = new TBannerPanel(Panel3, QRect(1, 1, 579, 104));
  Panel4->setObjectName(QStringLiteral("Panel4"));
  Panel3->AlignTop(Panel4);
  Image1 = new QLabel(Panel4);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setGeometry(1, 1, 480, 64);
  Image1->setScaledContents(true);
  Image1->setPixmap(BannerPicture(Image1->width(), qApp->devicePixelRatio(), layoutDirection()));
  Label2 = NewLabel(Panel4, "Label2", QRect(552, 55, 19, 29), QStringLiteral("1."), step);
  Label3 = NewLabel(Panel4, "Label3", QRect(285, 64, 262, 16),
                    QStringLiteral("قم بكتابة النص أو لصقه من برنامج تحرير نصوص آخر :"),
                    instruction, &kMaroon);
  sbWinPaste = NewButton(Panel4, "sbWinPaste", QRect(211, 65, 65, 32), QStringLiteral("لصق"));
  sbWinClear = NewButton(Panel4, "sbWinClear", QRect(147, 65, 57, 32), QStringLiteral("مسح"));
  for (QWidget* child : {static_cast<QWidget*>(Label2), static_cast<QWidget*>(Label3),
                         static_cast<QWidget*>(sbWinPaste), static_cast<QWidget*>(sbWinClear)}) {
    Panel4->AnchorRight(child);
  }
  mmWin = new TMemo(Panel3);
  mmWin->setObjectName(QStringLiteral("mmWin"));
  mmWin->setFont(DesktopFont(16));
  mmWin->setGeometry(1, 105, 579, 103);
  Panel3->AlignClient(mmWin);

  // The settings strip.
  Panel1 = new TPanel(this, QRect(7, 233, 569, 73));
  Panel1->setObjectName(QStringLiteral("Panel1"));
  sbDoJustify = new TSpeedButton(Panel1);
  sbDoJustify->setObjectName(QStringLiteral("sbDoJustify"));
  sbDoJustify->setGeometry(317, 35, 26, 25);
  sbDoJustify->setFocusPolicy(Qt::StrongFocus);
  sbDoJustify->setIconSize(QSize(20, 15));
  sbDoJustify->setCheckable(true);
  sbDoJustify->setChecked(true);
  sbDoJustify->setAutoRaise(true);
  cbBreakAtSpaces = new TCheckBox(QStringLiteral("فصل الأسطر عند المسافات فقط"), Panel1);
  cbBreakAtSpaces->setObjectName(QStringLiteral("cbBreakAtSpaces"));
  // At the strip's left end, clear of the boxes that step 2 holds to its right; as wide
  // as its text where a desktop's larger font needs it, growing to the left.
  const int breakWidth = std::max(190, cbBreakAtSpaces->sizeHint().width());
  cbBreakAtSpaces->setGeometry(214 - breakWidth, 37, breakWidth, 23);
  cbBreakAtSpaces->setFocusPolicy(Qt::StrongFocus);
  cbBreakAtSpaces->setChecked(StoredBreakRule() == TBreakRule::AtSpaces);
  Label4 = NewLabel(Panel1, "Label4", QRect(542, 8, 19, 29), QStringLiteral("2."), step);
  Label5 = NewLabel(
      Panel1, "Label5", QRect(151, 16, 386, 16),
      QStringLiteral("قم بتغيير نوع الخط وحجمه وحجم المقطع بالشكل الذي يناسبك في البرنامج الهدف :"),
      instruction, &kMaroon);
  cbQVFonts = new TComboBox(Panel1);
  cbQVFonts->setObjectName(QStringLiteral("cbQVFonts"));
  cbQVFonts->setGeometry(397, 39, 146, 21);
  for (const char* name : kDesignFonts) cbQVFonts->Add(QString::fromLatin1(name));
  FontSizeComboBox1 = new TFontSizeComboBox(Panel1, services_.Sizes);
  FontSizeComboBox1->setObjectName(QStringLiteral("FontSizeComboBox1"));
  FontSizeComboBox1->setGeometry(345, 38, 50, 21);
  cbTarget = new QComboBox(Panel1);
  cbTarget->setObjectName(QStringLiteral("cbTarget"));
  cbTarget->setGeometry(221, 39, 90, 21);
  // Each row holds its target's name on the command line.
  for (const auto& [target, caption] :
       {std::pair(TMeasureTarget::Windows, "ويندوز"), std::pair(TMeasureTarget::Wine, "واين")}) {
    cbTarget->addItem(QString::fromUtf8(caption), QString::fromLatin1(MeasureTargetName(target)));
  }
  Panel1->AnchorRight(cbTarget);
  for (QWidget* child :
       {static_cast<QWidget*>(sbDoJustify), static_cast<QWidget*>(cbBreakAtSpaces),
        static_cast<QWidget*>(Label4), static_cast<QWidget*>(Label5),
        static_cast<QWidget*>(cbQVFonts), static_cast<QWidget*>(FontSizeComboBox1)}) {
    Panel1->AnchorRight(child);
  }

  // The result area.
  Panel2 = new TPanel(this, QRect(39, 314, 537, 184));
  Panel2->setObjectName(QStringLiteral("Panel2"));
  lbResult = new TResultView(Panel2);
  lbResult->setObjectName(QStringLiteral("lbResult"));
  lbResult->setGeometry(1, 34, 535, 78);
  lbResult->SetFont(PixelFont(kDefaultFont, 16));
  TrackBar1 = new TTrackBar(Qt::Horizontal, Panel2);
  TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
  TrackBar1->setGeometry(1, 1, 535, 33);
  // Position 0 stays at the left end: the line width is measured from the thumb to the
  // right end, so the bar must not mirror with the window.
  TrackBar1->setLayoutDirection(Qt::LeftToRight);
  TrackBar1->setRange(0, 60);
  TrackBar1->setValue(20);
  TrackBar1->setTickPosition(QSlider::TicksBelow);
  TrackBar1->setTickInterval(1);
  TrackBar1->setSingleStep(1);
  TrackBar1->setPageStep(2);
  Panel5 = new TPanel(Panel2, QRect(1, 112, 535, 71));
  Panel5->setObjectName(QStringLiteral("Panel5"));
  Label6 = NewLabel(Panel5, "Label6", QRect(508, 5, 19, 29), QStringLiteral("3."), step);
  Label7 = NewLabel(
      Panel5, "Label7", QRect(88, 15, 414, 16),
      QStringLiteral(
          "قم بنسخ النص الناتج إلى البرنامج الهدف (تذكر استخدام نفس الخط في البرنامج الهدف) ."),
      instruction, &kMaroon);
  sbResultCopy = NewButton(Panel5, "sbResultCopy", QRect(148, 36, 61, 32), QStringLiteral("نسخ"));
  sbMinimize = NewButton(Panel5, "sbMinimize", QRect(76, 36, 61, 32), QStringLiteral("تصغير"));
  sbExit = NewButton(Panel5, "sbExit", QRect(4, 36, 61, 32), QStringLiteral("خروج"));
  for (QWidget* child : {static_cast<QWidget*>(Label6), static_cast<QWidget*>(Label7),
                         static_cast<QWidget*>(sbResultCopy), static_cast<QWidget*>(sbMinimize),
                         static_cast<QWidget*>(sbExit)}) {
    Panel5->AnchorRight(child);
  }
  Panel2->AlignTop(TrackBar1);
  Panel2->AlignBottom(Panel5);
  Panel2->AlignClient(lbResult);

  setTabOrder(mmWin, cbQVFonts);
  setTabOrder(cbQVFonts, FontSizeComboBox1);
  setTabOrder(FontSizeComboBox1, TrackBar1);
}

void TfrmMain::ConnectHandlers() {
  using THandler = void (TfrmMain::*)();
  const auto guarded = [this](THandler Handler) {
    return [this, Handler] { RunGuarded([&] { (this->*Handler)(); }); };
  };
  connect(mmWin, &TMemo::Changed, this,
          [this](const TMemoChange& Change) { RunGuarded([&] { mmWinChange(Change); }); });
  cbQVFonts->OnChange = [this](QObject*) { RunGuarded([&] { cbQVFontsChange(); }); };
  FontSizeComboBox1->OnChange = cbQVFonts->OnChange;
  connect(sbDoJustify, &QToolButton::clicked, this, guarded(&TfrmMain::sbDoJustifyClick));
  connect(cbTarget, &QComboBox::currentIndexChanged, this, guarded(&TfrmMain::cbTargetChange));
  connect(cbBreakAtSpaces, &QCheckBox::clicked, this, guarded(&TfrmMain::cbBreakAtSpacesClick));
  connect(TrackBar1, &QSlider::valueChanged, this, guarded(&TfrmMain::TrackBar1Change));
  connect(sbWinClear, &QPushButton::clicked, this, guarded(&TfrmMain::sbWinClearClick));
  connect(sbWinPaste, &QPushButton::clicked, this, guarded(&TfrmMain::sbWinPasteClick));
  connect(sbResultCopy, &QPushButton::clicked, this, guarded(&TfrmMain::sbResultCopyClick));
  connect(sbMinimize, &QPushButton::clicked, this, guarded(&TfrmMain::sbMinimizeClick));
  connect(sbExit, &QPushButton::clicked, this, guarded(&TfrmMain::sbExitClick));
}

void TfrmMain::FormCreate() {
  const QStringList fonts = services_.Fonts ? services_.Fonts() : ScreenFonts();
  QStringList installed;
  for (const QString& name : fonts) {
    if (name.left(2) == kFontPrefix) installed << name;  // case matters: "qv" and "Qv" are others'
  }
  // The fonts that work first, the bundled one at their head, then the designed names that
  // are not installed, greyed: a user of another computer's documents may still pick one.
  const QString bundled = QString::fromLatin1(kBundledFamily);
  QStringList working;
  if (installed.contains(bundled)) working << bundled;
  QStringList missing;
  for (const char* design : kDesignFonts) {
    const QString name = QString::fromLatin1(design);
    (installed.contains(name) ? working : missing) << name;
  }
  for (const QString& name : installed) {
    if (!working.contains(name)) working << name;
  }
  cbQVFonts->Clear();
  for (const QString& name : working) cbQVFonts->Add(name);
  for (const QString& name : missing) {
    cbQVFonts->Add(name);
    cbQVFonts->setItemData(cbQVFonts->Count() - 1, false, kInstalledRole);
    cbQVFonts->setItemData(cbQVFonts->Count() - 1, QStringLiteral("غير مثبت"), Qt::ToolTipRole);
  }
  for (int i = 0; i < working.size(); ++i) cbQVFonts->setItemData(i, true, kInstalledRole);
  GreyMissingRows(cbQVFonts, kInstalledRole);

  // The default where it is installed; else an installed QV font of the user's; else the
  // bundled one.
  QString font = bundled;
  if (installed.contains(kDefaultFont)) {
    font = kDefaultFont;
  } else {
    for (const QString& name : working) {
      if (name != bundled) {
        font = name;
        break;
      }
    }
  }
  cbQVFonts->SetText(font);
  FontSizeComboBox1->SetFontName(font);
  // 12 points, as the command line's default, where the font has it; else its first size.
  const int twelve = FontSizeComboBox1->IndexOf(QStringLiteral("12"));
  if (twelve >= 0 || FontSizeComboBox1->Count() == 0) {
    FontSizeComboBox1->SetItemIndex(twelve);
    FontSizeComboBox1->SetText(QStringLiteral("12"));
  } else {
    FontSizeComboBox1->SetItemIndex(0);
  }
  // The target chosen at the last start, and the view takes it, the font and the size the
  // boxes show from the start.
  const TMeasureTarget target = StoredTarget();
  {
    const QSignalBlocker quiet(cbTarget);
    cbTarget->setCurrentIndex(cbTarget->findData(QString::fromLatin1(MeasureTargetName(target))));
  }
  lbResult->SetTarget(target);
  SetDirection(StoredDirection());
  cbQVFontsChange();
}

void TfrmMain::FormResize() {
  const int CW = width();
  const int status = StatusLine->LineHeight();
  const int CH = height() - status;
  StatusLine->setGeometry(0, CH, CW, status);
  const int H1 = Panel1->height();
  Panel1->SetBounds(0, CH / 2 - H1 / 2, CW, H1);
  Panel3->SetBounds(0, 0, CW, (CH - H1) / 2);
  Panel2->SetBounds(0, (CH - H1) / 2 + H1, CW, (CH - H1) / 2);
  UpdateResult();
}

void TfrmMain::mmWinChange(const TMemoChange& Change) {
  UpdateResult(TTextChange{static_cast<std::size_t>(Change.Position),
                           static_cast<std::size_t>(Change.Removed),
                           static_cast<std::size_t>(Change.Added)});
}

void TfrmMain::cbQVFontsChange() {
  bool failed = false;
  QFont font = lbResult->Font();
  try {
    const QString name = cbQVFonts->Text();
    if (!name.isEmpty()) font.setFamily(name.left(31));  // the longest face name kept
    // Another font has other sizes: the list follows the name.
    if (name != FontSizeComboBox1->FontName) FontSizeComboBox1->SetFontName(name);
    const std::optional<int> points = SizeFromText(FontSizeComboBox1->Text());
    if (points) {
      viewPoints_ = *points;
      QFont sized = font;
      sized.setPixelSize(PointsToPixels(*points, lbResult->logicalDpiY()));
      lbResult->SetFont(sized);
    } else {
      failed = true;
    }
  } catch (const std::exception&) {
    failed = true;
  }
  if (failed) {
    // The name applies all the same; the size stays as it was.
    try {
      lbResult->SetFont(font);
    } catch (const std::exception&) {
    }
    FontSizeComboBox1->SetItemIndex(0);
  }
  UpdateResult();
}

void TfrmMain::sbDoJustifyClick() { UpdateResult(); }

void TfrmMain::cbTargetChange() {
  const TMeasureTarget target =
      MeasureTargetFromName(cbTarget->currentData().toString().toStdString())
          .value_or(TMeasureTarget::Windows);
  StoreTarget(target);
  lbResult->SetTarget(target);
  UpdateResult();
}

void TfrmMain::cbBreakAtSpacesClick() {
  StoreBreakRule(cbBreakAtSpaces->isChecked() ? TBreakRule::AtSpaces : TBreakRule::BetweenRuns);
  UpdateResult();
}

void TfrmMain::TrackBar1Change() {
  // Setting the position runs this handler once more, nested, for the position 55.
  if (TrackBar1->value() > kLineWidthLimit) TrackBar1->setValue(kLineWidthLimit);
  UpdateResult();
}

// Clear and Paste are steps that Ctrl+Z takes back, as typing is; the keyboard goes back
// to the text box, so that Ctrl+Z and the next letter reach it, and Space does not press
// the button again.
void TfrmMain::sbWinClearClick() {
  mmWin->ReplaceAll(QString());
  mmWin->setFocus();
}

void TfrmMain::sbWinPasteClick() {
  // The text alone is asked for: with no program owning the clipboard there is no data.
  mmWin->ReplaceAll(QGuiApplication::clipboard()->text());
  mmWin->setFocus();
}

void TfrmMain::sbResultCopyClick() {
  if (direction_ == TDirection::ToArabic) return CopyRecovered();
  QGuiApplication::clipboard()->setMimeData(
      ResultMimeData(lbResult->Caption(), lbResult->MeasureFont()).release());
}

void TfrmMain::sbMinimizeClick() { window()->showMinimized(); }

void TfrmMain::sbExitClick() { QCoreApplication::quit(); }

void TfrmMain::UpdateResult(const TTextChange& Change) {
  if (direction_ == TDirection::ToArabic) return ShowRecovered(Change);
  const bool justify = sbDoJustify->isChecked();
  const bool atSpaces = cbBreakAtSpaces->isChecked();
  const std::int32_t width = GetLineWidth();
  // Converts again only the lines the change can reach, and measures again only the
  // result's lines that changed.
  ShowConversion(conversion_, *lbResult, mmWin->Text(), Change, lbResult->MeasureFont(), width,
                 justify, atSpaces ? TBreakRule::AtSpaces : TBreakRule::BetweenRuns);
  TStatusFacts facts;
  facts.LineWidth = width;
  facts.Family = lbResult->MeasureFont().familyName();
  facts.Points = viewPoints_;
  facts.Dpi = lbResult->logicalDpiY();
  facts.Justify = justify;
  facts.Target = lbResult->MeasureFont().target();
  facts.BreakAtSpaces = atSpaces;
  facts.UnknownCount = conversion_.Input().UnknownCount;
  facts.DroppedCount = conversion_.Input().DroppedCount;
  StatusLine->Show(facts, lbResult->MeasureFont());
}

std::int32_t TfrmMain::GetLineWidth() const {
  return LineWidthFor(TrackBar1->width(), TrackBar1->value());
}

void TfrmMain::ApplyColours() {
  // The window's ground is the buttons' colour, of whatever theme is in force.
  QPalette palette = QApplication::palette(this);
  palette.setColor(QPalette::Window, palette.color(QPalette::Button));
  setPalette(palette);
  const QColor instruction =
      InstructionColour(palette.color(QPalette::Window), palette.color(QPalette::WindowText));
  for (QLabel* label : {Label3, Label5, Label7}) {
    QPalette own = label->palette();
    own.setColor(QPalette::WindowText, instruction);
    label->setPalette(own);
  }
  sbDoJustify->setIcon(JustifyPicture(palette.color(QPalette::ButtonText)));
}

bool TfrmMain::eventFilter(QObject* Watched, QEvent* Event) {
  // A theme changed while the window is open: the application hears of it, not a window
  // whose palette is its own.
  if (Watched == qApp && Event->type() == QEvent::ApplicationPaletteChange) {
    RunGuarded([this] { ApplyColours(); });
  }
  return QWidget::eventFilter(Watched, Event);
}

void TfrmMain::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  RunGuarded([this] { FormResize(); });
  CorrectOuterSize();
}

void TfrmMain::showEvent(QShowEvent* Event) {
  QWidget::showEvent(Event);
  CorrectOuterSize();
}

void TfrmMain::moveEvent(QMoveEvent* Event) {
  QWidget::moveEvent(Event);
  CorrectOuterSize();
}

void TfrmMain::CorrectOuterSize() {
  // The designed size is the outer one. A window manager frames the window after the
  // first show, and moves it when it does: the first event that knows the frame applies
  // the correction, unless the user has resized the window by then.
  if (outerSizeSet_ || !isWindow() || !isVisible()) return;
  const QSize frame = frameGeometry().size() - size();
  if (frame.isNull()) return;
  outerSizeSet_ = true;
  if (const std::optional<QSize> inner = InnerSizeForOuter(kDesignedSize, size(), frame)) {
    resize(*inner);
  }
}

}  // namespace zelvar
