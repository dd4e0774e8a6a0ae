// The text box: right-to-left paragraphs wrapped to its width, edited as in any plain-text
// editor. It keeps its own lines instead of laying out whole paragraphs, so that a
// keystroke in a text of a megabyte, even in one paragraph of it, is drawn within a frame.
#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QString>
#include <functional>
#include <memory>
#include <unordered_map>

#include "memo_change.h"
#include "memo_lines.h"
#include "memo_undo.h"

class QBrush;
class QMenu;
class QPainter;
class QMimeData;
class QTextLayout;

namespace zelvar {

class TRunWidths;

// Its own members are named as the rest of the program names them; Qt's names are only
// those of the virtual functions it overrides.
class TMemo : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit TMemo(QWidget* Parent = nullptr);
  ~TMemo() override;

  /// The text, paragraphs separated by LF: every paragraph or line break it is given, CR
  /// LF, CR, U+2028 or U+2029, becomes an LF.
  const QString& Text() const { return text_; }
  /// Replaces the text and forgets the undo history, as opening a file does.
  void SetText(const QString& Text);
  /// Replaces the selection, or inserts at the cursor, as one step that can be undone.
  void InsertText(const QString& Text);
  /// Replaces the whole text as one step that can be undone.
  void ReplaceAll(const QString& Text);
  /// The direction each line is laid out in, right to left unless told: a QV font's glyph
  /// text is in visual order already, left to right, and no character in it may move.
  void SetTextDirection(Qt::LayoutDirection Direction);

  qsizetype CursorPosition() const { return cursor_; }
  /// Moves the cursor; with KeepAnchor, the selection grows or shrinks to it.
  void SetCursorPosition(qsizetype Position, bool KeepAnchor = false);
  QString SelectedText() const;
  bool HasSelection() const { return anchor_ != cursor_; }
  qsizetype SelectionStart() const { return std::min(anchor_, cursor_); }
  qsizetype SelectionEnd() const { return std::max(anchor_, cursor_); }
  void SelectAll();

  void Copy() const;
  void Cut();
  void Paste();
  void Undo();
  void Redo();
  bool IsUndoAvailable() const { return undo_.CanUndo(); }
  bool IsRedoAvailable() const { return undo_.CanRedo(); }

  /// The editor's own menu, in the application's language.
  QMenu* CreateContextMenu();

  /// How many lines the text takes, every one laid out to count it: for tests and
  /// measurements; the box itself lays out only the lines it shows.
  int LineCount() const {
    lines_.LayOutAll();
    return static_cast<int>(lines_.Count());
  }
  /// The line the cursor is drawn on.
  int CursorLine() const { return static_cast<int>(lines_.LineOf(cursor_)); }
  /// The text of one line as drawn, without the paragraph's line break.
  QString LineText(int Line) const;
  /// How many lines the last change of the text laid out again.
  qsizetype LinesLaidOut() const { return lines_.LaidOut(); }
  int LineHeight() const { return lineHeight_; }

  /// Where a character is drawn, and the position nearest a point, in the viewport.
  QRect CharacterRect(qsizetype Position) const;
  qsizetype PositionAt(const QPoint& Point) const;

  QVariant inputMethodQuery(Qt::InputMethodQuery Query) const override;

 signals:
  /// The text changed, by one edit: what it was, as the text box made it.
  void Changed(const zelvar::TMemoChange& Change);

