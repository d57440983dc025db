/*
 * Drives the wagon editor, the destination dialog for marked wagons and the head-editor functions
 * of a running main window, using real clicks and keys. The window comes from a fixture that init
 * starts with one track of two trains. Each test queues a handler on the scripted responder, which
 * receives the next modal dialog. The handler runs a script on it, presses Ok or Cancel and
 * returns the dialog's result. The test then calls EditWaggonAt, EditMarkedWaggons or
 * EditMarkedWaggonDestinations and checks the wagon fields, the redrawn grid cell, the selection
 * and the modified flag.
 */
#include "TestSupport.h"
#include "WindowFixture.h"
#include "app/TConfiguration.h"
#include "app/TMainForm.h"
#include "app/TORMain.h"
#include "dialogs/TFormEditWagon.h"
#include "dialogs/TFormManyDest.h"
#include "dialogs/WaggonEditing.h"
#include "model/TORTrack.h"
#include "model/TORTrain.h"
#include "model/TORWaggon.h"
#include "model/WaggonClasses.h"
#include "platform/HtmlGrid.h"
#include "platform/IniFile.h"
#include "platform/Messages.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

// Builds a wagon of the given type code with IsWaggon set. The pointer goes to train(), which
// hands it to the train through AppendWaggon.
TORWaggon *wagon(const QString &type)
{
    auto *w = new TORWaggon;
    w->Type = type;
    w->IsWaggon = true;
    return w;
}

// Builds a head object: like wagon() but IsWaggon keeps its default. These sit in the locomotive
// and end-car columns, where noWagonNoEditor expects no editor to open.
TORWaggon *head(const QString &type)
{
    auto *w = new TORWaggon;
    w->Type = type;
    return w;
}

// Starts from an empty train and appends the objects in the given order. That order fixes which
// grid columns the tests reach through at().
TORTrain *train(const QString &time, const QString &no, const QList<TORWaggon *> &objects)
{
    TORTrain *t = TestSupport::MakeTrain(time, no, {});
    for (TORWaggon *w : objects)
        t->AppendWaggon(w);
    return t;
}

// Reads every item's text in list order, so a comparison checks both the entries and their order.
QStringList texts(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// The names of the letters, as the lists show them.
QStringList names(const QString &letters)
{
    // Each character gives one entry through PictogramText, so "gf" yields two names in that order
    // and an empty string yields an empty list, which is what an empty wagon list shows.
    QStringList out;
    for (const QChar c : letters)
        out << PictogramText(QString(c));
    return out;
}

// Matches on the letter stored in Qt::UserRole, not on the shown text. Returns nullptr when no
// catalogue entry carries the letter.
QListWidgetItem *catalogueItem(const TFormEditWagon *e, QChar letter)
{
    for (int i = 0; i < e->lbAllItems->count(); ++i)
        if (e->lbAllItems->item(i)->data(Qt::UserRole).toString() == QString(letter))
            return e->lbAllItems->item(i);
    return nullptr;
}

// Clicks at the item's on-screen centre, so the item must be inside the viewport first.
void doubleClick(QListWidget *list, QListWidgetItem *item)
{
    // Scrolling first keeps the centre point inside the visible viewport for entries further down
    // the 28-entry catalogue.
    list->scrollToItem(item);
    // The rectangle is in viewport coordinates, which is where the mouse events are sent.
    const QPoint at = list->visualItemRect(item).center();
    // A real double click starts with a click; the view reacts only to both on one item.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// Adds the letters one at a time in the order written, so a sorting test can add them in an order
// different from the one it expects to see stored.
void addByDoubleClick(TFormEditWagon *e, const QString &letters)
{
    for (const QChar c : letters)
        doubleClick(e->lbAllItems, catalogueItem(e, c));
}

// With HALTWEISER_SCREENSHOTS set, the form is saved there as a picture to look at.
void shoot(QWidget *form, const QString &name)
{
    // When the variable is unset or empty, nothing is saved. Otherwise the picture goes to
    // <dir>/<name>.png.
    const QString dir = qEnvironmentVariable("HALTWEISER_SCREENSHOTS");
    if (!dir.isEmpty())
        form->grab().save(dir + "/" + name + ".png");
}

// A snapshot of every field of a wagon, to see that nothing changed.
QStringList fields(const TORWaggon *w)
{
    // Numbers become text and the two flags become words, so a single QStringList comparison
    // covers every field at once. From() and To() are read through their accessors.
    return {w->No,
            w->Type,
            QString::number(w->Length),
            w->Symbols,
            w->SymbolsRegio,
            w->DiffDest,
            QString::number(w->WaggonAlign),
            QString::number(w->LongWidth),
            QString::number(w->ShortWidth),
            QString::number(w->DiffWidthIndex),
            w->From(),
            w->AndOr,
            w->To(),
            w->Placeholder,
            w->UseLimitation ? "limited" : "daily",
            w->IsNew ? "new" : "old"};
}

// The exact texts expected in the editor's message labels, compared character for character,
// including the embedded line breaks and the trailing newline of kMaxTwoPerHalf.
const QString kDoubleDeckRegio = "Doppelstockwagen bei Regio-Wagen\nnicht darstellbar!";
const QString kDoubleDeckNumber = "Doppelstockwagen nur bei Wagen\nohne Wagennummer darstellbar!";
const QString kMaxTwo = "Max. 2 Wagensymbole druckbar!";
const QString kMaxTwoDoubleDeck = "Max. 2 Wagensymbole druckbar!\n(Doppelstockwagen ausgenommen)";
const QString kMaxTwoPerHalf = "Max. 2 Wagensymbole\npro Wagenhälfte druckbar!\n";

} // namespace

// The wagon editor and the destination dialog of the marked wagons on a track page, driven
// through the main window's entries with clicks and keys.
class TestWagonEditor : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    // QtTest runs these slots in the order declared. For each test it calls the matching _data
    // slot first and runs the test once per data row, with init and cleanup around every row and
    // initTestCase once before all of them.
    void textsAreGermanAndFit();
    void tabOrderFollowsTheFields();
    void classChoicePrefillsAndOrients_data();
    void classChoicePrefillsAndOrients();
    void confirmingKeepsTheOrientation();
    void classOfStoredType_data();
    void classOfStoredType();
    void addingFollowsTheLimits_data();
    void addingFollowsTheLimits();
    void removingTakesTheCurrentEntry();
    void addingSortsByConfiguredPriority_data();
    void addingSortsByConfiguredPriority();
    void moreThanFourAreSortedByPriority_data();
    void moreThanFourAreSortedByPriority();
    void daysOfOperation_data();
    void daysOfOperation();
    void dayBoxesFollowTheCheckBox();
    void warnings_data();
    void warnings();
    void regionalWagonHasTwoHalves();
    void otherClassDropsTheLowerHalf();
    void lengthVariants_data();
    void lengthVariants();
    void destinationLookedUpOnLeaving_data();
    void destinationLookedUpOnLeaving();
    void cancelLeavesTheWagonUnchanged_data();
    void cancelLeavesTheWagonUnchanged();
    void okRedrawsTheRowAndKeepsTheSelection();
    void noWagonNoEditor_data();
    void noWagonNoEditor();
    void headEditorTransfer_data();
    void headEditorTransfer();
    void bulkEditSetsDestinationAndLength();
    void bulkEditGivesEachWagonItsOwnLength();
    void bulkEditCancelledChangesNothing();
    void manyDestinations_data();
    void manyDestinations();

private:
    using Script = std::function<void(TFormEditWagon *)>;
    // Answers the next editor: runs the script on it, then clicks the button.
    void answer(Script script, bool ok = true);
    // Queues the answer, then opens the editor on the cell. Returns EditWaggonAt's result, which
    // the tests expect to be true after Ok and false after a cancel.
    bool edit(int row, int col, Script script, bool ok = true);
    // Looks up the object at a grid cell of the active track page, or nullptr when no train sits
    // on that row.
    TORWaggon *at(int row, int col) const;
    HtmlGrid *grid() const { return m_fx.Grid(); }

    // Owns the running main window. init starts it with a new track for every test row, and
    // cleanup stops it.
    WindowFixture m_fx;
    // Copied from the fixture in init and reset in cleanup. Its modalHandlers are consumed in
    // order, one per modal dialog that opens.
    ScriptedResponder *m_responder = nullptr;
    TMainForm *m_form = nullptr;
};

