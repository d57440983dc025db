/*
 * Tests the train editing dialogs on one track, "Gleis 1", whose three trains makeTrack builds and
 * init hands to a freshly started window before every test, so no test sees another's edits. When
 * a dialog opens modally, the fixture's responder runs the next queued handler, which reads, fills
 * or closes the dialog and returns its result. The dispatcher tests compare ClassifyEditCell with
 * what a double click opens. The time, number and head tests type into the dialogs, then check the
 * train's fields, the grid cell, the selection and the modified flag. The date tests run their
 * dialogs directly, and the last tests check that cancelling leaves the saved file byte for byte
 * the same and that each dialog's German texts, widths and tab order are right.
 */
#include "TestSupport.h"
#include "WindowFixture.h"
#include "app/Startup.h"
#include "app/TMainForm.h"
#include "app/TORMain.h"
#include "dialogs/EditDispatcher.h"
#include "dialogs/TFormChangeDate.h"
#include "dialogs/TFormChangeDateTime.h"
#include "dialogs/TFormTrainHead.h"
#include "dialogs/TFormZuggattung_ZugNr.h"
#include "dialogs/TFrameDateChange.h"
#include "grid/TORDataToGrid.h"
#include "model/TORTrack.h"
#include "model/TORTrain.h"
#include "model/TORWaggon.h"
#include "platform/HtmlGrid.h"
#include "platform/Messages.h"

#include <QApplication>
#include <QFontMetrics>
#include <QAbstractButton>
#include <QCalendarWidget>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <memory>

// Registers the enum with the meta-type system, which QTest::addColumn<EditTarget> and QFETCH need
// to hold it in a data table.
Q_DECLARE_METATYPE(EditTarget)

namespace {
// Row 2: a locomotive, two wagons, an arrow, an ICE 3 head with its one-column wagon, two equal
// locomotives side by side and a left arrow. Row 3: a wagon whose destination reads "s".
// Row 4: a wagon in front of a locomotive.
//   col   7-8 s | 9-10 2 | 11-12 1 | 13 > | 14 t | 15 2 | 16-17 s | 18-19 s | 20 <
TORTrack *makeTrack()
{
    // Built anew on each call; init calls it for every test, so edits made by one test never reach
    // the next.
    auto *track = new TORTrack;
    // The third argument is the name the tests use: track() looks it up with FindTrackByName, and
    // init expects it as the caption of the page shown first.
    track->SetRows("Bahnhof;Gleis;FF;", ";;;;;;A;;;;B;;;;C;;;;D;;;;E;;;;F;;;", "Gleis 1");
    // The first train becomes grid row 2, the second row 3 and the third row 4, in the order
    // pushed; the tests read the first train's time as "08.05" and the second's as "09.15".
    track->Trains.push_back(
        TestSupport::MakeTrain("08.05", "612", {"s", "2", "1", ">", "t", "2", "s", "s", "&lt;"}));
    TORTrain *second = TestSupport::MakeTrain("09.15", "1023", {"2"});
    // Its only wagon gets the destination "s", the cell that wagonShowingAHeadCodeIsNoHead opens
    // at column 7 of row 3.
    second->Waggons().front()->DiffDest = "s";
    track->Trains.push_back(second);
    // A wagon followed by "s"; headOfNewLengthKeepsTheSelection expects the second object at
    // column 9, so the wagon before it fills columns 7 and 8.
    track->Trains.push_back(TestSupport::MakeTrain("10.30", "77", {"2", "s"}));
    return track;
}

// Closes a dialog with its cancel button ("Abbrechen"), or as the window's close button does.
int cancel(QDialog *dialog)
{
    // The time and number dialogs name their cancel button btAbbrechen, the head and date dialogs
    // btCancel, as their tab orders in dialogsSpeakGermanAndFit_data show. Clicking the real
    // button runs the dialog's own cancel code, which a bare reject() would skip.
    for (const char *name : {"btAbbrechen", "btCancel"})
        if (auto *b = dialog->findChild<QPushButton *>(QLatin1String(name))) {
            QTest::mouseClick(b, Qt::LeftButton);
            // The result after the click is what the responder hands back as the modal return
            // value.
            return dialog->result();
        }
    // A dialog with neither named button is rejected directly.
    dialog->reject();
    return dialog->result();
}

// A modal handler that notes which dialog opened and cancels it.
ScriptedResponder::ModalHandler cancelAndNote(QStringList *opened)
{
    // The list is captured by pointer, so it must outlive the dialog; each test keeps it as a
    // local and opens its cells within the same scope.
    return [opened](QDialog *dialog) {
        opened->append(dialog->objectName());
        return cancel(dialog);
    };
}

// findChild returns null for a name the dialog does not have, and callers use the result
// unchecked, so each name must match an object name in the dialog.
QPushButton *button(QDialog *dialog, const char *name)
{
    return dialog->findChild<QPushButton *>(QLatin1String(name));
}

// Same lookup as button, for line edits; the names are the dialogs' object names such as "meZeit"
// or "eNummer".
QLineEdit *edit(QDialog *dialog, const char *name)
{
    return dialog->findChild<QLineEdit *>(QLatin1String(name));
}

// Replaces a field's text by typing, as a user does (umlauts included).
void retype(QLineEdit *field, const QString &text)
{
    // Focus first, so key events arrive where a user's would and a later Tab can fire the field's
    // focus-out handling.
    field->setFocus();
    // Selecting everything and pressing Backspace removes the whole text in one step, also in a
    // field with an input mask.
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    // Puts the cursor at the start, so the typed characters fill a mask from its first position.
    field->home(false);
    // Each character goes in as a click carrying its upper-case code as the key and the character
    // itself as text, so letters with no key of their own, such as umlauts, still arrive as text.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
}

// Returns an empty array when the file cannot be opened.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The three dialogs that edit a train as a whole; dispatcherByCell checks that a wagon cell opens
// none of them.
const QStringList kTrainDialogs = {"FormChangeDateTime", "FormZuggattung_ZugNr", "FormTrainHead"};
} // namespace

