/*
 * The full showcase order window has a header with the station, the validity period and the order
 * reason. It has two tabs listing the record's track entries and its collective entry, and an
 * entry panel for adding, changing or deleting one entry. It edits the record held by
 * TORDataToGrid in place. showEvent makes sure a record exists and calls Refresh, which rebuilds
 * the grids and empties the panel. Picking a grid row loads that entry and points m_selected at
 * it. Take-over, delete, reset and date picks change the record at once and emit RecordChanged,
 * while Ok and export first check and store the header. m_refreshing blocks row selection while
 * the grids are rebuilt.
 */
#include "showcase/TFormVitrine.h"
#include "app/TORMain.h"
#include "dialogs/TFrameDateChange.h"
#include "grid/TORDataToGrid.h"
#include "platform/HtmlGrid.h"
#include "platform/LocaleNumbers.h"
#include "platform/Messages.h"
#include "platform/TRadioGroup.h"
#include "showcase/ShowcaseOrder.h"
#include "showcase/TORShowCase.h"

#include <QCheckBox>
#include <algorithm>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Shown when rebuilding the grids from the record throws; the window then closes as rejected.
const QString kReadError = QStringLiteral("Fehler beim lesen der Vitrinendaten !");

// Takes at most nine characters and is sized for about six digits. The event filter empties it
// when focus leaves with no positive whole number.
QLineEdit *numberEdit(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(9);
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12);
    return e;
}

// The red Base colour is also the mark that IsMarked tests, so marking and testing both go through
// that palette role. Unmarking restores the style's standard Base colour.
void setMarked(QLineEdit *edit, bool marked)
{
    QPalette p = edit->palette();
    p.setColor(QPalette::Base, marked ? QColor(Qt::red) : edit->style()->standardPalette().color(QPalette::Base));
    edit->setPalette(p);
}

// A whole number as the order window takes it (blanks around it allowed).
bool readInt(const QLineEdit *edit, int &value)
{
    return LocaleNumbers::StrToInt(edit->text().trimmed(), value);
}

} // namespace

