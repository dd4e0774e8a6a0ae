// The contract checks must be on in the builds the tests run in, and a broken one must end
// the program saying which, not run on with a state that does not fit together.
#include "zelvar/contract.h"

#include <gtest/gtest.h>

namespace zelvar {
namespace {

TEST(Contract, ABrokenContractEndsTheProgramNamingIt) {
#if defined(ZELVAR_CHECK_CONTRACTS)
  const int lines = 2;
  ZELVAR_EXPECT(lines == 2);  // kept: nothing happens
  EXPECT_DEATH(ZELVAR_EXPECT(lines == 3), "contract broken: lines == 3");
#else
  GTEST_SKIP() << "contract checks are off in Release builds";
#endif
}

}  // namespace
}  // namespace zelvar