class TestTrainDialogs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void dispatcherByCell_data();
    void dispatcherByCell();
    void wagonShowingAHeadCodeIsNoHead();
    void summaryPageRows_data();
    void summaryPageRows();
    void actionEditsTheFocusedCell();

    void timeIsNormalised_data();
    void timeIsNormalised();
    void leavingTheTimeFieldNormalises();
    void normaliseTimeOutsideTheMask_data();
    void normaliseTimeOutsideTheMask();
    void withoutTimeIsSavedAsNoTime();

    void typesAndNumbers();
    void longStoredNumberSurvivesOk();

    void regionalHeadRightStoresItsCode();
    void headOfNewLengthKeepsTheSelection();

    void dateEntryChecksTheMonth_data();
    void dateEntryChecksTheMonth();
    void calendarTakesADate_data();
    void calendarTakesADate();

    void cancelLeavesTheDocumentUnchanged();
    void dialogsSpeakGermanAndFit_data();
    void dialogsSpeakGermanAndFit();

private:
    // Holds the form, the responder, the working directory and the grid; init starts it and
    // cleanup stops it, so every test gets a new window.
    WindowFixture m_fx;
    // Its path goes into HALTWEISER_BACKUP_DIR in initTestCase, so backups land in a temporary
    // directory that QTemporaryDir removes with the test object.
    QTemporaryDir m_backups;
    TMainForm *form() const { return m_fx.form; }
    ScriptedResponder *responder() const { return m_fx.responder; }
    HtmlGrid *grid() const { return m_fx.Grid(); }
    // Looked up by name on every call rather than kept, because init builds a new track for each
    // test.
    TORTrack *track() const { return TORMain::Instance().FindTrackByName("Gleis 1"); }
    TORTrain *trainAt(int row) const { return TrainAtRow(*m_fx.form, row); }
    // The middle of the cell itself, also of one half of a two-column block.
    QPoint cellPoint(int col, int row) const
    {
        // A merged block's visualRect covers the whole block, so the left edge of the wanted
        // column is found by adding widths from the block's first column. Example: the locomotive
        // spans columns 7 and 8; for column 8, x is the block's left plus width(7), plus half of
        // width(8), which is the middle of column 8.
        HtmlGrid *g = grid();
        const QModelIndex index = g->model()->index(row, col);
        // Scrolls first, so the rectangle is on screen and the click lands on the cell.
        g->scrollTo(index);
        const QRect shown = g->visualRect(index);
        int x = shown.left();
        for (int c = g->MergedRect(col, row).left(); c < col; ++c)
            x += g->columnWidth(c);
        return QPoint(x + g->columnWidth(col) / 2, shown.center().y());
    }
    void doubleClick(int col, int row)
    {
        QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, Qt::NoModifier, cellPoint(col, row));
    }
    QString save(const QString &name);
};

void TestTrainDialogs::initTestCase()
{
    // The German locale and Qt's translations give the German texts the later tests compare, such
    // as "Rückgängig" in the context menus and "März" in the calendar.
    TestSupport::UseGermanLocale();
    QVERIFY(Startup::InstallQtTranslations());
    // Set before any test, so every window started in init already saves its backups into the
    // temporary directory.
    qputenv("HALTWEISER_BACKUP_DIR", m_backups.path().toUtf8());
}

void TestTrainDialogs::init()
{
    // Starts a new window on the track from makeTrack for every test function and every data row.
    QVERIFY(m_fx.Start({makeTrack()}, true, true));
    // The tests address the grid through grid(), so the track's page must be the one shown.
    QCOMPARE(form()->PageControl()->tabText(form()->PageControl()->currentIndex()), QString("Gleis 1"));
}

void TestTrainDialogs::cleanup() { m_fx.Stop(); }

QString TestTrainDialogs::save(const QString &name)
{
    const QString path = m_fx.dir->filePath(name);
    // An empty path tells the caller that saving failed; every caller checks it with isEmpty.
    if (!form()->SaveTransferFile(path))
        return QString();
    return path;
}

// ---------------------------------------------------------------- dispatcher