// The German locale is set once for the whole run, because the tests compare texts such as "13,2
// m" with a decimal comma and German day names.
void TestWagonEditor::initTestCase() { TestSupport::UseGermanLocale(); }

void TestWagonEditor::init()
{
    // Each row gets a new track, so any change a test makes to a wagon does not reach the next
    // row.
    auto *track = new TORTrack;
    track->SetRows("Bahnhof;Gleis;FF;", ";;;;;;A;;;;B;;;;C;;;;D;;;;E;;;;F;;;", "Gleis 1");
    // Row 2: "s" 7-8, "1" 9-10, "7" 11-12, "h" 13-14, "k" 15-16 (long wagons).
    track->Trains.push_back(
        train("08.05", "612", {head("s"), wagon("1"), wagon("7"), wagon("h"), wagon("k")}));
    // Row 3: "t" 7, a short "2" in 8 (after an end car), a long "1" 9-10.
    track->Trains.push_back(train("09.15", "1023", {head("t"), wagon("2"), wagon("1")}));
    // The track is handed to the fixture. If the window fails to start, the test row stops here.
    QVERIFY(m_fx.Start({track}, true, false));
    m_form = m_fx.form;
    m_responder = m_fx.responder;
    // These checks confirm the layout the tests rely on: in row 3 the "2" after the end car is
    // short (one column, at 8) and the "1" is long (two columns, from 9).
    QCOMPARE(at(3, 8)->Length, 1);
    QCOMPARE(at(3, 9)->Length, 2);
}

void TestWagonEditor::cleanup()
{
    // The pointers are cleared after stopping, because they belong to the fixture's window, which
    // the next init replaces.
    m_fx.Stop();
    m_form = nullptr;
    m_responder = nullptr;
}

TORWaggon *TestWagonEditor::at(int row, int col) const
{
    // Reads the track of the page currently shown, then picks the train whose GridRow equals the
    // row. ObjectAtColumn resolves the column within that train.
    TORTrack *track = TORMain::Instance().ActiveTrack(m_form->PageControl());
    for (TORTrain *t : track->Trains)
        if (t->GridRow == row)
            return t->ObjectAtColumn(col);
    return nullptr;
}

void TestWagonEditor::answer(Script script, bool ok)
{
    // The lambda captures the script and the flag by value, so it stays valid after answer()
    // returns and runs only when the dialog opens.
    m_responder->modalHandlers << [script, ok](QDialog *d) {
        auto *e = qobject_cast<TFormEditWagon *>(d);
        // Any other dialog is rejected without running the script, so the caller sees false
        // instead of acting on the wrong form.
        if (!e)
            return int(QDialog::Rejected);
        script(e);
        // The click goes through the button as a user would, so the form's own Ok or Cancel
        // handling decides what the dialog returns.
        QTest::mouseClick(ok ? e->btOk : e->btCancel, Qt::LeftButton);
        // The dialog's result becomes the value of the modal call that EditWaggonAt is waiting on.
        return d->result();
    };
}

bool TestWagonEditor::edit(int row, int col, Script script, bool ok)
{
    answer(std::move(script), ok);
    return EditWaggonAt(*m_form, row, col);
}

// ---------------------------------------------------------------- look

void TestWagonEditor::textsAreGermanAndFit()
{
    // Records that the handler ran. A QCOMPARE inside the lambda is only reached if the editor
    // actually opened, so without this flag a missing dialog would pass unnoticed.
    bool shown = false;
    QVERIFY(edit(2, 13, [&shown](TFormEditWagon *e) {
        shown = true;
        QCOMPARE(e->windowTitle(), "Wagen bearbeiten " + TORMain::Instance().Version);
        QCOMPARE(e->btOk->text(), QString("&Ok"));
        QCOMPARE(e->btCancel->text(), QString("&Abbrechen"));
        QCOMPARE(e->btDelDest->text(), QString("&Zielbahnhof löschen"));
        QCOMPARE(e->lRegio3->text(), QString("Regio: obere Wagenhälfte:"));
        QCOMPARE(e->lRegio2->text(), QString("Regio: untere Wagenhälfte:"));
        // Seventeen class entries, the last being the regional first and second class.
        QCOMPARE(e->cbWaggonClass->count(), 17);
        QCOMPARE(e->cbWaggonClass->itemText(16), QString("Regio 1./2. Klasse"));
        QCOMPARE(e->cbFrom->itemText(0), QString("<Keine Angabe>"));
        // The catalogue of all equipment letters holds 28 entries.
        QCOMPARE(e->lbAllItems->count(), 28);
        // Every text of the form is shown whole at the default size.
        for (QLabel *l : e->findChildren<QLabel *>()) {
            // Hidden, word-wrapped and empty labels are skipped: a wrapped label's size hint is
            // not the width it needs.
            if (!l->isVisible() || l->wordWrap() || l->text().isEmpty())
                continue;
            QVERIFY2(l->width() >= l->sizeHint().width(), qPrintable(l->text()));
        }
        for (QAbstractButton *b : e->findChildren<QAbstractButton *>())
            QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(b->text()));
        for (QComboBox *c : e->findChildren<QComboBox *>())
            QVERIFY2(c->width() >= c->sizeHint().width(), qPrintable(c->objectName()));
        // Label6 is checked by height instead: it must be tall enough for its wrapped text at its
        // current width.
        QVERIFY(e->Label6->height() >= e->Label6->heightForWidth(e->Label6->width()));
    }));
    QVERIFY(shown);
    // The responder logged exactly one modal, the editor itself, so opening it showed no message
    // box.
    QCOMPARE(m_responder->Texts(MessageResponder::Kind::Modal),
             QStringList{"Wagen bearbeiten " + TORMain::Instance().Version});
}

void TestWagonEditor::tabOrderFollowsTheFields()
{
    // The day boxes are enabled only while the daily checkbox is ticked, so a limited wagon brings
    // them into the tab chain.
    at(2, 9)->UseLimitation = true; // the day boxes take part
    QStringList visited;
    m_responder->modalHandlers << [&visited](QDialog *d) {
        auto *e = qobject_cast<TFormEditWagon *>(d);
        // Keyboard focus moves only in the active window. If the editor never becomes active, the
        // handler rejects, the visited list stays short and the comparison fails.
        e->activateWindow();
        if (!QTest::qWaitForWindowActive(e))
            return int(QDialog::Rejected);
        e->eDestStation->setFocus();
        // Thirteen steps, one per expected name. Each step records the focused widget before
        // pressing Tab.
        for (int i = 0; i < 13; ++i) {
            QWidget *w = QApplication::focusWidget();
            visited << (w ? w->objectName() : QString("<none>"));
            if (w)
                QTest::keyClick(w, Qt::Key_Tab);
        }
        // Cancelled, so the edit returns false and the wagon keeps its values.
        e->btCancel->click();
        return d->result();
    };
    QVERIFY(!EditWaggonAt(*m_form, 2, 9));
    // The hidden lower-half list is left out.
    QCOMPARE(visited, (QStringList{"eDestStation", "btDelDest", "cbWaggonClass", "eWagonNr",
                                   "cbWaggonWidth", "lbAllItems", "lbWagonItems", "cbCheckDaily",
                                   "cbFrom", "cbAndOr", "cbTo", "btOk", "btCancel"}));
}

// ---------------------------------------------------------------- class

