// The recovered Arabic of the text box's glyph text, kept line by line: without the
// forward options every line of glyph codes reads back on its own, so a keystroke reads
// again only the lines it touched, however long the text.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "incremental_input.h"
#include "reverse_direction.h"

namespace zelvar {

/// Which lines of the recovered text an update replaced, and with what.
struct TRecoveredChange {
  bool Whole = false;       // everything: Text is the whole recovered text
  qsizetype FirstLine = 0;  // else the first line replaced
  qsizetype Replaced = 0;   // and how many; 0 with Whole false and an empty Text: none
  QString Text;             // the lines put in their place, separated by LF
};

class TRecoveredLines {
 public:
  /// GlyphText is the text of the last update after Change, as the text box made it (an
  /// empty change where nothing of the text is new): only the lines Change touched are
  /// read again, and nothing compares the texts. The first update, one after a failure,
  /// a change that does not fit the last text, and a text with a CR (whose line ends pair
  /// up across an edit) read everything.
  TRecoveredChange Update(const QString& GlyphText, const TTextChange& Change);
  /// Forgets the text: the next update reads everything.
  void Reset();
  std::uint64_t UnreadBytes() const { return unread_; }
  /// The whole recovered text, as RecoverArabic gives it.
  TRecoveredText Whole() const;

 private:
  struct TLine {
    QString Text;
    std::uint64_t Unread = 0;
  };
  static TLine Read(QStringView GlyphLine);
  TRecoveredChange ReadAll(const QString& GlyphText);
  TRecoveredChange ReadAgain(const QString& GlyphText, const TTextChange& Change);

  // False before the first update, after a failure, and for a text with a CR, which is
  // kept as one line read whole.
  bool lineByLine_ = false;
  qsizetype size_ = 0;             // the length of the text last read
  std::vector<qsizetype> starts_;  // where each of its lines begins
  std::vector<TLine> lines_;
  std::uint64_t unread_ = 0;
};

}  // namespace zelvar
