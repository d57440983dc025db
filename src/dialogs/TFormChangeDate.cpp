/*
 * Edits one date as text in a masked line edit and hands the accepted text back through Result().
 * The caller puts a text into the field with SetText, often one made by MaskText, and shows the
 * dialog. On Ok, btOkClick checks the month, a four-digit year and a real day before it keeps the
 * text. MaskDate turns a kept text back into a QDate. Ok always closes the dialog as accepted, and
 * hiding the dialog empties the field for the next use.
 */
#include "dialogs/TFormChangeDate.h"
#include "app/TORMain.h"
#include "platform/TitleRoom.h"
#include "dialogs/TRemarkControl.h"
#include "platform/Messages.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

const QString TFormChangeDate::InvalidDateMessage =
    QStringLiteral("Kein gültiges Datum !\n\nBeispiel: \"08.Jan 2005\"");

TFormChangeDate::TFormChangeDate(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormChangeDate"));
    setWindowTitle(QStringLiteral("Datum bearbeiten: ") + TORMain::Instance().Version);
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    setModal(true);

    meDatum = new QLineEdit(this);
    meDatum->setObjectName(QStringLiteral("meDatum"));
    // Day and month letters may stay open; the month is checked on "Ok".
    meDatum->setInputMask(QStringLiteral("00.nnn 9999"));
    // Wide enough for the widest month abbreviation in this font, plus 24 pixels.
    meDatum->setFixedWidth(QFontMetrics(meDatum->font()).horizontalAdvance(QStringLiteral("00.MÄR 0000")) + 24);
    auto *label = new QLabel(QStringLiteral("Datum eingeben:"), this);
    label->setObjectName(QStringLiteral("lDatum"));
    label->setBuddy(meDatum);

    btOk = new QPushButton(QStringLiteral("&Ok"), this);
    btOk->setObjectName(QStringLiteral("btOk"));
    btOk->setDefault(true);
    btCancel = new QPushButton(QStringLiteral("&Abbrechen"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));

    auto *field = new QHBoxLayout;
    field->addWidget(label);
    field->addWidget(meDatum);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btOk);
    buttons->addWidget(btCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(field);
    layout->addLayout(buttons);
    TitleRoom::Reserve(layout, windowTitle());
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(meDatum, btOk);
    setTabOrder(btOk, btCancel);

    connect(btOk, &QPushButton::clicked, this, &TFormChangeDate::btOkClick);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TFormChangeDate::HasValidMonth(const QString &text)
{
    static const QStringList months = {
        QStringLiteral("JAN"), QStringLiteral("FEB"), QStringLiteral("MÄR"), QStringLiteral("APR"),
        QStringLiteral("MAI"), QStringLiteral("JUN"), QStringLiteral("JUL"), QStringLiteral("AUG"),
        QStringLiteral("SEP"), QStringLiteral("OKT"), QStringLiteral("NOV"), QStringLiteral("DEZ")};
    // The mask leaves 8 characters that are not the month: two day places, the dot, the blank and
    // four year places. For the full 11-character "08.JAN 2005" the month part is therefore 3
    // long, and a text of 8 characters or fewer has no month at all.
    const int length = int(text.size()) - 8;
    if (length <= 0)
        return false;
    const int dot = text.indexOf(QLatin1Char('.'));
    // With no dot, indexOf gives -1 and the month part is read from the start of the text.
    const QString month = QLocale().toUpper(text.mid(dot + 1, length));
    return months.contains(month);
}

QString TFormChangeDate::MaskText(const QDate &date)
{
    if (!date.isValid())
        return QString();
    return TRemarkControl::DateToken(date) + QStringLiteral(" %1").arg(date.year(), 4, 10, QLatin1Char('0'));
}

QDate TFormChangeDate::MaskDate(const QString &text)
{
    if (!HasValidMonth(text))
        return QDate();
    const int dot = text.indexOf(QLatin1Char('.'));
    // This is the same month part HasValidMonth read; here its position is looked up in
    // TRemarkControl's list, compared upper-cased. If that list does not hold the month, index
    // stays -1 and the date is invalid.
    const QString month = QLocale().toUpper(text.mid(dot + 1, text.size() - 8));
    int index = -1;
    const QStringList &months = TRemarkControl::MonthAbbreviations();
    for (int i = 0; i < months.size(); ++i)
        if (QLocale().toUpper(months.at(i)) == month)
            index = i;
    bool dayOk = false, yearOk = false;
    // Blanks of open places are trimmed before the conversion; an empty day or year fails toInt,
    // and the date is then invalid.
    const int day = text.left(dot).trimmed().toInt(&dayOk);
    const int year = text.right(4).trimmed().toInt(&yearOk);
    if (index < 0 || !dayOk || !yearOk)
        return QDate();
    // QDate is invalid for a day the month does not have: "31.FEB 2005" gives QDate(2005, 2, 31),
    // which is invalid.
    return QDate(year, index + 1, day);
}

void TFormChangeDate::SetText(const QString &text)
{
    // A result left over from the last use must not survive into this one.
    m_result.clear();
    meDatum->setText(text);
}

void TFormChangeDate::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The title is set again on each show, so it carries the Version value as it is at that
    // moment.
    setWindowTitle(QStringLiteral("Datum bearbeiten: ") + TORMain::Instance().Version);
    meDatum->setFocus();
}

void TFormChangeDate::hideEvent(QHideEvent *event)
{
    // Because the field is cleared on hide, a later show without SetText opens with an empty
    // field.
    meDatum->clear();
    QDialog::hideEvent(event);
}

void TFormChangeDate::btOkClick()
{
    // The field's whole text, blanks of open places included, as the caller reads it.
    const QString text = meDatum->displayText();
    // "08.Jan 20" would be the year 20: a day or year left open is refused as a month is.
    const QString year = text.right(4);
    // Only four digits count as a year. An open place shows as a blank and fails here, so "08.Jan
    // 20" is refused.
    bool yearDigits = year.size() == 4;
    for (const QChar c : year)
        yearDigits = yearDigits && c.isDigit();
    // MaskDate also refuses a day the month lacks, such as 31 February.
    if (HasValidMonth(text) && yearDigits && MaskDate(text).isValid()) {
        m_result = text;
    } else {
        m_result.clear();
        Messages::Error(InvalidDateMessage);
    }
    // The dialog is accepted in both cases, so the caller tells a refusal only by the empty
    // Result().
    accept();
}