void TestWagonEditor::classChoicePrefillsAndOrients_data()
{
    QTest::addColumn<QString>("classText");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("letters");
    QTest::addColumn<int>("align"); // the wagon was turned to 2 before

    // Each row is: class text chosen, type code stored, letters pre-filled, and orientation stored
    // afterwards. For example, "2. Klasse / Restaurant" stores type "7", pre-fills "p" and leaves
    // orientation 1 where the wagon was set to 2.
    QTest::newRow("2. Kl Restaurant") << "2. Klasse / Restaurant" << "7" << "p" << 1;
    // Orientation 0 means automatic: the redraw turns it to the side the neighbours ask for.
    QTest::newRow("1. Kl Restaurant") << "1. Klasse / Restaurant" << "4" << "p" << 1;
    QTest::newRow("BordRestaurant") << "BordRestaurant" << "b" << "p" << 2;
    QTest::newRow("Liegewagen") << "2. Klasse / Liegewagen" << "5" << "m" << 2;
    QTest::newRow("BordBistro") << "BordBistro" << "e" << "A" << 2;
    QTest::newRow("Schlafwagen") << "Schlafwagen" << "c" << "l" << 2;
    QTest::newRow("Deluxe") << "Schlafabteile Deluxe" << "g" << "y" << 2;
    QTest::newRow("Autotransport") << "Autotransport" << "a" << "b" << 2;
    QTest::newRow("2. Klasse") << "2. Klasse" << "2" << "" << 2;
    QTest::newRow("1./2. Klasse") << "1./2. Klasse" << "3" << "" << 1;
    QTest::newRow("Gepäckabteil") << "2. Klasse / Gepäckabteil" << "6" << "" << 1;
    QTest::newRow("Sonderwagen") << "Sonderwagen" << "9" << "" << 2;
}

void TestWagonEditor::classChoicePrefillsAndOrients()
{
    QFETCH(QString, classText);
    QFETCH(QString, code);
    QFETCH(QString, letters);
    QFETCH(int, align);
    // Wagon 2,9 is the long "1", which opens as "1. Klasse" with the letters set here.
    TORWaggon *w = at(2, 9);
    w->Symbols = "f";
    w->WaggonAlign = 2;
    QStringList shown;
    QVERIFY(edit(2, 9, [&](TFormEditWagon *e) {
        QCOMPARE(e->cbWaggonClass->currentText(), QString("1. Klasse"));
        QCOMPARE(texts(e->lbWagonItems), names("f"));
        // Another class first: its pre-fill goes with the next choice.
        e->cbWaggonClass->setCurrentIndex(e->cbWaggonClass->findText("BordBistro"));
        QCOMPARE(texts(e->lbWagonItems), names("A"));
        e->cbWaggonClass->setCurrentIndex(e->cbWaggonClass->findText(classText));
        shown = texts(e->lbWagonItems);
        // The number field stays usable for every class in these rows.
        QVERIFY(e->eWagonNr->isEnabled());
    }));
    QCOMPARE(shown, names(letters));
    QCOMPARE(w->Type, code);
    QCOMPARE(w->Symbols, letters);
    QCOMPARE(w->WaggonAlign, align);
}

void TestWagonEditor::confirmingKeepsTheOrientation()
{
    // A wagon the user turned keeps its side when only its number changes.
    TORWaggon *w = at(2, 11); // "7"
    w->WaggonAlign = 2;
    // Only the number is typed. The type stays "7", and the orientation of 2 survives the confirm.
    QVERIFY(edit(2, 11, [](TFormEditWagon *e) { e->eWagonNr->setText("12"); }));
    QCOMPARE(w->Type, QString("7"));
    QCOMPARE(w->No, QString("12"));
    QCOMPARE(w->WaggonAlign, 2);
}

void TestWagonEditor::classOfStoredType_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("classText");
    QTest::addColumn<QString>("stored");
    // Confirmed unchanged, a stored type stays as written; a wagon without any gets the class shown.
    QTest::newRow("k") << "k" << "weitere Wagenkategorien" << "k";
    QTest::newRow("new wagon") << "" << "weitere Wagenkategorien" << "d";
    QTest::newRow("imported 2.Kl") << "2.Kl" << "2. Klasse" << "2.Kl";
    QTest::newRow("imported 7. Kl") << "7. Kl" << "2. Klasse / Restaurant" << "7. Kl";
    QTest::newRow("regio i") << "i" << "Regio 1./2. Klasse" << "i";
    QTest::newRow("bistro") << "e" << "BordBistro" << "e";
}

void TestWagonEditor::classOfStoredType()
{
    QFETCH(QString, type);
    QFETCH(QString, classText);
    QFETCH(QString, stored);
    // Wagon 2,15 is the long "k" at the end of the first train.
    TORWaggon *w = at(2, 15);
    w->Type = type;
    w->Symbols = "f";
    QString shown;
    QStringList items;
    QVERIFY(edit(2, 15, [&](TFormEditWagon *e) {
        shown = e->cbWaggonClass->currentText();
        items = texts(e->lbWagonItems);
    }));
    QCOMPARE(shown, classText);
    // Opening a wagon is no choice of its class: nothing is pre-filled.
    QCOMPARE(items, names("f"));
    QCOMPARE(w->Type, stored);
    QCOMPARE(w->Symbols, QString("f"));
}

// ---------------------------------------------------------------- equipment

void TestWagonEditor::addingFollowsTheLimits_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("upper");
    QTest::addColumn<QString>("lower");
    QTest::addColumn<QString>("activate"); // how the lower list is made the active one
    QTest::addColumn<QString>("add");
    QTest::addColumn<QString>("upperAfter");
    QTest::addColumn<QString>("lowerAfter");
    QTest::addColumn<QString>("message");

    // Shipped priorities: n 9, g 12, f 13, h 15, k 23, Z 28.
    QTest::newRow("third") << "2" << "gf" << "" << "" << "n" << "ngf" << "" << "";
    // Worked cases: "gf" plus n (9) gives "ngf", since n's 9 sorts before g's 12. With four
    // letters already, n is refused without a message, but Z may still come as fifth. Once five
    // are there, Z is refused too. A letter already present is not added twice.
    QTest::newRow("fifth refused") << "2" << "gfhk" << "" << "" << "n" << "gfhk" << "" << "";
    QTest::newRow("double-deck as fifth") << "2" << "gfhk" << "" << "" << "Z" << "gfhkZ" << "" << "";
    QTest::newRow("no sixth double-deck") << "2" << "ngfhk" << "" << "" << "Z" << "ngfhk" << "" << "";
    QTest::newRow("no twin") << "2" << "gf" << "" << "" << "f" << "gf" << "" << "";
    // Regional types "h" and "i" refuse Z with the regional message. Their two halves count
    // together, so "gf" above and "hk" below already make four, and n is refused.
    QTest::newRow("regio refuses double-deck") << "h" << "gf" << "" << "" << "Z" << "gf" << ""
                                               << kDoubleDeckRegio;
    QTest::newRow("regio upper") << "h" << "gf" << "h" << "" << "n" << "ngf" << "h" << "";
    QTest::newRow("regio lower by click") << "h" << "gf" << "h" << "click" << "n" << "gf" << "nh" << "";
    QTest::newRow("regio lower by Enter") << "i" << "g" << "h" << "enter" << "k" << "g" << "hk" << "";
    QTest::newRow("regio halves count together") << "h" << "gf" << "hk" << "click" << "n" << "gf"
                                                 << "hk" << "";
    QTest::newRow("regio no fifth double-deck") << "i" << "gf" << "hk" << "" << "Z" << "gf" << "hk"
                                                << "";
}

