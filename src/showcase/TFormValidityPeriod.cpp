/*
 * Lets the user set the two validity dates of the showcase record with calendar date edits.
 * showEvent reads the stored date texts each time the dialog is shown. Ok writes both dates back
 * as text, creating the record when the document has none. DateText and ParseDate convert between
 * dates and that stored text.
 */
#include "showcase/TFormValidityPeriod.h"
#include "app/TORMain.h"
#include "grid/TORDataToGrid.h"
#include "showcase/TORShowCase.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

// The locale's short date form, but always with a four-digit year: a two-digit year is
// ambiguous in an order that is kept for years.
static QString shortDateFormat()
{
    // For example, a short format such as "dd.MM.yy" becomes "dd.MM.yyyy". A format that already
    // holds "yyyy" is left unchanged.
    QString f = QLocale().dateFormat(QLocale::ShortFormat);
    if (!f.contains(QLatin1String("yyyy")))
        f.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return f;
}

TFormValidityPeriod::TFormValidityPeriod(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormValidityPeriod"));
    setWindowTitle(QStringLiteral("Gültigkeitszeitraum ") + TORMain::Instance().Version);
    setModal(true);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    eFrom = new QDateEdit(this);
    eFrom->setObjectName(QStringLiteral("eFrom"));
    eTo = new QDateEdit(this);
    eTo->setObjectName(QStringLiteral("eTo"));
    for (QDateEdit *e : {eFrom, eTo}) {
        e->setCalendarPopup(true);
        e->setDisplayFormat(shortDateFormat());
    }
    form->addRow(QStringLiteral("Gültig von:"), eFrom);
    form->addRow(QStringLiteral("Gültig bis:"), eTo);
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    btOk = new QPushButton(QStringLiteral("&Ok"), this);
    btOk->setObjectName(QStringLiteral("btOk"));
    btCancel = new QPushButton(QStringLiteral("&Abbrechen"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    buttons->addStretch();
    buttons->addWidget(btOk);
    buttons->addWidget(btCancel);
    layout->addLayout(buttons);
    connect(btOk, &QPushButton::clicked, this, &TFormValidityPeriod::btOkClick);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString TFormValidityPeriod::DateText(const QDate &date)
{
    // Used for display in the date edits and for storing, so what is shown and what is saved
    // agree.
    return QLocale().toString(date, shortDateFormat());
}

QDate TFormValidityPeriod::ParseDate(const QString &text)
{
    // Formats are tried from the stored form through the locale's own short form and a fixed
    // day.month.year form to ISO, so texts written under another format still load. An empty or
    // unmatched text ends as an invalid date.
    const QString t = text.trimmed();
    QDate d = QLocale().toDate(t, shortDateFormat());
    if (!d.isValid())
        d = QLocale().toDate(t, QLocale::ShortFormat);
    if (!d.isValid())
        d = QLocale().toDate(t, QStringLiteral("dd.MM.yyyy"));
    if (!d.isValid())
        d = QDate::fromString(t, Qt::ISODate);
    return d;
}

void TFormValidityPeriod::showEvent(QShowEvent *event)
{
    // The values are read on every show, so the edits follow the record as it is at that moment.
    QDialog::showEvent(event);
    const TORShowCase *sc = TORDataToGrid::Instance().ShowCase();
    const QDate today = QDate::currentDate();
    const QDate from = sc ? ParseDate(sc->OrderRangeFrom) : QDate();
    const QDate to = sc ? ParseDate(sc->OrderRangeTo) : QDate();
    eFrom->setDate(from.isValid() ? from : today);
    // A missing record or an unreadable date falls back to today, and for the end date to one year
    // from today.
    eTo->setDate(to.isValid() ? to : today.addYears(1));
    btOk->setFocus();
}

// Both dates are always written on Ok, even when unchanged, so a text stored in another format is
// rewritten in the current one.
void TFormValidityPeriod::btOkClick()
{
    TORDataToGrid &presenter = TORDataToGrid::Instance();
    if (!presenter.ShowCase())
        presenter.SetShowCase(std::make_unique<TORShowCase>());
    TORShowCase *sc = presenter.ShowCase();
    sc->OrderRangeFrom = DateText(eFrom->date());
    sc->OrderRangeTo = DateText(eTo->date());
    accept();
}
