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
  valid_ = false;
  glyphText_.clear();
  starts_.clear();
  lines_.clear();
  unread_ = 0;
}

TRecoveredChange TRecoveredLines::ReadAll(const QString& GlyphText) {
  Reset();
  glyphText_ = GlyphText;
  valid_ = !GlyphText.contains(u'\r');
  qsizetype start = 0;
  for (;;) {
    const qsizetype end = GlyphText.indexOf(u'\n', start);
    starts_.push_back(start);
    if (end < 0) break;
    start = end + 1;
  }
  if (!valid_) {
    // Line ends of CR and CR LF: the text read as a whole, as the command line reads it.
    const TRecoveredText whole = RecoverArabic(GlyphText);
    unread_ = whole.UnreadBytes;
    return {true, 0, 0, whole.Text};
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
  return {true, 0, 0, Joined(texts)};
}

TRecoveredChange TRecoveredLines::Update(const QString& GlyphText) {
  if (!valid_ || GlyphText.contains(u'\r')) return ReadAll(GlyphText);
  const QString& old = glyphText_;
  const qsizetype oldSize = old.size();
  const qsizetype newSize = GlyphText.size();
  const qsizetype shorter = std::min(oldSize, newSize);
  // What the edit left alone: the same characters at the start and at the end.
  const qsizetype prefix =
      std::mismatch(old.begin(), old.begin() + shorter, GlyphText.begin()).first - old.begin();
  if (prefix == shorter && oldSize == newSize) return {};
  qsizetype suffix = 0;
  while (suffix < shorter - prefix &&
         old[oldSize - 1 - suffix] == GlyphText[newSize - 1 - suffix]) {
    ++suffix;
  }
  // The lines of the old text from the one the edit begins in to the one it ends in.
  auto lineOf = [&](qsizetype at) {
    return static_cast<std::size_t>(std::upper_bound(starts_.begin(), starts_.end(), at) -
                                    starts_.begin() - 1);
  };
  const std::size_t first = lineOf(prefix);
  const std::size_t last = lineOf(oldSize - suffix);
  const qsizetype from = starts_[first];
  const qsizetype oldTo = last + 1 < starts_.size() ? starts_[last + 1] - 1 : oldSize;
  const qsizetype delta = newSize - oldSize;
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
  for (std::size_t k = first; k <= last; ++k) unread_ -= lines_[k].Unread;
  for (const TLine& line : read) unread_ += line.Unread;

  const auto firstAt = static_cast<std::ptrdiff_t>(first);
  const auto lastAt = static_cast<std::ptrdiff_t>(last) + 1;
  for (auto k = static_cast<std::size_t>(lastAt); k < starts_.size(); ++k) starts_[k] += delta;
  lines_.erase(lines_.begin() + firstAt, lines_.begin() + lastAt);
  lines_.insert(lines_.begin() + firstAt, std::make_move_iterator(read.begin()),
                std::make_move_iterator(read.end()));
  starts_.erase(starts_.begin() + firstAt, starts_.begin() + lastAt);
  starts_.insert(starts_.begin() + firstAt, starts.begin(), starts.end());
  glyphText_ = GlyphText;
  return {false, static_cast<qsizetype>(first), static_cast<qsizetype>(last - first + 1),
          Joined(texts)};
}

TRecoveredText TRecoveredLines::Whole() const {
  if (!valid_) return RecoverArabic(glyphText_);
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