void TestWagonEditor::addingFollowsTheLimits()
{
    QFETCH(QString, type);
    QFETCH(QString, upper);
    QFETCH(QString, lower);
    QFETCH(QString, activate);
    QFETCH(QString, add);
    QFETCH(QString, upperAfter);
    QFETCH(QString, lowerAfter);
    QFETCH(QString, message);
    // Wagon 2,13 is the long "h" of the first train.
    TORWaggon *w = at(2, 13);
    w->Type = type;
    w->Symbols = upper;
    w->SymbolsRegio = lower;
    // A sentinel, so a handler that never ran cannot match a row that expects an empty message.
    QString shownMessage = "(not shown)";
    QVERIFY(edit(2, 13, [&](TFormEditWagon *e) {
        // The upper list is the active one when the form opens, so added letters go there unless
        // the lower list is activated.
        QCOMPARE(e->ActiveList(), e->lbWagonItems);
        if (activate == "click")
            QTest::mouseClick(e->lbRegioItems->viewport(), Qt::LeftButton, Qt::NoModifier,
                              QPoint(5, 5));
        else if (activate == "enter")
            QTest::keyClick(e->lbRegioItems, Qt::Key_Return);
        if (!activate.isEmpty()) {
            QCOMPARE(e->ActiveList(), e->lbRegioItems);
            // The active list is marked by a white base, and the other list by a different colour.
            QCOMPARE(e->lbRegioItems->palette().color(QPalette::Base), QColor(Qt::white));
            QVERIFY(e->lbWagonItems->palette().color(QPalette::Base) != QColor(Qt::white));
            QVERIFY(e->isVisible()); // Enter chose the list and did not confirm the form
        }
        addByDoubleClick(e, add);
        // Read inside the handler, because the form is reset once it closes.
        shownMessage = e->MessageOut3->text();
    }));
    QCOMPARE(shownMessage, message);
    QCOMPARE(w->Symbols, upperAfter);
    QCOMPARE(w->SymbolsRegio, lowerAfter);
}

void TestWagonEditor::removingTakesTheCurrentEntry()
{
    TORWaggon *w = at(2, 9);
    w->Symbols = "gfh";
    QVERIFY(edit(2, 9, [](TFormEditWagon *e) {
        // Row 1 of "gfh" is "f". Space removes the current entry, which leaves "gh".
        // Double-clicking item 1 ("h") then leaves "g".
        e->lbWagonItems->setCurrentRow(1);
        QTest::keyClick(e->lbWagonItems, Qt::Key_Space);
        QCOMPARE(texts(e->lbWagonItems), names("gh"));
        doubleClick(e->lbWagonItems, e->lbWagonItems->item(1));
        QCOMPARE(texts(e->lbWagonItems), names("g"));
        // Space in the catalogue adds.
        e->lbAllItems->setCurrentItem(catalogueItem(e, QLatin1Char('k')));
        // With k's priority of 23 after g's 12, the stored result is "gk".
        QTest::keyClick(e->lbAllItems, Qt::Key_Space);
    }));
    QCOMPARE(w->Symbols, QString("gk"));
}

void TestWagonEditor::addingSortsByConfiguredPriority_data()
{
    QTest::addColumn<QString>("priorityOfP"); // SYMBOLS p; "" leaves the shipped 1
    QTest::addColumn<QString>("stored");
    // Shipped: p 1, A 2, "{" 26, Z 28.
    QTest::newRow("shipped") << "" << "pA{Z";
    QTest::newRow("p last") << "50" << "A{Zp";
    QTest::newRow("p between") << "27" << "A{pZ";
}

void TestWagonEditor::addingSortsByConfiguredPriority()
{
    QFETCH(QString, priorityOfP);
    QFETCH(QString, stored);
    // The priority is written to the INI file before the editor opens, so the editor must read the
    // configured value when it sorts.
    if (!priorityOfP.isEmpty())
        QVERIFY(TORMain::Instance().Ini->WriteString("SYMBOLS", "p", priorityOfP));
    TORWaggon *w = at(2, 9);
    // The letters are added in the reverse of the shipped order, so the stored order can only come
    // from sorting.
    QVERIFY(edit(2, 9, [](TFormEditWagon *e) { addByDoubleClick(e, "Z{Ap"); }));
    QCOMPARE(w->Symbols, stored);
}

void TestWagonEditor::moreThanFourAreSortedByPriority_data()
{
    QTest::addColumn<QString>("symbols");
    QTest::addColumn<QString>("shown");
    // Priorities p 5, x 1, l 3, m 3, A 2.
    QTest::newRow("five") << "pxlmA" << "xAlmp";
    QTest::newRow("equal keep their order") << "pxmlA" << "xAmlp";
    QTest::newRow("four keep theirs") << "pxlm" << "pxlm";
    QTest::newRow("daily marker stays last") << "pxlmA U" << "xAlmp";
}

void TestWagonEditor::moreThanFourAreSortedByPriority()
{
    QFETCH(QString, symbols);
    QFETCH(QString, shown);
    // Only the five letters get new priorities. Every other letter keeps its own, through the
    // default passed to value().
    const QHash<char, qint16> priorities = {{'p', 5}, {'x', 1}, {'l', 3}, {'m', 3}, {'A', 2}};
    for (PictoPrio &p : TORMain::Instance().PictoPrios)
        p.Priority = priorities.value(p.Letter, p.Priority);
    TORWaggon *w = at(2, 9);
    w->Symbols = symbols;
    QStringList listed;
    // Cancelled: the wagon keeps its text.
    QVERIFY(!edit(2, 9, [&listed](TFormEditWagon *e) { listed = texts(e->lbWagonItems); }, false));
    QCOMPARE(listed, names(shown));
    QCOMPARE(w->Symbols, symbols);
    // Confirmed without a change: the wagon keeps its text as stored too.
    QVERIFY(edit(2, 9, [](TFormEditWagon *) {}));
    QCOMPARE(w->Symbols, symbols);
}

// ---------------------------------------------------------------- days of operation

void TestWagonEditor::daysOfOperation_data()
{
    QTest::addColumn<bool>("tick");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("andOr");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("storedFrom");
    QTest::addColumn<QString>("storedTo");
    QTest::addColumn<QString>("symbols");
    QTest::addColumn<QString>("placeholder");

    // Each row is: whether the daily box ends ticked, the three day-box texts, the stored From and
    // To codes, and the stored symbols and placeholder. Ticked with no day at all stores "0" and
    // "0", appends " U" to the symbols and sets placeholder "U".
    QTest::newRow("no days: wavy line") << true << "<Keine Angabe>" << "bis" << "<Keine Angabe>"
                                        << "0" << "0" << "gf U" << "U";
    QTest::newRow("Mo bis Fr") << true << "Montag" << "bis" << "Freitag" << "Mo" << "Fr" << "gf"
                               << "";
    QTest::newRow("Sa und So") << true << "Samstag" << "und" << "Sonntag" << "Sa" << "So" << "gf"
                               << "";
    QTest::newRow("first day only") << true << "Montag" << "bis" << "<Keine Angabe>" << "Mo" << "0"
                                    << "gf" << "";
    QTest::newRow("last day only") << true << "<Keine Angabe>" << "bis" << "Freitag" << "0" << "Fr"
                                   << "gf" << "";
    // Days left in the disabled boxes count for nothing: the poster prints any day it finds.
    QTest::newRow("unticked") << false << "Montag" << "bis" << "Freitag" << "0" << "0" << "gf"
                              << "";
}

void TestWagonEditor::daysOfOperation()
{
    QFETCH(bool, tick);
    QFETCH(QString, from);
    QFETCH(QString, andOr);
    QFETCH(QString, to);
    QFETCH(QString, storedFrom);
    QFETCH(QString, storedTo);
    QFETCH(QString, symbols);
    QFETCH(QString, placeholder);
    TORWaggon *w = at(2, 9);
    w->Symbols = "gf";
    // Start from the other state, so that every value is written.
    w->UseLimitation = !tick;
    QVERIFY(edit(2, 9, [&](TFormEditWagon *e) {
        e->cbCheckDaily->setChecked(true);
        e->cbFrom->setCurrentText(from);
        e->cbAndOr->setCurrentText(andOr);
        e->cbTo->setCurrentText(to);
        if (!tick)
            QTest::mouseClick(e->cbCheckDaily, Qt::LeftButton);
        QCOMPARE(e->cbCheckDaily->isChecked(), tick);
    }));
    QCOMPARE(w->From(), storedFrom);
    QCOMPARE(w->AndOr, andOr);
    QCOMPARE(w->To(), storedTo);
    QCOMPARE(w->Symbols, symbols);
    QCOMPARE(w->Placeholder, placeholder);
    QCOMPARE(w->UseLimitation, tick);

    // Opened again: the box and the days come back, the wavy line is no list entry, and
    // confirming writes the same again.
    QVERIFY(edit(2, 9, [&](TFormEditWagon *e) {
        QCOMPARE(e->cbCheckDaily->isChecked(), tick);
        QCOMPARE(texts(e->lbWagonItems), names("gf"));
        if (tick) {
            QCOMPARE(e->cbFrom->currentText(), from);
            QCOMPARE(e->cbTo->currentText(), to);
        }
    }));
    QCOMPARE(w->Symbols, symbols);
    QCOMPARE(w->Placeholder, placeholder);
}

