#pragma once
#include <QString>

class QGridLayout;
class QLineEdit;
class QWidget;

// The size rows of the two order dialogs of the summary page: a caption, "Höhe:" and "Breite:"
// fields and the unit, and the warning when the visible part is larger than the paper.
namespace SizeFields {
// Adds caption | "Höhe:" height | "Breite:" width | unit in the given row.
void AddRow(QGridLayout *grid, int row, QWidget *parent, const QString &caption, QLineEdit *height,
            QLineEdit *width, const QString &unit);
// Warns as the user types into a visible size that exceeds the paper size (0 when empty).
void WarnWhenLarger(QLineEdit *full, QLineEdit *visible, bool height);
extern const char *const HeightWarning;
extern const char *const WidthWarning;
} // namespace SizeFields
