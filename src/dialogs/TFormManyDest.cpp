/*
 * Asks for one destination text that the caller applies to all marked wagons. Whenever the text
 * leaves the field, on Enter and on "Ok", lookupStation lets TORMain replace the typed text with
 * the station name it finds. "Ok" then copies the field into Result and accepts. Cancelling, Esc
 * and the close box clear Result instead. Each showing empties both the field and Result, so a
 * Result only ever belongs to the latest showing.
 */
#include "dialogs/TFormManyDest.h"
#include "app/TORMain.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString caption()
{
    // The version text is trimmed before it is appended to the fixed caption.
    return QStringLiteral("Zielbahnhof für alle markierten Wagen: ") +
           TORMain::Instance().Version.trimmed();
}
} // namespace

TFormManyDest::TFormManyDest(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormManyDest"));
    setWindowTitle(caption());
    setModal(true);
    setFont(QFont(QStringLiteral("Tahoma"), 8));

    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("Zielbahnhof für alle markierten Wagen eingeben:"), this);
    label->setObjectName(QStringLiteral("Label1"));
    eManyDests = new QLineEdit(this);
    eManyDests->setObjectName(QStringLiteral("eManyDests"));
    eManyDests->setMinimumWidth(280);
    label->setBuddy(eManyDests);
    layout->addWidget(label);
    layout->addWidget(eManyDests);

    auto *buttons = new QHBoxLayout;
    btOk = new QPushButton(QStringLiteral("&Ok"), this);
    btOk->setObjectName(QStringLiteral("btOk"));
    btOk->setDefault(true);
    btCancel = new QPushButton(QStringLiteral("&Abbrechen"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    buttons->addStretch();
    buttons->addWidget(btOk);
    buttons->addWidget(btCancel);
    layout->addLayout(buttons);
    setTabOrder(eManyDests, btOk);
    setTabOrder(btOk, btCancel);

    // The filter is what runs the look-up when Tab or a mouse click moves focus out of the field.
    eManyDests->installEventFilter(this);
    // Enter in the field: the look-up first, then the default button "Ok" takes the text.
    connect(eManyDests, &QLineEdit::returnPressed, this, &TFormManyDest::lookupStation);
    connect(btOk, &QPushButton::clicked, this, &TFormManyDest::btOkClick);
    connect(btCancel, &QPushButton::clicked, this, &TFormManyDest::reject);
}

void TFormManyDest::showEvent(QShowEvent *event)
{
    // The field and Result are reset on every showing, not only once in the constructor.
    eManyDests->clear();
    Result.clear();
    setWindowTitle(caption());
    QDialog::showEvent(event);
    // Focus starts on the default button, so Enter pressed straight away accepts the empty field,
    // which gives a blank Result.
    btOk->setFocus();
}

void TFormManyDest::lookupStation()
{
    const QString text = eManyDests->text();
    // Blank or all-space text is left as it is and never passed to the look-up.
    if (text.trimmed().isEmpty())
        return;
    const QString name = TORMain::Instance().LookupStation(text);
    // A result of "0", or the same text, leaves the field as the user typed it. Any other name
    // replaces it.
    if (name != QLatin1String("0") && name != text)
        eManyDests->setText(name);
}

void TFormManyDest::btOkClick()
{
    // Alt+O does not leave the field: look the text up all the same.
    lookupStation();
    // Result takes the text after the look-up above, so it holds the found name when there was
    // one.
    Result = eManyDests->text();
    accept();
}

void TFormManyDest::reject()
{
    // A blank Result tells the caller that nothing was chosen.
    Result.clear();
    QDialog::reject();
}

bool TFormManyDest::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == eManyDests && event->type() == QEvent::FocusOut)
        lookupStation();
    // The base call runs after the look-up, so the focus change still reaches the field.
    return QDialog::eventFilter(watched, event);
}
