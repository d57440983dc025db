/*
 * Modal wagon editor. buildControls creates, lays out and wires every widget, and the dialog
 * filters events of its three pictogram lists, their viewports and the destination field. Choosing
 * a class runs classChosen, which clears both equipment lists, may pre-fill one pictogram and
 * switches the regional two-half view; AddEquipment and RemoveEquipment then edit the lists, each
 * ending in EvaluateWarnings, which fills the four red labels from the list counts, the wagon
 * number and the chosen length variant. m_activeList decides which half receives additions for a
 * regional class. A disabled class box alone marks the bulk form; btOkClick applies the editor and
 * sets Tag to 1, while reject resets the controls and sets Tag to 2.
 */
#include "dialogs/TFormEditWagon.h"
#include "app/TORMain.h"
#include "dialogs/WaggonEditing.h"
#include "model/TORWaggon.h"
#include "model/WaggonClasses.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>

namespace {

// Letter of the double-deck pictogram: AddEquipment lets it past the four-entry limit on
// non-regional wagons, and EvaluateWarnings does not count it as a printed symbol.
const QChar kDoubleDeck = QLatin1Char('Z');

const QString kDoubleDeckRegio =
    QStringLiteral("Doppelstockwagen bei Regio-Wagen\nnicht darstellbar!");
const QString kDoubleDeckNumber =
    QStringLiteral("Doppelstockwagen nur bei Wagen\nohne Wagennummer darstellbar!");

QString maxSymbols(bool doubleDeck)
{
    // Example: maxSymbols(true) gives "Max. 2 Wagensymbole druckbar!" with the double-deck
    // exception on a second line.
    QString text = QStringLiteral("Max. ") + QStringLiteral("2") +
                   QStringLiteral(" Wagensymbole druckbar!");
    if (doubleDeck)
        text += QStringLiteral("\n(Doppelstockwagen ausgenommen)");
    return text;
}

QString maxSymbolsPerHalf()
{
    return QStringLiteral("Max. ") + QStringLiteral("2") +
           QStringLiteral(" Wagensymbole\npro Wagenhälfte druckbar!\n");
}

// Only the class codes "h" and "i" switch the editor to the two-half regional view with the
// lower-half list.
bool isRegionalCode(const QString &code)
{
    return code == QLatin1String("h") || code == QLatin1String("i");
}

// The pictogram a class brings with it when the user chooses it.
QChar prefillOf(const QString &code)
{
    if (code == QLatin1String("b") || code == QLatin1String("4") || code == QLatin1String("7"))
        return QLatin1Char('p'); // BordRestaurant
    if (code == QLatin1String("5"))
        return QLatin1Char('m'); // Liegewagen
    if (code == QLatin1String("e"))
        return QLatin1Char('A'); // BordBistro
    if (code == QLatin1String("c"))
        return QLatin1Char('l'); // Schlafwagen
    if (code == QLatin1String("g"))
        return QLatin1Char('y'); // Schlafabteile Deluxe
    if (code == QLatin1String("a"))
        return QLatin1Char('b'); // Autotransport
    // Any other code yields a null QChar, which classChosen takes as "no pre-fill".
    return QChar();
}

QChar letterOf(const QListWidgetItem *item)
{
    // The letter lives in the item's UserRole data; a null item, missing data or a string of more
    // than one character all give a null QChar.
    const QString letter = item ? item->data(Qt::UserRole).toString() : QString();
    return letter.size() == 1 ? letter.at(0) : QChar();
}

bool containsLetter(const QListWidget *list, QChar letter)
{
    for (int i = 0; i < list->count(); ++i)
        if (letterOf(list->item(i)) == letter)
            return true;
    return false;
}

QLabel *warningLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, Qt::red);
    label->setPalette(p);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Room for two lines, so that a warning appearing does not push the form around.
    label->setMinimumHeight(label->fontMetrics().lineSpacing() * 2);
    return label;
}

} // namespace

// Also the first entry (index 0) of cbFrom and cbTo.
QString TFormEditWagon::NoDayText() { return QStringLiteral("<Keine Angabe>"); }

bool TFormEditWagon::Shown::operator==(const Shown &o) const
{
    // All ten members must match, so one changed combo index or one extra pictogram letter makes
    // Current() differ from Filled.
    return dest == o.dest && number == o.number && wagonLetters == o.wagonLetters &&
           regioLetters == o.regioLetters && width == o.width && classIndex == o.classIndex &&
           from == o.from && andOr == o.andOr && to == o.to && daily == o.daily;
}

