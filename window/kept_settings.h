// The choices kept between starts, in one settings file ($XDG_CONFIG_HOME/zelvar/zelvar.conf):
// the target program the result is measured for (whoever pastes into Windows programs under
// Wine does so every time), whether lines break only at spaces (whoever sets text as a
// typesetter would wants it every time), and the direction (whoever recovers old documents
// does so file after file).
#pragma once

#include "measure_target.h"
#include "reverse_direction.h"
#include "zelvar/break_rule.h"

namespace zelvar {

/// The target kept last; Windows when none was kept or the kept one is unknown.
TMeasureTarget StoredTarget();
/// Keeps Target for the next start.
void StoreTarget(TMeasureTarget Target);

/// The break rule kept last; between runs, the default, when none was kept.
TBreakRule StoredBreakRule();
/// Keeps Rule for the next start.
void StoreBreakRule(TBreakRule Rule);

/// The direction kept last; Arabic to codes when none was kept or the kept one is unknown.
TDirection StoredDirection();
/// Keeps Direction for the next start.
void StoreDirection(TDirection Direction);

}  // namespace zelvar
