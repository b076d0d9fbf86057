#pragma once
// Fonts of the printed layouts. The layouts name the fonts of the old
// printers ("Arial CE", "Ariel CE", "ArialCE", "Times New Roman CE", ...);
// the outputs draw them with the metric-compatible free fonts (Liberation
// Sans, Serif, Mono), so widths and lines stay as the layouts expect.

#include <QFont>
#include <QString>

#include "platform/report/page.h"

namespace report {

// The family drawn for a font name of a layout; a name without a
// substitute is returned as it is (the system picks its nearest font).
QString substituteFont(const QString& name);

// The Qt font of a spec at a pixel size (fractional sizes are rounded).
QFont qtFont(const FontSpec& spec, double pixelSize);

// Pixels of a point size at a resolution in dots per centimetre.
inline double pixelsOf(double points, double dotsPerCm) { return points / 72.0 * 2.54 * dotsPerCm; }

}  // namespace report