TFormEditWagon::Shown TFormEditWagon::Current() const
{
    Shown s;
    s.dest = eDestStation->text();
    s.number = eWagonNr->text();
    // Read through LettersOf, so entries without a stored letter are resolved from their text.
    s.wagonLetters = LettersOf(lbWagonItems);
    s.regioLetters = LettersOf(lbRegioItems);
    s.width = cbWaggonWidth->currentIndex();
    s.classIndex = cbWaggonClass->currentIndex();
    s.from = cbFrom->currentIndex();
    s.andOr = cbAndOr->currentIndex();
    s.to = cbTo->currentIndex();
    s.daily = cbCheckDaily->isChecked();
    return s;
}

TFormEditWagon::TFormEditWagon(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormEditWagon"));
    setWindowTitle(QStringLiteral("Wagen bearbeiten ") + TORMain::Instance().Version.trimmed());
    setModal(true);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    buildControls();
    // The upper list starts as the active list and gets the white background.
    SetActiveList(lbWagonItems);
}

void TFormEditWagon::buildControls()
{
    auto *layout = new QVBoxLayout(this);

    // ---- destination, class, number, length ----
    auto *fields = new QGridLayout;
    eDestStation = new QLineEdit(this);
    eDestStation->setObjectName(QStringLiteral("eDestStation"));
    btDelDest = new QPushButton(QStringLiteral("&Zielbahnhof löschen"), this);
    btDelDest->setObjectName(QStringLiteral("btDelDest"));
    // Without auto-default the button does not take the default role when it gets focus, so Enter
    // keeps going to btOk.
    btDelDest->setAutoDefault(false);
    cbWaggonClass = new QComboBox(this);
    cbWaggonClass->setObjectName(QStringLiteral("cbWaggonClass"));
    const auto &classes = WaggonClasses();
    // Only the first EditorClassCount() classes are offered; each item stores its class code as
    // data, which ClassCode reads back.
    for (int i = 0; i < EditorClassCount(); ++i)
        cbWaggonClass->addItem(classes[size_t(i)].EditorText, classes[size_t(i)].Code);
    eWagonNr = new QLineEdit(this);
    eWagonNr->setObjectName(QStringLiteral("eWagonNr"));
    cbWaggonWidth = new QComboBox(this);
    cbWaggonWidth->setObjectName(QStringLiteral("cbWaggonWidth"));

    auto addField = [this, fields](int row, const QString &caption, QWidget *field) {
        auto *label = new QLabel(caption, this);
        label->setBuddy(field);
        fields->addWidget(label, row, 0);
        fields->addWidget(field, row, 1);
    };
    addField(0, QStringLiteral("Zielbahnhof:"), eDestStation);
    fields->addWidget(btDelDest, 0, 2);
    addField(1, QStringLiteral("Wagenklasse:"), cbWaggonClass);
    addField(2, QStringLiteral("Wagen - Nummer:"), eWagonNr);
    addField(3, QStringLiteral("Wagen - Länge:"), cbWaggonWidth);
    fields->setColumnStretch(1, 1);
    layout->addLayout(fields);

    // ---- equipment ----
    auto *lists = new QGridLayout;
    lAllItems = new QLabel(QStringLiteral("Ausstattung:"), this);
    lAllItems->setObjectName(QStringLiteral("lAllItems"));
    lWagonItems = new QLabel(QStringLiteral("Wagenausstattung:"), this);
    lWagonItems->setObjectName(QStringLiteral("lWagonItems"));
    lRegio = new QLabel(QStringLiteral("Ausstattung:"), this);
    lRegio->setObjectName(QStringLiteral("lRegio"));
    lRegio3 = new QLabel(QStringLiteral("Regio: obere Wagenhälfte:"), this);
    lRegio3->setObjectName(QStringLiteral("lRegio3"));
    lRegio2 = new QLabel(QStringLiteral("Regio: untere Wagenhälfte:"), this);
    lRegio2->setObjectName(QStringLiteral("lRegio2"));
    lbAllItems = new QListWidget(this);
    lbAllItems->setObjectName(QStringLiteral("lbAllItems"));
    lbWagonItems = new QListWidget(this);
    lbWagonItems->setObjectName(QStringLiteral("lbWagonItems"));
    lbRegioItems = new QListWidget(this);
    lbRegioItems->setObjectName(QStringLiteral("lbRegioItems"));
    lAllItems->setBuddy(lbAllItems);
    lWagonItems->setBuddy(lbWagonItems);
    lRegio3->setBuddy(lbWagonItems);
    lRegio2->setBuddy(lbRegioItems);
    TORMain::Instance().FillSymbolList(lbAllItems);
    for (QListWidget *list : {lbAllItems, lbWagonItems, lbRegioItems}) {
        list->setMinimumSize(170, 150);
        // Key events arrive at the list itself and mouse presses at its viewport, so both are
        // filtered; eventFilter maps a viewport back to its list through parent().
        list->installEventFilter(this);
        list->viewport()->installEventFilter(this);
    }
    // The regional parts keep their place while hidden: the form does not jump when a class
    // is chosen.
    for (QWidget *w : std::initializer_list<QWidget *>{lbRegioItems, lRegio, lRegio2, lRegio3}) {
        QSizePolicy sp = w->sizePolicy();
        sp.setRetainSizeWhenHidden(true);
        w->setSizePolicy(sp);
    }
    // lRegio heads both halves; lRegio3 takes the place of the plain heading of the wagon list.
    lists->addWidget(lRegio, 0, 1, 1, 2);
    lists->addWidget(lAllItems, 1, 0);
    lists->addWidget(lWagonItems, 1, 1);
    // lWagonItems and lRegio3 share cell (1,1); setRegionalView shows exactly one of them.
    lists->addWidget(lRegio3, 1, 1);
    lists->addWidget(lRegio2, 1, 2);
    lists->addWidget(lbAllItems, 2, 0);
    lists->addWidget(lbWagonItems, 2, 1);
    lists->addWidget(lbRegioItems, 2, 2);
    auto *hint = new QLabel(
        QStringLiteral("Doppelklick oder Leertaste: Ausstattung hinzufügen bzw. entfernen"), this);
    hint->setObjectName(QStringLiteral("lHint"));
    layout->addLayout(lists);
    layout->addWidget(hint);

    // ---- warnings ----
    auto *warnings = new QGridLayout;
    // MessageOut carries the symbol limit per wagon, MessageOut2 the double-deck-with-number
    // warning, MessageOut3 the refused regional double-deck, MessageOut4 the limit per half.
    MessageOut = warningLabel(this, "MessageOut");
    MessageOut2 = warningLabel(this, "MessageOut2");
    MessageOut3 = warningLabel(this, "MessageOut3");
    MessageOut4 = warningLabel(this, "MessageOut4");
    warnings->addWidget(MessageOut, 0, 0);
    warnings->addWidget(MessageOut2, 0, 1);
    warnings->addWidget(MessageOut3, 1, 0);
    warnings->addWidget(MessageOut4, 1, 1);
    layout->addLayout(warnings);

    // ---- days of operation ----
    cbCheckDaily = new QCheckBox(
        QStringLiteral("verkehrt nicht täglich (bei halber oder verkürzter Wagenlänge leer lassen)"),
        this);
    cbCheckDaily->setObjectName(QStringLiteral("cbCheckDaily"));
    layout->addWidget(cbCheckDaily);
    Label6 = new QLabel(QStringLiteral("Wenn der Wagen nicht täglich verkehrt, können Sie hier die "
                                       "Verkehrstage genauer angeben: (ohne Angabe wird "
                                       "'Schlangenlinie' gesetzt)"),
                        this);
    Label6->setObjectName(QStringLiteral("Label6"));
    Label6->setWordWrap(true);
    layout->addWidget(Label6);
    cbFrom = new QComboBox(this);
    cbFrom->setObjectName(QStringLiteral("cbFrom"));
    cbTo = new QComboBox(this);
    cbTo->setObjectName(QStringLiteral("cbTo"));
    const QStringList days = {NoDayText(),
                              QStringLiteral("Montag"),
                              QStringLiteral("Dienstag"),
                              QStringLiteral("Mittwoch"),
                              QStringLiteral("Donnerstag"),
                              QStringLiteral("Freitag"),
                              QStringLiteral("Samstag"),
                              QStringLiteral("Sonntag")};
    cbFrom->addItems(days);
    cbTo->addItems(days);
    cbAndOr = new QComboBox(this);
    cbAndOr->setObjectName(QStringLiteral("cbAndOr"));
    cbAndOr->addItems({QStringLiteral("bis"), QStringLiteral("und")});
    auto *dayRow = new QHBoxLayout;
    dayRow->addWidget(cbFrom);
    dayRow->addWidget(cbAndOr);
    dayRow->addWidget(cbTo);
    dayRow->addStretch();
    layout->addLayout(dayRow);
    // The day boxes stay disabled until the checkbox turns them on through the toggled handler
    // below.
    for (QComboBox *box : {cbFrom, cbAndOr, cbTo})
        box->setEnabled(false);

    // ---- buttons ----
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

    // The order the fields are read in, top to bottom.
    QWidget *order[] = {eDestStation, btDelDest,    cbWaggonClass, eWagonNr, cbWaggonWidth,
                        lbAllItems,   lbWagonItems, lbRegioItems,  cbCheckDaily, cbFrom,
                        cbAndOr,      cbTo,         btOk,          btCancel};
    // Chains the 14 widgets pairwise, 13 setTabOrder calls in all.
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);

    eDestStation->installEventFilter(this); // leaving it looks the station up
    // Clearing does not trigger a lookup; lookupDestination skips empty text anyway.
    connect(btDelDest, &QPushButton::clicked, eDestStation, &QLineEdit::clear);
    connect(cbWaggonClass, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &TFormEditWagon::classChosen);
    connect(eWagonNr, &QLineEdit::textChanged, this, &TFormEditWagon::EvaluateWarnings);
    connect(cbWaggonWidth, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &TFormEditWagon::EvaluateWarnings);
    // setChecked(false) in SetMultiWagonForm and reject emits toggled only when the box was
    // checked, and then disables the day boxes through this handler.
    connect(cbCheckDaily, &QCheckBox::toggled, this, [this](bool on) {
        for (QComboBox *box : {cbFrom, cbAndOr, cbTo})
            box->setEnabled(on);
    });
    connect(lbAllItems, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { AddEquipment(letterOf(item)); });
    for (QListWidget *list : {lbWagonItems, lbRegioItems})
        connect(list, &QListWidget::itemDoubleClicked, this, [this, list](QListWidgetItem *item) {
            // Made current first, because RemoveEquipment removes the current row, not the clicked
            // one.
            list->setCurrentItem(item);
            RemoveEquipment(list);
        });
    connect(btOk, &QPushButton::clicked, this, &TFormEditWagon::btOkClick);
    connect(btCancel, &QPushButton::clicked, this, &TFormEditWagon::reject);

    // Starts with the regional parts hidden; a class choice or a show event re-derives the view.
    setRegionalView(false);
}

