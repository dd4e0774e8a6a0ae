/*
 * Lets the text box accept pasted or dropped data only when that data carries text, both when
 * asked and when inserting.
 */
#include "memo.h"

#include <QMimeData>

namespace zelvar {

TMemo::TMemo(QWidget* Parent) : QPlainTextEdit(Parent) {}

bool TMemo::canInsertFromMimeData(const QMimeData* Source) const {
  return Source != nullptr && Source->hasText();
}

void TMemo::insertFromMimeData(const QMimeData* Source) {
  if (Source == nullptr || !Source->hasText()) return;
  QPlainTextEdit::insertFromMimeData(Source);
}

}  // namespace zelvar