void TestTrainDialogs::dispatcherByCell_data()
{
    // Row and column of the cell in the grid; row 2 holds the first train, whose objects the
    // header of makeTrack lays out.
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<EditTarget>("target");
    // The column the classifier reports as edited: for a two-column block it is the block's left
    // column, so clicking column 8 of the locomotive gives 7.
    QTest::addColumn<int>("editedCol");
    QTest::addColumn<QString>("opens"); // the dialog, "" for none, "wagon" for the wagon editor
    // What EditObjectAt answers after its dialog is cancelled: true for the marker, the text cells
    // and the cell behind the train, false for locomotives, wagons and arrows.
    QTest::addColumn<bool>("result");   // of the dispatcher when the dialog is cancelled

    // Column 0 is edited as nothing, yet the dispatcher still answers true.
    QTest::newRow("marker") << 2 << 0 << EditTarget::Nothing << 0 << "" << true;
    QTest::newRow("time") << 2 << 1 << EditTarget::Time << 1 << "FormChangeDateTime" << true;
    QTest::newRow("types and numbers") << 2 << 2 << EditTarget::TrainNumbers << 2 << "FormZuggattung_ZugNr" << true;
    QTest::newRow("notes") << 2 << 3 << EditTarget::Notes << 3 << "FormRefers" << true;
    QTest::newRow("notes, right half") << 2 << 4 << EditTarget::Notes << 3 << "FormRefers" << true;
    QTest::newRow("destination") << 2 << 5 << EditTarget::Destination << 5 << "FormEditDestStation" << true;
    QTest::newRow("destination, right half") << 2 << 6 << EditTarget::Destination << 5 << "FormEditDestStation" << true;
    QTest::newRow("locomotive") << 2 << 7 << EditTarget::Head << 7 << "FormTrainHead" << false;
    QTest::newRow("locomotive, right half") << 2 << 8 << EditTarget::Head << 7 << "FormTrainHead" << false;
    QTest::newRow("wagon") << 2 << 9 << EditTarget::Waggon << 9 << "wagon" << false;
    QTest::newRow("wagon, right half") << 2 << 10 << EditTarget::Waggon << 9 << "wagon" << false;
    QTest::newRow("arrow right") << 2 << 13 << EditTarget::Arrow << 13 << "" << false;
    QTest::newRow("ICE 3 head") << 2 << 14 << EditTarget::Head << 14 << "FormTrainHead" << false;
    QTest::newRow("one-column wagon") << 2 << 15 << EditTarget::Waggon << 15 << "wagon" << false;
    // Columns 16-17 and 18-19 hold equal locomotives; a click on 18 must report 18, not the first
    // of the equal pair.
    QTest::newRow("second of two equal locomotives") << 2 << 18 << EditTarget::Head << 18 << "FormTrainHead" << false;
    QTest::newRow("its right half") << 2 << 19 << EditTarget::Head << 18 << "FormTrainHead" << false;
    QTest::newRow("arrow left") << 2 << 20 << EditTarget::Arrow << 20 << "" << false;
    // Column 30 lies behind the train's last object at column 20, so nothing is edited there.
    QTest::newRow("behind the train") << 2 << 30 << EditTarget::Nothing << 30 << "" << true;
}

void TestTrainDialogs::dispatcherByCell()
{
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(EditTarget, target);
    QFETCH(int, editedCol);
    QFETCH(QString, opens);
    QFETCH(bool, result);

    // Classification alone, without opening anything; the opening is checked below with a real
    // double click.
    const EditCell cell = ClassifyEditCell("Gleis 1", grid(), row, col);
    QCOMPARE(cell.target, target);
    QCOMPARE(cell.col, editedCol);

    // What a double click opens, and what the dispatcher answers for the same cell.
    QStringList opened;
    // Two handlers, because the cell is opened twice: once by the double click and once by calling
    // EditObjectAt directly; each handler notes the dialog and cancels it.
    responder()->modalHandlers << cancelAndNote(&opened) << cancelAndNote(&opened);
    doubleClick(col, row);
    // The direct call must give the same dialog as the double click, and its answer is compared
    // with the table.
    const bool answer = EditObjectAt(*form(), row, col);
    QCOMPARE(answer, result);
    if (opens == "wagon") {
        // The wagon editor, whichever it is; none of the train dialogs.
        for (const QString &name : opened)
            QVERIFY2(!kTrainDialogs.contains(name), qPrintable(name));
    } else if (opens.isEmpty()) {
        QCOMPARE(opened, QStringList());
    } else {
        // Both openings, by mouse and by the dispatcher, must show the expected dialog.
        QCOMPARE(opened, QStringList({opens, opens}));
    }
    // Every dialog here is cancelled, so nothing may be marked changed.
    QVERIFY(!form()->Modified());
}

// Requires the double click to look at the object itself: the classifier reports Head for this
// cell, yet the wagon must not be offered the locomotive editor.
void TestTrainDialogs::wagonShowingAHeadCodeIsNoHead()
{
    // The cell text of a wagon with destination "s" carries ">s<" as a locomotive's does.
    QCOMPARE(ClassifyEditCell("Gleis 1", grid(), 3, 7).target, EditTarget::Head);
    QStringList opened;
    responder()->modalHandlers << cancelAndNote(&opened);
    doubleClick(7, 3);
    for (const QString &name : opened)
        QVERIFY2(name != "FormTrainHead", "a wagon was offered as a locomotive");
    // After cancelling, the wagon keeps its type "2" and stays a wagon.
    QCOMPARE(trainAt(3)->Waggons().front()->Type, QString("2"));
    QVERIFY(trainAt(3)->Waggons().front()->IsWaggon);
}

// Rows of the summary page as the classifier sees them: row 1 is the header, rows 2 to 7 part
// numbers, rows 8 to 12 a gap and row 13 the first format row; each boundary is tested on both
// sides.
void TestTrainDialogs::summaryPageRows_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<EditTarget>("target");
    QTest::newRow("header") << 1 << EditTarget::Nothing;
    QTest::newRow("first part number row") << 2 << EditTarget::PartNumber;
    QTest::newRow("last part number row") << 7 << EditTarget::PartNumber;
    QTest::newRow("gap starts") << 8 << EditTarget::Nothing;
    QTest::newRow("gap ends") << 12 << EditTarget::Nothing;
    QTest::newRow("first format row") << 13 << EditTarget::ShowcaseFormat;
}