TFormVitrine::TFormVitrine(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormVitrine"));
    setWindowTitle(QStringLiteral("Vitrine ") + TORMain::Instance().Version);
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    setModal(true);
    setSizeGripEnabled(true);

    // ---- top panel: station, validity period, reason ----
    auto *lStation = new QLabel(QStringLiteral("Bestellung Haltweiser für: "), this);
    QFont big = lStation->font();
    big.setBold(true);
    big.setPointSize(10);
    lStation->setFont(big);
    eStation = new QLineEdit(this);
    eStation->setObjectName(QStringLiteral("eStation"));
    eStation->setMinimumWidth(260);
    lStation->setBuddy(eStation);
    auto *lBf = new QLabel(QStringLiteral("Bf"), this);
    lBf->setFont(big);

    auto *lFrom = new QLabel(QStringLiteral("Gültigkeitszeitraum von"), this);
    eFrom = new QLineEdit(this);
    eFrom->setObjectName(QStringLiteral("eFrom"));
    btFrom = new QPushButton(QStringLiteral("..."), this);
    btFrom->setObjectName(QStringLiteral("btFrom"));
    auto *lTo = new QLabel(QStringLiteral("bis"), this);
    eTo = new QLineEdit(this);
    eTo->setObjectName(QStringLiteral("eTo"));
    btTo = new QPushButton(QStringLiteral("..."), this);
    btTo->setObjectName(QStringLiteral("btTo"));
    for (QLineEdit *e : {eFrom, eTo}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::ClickFocus); // Tab goes on to the "..." button
        e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("00.00.0000")) + 24);
    }

    // Three reasons offered in three columns. The first reason is preset here and stays selected
    // when FillHeaderFields finds no known stored occasion.
    rgOccasion = new TRadioGroup(QStringLiteral("Grund der Bestellung:"),
                                 {QStringLiteral("Fahrplanwechsel"), QStringLiteral("Bestellung durch EVU"),
                                  QStringLiteral("Sonstiges")},
                                 3, this);
    rgOccasion->setObjectName(QStringLiteral("rgOccasion"));
    rgOccasion->SetItemIndex(0);

    auto *top = new QGridLayout;
    top->addWidget(lStation, 0, 0);
    auto *stationRow = new QHBoxLayout;
    stationRow->addWidget(eStation);
    stationRow->addWidget(lBf);
    stationRow->addStretch();
    top->addLayout(stationRow, 0, 1);
    top->addWidget(lFrom, 1, 0);
    auto *dates = new QHBoxLayout;
    dates->addWidget(eFrom);
    dates->addWidget(btFrom);
    dates->addSpacing(12);
    dates->addWidget(lTo);
    dates->addWidget(eTo);
    dates->addWidget(btTo);
    dates->addStretch();
    top->addLayout(dates, 1, 1);
    top->addWidget(rgOccasion, 0, 2, 2, 1);
    top->setColumnStretch(1, 1);

    // ---- middle: the two tabs ----
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    tsVitrine = new QWidget;
    tsVitrine->setObjectName(QStringLiteral("tsVitrine"));
    TrackGrid = new HtmlGrid(tsVitrine);
    TrackGrid->setObjectName(QStringLiteral("TrackGrid"));
    auto *l1 = new QVBoxLayout(tsVitrine);
    l1->addWidget(TrackGrid);
    tsCompleteTrack = new QWidget;
    tsCompleteTrack->setObjectName(QStringLiteral("tsCompleteTrack"));
    CompleteTrackGrid = new HtmlGrid(tsCompleteTrack);
    CompleteTrackGrid->setObjectName(QStringLiteral("CompleteTrackGrid"));
    TrackListBox = new HtmlGrid(tsCompleteTrack);
    TrackListBox->setObjectName(QStringLiteral("TrackListBox"));
    // The track list is a one-column grid whose width is fixed, so the collective grid beside it
    // takes all the extra space.
    TrackListBox->SetColCount(1);
    TrackListBox->SetColWidth(0, 80);
    TrackListBox->setFixedWidth(100);
    auto *l2 = new QHBoxLayout(tsCompleteTrack);
    l2->addWidget(CompleteTrackGrid, 1);
    l2->addWidget(TrackListBox);
    PageControl1->addTab(tsVitrine, QStringLiteral("Vitrine"));
    PageControl1->addTab(tsCompleteTrack, QStringLiteral("Sammel-HLTW"));
    // Whole rows are selected, one at a time, and no cell can be edited in place, so entries
    // change only through the panel below.
    for (HtmlGrid *g : {TrackGrid, CompleteTrackGrid, TrackListBox}) {
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setSelectionMode(QAbstractItemView::SingleSelection);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }

    // ---- bottom panel: the entry fields ----
    lTrack = new QLabel(QStringLiteral("Gleisnummer:"), this);
    eTrack = new QLineEdit(this);
    eTrack->setObjectName(QStringLiteral("eTrack"));
    eTrack->setFixedWidth(eTrack->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 12);
    lTrack->setBuddy(eTrack);
    eHeight = numberEdit(this, "eHeight");
    eWidth = numberEdit(this, "eWidth");
    eVisibleHeight = numberEdit(this, "eVisibleHeight");
    eVisibleWidth = numberEdit(this, "eVisibleWidth");
    cbShowCaseType = new QComboBox(this);
    cbShowCaseType->setObjectName(QStringLiteral("cbShowCaseType"));
    cbShowCaseType->addItems({QStringLiteral("Einzelvitrine [1]"), QStringLiteral("Doppelvitrine [2]"),
                              QStringLiteral("Dreifachvitrine [3]"), QStringLiteral("Vierfachvitrine [4]")});
    eCount = numberEdit(this, "eCount");
    rgLanguage = new TRadioGroup(QStringLiteral("Sprachauswahl"),
                                 {QStringLiteral("DE"), QStringLiteral("DE/EN"), QStringLiteral("DE/FR"),
                                  QStringLiteral("DE/EN/FR")},
                                 2, this);
    rgLanguage->setObjectName(QStringLiteral("rgLanguage"));
    rgMaterial = new TRadioGroup(QStringLiteral("Material"),
                                 {QStringLiteral("hinterleuchtet (BLF)"), QStringLiteral("Banner")}, 1, this);
    rgMaterial->setObjectName(QStringLiteral("rgMaterial"));
    rgOrder = new TRadioGroup(QStringLiteral("Bestellen"), {QStringLiteral("Ja"), QStringLiteral("Nein")}, 2, this);
    rgOrder->setObjectName(QStringLiteral("rgOrder"));
    cbCompleteTrack = new QCheckBox(QStringLiteral("zu Sammel-HLTW"), this);
    cbCompleteTrack->setObjectName(QStringLiteral("cbCompleteTrack"));
    btReset = new QPushButton(QStringLiteral("Best. zurück setzen"), this);
    btReset->setObjectName(QStringLiteral("btReset"));
    btReset->setToolTip(QStringLiteral("Bestellungen zurücksetzen"));
    btNew = new QPushButton(QStringLiteral("&Neu"), this);
    btNew->setObjectName(QStringLiteral("btNew"));
    btTakeOver = new QPushButton(QStringLiteral("&Übernehmen"), this);
    btTakeOver->setObjectName(QStringLiteral("btTakeOver"));
    btDelete = new QPushButton(QStringLiteral("&Löschen"), this);
    btDelete->setObjectName(QStringLiteral("btDelete"));

    auto *sizes = new QGridLayout;
    sizes->addWidget(lTrack, 0, 0);
    sizes->addWidget(eTrack, 0, 1, 1, 2);
    sizes->addWidget(new QLabel(QStringLiteral("Gesamtgrösse:"), this), 1, 0);
    sizes->addWidget(new QLabel(QStringLiteral("Höhe:"), this), 1, 1);
    sizes->addWidget(eHeight, 1, 2);
    sizes->addWidget(new QLabel(QStringLiteral("Breite:"), this), 1, 3);
    sizes->addWidget(eWidth, 1, 4);
    sizes->addWidget(new QLabel(QStringLiteral("[mm]"), this), 1, 5);
    sizes->addWidget(new QLabel(QStringLiteral("Davon sichtbar:"), this), 2, 0);
    sizes->addWidget(new QLabel(QStringLiteral("Höhe:"), this), 2, 1);
    sizes->addWidget(eVisibleHeight, 2, 2);
    sizes->addWidget(new QLabel(QStringLiteral("Breite:"), this), 2, 3);
    sizes->addWidget(eVisibleWidth, 2, 4);
    sizes->addWidget(new QLabel(QStringLiteral("[mm]"), this), 2, 5);

    auto *kind = new QGridLayout;
    kind->addWidget(new QLabel(QStringLiteral("Vitrinenart:"), this), 0, 0);
    kind->addWidget(cbShowCaseType, 0, 1, 1, 2);
    kind->addWidget(new QLabel(QStringLiteral("Anzahl:"), this), 1, 0);
    kind->addWidget(eCount, 1, 1);
    kind->addWidget(new QLabel(QStringLiteral("Stk."), this), 1, 2);
    kind->addWidget(cbCompleteTrack, 2, 0, 1, 3);

    auto *entryButtons = new QVBoxLayout;
    for (QPushButton *b : {btReset, btNew, btTakeOver, btDelete})
        entryButtons->addWidget(b);
    entryButtons->addStretch();

    // Material and ordering share a column, so that the panel fits a 1024 pixel screen.
    auto *choices = new QVBoxLayout;
    choices->addWidget(rgMaterial);
    choices->addWidget(rgOrder);
    auto *bottom = new QHBoxLayout;
    bottom->addLayout(sizes);
    bottom->addLayout(kind);
    bottom->addWidget(rgLanguage, 0, Qt::AlignTop);
    bottom->addLayout(choices);
    bottom->addStretch();
    bottom->addLayout(entryButtons);

    btOk = new QPushButton(QStringLiteral("&Ok"), this);
    btOk->setObjectName(QStringLiteral("btOk"));
    btExport = new QPushButton(QStringLiteral(" Bestellung &Exportieren"), this);
    btExport->setObjectName(QStringLiteral("btExport"));
    btCancel = new QPushButton(QStringLiteral("&Abbrechen"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btOk);
    buttons->addWidget(btExport);
    buttons->addWidget(btCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(bottom);
    layout->addLayout(buttons);

    // Leaving one of these fields unmarks it, and for the number fields also empties any text that
    // is not a positive whole number.
    for (QWidget *w : std::initializer_list<QWidget *>{eStation, eTrack, eHeight, eWidth, eVisibleHeight,
                                                        eVisibleWidth, eCount})
        w->installEventFilter(this);

    connect(btNew, &QPushButton::clicked, this, &TFormVitrine::btNewClick);
    connect(btTakeOver, &QPushButton::clicked, this, &TFormVitrine::btTakeOverClick);
    connect(btDelete, &QPushButton::clicked, this, &TFormVitrine::btDeleteClick);
    connect(btReset, &QPushButton::clicked, this, &TFormVitrine::btResetClick);
    connect(btOk, &QPushButton::clicked, this, &TFormVitrine::btOkClick);
    connect(btExport, &QPushButton::clicked, this, &TFormVitrine::btExportClick);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btFrom, &QPushButton::clicked, this, [this]() { PickDate(eFrom, true); });
    connect(btTo, &QPushButton::clicked, this, [this]() { PickDate(eTo, false); });
    // Changing tabs switches the panel between a track entry and the collective entry.
    connect(PageControl1, &QTabWidget::currentChanged, this, &TFormVitrine::PageControl1Change);
    for (HtmlGrid *g : {TrackGrid, CompleteTrackGrid})
        connect(g, &HtmlGrid::CellSelected, this, [this, g](int, int row) { SelectRow(g, row); });
    for (QLineEdit *e : {eFrom, eTo})
        connect(e, &QLineEdit::textChanged, this, [e]() { setMarked(e, false); });

    // The grids start with headers only; the record is read when the window is shown.
    ShowcaseOrder::BuildHeader(TrackGrid, false);
    ShowcaseOrder::BuildHeader(CompleteTrackGrid, true);
    ShowcaseOrder::BuildTrackList(TrackListBox, nullptr);
    ClearFields();
    resize(1100, 700); // the size it returns to from maximised
    setWindowState(Qt::WindowMaximized);
}