// ---------------------------------------------------------------- length variants

bool TFormEditWagon::SetWidthVariants(const TORWaggon &waggon)
{
    // Blocked so that clearing and refilling emit no currentIndexChanged and EvaluateWarnings does
    // not run on the half-filled box.
    const QSignalBlocker blocker(cbWaggonWidth);
    cbWaggonWidth->clear();
    m_widthItems.clear();
    QList<WaggonWidthItem> items;
    // On failure both the box and m_widthItems stay empty, so ChosenWidth returns null.
    if (!WaggonWidthVariants(waggon, items))
        return false;
    m_widthItems = items;
    for (const WaggonWidthItem &item : items)
        cbWaggonWidth->addItem(item.Text);
    const int index = PreselectedWaggonWidth(items, waggon.DiffWidthIndex);
    // A negative preselection still shows the first variant but reports false: an index of -1
    // selects item 0 and returns false.
    cbWaggonWidth->setCurrentIndex(std::max(index, 0));
    return index >= 0;
}

const WaggonWidthItem *TFormEditWagon::ChosenWidth() const
{
    const int i = cbWaggonWidth->currentIndex();
    // The bounds check also covers -1 from an empty box.
    return i >= 0 && i < m_widthItems.size() ? &m_widthItems.at(i) : nullptr;
}

