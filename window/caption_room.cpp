#include "caption_room.h"

#include <QComboBox>
#include <QLabel>
#include <algorithm>
#include <vector>

#include "panel.h"

namespace zelvar {

namespace {

// Between a caption and what it must stay clear of, as the design leaves it.
constexpr int kGap = 3;

// The panel's width when the window is MinimumWidth wide: the window's width less the
// frames of the panels around it.
int WidthAtMinimum(const TPanel* Panel, const QWidget* Window, int MinimumWidth) {
  int width = MinimumWidth;
  for (const QWidget* w = Panel->parentWidget(); w && w != Window; w = w->parentWidget()) {
    if (const auto* panel = dynamic_cast<const TPanel*>(w)) width -= 2 * panel->frameWidth();
  }
  return width;
}

// Instruction keeps left of Step, which grows to the left from its designed right edge,
// and right of Left. Where that leaves too little width for one line, or where it already
// wraps, it takes one line as wide as it needs or wraps in all of the room.
void FitInstruction(TPanel* Panel, QLabel* Instruction, const QLabel* Step, int Left) {
  const QRect bounds = Instruction->geometry();
  const int right = std::min(bounds.right(), Step->geometry().left() - kGap - 1);
  if (right == bounds.right() && !Instruction->wordWrap()) return;  // fits as designed
  const int room = std::max(right + 1 - Left, 1);
  Instruction->setWordWrap(false);
  const bool wrap = Instruction->sizeHint().width() > room;
  const int width = wrap ? room : Instruction->sizeHint().width();
  Instruction->setWordWrap(wrap);
  Instruction->setGeometry(
      right + 1 - width, bounds.top(), width,
      wrap ? Instruction->heightForWidth(width) : Instruction->sizeHint().height());
  Panel->AnchorRight(Instruction);
}

// The controls that make way for a caption: not the other captions, nor the banner
// picture, on whose last row the design sets the instruction.
bool MakesWay(const QWidget* Child, const QLabel* Instruction) {
  return Child != Instruction && !qobject_cast<const QLabel*>(Child) &&
         Child->isVisibleTo(Child->parentWidget());
}

// How far the controls left of Instruction can move to the left and still keep their gap
// to the panel's left edge when the panel is Shrink narrower than now: a caption that a
// desktop's font makes a little too wide for its designed width keeps to one line there.
int RoomLeftOf(const TPanel* Panel, const QLabel* Instruction, int Shrink) {
  int room = Instruction->geometry().left();
  for (const QWidget* child : Panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (!MakesWay(child, Instruction) || child->x() >= Instruction->x()) continue;
    room = std::min(room, child->x() - std::max(Shrink, 0) - Panel->frameWidth() - kGap);
  }
  return std::max(room, 0);
}

// The controls beside Instruction, in its rows and left of it, move left as a row, as far
// as it now reaches, and keep their new gap to the right edge.
void MakeWayBeside(TPanel* Panel, const QLabel* Instruction) {
  const QRect caption = Instruction->geometry();
  std::vector<QWidget*> beside;
  int shift = 0;
  for (QWidget* child : Panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    const QRect bounds = child->geometry();
    if (!MakesWay(child, Instruction) || bounds.left() >= caption.left()) continue;
    beside.push_back(child);
    if (bounds.top() <= caption.bottom() && caption.top() <= bounds.bottom()) {
      shift = std::max(shift, bounds.right() + 1 + kGap - caption.left());
    }
  }
  if (shift == 0) return;
  for (QWidget* control : beside) {
    control->move(control->x() - shift, control->y());
    Panel->AnchorRight(control);
  }
}

// Control, at the left end of its row, keeps its whole text inside the panel made Shrink
// narrower than now. The controls right of it in its row give up the width they have
// beyond their own text (editable boxes aside), the nearest first, and it moves right by
// as much; where that is not enough, they keep their width and it takes a row of its own
// under theirs, starting where theirs starts, at the right.
void KeepTextWhole(TPanel* Panel, QWidget* Control, int Shrink) {
  const QRect bounds = Control->geometry();
  const int width = std::max(bounds.width(), Control->sizeHint().width());
  const int leftmost = Panel->frameWidth() + kGap + std::max(Shrink, 0);
  const int short_ = leftmost - (bounds.right() + 1 - width);
  std::vector<QWidget*> row;
  for (QWidget* child : Panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    const QRect other = child->geometry();
    if (child == Control || qobject_cast<const QLabel*>(child) || !child->isVisibleTo(Panel) ||
        other.left() <= bounds.left()) {
      continue;
    }
    if (other.top() <= bounds.bottom() && bounds.top() <= other.bottom()) row.push_back(child);
  }
  std::sort(row.begin(), row.end(),
            [](const QWidget* a, const QWidget* b) { return a->x() < b->x(); });
  // An editable box holds what the user types, or a list that changes with the font: it
  // keeps its width.
  const auto spare = [](const QWidget* Other) {
    const auto* box = qobject_cast<const QComboBox*>(Other);
    if (box != nullptr && box->isEditable()) return 0;
    return std::max(Other->width() - Other->sizeHint().width(), 0);
  };
  int given = 0;
  for (const QWidget* other : row) given += spare(other);
  if (short_ <= given) {
    // Nearest first: the fewest controls change.
    std::vector<int> gives;
    int left = std::max(short_, 0);
    for (const QWidget* other : row) {
      gives.push_back(std::min(spare(other), left));
      left -= gives.back();
    }
    // From the right end, each control keeps its right edge moved by what the ones right
    // of it gave, and gives up its share at its left.
    int shift = 0;
    for (std::size_t k = row.size(); k-- > 0;) {
      QWidget* other = row[k];
      const QRect was = other->geometry();
      other->setGeometry(was.left() + shift + gives[k], was.top(), was.width() - gives[k],
                         was.height());
      shift += gives[k];
      Panel->AnchorRight(other);
    }
    Control->setGeometry(bounds.right() + 1 + shift - width, bounds.top(), width, bounds.height());
  } else {
    int right = bounds.right();
    int bottom = bounds.bottom();
    for (const QWidget* other : row) {
      right = std::max(right, other->geometry().right());
      bottom = std::max(bottom, other->geometry().bottom());
    }
    const int height = std::max(bounds.height(), Control->sizeHint().height());
    Control->setGeometry(right + 1 - width, bottom + 1 + kGap, width, height);
  }
  Panel->AnchorRight(Control);
}

// Grows Panel so that its frame encloses every child; returns by how much.
int HoldChildren(TPanel* Panel) {
  int bottom = 0;
  for (const QWidget* child : Panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    bottom = std::max(bottom, child->geometry().bottom() + 1);
  }
  const int growth = std::max(bottom + Panel->frameWidth() - Panel->height(), 0);
  if (growth > 0) {
    Panel->resize(Panel->width(), Panel->height() + growth);
    if (auto* parent = dynamic_cast<TPanel*>(Panel->parentWidget())) parent->ArrangeChildren();
  }
  return growth;
}

// One step's panel: its number, its instruction, and whether its other controls sit under
// the captions. Returns how much the panel grew.
int MakeRoomInStep(QWidget* Window, int MinimumWidth, TPanel* Panel, QLabel* Step,
                   QLabel* Instruction, bool ControlsBelow, QWidget* WholeText) {
  // Above the controls the instruction may take the panel's whole width, as narrow as the
  // smallest window makes it (the instruction keeps its gap to the right edge); beside
  // them it keeps its designed left edge.
  const int shrink = Panel->width() - WidthAtMinimum(Panel, Window, MinimumWidth);
  const int left = ControlsBelow
                       ? Panel->frameWidth() + kGap + std::max(shrink, 0)
                       : Instruction->geometry().left() - RoomLeftOf(Panel, Instruction, shrink);
  FitInstruction(Panel, Instruction, Step, left);
  if (!ControlsBelow) MakeWayBeside(Panel, Instruction);
  if (ControlsBelow) {
    // The controls move down together, as far as the lowest caption above one of them
    // needs, so that they stay in one row.
    std::vector<QWidget*> below;
    for (QWidget* child : Panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (child != Step && child != Instruction) below.push_back(child);
    }
    int shift = 0;
    for (const QLabel* caption : {Step, Instruction}) {
      const QRect above = caption->geometry();
      for (const QWidget* control : below) {
        const QRect bounds = control->geometry();
        if (bounds.left() <= above.right() && above.left() <= bounds.right()) {
          shift = std::max(shift, above.bottom() + 1 + kGap - bounds.top());
        }
      }
    }
    if (shift > 0) {
      for (QWidget* control : below) control->move(control->x(), control->y() + shift);
    }
  }
  if (WholeText != nullptr) KeepTextWhole(Panel, WholeText, shrink);
  return HoldChildren(Panel);
}

}  // namespace

int MakeRoomForCaptions(QWidget* Window, int MinimumWidth, const TCaptionedStep& Text,
                        const TCaptionedStep& Settings, const TCaptionedStep& Result) {
  const auto step = [&](const TCaptionedStep& Step) {
    return MakeRoomInStep(Window, MinimumWidth, Step.Panel, Step.Number, Step.Instruction,
                          Step.ControlsBelow, Step.WholeText);
  };
  const int top = step(Text);
  const int middle = step(Settings);
  const int bottom = step(Result);
  // The settings strip's growth adds to the window's height as it is; the text box and the
  // result share the rest equally, each under or over a panel that may have grown.
  return middle + 2 * std::max(top, bottom);
}

}  // namespace zelvar
