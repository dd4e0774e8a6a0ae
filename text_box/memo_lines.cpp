#include "memo_lines.h"

#include <QtGlobal>
#include <algorithm>

namespace zelvar {

namespace {

// A run longer than this is taken in parts: a line never needs to see further ahead, so
// a paragraph without a space (or of spaces alone) costs no more per line than any other.
constexpr qsizetype kLongestRun = 512;
// A long word is measured whole only when this much of its start fits: on every line of a
// word wider than the box (a file of digits) it does not, and the start alone is short
// enough for the widths to keep.
constexpr qsizetype kWordHead = 64;
// The lines that a new wrapping, or an edit that moves every later break of its paragraph,
// lays out at once: more than a maximized window shows, a few milliseconds of work.
constexpr qsizetype kMostAtOnce = 200;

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

qsizetype TMemoLines::End(qsizetype Line) const {
  const QString& text = *text_;
  if (Line + 1 >= Count()) return text.size();
  const qsizetype next = Start(Line + 1);
  return text[next - 1] == kParagraphEnd ? next - 1 : next;
}

// Greedy wrapping: words stay whole while they fit; spaces hang at the end of the line
// they follow; a word wider than the whole line is cut where the line is full.
qsizetype TMemoLines::NextStart(qsizetype Start) const {
  const qsizetype size = text_->size();
  const QChar* text = text_->constData();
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
    const qsizetype head = std::min(end - word, kWordHead);
    qreal width = head > 0 ? measure_(QStringView(text + word, head), x + spaces) : 0;
    if (end - word > head && x + spaces + width <= width_) {
      width = measure_(QStringView(text + word, end - word), x + spaces);
    }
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

qsizetype TMemoLines::Following(qsizetype Start) const {
  const qsizetype end = NextStart(Start);
  if (end >= text_->size()) return -1;
  return (*text_)[end] == kParagraphEnd ? end + 1 : end;
}

bool TMemoLines::IsEstimate(qsizetype Start) const {
  const auto after =
      std::upper_bound(pending_.begin(), pending_.end(), Start,
                       [](qsizetype At, const TPending& Part) { return At < Part.From; });
  return after != pending_.begin() && Start > (after - 1)->From && Start < (after - 1)->To;
}

void TMemoLines::Layout(const QString& Text, qreal Width) {
  text_ = &Text;
  width_ = Width;
  starts_.assign(1, 0);
  pending_.clear();
  laidOut_ = 1;
  for (qsizetype start = 0;;) {
    start = Following(start);
    if (start < 0) return;
    starts_.push_back(start);
    if (++laidOut_ > kMostAtOnce) break;
  }
  // The rest is estimated at the pace of the lines laid out: a file of megabytes opens
  // with a screenful laid out, whatever its paragraphs are like.
  const qsizetype from = starts_.back();
  const qsizetype pace = std::max<qsizetype>(1, from / (Count() - 1));
  for (qsizetype at = from + pace; at < Text.size(); at += pace) starts_.push_back(at);
  pending_.push_back({from, Text.size()});
}

void TMemoLines::LayOutPart(std::size_t Part, qsizetype Line, qsizetype Position, qsizetype Last) {
  const TPending part = pending_[Part];
  const auto from = std::lower_bound(starts_.begin(), starts_.end(), part.From);
  Q_ASSERT(from != starts_.end() && *from == part.From);
  const qsizetype fromLine = from - starts_.begin();
  std::vector<qsizetype> laid;
  bool done = false;
  for (qsizetype start = part.From;;) {
    start = Following(start);
    if (start > Last) break;
    if (start < 0 || start >= part.To) {
      done = true;
      break;
    }
    laid.push_back(start);
    if (fromLine + static_cast<qsizetype>(laid.size()) > Line && start > Position) break;
  }
  laidOut_ += static_cast<qsizetype>(laid.size());
  if (laid.empty() && !done) return;
  // The laid lines take the place of the estimates before them, or of all in the part.
  const auto estimates = starts_.begin() + fromLine + 1;
  const auto kept = done ? std::lower_bound(estimates, starts_.end(), part.To)
                         : std::upper_bound(estimates, starts_.end(), laid.back());
  starts_.insert(starts_.erase(estimates, kept), laid.begin(), laid.end());
  if (done) {
    pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(Part));
  } else {
    pending_[Part].From = laid.back();
  }
}

void TMemoLines::LayOutThrough(qsizetype Line) {
  // The part's lines after its start are estimates: they are laid out while any of them
  // is one of the lines asked for, or the end of one.
  while (!pending_.empty()) {
    const qsizetype from =
        std::lower_bound(starts_.begin(), starts_.end(), pending_.front().From) - starts_.begin();
    if (from > Line) return;
    const std::size_t parts = pending_.size();
    LayOutPart(0, Line, -1);
    if (pending_.size() == parts) return;
  }
}

void TMemoLines::LayOutAll() { LayOutThrough(std::numeric_limits<qsizetype>::max() - 1); }

void TMemoLines::LayOutMore(qsizetype Lines) {
  if (pending_.empty()) return;
  const qsizetype from =
      std::lower_bound(starts_.begin(), starts_.end(), pending_.front().From) - starts_.begin();
  LayOutPart(0, from + Lines, -1);
}

qsizetype TMemoLines::LineOf(qsizetype Position) {
  const auto after =
      std::upper_bound(pending_.begin(), pending_.end(), Position,
                       [](qsizetype At, const TPending& Part) { return At < Part.From; });
  if (after != pending_.begin()) {
    const TPending& part = *(after - 1);
    if (Position < part.To || part.To == text_->size()) {
      LayOutPart(static_cast<std::size_t>(after - 1 - pending_.begin()), -1, Position);
    }
  }
  const auto found = std::upper_bound(starts_.begin(), starts_.end(), Position);
  return static_cast<qsizetype>(found - starts_.begin()) - 1;
}

void TMemoLines::Edit(const QString& Text, const TMemoChange& Change) {
  text_ = &Text;
  laidOut_ = 0;
  const qsizetype shift = Change.Added - Change.Removed;
  const qsizetype changeEnd = Change.Position + Change.Added;
  // The lines up to the change are the same in the old text and the new: those not laid
  // out yet are laid out first, so that the old lines around the change are exact.
  const auto holder =
      std::upper_bound(pending_.begin(), pending_.end(), Change.Position,
                       [](qsizetype At, const TPending& Part) { return At < Part.From; });
  const qsizetype oldSize = Text.size() - shift;
  if (holder != pending_.begin() &&
      (Change.Position < (holder - 1)->To || (holder - 1)->To == oldSize)) {
    LayOutPart(static_cast<std::size_t>(holder - 1 - pending_.begin()), -1,
               std::numeric_limits<qsizetype>::max(), Change.Position);
  }
  qsizetype first =
      std::upper_bound(starts_.begin(), starts_.end(), Change.Position) - starts_.begin() - 1;
  // The first line that can change: the one that holds the edit, or an earlier one that
  // looked ahead at the run the edit changed to decide where it ends.
  while (first > 0) {
    const qsizetype start = Start(first);
    if (Text[start - 1] == kParagraphEnd || Change.Position - start > kLongestRun) break;
    const QStringView before = QStringView(Text).mid(start, Change.Position - start);
    if (std::any_of(before.begin(), before.end(), IsBreakSpace)) break;
    --first;
  }
  const qsizetype laidFrom = Start(first);
  Q_ASSERT(!IsEstimate(laidFrom));

  // Lines are laid out again until one starts where an old one did, past the edit: from
  // there on the text, and so the wrapping, is the old one moved by the edit. Where they
  // do not meet soon (a paste of megabytes, or a keystroke in a word of megabytes, which
  // moves every later break of it), the rest of the paragraph is left pending.
  std::vector<qsizetype> laid;
  auto rest = starts_.end();
  qsizetype met = -1;  // the old start they met
  qsizetype pendingFrom = -1;
  for (qsizetype start = laidFrom;;) {
    start = Following(start);
    if (start < 0) break;
    laid.push_back(start);
    if (start >= changeEnd) {
      const auto old = std::lower_bound(starts_.begin(), starts_.end(), start - shift);
      if (old != starts_.end() && *old == start - shift && !IsEstimate(*old)) {
        rest = old + 1;
        met = *old;
        break;
      }
    }
    if (static_cast<qsizetype>(laid.size()) >= kMostAtOnce) {
      pendingFrom = start;
      rest = std::upper_bound(starts_.begin(), starts_.end(), std::max(start, changeEnd) - shift);
      break;
    }
  }
  laidOut_ += static_cast<qsizetype>(laid.size()) + 1;

  // The parts not laid out: those before the lines laid out stay, those after them move
  // by the edit, those among them are laid out now; the part left pending takes in those
  // it reaches.
  // Where, in the old text, the lines laid out end.
  const qsizetype laidToOld = pendingFrom >= 0 ? std::max(pendingFrom, changeEnd) - shift
                              : met >= 0       ? met
                                               : std::numeric_limits<qsizetype>::max();
  std::vector<TPending> pending;
  std::vector<TPending> after;
  TPending left{pendingFrom, 0};
  if (pendingFrom >= 0) {
    const qsizetype breakAt = Text.indexOf(kParagraphEnd, std::max(pendingFrom, changeEnd));
    left.To = breakAt < 0 ? Text.size() : breakAt + 1;
  }
  for (const TPending& part : pending_) {
    if (part.To <= laidFrom) {
      pending.push_back(part);
    } else if (part.From >= laidToOld) {
      if (pendingFrom >= 0 && part.From + shift < left.To) {
        left.To = std::max(left.To, part.To + shift);
      } else {
        after.push_back({part.From + shift, part.To + shift});
      }
    } else if (pendingFrom >= 0 && part.To > laidToOld) {
      left.To = std::max(left.To, part.To + shift);
    }
  }
  std::vector<qsizetype> estimates;
  if (pendingFrom >= 0) {
    pending.push_back(left);
    // What the edit added is estimated at the pace of the lines laid out.
    const qsizetype pace = std::max<qsizetype>(1, (pendingFrom - laidFrom) / kMostAtOnce);
    for (qsizetype at = pendingFrom + pace; at < changeEnd; at += pace) estimates.push_back(at);
  }
  pending.insert(pending.end(), after.begin(), after.end());
  pending_ = std::move(pending);

  // Copying the line starts and moving those after the edit is linear in the number of
  // lines, not in the text: for the largest text the window takes (a file of 8 MB, some
  // hundred thousand lines) a fraction of a millisecond a keystroke.
  std::vector<qsizetype> mended;
  mended.reserve(static_cast<std::size_t>(first + 1) + laid.size() + estimates.size() +
                 static_cast<std::size_t>(starts_.end() - rest));
  mended.insert(mended.end(), starts_.begin(), starts_.begin() + first + 1);
  mended.insert(mended.end(), laid.begin(), laid.end());
  mended.insert(mended.end(), estimates.begin(), estimates.end());
  for (auto old = rest; old != starts_.end(); ++old) mended.push_back(*old + shift);
  // The line that the lines laid out met holds the text it held, at the same place if
  // there are as many lines before it as there were.
  changed_ = {first, first + static_cast<qsizetype>(laid.size()) - (met >= 0 ? 1 : 0),
              met < 0 || mended.size() != starts_.size()};
  starts_ = std::move(mended);
}

}  // namespace zelvar
