// The track bar's line widths against exact rational arithmetic. The widths follow three
// steps rounded to a 64-bit significand; they differ from the exact value by one pixel
// where the exact sum is a whole number that the rounding lands just below. Those widths
// must come out the same on every machine, whatever its long double is.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "line_width.h"

namespace zelvar {
namespace {

constexpr int kLastPosition = 60;

// TrackWidth - trunc(15 + Position * (TrackWidth - 30) / 60), exactly; and whether that
// sum is a whole number, where the rounding may move the result by one.
struct Exact {
  std::int32_t Width;
  bool WholeSum;
};
Exact ExactWidth(std::int32_t trackWidth, std::int32_t position) {
  const std::int64_t sixtieths = 900 + std::int64_t{position} * (trackWidth - 30);
  return {static_cast<std::int32_t>(trackWidth - sixtieths / 60), sixtieths % 60 == 0};
}

TEST(LineWidth, IsTheExactWidthOrOneMoreWhereTheSumIsWhole) {
  int roundedBelow = 0;
  for (std::int32_t track = 30; track <= 1200; ++track) {
    for (std::int32_t position = 0; position <= kLastPosition; ++position) {
      const Exact exact = ExactWidth(track, position);
      const std::int32_t width = LineWidthFor(track, position);
      if (width == exact.Width) continue;
      ASSERT_TRUE(exact.WholeSum && width == exact.Width + 1)
          << track << " at " << position << ": " << width << ", exactly " << exact.Width;
      ++roundedBelow;
    }
  }
  // How many widths the rounding moves in this range: a long double of another size (128
  // bits on arm64, 64 on some compilers) moves a different set.
  EXPECT_EQ(roundedBelow, 76);
}

// Widths where a 64-bit double and a 128-bit long double give one pixel less.
TEST(LineWidth, KeepsThePixelThatTheRoundingGives) {
  struct Row {
    std::int32_t Track, Position, Width;
  };
  for (const Row& row : std::vector<Row>{
           {282, 25, 163}, {1158, 45, 298}, {1158, 50, 204}, {1166, 45, 300}, {1188, 50, 209}}) {
    EXPECT_EQ(LineWidthFor(row.Track, row.Position), row.Width)
        << row.Track << " at " << row.Position;
    EXPECT_EQ(ExactWidth(row.Track, row.Position).Width + 1, row.Width);
  }
  // Below 30 pixels the sum can be negative; it is truncated toward zero.
  EXPECT_EQ(LineWidthFor(0, 55), 12);
}

// Where the machine's long double is the x87 80-bit type, it is an independent reference
// for every width a screen can hold.
TEST(LineWidth, AgreesWithX87ExtendedPrecision) {
  if (std::numeric_limits<long double>::digits != 64) {
    GTEST_SKIP() << "long double here is not the 80-bit extended type";
  }
  for (std::int32_t track = -100; track <= 8000; ++track) {
    const long double q = static_cast<long double>(track - 30) / 60.0L;
    for (std::int32_t position = 0; position <= kLastPosition; ++position) {
      const long double p = static_cast<long double>(position) * q;
      const long double s = p + 15.0L;
      const auto expected =
          static_cast<std::int32_t>(track - static_cast<std::int32_t>(std::trunc(s)));
      ASSERT_EQ(LineWidthFor(track, position), expected) << track << " at " << position;
    }
  }
}

}  // namespace
}  // namespace zelvar
