// The one form of a paragraph break inside the window: LF, whatever the text came with.
#pragma once

#include <QString>

namespace zelvar {

/// Text with every CR LF, lone CR and Unicode paragraph or line separator made an LF.
QString WithLfBreaks(QString Text);

}  // namespace zelvar
