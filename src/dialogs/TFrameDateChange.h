#pragma once
#include <QDate>
#include <QDialog>

class QCalendarWidget;
class QPushButton;

// "Datum wählen...": a month calendar whose date is taken with "&Datum übernehmen", Enter or a
// double click. Whoever opens it (the remarks editor, the showcase window's validity dates)
// presets a date and, when the dialog was accepted, takes Date().
class TFrameDateChange : public QDialog {
    Q_OBJECT
public:
    explicit TFrameDateChange(QWidget *parent = nullptr);

    QCalendarWidget *Calendar = nullptr;
    QPushButton *Button1 = nullptr;

    // The date shown when the window opens; an invalid date shows today.
    void SetDate(const QDate &date);
    QDate Date() const { return m_date; }

    // Opens the window modally on date; true with the taken date in date, false when it was
    // closed without taking one (date unchanged).
    bool Pick(QDate &date);

private:
    void take(const QDate &date);
    QDate m_date;
};
