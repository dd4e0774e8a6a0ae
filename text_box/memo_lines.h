// Where the text box's lines start: every paragraph wrapped at its spaces to the box's
// width, kept for the whole text and mended around an edit, so that a keystroke in a
// paragraph of a megabyte lays out the few lines it changes, not the paragraph.
#pragma once

#include <QString>
#include <QStringView>
#include <functional>
#include <vector>

#include "memo_change.h"

namespace zelvar {

class TMemoLines {
 public:
  /// The width of a run of text that holds no break (a word, or the spaces between two),
  /// set At pixels from the line's start: a TAB's width depends on where it stands.
  using TMeasure = std::function<qreal(QStringView Run, qreal At)>;
  /// How much of Run, set on a line Room wide, fits before it must break (at least one
  /// character): for a word wider than the whole line.
  using TFit = std::function<qsizetype(QStringView Run, qreal Room)>;

  TMemoLines(TMeasure Measure, TFit Fit);

  /// Wraps the whole of Text to Width.
  void Layout(const QString& Text, qreal Width);
  /// Text is the text after Change; lays out again from the line before the change until
  /// the lines meet the old ones.
  void Edit(const QString& Text, const TMemoChange& Change);

  qsizetype Count() const { return static_cast<qsizetype>(starts_.size()); }
  qsizetype Start(qsizetype Line) const { return starts_[static_cast<std::size_t>(Line)]; }
  /// Where the line's text ends: before the line break that ends a paragraph.
  qsizetype End(const QString& Text, qsizetype Line) const;
  /// The line that holds Position; where a wrapped line ends, the one that starts there.
  qsizetype LineOf(qsizetype Position) const;
  /// How many lines the last Layout or Edit laid out.
  qsizetype LaidOut() const { return laidOut_; }

 private:
  // Where the line that starts at Start ends: where the next one starts in the same
  // paragraph, or at the paragraph's line break, or at the text's end.
  qsizetype NextStart(const QString& Text, qsizetype Start) const;

  TMeasure measure_;
  TFit fit_;
  qreal width_ = 0;
  std::vector<qsizetype> starts_{0};
  qsizetype laidOut_ = 0;
};

/// Whether the text box may end a line after this character.
bool IsBreakSpace(QChar Character);

}  // namespace zelvar
