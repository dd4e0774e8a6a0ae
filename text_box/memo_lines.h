// Where the text box's lines start: every paragraph wrapped at its spaces to the box's
// width, kept for the whole text and mended around an edit, so that a keystroke in a
// paragraph of a megabyte lays out the few lines it changes, not the paragraph.
//
// Where an edit moves every later break of a paragraph (a keystroke in a word of
// megabytes, a file of digits), or a new text or width is wrapped, only the first lines
// are laid out at once; the rest of the paragraph, or of the text, keeps estimated starts
// (the old ones moved by the edit, or evenly spread) for the scroll bar, and is laid out
// when a line there is asked for: what is drawn, clicked or reached by the cursor.
#pragma once

#include <QString>
#include <QStringView>
#include <functional>
#include <limits>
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

  /// Wraps Text to Width. Text is read again, as it is then, whenever lines not laid out
  /// yet are asked for: it must outlive the lines and be the text every Edit is given.
  void Layout(const QString& Text, qreal Width);
  /// Text is the text after Change; lays out again from the line before the change until
  /// the lines meet the old ones.
  void Edit(const QString& Text, const TMemoChange& Change);

  /// How many lines there are: exact where laid out, estimated in the rest.
  qsizetype Count() const { return static_cast<qsizetype>(starts_.size()); }
  /// Where a line starts: exact for a line laid out (see LayOutThrough), else estimated.
  qsizetype Start(qsizetype Line) const { return starts_[static_cast<std::size_t>(Line)]; }
  /// Where the line's text ends: before the line break that ends a paragraph.
  qsizetype End(qsizetype Line) const;
  /// The line that holds Position, laid out; where a wrapped line ends, the one that
  /// starts there.
  qsizetype LineOf(qsizetype Position);
  /// Lays out lines 0 to Line, or all there are if fewer: their starts and ends are exact.
  void LayOutThrough(qsizetype Line);
  void LayOutAll();
  /// Lays out about Lines more of the lines not laid out yet, the first of them.
  void LayOutMore(qsizetype Lines);
  /// Whether every line is laid out.
  bool AllLaidOut() const { return pending_.empty(); }
  /// The lines the last Edit changed: First to Last; the lines after them are where they
  /// were, unless Moved (a line more or fewer, or the rest of a paragraph rewrapped).
  struct TChanged {
    qsizetype First = 0;
    qsizetype Last = 0;
    bool Moved = true;
  };
  TChanged Changed() const { return changed_; }
  /// How many lines were laid out since the last Layout or Edit began: by it, and for
  /// what was asked since.
  qsizetype LaidOut() const { return laidOut_; }

 private:
  // Lines not laid out yet: the starts between From, the start of a line laid out, and
  // To, one again (a paragraph's start, or the text's end), are estimates.
  struct TPending {
    qsizetype From;
    qsizetype To;
  };

  // Where the line that starts at Start ends: where the next one starts in the same
  // paragraph, or at the paragraph's line break, or at the text's end.
  qsizetype NextStart(qsizetype Start) const;
  // The line after the one that starts at Start, or -1 at the text's end.
  qsizetype Following(qsizetype Start) const;
  // Whether Start lies among the estimated starts of a part not laid out.
  bool IsEstimate(qsizetype Start) const;
  // Lays out the part pending_[Part] from its start until the lines through Line, and the
  // line that holds Position, are laid out, or the part is; no line past Last.
  void LayOutPart(std::size_t Part, qsizetype Line, qsizetype Position,
                  qsizetype Last = std::numeric_limits<qsizetype>::max());

  TMeasure measure_;
  TFit fit_;
  const QString* text_ = nullptr;
  qreal width_ = 0;
  std::vector<qsizetype> starts_{0};
  std::vector<TPending> pending_;  // in text order, apart
  qsizetype laidOut_ = 0;
  TChanged changed_;
};

/// Whether the text box may end a line after this character.
bool IsBreakSpace(QChar Character);

}  // namespace zelvar
