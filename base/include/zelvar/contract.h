// ZELVAR_EXPECT: a contract between two parts of the conversion, checked where one relies
// on what the other produced, as FriBidi's fribidi_assert and Qt's Q_ASSERT guard theirs.
// The checks are on in every build but Release (the development, sanitizer and fuzzing
// builds are RelWithDebInfo, where NDEBUG would switch off <cassert>), and they stand at
// the seams between the stages, never in a loop over the bytes of a text.
#pragma once

#if defined(ZELVAR_CHECK_CONTRACTS)

#include <cstdio>
#include <cstdlib>

namespace zelvar::detail {

[[noreturn]] inline void ContractBroken(const char* Condition, const char* File, int Line) {
  std::fprintf(stderr, "%s:%d: contract broken: %s\n", File, Line, Condition);
  std::abort();
}

}  // namespace zelvar::detail

#define ZELVAR_EXPECT(condition) \
  ((condition) ? void(0) : ::zelvar::detail::ContractBroken(#condition, __FILE__, __LINE__))

#else

// Unchecked, the condition is still compiled, so that it cannot rot, but never evaluated.
#define ZELVAR_EXPECT(condition) void(sizeof(!(condition)))

#endif
