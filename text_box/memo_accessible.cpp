/*
 * Answers a screen reader's questions about a TMemo by reading its text, cursor and selection
 * through the box's public methods, and carries out the reader's requests to select or move by
 * calling SetCursorPosition. Install registers a factory that wraps only TMemo widgets. Offsets
 * pass between the reader's ints and the box's qsizetype, and character rectangles are mapped from
 * the viewport to screen coordinates.
 */
#include "memo_accessible.h"

#include <QScrollBar>

#include "memo.h"

namespace zelvar {

TMemoAccessible::TMemoAccessible(TMemo* Memo)
    : QAccessibleWidget(Memo, QAccessible::EditableText) {}

void TMemoAccessible::Install() {
  // The static's initializer runs once, so calling Install again adds no second factory.
  static const bool installed = [] {
    QAccessible::installFactory([](const QString&, QObject* Object) -> QAccessibleInterface* {
      auto* memo = qobject_cast<TMemo*>(Object);
      return memo != nullptr ? new TMemoAccessible(memo) : nullptr;
    });
    return true;
  }();
  (void)installed;
}

TMemo* TMemoAccessible::Memo() const { return static_cast<TMemo*>(widget()); }

void* TMemoAccessible::interface_cast(QAccessible::InterfaceType Type) {
  // The text interface is this same object, reached through its second base class.
  if (Type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
  return QAccessibleWidget::interface_cast(Type);
}

QAccessible::State TMemoAccessible::state() const {
  QAccessible::State state = QAccessibleWidget::state();
  state.editable = true;
  state.multiLine = true;
  state.selectableText = true;
  return state;
}

QString TMemoAccessible::text(QAccessible::Text Kind) const {
  if (Kind == QAccessible::Value) return Memo()->Text();
  return QAccessibleWidget::text(Kind);
}

void TMemoAccessible::selection(int Index, int* Start, int* End) const {
  *Start = *End = 0;
  // The box has at most one selection, index 0; with none, both ends stay 0.
  if (Index != 0 || !Memo()->HasSelection()) return;
  *Start = static_cast<int>(Memo()->SelectionStart());
  *End = static_cast<int>(Memo()->SelectionEnd());
}

int TMemoAccessible::selectionCount() const { return Memo()->HasSelection() ? 1 : 0; }

void TMemoAccessible::addSelection(int Start, int End) { setSelection(0, Start, End); }

void TMemoAccessible::removeSelection(int Index) {
  // Moving the cursor to where it already is, without KeepAnchor, brings the anchor onto it and so
  // drops the selection.
  if (Index == 0) Memo()->SetCursorPosition(Memo()->CursorPosition());
}

void TMemoAccessible::setSelection(int Index, int Start, int End) {
  if (Index != 0) return;
  // The first call puts the anchor at Start; the second keeps it and moves the cursor to End, so
  // End before Start gives a backward selection.
  Memo()->SetCursorPosition(Start);
  Memo()->SetCursorPosition(End, true);
}

int TMemoAccessible::cursorPosition() const { return static_cast<int>(Memo()->CursorPosition()); }

void TMemoAccessible::setCursorPosition(int Position) { Memo()->SetCursorPosition(Position); }

QString TMemoAccessible::text(int Start, int End) const {
  return Memo()->Text().mid(Start, End - Start);
}

int TMemoAccessible::characterCount() const { return static_cast<int>(Memo()->Text().size()); }

QRect TMemoAccessible::characterRect(int Offset) const {
  const QRect inViewport = Memo()->CharacterRect(Offset);
  // Only the corner is mapped; the size is the same in both coordinate systems.
  return QRect(Memo()->viewport()->mapToGlobal(inViewport.topLeft()), inViewport.size());
}

int TMemoAccessible::offsetAtPoint(const QPoint& Point) const {
  return static_cast<int>(Memo()->PositionAt(Memo()->viewport()->mapFromGlobal(Point)));
}

void TMemoAccessible::scrollToSubstring(int Start, int) {
  // The cursor keeps its place; only the view moves to the start of the substring.
  QScrollBar* bar = Memo()->verticalScrollBar();
  // The bar moves by the character's distance from the viewport's top: value 400 and top 120 give
  // 520.
  bar->setValue(bar->value() + Memo()->CharacterRect(Start).top());
}

QString TMemoAccessible::attributes(int Offset, int* Start, int* End) const {
  // One plain run: no character has attributes of its own.
  *Start = 0;
  *End = characterCount();
  (void)Offset;
  return QString();
}

}  // namespace zelvar
