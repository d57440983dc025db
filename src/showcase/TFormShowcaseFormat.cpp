/*
 * Edits one entry row of the summary page: the track, the paper and visible sizes, the showcase
 * type, the number of track indicators and the reprint flag. Prepare keeps the grid and the
 * clicked row. EntryOfRow maps that row to the record entry at the same position counted from the
 * first entry row. Fill shows that entry, or defaults with deletion disabled when the row holds
 * none. Ok writes into the found entry or appends a new one, Delete removes the row's entry, and
 * both redraw the summary grid before closing.
 */
#include "showcase/TFormShowcaseFormat.h"
#include "grid/TORDataToGrid.h"
#include "platform/HtmlGrid.h"
#include "platform/LocaleNumbers.h"
#include "platform/Messages.h"
#include "showcase/SizeFields.h"
#include "showcase/TORShowCase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
constexpr int kFirstEntryRow = 13; // the summary page's first entry row
} // namespace

TFormShowcaseFormat::TFormShowcaseFormat(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormShowcaseFormat"));
    setWindowTitle(QStringLiteral("Vitrinenformate"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    setModal(true);

    eTrack = new QLineEdit(this);
    eTrack->setObjectName(QStringLiteral("eTrack"));
    ePaperHeight = SizeFields::SizeEdit(this, "ePaperHeight");
    ePaperWidth = SizeFields::SizeEdit(this, "ePaperWidth");
    eVisibleHeight = SizeFields::SizeEdit(this, "eVisibleHeight");
    eVisibleWidth = SizeFields::SizeEdit(this, "eVisibleWidth");
    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Gleis:"), this), 0, 0);
    fields->addWidget(eTrack, 0, 2, 1, 3);
    SizeFields::AddRow(fields, 1, this, QStringLiteral("zu lieferndes Papierformat:"), ePaperHeight,
                       ePaperWidth, QStringLiteral("cm"));
    SizeFields::AddRow(fields, 2, this, QStringLiteral("davon sichtbare Fläche:"), eVisibleHeight,
                       eVisibleWidth, QStringLiteral("cm"));
    SizeFields::WarnWhenLarger(ePaperHeight, eVisibleHeight, true);
    SizeFields::WarnWhenLarger(ePaperWidth, eVisibleWidth, false);

    auto *kind = new QGroupBox(QStringLiteral(" Art der Vitrine "), this);
    auto *kindLayout = new QGridLayout(kind);
    const char *const names[4] = {"Einzelvitrine", "Doppelvitrine", "Dreifachvitrine", "Vierfachvitrine"};
    for (int i = 0; i < 4; ++i) {
        rbType[i] = new QRadioButton(QLatin1String(names[i]), kind);
        rbType[i]->setObjectName(QStringLiteral("rb") + QLatin1String(names[i]));
        kindLayout->addWidget(rbType[i], i / 2, i % 2);
    }
    cbCount = new QComboBox(this);
    cbCount->setObjectName(QStringLiteral("cbCount"));
    for (int i = 1; i <= 5; ++i)
        cbCount->addItem(QString::number(i));
    auto *countRow = new QHBoxLayout;
    countRow->addWidget(new QLabel(QStringLiteral("Anzahl der Haltweiser:"), this));
    countRow->addWidget(cbCount);
    countRow->addStretch();
    auto *reprint = new QGroupBox(QStringLiteral(" Nur bei Nachbestellung "), this);
    cbReprint = new QCheckBox(QStringLiteral("Dieses Gleis nachdrucken"), reprint);
    cbReprint->setObjectName(QStringLiteral("cbReprint"));
    (new QVBoxLayout(reprint))->addWidget(cbReprint);

    btOk = new QPushButton(QStringLiteral("&Ok"), this);
    btOk->setObjectName(QStringLiteral("btOk"));
    btOk->setDefault(true);
    btCancel = new QPushButton(QStringLiteral("&Abbrechen"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    btDeleteRow = new QPushButton(QStringLiteral("&Zeile löschen"), this);
    btDeleteRow->setObjectName(QStringLiteral("btDeleteRow"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btDeleteRow);
    buttons->addStretch();
    buttons->addWidget(btOk);
    buttons->addWidget(btCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(kind);
    layout->addLayout(countRow);
    layout->addWidget(reprint);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btOk, &QPushButton::clicked, this, &TFormShowcaseFormat::btOkClick);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btDeleteRow, &QPushButton::clicked, this, &TFormShowcaseFormat::btDeleteRowClick);
}

// Entries are found by position, not by their stored SummaryRow. For example, row 13 gives
// RowAt(0) and row 15 gives RowAt(2). Without a record the result is null.
TORShowCaseRows *TFormShowcaseFormat::EntryOfRow(int row)
{
    const TORShowCase *sc = TORDataToGrid::Instance().ShowCase();
    // The page lists the entries in record order from its first entry row on; what a row shows
    // is what it edits, wherever the entry was made.
    return sc ? sc->RowAt(row - kFirstEntryRow) : nullptr;
}

void TFormShowcaseFormat::Prepare(HtmlGrid *grid, int row, int col)
{
    m_grid = grid;
    m_row = row;
    m_col = col;
    Fill();
}

void TFormShowcaseFormat::Fill()
{
    const TORShowCaseRows *entry = EntryOfRow(m_row);
    // A row without an entry is shown through a default-constructed entry, so nothing is created
    // until Ok.
    const TORShowCaseRows blank;
    if (!entry)
        entry = &blank;
    eTrack->setText(entry->Gleis);
    ePaperHeight->setText(LocaleNumbers::FloatToStr(entry->PaperFormat_Height));
    ePaperWidth->setText(LocaleNumbers::FloatToStr(entry->PaperFormat_Width));
    eVisibleHeight->setText(LocaleNumbers::FloatToStr(entry->ShownPaperFormat_Height));
    eVisibleWidth->setText(LocaleNumbers::FloatToStr(entry->ShownPaperFormat_Width));
    // A stored type outside 1..4 shows as Einzelvitrine. The four radio buttons share one group
    // box, so checking one unchecks the others.
    const int type = entry->ShowCaseType >= 1 && entry->ShowCaseType <= 4 ? entry->ShowCaseType : 1;
    rbType[type - 1]->setChecked(true);
    // The count box holds "1" to "5". Any other stored count shows as "1".
    const int count = cbCount->findText(QString::number(entry->CountTrackIndicator));
    cbCount->setCurrentIndex(count >= 0 ? count : 0);
    cbReprint->setChecked(entry->Reprint);
    // Deletion is offered only for a row that shows a stored entry.
    btDeleteRow->setEnabled(entry != &blank);
    // shown() always returns eleven texts, so for an empty row the empty snapshot never matches,
    // and Ok always stores a new entry there, even when nothing was typed.
    m_filled = entry != &blank ? shown() : QStringList();
}

// The order of the texts only needs to stay the same between Fill and btOkClick. Each radio button
// adds "0" or "1".
QStringList TFormShowcaseFormat::shown() const
{
    QStringList texts{eTrack->text(), ePaperHeight->text(), ePaperWidth->text(), eVisibleHeight->text(),
                      eVisibleWidth->text(), cbCount->currentText(), QString::number(cbReprint->isChecked())};
    for (const auto *type : rbType)
        texts << QString::number(type->isChecked());
    return texts;
}

void TFormShowcaseFormat::btOkClick()
{
    SizeFields::Sizes sizes = {{ePaperHeight, ePaperWidth, eVisibleHeight, eVisibleWidth},
                               {"Fehler in der Eingabe der Papier - Höhe !",
                                "Fehler in der Eingabe der Papier - Breite !",
                                "Fehler in der Eingabe der sichtbaren Papier - Höhe !",
                                "Fehler in der Eingabe der sichtbaren Papier - Breite !"}};
    // Every value is read before anything is stored: a refused entry leaves the record as it was.
    if (shown() == m_filled) {
        accept();
        return;
    }
    // Empty fields are refused here, unlike in the order-number dialog. All four sizes must be
    // numbers before anything is written.
    if (!SizeFields::Read(sizes, false))
        return;
    TORDataToGrid &presenter = TORDataToGrid::Instance();
    if (!presenter.ShowCase())
        presenter.SetShowCase(std::make_unique<TORShowCase>());
    // The entry is looked up again after a record may just have been created. A fresh record has
    // no rows, so the result is null and a new entry is made.
    TORShowCaseRows *entry = EntryOfRow(m_row);
    const bool isNew = !entry;
    if (isNew)
        entry = new TORShowCaseRows;
    entry->Gleis = eTrack->text().trimmed();
    entry->PaperFormat_Height = sizes.values[0];
    entry->PaperFormat_Width = sizes.values[1];
    entry->ShownPaperFormat_Height = sizes.values[2];
    entry->ShownPaperFormat_Width = sizes.values[3];
    // Type 1 is the fallback when no radio button is checked.
    entry->ShowCaseType = 1;
    for (int i = 0; i < 4; ++i)
        if (rbType[i]->isChecked())
            entry->ShowCaseType = i + 1;
    entry->CountTrackIndicator = cbCount->currentText().toInt();
    entry->Reprint = cbReprint->isChecked();
    // The row is recorded on the entry, but EntryOfRow still finds entries by their position in
    // the record.
    entry->SummaryRow = m_row;
    // The new entry is appended only after all of its fields are set. It becomes the last
    // position, which the redrawn grid shows in the row after the previous last entry.
    if (isNew)
        presenter.ShowCase()->AppendRow(entry);
    redrawSummary();
    accept();
}

void TFormShowcaseFormat::btDeleteRowClick()
{
    // Removing an entry moves every later entry up by one summary row, because rows map to record
    // positions.
    TORShowCase *sc = TORDataToGrid::Instance().ShowCase();
    if (sc)
        sc->RemoveRow(EntryOfRow(m_row));
    redrawSummary();
    accept();
}

// Without a grid from Prepare the record still changes, but nothing is redrawn.
void TFormShowcaseFormat::redrawSummary()
{
    if (m_grid)
        TORDataToGrid::Instance().FillShowcaseGrid(m_grid);
}
