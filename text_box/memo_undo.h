// The text box's undo history: each step is a replacement of a span of the text, so
// that undoing it is the replacement back. Typing merges into one step, as editors do.
#pragma once

#include <QString>
#include <deque>

namespace zelvar {

struct TMemoEdit {
  qsizetype Position = 0;
  QString Removed;
  QString Added;
  // The cursor and its anchor before the edit, where undoing it puts them back.
  qsizetype Cursor = 0;
  qsizetype Anchor = 0;
};

class TMemoUndo {
 public:
  enum class TKind { Typing, Deleting, Other };

  /// Records Edit, after the steps that can be undone (a redo is then lost). An edit of
  /// the same typing or deleting kind that continues the last one joins its step.
  void Record(TMemoEdit Edit, TKind Kind);
  /// The next typed character starts a step of its own (the cursor moved, say).
  void Seal() { open_ = false; }
  void Clear();

  bool CanUndo() const { return done_ > 0; }
  bool CanRedo() const { return done_ < steps_.size(); }
  /// The step to take back; the caller replaces its Added by its Removed.
  const TMemoEdit& Undo();
  /// The step to do again.
  const TMemoEdit& Redo();

 private:
  bool Join(const TMemoEdit& Edit, TKind Kind);
  void Bound();

  std::deque<TMemoEdit> steps_;
  std::size_t done_ = 0;
  TKind lastKind_ = TKind::Other;
  bool open_ = false;
  qsizetype held_ = 0;  // characters held by all steps
};

}  // namespace zelvar
