#pragma once
#include <QString>

class QGridLayout;
class QLineEdit;
class QWidget;

// The size rows of the two order dialogs of the summary page: a caption, "Höhe:" and "Breite:"
// fields and the unit, and the warning when the visible part is larger than the paper.
namespace SizeFields {
// A size field of the two dialogs, wide enough for "00000,00".
QLineEdit *SizeEdit(QWidget *parent, const char *name);
// The four sizes of a dialog: paper height and width, visible height and width, each with the
// message that names it when it is no decimal number.
struct Sizes {
    QLineEdit *edits[4];
    const char *errors[4];
    double values[4] = {0, 0, 0, 0};
    bool given[4] = {false, false, false, false}; // the field held text
};
// Reads all four (decimal comma or point); false after the message of the first that is no
// number, with the focus on it. emptyAllowed: an empty field is skipped instead of refused.
bool Read(Sizes &sizes, bool emptyAllowed);
// Adds caption | "Höhe:" height | "Breite:" width | unit in the given row.
void AddRow(QGridLayout *grid, int row, QWidget *parent, const QString &caption, QLineEdit *height,
            QLineEdit *width, const QString &unit);
// Warns as the user types into a visible size that exceeds the paper size (0 when empty).
void WarnWhenLarger(QLineEdit *full, QLineEdit *visible, bool height);
extern const char *const HeightWarning;
extern const char *const WidthWarning;
} // namespace SizeFields
