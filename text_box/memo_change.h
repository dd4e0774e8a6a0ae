// What one edit did to the text box's text: the one value that an edit hands on, to the
// box's own lines and to whoever follows the text.
#pragma once

#include <QtGlobal>

namespace zelvar {

/// Characters Position to Position + Removed of the text became Added characters.
struct TMemoChange {
  qsizetype Position = 0;
  qsizetype Removed = 0;
  qsizetype Added = 0;
};

}  // namespace zelvar