// ---------------------------------------------------------------- class

void TFormEditWagon::SelectClassOfType(const QString &type)
{
    {
        // With the signal blocked classChosen does not run: the lists keep their contents and get
        // no pre-fill, so the regional view is set here instead.
        const QSignalBlocker blocker(cbWaggonClass);
        cbWaggonClass->setCurrentIndex(EditorClassIndexOfType(type));
    }
    setRegionalView(IsRegionalClass());
}

QString TFormEditWagon::ClassCode() const
{
    // With no class selected the code is empty, which isRegionalCode treats as non-regional.
    return cbWaggonClass->currentIndex() >= 0 ? cbWaggonClass->currentData().toString()
                                               : QString();
}

bool TFormEditWagon::IsRegionalClass() const { return isRegionalCode(ClassCode()); }

void TFormEditWagon::classChosen(int index)
{
    // Index -1 (no class) leaves lists and view untouched.
    if (index < 0)
        return;
    lbWagonItems->clear();
    lbRegioItems->clear();
    eWagonNr->setEnabled(true);
    // A class with a pictogram of its own (for example code "5") starts with that one entry in the
    // upper list.
    const QChar prefill = prefillOf(ClassCode());
    if (!prefill.isNull())
        AppendPictogram(lbWagonItems, prefill);
    setRegionalView(IsRegionalClass());
    // A fresh class choice always sends new equipment to the upper list again.
    SetActiveList(lbWagonItems);
    MessageOut3->clear();
    MessageOut4->clear();
    EvaluateWarnings();
}

