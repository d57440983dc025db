/*
 * Lets the user pick a date from a calendar. Pick shows the given date, or today for an invalid
 * one, and runs the dialog modally. The button takes the selected day, and Enter or a double click
 * takes the activated day. Pick writes back only a valid date from an accepted dialog.
 */
#include "dialogs/TFrameDateChange.h"
#include "platform/Messages.h"
#include "platform/TitleRoom.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

TFrameDateChange::TFrameDateChange(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrameDateChange"));
    setWindowTitle(QStringLiteral("Datum wählen..."));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    setModal(true);

    Calendar = new QCalendarWidget(this);
    Calendar->setObjectName(QStringLiteral("Calendar"));
    Calendar->setLocale(QLocale());
    Calendar->setFirstDayOfWeek(Qt::Monday);
    Calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    Calendar->setGridVisible(true);
    Button1 = new QPushButton(QStringLiteral("&Datum übernehmen"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Calendar);
    layout->addLayout(buttons);
    TitleRoom::Reserve(layout, windowTitle());
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setTabOrder(Calendar, Button1);

    // The button takes whatever day is selected in the calendar.
    connect(Button1, &QPushButton::clicked, this, [this]() { take(Calendar->selectedDate()); });
    // Enter or a double click on a day.
    connect(Calendar, &QCalendarWidget::activated, this, &TFrameDateChange::take);
}

void TFrameDateChange::SetDate(const QDate &date)
{
    // Reset so that closing without a pick cannot return an earlier date.
    m_date = QDate();
    const QDate shown = date.isValid() ? date : QDate::currentDate();
    Calendar->setSelectedDate(shown);
    // Turns the calendar to the month of the shown date.
    Calendar->setCurrentPage(shown.year(), shown.month());
}

void TFrameDateChange::take(const QDate &date)
{
    m_date = date;
    accept();
}

bool TFrameDateChange::Pick(QDate &date)
{
    SetDate(date);
    Calendar->setFocus();
    // Closing the window or an invalid date both return false and leave date unchanged.
    if (Messages::ExecModal(this) != QDialog::Accepted || !m_date.isValid())
        return false;
    date = m_date;
    return true;
}
