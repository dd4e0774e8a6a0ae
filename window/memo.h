// The text box: a plain-text editor whose own paste paths (keys, middle click, context
// menu, drops) take only data that carries text.
#pragma once

#include <QPlainTextEdit>

namespace zelvar {

class TMemo : public QPlainTextEdit {
 public:
  explicit TMemo(QWidget* Parent = nullptr);

 protected:
  // With no program owning the clipboard or the selection, the X11 clipboard gives no data
  // at all, and the base class reads it all the same.
  bool canInsertFromMimeData(const QMimeData* Source) const override;
  void insertFromMimeData(const QMimeData* Source) override;
};

}  // namespace zelvar
