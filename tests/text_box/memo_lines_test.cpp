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

std::vector<qsizetype> Starts(const TMemoLines& Lines) {
  std::vector<qsizetype> starts;
  for (qsizetype i = 0; i < Lines.Count(); ++i) starts.push_back(Lines.Start(i));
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

}  // namespace
