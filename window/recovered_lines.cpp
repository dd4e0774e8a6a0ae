#include "recovered_lines.h"

#include <algorithm>

namespace zelvar {

namespace {

QString Joined(const std::vector<QString>& Lines) {
  qsizetype size = 0;
  for (const QString& line : Lines) size += line.size() + 1;
  QString text;
  text.reserve(size);
  for (std::size_t k = 0; k < Lines.size(); ++k) {
    if (k > 0) text += u'\n';
    text += Lines[k];
  }
  return text;
}

}  // namespace

TRecoveredLines::TLine TRecoveredLines::Read(QStringView GlyphLine) {
  const TRecoveredText recovered = RecoverArabic(GlyphLine.toString());
  return {recovered.Text, recovered.UnreadBytes};
}

void TRecoveredLines::Reset() {
  lineByLine_ = false;
  size_ = 0;
  starts_.clear();
  lines_.clear();
  unread_ = 0;
}

TRecoveredChange TRecoveredLines::ReadAll(const QString& GlyphText) {
  Reset();
  if (GlyphText.contains(u'\r')) {
    // Line ends of CR and CR LF: the text read as a whole, as the command line reads it,
    // and read whole again at the next update.
    const TRecoveredText whole = RecoverArabic(GlyphText);
    lines_.push_back({whole.Text, whole.UnreadBytes});
    unread_ = whole.UnreadBytes;
    return {true, 0, 0, whole.Text};
  }
  qsizetype start = 0;
  for (;;) {
    const qsizetype end = GlyphText.indexOf(u'\n', start);
    starts_.push_back(start);
    if (end < 0) break;
    start = end + 1;
  }
  lines_.reserve(starts_.size());
  std::vector<QString> texts;
  texts.reserve(starts_.size());
  for (std::size_t k = 0; k < starts_.size(); ++k) {
    const qsizetype end = k + 1 < starts_.size() ? starts_[k + 1] - 1 : GlyphText.size();
    lines_.push_back(Read(QStringView(GlyphText).mid(starts_[k], end - starts_[k])));
    unread_ += lines_.back().Unread;
    texts.push_back(lines_.back().Text);
  }
  size_ = GlyphText.size();
  lineByLine_ = true;
  return {true, 0, 0, Joined(texts)};
}

TRecoveredChange TRecoveredLines::Update(const QString& GlyphText, const TTextChange& Change) {
  const auto size = static_cast<std::size_t>(size_);
  // A change that does not lead from the last text to one of this length belongs to
  // another text: everything is read, as after a failure.
  if (!lineByLine_ || Change.Position > size || Change.Removed > size - Change.Position ||
      static_cast<std::size_t>(GlyphText.size()) != size - Change.Removed + Change.Added) {
    return ReadAll(GlyphText);
  }
  if (Change.Removed == 0 && Change.Added == 0) return {};
  const auto position = static_cast<qsizetype>(Change.Position);
  const auto added = static_cast<qsizetype>(Change.Added);
  if (QStringView(GlyphText).mid(position, added).contains(u'\r')) return ReadAll(GlyphText);
  try {
    return ReadAgain(GlyphText, Change);
  } catch (...) {
    // Out of memory half-way, the lines kept may not fit together: the next update
    // starts again from the whole text.
    Reset();
    throw;
  }
}

TRecoveredChange TRecoveredLines::ReadAgain(const QString& GlyphText, const TTextChange& Change) {
  const auto position = static_cast<qsizetype>(Change.Position);
  const auto removed = static_cast<qsizetype>(Change.Removed);
  const qsizetype delta = GlyphText.size() - size_;
  // The lines of the last text from the one the change begins in to the one it ends in,
  // line ends included: what is around them reads back as it did.
  auto lineOf = [&](qsizetype at) {
    return static_cast<std::size_t>(std::upper_bound(starts_.begin(), starts_.end(), at) -
                                    starts_.begin() - 1);
  };
  const std::size_t first = lineOf(position);
  const std::size_t last = lineOf(position + removed);
  const qsizetype from = starts_[first];
  const qsizetype oldTo = last + 1 < starts_.size() ? starts_[last + 1] - 1 : size_;
  const QStringView region = QStringView(GlyphText).mid(from, oldTo + delta - from);

  std::vector<TLine> read;
  std::vector<qsizetype> starts;
  std::vector<QString> texts;
  qsizetype start = 0;
  for (;;) {
    const qsizetype end = region.indexOf(u'\n', start);
    const QStringView line = region.mid(start, (end < 0 ? region.size() : end) - start);
    starts.push_back(from + start);
    read.push_back(Read(line));
    texts.push_back(read.back().Text);
    if (end < 0) break;
    start = end + 1;
  }
  TRecoveredChange change{false, static_cast<qsizetype>(first),
                          static_cast<qsizetype>(last - first + 1), Joined(texts)};

  const auto firstAt = static_cast<std::ptrdiff_t>(first);
  const auto lastAt = static_cast<std::ptrdiff_t>(last) + 1;
  lines_.reserve(lines_.size() - (last - first + 1) + read.size());
  starts_.reserve(starts_.size() - (last - first + 1) + starts.size());
  // Nothing below allocates: the kept lines change all together or not at all.
  for (std::size_t k = first; k <= last; ++k) unread_ -= lines_[k].Unread;
  for (const TLine& line : read) unread_ += line.Unread;
  for (auto k = static_cast<std::size_t>(lastAt); k < starts_.size(); ++k) starts_[k] += delta;
  lines_.erase(lines_.begin() + firstAt, lines_.begin() + lastAt);
  lines_.insert(lines_.begin() + firstAt, std::make_move_iterator(read.begin()),
                std::make_move_iterator(read.end()));
  starts_.erase(starts_.begin() + firstAt, starts_.begin() + lastAt);
  starts_.insert(starts_.begin() + firstAt, starts.begin(), starts.end());
  size_ = GlyphText.size();
  return change;
}

TRecoveredText TRecoveredLines::Whole() const {
  std::vector<QString> texts;
  texts.reserve(lines_.size());
  TRecoveredText whole;
  for (const TLine& line : lines_) texts.push_back(line.Text);
  whole.Text = Joined(texts);
  whole.Utf8 = whole.Text.toStdString();
  whole.UnreadBytes = unread_;
  return whole;
}

}  // namespace zelvar
