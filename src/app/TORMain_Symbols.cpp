// The pictogram vocabulary as the dialogs use it through the application object.
#include "app/TORMain.h"
#include "model/WaggonClasses.h"

#include <QListWidget>
#include <QListWidgetItem>

// Both lookups pass straight to the pictogram functions, so dialogs and the rest of the program
// share one letter-to-text mapping.
QString TORMain::SymbolText(const QString &letter) const { return PictogramText(letter); }

QString TORMain::SymbolLetter(const QString &text) const { return PictogramLetter(text); }

bool TORMain::FillSymbolList(QListWidget *list) const
{
    if (!list)
        return false;
    list->clear();
    const QString order = PictogramOfferOrder();
    for (const QChar letter : order) {
        // Each item shows the pictogram text and keeps its one-letter string under Qt::UserRole,
        // so a selection yields the letter without a reverse lookup.
        auto *item = new QListWidgetItem(PictogramText(QString(letter)), list);
        item->setData(Qt::UserRole, QString(letter));
    }
    return true;
}