void TestWagonEditor::dayBoxesFollowTheCheckBox()
{
    // FormEditWagon returns the editor instance without showing it, so its controls can be checked
    // directly: the day boxes follow the checkbox at once.
    TFormEditWagon *e = FormEditWagon(m_form);
    QVERIFY(!e->cbCheckDaily->isChecked());
    for (QComboBox *box : {e->cbFrom, e->cbAndOr, e->cbTo})
        QVERIFY(!box->isEnabled());
    e->cbCheckDaily->setChecked(true);
    for (QComboBox *box : {e->cbFrom, e->cbAndOr, e->cbTo})
        QVERIFY(box->isEnabled());
    e->cbCheckDaily->setChecked(false);
    for (QComboBox *box : {e->cbFrom, e->cbAndOr, e->cbTo})
        QVERIFY(!box->isEnabled());

    // A wagon with days opens with them; anything else shows no day.
    TORWaggon *w = at(2, 9);
    w->UseLimitation = true;
    // "Di" shows as "Dienstag". "xy" is no known day, so the To box falls back to "<Keine
    // Angabe>". The edit is cancelled, so nothing is written.
    w->SetFrom("Di");
    w->AndOr = "und";
    w->SetTo("xy");
    QVERIFY(!edit(2, 9, [](TFormEditWagon *e) {
        QCOMPARE(e->cbFrom->currentText(), QString("Dienstag"));
        QCOMPARE(e->cbAndOr->currentText(), QString("und"));
        QCOMPARE(e->cbTo->currentText(), QString("<Keine Angabe>"));
        QVERIFY(e->cbTo->isEnabled());
    }, false));
}

// ---------------------------------------------------------------- warnings

void TestWagonEditor::warnings_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("symbols");
    QTest::addColumn<QString>("length");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("out2");
    QTest::addColumn<QString>("out4");

    // Each row is: cell, type, number typed, letters, length chosen, and the expected texts of
    // MessageOut, MessageOut2 and MessageOut4. Three letters on 13,2 m or 18,4 m with a number
    // warn kMaxTwo, but on 26,4 m they do not. Without a number there is no warning.
    QTest::newRow("three on a short wagon") << 3 << 8 << "2" << "21" << "gfh" << "13,2 m" << kMaxTwo
                                            << "" << "";
    QTest::newRow("three on 18,4 m") << 2 << 9 << "1" << "21" << "gfh" << "18,4 m" << kMaxTwo << ""
                                     << "";
    QTest::newRow("three on 26,4 m") << 2 << 9 << "1" << "21" << "gfh" << "26,4 m" << "" << "" << "";
    QTest::newRow("two on a short wagon") << 3 << 8 << "2" << "21" << "gf" << "13,2 m" << "" << ""
                                          << "";
    QTest::newRow("no number") << 3 << 8 << "2" << "" << "gfh" << "13,2 m" << "" << "" << "";
    // With Z and a number, the double-deck warning shows in MessageOut2. Three letters besides Z
    // add the variant of the limit message that excludes the double-deck.
    QTest::newRow("double-deck and two") << 2 << 9 << "1" << "21" << "gfZ" << "18,4 m" << ""
                                         << kDoubleDeckNumber << "";
    QTest::newRow("double-deck and three") << 2 << 9 << "1" << "21" << "gfhZ" << "18,4 m"
                                           << kMaxTwoDoubleDeck << kDoubleDeckNumber << "";
    QTest::newRow("double-deck without number") << 2 << 9 << "1" << "" << "gfZ" << "18,4 m" << ""
                                                << "" << "";
    // A short regional wagon with three letters warns per half in MessageOut4, while the long
    // regional wagon shows nothing.
    QTest::newRow("regio short") << 3 << 8 << "h" << "" << "gfh" << "13,2 m" << "" << ""
                                 << kMaxTwoPerHalf;
    QTest::newRow("regio long") << 2 << 13 << "h" << "" << "gfh" << "26,4 m" << "" << "" << "";
}

void TestWagonEditor::warnings()
{
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(QString, type);
    QFETCH(QString, number);
    QFETCH(QString, symbols);
    QFETCH(QString, length);
    QFETCH(QString, out);
    QFETCH(QString, out2);
    QFETCH(QString, out4);
    TORWaggon *w = at(row, col);
    w->Type = type;
    w->Symbols = symbols;
    QStringList shown;
    QVERIFY(edit(row, col, [&](TFormEditWagon *e) {
        e->cbWaggonWidth->setCurrentIndex(e->cbWaggonWidth->findText(length));
        // Confirms the length was in the offered list. A short wagon offers only "13,2 m".
        QCOMPARE(e->cbWaggonWidth->currentText(), length);
        // Typed, so that the warnings follow the number as it changes.
        e->eWagonNr->clear();
        // Only typed when the field takes input, so rows with an empty number simply end with a
        // cleared field.
        if (e->eWagonNr->isEnabled())
            QTest::keyClicks(e->eWagonNr, number);
        shown << e->MessageOut->text() << e->MessageOut2->text() << e->MessageOut4->text();
        // The screenshot is named after the data tag, which gives one picture per row.
        shoot(e, QString("wagoneditor_") + QTest::currentDataTag());
    }));
    QCOMPARE(shown, (QStringList{out, out2, out4}));
    // A warning never stops "Ok".
    QCOMPARE(w->No, number);
    QCOMPARE(w->Symbols, symbols);
}

// ---------------------------------------------------------------- regional wagons

void TestWagonEditor::regionalWagonHasTwoHalves()
{
    TORWaggon *w = at(2, 13);
    w->Type = "i";
    w->No = "31";
    w->Symbols = "gf";
    w->SymbolsRegio = "hn";
    // Before opening, the lower-half list is hidden and disabled. Opening a regional wagon must
    // show and enable it.
    TFormEditWagon *editor = FormEditWagon(m_form);
    QVERIFY(editor->lbRegioItems->isHidden());
    QVERIFY(!editor->lbRegioItems->isEnabled());
    QVERIFY(edit(2, 13, [](TFormEditWagon *e) {
        QCOMPARE(e->cbWaggonClass->currentText(), QString("Regio 1./2. Klasse"));
        QVERIFY(e->lbRegioItems->isVisible());
        QVERIFY(e->lbRegioItems->isEnabled());
        for (QLabel *l : {e->lRegio, e->lRegio2, e->lRegio3})
            QVERIFY2(l->isVisible(), qPrintable(l->objectName()));
        // The regional layout shows the half labels in place of the single-list label.
        QVERIFY(!e->lWagonItems->isVisible());
        QCOMPARE(texts(e->lbWagonItems), names("gf"));
        QCOMPARE(texts(e->lbRegioItems), names("hn"));
        // Imported regional wagons carry numbers: shown, and kept.
        QCOMPARE(e->eWagonNr->text(), QString("31"));
        QVERIFY(e->eWagonNr->isEnabled());
        QCOMPARE(e->ActiveList(), e->lbWagonItems);
        // The form opens with focus on Ok and the upper list active.
        QCOMPARE(e->focusWidget(), e->btOk);
        shoot(e, "wagoneditor_regio");
    }));
    QCOMPARE(w->No, QString("31"));
    QCOMPARE(w->Symbols, QString("gf"));
    QCOMPARE(w->SymbolsRegio, QString("hn"));
    QCOMPARE(w->Type, QString("i"));
}

