#include "memo_undo.h"

namespace zelvar {

namespace {

// Enough for a day's work; the oldest steps go first, so that a long session of pasting
// megabytes keeps memory bounded.
constexpr std::size_t kMostSteps = 1000;
constexpr qsizetype kMostCharacters = qsizetype{32} << 20;

qsizetype Held(const TMemoEdit& Edit) { return Edit.Removed.size() + Edit.Added.size(); }

}  // namespace

void TMemoUndo::Clear() {
  steps_.clear();
  done_ = 0;
  held_ = 0;
  open_ = false;
}

bool TMemoUndo::Join(const TMemoEdit& Edit, TKind Kind) {
  if (!open_ || Kind != lastKind_ || Kind == TKind::Other || done_ != steps_.size() ||
      steps_.empty()) {
    return false;
  }
  TMemoEdit& last = steps_.back();
  if (Kind == TKind::Typing) {
    // Typed on at the end of what was typed, with nothing selected.
    if (!Edit.Removed.isEmpty() || Edit.Position != last.Position + last.Added.size()) {
      return false;
    }
    last.Added += Edit.Added;
  } else if (Edit.Added.isEmpty() && Edit.Position + Edit.Removed.size() == last.Position) {
    last.Removed.prepend(Edit.Removed);  // Backspace
    last.Position = Edit.Position;
  } else if (Edit.Added.isEmpty() && Edit.Position == last.Position) {
    last.Removed += Edit.Removed;  // Delete
  } else {
    return false;
  }
  held_ += Held(Edit);
  return true;
}

void TMemoUndo::Record(TMemoEdit Edit, TKind Kind) {
  if (!Join(Edit, Kind)) {
    while (steps_.size() > done_) {
      held_ -= Held(steps_.back());
      steps_.pop_back();
    }
    held_ += Held(Edit);
    steps_.push_back(std::move(Edit));
    done_ = steps_.size();
  }
  lastKind_ = Kind;
  open_ = Kind != TKind::Other;
  Bound();
}

void TMemoUndo::Bound() {
  // The newest step stays even alone over the limit: the user's last action can always
  // be taken back.
  while (steps_.size() > 1 && (steps_.size() > kMostSteps || held_ > kMostCharacters)) {
    held_ -= Held(steps_.front());
    steps_.pop_front();
    --done_;
  }
}

const TMemoEdit& TMemoUndo::Undo() {
  open_ = false;
  return steps_[--done_];
}

const TMemoEdit& TMemoUndo::Redo() {
  open_ = false;
  return steps_[done_++];
}

}  // namespace zelvar