TORShowCase *TFormVitrine::record() const { return TORDataToGrid::Instance().ShowCase(); }

bool TFormVitrine::OnCompleteTrackTab() const { return PageControl1->currentWidget() == tsCompleteTrack; }

bool TFormVitrine::IsMarked(const QLineEdit *edit)
{
    return edit->palette().color(QPalette::Base) == QColor(Qt::red);
}

// Track "0" is named as the collective entry. For example, track "12" gives "Soll der Vitrinen
// Eintrag für Gleis 12 wirklich gelöscht werden ?".
QString TFormVitrine::DeleteQuestion(const QString &gleis)
{
    return QStringLiteral("Soll der Vitrinen Eintrag für ") +
           (gleis == QLatin1String("0") ? QStringLiteral(" Sammel-HWG") : QStringLiteral("Gleis ") + gleis) +
           QStringLiteral(" wirklich gelöscht werden ?");
}

void TFormVitrine::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return; // shown again after being minimised: nothing to read anew
    // The title is built again on each show, so it follows the application's Version at that time.
    setWindowTitle(QStringLiteral("Vitrine ") + TORMain::Instance().Version);
    // The window edits the record in place; a document without one gets an empty one here.
    TORDataToGrid &presenter = TORDataToGrid::Instance();
    if (!presenter.ShowCase())
        presenter.SetShowCase(std::make_unique<TORShowCase>());
    // m_tab is set before anything else, so a currentChanged signal with the same index does
    // nothing in PageControl1Change.
    m_tab = PageControl1->currentIndex();
    ApplyTabState();
    Refresh(true);
}