void TestWagonEditor::otherClassDropsTheLowerHalf()
{
    TORWaggon *w = at(2, 13);
    w->Symbols = "gf";
    w->SymbolsRegio = "hn";
    QVERIFY(edit(2, 13, [](TFormEditWagon *e) {
        // Choosing a non-regional class hides the lower half. "2. Klasse" pre-fills nothing, so
        // the upper list is empty before Z is added.
        e->cbWaggonClass->setCurrentIndex(e->cbWaggonClass->findText("2. Klasse"));
        QVERIFY(e->lbRegioItems->isHidden());
        QVERIFY(e->lRegio2->isHidden());
        QVERIFY(e->eWagonNr->isEnabled());
        QTest::keyClicks(e->eWagonNr, "27");
        addByDoubleClick(e, "Z");
    }));
    QCOMPARE(w->Type, QString("2"));
    QCOMPARE(w->No, QString("27"));
    QCOMPARE(w->Symbols, QString("Z"));
    // The lower-half letters are cleared on confirm, because the new class has no lower half.
    QCOMPARE(w->SymbolsRegio, QString());
}

// ---------------------------------------------------------------- length

void TestWagonEditor::lengthVariants_data()
{
    // Each row is: cell, stored DiffWidthIndex, the lengths offered, the one preselected, the one
    // chosen, the index stored, the configuration key of the expected width, and whether a width
    // is written.
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("storedIndex");
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<QString>("preselected");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("widthKey"); // the drawing width the configuration gives the choice
    QTest::addColumn<bool>("written");     // false: confirmed unchanged, the stored width stays

    const QStringList longOnes = {"26,4 m", "18,4 m"};
    QTest::newRow("long to 18,4") << 2 << 9 << 0 << longOnes << "26,4 m" << "18,4 m" << 1 << "SIZE_Wagon_Long_WIDTH_1" << true;
    QTest::newRow("long to 26,4") << 2 << 9 << 1 << longOnes << "18,4 m" << "26,4 m" << 0 << "SIZE_Wagon_Long_WIDTH" << true;
    // An index outside the offered list preselects the first entry, 26,4 m, and confirming stores
    // index 0.
    QTest::newRow("unknown index") << 2 << 9 << 7 << longOnes << "26,4 m" << "26,4 m" << 0 << "SIZE_Wagon_Long_WIDTH" << true;
    QTest::newRow("short") << 3 << 8 << 0 << QStringList{"13,2 m"} << "13,2 m" << "13,2 m" << 0
                           << "SIZE_Wagon_Short_WIDTH" << false;
}

void TestWagonEditor::lengthVariants()
{
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(int, storedIndex);
    QFETCH(QStringList, offered);
    QFETCH(QString, preselected);
    QFETCH(QString, choice);
    QFETCH(int, index);
    QFETCH(QString, widthKey);
    QFETCH(bool, written);
    // The expected drawing width comes from the configuration key. When nothing is written it
    // stays the marker 1.0 set below.
    const double width = written ? Configuration().Real(widthKey) : 1.0;
    QVERIFY(width > 0);
    TORWaggon *w = at(row, col);
    w->DiffWidthIndex = storedIndex;
    // Both widths start at 1, so the width that does not belong to the wagon's length can be
    // checked as untouched.
    w->LongWidth = w->ShortWidth = 1;
    QStringList items;
    QString shown;
    QVERIFY(edit(row, col, [&](TFormEditWagon *e) {
        for (int i = 0; i < e->cbWaggonWidth->count(); ++i)
            items << e->cbWaggonWidth->itemText(i);
        shown = e->cbWaggonWidth->currentText();
        e->cbWaggonWidth->setCurrentText(choice);
    }));
    QCOMPARE(items, offered);
    QCOMPARE(shown, preselected);
    QCOMPARE(w->DiffWidthIndex, index);
    // Length 1 is the short wagon (checked in init), whose width is ShortWidth. Every other length
    // uses LongWidth.
    QCOMPARE(w->Length == 1 ? w->ShortWidth : w->LongWidth, width);
    QCOMPARE(w->Length == 1 ? w->LongWidth : w->ShortWidth, 1.0);
}

// ---------------------------------------------------------------- destination

void TestWagonEditor::destinationLookedUpOnLeaving_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("altO"); // confirmed with Alt+O without leaving the field
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("stored");
    // Each row is: text typed, whether Alt+O confirms, the field text after Tab, and the stored
    // destination. A code such as "AH" becomes the station name when the field is left. An unknown
    // name is shown with its trailing space but stored trimmed.
    QTest::newRow("code") << "AH" << false << "Hamburg Hbf" << "Hamburg Hbf";
    QTest::newRow("other spelling") << "hamburg-altona" << false << "Hamburg-Altona"
                                    << "Hamburg-Altona";
    QTest::newRow("unknown") << "Nirgendwo " << false << "Nirgendwo " << "Nirgendwo";
    // With Alt+O the field is never left, so nothing is read after Tab. The stored value must
    // still be the resolved name.
    QTest::newRow("code, Alt+O") << "ADF" << true << "" << "Hamburg Dammtor";
}

void TestWagonEditor::destinationLookedUpOnLeaving()
{
    QFETCH(QString, typed);
    QFETCH(bool, altO);
    QFETCH(QString, shown);
    QFETCH(QString, stored);
    TORWaggon *w = at(2, 9);
    w->DiffDest = "Bremen Hbf";
    QString afterTab;
    // Captures by reference: EditWaggonAt runs the modal dialog before returning, so the locals
    // are still alive when the handler runs.
    m_responder->modalHandlers << [&](QDialog *d) {
        auto *e = qobject_cast<TFormEditWagon *>(d);
        e->activateWindow();
        if (!QTest::qWaitForWindowActive(e))
            return int(QDialog::Rejected);
        // The preset "Bremen Hbf" is cleared with the button first, so the typed text is the whole
        // field.
        QTest::mouseClick(e->btDelDest, Qt::LeftButton);
        e->eDestStation->setFocus();
        QTest::keyClicks(e->eDestStation, typed);
        if (altO) {
            // The mnemonic clicks with a short animation.
            QTest::keyClick(e->eDestStation, Qt::Key_O, Qt::AltModifier);
            // Waits up to 2000 ms for the form to close. If it stays open, the handler rejects and
            // the test's verify fails.
            if (!QTest::qWaitFor([e]() { return !e->isVisible(); }, 2000))
                return int(QDialog::Rejected);
        } else {
            QTest::keyClick(e->eDestStation, Qt::Key_Tab);
            // Read right after Tab, because the lookup happens when the field loses focus.
            afterTab = e->eDestStation->text();
            QTest::mouseClick(e->btOk, Qt::LeftButton);
        }
        return d->result();
    };
    QVERIFY(EditWaggonAt(*m_form, 2, 9));
    if (!altO)
        QCOMPARE(afterTab, shown);
    QCOMPARE(w->DiffDest, stored);
}

// ---------------------------------------------------------------- cancel, Ok, no wagon

void TestWagonEditor::cancelLeavesTheWagonUnchanged_data()
{
    QTest::addColumn<QString>("how");
    // Three ways of cancelling: the button, Esc, and closing the window. Each must reject.
    QTest::newRow("Abbrechen") << "button";
    QTest::newRow("Esc") << "escape";
    QTest::newRow("close box") << "close";
}

