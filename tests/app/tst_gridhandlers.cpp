/*
 * Drives the main window's track grid with simulated clicks, key presses and direct calls, then
 * checks the selection fields, the enabled context-menu entries, the clipboard shortcuts, cell
 * editing, tab switching and a failed import. Before each test, init builds one track with three
 * trains and hands it to a WindowFixture. Cleanup stops the fixture and clears the cached form and
 * responder pointers, so no test reaches a window left over from an earlier one. Helpers pass cell
 * geometry and clicks to the fixture, and enabledPopupItems reduces the popup menu to a sorted
 * list of names that tests can compare.
 */
#include "TestSupport.h"
#include "WindowFixture.h"
#include "app/TConfiguration.h"
#include "app/TMainForm.h"
#include "app/TMenuItem.h"
#include "app/TORMain.h"
#include "grid/TORDataToGrid.h"
#include "model/TORTrack.h"
#include "model/TORTrain.h"
#include "model/TORWaggon.h"
#include "platform/HtmlGrid.h"
#include "platform/Messages.h"
#include "showcase/TORShowCase.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Thin wrapper so each train in init reads as a time, a number and its object codes in order.
TORTrain *train(const QString &time, const QString &no, const QStringList &objects)
{
    return TestSupport::MakeTrain(time, no, objects);
}
} // namespace

// Drives the track grid of the main window with mouse and key events.
class TestGridHandlers : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void contextMenuFollowsTheClickedColumn_data();
    void contextMenuFollowsTheClickedColumn();
    void cellTextColumnsTakeTheClipboardKeys();
    void mouseDragSelectsRowsAndDisablesPrintAlignment();
    void ctrlClickExtendsTheRows();
    void keyboardMovesOverMergedCells();
    void sectorRowEditIsStored();
    void showcasePageAsksForTheValidityPeriod();
    void tabMenuOnSpecialPages();
    void failedImportKeepsTheDocument();

private:
    // Owns the window and the scripted responder for one test; m_form and m_responder copy its
    // pointers and are valid only between init and cleanup.
    WindowFixture m_fx;
    ScriptedResponder *m_responder = nullptr;
    TMainForm *m_form = nullptr;
    // Looked up on every call because switching tabs changes which page's grid receives the
    // events.
    HtmlGrid *grid() const { return TORMain::Instance().CurrentGrid(m_form->PageControl()); }
    QPoint cellCenter(int col, int row) const;
    void click(int col, int row, Qt::KeyboardModifiers mods = Qt::NoModifier);
    QStringList enabledPopupItems() const;
};

void TestGridHandlers::initTestCase()
{
    // Set once for the whole run, before any window exists; every caption and message compared
    // below is German.
    TestSupport::UseGermanLocale();
}

void TestGridHandlers::init()
{
    auto *track = new TORTrack;
    // Row 0 and row 1 are header rows, and the sector row is row 1, which sectorRowEditIsStored
    // edits.
    track->SetRows("Bahnhof;Gleis;FF;", ";;;;;;A;;;;B;;;;C;;;;D;;;;E;;;;F;;;", "Gleis 1");
    // The trains fill rows 2, 3 and 4 in this order, so row 2 always means train 612 in the tests
    // below.
    track->Trains.push_back(train("08.05", "612", {"s", "2", "1", "3"}));
    track->Trains.push_back(train("09.15", "1023", {"t", "2", "v"}));
    track->Trains.push_back(train("10.30", "77", {"2"}));
    // If the fixture cannot start, the test function is skipped, before form and responder are
    // taken from the fixture.
    QVERIFY(m_fx.Start({track}, false, true));
    m_form = m_fx.form;
    m_responder = m_fx.responder;
}

void TestGridHandlers::cleanup()
{
    // Stop runs before the pointers are nulled, so the next init never sees a form from this test.
    m_fx.Stop();
    m_form = nullptr;
    m_responder = nullptr;
}

QPoint TestGridHandlers::cellCenter(int col, int row) const { return m_fx.CellCenter(col, row); }

void TestGridHandlers::click(int col, int row, Qt::KeyboardModifiers mods) { m_fx.Click(col, row, mods); }