void TFormEditWagon::setRegionalView(bool regional)
{
    // Imported regional wagons carry numbers too: the field shows and keeps them.
    eWagonNr->setEnabled(cbWaggonClass->isEnabled());
    lbRegioItems->setVisible(regional);
    // Disabled while hidden, so AddEquipment falls back to lbWagonItems and RemoveEquipment
    // ignores this list.
    lbRegioItems->setEnabled(regional);
    lRegio->setVisible(regional);
    lRegio2->setVisible(regional);
    lRegio3->setVisible(regional);
    lWagonItems->setVisible(!regional);
}

// ---------------------------------------------------------------- equipment

void TFormEditWagon::AppendPictogram(QListWidget *list, QChar letter)
{
    QString text = TORMain::Instance().SymbolText(QString(letter));
    // A letter outside the catalogue (written by another program) is kept, not dropped.
    if (text.isEmpty())
        text = QStringLiteral("Symbol \u201E") + letter + QStringLiteral("\u201C");
    auto *item = new QListWidgetItem(text, list);
    // The letter is stored apart from the text, so LettersOf and containsLetter need no text
    // lookup for items made here.
    item->setData(Qt::UserRole, QString(letter));
}

QString TFormEditWagon::LettersOf(const QListWidget *list)
{
    QString letters;
    for (int i = 0; i < list->count(); ++i) {
        const QListWidgetItem *item = list->item(i);
        QChar letter = letterOf(item);
        // Entries without a stored letter are mapped back from their text; a result that is not
        // exactly one character is skipped, so the returned string can be shorter than the list.
        if (letter.isNull()) {
            const QString fromText = TORMain::Instance().SymbolLetter(item->text());
            if (fromText.size() == 1)
                letter = fromText.at(0);
        }
        if (!letter.isNull())
            letters += letter;
    }
    return letters;
}

int TFormEditWagon::listCount() const
{
    // The lower list counts only while it is shown to the dialog, that is for a regional class.
    return lbWagonItems->count() + (lbRegioItems->isVisibleTo(this) ? lbRegioItems->count() : 0);
}

void TFormEditWagon::AddEquipment(QChar letter)
{
    // Cleared first, so a stale refusal vanishes even when nothing is added; the disabled
    // catalogue blocks additions in the bulk form.
    MessageOut3->clear();
    if (letter.isNull() || !lbAllItems->isEnabled())
        return;
    const bool regional = IsRegionalClass();
    QListWidget *target = regional ? m_activeList : lbWagonItems;
    // When the active list is disabled (the hidden lower half) the upper list takes the addition.
    if (!target || !target->isEnabled())
        target = lbWagonItems;
    // Duplicates are ignored silently in the target list.
    if (containsLetter(target, letter))
        return;

    const int n = listCount();
    bool add = false;
    // Example: with 3 entries any letter is added as the fourth; at 4 only the double-deck letter
    // on a non-regional wagon passes, making 5. A regional double-deck letter is refused with a
    // message below 4 and silently at 4 or more.
    if (n < 4) {
        if (regional && letter == kDoubleDeck)
            MessageOut3->setText(kDoubleDeckRegio);
        else
            add = true;
    } else if (n == 4 && letter == kDoubleDeck && !regional) {
        // The double-deck mark is drawn as the wagon's shape, not in a pictogram slot.
        add = true;
    }
    if (!add)
        return;

    AppendPictogram(target, letter);
    // Lower priority first; entries of equal priority keep their order.
    QList<QListWidgetItem *> items;
    // Every item is taken out, sorted and re-added; takeItem hands ownership over, addItem takes
    // it back, so no item is lost or deleted.
    while (target->count() > 0)
        items.append(target->takeItem(0));
    const TORMain &main = TORMain::Instance();
    // stable_sort with a "compare result below zero" ordering keeps entries of equal priority in
    // their present order.
    std::stable_sort(items.begin(), items.end(),
                     [&main](const QListWidgetItem *a, const QListWidgetItem *b) {
                         return main.ComparePictogramLetters(QString(letterOf(a)),
                                                             QString(letterOf(b))) < 0;
                     });
    for (QListWidgetItem *item : items)
        target->addItem(item);
    EvaluateWarnings();
}

