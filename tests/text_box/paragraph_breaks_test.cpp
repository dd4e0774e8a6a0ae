// Every paragraph break the text box can be given becomes one LF.
#include <gtest/gtest.h>

#include <QString>

#include "paragraph_breaks.h"

using namespace zelvar;

namespace {

// Each pair gives what the text box is handed and the one LF per break it must become.
TEST(TextBoxBreaks, EveryBreakBecomesOneLf) {
  // CR LF is one break but LF CR is two, U+2028 and U+2029 become LF, and U+0085 and U+000B are
  // left as they are.
  const struct {
    QString In;
    QString Out;
  } cases[] = {
      {QStringLiteral("a\r\nb"), QStringLiteral("a\nb")},
      {QStringLiteral("a\rb"), QStringLiteral("a\nb")},
      {QStringLiteral("a\r\r\nb"), QStringLiteral("a\n\nb")},
      {QStringLiteral("a\n\rb"), QStringLiteral("a\n\nb")},
      {QStringLiteral("a\u2028b\u2029c"), QStringLiteral("a\nb\nc")},
      {QStringLiteral("\r\n\r\n"), QStringLiteral("\n\n")},
      {QStringLiteral("\r"), QStringLiteral("\n")},
      {QStringLiteral("a\u0085b\u000Bc"), QStringLiteral("a\u0085b\u000Bc")},
  };
  for (const auto& c : cases) {
    // A failure names the input, as UTF-8.
    EXPECT_EQ(WithLfBreaks(c.In).toStdU16String(), c.Out.toStdU16String()) << c.In.toStdString();
  }
}

}  // namespace