bool TFormVitrine::Refresh(bool header)
{
    // While this is true, the CellSelected signals that the rebuild may emit are ignored by
    // SelectRow. It is reset on both the success path and the failure path.
    m_refreshing = true;
    try {
        TORShowCase *sc = record();
        ShowcaseOrder::FillGrids(sc, TrackGrid, CompleteTrackGrid);
        ShowcaseOrder::BuildTrackList(TrackListBox, sc);
        // The same column is hidden by ApplyTabState; it is set again because the grid has just
        // been rebuilt.
        CompleteTrackGrid->setColumnHidden(11, OnCompleteTrackTab());
        m_refreshing = false;
        // ClearFields drops m_selected, so after any refresh no entry is selected until a row is
        // picked again.
        ClearFields();
        if (header)
            FillHeaderFields();
        btOk->setFocus();
        return true;
    } catch (...) {
        m_refreshing = false;
        Messages::Error(kReadError);
        reject();
        return false;
    }
}

void TFormVitrine::FillHeaderFields()
{
    const TORShowCase *sc = record();
    if (!sc)
        return;
    // A lookup result of "0" is treated as no match, and the stored name is shown as it is.
    const QString name = TORMain::Instance().LookupStation(sc->StationName);
    eStation->setText(name != QLatin1String("0") ? name : sc->StationName);
    setMarked(eStation, false);
    // An empty stored date leaves the date field as it was. An occasion that OccasionIndex does
    // not recognise, given as a negative index, keeps the current radio choice.
    if (!sc->OrderRangeFrom.isEmpty())
        eFrom->setText(sc->OrderRangeFrom);
    if (!sc->OrderRangeTo.isEmpty())
        eTo->setText(sc->OrderRangeTo);
    const int occasion = ShowcaseOrder::OccasionIndex(sc->OrderOccasion);
    if (occasion >= 0)
        rgOccasion->SetItemIndex(occasion);
}