// Only entries that are both enabled and visible count, so the hidden cell-text entries never
// appear. The print-alignment submenu is a QMenu rather than a TMenuItem, so it is added under its
// own name when its menu action is enabled. Sorting keeps the list free of any menu order.
QStringList TestGridHandlers::enabledPopupItems() const
{
    QStringList out;
    for (TMenuItem *it : m_form->PopupMenu1()->findChildren<TMenuItem *>())
        if (it->isEnabled() && it->isVisible())
            out << it->objectName();
    if (QMenu *end = m_form->PopupMenu1()->findChild<QMenu *>("PopUpMarkEnd"))
        if (end->menuAction()->isEnabled())
            out << "PopUpMarkEnd";
    out.sort();
    return out;
}

void TestGridHandlers::contextMenuFollowsTheClickedColumn_data()
{
    // Each row names a cell of row 2 (train 612) and the entries its context menu must and must
    // not offer: column 0 marker, 1 time, 3 notes, 7 locomotive, 9 wagon.
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("mustBeOn");
    QTest::addColumn<QStringList>("mustBeOff");
    // Whole-train commands, which only the marker and time columns are expected to offer.
    const QStringList trainSet = {"PopUpDeleteTrain", "PopUpCopyTrain", "PopUpMoveTrain",
                                  "PopUpAdjustTrain", "PopUpMoveTrainDownMultiple"};
    QTest::newRow("marker column") << 0 << 2 << (trainSet + QStringList{"PopUpInsertBlankLine", "PopUpSetBannerToTrack"})
                                   << QStringList{"PopUpEditObject", "PopUpCutMarkedObjects", "PopUpInsertWaggon"};
    QTest::newRow("time column") << 1 << 2 << (trainSet + QStringList{"PopUpEditObject"})
                                 << QStringList{"PopUpCutMarkedObjects", "PopUpDeleteObject"};
    QTest::newRow("notes column") << 3 << 2 << QStringList{"PopUpEditObject", "PopUpCutMarkedObjects", "PopUpPasteObjects"}
                                  << QStringList{"PopUpDeleteObject"};
    QTest::newRow("wagon") << 9 << 2 << QStringList{"PopUpDeleteObject", "PopUpInsertWaggon", "PopUpEditMarkedWaggons",
                                                    "PopUpMirrorWaggon", "PopUpMarkEnd", "PopUpMoveObjectsLeft"}
                           << QStringList{};
    QTest::newRow("locomotive is no wagon") << 7 << 2 << QStringList{"PopUpDeleteObject"}
                                            << QStringList{"PopUpEditMarkedWaggons", "PopUpMirrorWaggon"};
}

void TestGridHandlers::contextMenuFollowsTheClickedColumn()
{
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(QStringList, mustBeOn);
    QFETCH(QStringList, mustBeOff);
    // The click must also move the selection to that cell, so the menu reflects the clicked column
    // and not an older one.
    click(col, row);
    QCOMPARE(m_form->SelLeft, col);
    QCOMPARE(m_form->SelTop, row);
    const QStringList on = enabledPopupItems();
    for (const QString &n : mustBeOn) {
        // An entry whose command is not built yet stays off, although its column offers it.
        const TMenuItem *it = m_form->MenuItem(n);
        if (it && it->Action() && !TMainForm::IsBuilt(it->Action()->objectName()))
            QVERIFY2(!on.contains(n), qPrintable(n + " does nothing yet and should be disabled"));
        else
            QVERIFY2(on.contains(n), qPrintable(n + " should be enabled; enabled: " + on.join(',')));
    }
    for (const QString &n : mustBeOff)
        QVERIFY2(!on.contains(n), qPrintable(n + " should be disabled"));
    // Every data row uses row 2, so the status text always shows 612's time and number here.
    QCOMPARE(m_form->SimpleText(), row == 2 ? QString("Uhrzeit: 08.05  Zugnummer: 612") : QString());
}

