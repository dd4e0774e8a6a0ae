// The result view: shows glyph codes of a QV font exactly as the engine measured them,
// scrolled to any line of a long result.
#pragma once

#include <QAbstractScrollArea>
#include <QFont>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qv_font.h"

namespace zelvar {

class TResultView : public QAbstractScrollArea {
 public:
  explicit TResultView(QWidget* Parent = nullptr);

  /// Glyph codes, lines separated by CR LF.
  const std::string& Caption() const { return caption_; }
  /// Replaces the whole caption, measuring every line.
  void SetCaption(std::string Caption);
  /// Replaces bytes Position to Position + Removed of the caption by Added, measuring
  /// again only the lines the change reaches: a keystroke's update of a long result
  /// without a pass over it (TLiveConversion::Update tells the change).
  void ReplaceCaption(std::size_t Position, std::size_t Removed, std::string_view Added);

  /// The font the view draws in and the engine measures in. Its size is a pixel size.
  const QFont& Font() const { return font_; }
  void SetFont(const QFont& Font);
  /// The same font as a measurable QV font.
  const QvFont& MeasureFont() const { return *qvFont_; }
  /// The program whose measure the font takes (Windows at first): what is shown is what
  /// that program will show.
  void SetTarget(TMeasureTarget Target);
  /// Whether the other target measures the font exactly alike, so that the choice makes
  /// no difference to it; loads the font once more.
  bool TargetsMeasureAlike() const;

  /// Whether the view scrolls to the lines that an edit of the text changed, so that the
  /// effect of a keystroke is seen (on at first).
  bool FollowsEdits() const { return followsEdits_; }
  void SetFollowsEdits(bool Follow) { followsEdits_ = Follow; }
  /// Where the view follows edits, scrolls the caption's bytes Position to Position + Size,
  /// which an edit just changed, into view: the first of their lines where not all fit.
  void ShowEdit(std::size_t Position, std::size_t Size);

  /// The height of one line in pixels.
  int LineHeight() const;
  int LineCount() const { return static_cast<int>(lineStarts_.size()); }

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  // The focus frame is drawn on the viewport, which the base class does not repaint.
  void focusInEvent(QFocusEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;

 private:
  // The line starts, the widest line and the scroll ranges, after a new caption or font.
  void Relayout();
  // The same after bytes Position to Position + Removed of the caption became Added bytes,
  // the caption holding them already.
  void Relayout(std::size_t Position, std::size_t Removed, std::size_t Added);
  // Appends the starts of the lines that begin in bytes From to To of the caption, From
  // being a line start.
  void FindLineStarts(std::size_t From, std::size_t To, std::vector<std::size_t>& Starts) const;
  void UpdateScrollRanges();
  std::string_view Line(std::size_t Index) const;
  std::size_t LineOf(std::size_t Position) const;

  std::string caption_;
  QFont font_;
  TMeasureTarget target_ = TMeasureTarget::Windows;
  std::optional<QvFont> qvFont_;
  std::vector<std::size_t> lineStarts_;  // offsets into caption_, one per line
  std::vector<std::int64_t> widths_;     // of each line, measured
  std::int64_t widest_ = 0;              // the largest of widths_
  bool followsEdits_ = true;
};

}  // namespace zelvar