void TestTrainDialogs::summaryPageRows()
{
    QFETCH(int, row);
    QFETCH(EditTarget, target);
    // No grid is passed here: on the summary page the row alone decides the target in these cases.
    QCOMPARE(ClassifyEditCell(TORDataToGrid::ShowcasePageName, nullptr, row, 3).target, target);
}

void TestTrainDialogs::actionEditsTheFocusedCell()
{
    QVERIFY(form()->Action("EditObject")->isEnabled());
    // Selects column 2 of row 4, the types and numbers of the third train, so Ctrl+E must open
    // that dialog.
    m_fx.Click(2, 4);
    QStringList opened;
    responder()->modalHandlers << cancelAndNote(&opened);
    // The shortcut reaches the action only while the window is active.
    QVERIFY(QTest::qWaitForWindowActive(form()));
    QTest::keyClick(grid(), Qt::Key_E, Qt::ControlModifier);
    QCOMPARE(opened, QStringList{"FormZuggattung_ZugNr"});
}

// ---------------------------------------------------------------- time

void TestTrainDialogs::timeIsNormalised_data()
{
    // The text typed into the time field, whether Enter or the Ok button closes the dialog, and
    // the time the train must then hold.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("enter");
    QTest::addColumn<QString>("stored");
    // A single digit is padded: 9.5 becomes 09.05.
    QTest::newRow("9.5") << "9.5" << false << "09.05";
    QTest::newRow("9.5 with Enter") << "9.5" << true << "09.05";
    QTest::newRow("7.5") << "7.5" << false << "07.05";
    // Hours of 24 and above wrap to 00 and keep the minutes: 25.30 becomes 00.30.
    QTest::newRow("24.00") << "24.00" << false << "00.00";
    QTest::newRow("25.30") << "25.30" << false << "00.30";
    // Minutes beyond 59 become 00 and keep the hour: 12.75 becomes 12.00.
    QTest::newRow("12.75") << "12.75" << false << "12.00";
    QTest::newRow("23.59") << "23.59" << false << "23.59";
    QTest::newRow("hours only") << "9" << false << "09.00";
    // An empty field stays empty.
    QTest::newRow("empty field") << "" << false << "";
}

void TestTrainDialogs::timeIsNormalised()
{
    QFETCH(QString, typed);
    QFETCH(bool, enter);
    QFETCH(QString, stored);

    QString shown;
    QWidget *focused = nullptr;
    // Captures by reference; it runs inside doubleClick below, while the locals are still alive.
    responder()->modalHandlers << [&](QDialog *d) {
        // Read before retyping: the time the dialog was filled with.
        shown = edit(d, "meZeit")->text();
        focused = d->focusWidget();
        retype(edit(d, "meZeit"), typed);
        if (enter)
            QTest::keyClick(edit(d, "meZeit"), Qt::Key_Return);
        else
            QTest::mouseClick(button(d, "btOk"), Qt::LeftButton);
        return d->result();
    };
    // Column 1 of row 3 is the second train's time, "09.15".
    doubleClick(1, 3);
    QCOMPARE(shown, QString("09.15"));
    // Opened in the field: digits typed at once go into it.
    QCOMPARE(focused, static_cast<QWidget *>(edit(FormChangeDateTime(*form()), "meZeit")));
    QCOMPARE(trainAt(3)->Time, stored);
    // The row shows it at once, the edited cell stays selected, the document is changed.
    QCOMPARE(HtmlGrid::PlainText(grid()->Cell(1, 3)).trimmed(), stored);
    // The selection stays on the edited cell, and the form's own SelTop and SelLeft agree with it.
    QCOMPARE(grid()->Selection(), QRect(1, 3, 1, 1));
    QCOMPARE(form()->SelTop, 3);
    QCOMPARE(form()->SelLeft, 1);
    QVERIFY(form()->Modified());
    // After Ok only the mask's point remains, so the next opening starts empty.
    QCOMPARE(edit(FormChangeDateTime(*form()), "meZeit")->text(), QString("."));
    QCOMPARE(responder()->Texts(MessageResponder::Kind::Error), QStringList());
}

void TestTrainDialogs::leavingTheTimeFieldNormalises()
{
    QString shown;
    responder()->modalHandlers << [&](QDialog *d) {
        // Makes the dialog active, so Tab moves the focus and the field's leave handling runs.
        QApplication::setActiveWindow(d);
        retype(edit(d, "meZeit"), "9.5");
        QTest::keyClick(edit(d, "meZeit"), Qt::Key_Tab);
        shown = edit(d, "meZeit")->text();
        // Cancelled after Tab: the field showed the normalised text, yet the train keeps "08.05"
        // and nothing is marked changed.
        QTest::mouseClick(button(d, "btAbbrechen"), Qt::LeftButton);
        return d->result();
    };
    doubleClick(1, 2);
    QCOMPARE(shown, QString("09.05"));
    QCOMPARE(trainAt(2)->Time, QString("08.05"));
    QVERIFY(!form()->Modified());
}

void TestTrainDialogs::normaliseTimeOutsideTheMask_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("normalised");
    QTest::addColumn<QString>("message");
    // NormaliseTime is called directly, on text the input mask would not let through: blanks
    // anywhere are dropped, " 7 . 5 " gives 07.05.
    QTest::newRow("blanks around") << " 7 . 5 " << true << "07.05" << "";
    QTest::newRow("no point") << "7" << true << "07.00" << "";
    // A lone point counts as success with an empty time.
    QTest::newRow("only the point") << " . " << true << "" << "";
    // Letters and negative minutes fail, with an error message naming the rejected part.
    QTest::newRow("letters") << "ab.5" << false << "" << "„ab“ ist kein gültiger Ganzzahlwert.";
    QTest::newRow("negative minutes") << "7.-5" << false << "" << "„-5“ ist kein gültiger Ganzzahlwert.";
}

