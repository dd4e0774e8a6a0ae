// Keyboard focus that the eye finds at once. The styles mark a focused button or slider
// with a line of a pale highlight, or only after a Tab: the window's buttons, check box and
// slider draw a ring of their own, in a colour that stands out from their ground in any
// theme, light or dark.
#pragma once

#include <QCheckBox>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>

namespace zelvar {

/// Draws the focus ring inside Control's bounds, over what Control drew itself, in
/// FocusColour of its palette against its background role.
void DrawFocusRing(QWidget& Control);

/// A control of the window that shows the keyboard focus by a ring while it has it.
template <class TControl>
class TFocusRinged : public TControl {
 public:
  using TControl::TControl;

 protected:
  void paintEvent(QPaintEvent* Event) override {
    TControl::paintEvent(Event);
    if (this->hasFocus()) DrawFocusRing(*this);
  }
};

using TButton = TFocusRinged<QPushButton>;
using TSpeedButton = TFocusRinged<QToolButton>;
using TCheckBox = TFocusRinged<QCheckBox>;
using TTrackBar = TFocusRinged<QSlider>;

}  // namespace zelvar