void TFormVitrine::ClearFields()
{
    // Dropping the selection here means the next take-over creates a new entry unless a row is
    // picked first.
    m_selected = nullptr;
    for (QLineEdit *e : {eTrack, eHeight, eWidth, eVisibleHeight, eVisibleWidth, eCount}) {
        e->clear();
        setMarked(e, false);
    }
    cbShowCaseType->setCurrentIndex(0);
    rgLanguage->SetItemIndex(0);
    rgMaterial->SetItemIndex(0);
    rgOrder->SetItemIndex(0);
    cbCompleteTrack->setChecked(false);
    // The track field is hidden on the collective tab, so focus goes to it only on the track tab.
    if (eTrack->isVisible())
        eTrack->setFocus();
}

void TFormVitrine::btNewClick()
{
    ClearFields();
    eTrack->setFocus();
}

void TFormVitrine::LoadEntry(const TORShowCaseRows *entry)
{
    eTrack->setText(entry->Gleis);
    eHeight->setText(LocaleNumbers::FloatToStr(entry->PaperFormat_Height));
    eWidth->setText(LocaleNumbers::FloatToStr(entry->PaperFormat_Width));
    eVisibleHeight->setText(LocaleNumbers::FloatToStr(entry->ShownPaperFormat_Height));
    eVisibleWidth->setText(LocaleNumbers::FloatToStr(entry->ShownPaperFormat_Width));
    // A type outside 1..4 shows as the first type. Material other than "Banner" shows as BLF, and
    // a language matching none of kLanguages shows as the first language.
    cbShowCaseType->setCurrentIndex(entry->ShowCaseType >= 1 && entry->ShowCaseType <= 4 ? entry->ShowCaseType - 1 : 0);
    eCount->setText(QString::number(entry->CountTrackIndicator));
    cbCompleteTrack->setChecked(entry->CompleteTrack);
    rgMaterial->SetItemIndex(entry->Material == QLatin1String("Banner") ? 1 : 0);
    rgOrder->SetItemIndex(entry->Order ? 0 : 1);
    int language = 0;
    for (int i = 0; i < 4; ++i)
        if (entry->Language == QLatin1String(ShowcaseOrder::kLanguages[i]))
            language = i;
    rgLanguage->SetItemIndex(language);
}

void TFormVitrine::SelectRow(HtmlGrid *grid, int row)
{
    if (m_refreshing)
        return;
    // Each entry row keeps its entry pointer in column 0. Rows before kHeaderRows are header rows
    // and give no entry.
    auto *entry = row >= ShowcaseOrder::kHeaderRows && row < grid->RowCount()
                      ? static_cast<TORShowCaseRows *>(grid->CellObject(0, row))
                      : nullptr;
    // Only an entry the record still holds.
    const TORShowCase *sc = record();
    // The pointer is compared against the record's rows before use, so a pointer left in a grid
    // after its entry was removed is not loaded.
    if (entry && sc && std::find(sc->Rows().begin(), sc->Rows().end(), entry) == sc->Rows().end())
        entry = nullptr;
    if (!entry) {
        // Clicking a header row or a stale row empties the panel, as Neu does.
        btNewClick();
        return;
    }
    ClearFields();
    LoadEntry(entry);
    m_selected = entry;
}

