#include "app/TFormInfo.h"
#include "app/TORMain.h"
#include "platform/AppPaths.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFormInfo::TFormInfo(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormInfo"));
    setWindowTitle(QStringLiteral("Über Haltweiser ") + TORMain::Instance().Version);
    setModal(true);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("<b>Haltweiser</b>"), this);
    QFont big = title->font();
    big.setPointSize(14);
    title->setFont(big);
    layout->addWidget(title);
    auto *text = new QLabel(InfoText(), this);
    text->setObjectName(QStringLiteral("lbInfo"));
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(text);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("&Ok"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btOk"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    setFixedWidth(420);
}

QString TFormInfo::InfoText() const
{
    return QStringLiteral(
               "Editor für Wagenstandsanzeiger: die Aushänge in den Bahnsteigvitrinen, die je Gleis "
               "jeden haltenden Zug mit Uhrzeit, Zugnummern, Zugname, Hinweisen, Zielen und der "
               "Reihung seiner Wagen unter den Bahnsteigabschnitten zeigen.\n\n"
               "Version %1\n"
               "Programmordner: %2\n"
               "Konfigurationsdatei: Gleisfolge.ini im Programmordner")
        .arg(TORMain::Instance().Version, AppPaths::ApplicationDir());
}
