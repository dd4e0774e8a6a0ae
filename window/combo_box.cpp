/*
 * Wraps an editable QComboBox so that changes made by code stay silent. The setters block the
 * box's signals, and list changes go through KeepingTextAndSelection to restore the edit text and
 * selection. Only textEdited and activated reach OnChange and OnClick.
 */
#include "combo_box.h"

#include <QLineEdit>
#include <QSignalBlocker>

namespace zelvar {

TComboBox::TComboBox(QWidget* Parent) : QComboBox(Parent) {
  setEditable(true);
  // What the user types is the text: no completion inside the edit field, and Enter adds
  // nothing to the list.
  setCompleter(nullptr);
  setInsertPolicy(QComboBox::NoInsert);
  // textEdited fires only for typing, not for setText, so SetText never reaches OnChange.
  connect(lineEdit(), &QLineEdit::textEdited, this, [this] {
    if (OnChange) OnChange(this);
  });
  connect(this, &QComboBox::activated, this, [this] {
    if (OnClick) OnClick(this);
    if (OnChange) OnChange(this);
  });
}

QString TComboBox::Text() const { return lineEdit()->text(); }

void TComboBox::SetText(const QString& Text) {
  const QSignalBlocker block(this);
  lineEdit()->setText(Text);
}

void TComboBox::SetItemIndex(int Index) {
  // An index out of range, such as 5 in a three-entry list, is treated as -1.
  if (Index < -1 || Index >= count()) Index = -1;
  const QSignalBlocker block(this);
  if (Index == -1) {
    // Saved first because setCurrentIndex(-1) empties the edit field.
    const QString text = Text();
    setCurrentIndex(-1);
    lineEdit()->setText(text);
    return;
  }
  // Returns early so that the edit field is not rewritten.
  if (Index == currentIndex() && Text() == itemText(Index)) return;
  setCurrentIndex(Index);
  lineEdit()->setText(itemText(Index));
}

void TComboBox::KeepingTextAndSelection(const std::function<void()>& Change, int SelectionAfter) {
  const QSignalBlocker block(this);
  const QString text = Text();
  Change();
  if (currentIndex() != SelectionAfter) setCurrentIndex(SelectionAfter);
  if (Text() != text) lineEdit()->setText(text);
}

void TComboBox::Add(const QString& Item) {
  const int selection = currentIndex();
  KeepingTextAndSelection([&] { addItem(Item); }, selection);
}

void TComboBox::Insert(int Index, const QString& Item) {
  const int selection = currentIndex();
  // An insert at or before the selected row pushes it down. For example, with row 2 selected,
  // inserting at 1 leaves row 3 selected.
  KeepingTextAndSelection([&] { insertItem(Index, Item); },
                          selection >= Index ? selection + 1 : selection);
}

void TComboBox::Clear() {
  KeepingTextAndSelection([&] { clear(); }, -1);
}

int TComboBox::IndexOf(const QString& Text) const {
  for (int i = 0; i < count(); ++i) {
    if (itemText(i).compare(Text, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

}  // namespace zelvar
