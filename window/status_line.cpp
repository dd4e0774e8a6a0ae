/*
 * Builds the window's bottom line from two labels: measured facts with font warnings, and the
 * zelvar-convert command that converts the same way. Show fills both from TStatusFacts and a
 * QvFont. ShowText puts in ready-made text and clears the lost_ and measured_ flags. The tooltip
 * over the facts is made only when asked for: the event filter calls back for the input text to
 * list the lost characters, and for whether Windows and Wine measure alike. Quoting keeps the
 * command pasteable into a shell.
 */
#include "status_line.h"

#include <QEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "input_text.h"
#include "qv_font.h"

namespace zelvar {

namespace {

// A shell word as it can be pasted: quoted where it holds anything but plain characters.
QString ShellWord(const QString& Word) {
  // Besides ASCII letters and digits, these are the characters a POSIX shell leaves alone outside
  // quotes.
  static const QString kPlain = QStringLiteral("-_.,+/:=@%");
  // An empty word is never plain, so it becomes '' and still counts as an argument.
  const bool plain = !Word.isEmpty() && std::all_of(Word.begin(), Word.end(), [](QChar c) {
    return c.unicode() < 0x80 && (c.isLetterOrNumber() || kPlain.contains(c));
  });
  if (plain) return Word;
  QString quoted = Word;
  // Inside single quotes nothing escapes, so each quote closes the string, adds an escaped quote
  // and reopens: it's becomes 'it'\''s', and Noto Sans becomes 'Noto Sans'.
  quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
  return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// The font's troubles in the window's language: what the command line prints on stderr.
QStringList FontTroubles(const QvFont& Font, bool Justify) {
  // Only counts above zero give a warning, so a well-formed font adds nothing to the line.
  QStringList troubles;
  const TAdvanceClamp& clamp = Font.advanceClamp();
  if (clamp.Negative > 0) {
    troubles << QStringLiteral("عرض %1 من حروف الخط سالب فعُدّ 0 بكسل").arg(clamp.Negative);
  }
  if (clamp.TooWide > 0) {
    troubles << QStringLiteral("عرض %1 من حروف الخط أكبر من ثمانية أمثال حجمه فعُدّ %2 بكسل")
                    .arg(clamp.TooWide)
                    .arg(clamp.Max);
  }
  // The kashida warning matters only when lines are justified, so it is left out under
  // --no-justify.
  if (Justify && !Font.HasKashidaGlyph()) {
    troubles << QStringLiteral("لا كشيدة في الخط: لا يُضبط أي سطر");
  }
  return troubles;
}

}  // namespace

const QString kTargetsAlike =
    QStringLiteral("يقيس ويندوز وواين هذا الخط بهذا الحجم قياسًا واحدًا: لا فرق بين الهدفين");
const QString kTargetsApart = QStringLiteral(
    "يقيس واين هذا الخط بهذا الحجم بغير ما يقيسه ويندوز: اختر البرنامج الذي ستلصق فيه");

// Options at their defaults are left out (DPI 96, justification on, the Windows target, breaking
// anywhere). For example, Family Arial, Points 14, LineWidth 500, Dpi 120 and Justify false give
// "zelvar-convert --font Arial --size 14 --width 500 --dpi 120 --no-justify".
QString EquivalentCommand(const TStatusFacts& Facts) {
  QStringList words = {QStringLiteral("zelvar-convert"), QStringLiteral("--font"),
                       ShellWord(Facts.Family),          QStringLiteral("--size"),
                       QString::number(Facts.Points),    QStringLiteral("--width"),
                       QString::number(Facts.LineWidth)};
  if (Facts.Dpi != 96) words << QStringLiteral("--dpi") << QString::number(Facts.Dpi);
  if (!Facts.Justify) words << QStringLiteral("--no-justify");
  if (Facts.Target != TMeasureTarget::Windows) {
    words << QStringLiteral("--target") << QString::fromLatin1(MeasureTargetName(Facts.Target));
  }
  if (Facts.BreakAtSpaces) words << QStringLiteral("--break-at-spaces");
  return words.join(QLatin1Char(' '));
}

QString LostCharacters(const QString& Text) {
  // The decoder says what it lost: a hamza it composed into the letter before is not among
  // them, though the same hamza after another letter is.
  const TLostChars lost = LostInUtf16(std::u16string_view(
      reinterpret_cast<const char16_t*>(Text.utf16()), static_cast<std::size_t>(Text.size())));
  const auto list = [](const std::vector<char32_t>& Chars) {
    QStringList items;
    for (const char32_t c : Chars) {
      // A mark is shown on a dotted circle, as character maps show it; an unpaired
      // surrogate, which no font draws, as the replacement character.
      const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
      // U+0670, a mark, becomes "U+0670 ◌ٰ"; the code is padded to at least four upper-case hex
      // digits.
      const QString glyph = surrogate ? QStringLiteral("\uFFFD") : QString::fromUcs4(&c, 1);
      items << QStringLiteral("U+%1 %2%3")
                   .arg(static_cast<uint>(c), 4, 16, QLatin1Char('0'))
                   .arg(QChar::isMark(c) ? QStringLiteral("\u25CC") : QString(), glyph)
                   .toUpper();
    }
    return items.join(QStringLiteral("، "));
  };
  const std::vector<char32_t>& unknown = lost.Unknown;
  const std::vector<char32_t>& dropped = lost.Dropped;
  QStringList parts;
  // Characters that became spaces come before dropped marks, one group per line. When nothing was
  // lost the result is empty, which the tooltip then removes.
  if (!unknown.empty()) parts << QStringLiteral("صارت مسافات: ") + list(unknown);
  if (!dropped.empty()) parts << QStringLiteral("حُذفت: ") + list(dropped);
  return parts.join(QLatin1Char('\n'));
}

TStatusLine::TStatusLine(QWidget* Parent, std::function<QString()> Text)
    : QWidget(Parent), text_(std::move(Text)) {
  setObjectName(QStringLiteral("StatusLine"));
  // The labels are children of this widget, so Qt deletes them with it.
  facts_ = new QLabel(this);
  facts_->setObjectName(QStringLiteral("lbStatus"));
  facts_->setAccessibleName(QStringLiteral("الحالة"));
  command_ = new QLabel(this);
  command_->setObjectName(QStringLiteral("lbCommand"));
  command_->setAccessibleName(QStringLiteral("الأمر المكافئ"));
  command_->setToolTip(QStringLiteral("الأمر الذي يحول في سطر الأوامر كما تحول النافذة"));
  command_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // The command is Latin shell text, so it runs left to right even inside the right-to-left
  // window.
  command_->setLayoutDirection(Qt::LeftToRight);
  command_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 0, 6, 2);
  layout->setSpacing(0);
  layout->addWidget(facts_);
  layout->addWidget(command_);
  // This sends the facts label's tooltip requests through eventFilter, so the tooltip is built
  // only when hovered.
  facts_->installEventFilter(this);
}

// The size hint of both stacked labels and the layout's margins.
int TStatusLine::LineHeight() const { return sizeHint().height(); }

void TStatusLine::Show(const TStatusFacts& Facts, const QvFont& Font) {
  QStringList parts = {QStringLiteral("عرض السطر %1 بكسل").arg(Facts.LineWidth),
                       QStringLiteral("حجم الخط %1 بكسل").arg(Font.pixelSize())};
  if (Facts.UnknownCount > 0) {
    parts << QStringLiteral("حروف صارت مسافات: %1").arg(Facts.UnknownCount);
  }
  if (Facts.DroppedCount > 0) {
    parts << QStringLiteral("علامات حُذفت: %1").arg(Facts.DroppedCount);
  }
  parts << FontTroubles(Font, Facts.Justify);
  facts_->setText(parts.join(QStringLiteral(" · ")));
  command_->setText(EquivalentCommand(Facts));
  // These set what the next tooltip may hold: the lost-character list and the words on the
  // targets. ShowText clears both.
  lost_ = Facts.UnknownCount > 0 || Facts.DroppedCount > 0;
  measured_ = true;
}

void TStatusLine::ShowText(const QString& Facts, const QString& Command) {
  facts_->setText(Facts);
  command_->setText(Command);
  lost_ = false;
  measured_ = false;
}

bool TStatusLine::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == facts_ && Event->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(Event);
    QStringList tip;
    // The text is read again at hover time, so the list describes the current input rather than
    // the one that was measured.
    if (lost_ && text_) tip << LostCharacters(text_());
    if (alike_ && measured_) tip << (alike_() ? kTargetsAlike : kTargetsApart);
    // Drops the empty string LostCharacters gives when the current text lost nothing.
    tip.removeAll(QString());
    if (tip.isEmpty()) {
      QToolTip::hideText();
    } else {
      QToolTip::showText(help->globalPos(), tip.join(QLatin1Char('\n')), facts_);
    }
    // The event is taken even when there is nothing to show, and any tooltip already open is
    // hidden; the label's own tooltip never appears.
    return true;
  }
  return QWidget::eventFilter(Watched, Event);
}

}  // namespace zelvar
