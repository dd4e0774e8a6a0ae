// The text box's line starts: mended after any edit, they equal a wrapping of the whole
// text, and a keystroke lays out only the lines around it. Measured by a fake font, with
// no application object: the model needs only QtCore.
#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QString>
#include <vector>

#include "memo_lines.h"

using namespace zelvar;

namespace {

// Letters Letter wide, spaces Space wide.
TMemoLines FakeLines(qreal Letter, qreal Space) {
  return TMemoLines(
      [=](QStringView Run, qreal) {
        qreal width = 0;
        for (QChar c : Run) width += IsBreakSpace(c) ? Space : Letter;
        return width;
      },
      [=](QStringView, qreal Room) { return static_cast<qsizetype>(Room / Letter); });
}

// Every line, laid out as it is asked for.
std::vector<qsizetype> Starts(TMemoLines& Lines) {
  std::vector<qsizetype> starts;
  for (qsizetype i = 0;; ++i) {
    Lines.LayOutThrough(i);
    if (i >= Lines.Count()) break;
    starts.push_back(Lines.Start(i));
  }
  return starts;
}

// Words of every length, a word longer than a line, runs of spaces and line breaks.
QString RandomPiece(QRandomGenerator& Random, int Length) {
  static const QString kPieces[] = {
      QStringLiteral("ب"),       QStringLiteral("من"),
      QStringLiteral("كتب"),     QStringLiteral(" "),
      QStringLiteral("  "),      QStringLiteral("\n"),
      QStringLiteral("الكتابة"), QStringLiteral("مستعمرااااااااااااااااات"),
      QStringLiteral("\u00A0")};
  QString text;
  while (text.size() < Length) {
    text += kPieces[Random.bounded(static_cast<int>(std::size(kPieces)))];
  }
  return text;
}

struct TEditCase {
  const char* Name;
  QString Text;    // the text the edits start from
  qreal Letter;    // the fake font's letter width
  qreal Width;     // the box's width
  int EditSize;    // at most this many characters removed and added
  bool Paragraph;  // no line break is ever added
  // Compared whole after every this many edits; between, a line here and there is asked
  // for, so that edits meet lines not laid out yet, as in a box that shows a few.
  int CompareEvery = 1;
};

void ExpectMendedEqualsWhole(const TEditCase& Case, QRandomGenerator& Random) {
  TMemoLines mended = FakeLines(Case.Letter, 4);
  TMemoLines whole = FakeLines(Case.Letter, 4);
  QString text = Case.Text;
  mended.Layout(text, Case.Width);
  for (int edit = 0; edit < 300; ++edit) {
    const qsizetype at = Random.bounded(static_cast<int>(text.size()) + 1);
    const qsizetype removed =
        std::min<qsizetype>(text.size() - at, Random.bounded(Case.EditSize + 1));
    QString added = RandomPiece(Random, Random.bounded(Case.EditSize + 1));
    if (Case.Paragraph) added.replace(u'\n', u' ');
    if (Random.bounded(3) == 0) added.clear();
    const QString before = text;
    text.replace(at, removed, added);
    mended.Edit(text, TMemoChange{at, removed, added.size()});
    if (edit % Case.CompareEvery != 0) {
      mended.LineOf(Random.bounded(static_cast<int>(text.size()) + 1));
      mended.LayOutThrough(Random.bounded(static_cast<int>(mended.Count())));
      continue;
    }
    whole.Layout(text, Case.Width);
    ASSERT_EQ(Starts(mended), Starts(whole))
        << Case.Name << ", edit " << edit << ": " << removed << " chars at " << at << " of \""
        << before.toStdString() << "\" -> \"" << added.toStdString() << "\"";
  }
}

TEST(TextBoxLines, MendedLinesEqualAWholeWrapping) {
  QRandomGenerator random(31);
  // A word of 2,000 letters in a narrow font: more than one of the runs a line looks at
  // (512 characters) fits on a line, so a line's end is decided past the first run, and an
  // edit deep in the word must lay out again from far enough back.
  const QString longWord = QStringLiteral("من ") + QString(2000, u'ب') + QStringLiteral(" كتب");
  QString longWords;
  for (int i = 0; i < 3; ++i) longWords += QString(700 + 650 * i, u'س') + u' ';
  std::vector<TEditCase> cases;
  for (const qreal width : {100.0, 37.0}) {
    QString paragraphs = RandomPiece(random, 400);
    QString paragraph = RandomPiece(random, 400);
    paragraph.replace(u'\n', u' ');
    cases.push_back({"paragraphs, keystrokes", paragraphs, 10, width, 1, false});
    cases.push_back({"paragraphs, pastes", paragraphs, 10, width, 30, false});
    cases.push_back({"one paragraph, keystrokes", paragraph, 10, width, 1, true});
    cases.push_back({"one paragraph, pastes", paragraph, 10, width, 30, true});
  }
  for (const qreal width : {600.0, 1300.0, 2001.0, 2100.0}) {
    cases.push_back({"a 2,000-letter word, narrow", longWord, 1, width, 3, true});
    cases.push_back({"long words, narrow", longWords, 1, width, 3, false});
  }
  // Words of thousands of letters on lines of a few: an edit moves every later break of
  // the word, and the lines past a screenful are left to be laid out when asked for.
  const QString hugeWord(3000, u'ب');
  const QString hugeWords = hugeWord + u'\n' + QString(2500, u'س') + QStringLiteral(" كتب\n") +
                            hugeWord + u' ' + hugeWord;
  for (const int every : {1, 7}) {
    cases.push_back({"a word of 3,000 letters, keystrokes", hugeWord, 1, 10, 1, true, every});
    cases.push_back({"a word of 3,000 letters, pastes", hugeWord, 1, 1.5, 300, true, every});
    cases.push_back({"huge words in paragraphs, edits", hugeWords, 1, 7, 3, false, every});
    cases.push_back({"huge words in paragraphs, pastes", hugeWords, 1, 3, 400, false, every});
  }
  for (const TEditCase& edits : cases) {
    SCOPED_TRACE(edits.Name);
    ExpectMendedEqualsWhole(edits, random);
  }
}

TEST(TextBoxLines, AWordLongerThanTheLineIsCutIntoLinesThatFit) {
  // A 2,000-letter word in a narrow font, read in runs of 512, on lines of 600 and 1,300
  // letters: every line fits, and the word after it starts a line only where it must.
  for (const qreal width : {600.0, 1300.0}) {
    TMemoLines lines = FakeLines(1, 1);
    const QString text = QString(2000, u'ب') + QStringLiteral(" كتب");
    lines.Layout(text, width);
    const std::vector<qsizetype> starts = Starts(lines);
    ASSERT_GE(starts.size(), 2U) << width;
    for (std::size_t i = 0; i < starts.size(); ++i) {
      const qsizetype end = i + 1 < starts.size() ? starts[i + 1] : text.size();
      EXPECT_GT(end, starts[i]) << width << ", line " << i;
      EXPECT_LE(end - starts[i], width) << width << ", line " << i;
    }
    // The short word after it fits beside the word's last part.
    EXPECT_EQ(lines.LineOf(text.size() - 1), lines.LineOf(1999)) << width;
  }
}

TEST(TextBoxLines, AKeystrokeInALongParagraphLaysOutFewLines) {
  TMemoLines lines = FakeLines(10, 4);
  QString text;
  while (text.size() < 200000) text += QStringLiteral("كتب من الكتابة ");
  lines.Layout(text, 100);
  // Laid out whole, as the box lays out the lines wherever the caret goes before it types.
  lines.LayOutAll();
  const qsizetype count = lines.Count();
  ASSERT_GT(count, 10000);
  for (const qsizetype at : {qsizetype{0}, text.size() / 2, text.size() / 2 + 3, text.size()}) {
    text.insert(at, u'ب');
    lines.Edit(text, TMemoChange{at, 0, 1});
    EXPECT_LE(lines.LaidOut(), 4) << "typed at " << at;
    text.remove(at, 1);
    lines.Edit(text, TMemoChange{at, 1, 0});
    EXPECT_LE(lines.LaidOut(), 4) << "deleted at " << at;
    EXPECT_EQ(lines.Count(), count);
  }
}

TEST(TextBoxLines, AKeystrokeInAWordOfMegabytesLaysOutAScreenful) {
  // 200,000 digits without a space, ten to a line: the first lines of a new wrapping are
  // laid out at once, and a keystroke anywhere lays out a screenful after it, not the
  // 20,000 lines whose breaks it moves; the lines asked for later are those of a whole
  // wrapping.
  QString text;
  while (text.size() < 200000) text += QStringLiteral("1234567890");
  TMemoLines whole = FakeLines(10, 4);
  whole.Layout(text, 100);
  EXPECT_LE(whole.LaidOut(), 1000) << "a new wrapping";
  for (const qsizetype at : {qsizetype{5}, text.size() / 2, text.size() - 5}) {
    TMemoLines lines = FakeLines(10, 4);
    QString typed = text;
    lines.Layout(typed, 100);
    const qsizetype line = lines.LineOf(at);  // the caret goes there, and is shown
    lines.LayOutThrough(line + 40);
    typed.insert(at, u'5');
    lines.Edit(typed, TMemoChange{at, 0, 1});
    lines.LineOf(at + 1);
    lines.LayOutThrough(line + 40);
    EXPECT_LE(lines.LaidOut(), 1000) << "typed at " << at;
    whole.Layout(typed, 100);
    EXPECT_EQ(Starts(lines), Starts(whole)) << "typed at " << at;
  }
}

}  // namespace