void TestGridHandlers::cellTextColumnsTakeTheClipboardKeys()
{
    // A click lands on the notes cell itself; its hidden right half offers nothing.
    m_form->ClickCell(4, 2);
    QVERIFY(enabledPopupItems().isEmpty());
    click(1, 0); // nor do the header rows
    QVERIFY(enabledPopupItems().isEmpty());

    // Column 5 of row 3 is a cell-text column: the edit menu's copy entry is rebound to
    // CopyCellText, which then owns Ctrl+C.
    click(5, 3);
    QCOMPARE(m_form->MenuItem("MenuCopyMarkedObjects")->Action(), m_form->Action("CopyCellText"));
    QCOMPARE(m_form->Action("CopyCellText")->shortcut(), QKeySequence("Ctrl+C"));
    // Column 8 of row 3 holds train 1023's "2", an object: copy points back at CopyMarkedObjects,
    // which takes Ctrl+C, and CopyCellText loses the key, so only one action holds it.
    click(8, 3);
    QCOMPARE(m_form->MenuItem("PopUpCopyMarkedObjects")->Action(), m_form->Action("CopyMarkedObjects"));
    QCOMPARE(m_form->Action("CopyMarkedObjects")->shortcut(), QKeySequence("Ctrl+C"));
    QVERIFY(m_form->Action("CopyCellText")->shortcut().isEmpty());
}

void TestGridHandlers::mouseDragSelectsRowsAndDisablesPrintAlignment()
{
    HtmlGrid *g = grid();
    // The drag runs from column 9 row 2 back to column 7 row 3; the selection is normalised to
    // left 7, right 9, top 2, bottom 3, whatever direction the drag took.
    QTest::mousePress(g->viewport(), Qt::LeftButton, {}, cellCenter(9, 2));
    QTest::mouseRelease(g->viewport(), Qt::LeftButton, {}, cellCenter(7, 3));
    QCOMPARE(m_form->SelLeft, 7);
    QCOMPARE(m_form->SelRight, 9);
    QCOMPARE(m_form->SelTop, 2);
    QCOMPARE(m_form->SelBottom, 3);
    QVERIFY(m_form->SelectionChanged);
    // Shift pressed on the range re-runs the enabling: two rows, no print alignment.
    QTest::keyPress(g, Qt::Key_Shift);
    QVERIFY(!enabledPopupItems().contains("PopUpMarkEnd"));
    // The anchor is the top-left corner of the range (7,2), not the pressed cell (9,2).
    QCOMPARE(m_form->AnchorCol, 7);
    QCOMPARE(m_form->AnchorRow, 2);
    QTest::keyRelease(g, Qt::Key_Shift);
    // One click on a single row brings the print-alignment submenu back.
    click(9, 2);
    QVERIFY(enabledPopupItems().contains("PopUpMarkEnd"));
}

void TestGridHandlers::ctrlClickExtendsTheRows()
{
    // A Ctrl-click widens the row span around the selection rather than replacing it: from row 3,
    // clicking row 4 gives 3 to 4, and then row 2 gives 2 to 4.
    click(8, 3);
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, Qt::ControlModifier, cellCenter(8, 4));
    QCOMPARE(m_form->SelTop, 3);
    QCOMPARE(m_form->SelBottom, 4);
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, Qt::ControlModifier, cellCenter(8, 2));
    QCOMPARE(m_form->SelTop, 2);
    QCOMPARE(m_form->SelBottom, 4);
}