void TFormEditWagon::RemoveEquipment(QListWidget *list)
{
    if (!list || !list->isEnabled())
        return;
    const int row = list->currentRow();
    if (row < 0)
        return;
    // takeItem gives up ownership, so the item is deleted here.
    delete list->takeItem(row);
    EvaluateWarnings();
}

void TFormEditWagon::SetActiveList(QListWidget *list)
{
    m_activeList = list;
    for (QListWidget *l : {lbWagonItems, lbRegioItems}) {
        QPalette p = l->palette();
        // The active list shows a white base and the other the dialog's button colour, showing
        // where AddEquipment will put new entries.
        p.setColor(QPalette::Base, l == list ? QColor(Qt::white) : palette().color(QPalette::Button));
        l->setPalette(p);
    }
}

void TFormEditWagon::EvaluateWarnings()
{
    const bool doubleDeck = containsLetter(lbWagonItems, kDoubleDeck);
    const bool numbered = !eWagonNr->text().isEmpty();
    // This warning is set independently of the limit checks below.
    MessageOut2->setText(doubleDeck && numbered ? kDoubleDeckNumber : QString());

    const int upper = lbWagonItems->count();
    // Up to 2 upper and up to 2 lower entries clear both limit labels; 3 upper entries, or 3 lower
    // ones, go on to the checks.
    if (upper <= 2 && lbRegioItems->count() < 3) {
        MessageOut->clear();
        MessageOut4->clear();
        return;
    }
    const WaggonWidthItem *width = ChosenWidth();
    // The chosen length is compared by its text against the configured short and long-1 texts;
    // without variants the box text is used.
    const QString length = width ? width->Text : cbWaggonWidth->currentText();
    const TConfiguration &cfg = Configuration();
    if (numbered) {
        if (length == cfg.SIZE_Wagon_Short_WIDTH_Text || length == cfg.SIZE_Wagon_Long_WIDTH_1_Text) {
            // Example for a numbered short wagon: "p", "m" and the double-deck letter print two
            // symbols and raise no warning, while "p", "m" and "b" show maxSymbols(false).
            if (doubleDeck && upper == 3)
                MessageOut->clear();
            else
                MessageOut->setText(maxSymbols(doubleDeck));
        } else {
            MessageOut->clear();
        }
    } else {
        MessageOut->clear();
        // An unnumbered regional short wagon warns per half, even when only the lower half has 3
        // entries.
        if (IsRegionalClass() && length == cfg.SIZE_Wagon_Short_WIDTH_Text)
            MessageOut4->setText(maxSymbolsPerHalf());
        else
            MessageOut4->clear();
    }
}

// ---------------------------------------------------------------- the two forms

void TFormEditWagon::SetMultiWagonForm()
{
    {
        const QSignalBlocker blocker(cbWaggonClass);
        // Blocked so that classChosen does not clear or pre-fill anything.
        cbWaggonClass->setCurrentIndex(-1);
    }
    cbWaggonClass->setEnabled(false);
    eWagonNr->clear();
    eWagonNr->setEnabled(false);
    lbWagonItems->clear();
    lbWagonItems->setEnabled(false);
    lbAllItems->setEnabled(false);
    // Unchecking also disables the day boxes through the toggled handler if the box was checked.
    cbCheckDaily->setChecked(false);
    cbCheckDaily->setEnabled(false);
    for (QComboBox *box : {cbFrom, cbAndOr, cbTo})
        box->setCurrentIndex(-1);
    lbRegioItems->clear();
    setRegionalView(false);
    for (QLabel *label : {MessageOut, MessageOut2, MessageOut3, MessageOut4})
        label->clear();
}

