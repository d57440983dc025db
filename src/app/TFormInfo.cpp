#include "app/TFormInfo.h"
#include "app/TORMain.h"
#include "app/TextWindow.h"
#include "platform/AppPaths.h"

#include <QLabel>
#include <QVBoxLayout>

TFormInfo::TFormInfo(QWidget *parent) : QDialog(parent)
{
    QVBoxLayout *layout = BuildTextWindow(this, QStringLiteral("FormInfo"),
                                          QStringLiteral("Über Haltweiser ") + TORMain::Instance().Version,
                                          InfoText(), QStringLiteral("lbInfo"));
    auto *title = new QLabel(QStringLiteral("<b>Haltweiser</b>"), this);
    QFont big = title->font();
    big.setPointSize(14);
    title->setFont(big);
    layout->insertWidget(0, title);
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
