// Whether lines break only at spaces, kept between starts: whoever sets text as a
// typesetter would wants it every time.
#pragma once

#include "zelvar/break_rule.h"

namespace zelvar {

/// The break rule kept last; between runs, the default, when none was kept.
TBreakRule StoredBreakRule();
/// Keeps Rule for the next start.
void StoreBreakRule(TBreakRule Rule);

}  // namespace zelvar