void TestTrainDialogs::normaliseTimeOutsideTheMask()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QString, normalised);
    QFETCH(QString, message);
    QString out;
    // The output is compared only on success; on failure its content is not part of the check.
    QCOMPARE(TFormChangeDateTime::NormaliseTime(text, out), ok);
    if (ok)
        QCOMPARE(out, normalised);
    QCOMPARE(responder()->Texts(MessageResponder::Kind::Error),
             message.isEmpty() ? QStringList() : QStringList{message});
}

void TestTrainDialogs::withoutTimeIsSavedAsNoTime()
{
    // Set on the model directly, as loading a file sets it.
    trainAt(2)->Time = "99.99"; // as a file says "no time"
    QString shown = "not shown";
    // Two handlers for two openings: the first reads what the field shows and cancels, the second
    // clicks "Ohne Uhrzeit".
    responder()->modalHandlers << [&](QDialog *d) {
        shown = edit(d, "meZeit")->displayText();
        QTest::mouseClick(button(d, "btAbbrechen"), Qt::LeftButton);
        return d->result();
    } << [&](QDialog *d) {
        QTest::mouseClick(button(d, "bOhneZeit"), Qt::LeftButton);
        return d->result();
    };
    doubleClick(1, 2);
    // The stored "99.99" is shown as an empty mask, not as a time.
    QCOMPARE(shown, QString("  .  "));
    // A real time before the second opening, so clearing it is a change the test can see.
    trainAt(2)->Time = "08.05";
    doubleClick(1, 2);
    // "Ohne Uhrzeit" leaves the train with an empty time.
    QCOMPARE(trainAt(2)->Time, QString());
    QVERIFY(form()->Modified());
    const QString file = save("ohne.xml");
    QVERIFY(!file.isEmpty());
    QVERIFY(!form()->Modified());
    const QByteArray xml = fileBytes(file);
    // Saving writes the empty time back as "99.99", the form a file uses for no time.
    QVERIFY2(xml.contains("<Time>99.99</Time>"), xml.left(2000).constData());
}

// ---------------------------------------------------------------- types and numbers

void TestTrainDialogs::typesAndNumbers()
{
    TORTrain *t = trainAt(2);
    // Stored values with blanks, as a file may carry them.
    t->Type = " ICE ";
    t->Type2 = "IC";
    t->No2 = " 2023";
    QStringList filled;
    QWidget *focused = nullptr;
    responder()->modalHandlers << [&](QDialog *d) {
        for (const char *n : {"eZugTyp", "eNummer", "eZugTyp2", "eNummer2", "eZugTyp3", "eNummer3",
                              "eZugTyp4", "eNummer4"})
            filled << edit(d, n)->text();
        focused = d->focusWidget();
        // Types with blanks around the text into the third pair and empties the second number.
        retype(edit(d, "eZugTyp3"), "EC  ");
        retype(edit(d, "eNummer3"), " 42 ");
        retype(edit(d, "eNummer2"), "");
        QTest::mouseClick(button(d, "btOk"), Qt::LeftButton);
        return d->result();
    };
    doubleClick(2, 2);
    // Fields are shown trimmed: " ICE " appears as "ICE" and " 2023" as "2023"; the empty pairs
    // stay empty.
    QCOMPARE(filled, QStringList({"ICE", "612", "IC", "2023", "", "", "", ""}));
    QCOMPARE(focused, static_cast<QWidget *>(edit(FormZuggattungZugNr(*form()), "eZugTyp")));
    // A field left alone keeps its text as stored; what was typed is taken trimmed.
    QCOMPARE(t->Type, QString(" ICE "));
    QCOMPARE(t->No, QString("612"));
    QCOMPARE(t->Type2, QString("IC"));
    // The second number was emptied by typing, so it is stored empty.
    QCOMPARE(t->No2, QString());
    QCOMPARE(t->Type3, QString("EC"));
    QCOMPARE(t->No3, QString("42"));
    const QString cell = HtmlGrid::PlainText(grid()->Cell(2, 2));
    // The cell shows the new type and number at once and no longer the removed "2023".
    QVERIFY2(cell.contains("EC") && cell.contains("42") && !cell.contains("2023"), qPrintable(cell));
    QCOMPARE(grid()->Selection(), QRect(2, 2, 1, 1));
    QVERIFY(form()->Modified());
    // "Ok" empties the fields for the next use.
    QCOMPARE(edit(FormZuggattungZugNr(*form()), "eZugTyp")->text(), QString());
}

void TestTrainDialogs::longStoredNumberSurvivesOk()
{
    // Longer than the field allows, from a file: opening and confirming must not cut it.
    trainAt(2)->No = "123456789";
    trainAt(2)->Type = "ICE-TGV";
    // Clears the history so the modified flag starts false, as after loading.
    form()->ResetHistory(); // as loaded
    responder()->modalHandlers << [](QDialog *d) {
        QTest::mouseClick(button(d, "btOk"), Qt::LeftButton);
        return d->result();
    };
    doubleClick(2, 2);
    // Opening and confirming must keep all nine digits and the type; with no change the document
    // stays unmodified.
    QCOMPARE(trainAt(2)->No, QString("123456789"));
    QCOMPARE(trainAt(2)->Type, QString("ICE-TGV"));
    QVERIFY(!form()->Modified());
    // Typing still keeps to the limit.
    QLineEdit *number = edit(FormZuggattungZugNr(*form()), "eNummer");
    // Filled from row 3's train, whose number is short, before the limit is read.
    FormZuggattungZugNr(*form())->Fill(*trainAt(3));
    QCOMPARE(number->maxLength(), TFormZuggattung_ZugNr::NumberLength);
}

