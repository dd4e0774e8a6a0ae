// Room for the window's captions at the desktop's font size, which may be far larger than
// the designed one: the step numbers and instructions keep clear of each other and of the
// controls, and their panels grow to hold them.
#pragma once

class QLabel;
class QWidget;

namespace zelvar {

class TPanel;

/// One of the window's three steps: its panel, its number and its instruction, and
/// whether its other controls sit under the captions (rather than beside them).
struct TCaptionedStep {
  TPanel* Panel;
  QLabel* Number;
  QLabel* Instruction;
  bool ControlsBelow;
  // A control at the left end of the step's row of controls whose own text must show
  // whole even in the smallest window, or none.
  QWidget* WholeText = nullptr;
};

/// In each of the window's three steps (the text's, the settings', the result's, top to
/// bottom), keeps the instruction clear of its step number, which grows to the left, and
/// lets an instruction too long for its designed width take the width free beside it, even
/// in a window MinimumWidth wide, wrapping where that is not enough; moves the controls
/// under the captions down as far as the captions now reach, and the controls beside a
/// caption to the left, as far as they stay inside that window (so that a caption a little
/// too wide for its designed width keeps to one line); gives a step's WholeText control
/// the width of its text in that window, the controls right of it in its row giving up
/// what they have beyond their own text, or else a row of its own under theirs; and makes
/// the panel tall enough for all its children. Call it once the controls are placed at their
/// designed bounds. Returns how much taller the window must be at least for the text box and the
/// result to keep the room they have at the designed font size.
int MakeRoomForCaptions(QWidget* Window, int MinimumWidth, const TCaptionedStep& Text,
                        const TCaptionedStep& Settings, const TCaptionedStep& Result);

}  // namespace zelvar
