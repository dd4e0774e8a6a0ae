// The target program the result is measured for, kept between starts: whoever pastes into
// Windows programs under Wine does so every time.
#pragma once

#include "measure_target.h"

namespace zelvar {

/// The target kept last; Windows when none was kept or the kept one is unknown.
TMeasureTarget StoredTarget();
/// Keeps Target for the next start.
void StoreTarget(TMeasureTarget Target);

}  // namespace zelvar