// An empty field, or one of blanks only, is marked red, focused and reported, and the caller stops
// at the first one.
bool TFormVitrine::RequireField(QLineEdit *edit, const QString &message)
{
    if (!edit->text().trimmed().isEmpty())
        return true;
    setMarked(edit, true);
    edit->setFocus();
    Messages::Error(message);
    return false;
}

void TFormVitrine::btTakeOverClick()
{
    TORShowCase *sc = record();
    if (!sc)
        return;
    const bool collective = OnCompleteTrackTab();
    TORShowCaseRows *entry = m_selected;
    // A new entry needs a track number on the track tab and all five numbers. On the collective
    // tab, an existing collective entry makes Refresh empty the panel instead of adding a second
    // one. An entry already selected skips these presence checks.
    if (!entry) {
        if (!collective) {
            if (!RequireField(eTrack, QStringLiteral("Eine gültige Gleissnummer muss angegeben werden !")))
                return;
        } else if (sc->FindRow(QStringLiteral("0"))) {
            Refresh(false); // one collective entry only
            return;
        }
        if (!RequireField(eHeight, QStringLiteral("Eine Vitrinenhöhe muss angegeben werden !")) ||
            !RequireField(eWidth, QStringLiteral("Eine Vitrinenbreite muss angegeben werden !")) ||
            !RequireField(eVisibleHeight, QStringLiteral("Sichtbare Höhe muss angegeben werden !")) ||
            !RequireField(eVisibleWidth, QStringLiteral("Sichtbare Breite muss angegeben werden !")) ||
            !RequireField(eCount, QStringLiteral("Anzahl der Exemplare muss angeben werden !")))
            return;
    }
    // Track "0" is the collective entry, whichever tab names it: there is one only.
    if (!collective && eTrack->text().trimmed() == QLatin1String("0")) {
        const TORShowCaseRows *existing = sc->FindRow(QStringLiteral("0"));
        // The selected entry may keep track "0"; only another entry with that track is refused.
        if (existing && existing != entry) {
            setMarked(eTrack, true);
            eTrack->setFocus();
            Messages::Error(QStringLiteral("Es gibt bereits eine Sammel-HLTW-Bestellung (Gleis 0) !"));
            return;
        }
    }
    // All five numbers are read before anything is written, so a bad field leaves the selected
    // entry untouched.
    int height = 0, width = 0, visibleHeight = 0, visibleWidth = 0, count = 0;
    if (!readInt(eHeight, height) || !readInt(eWidth, width) || !readInt(eVisibleHeight, visibleHeight) ||
        !readInt(eVisibleWidth, visibleWidth) || !readInt(eCount, count)) {
        Messages::Error(QStringLiteral("Fehler beim Anlegen der Vitrinen-Bestellung -> Maße prüfen!"));
        return;
    }
    const bool isNew = !entry;
    if (isNew)
        entry = new TORShowCaseRows;
    // The track field is hidden on the collective tab, so the collective entry always gets track
    // "0".
    entry->Gleis = collective ? QStringLiteral("0") : eTrack->text().trimmed();
    entry->PaperFormat_Height = height;
    entry->PaperFormat_Width = width;
    entry->ShownPaperFormat_Height = visibleHeight;
    entry->ShownPaperFormat_Width = visibleWidth;
    // The type is stored as 1..4, one above the combo box index.
    entry->ShowCaseType = cbShowCaseType->currentIndex() + 1;
    entry->CountTrackIndicator = count;
    entry->Material = rgMaterial->ItemIndex() == 1 ? QStringLiteral("Banner") : QStringLiteral("BLF");
    entry->Order = rgOrder->ItemIndex() == 0;
    // The check box is hidden on the collective tab: the collective entry keeps its flag.
    if (!collective || isNew)
        entry->CompleteTrack = !collective && cbCompleteTrack->isChecked();
    const int language = rgLanguage->ItemIndex();
    // A negative ItemIndex, meaning nothing chosen, stores an empty language.
    entry->Language = language >= 0 ? QLatin1String(ShowcaseOrder::kLanguages[language]) : QString();
    // The new entry is appended only after all its fields are set. Refresh(false) then rebuilds
    // the grids and empties the panel, but keeps the header fields as typed.
    if (isNew)
        sc->AppendRow(entry);
    emit RecordChanged();
    Refresh(false);
}