void TestGridHandlers::keyboardMovesOverMergedCells()
{
    // Train 612: "s" in 7-8, "2" in 9-10, "1" in 11-12.
    click(7, 2);
    HtmlGrid *g = grid();
    // Right from the locomotive at 7-8 jumps to 9, the first column of the next merged object, and
    // collapses the selection to that one column.
    QTest::keyClick(g, Qt::Key_Right);
    QCOMPARE(m_form->CursorCol, 9);
    QCOMPARE(m_form->SelLeft, 9);
    QCOMPARE(m_form->SelRight, 9);
    QCOMPARE(m_form->CurrentCol, 9);
    QTest::keyPress(g, Qt::Key_Shift);
    // Shift+Down keeps row 2 as the top and extends the bottom to row 3.
    QTest::keyClick(g, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(m_form->SelTop, 2);
    QCOMPARE(m_form->SelBottom, 3);
    QTest::keyRelease(g, Qt::Key_Shift);
    // Train 1023: "t" in 7, "2" in 8 (one column before "v"), "v" in 9.
    QTest::keyClick(g, Qt::Key_Left);
    // Left from column 9 on row 3 stops at 8, where 1023's "2" sits; a move without Shift drops
    // row 2 from the selection.
    QCOMPARE(m_form->CursorCol, 8);
    QCOMPARE(m_form->SelTop, 3);
    QCOMPARE(m_form->SelBottom, 3);
    QTest::keyClick(g, Qt::Key_Up);
    QTest::keyClick(g, Qt::Key_Left); // over the two-column locomotive of 612
    // Up from column 8 lands inside 612's locomotive at 7-8, so the next Left passes both of its
    // columns and stops at 6.
    QCOMPARE(m_form->CursorCol, 6);
    QCOMPARE(m_form->CurrentRow, 2);
}

void TestGridHandlers::sectorRowEditIsStored()
{
    TORTrack *track = TORMain::Instance().ActiveTrack(m_form->PageControl());
    QVERIFY(track);
    // Editable cells: the sector row at column 9, and column 0 of a train row; column 5 of the
    // sector row and wagon column 9 of a train row are not editable.
    QVERIFY(m_form->GridCanEditCell(9, 1));
    QVERIFY(m_form->GridCanEditCell(0, 2));
    QVERIFY(!m_form->GridCanEditCell(5, 1));
    QVERIFY(!m_form->GridCanEditCell(9, 2));
    // The grid cell is written first and the form is told afterwards; the stored value is
    // upper-cased and cut to one letter, so "cx" becomes "C" in both the track's Reference (index
    // 2) and the redrawn cell.
    grid()->SetCell(9, 1, "cx");
    m_form->GridCellsChanged(9, 1);
    QCOMPARE(track->Reference.mid(2, 1), QString("C"));
    QCOMPARE(grid()->Cell(9, 1), QString("C"));
}

void TestGridHandlers::showcasePageAsksForTheValidityPeriod()
{
    QTabWidget *pc = m_form->PageControl();
    // Finds the showcase tab by its text and yields -1 if it is absent; requiring more than 0 also
    // rules out the first page.
    const int showcase = [&] {
        for (int i = 0; i < pc->count(); ++i)
            if (pc->tabText(i) == "Vitrinenangabe")
                return i;
        return -1;
    }();
    QVERIFY(showcase > 0);
    // The scripted No answers the validity-period question, so the click must leave page 0
    // current.
    m_responder->confirmAnswers = {false};
    QTabBar *bar = pc->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(showcase).center());
    QCOMPARE(pc->currentIndex(), 0); // No keeps the current page
    QCOMPARE(m_responder->Texts(MessageResponder::Kind::Confirmation),
             QStringList{QString::fromUtf8("In der Vitrinenangabe ist kein Gültigkeitszeitraum definiert !\n\n"
                                           "Wollen Sie die Änderung jetzt vornehmen ?")});
    // Switching between track pages asks nothing.
    m_responder->Clear();
    // The last tab is the train store; moving to it must raise no message at all.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(pc->count() - 1).center());
    QCOMPARE(pc->tabText(pc->currentIndex()), QString("Zugspeicher"));
    QVERIFY(m_responder->records.isEmpty());
}

void TestGridHandlers::tabMenuOnSpecialPages()
{
    QTabWidget *pc = m_form->PageControl();
    m_form->HoverTabIndex = pc->count() - 1; // Zugspeicher
    // The popup re-evaluates its entries for the tab in HoverTabIndex, so that index has to be set
    // before each call.
    m_form->pmPageControlPopup();
    QVERIFY(!m_form->MenuItem("pmRenameTrack")->isEnabled());
    QVERIFY(!m_form->MenuItem("pmDeleteTrack")->isEnabled());
    m_form->HoverTabIndex = 0; // a track with trains: rename yes (once it is built), delete no
    m_form->pmPageControlPopup();
    QCOMPARE(m_form->MenuItem("pmRenameTrack")->isEnabled(), TMainForm::IsBuilt("RenameTrack"));
    QVERIFY(!m_form->MenuItem("pmDeleteTrack")->isEnabled());
}

void TestGridHandlers::failedImportKeepsTheDocument()
{
    const int pages = m_form->PageControl()->count();
    // Importing a file that does not exist returns false and must leave the page count, the track
    // count and the named track exactly as they were after init.
    QVERIFY(!m_form->ImportRawFile(m_fx.dir->filePath("missing.csv")));
    QCOMPARE(m_form->PageControl()->count(), pages);
    QCOMPARE(TORDataToGrid::Instance().TrackCount(), 2);
    QVERIFY(TORMain::Instance().FindTrackByName("Gleis 1"));
}

// The moc include below is needed because this Q_OBJECT class is declared in the .cpp file.
QTEST_MAIN(TestGridHandlers)
#include "tst_gridhandlers.moc"
