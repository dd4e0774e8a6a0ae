// What one edit did to the text box's text: the one value that an edit hands on, to the
// box's own lines and to whoever follows the text.
#pragma once

#include <QMetaType>

namespace zelvar {

/// Characters Position to Position + Removed of the text became Added characters.
struct TMemoChange {
  qsizetype Position = 0;
  qsizetype Removed = 0;
  qsizetype Added = 0;
};

}  // namespace zelvar

// Carried by the text box's signal, and read back by tests that watch it.
Q_DECLARE_METATYPE(zelvar::TMemoChange)
