/*
 * Edits a train's departure time as "hh.mm" text. Fill keeps the train's text and shows it, with
 * "99.99" shown as an empty field. Leaving the field rewrites it through NormaliseTime. Ok either
 * keeps the original text, when the normalised field equals the normalised shown text, or returns
 * the new normalised time. "Ohne Uhrzeit" accepts with an empty result, and a part that is no
 * number keeps the dialog open after the message.
 */
#include "dialogs/TFormChangeDateTime.h"
#include "app/TORMain.h"
#include "platform/TitleRoom.h"
#include "platform/Messages.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Two digits, or "" when the part is no number (with the conversion message).
bool twoDigits(const QString &part, int limit, QString &out)
{
    const QString trimmed = part.trimmed();
    // An empty part pads to "00", so "9." reads as 9 hours and 0 minutes.
    QString padded = trimmed;
    while (padded.size() < 2)
        padded.prepend(QLatin1Char('0'));
    bool ok = false;
    // The conversion is in base 10, so padded parts such as "08" and "09" are read as decimal.
    const uint value = padded.toUInt(&ok, 10);
    if (!ok) {
        Messages::Error(QStringLiteral("„%1“ ist kein gültiger Ganzzahlwert.").arg(trimmed));
        return false;
    }
    // A value above the limit becomes "00", not the limit itself: "25.70" gives "00.00". A value
    // in range is padded, so 7 becomes "07".
    out = value > uint(limit) ? QStringLiteral("00") : QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
    return true;
}
} // namespace

TFormChangeDateTime::TFormChangeDateTime(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormChangeDateTime"));
    setWindowTitle(QStringLiteral("Bearbeiten: ") + TORMain::Instance().Version);
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    setModal(true);

    meZeit = new QLineEdit(this);
    meZeit->setObjectName(QStringLiteral("meZeit"));
    // Every digit may stay open: "9.5" is a time and becomes 09.05.
    meZeit->setInputMask(QStringLiteral("00.00"));
    meZeit->setFixedWidth(QFontMetrics(meZeit->font()).horizontalAdvance(QStringLiteral("00.00")) + 24);
    auto *label = new QLabel(QStringLiteral("Uhrzeit:"), this);
    label->setObjectName(QStringLiteral("lZeit"));
    label->setBuddy(meZeit);

    btOk = new QPushButton(QStringLiteral("&Ok"), this);
    btOk->setObjectName(QStringLiteral("btOk"));
    btOk->setDefault(true); // Enter in the field confirms
    bOhneZeit = new QPushButton(QStringLiteral("&Ohne Uhrzeit"), this);
    bOhneZeit->setObjectName(QStringLiteral("bOhneZeit"));
    btAbbrechen = new QPushButton(QStringLiteral("&Abbrechen"), this);
    btAbbrechen->setObjectName(QStringLiteral("btAbbrechen"));

    auto *field = new QHBoxLayout;
    field->addWidget(label);
    field->addWidget(meZeit);
    field->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btOk);
    buttons->addWidget(bOhneZeit);
    buttons->addWidget(btAbbrechen);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(field);
    layout->addLayout(buttons);
    TitleRoom::Reserve(layout, windowTitle());
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(meZeit, btOk);
    setTabOrder(btOk, bOhneZeit);
    setTabOrder(bOhneZeit, btAbbrechen);

    connect(meZeit, &QLineEdit::editingFinished, this, [this]() { normaliseField(); });
    connect(btOk, &QPushButton::clicked, this, &TFormChangeDateTime::btOkClick);
    connect(bOhneZeit, &QPushButton::clicked, this, &TFormChangeDateTime::bOhneZeitClick);
    connect(btAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
}

bool TFormChangeDateTime::NormaliseTime(const QString &text, QString &normalised)
{
    const int dot = text.indexOf(QLatin1Char('.'));
    // Without a dot the whole text counts as hours and the minutes as empty, so "9" gives "09.00".
    const QString hours = dot < 0 ? text : text.left(dot);
    const QString minutes = dot < 0 ? QString() : text.mid(dot + 1);
    // The empty mask is no time at all, not midnight.
    if (hours.trimmed().isEmpty() && minutes.trimmed().isEmpty()) {
        normalised.clear();
        return true;
    }
    QString h, m;
    // Hours are checked first. When they fail, the minutes are not converted, so only one message
    // appears.
    if (!twoDigits(hours, 23, h) || !twoDigits(minutes, 59, m))
        return false;
    normalised = h + QLatin1Char('.') + m;
    return true;
}

void TFormChangeDateTime::Fill(const QString &time)
{
    m_result.clear();
    m_original = time;
    const QString t = time.trimmed();
    // "99.99" is compared after trimming, so blanks around it do not hide it.
    meZeit->setText(t == QLatin1String("99.99") ? QString() : t);
    // The text is read back from the field after setText, so it holds what the mask made of the
    // time; Ok compares against this baseline.
    m_shown = meZeit->text();
}

void TFormChangeDateTime::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    setWindowTitle(QStringLiteral("Bearbeiten: ") + TORMain::Instance().Version);
    // Digits typed right after the dialog opens replace the time; Enter still confirms.
    meZeit->setFocus(Qt::OtherFocusReason);
    meZeit->selectAll();
}

bool TFormChangeDateTime::normaliseField()
{
    QString normalised;
    // On refusal the field keeps the user's text so that it can be corrected; twoDigits has
    // already shown the message.
    if (!NormaliseTime(meZeit->text(), normalised))
        return false;
    meZeit->setText(normalised);
    return true;
}

void TFormChangeDateTime::btOkClick()
{
    QString normalised;
    if (!NormaliseTime(meZeit->text(), normalised))
        return; // the field keeps its text
    QString shown;
    // Unchanged: the train keeps its time as it was written ("99.99", "8.5").
    const bool unchanged = NormaliseTime(m_shown, shown) && shown == normalised;
    // Example: Fill("99.99") shows an empty field. Ok on the still-empty field normalises both
    // texts to "", so the result is "99.99" again, not "".
    m_result = unchanged ? m_original : normalised;
    meZeit->clear();
    accept();
}

void TFormChangeDateTime::bOhneZeitClick()
{
    // An empty result stands for a train without time, the same value Ok gives for an emptied
    // field that differs from the train's old time.
    m_result.clear();
    meZeit->clear();
    accept();
}
