#include "font_size_combo_box.h"

#include <QEvent>
#include <QLineEdit>
#include <QTimer>
#include <cfenv>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace zelvar {

namespace {

// Sizes offered for a scalable family, in this order.
const char* const kOutlineSizes[] = {"8",  "9",  "10", "11", "12", "14", "16", "18",
                                     "20", "22", "24", "26", "28", "36", "48", "72"};

// Keeps the box from repainting while its list is refilled, also when the refill fails.
class TUpdateLock {
 public:
  explicit TUpdateLock(QWidget* Widget) : widget_(Widget) { widget_->setUpdatesEnabled(false); }
  ~TUpdateLock() { widget_->setUpdatesEnabled(true); }
  TUpdateLock(const TUpdateLock&) = delete;
  TUpdateLock& operator=(const TUpdateLock&) = delete;

 private:
  QWidget* widget_;
};

// A bitmap strike's em height in pixels, in points at the screen's resolution, rounded
// half to even: a 10 px strike at 96 dpi is 7.5 points and lists as 8, a 14 px one as 10.
// The product is taken in 32 bits, as the size list always has.
long long StrikePoints(std::int32_t EmPixels, std::int32_t PixelsPerInch) {
  if (PixelsPerInch <= 0) throw std::runtime_error("The screen reports no resolution.");
  const auto product = static_cast<std::int32_t>(static_cast<std::int64_t>(EmPixels) * 72);
  const long long quotient = product / PixelsPerInch;
  const long long twiceRest = 2 * std::llabs(product % PixelsPerInch);
  if (twiceRest > PixelsPerInch || (twiceRest == PixelsPerInch && quotient % 2 != 0)) {
    return quotient + (product < 0 ? -1 : 1);
  }
  return quotient;
}

}  // namespace

std::optional<int> SizeFromText(const QString& Text) {
  if (Text.isEmpty() || Text.size() > 4) return std::nullopt;
  int points = 0;
  for (const QChar c : Text) {
    const char16_t u = c.unicode();
    int digit = -1;
    if (u >= u'0' && u <= u'9') digit = u - u'0';
    if (u >= 0x0660 && u <= 0x0669) digit = u - 0x0660;  // Arabic-Indic
    if (u >= 0x06F0 && u <= 0x06F9) digit = u - 0x06F0;  // Persian
    if (digit < 0) return std::nullopt;
    points = points * 10 + digit;
  }
  if (points < 1 || points > kMaxPoints) return std::nullopt;
  return points;
}

TFontSizeComboBox::TFontSizeComboBox(QWidget* Parent, const TFontSizeSource* Source)
    : TComboBox(Parent), source_(Source ? *Source : SystemFontSizes()) {
  // Every keystroke would otherwise reach the change handler, whose failure for an
  // unfinished text ("" on the way to "14") puts the first entry in the middle of the edit.
  disconnect(lineEdit(), &QLineEdit::textEdited, this, nullptr);
  connect(lineEdit(), &QLineEdit::textEdited, this, [this] { TextEdited(); });
  connect(lineEdit(), &QLineEdit::editingFinished, this, [this] { EditFinished(); });
  connect(this, &QComboBox::activated, this, [this] { MarkValid(true); });
}

void TFontSizeComboBox::TextEdited() {
  // The digits of an Arabic keyboard are the same numbers; the box shows them as the list
  // does, in ASCII digits, so that the size reads alike everywhere.
  QString text = Text();
  bool folded = false;
  for (QChar& c : text) {
    const char16_t u = c.unicode();
    if ((u >= 0x0660 && u <= 0x0669) || (u >= 0x06F0 && u <= 0x06F9)) {
      c = QChar(u'0' + (u >= 0x06F0 ? u - 0x06F0 : u - 0x0660));
      folded = true;
    }
  }
  if (folded) {
    const int cursor = lineEdit()->cursorPosition();
    lineEdit()->setText(text);
    lineEdit()->setCursorPosition(cursor);
  }
  const bool valid = SizeFromText(text).has_value();
  MarkValid(valid);
  if (valid && OnChange) OnChange(this);
}

void TFontSizeComboBox::EditFinished() {
  if (SizeFromText(Text())) return;  // applied while it was typed
  // The change handler fails on the text and returns the box to its first entry.
  if (OnChange) OnChange(this);
  if (!SizeFromText(Text())) SetItemIndex(0);
  MarkValid(SizeFromText(Text()).has_value());
}

void TFontSizeComboBox::MarkValid(bool Valid) {
  if (Valid == valid_) return;
  valid_ = Valid;
  // A red tint of the palette's own field colour, which reads in light and dark themes.
  QPalette palette = this->palette();
  if (!Valid) {
    const QColor base = palette.color(QPalette::Base);
    const QColor red(0xE0, 0x20, 0x20);
    palette.setColor(QPalette::Base, QColor((base.red() * 3 + red.red() * 2) / 5,
                                            (base.green() * 3 + red.green() * 2) / 5,
                                            (base.blue() * 3 + red.blue() * 2) / 5));
  }
  lineEdit()->setPalette(palette);
  const QString why = QStringLiteral("الحجم عدد صحيح من 1 إلى %1").arg(kMaxPoints);
  lineEdit()->setToolTip(Valid ? QString() : why);
  lineEdit()->setAccessibleDescription(Valid ? QString() : why);
}

void TFontSizeComboBox::focusInEvent(QFocusEvent* Event) {
  TComboBox::focusInEvent(Event);
  // Focus selects the whole size, so that typing replaces it. A click places the caret
  // after the focus arrives, so the selection waits for the click to be handled.
  QTimer::singleShot(0, lineEdit(), [edit = lineEdit()] { edit->selectAll(); });
}

void TFontSizeComboBox::SetFontName(const QString& Name) {
  FontName = Name;
  RebuildSizes();
}

void TFontSizeComboBox::RebuildSizes() {
  const TUpdateLock lock(this);
  Clear();
  if (FontName.isEmpty()) return;
  PixelsPerInch = source_.PixelsPerInch();
  for (const TFamilyFont& font : source_.FamilyFonts(FontName)) {
    if (font.Scalable) {
      // A scalable family lists the fixed sizes once, after any strikes before it.
      for (const char* size : kOutlineSizes) Add(QString::fromLatin1(size));
      break;
    }
    AddStrike(font.EmPixels);
  }

  // Selecting the entry that matches the text is no pick by the user: the click handler
  // runs once, after it, and not for the selection itself.
  const auto onClick = OnClick;
  OnClick = nullptr;
  SetItemIndex(IndexOf(Text()));
  OnClick = onClick;
  if (OnClick) OnClick(this);
}

// A strike's size goes in ascending order, once.
void TFontSizeComboBox::AddStrike(std::int32_t EmPixels) {
  const long long size = StrikePoints(EmPixels, PixelsPerInch);
  const QString text = QString::number(size);
  for (int i = 0; i < Count(); ++i) {
    bool ok = false;
    const long long entry = Item(i).toLongLong(&ok);
    if (!ok)
      throw std::runtime_error("'" + Item(i).toStdString() + "' is not a valid integer value.");
    if (entry == size) return;
    if (entry > size) {
      Insert(i, text);
      return;
    }
  }
  Add(text);
}

}  // namespace zelvar