void TFormEditWagon::SetSingleWagonForm()
{
    // Only re-enables; the class index, the lists and the day boxes are not restored, and
    // cbWaggonWidth was never disabled by the bulk form.
    for (QWidget *w : std::initializer_list<QWidget *>{cbWaggonClass, eWagonNr, cbWaggonWidth,
                                                       lbWagonItems, lbAllItems, cbCheckDaily})
        w->setEnabled(true);
}

// No separate flag: SetMultiWagonForm and SetSingleWagonForm toggle the class box, and this state
// is read back.
bool TFormEditWagon::IsMultiWagonForm() const { return !cbWaggonClass->isEnabled(); }

// ---------------------------------------------------------------- showing and closing

void TFormEditWagon::showEvent(QShowEvent *event)
{
    setWindowTitle(QStringLiteral("Wagen bearbeiten ") + TORMain::Instance().Version.trimmed());
    // Warnings and regional view are re-derived on each show, since filling may change controls
    // while their signals are blocked.
    EvaluateWarnings();
    setRegionalView(IsRegionalClass());
    SetActiveList(lbWagonItems);
    MessageOut3->clear();
    QDialog::showEvent(event);
    btOk->setFocus();
}

void TFormEditWagon::hideEvent(QHideEvent *event)
{
    // Clearing on every hide, after Ok as after Abbrechen, makes the next fill start with empty
    // lists.
    QDialog::hideEvent(event);
    lbWagonItems->clear();
    lbRegioItems->clear();
}

void TFormEditWagon::lookupDestination()
{
    // Only a changed destination is looked up: a stored one stays as it was written.
    if (eDestStation->text() == Filled.dest)
        return;
    const QString text = eDestStation->text();
    if (text.trimmed().isEmpty())
        return;
    const QString name = TORMain::Instance().LookupStation(text);
    // A result of "0" or the unchanged text leaves the field alone.
    if (name != QLatin1String("0") && name != text)
        eDestStation->setText(name);
}

void TFormEditWagon::btOkClick()
{
    // Alt+O leaves the field without a focus change: the look-up must not depend on one.
    lookupDestination();
    if (!IsMultiWagonForm())
        ApplyWagonEditor(PageControl, *this, Row, Col);
    Tag = 1;
    accept();
}

void TFormEditWagon::reject()
{
    eDestStation->clear();
    {
        const QSignalBlocker blocker(cbWaggonClass);
        cbWaggonClass->setCurrentIndex(-1);
    }
    lbWagonItems->clear();
    cbCheckDaily->setChecked(false);
    for (QComboBox *box : {cbFrom, cbAndOr, cbTo})
        box->setCurrentIndex(-1);
    // Set before the base reject, so Tag is already 2 when the dialog returns.
    Tag = 2;
    QDialog::reject();
}

bool TFormEditWagon::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == eDestStation && event->type() == QEvent::FocusOut) {
        lookupDestination();
        // Returning false lets the field still process its own focus-out.
        return false;
    }
    auto *list = qobject_cast<QListWidget *>(watched);
    // For a viewport the parent is its list; any other watched object falls through to the base
    // class.
    if (!list && watched->parent())
        list = qobject_cast<QListWidget *>(watched->parent()); // a list's viewport
    if (!list)
        return QDialog::eventFilter(watched, event);
    const bool ownList = list == lbWagonItems || list == lbRegioItems;

    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Space in the catalogue adds its current entry and in a wagon list removes the current
        // one; the key is consumed either way.
        if (key == Qt::Key_Space) {
            if (list == lbAllItems)
                AddEquipment(letterOf(list->currentItem()));
            else
                RemoveEquipment(list);
            return true;
        }
        if (ownList && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            SetActiveList(list);
            return true; // Enter chooses the list here; it does not close the form
        }
        break;
    }
    case QEvent::MouseButtonPress:
        // A mouse press on a wagon list's viewport makes it active but is not consumed, so the
        // click still selects.
        if (ownList && watched == list->viewport())
            SetActiveList(list);
        break;
    case QEvent::FocusIn: {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Only Tab and Backtab focus choose the list; focus set by code, such as btOk in
        // showEvent, leaves the active list as it is.
        if (ownList && watched == list &&
            (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason))
            SetActiveList(list);
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}
