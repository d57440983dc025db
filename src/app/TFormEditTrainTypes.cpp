/*
 * A dialog for maintaining train types: a list of short names beside fields for priority, long
 * name and the four CMYK parts. All data goes through TORMain: ListTrainTypes fills the list, the
 * ReadTrainType* calls load the chosen entry, and the WriteTrainType* calls and DeleteTrainType
 * change it. Each explicit show resets the form; New unlocks the short-name field for a new entry,
 * and Save or Delete refills the list and clears the fields. m_filling keeps the list's own
 * signals from loading an entry while fillList rebuilds it.
 */
#include "app/TFormEditTrainTypes.h"
#include "app/TORMain.h"
#include "platform/Messages.h"

#include <QFont>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {
// A width of 0 leaves the width to the layout.
QLineEdit *makeEdit(QWidget *parent, const char *name, int width = 0)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    if (width > 0)
        e->setFixedWidth(width);
    return e;
}

QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    // Enter in an edit field must not trigger a button (it could delete an entry).
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}
} // namespace

TFormEditTrainTypes::TFormEditTrainTypes(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormEditTrainTypes"));
    setWindowTitle(QStringLiteral("Zuggattungen bearbeiten"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setSizeGripEnabled(false);

    lbTrainTypes = new QListWidget(this);
    lbTrainTypes->setObjectName(QStringLiteral("lbTrainTypes"));
    lbTrainTypes->setSelectionMode(QAbstractItemView::SingleSelection);
    lbTrainTypes->setMinimumWidth(140);

    ePrio = makeEdit(this, "ePrio", 60);
    eShortName = makeEdit(this, "eShortName");
    eLongName = makeEdit(this, "eLongName");
    eCMYK1 = makeEdit(this, "eCMYK1", 40);
    eCMYK2 = makeEdit(this, "eCMYK2", 40);
    eCMYK3 = makeEdit(this, "eCMYK3", 40);
    eCMYK4 = makeEdit(this, "eCMYK4", 40);
    eCMYK1->setToolTip(QStringLiteral("Cyan"));
    eCMYK2->setToolTip(QStringLiteral("Magenta"));
    eCMYK3->setToolTip(QStringLiteral("Gelb"));
    eCMYK4->setToolTip(QStringLiteral("Schwarz"));

    btNew = makeButton(this, "btNew", QStringLiteral("&Neu"));
    btSave = makeButton(this, "btSave", QStringLiteral("&Speichern"));
    btDelete = makeButton(this, "btDelete", QStringLiteral("&Löschen"));
    btClose = makeButton(this, "btClose", QStringLiteral("&Beenden"));

    auto *fields = new QGridLayout;
    auto addRow = [&](int row, const QString &caption, QWidget *field, const char *labelName) {
        auto *label = new QLabel(caption, this);
        label->setObjectName(QLatin1String(labelName));
        label->setBuddy(field);
        fields->addWidget(label, row, 0);
        fields->addWidget(field, row, 1);
    };
    addRow(0, QStringLiteral("Priorität:"), ePrio, "lPrio");
    addRow(1, QStringLiteral("Kurzbezeichnung:"), eShortName, "lShortName");
    addRow(2, QStringLiteral("Langbezeichnung:"), eLongName, "lLongName");
    auto *colourBox = new QWidget(this);
    auto *colourRow = new QHBoxLayout(colourBox);
    colourRow->setContentsMargins(0, 0, 0, 0);
    for (QLineEdit *e : {eCMYK1, eCMYK2, eCMYK3, eCMYK4})
        colourRow->addWidget(e);
    colourRow->addStretch();
    addRow(3, QStringLiteral("Farbe (CMYK):"), colourBox, "lCMYK");
    fields->setRowStretch(4, 1);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {btNew, btSave, btDelete, btClose})
        buttons->addWidget(b);

    auto *top = new QHBoxLayout;
    top->addWidget(lbTrainTypes);
    top->addLayout(fields, 1);
    auto *main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addLayout(buttons);
    // The dialog takes the layout's size hint and cannot be resized.
    main->setSizeConstraint(QLayout::SetFixedSize);

    // A mouse click loads the clicked entry through lbTrainTypesClick.
    connect(lbTrainTypes, &QListWidget::itemClicked, this, [this] { lbTrainTypesClick(); });
    // Moving through the list with the keyboard selects as a click does; mouse presses are
    // left to itemClicked so one click is handled once.
    connect(lbTrainTypes, &QListWidget::currentRowChanged, this, [this](int row) {
        // m_filling suppresses the row changes that clearing and setCurrentRow(-1) emit during
        // fillList, so a refill never loads an entry or shows an error.
        if (!m_filling && row >= 0 && QGuiApplication::mouseButtons() == Qt::NoButton)
            lbTrainTypesClick();
    });
    connect(btNew, &QPushButton::clicked, this, &TFormEditTrainTypes::btNewClick);
    connect(btSave, &QPushButton::clicked, this, &TFormEditTrainTypes::btSaveClick);
    connect(btDelete, &QPushButton::clicked, this, &TFormEditTrainTypes::btDeleteClick);
    connect(btClose, &QPushButton::clicked, this, &TFormEditTrainTypes::btCloseClick);
}

void TFormEditTrainTypes::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimised window;
    // only an explicit show or exec resets the form.
    if (!event->spontaneous())
        FormShow();
}

