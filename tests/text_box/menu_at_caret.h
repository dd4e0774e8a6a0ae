// Where the text box's context menu opens when the keyboard asks for it: right below the
// caret, as a keyboard user's eye is there. Shared by the test that sends the request
// itself and the one that has a real X server deliver the Menu key.
#pragma once

#include <QMenu>
#include <QString>
#include <QTest>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <cstdlib>

namespace zelvar {

/// Waits for Memo's context menu to show and closes it. Empty where it opened right below
/// the caret, one of its side edges at the caret (whichever way it opened); else what is
/// wrong.
inline QString MenuMissesTheCaret(const QWidget& Memo) {
  QMenu* menu = nullptr;
  const bool shown = QTest::qWaitFor([&] {
    menu = Memo.findChild<QMenu*>();
    return menu != nullptr && menu->isVisible();
  });
  if (!shown) return QStringLiteral("no menu opened");
  const QRect caret = Memo.inputMethodQuery(Qt::ImCursorRectangle).toRect();
  const QPoint below = Memo.mapToGlobal(caret.bottomLeft());
  const QRect opened = menu->geometry();
  menu->close();
  if (std::abs(opened.top() - below.y()) <= 2 &&
      std::min(std::abs(opened.left() - below.x()), std::abs(opened.right() - below.x())) <= 4) {
    return {};
  }
  return QStringLiteral("menu at %1,%2, caret at %3,%4")
      .arg(opened.left())
      .arg(opened.top())
      .arg(below.x())
      .arg(below.y());
}

}  // namespace zelvar
