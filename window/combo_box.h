// An editable drop-down box with the list semantics the window relies on: changing the
// list keeps the edit text, setting the selection raises no event, and only the user's
// edits and picks count as a change.
#pragma once

#include <QComboBox>
#include <QString>
#include <functional>

namespace zelvar {

class TComboBox : public QComboBox {
 public:
  explicit TComboBox(QWidget* Parent = nullptr);

  /// Runs on every keystroke in the edit field and on every pick from the list.
  std::function<void(QObject* Sender)> OnChange;
  /// Runs on every pick from the list.
  std::function<void(QObject* Sender)> OnClick;

  QString Text() const;
  void SetText(const QString& Text);

  /// -1 when nothing is selected.
  int ItemIndex() const { return currentIndex(); }
  /// Selects entry Index and shows its text, or removes the selection for -1; the edit
  /// text then stays. Selecting the entry already shown does nothing.
  void SetItemIndex(int Index);

  int Count() const { return count(); }
  QString Item(int Index) const { return itemText(Index); }
  void Add(const QString& Item);
  void Insert(int Index, const QString& Item);
  /// Empties the list; the edit text stays.
  void Clear();
  /// The first entry equal to Text, ignoring case; -1 when there is none.
  int IndexOf(const QString& Text) const;

 private:
  /// Runs a change of the list, then restores the selection and the text it had: Qt would
  /// otherwise select the first row added to an empty list, or empty the edit text.
  void KeepingTextAndSelection(const std::function<void()>& Change, int SelectionAfter);
};

}  // namespace zelvar
