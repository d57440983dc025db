/*
 * Edits the order header of the showcase record: the order number, the order kind, the two
 * validity dates and an additional collective order with its copies and four sizes. Prepare keeps
 * the summary grid and the clicked cell, then calls Fill. Fill copies the record, or a blank one
 * when none exists, into the controls and keeps a snapshot of what they show. Ok stores only when
 * the controls differ from that snapshot, and then redraws the grid. The user's choices of order
 * kind and extra order decide whether the size panel is enabled, and each such choice empties the
 * sizes. done resets every control when the dialog closes.
 */
#include "showcase/TFormEditPartNumber.h"
#include "dialogs/TFormChangeDate.h"
#include "grid/TORDataToGrid.h"
#include "platform/HtmlGrid.h"
#include "platform/LocaleNumbers.h"
#include "platform/Messages.h"
#include "showcase/ShowcaseOrder.h"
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
#include <QVBoxLayout>

// Serves both as the button caption and as a marker. Fill shows it for an empty stored date, and
// btOkClick turns it back into an empty string.
const QString TFormEditPartNumber::NoDate = QStringLiteral("Datum auswählen");

namespace {
// This is an index into OrderKinds(), compared with cbOrderKind's current index in Fill and
// orderKindChanged, so the order of that list must stay as it is.
constexpr int kAllTracksOnOnePoster = 3; // the fourth order kind

QComboBox *countBox(QWidget *parent, const char *name)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    for (int i = 1; i <= 8; ++i)
        c->addItem(QString::number(i));
    return c;
}
} // namespace

// The record stores the chosen caption itself in OrderKind, so Fill matches it with findText. A
// stored text that is none of these shows as the first kind, and storing then writes that first
// caption.
const QStringList &TFormEditPartNumber::OrderKinds()
{
    static const QStringList kinds = {
        QStringLiteral("Alle Gleise bestellen (Normalfall bei Fahrplanumstellung)"),
        QStringLiteral("Nur markierte, komplette Gleise nachbestellen"),
        QStringLiteral("Nur markierte, einzelne Züge nachbestellen"),
        QStringLiteral("Nur Haltweiser mit allen Zügen von allen Gleisen")};
    return kinds;
}

