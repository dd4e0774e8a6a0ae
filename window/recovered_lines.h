// The recovered Arabic of the text box's glyph text, kept line by line: without the
// forward options every line of glyph codes reads back on its own, so a keystroke reads
// again only the lines it touched, however long the text.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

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
  /// Reads GlyphText back where it differs from the text of the last update; the first
  /// update, and a text with a CR (whose line ends pair up across an edit), whole.
  TRecoveredChange Update(const QString& GlyphText);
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

  bool valid_ = false;
  QString glyphText_;
  std::vector<qsizetype> starts_;  // where each line of glyphText_ begins
  std::vector<TLine> lines_;
  std::uint64_t unread_ = 0;
};

}  // namespace zelvar