void TestWagonEditor::cancelLeavesTheWagonUnchanged()
{
    QFETCH(QString, how);
    TORWaggon *w = at(2, 11);
    w->No = "12";
    w->Symbols = "pxlmA U";
    w->SymbolsRegio = "o";
    w->DiffDest = "Bremen Hbf";
    w->WaggonAlign = 2;
    w->LongWidth = 26.4;
    w->DiffWidthIndex = 0;
    w->UseLimitation = true;
    w->IsNew = true;
    // A snapshot of every field and of the raw cell HTML, taken before changing almost every
    // control in the form.
    const QStringList before = fields(w);
    const QString cellBefore = grid()->Cell(11, 2);

    m_responder->modalHandlers << [&](QDialog *d) {
        auto *e = qobject_cast<TFormEditWagon *>(d);
        e->eDestStation->setText("Köln Hbf");
        e->cbWaggonClass->setCurrentIndex(e->cbWaggonClass->findText("Regio 2. Klasse"));
        addByDoubleClick(e, "nZ");
        e->cbWaggonWidth->setCurrentIndex(1);
        e->cbFrom->setCurrentIndex(2);
        if (how == "button")
            QTest::mouseClick(e->btCancel, Qt::LeftButton);
        else if (how == "escape")
            QTest::keyClick(e, Qt::Key_Escape);
        else
            e->close();
        return d->result();
    };
    QVERIFY(!EditWaggonAt(*m_form, 2, 11));
    TFormEditWagon *e = FormEditWagon(m_form);
    // The form's Tag reads 2 after a cancel, whereas after Ok it reads 1.
    QCOMPARE(e->Tag, 2);
    QCOMPARE(fields(w), before);
    QCOMPARE(grid()->Cell(11, 2), cellBefore);
    // A cancelled edit leaves the main form unmodified and the cell HTML identical.
    QVERIFY(!m_form->Modified());
    // The form is left empty for its next use.
    QCOMPARE(e->eDestStation->text(), QString());
    QCOMPARE(e->lbWagonItems->count(), 0);
    QCOMPARE(e->lbRegioItems->count(), 0);
    QVERIFY(!e->cbCheckDaily->isChecked());
}

void TestWagonEditor::okRedrawsTheRowAndKeepsTheSelection()
{
    TORWaggon *w = at(2, 9);
    w->IsNew = true;
    // The selection starts away from the wagon, at column 7 of row 3, so any move afterwards is
    // visible.
    m_form->SetProgramSelection(grid(), 7, 3, 7, 3);
    // The right half of the wagon opens the wagon.
    QVERIFY(edit(2, 10, [](TFormEditWagon *e) {
        // Opened at column 10, the form reports the wagon's first column, 9.
        QCOMPARE(e->Row, 2);
        QCOMPARE(e->Col, 9);
        QTest::keyClicks(e->eWagonNr, "42");
        e->eDestStation->setText("Lübeck Hbf");
    }));
    QCOMPARE(FormEditWagon(m_form)->Tag, 1);
    QCOMPARE(w->No, QString("42"));
    // Confirming clears the wagon's IsNew flag, and the redrawn cell shows the new number and
    // destination.
    QVERIFY(!w->IsNew);
    const QString cell = HtmlGrid::PlainText(grid()->Cell(9, 2));
    QVERIFY2(cell.contains("42") && cell.contains("Lübeck Hbf"), qPrintable(cell));
    // After Ok, the selection and the current cell sit on the wagon's top-left cell, 9,2.
    QCOMPARE(grid()->Selection().topLeft(), QPoint(9, 2));
    QCOMPARE(m_form->SelLeft, 9);
    QCOMPARE(m_form->SelTop, 2);
    QCOMPARE(m_form->CurrentCol, 9);
    QCOMPARE(m_form->CurrentRow, 2);
    QVERIFY(m_form->Modified());
}

void TestWagonEditor::noWagonNoEditor_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    // Cells with no wagon: a locomotive, an end car, a column past the train, a non-wagon column,
    // the sector row, and a row outside the grid.
    QTest::newRow("locomotive") << 2 << 7;
    QTest::newRow("end car") << 3 << 7;
    QTest::newRow("behind the train") << 2 << 30;
    QTest::newRow("train column") << 2 << 3;
    QTest::newRow("sector row") << 1 << 9;
    QTest::newRow("outside the grid") << 9 << 9;
}

void TestWagonEditor::noWagonNoEditor()
{
    QFETCH(int, row);
    QFETCH(int, col);
    QVERIFY(!EditWaggonAt(*m_form, row, col));
    // The responder logged nothing, so no dialog or message appeared at all.
    QVERIFY(m_responder->records.isEmpty());
}

// ---------------------------------------------------------------- head editor

void TestWagonEditor::headEditorTransfer_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("code");
    // One row per head object, named by its text.
    for (const HeadObject &h : HeadObjects())
        QTest::newRow(qPrintable(h.Text)) << h.Text << h.Code;
}

void TestWagonEditor::headEditorTransfer()
{
    QFETCH(QString, text);
    QFETCH(QString, code);
    // A list holding the head texts in HeadObjects order is what the head functions read and set
    // the current entry of.
    QListWidget lbLocSymbol;
    for (const HeadObject &h : HeadObjects())
        lbLocSymbol.addItem(h.Text);
    lbLocSymbol.setCurrentRow(0);
    QTabWidget *pages = m_form->PageControl();
    TORWaggon *lok = at(2, 7);
    TORWaggon *firstWagon = at(2, 9);
    lok->IsNew = true;

    // The current entry chooses the head. Apply stores that entry's code as the locomotive's Type,
    // clears IsNew, redraws the cell, and for this cell returns "ICE".
    lbLocSymbol.setCurrentItem(lbLocSymbol.findItems(text, Qt::MatchExactly).first());
    QCOMPARE(ApplyHeadEditor(pages, &lbLocSymbol, 2, 7), QString("ICE"));
    QCOMPARE(lok->Type, code);
    QVERIFY(!lok->IsNew);
    QVERIFY(HtmlGrid::PlainText(grid()->Cell(7, 2)).contains(code));
    // Filled again, the list shows the stored head.
    lbLocSymbol.setCurrentRow(0);
    QCOMPARE(FillHeadEditor(pages, &lbLocSymbol, 2, 7), QString("ICE"));
    QCOMPARE(lbLocSymbol.currentItem()->text(), text);
    // A wagon is no head: neither function touches it.
    // (An end car takes one column: the wagon may have moved.)
    QCOMPARE(ApplyHeadEditor(pages, &lbLocSymbol, 2, firstWagon->GridCol), QString());
    QCOMPARE(FillHeadEditor(pages, &lbLocSymbol, 2, firstWagon->GridCol), QString());
    QCOMPARE(firstWagon->Type, QString("1"));
}

// ---------------------------------------------------------------- marked wagons