// ---------------------------------------------------------------- heads

void TestTrainDialogs::regionalHeadRightStoresItsCode()
{
    // Two handlers: the first picks "Regio-Kopf rechts" and confirms, the second records what the
    // reopened dialog selects and cancels.
    QString offered, reopened;
    bool reopenedSelected = false;
    responder()->modalHandlers << [&](QDialog *d) {
        auto *list = d->findChild<QListWidget *>("lbLocSymbol");
        offered = list->currentItem()->text();
        list->setCurrentItem(list->findItems("Regio-Kopf rechts", Qt::MatchExactly).first());
        QTest::mouseClick(button(d, "btOk"), Qt::LeftButton);
        return d->result();
    } << [&](QDialog *d) {
        auto *list = d->findChild<QListWidget *>("lbLocSymbol");
        reopened = list->currentItem()->text();
        reopenedSelected = list->currentItem()->isSelected();
        QTest::mouseClick(button(d, "btCancel"), Qt::LeftButton);
        return d->result();
    };
    // Clicked on the right half; the head dialog must still open for the whole locomotive.
    doubleClick(8, 2); // the right half of the locomotive
    QCOMPARE(offered, QString("normale Lok"));
    TORWaggon *head = trainAt(2)->Waggons().front();
    // The model stores the code of the chosen symbol, and the grid cell shows that code.
    QCOMPARE(head->Type, QString("Ä"));
    QVERIFY(grid()->Cell(7, 2).contains(">Ä<"));
    // One column now: the wagon behind it moved up.
    QCOMPARE(trainAt(2)->Waggons().at(1)->GridCol, 8);
    // The selection follows the head to its one column, though the click was on column 8.
    QCOMPARE(grid()->Selection(), QRect(7, 2, 1, 1));
    QVERIFY(form()->Modified());

    // Cleared so the check below sees only what the cancelled reopening does.
    form()->SetModified(false);
    // Opened through the dispatcher; cancelling answers false.
    QVERIFY(!EditObjectAt(*form(), 2, 7)); // cancelled
    QCOMPARE(reopened, QString("Regio-Kopf rechts"));
    QVERIFY(reopenedSelected);
    QCOMPARE(head->Type, QString("Ä"));
    QVERIFY(!form()->Modified());
}

void TestTrainDialogs::headOfNewLengthKeepsTheSelection()
{
    // A wagon in front of an end car takes one column: changing the locomotive behind it into
    // an ICE 3 end car moves the head one column to the left.
    responder()->modalHandlers << [](QDialog *d) {
        auto *list = d->findChild<QListWidget *>("lbLocSymbol");
        list->setCurrentItem(list->findItems("ICE 3-Kopf rechts", Qt::MatchExactly).first());
        // Return in the list confirms as Ok does.
        QTest::keyClick(list, Qt::Key_Return);
        return d->result();
    };
    // The second object of row 4; the wagon before it fills columns 7 and 8.
    TORWaggon *head = trainAt(4)->Waggons().at(1);
    QCOMPARE(head->GridCol, 9);
    doubleClick(9, 4);
    QCOMPARE(head->Type, QString("v"));
    QCOMPARE(head->GridCol, 8);
    QCOMPARE(grid()->Selection(), QRect(8, 4, 1, 1));
    QCOMPARE(form()->SelLeft, 8);
}

// ---------------------------------------------------------------- date windows

void TestTrainDialogs::dateEntryChecksTheMonth_data()
{
    // The text set before opening; what is typed, where a null string means nothing is typed;
    // whether to cancel; the dialog's return code; its Result() text; and whether an error message
    // must appear.
    QTest::addColumn<QString>("preset");
    QTest::addColumn<QString>("typed"); // null: the preset is confirmed as it is
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<int>("dialogResult");
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("message");
    // "Mär" is accepted as the short name of March, "Mrz" is not.
    QTest::newRow("Mär") << "" << "08.Mär 2005" << false << 1 << "08.Mär 2005" << false;
    // An invalid entry still returns 1 from the dialog; the failure shows as an empty Result and
    // the error message.
    QTest::newRow("Mrz") << "" << "08.Mrz 2005" << false << 1 << "" << true;
    QTest::newRow("lower case") << "" << "01.mai 2005" << false << 1 << "01.mai 2005" << false;
    QTest::newRow("short month") << "" << "08.Ma 2005" << false << 1 << "" << true;
    QTest::newRow("two-digit year") << "" << "08.Jan 20" << false << 1 << "" << true;
    QTest::newRow("no day") << "" << "  .Jan 2020" << false << 1 << "" << true;
    QTest::newRow("no such day") << "" << "31.Feb 2020" << false << 1 << "" << true;
    QTest::newRow("preset kept") << "24.Dez 2006" << QString() << false << 1 << "24.Dez 2006" << false;
    // Cancelling returns 0 and leaves Result empty without a message.
    QTest::newRow("cancelled") << "" << "08.Mär 2005" << true << 0 << "" << false;
}

