// Colours the window derives from the palette in force, light or dark.
#pragma once

#include <QColor>
#include <QPixmap>

namespace zelvar {

/// The contrast ratio of two colours as the WCAG defines it, from 1 to 21.
double ContrastRatio(const QColor& A, const QColor& B);

/// The instructions' maroon where it stands out from Ground (4.5:1 or more); otherwise the
/// same hue made as much lighter or darker as it takes, or Text as the last resort.
QColor InstructionColour(const QColor& Ground, const QColor& Text);

/// The justify symbol: six equal bars in Color on a transparent ground.
QPixmap JustifyPicture(const QColor& Color);

}  // namespace zelvar