void TFormVitrine::btDeleteClick()
{
    TORShowCase *sc = record();
    if (!m_selected || !sc)
        return;
    // The track text is copied first, because the entry that is removed is the one FindRow returns
    // for this track.
    const QString gleis = m_selected->Gleis;
    if (Messages::Confirm(DeleteQuestion(gleis))) {
        try {
            TORShowCaseRows *first = sc->FindRow(gleis);
            // A missing entry or a failed removal is turned into an exception and shown as a
            // deletion error.
            if (!first || !sc->RemoveRow(first))
                throw 1;
            m_selected = nullptr;
            emit RecordChanged();
        } catch (...) {
            Messages::Error(QStringLiteral("Fehler beim löschen des Datensatzes !"));
        }
    }
    // The refresh runs whether or not the user confirmed, and reloads the station field from the
    // record.
    Refresh(true);
}

void TFormVitrine::btResetClick()
{
    TORShowCase *sc = record();
    if (!sc)
        return;
    bool changed = false;
    for (TORShowCaseRows *entry : sc->Rows()) {
        // changed becomes true only if at least one entry was ordered, so RecordChanged fires only
        // when a flag really changes.
        changed = changed || entry->Order;
        entry->Order = false;
    }
    if (changed)
        emit RecordChanged();
    Refresh(true);
}

// The track number and the collective check box are meaningless for the collective entry, so they
// are hidden on that tab.
void TFormVitrine::ApplyTabState()
{
    const bool collective = OnCompleteTrackTab();
    eTrack->setVisible(!collective);
    lTrack->setVisible(!collective);
    cbCompleteTrack->setVisible(!collective);
    CompleteTrackGrid->setColumnHidden(11, collective);
}

void TFormVitrine::PageControl1Change(int index)
{
    // This is ignored while the window is hidden, because showEvent applies the tab itself. It is
    // also ignored for the tab already recorded.
    if (index == m_tab || !isVisible())
        return;
    m_tab = index;
    ApplyTabState();
    Refresh(true);
}

// The calendar is created on first use with this window as its parent and is kept for later picks.
TFrameDateChange *TFormVitrine::Calendar()
{
    if (!m_calendar)
        m_calendar = new TFrameDateChange(this);
    return m_calendar;
}

void TFormVitrine::PickDate(QLineEdit *edit, bool from)
{
    // The calendar starts at today, not at the date the field shows. When Pick returns false,
    // nothing changes.
    QDate date = QDate::currentDate();
    if (!Calendar()->Pick(date))
        return;
    const QString text = ShowcaseOrder::DateText(date);
    edit->setText(text);
    if (TORShowCase *sc = record()) {
        // The picked date is written to the record at once, not only on Ok. RecordChanged fires
        // only when the stored text differs.
        QString &stored = from ? sc->OrderRangeFrom : sc->OrderRangeTo;
        if (stored != text) {
            stored = text;
            emit RecordChanged();
        }
    }
}

bool TFormVitrine::CheckAndStore()
{
    // The station and both dates must be non-empty. For an empty date, focus goes to its "..."
    // button, because the date field itself is read-only.
    if (eStation->text().trimmed().isEmpty()) {
        setMarked(eStation, true);
        eStation->setFocus();
        Messages::Error(QStringLiteral("Ein Bahnhofsname muss angegeben werden !"));
        return false;
    }
    for (auto [edit, button] : {std::pair{eFrom, btFrom}, std::pair{eTo, btTo}}) {
        if (edit->text().trimmed().isEmpty()) {
            setMarked(edit, true);
            button->setFocus();
            Messages::Error(QStringLiteral("Ein Datum muss angegeben werden !"));
            return false;
        }
    }
    try {
        TORShowCase *sc = record();
        // A missing record becomes an exception and is reported as a storing error.
        if (!sc)
            throw 1;
        const QString station = eStation->text().trimmed();
        const int occasion = rgOccasion->ItemIndex();
        // With no reason chosen, the first reason's text is stored.
        const QString occasionText = ShowcaseOrder::OccasionText(occasion < 0 ? 0 : occasion);
        // changed is computed before the setters run, so RecordChanged fires only when a header
        // value really differs.
        const bool changed = sc->StationName != station || sc->OrderRangeFrom != eFrom->text() ||
                             sc->OrderRangeTo != eTo->text() || sc->OrderOccasion != occasionText;
        sc->SetStationName(station);
        sc->OrderRangeFrom = eFrom->text();
        sc->OrderRangeTo = eTo->text();
        sc->SetOrderOccasion(occasionText);
        if (changed)
            emit RecordChanged();
        return true;
    } catch (...) {
        Messages::Error(QStringLiteral("Fehler beim speichern der Vitrinendaten !"));
        return false;
    }
}