void TestWagonEditor::bulkEditSetsDestinationAndLength()
{
    TORWaggon *lok = at(2, 7);
    TORWaggon *first = at(2, 9);
    TORWaggon *second = at(2, 11);
    TORWaggon *outside = at(2, 13);
    second->DiffDest = "Hamburg-Altona";
    first->Symbols = "gf";
    // The selection covers columns 7 to 11 of row 2: the locomotive and the first two wagons. The
    // wagon at 13 stays outside.
    m_form->SetProgramSelection(grid(), 7, 2, 11, 2);
    QString preset;
    QStringList usable;
    int classIndex = 0;
    m_responder->modalHandlers << [&](QDialog *d) {
        auto *e = qobject_cast<TFormEditWagon *>(d);
        // Only the second wagon has a destination, and the form opens with it.
        preset = e->eDestStation->text();
        // Collects every visible, enabled, focusable named widget. In the form for marked wagons,
        // only five remain usable.
        for (QWidget *w : e->findChildren<QWidget *>())
            if (w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus &&
                !w->objectName().isEmpty())
                usable << w->objectName();
        classIndex = e->cbWaggonClass->currentIndex();
        e->eDestStation->setText("AH");
        e->cbWaggonWidth->setCurrentText("18,4 m");
        QTest::mouseClick(e->btOk, Qt::LeftButton);
        return d->result();
    };
    QVERIFY(EditMarkedWaggons(*m_form));
    QCOMPARE(preset, QString("Hamburg-Altona"));
    usable.sort();
    QCOMPARE(usable, (QStringList{"btCancel", "btDelDest", "btOk", "cbWaggonWidth", "eDestStation"}));
    // The class box shows no entry at all, index -1, since the marked wagons' classes are not
    // edited.
    QCOMPARE(classIndex, -1);
    // "AH" is resolved to "Hamburg Hbf" for both wagons. The choice of 18,4 m stores index 1 and
    // that variant's configured width.
    for (TORWaggon *w : {first, second}) {
        QCOMPARE(w->DiffDest, QString("Hamburg Hbf"));
        QCOMPARE(w->DiffWidthIndex, 1);
        QCOMPARE(w->LongWidth, Configuration().Real("SIZE_Wagon_Long_WIDTH_1"));
    }
    // Only the wagons: a locomotive has no destination of its own.
    QCOMPARE(lok->DiffDest, QString());
    QCOMPARE(outside->DiffDest, QString());
    QCOMPARE(outside->DiffWidthIndex, 0);
    // Letters are untouched by this form.
    QCOMPARE(first->Symbols, QString("gf"));
    QVERIFY(HtmlGrid::PlainText(grid()->Cell(11, 2)).contains("Hamburg Hbf"));
    // The marked range 7 to 11 survives the redraw.
    QCOMPARE(m_form->SelLeft, 7);
    QCOMPARE(m_form->SelRight, 11);
    QVERIFY(grid()->Selection().contains(11, 2));
    QCOMPARE(grid()->Selection().left(), 7);
    QVERIFY(m_form->Modified());
    // The editor is back in its single-wagon form.
    TFormEditWagon *e = FormEditWagon(m_form);
    QVERIFY(!e->IsMultiWagonForm());
    QVERIFY(e->lbAllItems->isEnabled());
    QVERIFY(e->cbCheckDaily->isEnabled());
}

void TestWagonEditor::bulkEditGivesEachWagonItsOwnLength()
{
    // The short wagon comes first, so the form offers the short length; the long wagon takes
    // the long length of the same number, not the short wagon's width.
    TORWaggon *shortOne = at(3, 8);
    TORWaggon *longOne = at(3, 9);
    // The long wagon starts on the 18,4 m variant, so its return to index 0 shows it was written.
    longOne->DiffWidthIndex = 1;
    longOne->LongWidth = 18.4;
    // Columns 7 to 9 of row 3: the end car, the short wagon and the long wagon.
    m_form->SetProgramSelection(grid(), 7, 3, 9, 3);
    QStringList offered;
    m_responder->modalHandlers << [&](QDialog *d) {
        auto *e = qobject_cast<TFormEditWagon *>(d);
        for (int i = 0; i < e->cbWaggonWidth->count(); ++i)
            offered << e->cbWaggonWidth->itemText(i);
        QTest::mouseClick(e->btOk, Qt::LeftButton);
        return d->result();
    };
    QVERIFY(EditMarkedWaggons(*m_form));
    // Only the short length is offered. Index 0 then gives each wagon the index-0 width for its
    // own length.
    QCOMPARE(offered, QStringList{"13,2 m"});
    QCOMPARE(shortOne->DiffWidthIndex, 0);
    QCOMPARE(shortOne->ShortWidth, Configuration().Real("SIZE_Wagon_Short_WIDTH"));
    QCOMPARE(longOne->DiffWidthIndex, 0);
    QCOMPARE(longOne->LongWidth, Configuration().Real("SIZE_Wagon_Long_WIDTH"));
}

void TestWagonEditor::bulkEditCancelledChangesNothing()
{
    TORWaggon *first = at(2, 9);
    first->DiffDest = "Bremen Hbf";
    const QStringList before = fields(first);
    // Columns 9 to 13 of row 2 cover three wagons. The edit is answered with Cancel.
    m_form->SetProgramSelection(grid(), 9, 2, 13, 2);
    answer([](TFormEditWagon *e) {
        e->eDestStation->setText("Köln Hbf");
        e->cbWaggonWidth->setCurrentIndex(1);
    }, false);
    QVERIFY(!EditMarkedWaggons(*m_form));
    QCOMPARE(fields(first), before);
    // The second wagon still has no destination, and the main form stays unmodified.
    QCOMPARE(at(2, 11)->DiffDest, QString());
    QVERIFY(!m_form->Modified());
    QVERIFY(!FormEditWagon(m_form)->IsMultiWagonForm());

    // Afterwards a single wagon gets the full form again.
    QVERIFY(edit(2, 9, [](TFormEditWagon *e) {
        QVERIFY(e->cbWaggonClass->isEnabled());
        QCOMPARE(e->cbWaggonClass->currentText(), QString("1. Klasse"));
        QVERIFY(e->eWagonNr->isEnabled());
        // The single-wagon form is fully usable again: class and number are enabled, and adding
        // "g" is stored.
        addByDoubleClick(e, "g");
    }));
    QCOMPARE(first->Symbols, QString("g"));
}

void TestWagonEditor::manyDestinations_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("key"); // "enter", "ok" or "cancel"
    QTest::addColumn<QString>("stored"); // "" for unchanged
    // Each row is: text typed, how the dialog is closed, and the destination expected for the
    // wagons ("" when nothing is stored). A code is resolved to its station name. A blank entry
    // stores nothing, just like Abbrechen.
    QTest::newRow("code and Enter") << "AH" << "enter" << "Hamburg Hbf";
    QTest::newRow("name and Ok") << "Kiel Hbf" << "ok" << "Kiel Hbf";
    QTest::newRow("code and Ok") << "ADF" << "ok" << "Hamburg Dammtor";
    QTest::newRow("blank") << "   " << "ok" << "";
    QTest::newRow("Abbrechen") << "AH" << "cancel" << "";
}

void TestWagonEditor::manyDestinations()
{
    QFETCH(QString, typed);
    QFETCH(QString, key);
    QFETCH(QString, stored);
    TORWaggon *lok = at(2, 7);
    TORWaggon *first = at(2, 9);
    TORWaggon *second = at(2, 11);
    first->DiffDest = "Bremen Hbf";
    m_form->SetProgramSelection(grid(), 7, 2, 11, 2);
    QString title;
    QString shownBefore = "(not shown)";
    m_responder->modalHandlers << [&](QDialog *d) {
        // This handler expects the destination dialog for marked wagons, not the wagon editor.
        auto *f = qobject_cast<TFormManyDest *>(d);
        title = f->windowTitle();
        shoot(f, "manydest");
        shownBefore = f->eManyDests->text();
        QTest::keyClicks(f->eManyDests, typed);
        if (key == "enter")
            QTest::keyClick(f->eManyDests, Qt::Key_Return);
        else
            QTest::mouseClick(key == "ok" ? f->btOk : f->btCancel, Qt::LeftButton);
        return d->result();
    };
    // The call returns true exactly when a destination was stored, and the modified flag follows
    // the same rule.
    QCOMPARE(EditMarkedWaggonDestinations(*m_form), !stored.isEmpty());
    QCOMPARE(title, "Zielbahnhof für alle markierten Wagen: " + TORMain::Instance().Version);
    // The entry field opens empty, even though the first wagon has a destination.
    QCOMPARE(shownBefore, QString());
    // When nothing is stored, the first wagon keeps "Bremen Hbf" and the second stays empty. The
    // locomotive never gets a destination.
    QCOMPARE(first->DiffDest, stored.isEmpty() ? QString("Bremen Hbf") : stored);
    QCOMPARE(second->DiffDest, stored);
    QCOMPARE(lok->DiffDest, QString());
    QCOMPARE(m_form->Modified(), !stored.isEmpty());
    // After Abbrechen, the dialog's Result is left empty.
    if (key == "cancel")
        QCOMPARE(FormManyDest(m_form)->Result, QString());
}

// QTEST_MAIN builds the application object and runs the private slots. The moc include below is
// needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestWagonEditor)
#include "tst_wagoneditor.moc"