void TestTrainDialogs::dateEntryChecksTheMonth()
{
    QFETCH(QString, preset);
    QFETCH(QString, typed);
    QFETCH(bool, cancel);
    QFETCH(int, dialogResult);
    QFETCH(QString, result);
    QFETCH(bool, message);

    // Run directly through Messages::ExecModal rather than from a grid cell, with the instance the
    // window keeps.
    TFormChangeDate *dialog = FormChangeDate(*form());
    QString shown;
    responder()->modalHandlers << [&](QDialog *d) {
        shown = edit(d, "meDatum")->displayText();
        if (!typed.isNull())
            retype(edit(d, "meDatum"), typed);
        QTest::mouseClick(button(d, cancel ? "btCancel" : "btOk"), Qt::LeftButton);
        return d->result();
    };
    // Set before opening; the handler reads it back, and only a non-empty preset is compared.
    dialog->SetText(preset);
    QCOMPARE(Messages::ExecModal(dialog), dialogResult);
    if (!preset.isEmpty())
        QCOMPARE(shown, preset);
    QCOMPARE(dialog->Result(), result);
    QCOMPARE(responder()->Texts(MessageResponder::Kind::Error),
             message ? QStringList{"Kein gültiges Datum !\n\nBeispiel: \"08.Jan 2005\""} : QStringList());
    // Closing clears the mask.
    QCOMPARE(edit(dialog, "meDatum")->text(), QString(". "));
}

void TestTrainDialogs::calendarTakesADate_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("taken");
    QTest::newRow("button") << "button" << true;
    QTest::newRow("Enter") << "enter" << true;
    QTest::newRow("closed") << "close" << false;
}

void TestTrainDialogs::calendarTakesADate()
{
    QFETCH(QString, how);
    QFETCH(bool, taken);
    // Pick takes the date by reference: it opens with that date selected and writes the chosen one
    // back only when the date is taken.
    TFrameDateChange *calendar = FrameDateChange(*form());
    QDate preset;
    responder()->modalHandlers << [&](QDialog *d) {
        auto *c = d->findChild<QCalendarWidget *>("Calendar");
        preset = c->selectedDate();
        c->setSelectedDate(QDate(2005, 3, 20));
        if (how == "button") {
            QTest::mouseClick(button(d, "Button1"), Qt::LeftButton);
        } else if (how == "enter") {
            // The day grid inside QCalendarWidget; Return there must take the date as the button
            // does.
            QTableView *days = c->findChild<QTableView *>();
            days->setFocus();
            QTest::keyClick(days, Qt::Key_Return);
        } else {
            // Closing the window takes nothing: Pick answers false and the date stays 8 March.
            d->close();
        }
        return d->result();
    };
    QDate date(2005, 3, 8);
    QCOMPARE(calendar->Pick(date), taken);
    QCOMPARE(preset, QDate(2005, 3, 8));
    QCOMPARE(date, taken ? QDate(2005, 3, 20) : QDate(2005, 3, 8));
}

// ---------------------------------------------------------------- all dialogs

void TestTrainDialogs::cancelLeavesTheDocumentUnchanged()
{
    // The file as it is before any dialog opens, for the byte comparison at the end.
    const QString before = save("vorher.xml");
    QVERIFY(!before.isEmpty());
    // Every kind of cell, with something typed or chosen before "Abbrechen".
    responder()->modalHandlers.clear();
    QStringList opened;
    // Twelve handlers for the twelve columns below; the marker, the arrow and the cell behind the
    // train open no dialog, so their handlers stay unused.
    for (int i = 0; i < 12; ++i)
        responder()->modalHandlers << [&opened](QDialog *d) {
            opened << d->objectName();
            // Types into every field and moves the symbol list, so cancelling must throw away real
            // edits.
            for (QLineEdit *e : d->findChildren<QLineEdit *>())
                retype(e, "1");
            if (auto *list = d->findChild<QListWidget *>("lbLocSymbol"))
                list->setCurrentRow(0);
            return cancel(d);
        };
    // Marker, time, numbers, notes, destination, both halves of the locomotive, a wagon, an arrow,
    // the ICE 3 head, the second of the equal locomotives and the cell behind the train.
    for (int col : {0, 1, 2, 3, 5, 7, 8, 9, 13, 14, 18, 30})
        doubleClick(col, 2);
    QVERIFY(opened.contains("FormChangeDateTime") && opened.contains("FormZuggattung_ZugNr") &&
            opened.contains("FormTrainHead"));
    QVERIFY(!form()->Modified());
    const QString after = save("nachher.xml");
    QVERIFY(!after.isEmpty());
    // Cancelling must change not even the order or layout of the saved file.
    QCOMPARE(fileBytes(after), fileBytes(before));
}

