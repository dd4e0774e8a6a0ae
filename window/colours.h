// Colours the window derives from the palette in force, light or dark.
#pragma once

#include <QColor>
#include <QPixmap>

class QComboBox;

namespace zelvar {

/// The contrast ratio of two colours as the WCAG defines it, from 1 to 21.
double ContrastRatio(const QColor& A, const QColor& B);

/// The instructions' maroon where it stands out from Ground (4.5:1 or more); otherwise the
/// same hue made as much lighter or darker as it takes, or Text as the last resort.
QColor InstructionColour(const QColor& Ground, const QColor& Text);

/// The keyboard focus ring's colour: Highlight where it stands out from Ground by 7:1 or
/// more (so that it keeps the 3:1 that the WCAG asks of a focus indicator against the
/// lighter and darker shades a style paints on Ground); otherwise the same hue made as much
/// lighter or darker as it takes, or Text as the last resort.
QColor FocusColour(const QColor& Ground, const QColor& Highlight, const QColor& Text);

/// The justify symbol: six equal bars in Color on a transparent ground.
QPixmap JustifyPicture(const QColor& Color);

/// Greys the rows of Box whose InstalledRole is false, in the disabled text colour of Box's
/// palette, now and again whenever that palette changes (a theme switched from light to
/// dark). Call it again after adding rows.
void GreyMissingRows(QComboBox* Box, int InstalledRole);

}  // namespace zelvar
