// The main window's direction switch: in step 1 the user says whether the text box holds
// Arabic to convert or text set in a QV font to read back. Back to Arabic, the box shows
// the glyph text in the chosen QV font, as the user knows it from the document, and the
// recovered Arabic takes the result's place in an ordinary font.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>

#include "font_size_combo_box.h"
#include "handler_guard.h"
#include "kept_settings.h"
#include "main_window.h"
#include "memo.h"
#include "panel.h"
#include "result_view.h"
#include "reverse_direction.h"
#include "status_line.h"

namespace zelvar {

void TfrmMain::CreateDirectionSwitch() {
  // On a row of its own under step 1's buttons, whose row is full; the panel grows to
  // hold it (MakeRoomForCaptions).
  cbDirection = new QComboBox(Panel4);
  cbDirection->setObjectName(QStringLiteral("cbDirection"));
  cbDirection->setGeometry(75, 101, 202, 24);
  Panel4->AnchorRight(cbDirection);
  cbDirection->addItem(QStringLiteral("من العربية إلى رموز QV"),
                       static_cast<int>(TDirection::ToCodes));
  cbDirection->addItem(QStringLiteral("من رموز QV إلى العربية"),
                       static_cast<int>(TDirection::ToArabic));
  connect(cbDirection, &QComboBox::currentIndexChanged, this,
          [this] { RunGuarded([this] { cbDirectionChange(); }); });

  mmRecovered = NewRecoveredView(Panel2);
  mmRecovered->setObjectName(QStringLiteral("mmRecovered"));
  mmRecovered->setGeometry(lbResult->geometry());
  mmRecovered->setFont(mmWin->font());
  mmRecovered->hide();
  Panel2->AlignClient(mmRecovered);
  textFont_ = mmWin->font();
  forwardInstruction_ = Label3->text();
}

void TfrmMain::SetDirection(TDirection Direction) {
  direction_ = Direction;
  {
    const QSignalBlocker quiet(cbDirection);
    cbDirection->setCurrentIndex(cbDirection->findData(static_cast<int>(Direction)));
  }
  const bool back = Direction == TDirection::ToArabic;
  // The width, the justification, the target and the break rule shape the codes, not the
  // text they came from: the window reads each line back as a line.
  for (QWidget* forwardOnly :
       {static_cast<QWidget*>(sbDoJustify), static_cast<QWidget*>(cbTarget),
        static_cast<QWidget*>(cbBreakAtSpaces), static_cast<QWidget*>(TrackBar1)}) {
    forwardOnly->setEnabled(!back);
  }
  // Step 1 asks for Arabic one way and for text set in a QV font the other.
  Label3->setText(back ? ReverseInstruction() : forwardInstruction_);
  lbResult->setVisible(!back);
  mmRecovered->setVisible(back);
  mmWin->SetTextDirection(back ? Qt::LeftToRight : Qt::RightToLeft);
  // Edits reach only the direction shown: the other one starts again from the whole
  // text when it is shown again.
  if (back) {
    conversion_.Forget();
  } else {
    mmWin->setFont(textFont_);
    recovered_ = {};
    recoveredLines_.Reset();
    mmRecovered->clear();
  }
}

void TfrmMain::cbDirectionChange() {
  const auto direction = static_cast<TDirection>(cbDirection->currentData().toInt());
  StoreDirection(direction);
  SetDirection(direction);
  UpdateResult();
}

void TfrmMain::ShowRecovered(const TTextChange& Change) {
  // The glyph text in the QV font and the size chosen in step 2, as the document shows it.
  if (mmWin->font() != lbResult->Font()) mmWin->setFont(lbResult->Font());
  // The edit travels as the text box made it, as it does to the conversion: only the lines
  // it touched are read again, and only they are replaced in the view, so that a keystroke
  // costs the same in a line and in the largest text.
  const TRecoveredChange change = recoveredLines_.Update(mmWin->Text(), Change);
  if (change.Whole) {
    mmRecovered->setPlainText(change.Text);
  } else if (change.Replaced > 0) {
    QTextDocument* document = mmRecovered->document();
    const QTextBlock first = document->findBlockByNumber(static_cast<int>(change.FirstLine));
    const QTextBlock last =
        document->findBlockByNumber(static_cast<int>(change.FirstLine + change.Replaced - 1));
    QTextCursor cursor(document);
    cursor.setPosition(first.position());
    cursor.setPosition(last.position() + last.length() - 1, QTextCursor::KeepAnchor);
    cursor.insertText(change.Text);
  }
  const std::uint64_t unread = recoveredLines_.UnreadBytes();
  QString facts = QStringLiteral("بايتات لم تُقرأ: %1").arg(unread);
  if (unread == 0) facts = QStringLiteral("قُرئت كل البايتات");
  StatusLine->ShowText(facts, RecoveryCommand());
}

void TfrmMain::CopyRecovered() {
  recovered_ = recoveredLines_.Whole();
  QGuiApplication::clipboard()->setText(recovered_.Text);
}

const std::string& TfrmMain::SavedResult() const {
  if (direction_ != TDirection::ToArabic) return lbResult->Caption();
  recovered_ = recoveredLines_.Whole();
  return recovered_.Utf8;
}

}  // namespace zelvar