void TFormVitrine::btOkClick()
{
    if (CheckAndStore())
        accept();
}

void TFormVitrine::btExportClick()
{
    CheckAndStore(); // a failed check has shown its message; the stored values are written
    const TORShowCase *sc = record();
    if (!sc)
        return;
    const QString document = ShowcaseOrder::RequestDocument(
        *sc, CompleteTrackGrid->ToHtmlTable(), TrackGrid->ToHtmlTable(), TrackListBox->ToHtmlTable());
    // The station name proposes the file name; characters no file name may hold become "_".
    QString name = sc->StationName;
    // For example, a station name "A/B" proposes the file name "A_B_EXPORT".
    name.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")), QStringLiteral("_"));
    MessageResponder::FileRequest request;
    request.title = QStringLiteral("Bestellung exportieren");
    request.directory = ExportDirectory;
    request.fileName = name + QStringLiteral("_EXPORT");
    request.filter = QStringLiteral("HTML-Datei (*.html)");
    request.defaultExtension = QStringLiteral("html");
    const QString file = Messages::SaveFile(request);
    // An empty file name means no file was chosen, and the export stops without a message.
    if (file.isEmpty())
        return;
    if (!ShowcaseOrder::SaveRequestDocument(file, document))
        Messages::Error(QStringLiteral("Die Bestellanforderung konnte nicht gespeichert werden:\n") + file);
}

void TFormVitrine::FilterNumberField(QLineEdit *edit)
{
    // Keeps the trimmed text only when it reads as a whole number above zero, so " 7 " becomes
    // "7", while "0" or "-3" leave the field empty.
    const QString text = edit->text().trimmed();
    int value = 0;
    edit->setText(LocaleNumbers::StrToInt(text, value) && value > 0 ? text : QString());
}

bool TFormVitrine::eventFilter(QObject *watched, QEvent *event)
{
    // Focus that goes to a message box or a menu comes back: that is no leaving of the field.
    const auto reason = event->type() == QEvent::FocusOut ? static_cast<QFocusEvent *>(event)->reason()
                                                          : Qt::OtherFocusReason;
    if (event->type() == QEvent::FocusOut && reason != Qt::ActiveWindowFocusReason &&
        reason != Qt::PopupFocusReason) {
        auto *edit = qobject_cast<QLineEdit *>(watched);
        // The track field is left as typed, since a track number is free text here. The station
        // field is only unmarked.
        if (edit && edit != eTrack) {
            if (edit != eStation)
                FilterNumberField(edit);
            setMarked(edit, false);
        }
    }
    // The event is always passed on and never consumed, so the field still loses focus normally.
    return QDialog::eventFilter(watched, event);
}

void TFormVitrine::done(int result)
{
    QDialog::done(result);
    // What the window showed goes with it; the record keeps what was stored.
    m_refreshing = true;
    ShowcaseOrder::BuildHeader(TrackGrid, false);
    ShowcaseOrder::BuildHeader(CompleteTrackGrid, true);
    ShowcaseOrder::BuildTrackList(TrackListBox, nullptr);
    m_refreshing = false;
    for (QLineEdit *e : {eStation, eFrom, eTo}) {
        e->clear();
        setMarked(e, false);
    }
    rgOccasion->SetItemIndex(0);
    ClearFields();
    // The track-tab controls are made visible again; showEvent applies the current tab again on
    // the next show.
    eTrack->setVisible(true);
    lTrack->setVisible(true);
    cbCompleteTrack->setVisible(true);
}