TFormEditPartNumber::TFormEditPartNumber(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormEditPartNumber"));
    setWindowTitle(QStringLiteral("Angabe von Bestellnummer und -art"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    setModal(true);

    ePartNumber = new QLineEdit(this);
    ePartNumber->setObjectName(QStringLiteral("ePartNumber"));
    btDateFrom = new QPushButton(NoDate, this);
    btDateFrom->setObjectName(QStringLiteral("btDateFrom"));
    btDateTo = new QPushButton(NoDate, this);
    btDateTo->setObjectName(QStringLiteral("btDateTo"));
    cbOrderKind = new QComboBox(this);
    cbOrderKind->setObjectName(QStringLiteral("cbOrderKind"));
    cbOrderKind->addItems(OrderKinds());
    cbExtraOrder = new QCheckBox(QStringLiteral("Zusätzliche Bestellung:"), this);
    cbExtraOrder->setObjectName(QStringLiteral("cbExtraOrder"));

    auto *head = new QGridLayout;
    head->addWidget(new QLabel(QStringLiteral("Ferno - Interne Bestellnummer:"), this), 0, 0);
    head->addWidget(ePartNumber, 0, 1, 1, 3);
    head->addWidget(new QLabel(QStringLiteral("Gültigkeitszeitraum dieser Datei:"), this), 1, 0);
    head->addWidget(btDateFrom, 1, 1);
    head->addWidget(new QLabel(QStringLiteral("bis"), this), 1, 2);
    head->addWidget(btDateTo, 1, 3);
    head->addWidget(new QLabel(QStringLiteral("Art der Bestellung:"), this), 2, 0);
    head->addWidget(cbOrderKind, 2, 1, 1, 3);
    head->addWidget(cbExtraOrder, 3, 0);

    pnExtraOrder = new QGroupBox(
        QStringLiteral("Haltweiser mit allen Zügen von allen Gleisen (z.B. für die Bahnhofshalle)"), this);
    pnExtraOrder->setObjectName(QStringLiteral("pnExtraOrder"));
    cbSpecimens = countBox(pnExtraOrder, "cbSpecimens");
    cbShowCaseCount = countBox(pnExtraOrder, "cbShowCaseCount");
    ePaperHeight = SizeFields::SizeEdit(pnExtraOrder, "ePaperHeight");
    ePaperWidth = SizeFields::SizeEdit(pnExtraOrder, "ePaperWidth");
    eVisibleHeight = SizeFields::SizeEdit(pnExtraOrder, "eVisibleHeight");
    eVisibleWidth = SizeFields::SizeEdit(pnExtraOrder, "eVisibleWidth");
    auto *copies = new QHBoxLayout;
    copies->addWidget(cbSpecimens);
    copies->addWidget(new QLabel(QStringLiteral("Exemplar(e), verteilt über je"), pnExtraOrder));
    copies->addWidget(cbShowCaseCount);
    copies->addWidget(new QLabel(QStringLiteral("Vitrine(n)"), pnExtraOrder));
    copies->addStretch();
    auto *sizes = new QGridLayout;
    SizeFields::AddRow(sizes, 0, pnExtraOrder, QStringLiteral("Papierformat einer Vitrine:"), ePaperHeight,
                       ePaperWidth, QStringLiteral("cm"));
    SizeFields::AddRow(sizes, 1, pnExtraOrder, QStringLiteral("davon sichtbare Fläche:"), eVisibleHeight,
                       eVisibleWidth, QStringLiteral("cm"));
    SizeFields::WarnWhenLarger(ePaperHeight, eVisibleHeight, true);
    SizeFields::WarnWhenLarger(ePaperWidth, eVisibleWidth, false);
    auto *panel = new QVBoxLayout(pnExtraOrder);
    panel->addLayout(copies);
    panel->addLayout(sizes);

    btOk = new QPushButton(QStringLiteral("&Ok"), this);
    btOk->setObjectName(QStringLiteral("btOk"));
    btOk->setDefault(true);
    btCancel = new QPushButton(QStringLiteral("&Abbrechen"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btOk);
    buttons->addWidget(btCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(pnExtraOrder);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The panel starts disabled; Fill and the two slots below are the only places that enable it.
    pnExtraOrder->setEnabled(false);
    // User choices only: filling the dialog sets the list without emptying anything.
    connect(cbOrderKind, &QComboBox::activated, this, &TFormEditPartNumber::orderKindChanged);
    connect(cbExtraOrder, &QCheckBox::clicked, this, &TFormEditPartNumber::extraOrderClicked);
    connect(btDateFrom, &QPushButton::clicked, this, [this]() { pickDate(btDateFrom); });
    connect(btDateTo, &QPushButton::clicked, this, [this]() { pickDate(btDateTo); });
    connect(btOk, &QPushButton::clicked, this, &TFormEditPartNumber::btOkClick);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The grid is redrawn after Ok stores a change. A null grid skips the redraw but still stores.
void TFormEditPartNumber::Prepare(HtmlGrid *grid, int row, int col)
{
    m_grid = grid;
    m_row = row;
    m_col = col;
    Fill();
}

void TFormEditPartNumber::Fill()
{
    // A missing record is shown through a default-constructed one, so opening the dialog never
    // creates a record; only a changed Ok does.
    const TORShowCase *sc = TORDataToGrid::Instance().ShowCase();
    const TORShowCase blank;
    if (!sc)
        sc = &blank;
    ePartNumber->setText(sc->PartNumber);
    const int kind = cbOrderKind->findText(sc->OrderKind);
    cbOrderKind->setCurrentIndex(kind >= 0 ? kind : 0);
    const int specimens = cbSpecimens->findText(QString::number(sc->Specimens));
    cbSpecimens->setCurrentIndex(specimens >= 0 ? specimens : 0);
    const int cases = cbShowCaseCount->findText(QString::number(sc->ShowCaseCount));
    cbShowCaseCount->setCurrentIndex(cases >= 0 ? cases : 0);
    ePaperHeight->setText(LocaleNumbers::FloatToStr(sc->PaperFormat_Height));
    ePaperWidth->setText(LocaleNumbers::FloatToStr(sc->PaperFormat_Width));
    eVisibleHeight->setText(LocaleNumbers::FloatToStr(sc->VisiblePaperFormat_Height));
    eVisibleWidth->setText(LocaleNumbers::FloatToStr(sc->VisiblePaperFormat_Width));
    // This is decided from the index after findText, so a stored kind that matched nothing counts
    // as the first kind. With the collective kind the check box is hidden and unchecked, and the
    // panel is enabled. Otherwise the panel follows the record's ExtraOrder flag.
    const bool allOnOne = cbOrderKind->currentIndex() == kAllTracksOnOnePoster;
    cbExtraOrder->setVisible(!allOnOne);
    cbExtraOrder->setChecked(!allOnOne && sc->ExtraOrder);
    pnExtraOrder->setEnabled(allOnOne || sc->ExtraOrder);
    btDateFrom->setText(sc->OrderRangeFrom.isEmpty() ? NoDate : sc->OrderRangeFrom);
    btDateTo->setText(sc->OrderRangeTo.isEmpty() ? NoDate : sc->OrderRangeTo);
    ePartNumber->setFocus();
    // The snapshot is taken after every control has been set, so Ok on an untouched dialog
    // compares equal and stores nothing.
    m_filled = shown();
}

// The list is compared as a whole against m_filled, so only its order between two calls matters.
// The check box state enters as "0" or "1", and the date buttons enter with their captions, NoDate
// included.
QStringList TFormEditPartNumber::shown() const
{
    QStringList texts;
    for (const QLineEdit *e : {ePartNumber, ePaperHeight, ePaperWidth, eVisibleHeight, eVisibleWidth})
        texts << e->text();
    for (const QComboBox *c : {cbOrderKind, cbSpecimens, cbShowCaseCount})
        texts << c->currentText();
    texts << QString::number(cbExtraOrder->isChecked()) << btDateFrom->text() << btDateTo->text();
    return texts;
}

// Ok reads the sizes with empty fields allowed, and an empty field is not given. Clearing
// therefore keeps the record's stored sizes rather than setting them to zero.
void TFormEditPartNumber::clearSizes()
{
    for (QLineEdit *e : {ePaperHeight, ePaperWidth, eVisibleHeight, eVisibleWidth})
        e->clear();
}

void TFormEditPartNumber::orderKindChanged(int index)
{
    // The fourth kind is the collective poster itself: the panel describes it, no extra order.
    const bool allOnOne = index == kAllTracksOnOnePoster;
    // Connected to activated, which fires on every user pick, even of the kind already shown. Any
    // pick therefore unchecks the extra order and empties the four sizes.
    cbExtraOrder->setChecked(false);
    cbExtraOrder->setVisible(!allOnOne);
    pnExtraOrder->setEnabled(allOnOne);
    clearSizes();
}

void TFormEditPartNumber::extraOrderClicked(bool checked)
{
    // Both checking and unchecking empty the sizes, so values typed before toggling are lost.
    pnExtraOrder->setEnabled(checked);
    clearSizes();
}

// The date window is created on first use with this dialog as its parent, unless SetDateForm
// supplied one. It opens on the date the button shows, or on today when the button shows NoDate or
// text ParseDate cannot read.
void TFormEditPartNumber::pickDate(QPushButton *button)
{
    if (!m_dateForm)
        m_dateForm = new TFormChangeDate(this);
    const QDate shown = ShowcaseOrder::ParseDate(button->text());
    m_dateForm->SetText(TFormChangeDate::MaskText(shown.isValid() ? shown : QDate::currentDate()));
    if (Messages::ExecModal(m_dateForm) != QDialog::Accepted || m_dateForm->Result().isEmpty())
        return; // cancelled, or refused with the example message
    // An invalid date leaves the button's text as it was after the message is shown.
    const QDate date = TFormChangeDate::MaskDate(m_dateForm->Result());
    if (!date.isValid()) {
        Messages::Error(TFormChangeDate::InvalidDateMessage);
        return;
    }
    // Stored as the order window stores its dates, so that the record keeps one form.
    button->setText(ShowcaseOrder::DateText(date));
}

// The edits and their messages are listed in the order paper height, paper width, visible height,
// visible width. The fields array below uses the same order, so index i of sizes.values goes to
// the matching record field.
void TFormEditPartNumber::btOkClick()
{
    SizeFields::Sizes sizes = {{ePaperHeight, ePaperWidth, eVisibleHeight, eVisibleWidth},
                               {"Fehler in der Eingabe der Papier - Höhe !",
                                "Fehler in der Eingabe der Papier - Breite !",
                                "Fehler in der Eingabe der sichtbare Papier - Höhe !",
                                "Fehler in der Eingabe der sichtbaren Papier - Breite !"}};
    // An unchanged dialog closes as accepted without creating a record and without redrawing the
    // grid.
    if (shown() == m_filled) {
        accept();
        return;
    }
    int specimens = 0, cases = 0;
    // Everything is read before anything is stored: a refused value leaves the record as it was.
    if (!LocaleNumbers::StrToInt(cbSpecimens->currentText(), specimens)) {
        Messages::Error(QStringLiteral("Fehler in der Eingabe der Exemplaranzahl !"));
        return;
    }
    // Read is called with empty fields allowed. A field that is not a number shows its message
    // with the focus on that field, and nothing is stored.
    if (!SizeFields::Read(sizes, true))
        return;
    LocaleNumbers::StrToInt(cbShowCaseCount->currentText(), cases);

    TORDataToGrid &presenter = TORDataToGrid::Instance();
    if (!presenter.ShowCase())
        presenter.SetShowCase(std::make_unique<TORShowCase>());
    TORShowCase *sc = presenter.ShowCase();
    // An empty order number keeps the stored one, so this field can never clear it.
    if (!ePartNumber->text().isEmpty())
        sc->PartNumber = ePartNumber->text();
    sc->Specimens = specimens;
    sc->ShowCaseCount = cases;
    sc->OrderKind = cbOrderKind->currentText();
    double *fields[4] = {&sc->PaperFormat_Height, &sc->PaperFormat_Width, &sc->VisiblePaperFormat_Height,
                         &sc->VisiblePaperFormat_Width};
    // Only fields that held text overwrite the record. For example, with only the paper height
    // typed, the other three sizes keep their stored values.
    for (int i = 0; i < 4; ++i)
        if (sizes.given[i])
            *fields[i] = sizes.values[i];
    sc->ExtraOrder = cbExtraOrder->isChecked();
    // A button still showing NoDate stores an empty string, which Fill shows again as NoDate.
    sc->OrderRangeFrom = btDateFrom->text() == NoDate ? QString() : btDateFrom->text();
    sc->OrderRangeTo = btDateTo->text() == NoDate ? QString() : btDateTo->text();
    if (m_grid)
        presenter.FillShowcaseGrid(m_grid);
    accept();
}

// Runs after QDialog::done has hidden the dialog, for Ok, Cancel and closing alike.
// setCurrentIndex and setChecked emit neither activated nor clicked, so the slots that empty the
// sizes do not run during this reset.
void TFormEditPartNumber::done(int result)
{
    QDialog::done(result);
    ePartNumber->clear();
    clearSizes();
    cbOrderKind->setCurrentIndex(0);
    cbSpecimens->setCurrentIndex(0);
    cbShowCaseCount->setCurrentIndex(0);
    cbExtraOrder->setChecked(false);
    cbExtraOrder->setVisible(true);
    pnExtraOrder->setEnabled(false);
    btDateFrom->setText(NoDate);
    btDateTo->setText(NoDate);
}
