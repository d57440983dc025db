#pragma once
#include "print/TPrintForm.h"

#include <QColor>
#include <QString>
#include <QStringList>

// Looks at the laid-out poster as a traveller would: text that leaves its box, text hidden under a
// later shape or pictogram, text too faint against what lies beneath, anything off the sheet, and
// anything under the EPS banner. Needs no window; works on the item list alone.
namespace PosterCheck {

// Relative luminance and contrast ratio of two colours (1:1 .. 21:1), as the web's accessibility
// guidelines define them.
double RelativeLuminance(const QColor &colour);
double ContrastRatio(const QColor &a, const QColor &b);
// The smallest contrast a text needs against what lies beneath it.
constexpr double kMinContrast = 3.0;
// Of dark and white, the text colour that reads better on the background.
QColor ReadableOn(const QColor &background, const QColor &dark);

// One line per finding, e.g.
// "Blatt 1, Gleis 1, 04.58 RB 18301: Wagennummer "2" verdeckt durch Piktogramm".
QStringList Check(const QList<TPosterPage> &pages);

// "Plakatprüfung: 3 Hinweise" (one "Hinweis").
QString Summary(int findings);

} // namespace PosterCheck