 protected:
  bool event(QEvent* Event) override;
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void changeEvent(QEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void inputMethodEvent(QInputMethodEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void contextMenuEvent(QContextMenuEvent* Event) override;
  void focusInEvent(QFocusEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;
  void timerEvent(QTimerEvent* Event) override;
  void dragEnterEvent(QDragEnterEvent* Event) override;
  void dragMoveEvent(QDragMoveEvent* Event) override;
  void dragLeaveEvent(QDragLeaveEvent* Event) override;
  void dropEvent(QDropEvent* Event) override;
  void scrollContentsBy(int Dx, int Dy) override;

 private:
  // Whether Source carries text, and its text inserted at the cursor. With no program
  // owning the clipboard or the selection, the X11 clipboard gives no data at all: only
  // data that carries text is taken.
  bool CanInsert(const QMimeData* Source) const;
  void Insert(const QMimeData* Source);

  // The one way the text changes: the span Position..Position+Removed becomes Added, its
  // paragraph breaks made LFs.
  void Replace(qsizetype Position, qsizetype Removed, const QString& Added, TMemoUndo::TKind Kind);
  void ApplyEdit(const TMemoEdit& Edit, bool Backwards);
  // Draws again what an edit changed, and the caret where it was before it.
  void UpdateChangedLines(bool SelectionWas, const QRect& CaretWas);
  void ReplaceSelection(const QString& Text, TMemoUndo::TKind Kind);
  void DeleteTo(qsizetype Position, TMemoUndo::TKind Kind);

  // Wrapping, scrolling and drawing.
  void SetUpFont();
  void FitWholeLines();
  void Relayout();
  qreal WrapWidth() const;
  void UpdateScrollRange();
  // Goes on laying out, while the box is idle, the lines that a change left to be laid
  // out when asked for, so that the scroll bar becomes exact.
  void LayOutWhileIdle();
  void EnsureCursorVisible();
  QTextLayout& LayoutOf(qsizetype Line) const;
  // Where a line's top is in the viewport, as scrolled now.
  qint64 LineTop(qsizetype Line) const;
  QPointF LineOrigin(qsizetype Line) const;
  QRect CursorRect() const;
  // The selection's part past a line's glyphs: hanging spaces and a paragraph's end.
  void DrawSelectedEnds(QPainter& Painter, qsizetype Line, const QBrush& Highlight) const;
  // X moved inside the box, where the caret is drawn.
  qreal InsideBox(qreal X) const;
  qreal CursorX() const;

  // Where the keys move the cursor.
  qsizetype NextCluster(qsizetype Position) const;
  qsizetype PreviousCluster(qsizetype Position) const;
  qsizetype NextWord(qsizetype Position) const;
  qsizetype PreviousWord(qsizetype Position) const;
  qsizetype LineMove(qsizetype Lines) const;
  // The last place on a line where the cursor is drawn on it: a wrapped line's end is the
  // next line's start, so its hanging space (or last cluster) is left out.
  qsizetype LastOnLine(qsizetype Line) const;
  // What a key does here, done when called; none for a key the text box leaves to others.
  std::function<void()> KeyCommand(const QKeyEvent* Event);
  std::function<void()> MoveCommand(const QKeyEvent* Event);
  enum class TMove;
  void Move(TMove Where, bool Select);
  std::function<void()> EditCommand(const QKeyEvent* Event);
  void MoveCursor(qsizetype Position, bool KeepAnchor, bool KeepGoalX = false);
  void SelectionToPrimary() const;
  // Extends the selection to the pointer of a drag, scrolling past the box's edge.
  void SelectToPointer();
  void RestartBlink();

  QString text_;
  // Laid out as far as they are drawn, clicked or reached, also while drawing.
  mutable TMemoLines lines_;
  std::unique_ptr<TRunWidths> widths_;
  TMemoUndo undo_;
  qsizetype cursor_ = 0;
  qsizetype anchor_ = 0;
  qreal goalX_ = -1;      // where Up and Down aim, kept while they repeat
  qreal wrappedAt_ = -1;  // the width the lines were wrapped to
  int lineHeight_ = 1;
  qreal ascent_ = 0;
  QString preedit_;  // an input method's text not yet committed, shown at the cursor
  // The drawn lines' layouts, by line start: made for the visible lines, dropped when
  // the text or the wrapping changes.
  mutable std::unordered_map<qsizetype, std::unique_ptr<QTextLayout>> layouts_;
  QBasicTimer blink_;
  QBasicTimer tripleClick_;  // a press while it runs, after a double click, takes the paragraph
  QBasicTimer autoScroll_;   // runs while a drag selection's pointer is above or below the box
  QBasicTimer layOut_;       // lays out the lines not laid out yet, a few at a time, while idle
  QPoint dragAt_;            // where that pointer last was, in the viewport
  QPoint doubleClickedAt_;
  bool caretShown_ = true;
  bool selecting_ = false;
  qsizetype dropAt_ = -1;
  // The first visible character where the user last scrolled, which resizing keeps at the
  // top; -1 once scrolled elsewhere.
  qsizetype readingAt_ = -1;
  Qt::LayoutDirection textDirection_ = Qt::RightToLeft;
};

}  // namespace zelvar
