#include "app/TForm_Support.h"
#include "app/TORMain.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TForm_Support::TForm_Support(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form_Support"));
    setWindowTitle(QStringLiteral("Support ") + TORMain::Instance().Version);
    setModal(true);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    auto *layout = new QVBoxLayout(this);
    auto *text = new QLabel(SupportText(), this);
    text->setObjectName(QStringLiteral("lbSupport"));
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