void TestTrainDialogs::dialogsSpeakGermanAndFit_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("caption");
    // Visible label texts first, then visible button texts.
    QTest::addColumn<QStringList>("texts");    // labels and buttons, in tab order for the latter
    QTest::addColumn<QStringList>("tabOrder"); // object names
    QTest::newRow("time") << "FormChangeDateTime" << "Bearbeiten: 2.0.0.0"
                          << QStringList{"Uhrzeit:", "&Ok", "&Ohne Uhrzeit", "&Abbrechen"}
                          << QStringList{"meZeit", "btOk", "bOhneZeit", "btAbbrechen"};
    QTest::newRow("types and numbers")
        << "FormZuggattung_ZugNr" << "Bearbeiten: 2.0.0.0"
        << QStringList{"Zuggattung", "Zugnummer", "LH Nummer", "&Ok", "&Abbrechen"}
        << QStringList{"eZugTyp", "eNummer", "eZugTyp2", "eNummer2", "eZugTyp3", "eNummer3",
                       "eZugTyp4", "eNummer4", "btOk", "btAbbrechen"};
    QTest::newRow("head") << "FormTrainHead" << "Loksymbol bearbeiten 2.0.0.0"
                          << QStringList{"Bitte das Loksymbol auswählen:", "&Ok", "&Abbrechen"}
                          << QStringList{"lbLocSymbol", "btOk", "btCancel"};
    QTest::newRow("date") << "FormChangeDate" << "Datum bearbeiten: 2.0.0.0"
                          << QStringList{"Datum eingeben:", "&Ok", "&Abbrechen"}
                          << QStringList{"meDatum", "btOk", "btCancel"};
    QTest::newRow("calendar") << "FrameDateChange" << "Datum wählen..."
                              << QStringList{"&Datum übernehmen"} << QStringList{"Calendar", "Button1"};
}

void TestTrainDialogs::dialogsSpeakGermanAndFit()
{
    QFETCH(QString, dialog);
    QFETCH(QString, caption);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, tabOrder);

    // Made with the window, once.
    const QList<QDialog *> all = form()->findChildren<QDialog *>(dialog, Qt::FindDirectChildrenOnly);
    QCOMPARE(all.size(), 1);
    QDialog *d = all.first();
    // A fixed month, so its button shows "März" whatever today's date is.
    if (auto *calendar = d->findChild<QCalendarWidget *>())
        calendar->setCurrentPage(2005, 3);
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d));
    QCOMPARE(d->windowTitle(), caption);
    // Wide enough that a title bar shows the caption whole: the caption in a bold 10 pt font,
    // and room for the window's icon and buttons.
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    // At least 10 pt, also when the application font is smaller.
    titleFont.setPointSize(qMax(10, titleFont.pointSize()));
    // 100 pixels on top of the caption's width leave room for the icon and the title bar buttons.
    QVERIFY2(d->width() >= QFontMetrics(titleFont).horizontalAdvance(caption) + 100,
             qPrintable(QString::number(d->width())));

    QStringList shown;
    // Labels inside the calendar are left out; they belong to the widget, not to the form.
    for (QLabel *l : d->findChildren<QLabel *>())
        if (!l->text().isEmpty() && l->isVisible() && !l->parentWidget()->inherits("QCalendarWidget"))
            shown << l->text();
    for (QPushButton *b : d->findChildren<QPushButton *>())
        if (b->isVisible())
            shown << b->text();
    QCOMPARE(shown, texts);
    // Every text fits its control.
    for (QWidget *w : d->findChildren<QWidget *>()) {
        // Only visible labels and buttons are checked; a width below minimumSizeHint would cut
        // their text.
        if (!w->isVisible() || !(qobject_cast<QLabel *>(w) || qobject_cast<QAbstractButton *>(w)))
            continue;
        QVERIFY2(w->width() >= w->minimumSizeHint().width(),
                 qPrintable(w->objectName() + " " + QString::number(w->width()) + " < " +
                            QString::number(w->minimumSizeHint().width())));
    }
    // Qt's own texts in the fields (their context menus) are German too.
    for (QLineEdit *e : d->findChildren<QLineEdit *>()) {
        // The menu returned by createStandardContextMenu belongs to the caller; unique_ptr deletes
        // it at the end of each pass.
        std::unique_ptr<QMenu> menu(e->createStandardContextMenu());
        QStringList entries;
        for (QAction *a : menu->actions())
            entries << a->text();
        // This text comes from Qt's own translations, which initTestCase installs.
        QVERIFY2(entries.join(' ').contains("Rückgängig"), qPrintable(entries.join(' ')));
    }
    // The calendar names months and weekdays in German, the week starting on Monday.
    if (auto *calendar = d->findChild<QCalendarWidget *>()) {
        QStringList buttons;
        for (QToolButton *b : calendar->findChildren<QToolButton *>())
            buttons << b->text();
        QVERIFY2(buttons.contains("März"), qPrintable(buttons.join(' ')));
        const QAbstractItemModel *days = calendar->findChild<QTableView *>()->model();
        // The first day column must be the locale's short name of day 1, Monday.
        QCOMPARE(days->data(days->index(0, 0)).toString(), QLocale().dayName(1, QLocale::ShortFormat));
    }

    // Tab walks the controls in the order of the form; a compound control (the calendar) counts
    // once for its parts.
    QStringList walked;
    // Walks the focus chain from the first expected control; the chain is circular, so the walk
    // stops after 500 steps or once as many names as expected are collected.
    QWidget *w = d->findChild<QWidget *>(tabOrder.first());
    for (int i = 0; w && i < 500 && walked.size() < tabOrder.size(); ++i, w = w->nextInFocusChain()) {
        // Widgets Tab cannot reach, or hidden ones, are skipped.
        if ((w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus || !w->isVisible())
            continue;
        // Climbs from the focused widget to the nearest parent named in the list, so the
        // calendar's inner widgets count once as "Calendar"; break keeps an outer named parent
        // from adding a second name.
        for (QWidget *p = w; p && p != d; p = p->parentWidget())
            if (tabOrder.contains(p->objectName())) {
                if (!walked.contains(p->objectName()))
                    walked << p->objectName();
                break;
            }
    }
    QCOMPARE(walked, tabOrder);
    // Hidden again, since the dialog is made once with the window.
    d->hide();
}

QTEST_MAIN(TestTrainDialogs)
#include "tst_traindialogs.moc"