void TFormEditTrainTypes::clearFields()
{
    for (QLineEdit *e : {ePrio, eShortName, eLongName, eCMYK1, eCMYK2, eCMYK3, eCMYK4})
        e->clear();
}

void TFormEditTrainTypes::fillList()
{
    QStringList types;
    TORMain::Instance().ListTrainTypes(types);
    m_filling = true;
    lbTrainTypes->clear();
    lbTrainTypes->addItems(types);
    // Nothing is selected after a refill, so Delete reports an error until the user picks a row.
    lbTrainTypes->setCurrentRow(-1);
    m_filling = false;
}

void TFormEditTrainTypes::FormShow()
{
    clearFields();
    fillList();
    btNew->setEnabled(true);
    btDelete->setEnabled(true);
    // Outside New mode the short name cannot be edited, so Save writes to the loaded entry's name.
    eShortName->setEnabled(false);
    btClose->setFocus();
}

void TFormEditTrainTypes::lbTrainTypesClick()
{
    const QListWidgetItem *item = lbTrainTypes->currentItem();
    const QString name = item ? item->text().trimmed() : QString();
    if (name.isEmpty()) {
        Messages::Error(QStringLiteral("Keine Zuggattung markiert!"));
        return;
    }
    TORMain &app = TORMain::Instance();

    // Each value is checked on its own: a missing priority, long name or colour shows an error,
    // but the other fields are still filled.
    ePrio->setText(app.ReadTrainTypePriority(name));
    if (ePrio->text().isEmpty())
        Messages::Error(QStringLiteral("Keine Priorität zu dieser Zuggattung vorhanden!"));

    eShortName->setText(name);

    eLongName->setText(app.ReadTrainTypeLongName(name));
    if (eLongName->text().isEmpty())
        Messages::Error(QStringLiteral("Keine Langbezeichnung zu dieser Zuggattung vorhanden!"));

    const QString cmyk = app.ReadTrainTypeCmyk(name);
    // The colour is stored as four parts joined by '-': "0-100-80-0" fills 0, 100, 80 and 0, while
    // a shorter value such as "0-100" leaves the last two fields empty, since value() returns an
    // empty string past the end.
    const QStringList parts = cmyk.split(QLatin1Char('-'));
    QLineEdit *const colour[] = {eCMYK1, eCMYK2, eCMYK3, eCMYK4};
    for (int i = 0; i < 4; ++i)
        colour[i]->setText(cmyk.isEmpty() ? QString() : parts.value(i).trimmed());
    if (cmyk.isEmpty())
        Messages::Error(QStringLiteral("Keine CMYK-Farbwerte zu dieser Zuggattung vorhanden!"));
}

void TFormEditTrainTypes::btNewClick()
{
    // Refilling the list drops any selection before the user types a new short name.
    clearFields();
    fillList();
    eShortName->setEnabled(true);
    btNew->setEnabled(false);
    btDelete->setEnabled(false);
    eShortName->setFocus();
}

void TFormEditTrainTypes::btSaveClick()
{
    // The colour fields are not required: four empty fields give "---", and "0", "100", "", ""
    // give "0-100--".
    const QString colour = QStringList{eCMYK1->text().trimmed(), eCMYK2->text().trimmed(),
                                       eCMYK3->text().trimmed(), eCMYK4->text().trimmed()}
                               .join(QLatin1Char('-'));
    const QString name = eShortName->text().trimmed();
    const QString longName = eLongName->text().trimmed();
    const QString prio = ePrio->text().trimmed();
    if (name.isEmpty() || longName.isEmpty() || prio.isEmpty()) {
        Messages::Error(QStringLiteral("Alle Felder müssen ausgefüllt werden !"));
        return;
    }
    // The writes run in order and stop at the first failure; values written before it stay
    // written.
    TORMain &app = TORMain::Instance();
    // Each write shows its own message; the fields stay so the user can correct and retry.
    if (!app.WriteTrainTypePriority(name, prio) || !app.WriteTrainTypeLongName(name, longName)
        || !app.WriteTrainTypeCmyk(name, colour)) {
        Messages::Error(QStringLiteral("Fehler beim Speichern !"));
        return;
    }
    clearFields();
    fillList();
    btNew->setEnabled(true);
    btDelete->setEnabled(true);
    eShortName->setEnabled(false);
}

void TFormEditTrainTypes::btDeleteClick()
{
    const QListWidgetItem *item = lbTrainTypes->currentItem();
    // A current item can exist without being selected, so both are checked.
    if (!item || !item->isSelected()) {
        Messages::Error(QStringLiteral("Keine Zuggatung zum Löschen ausgewählt !"));
        return;
    }
    // DeleteTrainType's result is not checked; the list is refilled either way.
    TORMain::Instance().DeleteTrainType(item->text().trimmed());
    clearFields();
    fillList();
}

// reject closes the dialog with the Rejected result.
void TFormEditTrainTypes::btCloseClick() { reject(); }
