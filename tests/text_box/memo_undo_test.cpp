// The text box's undo history keeps memory bounded: by steps, and by the characters all
// steps hold, the newest step always kept.
#include <gtest/gtest.h>

#include <QString>

#include "memo_undo.h"

using namespace zelvar;

namespace {

int UndoAll(TMemoUndo& Undo) {
  int steps = 0;
  while (Undo.CanUndo()) {
    Undo.Undo();
    ++steps;
  }
  return steps;
}

TEST(TextBoxUndo, HistoryIsBounded) {
  TMemoUndo undo;
  for (int i = 0; i < 1500; ++i) {
    undo.Record(TMemoEdit{i, QString(), QStringLiteral("ب")}, TMemoUndo::TKind::Other);
  }
  EXPECT_EQ(UndoAll(undo), 1000);
  // Pastes of 12 M characters: only what fits in 32 M characters stays.
  undo.Clear();
  const QString big(12 << 20, u'ب');
  for (int i = 0; i < 4; ++i) undo.Record(TMemoEdit{0, QString(), big}, TMemoUndo::TKind::Other);
  EXPECT_EQ(UndoAll(undo), 2);
  // One paste over the limit alone still can be taken back.
  undo.Clear();
  undo.Record(TMemoEdit{0, QString(), QString(40 << 20, u'ب')}, TMemoUndo::TKind::Other);
  EXPECT_EQ(UndoAll(undo), 1);
}

TEST(TextBoxUndo, TypingAndDeletingJoinTheirSteps) {
  TMemoUndo undo;
  undo.Record(TMemoEdit{0, QString(), QStringLiteral("ب")}, TMemoUndo::TKind::Typing);
  undo.Record(TMemoEdit{1, QString(), QStringLiteral("س")}, TMemoUndo::TKind::Typing);
  undo.Record(TMemoEdit{2, QString(), QStringLiteral("م")}, TMemoUndo::TKind::Typing);
  // Backspace twice, then Delete: one step each kind.
  undo.Record(TMemoEdit{2, QStringLiteral("م"), QString()}, TMemoUndo::TKind::Deleting);
  undo.Record(TMemoEdit{1, QStringLiteral("س"), QString()}, TMemoUndo::TKind::Deleting);
  undo.Seal();
  undo.Record(TMemoEdit{1, QString(), QStringLiteral("و")}, TMemoUndo::TKind::Typing);
  const TMemoEdit& typed = undo.Undo();
  EXPECT_EQ(typed.Added, QStringLiteral("و"));
  const TMemoEdit& deleted = undo.Undo();
  EXPECT_EQ(deleted.Position, 1);
  EXPECT_EQ(deleted.Removed, QStringLiteral("سم"));
  const TMemoEdit& first = undo.Undo();
  EXPECT_EQ(first.Added, QStringLiteral("بسم"));
  EXPECT_FALSE(undo.CanUndo());
  EXPECT_TRUE(undo.CanRedo());
}

}  // namespace
