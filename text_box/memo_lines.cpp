#include "memo_lines.h"

#include <algorithm>

namespace zelvar {

namespace {

// A run longer than this is taken in parts: a line never needs to see further ahead, so
// a paragraph without a space (or of spaces alone) costs no more per line than any other.
constexpr qsizetype kLongestRun = 512;

constexpr QChar kParagraphEnd = u'\n';

}  // namespace

bool IsBreakSpace(QChar Character) {
  // No-break spaces hold their neighbours together, as their names promise.
  switch (Character.unicode()) {
    case 0x00A0:
    case 0x2007:
    case 0x202F:
    case 0xFEFF:
      return false;
    case 0x200B:
      return true;
    default:
      return Character != kParagraphEnd && Character.isSpace();
  }
}

TMemoLines::TMemoLines(TMeasure Measure, TFit Fit)
    : measure_(std::move(Measure)), fit_(std::move(Fit)) {}

qsizetype TMemoLines::End(const QString& Text, qsizetype Line) const {
  if (Line + 1 >= Count()) return Text.size();
  const qsizetype next = Start(Line + 1);
  return Text[next - 1] == kParagraphEnd ? next - 1 : next;
}

qsizetype TMemoLines::LineOf(qsizetype Position) const {
  const auto found = std::upper_bound(starts_.begin(), starts_.end(), Position);
  return static_cast<qsizetype>(found - starts_.begin()) - 1;
}

// Greedy wrapping: words stay whole while they fit; spaces hang at the end of the line
// they follow; a word wider than the whole line is cut where the line is full.
qsizetype TMemoLines::NextStart(const QString& Text, qsizetype Start) const {
  const qsizetype size = Text.size();
  const QChar* text = Text.constData();
  qreal x = 0;
  qsizetype at = Start;
  while (at < size && text[at] != kParagraphEnd) {
    qsizetype word = at;
    while (word < size && word - at < kLongestRun && IsBreakSpace(text[word])) ++word;
    qsizetype end = word;
    while (end < size && end - word < kLongestRun && text[end] != kParagraphEnd &&
           !IsBreakSpace(text[end])) {
      ++end;
    }
    const qreal spaces = word > at ? measure_(QStringView(text + at, word - at), x) : 0;
    const qreal width = end > word ? measure_(QStringView(text + word, end - word), x + spaces) : 0;
    if (x + spaces + width <= width_) {
      x += spaces + width;
      at = end;
      continue;
    }
    if (word > Start) return word;
    // Alone on the line and still too wide.
    const qsizetype fits = fit_(QStringView(text + word, end - word), width_);
    return word + std::clamp<qsizetype>(fits, 1, end - word);
  }
  return at;
}

void TMemoLines::Layout(const QString& Text, qreal Width) {
  width_ = Width;
  starts_.assign(1, 0);
  laidOut_ = 1;
  for (qsizetype start = 0;;) {
    const qsizetype end = NextStart(Text, start);
    if (end >= Text.size()) break;
    start = Text[end] == kParagraphEnd ? end + 1 : end;
    starts_.push_back(start);
    ++laidOut_;
  }
}

void TMemoLines::Edit(const QString& Text, const TMemoChange& Change) {
  const qsizetype shift = Change.Added - Change.Removed;
  // The first line that can change: the one that holds the edit, or an earlier one that
  // looked ahead at the run the edit changed to decide where it ends.
  qsizetype first = LineOf(Change.Position);
  while (first > 0) {
    const qsizetype start = Start(first);
    if (Text[start - 1] == kParagraphEnd || Change.Position - start > kLongestRun) break;
    const QStringView before = QStringView(Text).mid(start, Change.Position - start);
    if (std::any_of(before.begin(), before.end(), IsBreakSpace)) break;
    --first;
  }

  // Lines are laid out again until one starts where an old one did, past the edit: from
  // there on the text, and so the wrapping, is the old one moved by the edit.
  std::vector<qsizetype> laid;
  auto rest = starts_.end();
  for (qsizetype start = Start(first);;) {
    const qsizetype end = NextStart(Text, start);
    if (end >= Text.size()) break;
    start = Text[end] == kParagraphEnd ? end + 1 : end;
    laid.push_back(start);
    if (start >= Change.Position + Change.Added) {
      const auto old = std::lower_bound(starts_.begin(), starts_.end(), start - shift);
      if (old != starts_.end() && *old == start - shift) {
        rest = old + 1;
        break;
      }
    }
  }
  laidOut_ = static_cast<qsizetype>(laid.size()) + 1;

  // Copying the line starts and moving those after the edit is linear in the number of
  // lines, not in the text: for the largest text the window takes (a file of 8 MB, some
  // hundred thousand lines) a fraction of a millisecond a keystroke.
  std::vector<qsizetype> mended;
  mended.reserve(static_cast<std::size_t>(first + 1) + laid.size() +
                 static_cast<std::size_t>(starts_.end() - rest));
  mended.insert(mended.end(), starts_.begin(), starts_.begin() + first + 1);
  mended.insert(mended.end(), laid.begin(), laid.end());
  for (auto old = rest; old != starts_.end(); ++old) mended.push_back(*old + shift);
  starts_ = std::move(mended);
}

}  // namespace zelvar
