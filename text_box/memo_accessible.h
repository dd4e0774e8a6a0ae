// What a screen reader learns of the text box: its text, the cursor and the selection,
// and where each character is drawn.
#pragma once

#include <QAccessibleWidget>

namespace zelvar {

class TMemo;

class TMemoAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit TMemoAccessible(TMemo* Memo);

  /// Makes Qt's accessibility ask this class for every text box.
  static void Install();

  void* interface_cast(QAccessible::InterfaceType Type) override;
  QAccessible::State state() const override;
  QString text(QAccessible::Text Kind) const override;

  void selection(int Index, int* Start, int* End) const override;
  int selectionCount() const override;
  void addSelection(int Start, int End) override;
  void removeSelection(int Index) override;
  void setSelection(int Index, int Start, int End) override;
  int cursorPosition() const override;
  void setCursorPosition(int Position) override;
  QString text(int Start, int End) const override;
  int characterCount() const override;
  QRect characterRect(int Offset) const override;
  int offsetAtPoint(const QPoint& Point) const override;
  void scrollToSubstring(int Start, int End) override;
  QString attributes(int Offset, int* Start, int* End) const override;

 private:
  TMemo* Memo() const;
};

}  // namespace zelvar
