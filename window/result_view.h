// The result view: shows glyph codes of a QV font exactly as the engine measured them.
#pragma once

#include <QFont>
#include <QWidget>
#include <optional>
#include <string>

#include "qv_font.h"

namespace zelvar {

class TResultView : public QWidget {
 public:
  explicit TResultView(QWidget* Parent = nullptr);

  /// Glyph codes, lines separated by CR LF.
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string Caption);

  /// The font the view draws in and the engine measures in. Its size is a pixel size.
  const QFont& Font() const { return font_; }
  void SetFont(const QFont& Font);
  /// The same font as a measurable QV font.
  const QvFont& MeasureFont() const { return *qvFont_; }

 protected:
  void paintEvent(QPaintEvent* Event) override;

 private:
  std::string caption_;
  QFont font_;
  std::optional<QvFont> qvFont_;
};

}  // namespace zelvar
