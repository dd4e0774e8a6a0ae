// The choices kept between starts, in one settings file: the target program the result
// is measured for (whoever pastes into Windows programs under Wine does so every time),
// and the direction (whoever recovers old documents does so file after file).
#pragma once

#include "measure_target.h"
#include "reverse_direction.h"

namespace zelvar {

/// The target kept last; Windows when none was kept or the kept one is unknown.
TMeasureTarget StoredTarget();
/// Keeps Target for the next start.
void StoreTarget(TMeasureTarget Target);

/// The direction kept last; Arabic to codes when none was kept or the kept one is unknown.
TDirection StoredDirection();
/// Keeps Direction for the next start.
void StoreDirection(TDirection Direction);

}  // namespace zelvar
