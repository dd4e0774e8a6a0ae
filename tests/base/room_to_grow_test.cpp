// A big text given room to grow takes the keystrokes that follow in place: the buffer is
// not moved, which for megabytes would touch fresh memory at every first keystroke.
#include "zelvar/room_to_grow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelvar {
namespace {

TEST(RoomToGrow, KeystrokesAfterABigTextStayInPlace) {
  const struct {
    const char* What;
    std::size_t Size;
    bool Exact;  // the text arrived in a buffer of its size, as a paste or a copy leaves it
  } cases[] = {
      {"a text of its own size", 1 << 16, true},
      {"a text in a roomy buffer", 1 << 16, false},
      {"a short text", 40, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    std::string text;
    if (!c.Exact) text.reserve(c.Size * 2);
    ReserveToGrow(text, c.Size);
    text.assign(c.Size, 'a');
    KeepRoomToGrow(text);
    const void* const buffer = text.data();
    // Typing a sixteenth of the text, a byte at a time in its middle, and taking half of
    // it back: each edit made room for as the text box and the conversion do.
    for (std::size_t k = 0; k < c.Size / 16; ++k) {
      ReserveToGrow(text, text.size() + 1);
      text.insert(text.size() / 2, 1, 'b');
      if (k % 2 == 1) {
        ReserveToGrow(text, text.size() - 1);
        text.erase(text.size() / 2, 1);
      }
    }
    EXPECT_EQ(static_cast<const void*>(text.data()), buffer);
    EXPECT_EQ(text.size(), c.Size + c.Size / 32);
  }
}

TEST(RoomToGrow, AnOutgrownBufferGrowsByAnEighthMore) {
  std::vector<int> lines(800);
  lines.shrink_to_fit();
  KeepRoomToGrow(lines);
  EXPECT_GE(lines.capacity(), 900u);
  ReserveToGrow(lines, 2000u);
  EXPECT_GE(lines.capacity(), 2250u);
  const std::size_t capacity = lines.capacity();
  ReserveToGrow(lines, capacity);  // fits: nothing moves
  KeepRoomToGrow(lines);           // 800 of it used: room enough
  EXPECT_EQ(lines.capacity(), capacity);
}

}  // namespace
}  // namespace zelvar
