// The installed font families, as the window's font list reads them.
#pragma once

#include <QStringList>

namespace zelvar {

/// The installed families, sorted by name without regard to case.
QStringList ScreenFonts();

}  // namespace zelvar
