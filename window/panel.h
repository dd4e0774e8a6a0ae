// A panel as the window's design expects it: a raised one-pixel bevel, children aligned
// to its top, bottom or remaining area, and children anchored to its right edge.
#pragma once

#include <QFrame>
#include <vector>

namespace zelvar {

class TPanel : public QFrame {
 public:
  /// The panel at its design bounds within Parent.
  TPanel(QWidget* Parent, const QRect& Bounds);

  /// Child keeps its height and fills the width at the top, below earlier top children.
  void AlignTop(QWidget* Child);
  /// Child keeps its height and fills the width at the bottom, above earlier bottom children.
  void AlignBottom(QWidget* Child);
  /// Child fills what the top and bottom children leave.
  void AlignClient(QWidget* Child);
  /// Child keeps its current right gap and width when the panel changes width. Its top
  /// never moves. Anchoring a child again takes its gap as it now is.
  void AnchorRight(QWidget* Child);

  /// Sets all four bounds at once; the children follow at once, also while the panel is
  /// hidden (Qt would hold back the resize event until it is shown).
  void SetBounds(int Left, int Top, int Width, int Height);
  /// Places the aligned and anchored children for the panel's current size.
  void ArrangeChildren();

 protected:
  void resizeEvent(QResizeEvent* Event) override;

 private:
  enum class TAlign { Top, Bottom, Client };
  struct TAligned {
    QWidget* Child;
    TAlign Align;
  };
  struct TAnchored {
    QWidget* Child;
    int RightGap;
  };
  std::vector<TAligned> aligned_;
  std::vector<TAnchored> anchored_;
};

}  // namespace zelvar
