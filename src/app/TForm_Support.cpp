#include "app/TForm_Support.h"
#include "app/TORMain.h"
#include "app/TextWindow.h"


TForm_Support::TForm_Support(QWidget *parent) : QDialog(parent)
{
    BuildTextWindow(this, QStringLiteral("Form_Support"),
                    QStringLiteral("Support ") + TORMain::Instance().Version, SupportText(),
                    QStringLiteral("lbSupport"));
}

QString TForm_Support::SupportText() const
{
    return QStringLiteral(
               "Bei Fragen und Problemen wenden Sie sich bitte an die Fachbetreuung Haltweiser "
               "Ihrer Dienststelle.\n\n"
               "Bitte geben Sie dabei an:\n"
               "  - die Programmversion (%1),\n"
               "  - den Bahnhof und das betroffene Gleis,\n"
               "  - die Rohdaten- oder Transferdatei, mit der der Fehler auftritt,\n"
               "  - den genauen Wortlaut der Meldung, falls eine erschienen ist.\n\n"
               "Sicherungskopien gespeicherter Transferdateien liegen im Sicherungsordner.")
        .arg(TORMain::Instance().Version);
}
