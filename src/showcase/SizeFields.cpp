/*
 * Helpers for the height/width edit fields of the size dialogs. SizeEdit creates a narrow edit,
 * and AddRow lays out a caption, the two labelled edits and a unit in one grid row. Read parses
 * the four edits of a Sizes into its values and stops at the first bad one. WarnWhenLarger makes a
 * visible-size edit warn when it exceeds the full paper size.
 */
#include "showcase/SizeFields.h"
#include "platform/LocaleNumbers.h"
#include "platform/Messages.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace SizeFields {

const char *const HeightWarning = "WARNUNG: Die sichtbare Papierhöhe ist größer als die gesamte Papierhöhe!";
const char *const WidthWarning = "WARNUNG: Die sichtbare Papierbreite ist größer als die gesamte Papierbreite!";

QLineEdit *SizeEdit(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    // The width fits "00000,00", five digits and two decimals, plus a 12-pixel margin.
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("00000,00")) + 12);
    return e;
}

bool Read(Sizes &sizes, bool emptyAllowed)
{
    for (int i = 0; i < 4; ++i) {
        QLineEdit *edit = sizes.edits[i];
        sizes.given[i] = !edit->text().isEmpty();
        // A skipped empty field leaves its values entry as it was; given tells the caller which
        // ones were read.
        if (!sizes.given[i] && emptyAllowed)
            continue;
        // Reading stops at the first field that fails to parse: that field gets focus and its own
        // message, and the later fields are not read.
        if (!LocaleNumbers::StrToFloatAnySeparator(edit->text(), sizes.values[i])) {
            edit->setFocus();
            Messages::Error(QString::fromUtf8(sizes.errors[i]));
            return false;
        }
    }
    return true;
}

void AddRow(QGridLayout *grid, int row, QWidget *parent, const QString &caption, QLineEdit *height,
            QLineEdit *width, const QString &unit)
{
    grid->addWidget(new QLabel(caption, parent), row, 0);
    grid->addWidget(new QLabel(QStringLiteral("Höhe:"), parent), row, 1);
    grid->addWidget(height, row, 2);
    grid->addWidget(new QLabel(QStringLiteral("Breite:"), parent), row, 3);
    grid->addWidget(width, row, 4);
    grid->addWidget(new QLabel(unit, parent), row, 5);
}

void WarnWhenLarger(QLineEdit *full, QLineEdit *visible, bool height)
{
    // Typed changes only: filling the dialog from the record warns about nothing.
    QObject::connect(visible, &QLineEdit::textEdited, visible, [full, visible, height]() {
        if (visible->text().isEmpty())
            return;
        int shown = 0;
        // The visible value must be a whole number, so text such as "12,5" gives no warning.
        if (!LocaleNumbers::StrToInt(visible->text(), shown))
            return;
        double paper = 0;
        // An empty or unreadable full size counts as 0, so any positive visible size warns: for
        // example, full "300" with visible "350" warns, and full empty with visible "5" also
        // warns.
        if (!full->text().trimmed().isEmpty() && !LocaleNumbers::StrToFloatAnySeparator(full->text(), paper))
            paper = 0;
        if (shown > paper)
            Messages::Warning(QString::fromUtf8(height ? HeightWarning : WidthWarning));
    });
}

} // namespace SizeFields
