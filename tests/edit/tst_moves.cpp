/*
 * A Qt Test suite for the move, mirror, align and train-end commands of the main form, run on one
 * track page whose four trains (612, 1023, 77, 88) occupy grid rows 2 to 5. Each test sets a
 * selection in one of three ways: through the select helper, which writes both the grid and the
 * form's Sel* fields; by real mouse clicks; or by key presses on the grid. It then fires a named
 * action and checks the object order, TrainBeginIndex, column consistency, the form's selection
 * and the messages recorded by the scripted responder. Dialog and question answers are queued on
 * the responder before the action that consumes them. cleanup clears the singleton's object
 * clipboard, so one test's clipboard cannot leak into the next.
 */
#include "TestSupport.h"
#include "WindowFixture.h"
#include "app/TMainForm.h"
#include "app/TMenuItem.h"
#include "app/TORMain.h"
#include "edit/TFormShiftCount.h"
#include "edit/TORMove.h"
#include "edit/TrainOperations.h"
#include "grid/TORDataToGrid.h"
#include "model/TORTrack.h"
#include "model/TORTrain.h"
#include "model/TORWaggon.h"
#include "platform/HtmlGrid.h"
#include "platform/Messages.h"
#include "showcase/TORShowCase.h"

#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>

namespace {
// Text recorded when a move in the requested direction is refused. Texts() is compared as a whole
// list, so this must match the shown message character for character, line break included.
const QString kRefused = QStringLiteral(
    "Ein oder mehrere Züge dürfen nicht in die gewünschte Richtung verschoben werden !\n"
    "Bitte überprüfen Sie ihre Auswahl.");
// Recorded when the first object of a train already starting in column 7 is moved further left. It
// is kept exactly as shown, because QCOMPARE matches it literally against the responder's texts.
const QString kNoFurtherLeft =
    QStringLiteral("Der Zug kann nicht noch weiter nach links veschoben werden!");
// Question asked by the align command when the target column would put the train start out of
// range. It is answered from the responder's confirmAnswers queue.
const QString kAlignQuestion = QStringLiteral(
    "Ausrichten ist nicht möglich, da Zug \naußerhalb des zulässigen Bereichs!\n"
    "Möchten Sie den Zug an den Anfang setzen?");

// Builds a heap train with fixed time, type and destination and one object per string, appended in
// list order; the caller hands it to a track. For example {"s", "2", "1", "3"} yields four objects
// whose Type and No are those strings.
TORTrain *train(const QString &no, const QStringList &objects)
{
    auto *t = new TORTrain;
    t->Time = "08.00";
    t->Type = "ICE";
    t->No = no;
    t->Dest = "Hamburg";
    for (const QString &o : objects) {
        auto *w = new TORWaggon;
        w->Type = o;
        // Only a single digit counts as a wagon, so "2" is a wagon while "s", "q", "t", "v" and
        // "&lt;" are not.
        w->IsWaggon = o.size() == 1 && o[0].isDigit();
        w->No = o;
        t->AppendWaggon(w);
    }
    return t;
}

// Lists each object's Type in train order, so that an order change can be compared as one string
// list.
QStringList types(const TORTrain *t)
{
    QStringList out;
    for (const TORWaggon *w : t->Waggons())
        out << w->Type;
    return out;
}

// Each object's column must follow from the train's start and the lengths before it.
bool columnsConsistent(const TORTrain *t)
{
    // Walks the objects from the train start, adding each Length. For train 612 starting at 7 with
    // four two-column objects, the expected columns are 7, 9, 11 and 13; any object off its
    // column, or on another row than the train, fails.
    int col = t->TrainBeginIndex;
    for (const TORWaggon *w : t->Waggons()) {
        if (w->GridCol != col || w->GridRow != t->GridRow)
            return false;
        col += w->Length;
    }
    return true;
}
} // namespace

class TestMoves : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void blockMovesWithinTrain_data();
    void blockMovesWithinTrain();
    void lastObjectMovesTrainRightUntilTheEdge();
    void firstObjectMovesTrainLeftUntilColumnSeven();
    void twoRowsMoveAsWholeTrains();
    void refusalKeepsRowsAlreadyMoved();
    void upAndDownKeepTheOrder();
    void refusedAtTheEndsOfTheTrack_data();
    void refusedAtTheEndsOfTheTrack();
    void nonAdjacentRowsAreRefused();
    void selectionWithoutObjectsMovesNothing();
    void selectionInInformationColumnsIsRefused();
    void rowWithoutTrainStopsTheMove();
    void multipleStepsAskForTheCount();
    void menuEntryAsksForTheCount();
    void keysAfterAClickMoveOneStep();
    void mirroringSwapsHeadsAndArrows();
    void mirroringPartOfATrain();
    void alignToSectorLetter_data();
    void alignToSectorLetter();
    void turnWaggon();
    void relevantTrainEnd();
    void oneColumnEndStopsAtTheGridEdge();
    void clickOnSecondOfTwoIdenticalObjects();
    void turnAfterAMoveTurnsTheMovedWaggon();
    void mirroringFromTheRightHalfOfTheFirstObject();
    void keysLeftToTheGridMoveTheRectangle();
    void pageChangeLeavesNothingToMove();
    void pageChangeByKeyOrWheelAsksForValidity_data();
    void pageChangeByKeyOrWheelAsksForValidity();

private:
    // Owns the started main window for one test; init starts it and cleanup stops it.
    WindowFixture m_fx;
    // Records every message, input request and modal dialog, and hands out the answers queued on
    // it; a test checks records or Texts() afterwards.
    ScriptedResponder *m_responder = nullptr;
    TMainForm *m_form = nullptr;
    TORTrack *m_track = nullptr;
    // Asks the singleton for the grid of the page currently shown, so it follows a page switch
    // made during a test.
    HtmlGrid *grid() const { return TORMain::Instance().CurrentGrid(m_form->PageControl()); }
    // Column 0 of a train row holds its train object; the cast is only meaningful on rows 2 to 5,
    // as rows above hold header data.
    TORTrain *trainAt(int row) const { return static_cast<TORTrain *>(grid()->CellObject(0, row)); }
    TORTrain *byNo(const QString &no) const;
    QStringList trainOrder() const;
    void select(int left, int top, int right, int bottom);
    void placeTrain(int row, int begin);
    // Fires the form's action of that name synchronously, the same way the key bound to it would.
    void trigger(const char *action) { m_form->Action(action)->trigger(); }
    void click(int col, int row);
};

// The fixture clicks the centre of the given cell with the mouse, so the form's own click handling
// sets its selection.
void TestMoves::click(int col, int row) { m_fx.Click(col, row); }

void TestMoves::initTestCase()
{
    // The compared messages and labels are German, so the locale is fixed once for the whole
    // suite.
    TestSupport::UseGermanLocale();
}

void TestMoves::init()
{
    // A fresh track is built before every test, so moves made in one test never carry over to the
    // next.
    m_track = new TORTrack;
    // Header rows of the track; the second string is the sector line whose letters the align test
    // targets.
    m_track->SetRows("Bahnhof;Gleis;FF;", ";;;;;;A;;;;B;;;;C;;;;D;;;;E;;;;F;;;", "Gleis 1");
    // Insertion order decides the rows: 612 on row 2, 1023 on row 3, 77 on row 4 and 88 on row 5.
    m_track->Trains.push_back(train("612", {"s", "2", "1", "3"}));
    m_track->Trains.push_back(train("1023", {"t", "2", "v"}));
    m_track->Trains.push_back(train("77", {"2"}));
    m_track->Trains.push_back(train("88", {"q", "2", "1", "&lt;"}));
    // QVERIFY returns from init on failure, and Qt Test then skips the test body.
    QVERIFY(m_fx.Start({m_track}, false, true));
    m_form = m_fx.form;
    m_responder = m_fx.responder;
    // A second call must not connect again (each key would move twice).
    ConnectMoveActions(m_form);
    ConnectMoveActions(m_form);
    // Every row number used below rests on the first train sitting on grid row 2.
    QCOMPARE(trainAt(2)->No, QString("612"));
}

void TestMoves::cleanup()
{
    m_fx.Stop();
    m_form = nullptr;
    m_responder = nullptr;
    // The object clipboard lives on the singleton and outlives the fixture. Resetting it keeps the
    // mirroring test's preset content out of later tests.
    TORMain::Instance().ObjectClipboard.reset();
}

TORTrain *TestMoves::byNo(const QString &no) const
{
    // Linear search by train number; returns nullptr when no train on the track has that number.
    for (TORTrain *t : m_track->Trains)
        if (t->No == no)
            return t;
    return nullptr;
}

// The order of the track's train list, which is also the row order after a redraw.
QStringList TestMoves::trainOrder() const
{
    QStringList out;
    for (const TORTrain *t : m_track->Trains)
        out << t->No;
    return out;
}

void TestMoves::select(int left, int top, int right, int bottom)
{
    // The commands read the form's Sel* and Current* fields as well as the grid, so both are set
    // here to the same rectangle.
    grid()->SetSelection(QRect(QPoint(left, top), QPoint(right, bottom)));
    m_form->SelLeft = left;
    m_form->SelTop = top;
    m_form->SelRight = right;
    m_form->SelBottom = bottom;
    m_form->CurrentCol = left;
    m_form->CurrentRow = top;
    // Marks the selection as freshly made, as a click would; a successful move is expected to
    // clear this flag again.
    m_form->SelectionChanged = true;
}

void TestMoves::placeTrain(int row, int begin)
{
    TORTrain *t = trainAt(row);
    // Only the start column is changed here; the redraw that follows recomputes each object's
    // GridCol from it.
    t->TrainBeginIndex = begin;
    // Without this redraw, GridCol and the grid cells would still show the old position, and
    // select() calls built on GridCol would miss the train.
    TORMain::Instance().RedrawTrainRow(grid(), t, row);
}

void TestMoves::blockMovesWithinTrain_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("firstIndex");
    QTest::addColumn<int>("lastIndex");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("movedIndex"); // new list index of the first moved object
    // Traces: "one wagon right" selects index 1 ("2", column 9), which swaps with "1", so the
    // moved object lands at index 2. "block right" takes "2" and "1" past "3", giving s, 3, 2, 1
    // with the block starting at index 2.
    QTest::newRow("one wagon right") << "MoveObjectsRight" << 2 << 1 << 1
                                     << QStringList{"s", "1", "2", "3"} << 2;
    QTest::newRow("one wagon left") << "MoveObjectsLeft" << 2 << 2 << 2
                                    << QStringList{"s", "1", "2", "3"} << 1;
    QTest::newRow("block right") << "MoveObjectsRight" << 2 << 1 << 2
                                 << QStringList{"s", "3", "2", "1"} << 2;
    QTest::newRow("block left") << "MoveObjectsLeft" << 2 << 2 << 3
                                << QStringList{"s", "1", "3", "2"} << 1;
    // In train 1023 (t, 2, v), the non-wagon "v" at index 2 moves left past "2" and ends at index
    // 1.
    QTest::newRow("one-column head left") << "MoveObjectsLeft" << 3 << 2 << 2
                                          << QStringList{"t", "v", "2"} << 1;
}

void TestMoves::blockMovesWithinTrain()
{
    QFETCH(QString, action);
    QFETCH(int, row);
    QFETCH(int, firstIndex);
    QFETCH(int, lastIndex);
    QFETCH(QStringList, expected);
    QFETCH(int, movedIndex);
    // The train's start column is saved, because a move inside the train must leave it unchanged.
    TORTrain *t = trainAt(row);
    const int begin = t->TrainBeginIndex;
    TORWaggon *firstObj = t->Waggons()[size_t(firstIndex)];
    TORWaggon *lastObj = t->Waggons()[size_t(lastIndex)];
    // The selection runs from the first chosen object's column to the last chosen object's column,
    // on the train's own row.
    select(firstObj->GridCol, row, lastObj->GridCol, row);
    trigger(qPrintable(action));
    QCOMPARE(types(t), expected);
    QCOMPARE(t->TrainBeginIndex, begin);
    QVERIFY(columnsConsistent(t));
    QVERIFY(m_responder->records.isEmpty());
    // The selection follows the moved block, and no object stays marked.
    const int count = lastIndex - firstIndex + 1;
    // The selection must follow the block. In "block right" the count is 2 and movedIndex is 2, so
    // SelLeft is the column of index 2 and SelRight is the column of index 3.
    QCOMPARE(m_form->SelLeft, t->Waggons()[size_t(movedIndex)]->GridCol);
    QCOMPARE(m_form->SelRight, t->Waggons()[size_t(movedIndex + count - 1)]->GridCol);
    QCOMPARE(grid()->Selection().left(), m_form->SelLeft);
    QVERIFY(!m_form->SelectionChanged);
    for (const TORWaggon *w : t->Waggons())
        QVERIFY(!w->Marked);
}

// When the selection holds a train's last object, a right move shifts the whole train until its
// end reaches the grid edge.
void TestMoves::lastObjectMovesTrainRightUntilTheEdge()
{
    // Train 77 holds a single two-column wagon, which is both its first and its last object.
    TORTrain *t = trainAt(4); // one two-column wagon
    QCOMPARE(t->Waggons().front()->Length, 2);
    select(7, 4, 7, 4);
    trigger("MoveObjectsRight");
    QCOMPARE(t->TrainBeginIndex, 8);
    QCOMPARE(t->Waggons().front()->GridCol, 8);
    QCOMPARE(m_form->SelLeft, 8);
    QVERIFY(m_responder->records.isEmpty());

    // From column 97, one step brings the wagon to columns 98 and 99; a further step is refused
    // and the start stays at 98.
    placeTrain(4, 97);
    select(97, 4, 97, 4);
    trigger("MoveObjectsRight"); // now covers columns 98 and 99
    QCOMPARE(t->TrainBeginIndex, 98);
    trigger("MoveObjectsRight");
    QCOMPARE(t->TrainBeginIndex, 98);
    QCOMPARE(m_responder->Texts(), QStringList{kRefused});
    // A refused move keeps the selection.
    QCOMPARE(m_form->SelLeft, 98);
}

// Selecting the first object and moving left shifts the whole train. Column 7 is the lowest start:
// from 8 one step succeeds, and the next is refused with kNoFurtherLeft.
void TestMoves::firstObjectMovesTrainLeftUntilColumnSeven()
{
    // Train 612 is shifted one column right first, so that exactly one left step is possible.
    placeTrain(2, 8);
    TORTrain *t = trainAt(2);
    select(8, 2, 8, 2);
    trigger("MoveObjectsLeft");
    QCOMPARE(t->TrainBeginIndex, 7);
    QCOMPARE(types(t), (QStringList{"s", "2", "1", "3"}));
    QCOMPARE(m_form->SelLeft, 7);
    QVERIFY(columnsConsistent(t));
    QVERIFY(m_responder->records.isEmpty());
    trigger("MoveObjectsLeft");
    QCOMPARE(t->TrainBeginIndex, 7);
    QCOMPARE(m_responder->Texts(), QStringList{kNoFurtherLeft});
}

void TestMoves::twoRowsMoveAsWholeTrains()
{
    // Both trains start at 10, so column 12 falls on the second object of each.
    placeTrain(2, 10);
    placeTrain(3, 10);
    // Only the second object of each train lies in the selection.
    select(12, 2, 12, 3);
    // With several rows selected, each train moves as a whole by one column, and the object order
    // stays as it was.
    trigger("MoveObjectsLeft");
    QCOMPARE(trainAt(2)->TrainBeginIndex, 9);
    QCOMPARE(trainAt(3)->TrainBeginIndex, 9);
    QCOMPARE(types(trainAt(2)), (QStringList{"s", "2", "1", "3"}));
    QCOMPARE(types(trainAt(3)), (QStringList{"t", "2", "v"}));
    QVERIFY(columnsConsistent(trainAt(2)));
    QVERIFY(columnsConsistent(trainAt(3)));
    QCOMPARE(m_form->SelTop, 2);
    QCOMPARE(m_form->SelBottom, 3);
    trigger("MoveObjectsRight");
    QCOMPARE(trainAt(2)->TrainBeginIndex, 10);
    QCOMPARE(trainAt(3)->TrainBeginIndex, 10);
    QVERIFY(m_responder->records.isEmpty());
}

// Rows are handled from top to bottom, and the first refusal stops the loop without undoing
// earlier rows. Row 2 goes from 10 to 9, row 3 already starts at 7 and is refused, and row 4 is
// never processed.
void TestMoves::refusalKeepsRowsAlreadyMoved()
{
    placeTrain(2, 10);
    placeTrain(3, 7);
    placeTrain(4, 10);
    select(11, 2, 11, 4);
    // On a refusal the selection keeps its old columns instead of following the rows that did
    // move.
    trigger("MoveObjectsLeft");
    QCOMPARE(m_responder->Texts(), QStringList{kRefused});
    QCOMPARE(trainAt(2)->TrainBeginIndex, 9); // processed before the refusal
    QCOMPARE(trainAt(3)->TrainBeginIndex, 7);
    QCOMPARE(trainAt(4)->TrainBeginIndex, 10); // never reached
    QCOMPARE(m_form->SelLeft, 11);
    QCOMPARE(m_form->SelRight, 11);
}

// Moving selected rows up or down reorders the track's train list, then redraws the rows and moves
// the selection with the trains.
void TestMoves::upAndDownKeepTheOrder()
{
    // Rows 3 and 4 hold 1023 and 77; moving them up puts 612 below them.
    select(8, 3, 8, 4);
    trigger("MoveTrainUpMultiple");
    QCOMPARE(trainOrder(), (QStringList{"1023", "77", "612", "88"}));
    QCOMPARE(m_form->SelTop, 2);
    QCOMPARE(m_form->SelBottom, 3);
    QCOMPARE(grid()->Selection().top(), 2);
    QCOMPARE(grid()->Selection().bottom(), 3);
    // After the rows are reordered, each train's GridRow must equal its new row, and its objects
    // must be redrawn on that row.
    for (int row = 2; row < 6; ++row) {
        QCOMPARE(trainAt(row)->GridRow, row);
        QVERIFY(columnsConsistent(trainAt(row)));
    }
    // The selection is still on the two trains: down twice brings them below 612 and 88.
    trigger("MoveTrainDownMultiple");
    // Trace: the selection is on rows 2 and 3, so one step down gives 612, 1023, 77, 88 on rows 3
    // and 4. A second step down gives 612, 88, 1023, 77 with the selection on rows 4 and 5.
    QCOMPARE(trainOrder(), (QStringList{"612", "1023", "77", "88"}));
    trigger("MoveTrainDownMultiple");
    QCOMPARE(trainOrder(), (QStringList{"612", "88", "1023", "77"}));
    QCOMPARE(m_form->SelTop, 4);
    QCOMPARE(m_form->SelBottom, 5);
    QVERIFY(m_responder->records.isEmpty());
    QCOMPARE(trainAt(5)->No, QString("77"));
}

// Moving up from the first train row, or down from the last, is refused, and the order and
// selection stay as they were.
void TestMoves::refusedAtTheEndsOfTheTrack_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("bottom");
    QTest::newRow("first row up") << "MoveTrainUpMultiple" << 2 << 3;
    QTest::newRow("last row down") << "MoveTrainDownMultiple" << 4 << 5;
}

// Column 7 is the first object column, so the selection lies on the trains themselves.
void TestMoves::refusedAtTheEndsOfTheTrack()
{
    QFETCH(QString, action);
    QFETCH(int, top);
    QFETCH(int, bottom);
    select(7, top, 7, bottom);
    trigger(qPrintable(action));
    QCOMPARE(m_responder->Texts(), QStringList{kRefused});
    QCOMPARE(trainOrder(), (QStringList{"612", "1023", "77", "88"}));
    QCOMPARE(m_form->SelTop, top);
    QCOMPARE(m_form->SelBottom, bottom);
}

void TestMoves::nonAdjacentRowsAreRefused()
{
    // A Ctrl+click selection of rows 3 and 5 leaves row 4 out.
    HtmlGrid *g = grid();
    // QRect(x, y, w, h): a single cell at column 8, row 3.
    g->SetSelection(QRect(8, 3, 1, 1));
    // The model index takes the row first, so this adds the cell at row 5, column 8 to the
    // selection. The selection model then holds two cells with row 4 between them.
    g->selectionModel()->select(g->model()->index(5, 8), QItemSelectionModel::Select);
    m_form->SelLeft = m_form->SelRight = 8;
    m_form->SelTop = 3;
    m_form->SelBottom = 5;
    m_form->SelectionChanged = true;
    trigger("MoveTrainUpMultiple");
    QCOMPARE(m_responder->Texts(),
             QStringList{"Nur direkt untereinander stehende Züge können zusammen verschoben werden !"});
    QCOMPARE(trainOrder(), (QStringList{"612", "1023", "77", "88"}));
    // The refused move leaves the flag set, because the selection was not replaced.
    QVERIFY(m_form->SelectionChanged);
}

// Train 77 ends in column 8, so columns 30 and 31 hold no object: both directions do nothing and
// record no message.
void TestMoves::selectionWithoutObjectsMovesNothing()
{
    select(30, 4, 31, 4); // right of the end of train 77
    trigger("MoveObjectsRight");
    trigger("MoveObjectsLeft");
    QCOMPARE(trainAt(4)->TrainBeginIndex, 7);
    QVERIFY(m_responder->records.isEmpty());
}

// The selection starts in column 3, left of the object columns, so it is rejected before any train
// is touched.
void TestMoves::selectionInInformationColumnsIsRefused()
{
    // The rectangle spans columns 3 to 8 on the row of train 612.
    select(3, 2, 8, 2);
    trigger("MoveObjectsRight");
    QCOMPARE(m_responder->Texts(), QStringList{"Fehlerhafte Markierung !"});
    QCOMPARE(trainAt(2)->TrainBeginIndex, 7);
    QCOMPARE(types(trainAt(2)), (QStringList{"s", "2", "1", "3"}));
}

// The selection covers the sector row and a train row. The move fails with an error-kind message,
// train 612 stays unmoved, and the selection top stays on row 1.
void TestMoves::rowWithoutTrainStopsTheMove()
{
    // The sector row holds no train.
    select(13, 1, 13, 2);
    trigger("MoveObjectsRight");
    QCOMPARE(m_responder->Texts(MessageResponder::Kind::Error),
             QStringList{"Verschieben der markierten Objekte fehlgeschlagen"});
    QCOMPARE(trainAt(2)->TrainBeginIndex, 7);
    QCOMPARE(types(trainAt(2)), (QStringList{"s", "2", "1", "3"}));
    QCOMPARE(m_form->SelTop, 1);
}

// The multiple-step actions open the shift-count dialog. Its direction label and entered count are
// read and set by handlers queued on the responder.
void TestMoves::multipleStepsAskForTheCount()
{
    QString direction;
    // Returns a dialog handler for a given count: it records the direction label, sets the spin
    // box, presses OK and reports the dialog's result. direction is captured by reference, so
    // later checks see the label of the last dialog.
    auto answer = [&direction](int count) {
        return [&direction, count](QDialog *d) {
            auto *f = qobject_cast<TFormShiftCount *>(d);
            direction = f->laDirection->text();
            f->seShiftValue->setValue(count);
            f->btOk->click();
            return d->result();
        };
    };
    select(7, 4, 7, 4);
    m_responder->modalHandlers << answer(3);
    trigger("MoveObjectsRightMultiple");
    QCOMPARE(direction, QString("nach rechts"));
    // Start 7 plus 3 steps gives 10, and the selection follows to column 10.
    QCOMPARE(trainAt(4)->TrainBeginIndex, 10);
    QCOMPARE(m_form->SelLeft, 10);

    // Five steps left from column 10 stop at column 7 with the message.
    m_responder->Clear();
    m_responder->modalHandlers << answer(5);
    trigger("MoveObjectsLeftMultiple");
    QCOMPARE(direction, QString("nach links"));
    // From 10, five steps left would reach 5, but the train stops at column 7 and shows the
    // information message.
    QCOMPARE(trainAt(4)->TrainBeginIndex, 7);
    QCOMPARE(m_responder->Texts(MessageResponder::Kind::Information), QStringList{kNoFurtherLeft});

    // Enter in the spin edit confirms; every showing starts at 1.
    int shownValue = 0;
    // This handler confirms with Return in the spin box instead of the OK button, and records the
    // value the dialog opened with.
    m_responder->modalHandlers << [&shownValue](QDialog *d) {
        auto *f = qobject_cast<TFormShiftCount *>(d);
        shownValue = f->seShiftValue->value();
        f->seShiftValue->setValue(2);
        QTest::keyClick(f->seShiftValue, Qt::Key_Return);
        return d->result();
    };
    trigger("MoveObjectsRightMultiple");
    // The dialog opens at 1 every time, even though 5 was entered in the previous showing.
    QCOMPARE(shownValue, 1);
    QCOMPARE(trainAt(4)->TrainBeginIndex, 9);
    placeTrain(4, 7);

    // "Abbruch" moves nothing.
    m_responder->modalHandlers << [](QDialog *d) {
        qobject_cast<TFormShiftCount *>(d)->btCancel->click();
        return d->result();
    };
    // The selection is set again on the wagon's column after placeTrain redrew the row.
    select(7, 4, 7, 4);
    trigger("MoveObjectsRightMultiple");
    QCOMPARE(trainAt(4)->TrainBeginIndex, 7);
}

// The menu entry and the action of the same direction behave differently: the entry asks for a
// count, while the action moves one step.
void TestMoves::menuEntryAsksForTheCount()
{
    // The menu entry is looked up by its object name; QVERIFY stops the test if it is missing.
    TMenuItem *item = m_form->MenuItem("MenuMoveObjectsRight");
    QVERIFY(item);
    select(7, 4, 7, 4);
    m_responder->modalHandlers << [](QDialog *d) {
        auto *f = qobject_cast<TFormShiftCount *>(d);
        f->seShiftValue->setValue(2);
        f->btOk->click();
        return d->result();
    };
    item->trigger();
    // The dialog title is recorded as a modal-kind text, which shows that the menu entry opened
    // the count dialog.
    QCOMPARE(m_responder->Texts(MessageResponder::Kind::Modal), QStringList{"Objekt(e) verschieben..."});
    QCOMPARE(trainAt(4)->TrainBeginIndex, 9);
    // The key press (the action itself) moves one step without asking.
    m_responder->Clear();
    trigger("MoveObjectsRight");
    QCOMPARE(trainAt(4)->TrainBeginIndex, 10);
    QVERIFY(m_responder->records.isEmpty());
}

// Real mouse and key events go through the grid's own handling: the click sets the form's
// selection, and the modifier keys map to the move actions.
void TestMoves::keysAfterAClickMoveOneStep()
{
    HtmlGrid *g = grid();
    // Synthetic key events only reach the grid once the window is active and the grid has focus.
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form));
    g->setFocus();
    // index(row, column): row 2, column 9.
    const QModelIndex cell = g->model()->index(2, 9); // the "2" of train 612
    g->scrollTo(cell);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(cell).center());
    QCOMPARE(m_form->SelLeft, 9);
    // Ctrl+Right moves the clicked "2" past "1", so it now starts at column 11, and SelLeft
    // follows it.
    QTest::keyClick(g, Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(types(trainAt(2)), (QStringList{"s", "1", "2", "3"}));
    QCOMPARE(m_form->SelLeft, 11);
    QTest::keyClick(g, Qt::Key_Left, Qt::ControlModifier);
    QCOMPARE(types(trainAt(2)), (QStringList{"s", "2", "1", "3"}));
    QCOMPARE(m_form->SelLeft, 9);
    // Up and down with Ctrl+Alt: train 612 to the second row and back.
    QTest::keyClick(g, Qt::Key_U, Qt::ControlModifier | Qt::AltModifier);
    // Ctrl+Alt+U puts 612 below 1023, and Ctrl+Alt+O then brings it back to the first train row.
    QCOMPARE(trainOrder(), (QStringList{"1023", "612", "77", "88"}));
    QTest::keyClick(g, Qt::Key_O, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(trainOrder(), (QStringList{"612", "1023", "77", "88"}));
    QVERIFY(m_responder->records.isEmpty());
}

// Mirroring reverses the selected objects in place and turns heads and arrows to their opposite
// forms; it must not use the object clipboard.
void TestMoves::mirroringSwapsHeadsAndArrows()
{
    TORMain &main = TORMain::Instance();
    // The clipboard is filled with a single "9" beforehand, to show that mirroring leaves both its
    // content and its object pointer untouched.
    main.ObjectClipboard = std::make_unique<TORTrain>();
    auto *kept = new TORWaggon;
    kept->Type = "9";
    main.ObjectClipboard->AppendWaggon(kept);

    // Train 88 is q, 2, 1, &lt;; the selection runs from column 7 to its last object.
    TORTrain *t = trainAt(5);
    select(7, 5, t->Waggons().back()->GridCol, 5);
    trigger("MirrorObjects");
    // The order is reversed, and "q" becomes "r" while "&lt;" becomes ">".
    QCOMPARE(types(t), (QStringList{">", "1", "2", "r"}));
    QCOMPARE(t->TrainBeginIndex, 7);
    QVERIFY(columnsConsistent(t));
    QVERIFY(m_responder->records.isEmpty());
    QCOMPARE(types(main.ObjectClipboard.get()), QStringList{"9"});
    // The same object pointer is still the clipboard's first object, so mirroring did not clear or
    // replace it.
    QCOMPARE(main.ObjectClipboard->Waggons().front(), kept);
}

// Mirroring several rows stops at the first row that cannot take the selection and leaves that row
// unchanged.
void TestMoves::mirroringPartOfATrain()
{
    // Rows 2 and 3 at once: in train 612 the objects in columns 9 to 12 turn round; train 1023
    // ends before column 12, so its row is refused and stays as it was.
    TORTrain *a = trainAt(2);
    // The checks below confirm the columns that the selection relies on: "2" at 9, "1" at 11, and
    // train 1023 ending before 11.
    TORTrain *b = trainAt(3);
    QCOMPARE(a->Waggons()[1]->GridCol, 9);
    QCOMPARE(a->Waggons()[2]->GridCol, 11);
    QVERIFY(b->Waggons().back()->GridCol < 11);
    // The rectangle spans columns 9 to 12 on rows 2 and 3.
    select(9, 2, 12, 3);
    trigger("MirrorObjects");
    QCOMPARE(types(a), (QStringList{"s", "1", "2", "3"}));
    QVERIFY(columnsConsistent(a));
    QCOMPARE(types(b), (QStringList{"t", "2", "v"}));
    QVERIFY(columnsConsistent(b));
    QCOMPARE(m_responder->Texts(), QStringList{"Es kann nur innerhalb eines Zuges verschoben werden"});
}

// Each row pairs a start column, the object under the selection and the typed letter with the
// expected start column and messages.
void TestMoves::alignToSectorLetter_data()
{
    QTest::addColumn<int>("begin");        // where the train starts
    QTest::addColumn<int>("anchorIndex");  // object the selection starts on
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<int>("expectedBegin");
    QTest::addColumn<QStringList>("messages");
    // Sector cells from column 6 on: "Z" (put there by the test), blank, "A" in column 8,
    // "B" in 12, "C" in 16. The offset is the letter's place in that line counted from 0.
    QTest::newRow("first object to C") << 7 << 0 << "c " << false << 17 << QStringList{};
    // Trace: starting at 7, index 2 sits at 11. C puts the anchor at 17, so the train starts at 17
    // - 4 = 13. In the row above, with anchor index 0, the same letter gives a start of 17.
    QTest::newRow("third object to C") << 7 << 2 << "C" << false << 13 << QStringList{};
    // Starting at 9, index 2 sits at 13, which is already where B puts the anchor, so the start
    // stays 9.
    QTest::newRow("third object to B") << 9 << 2 << "B" << false << 9 << QStringList{};
    // A would put the anchor at 9, which needs a start of 5, left of column 7. The question is
    // asked: yes sets the start to 7, no leaves it at 9.
    QTest::newRow("too far left, yes") << 9 << 2 << "A" << true << 7 << QStringList{kAlignQuestion};
    QTest::newRow("too far left, no") << 9 << 2 << "a" << false << 9 << QStringList{kAlignQuestion};
    // A letter missing from the sector line also leads to the question; answering yes moves the
    // train to column 7.
    QTest::newRow("absent letter, yes") << 9 << 0 << "X" << true << 7 << QStringList{kAlignQuestion};
    // The "Z" written into column 6 by the test is refused with an error instead of a question,
    // and the train stays at 9.
    QTest::newRow("letter in column 6") << 9 << 0 << "Z" << false << 9
                                        << QStringList{"Objekt kann nicht ausgerichtet werden"};
    // Blank input shows nothing and moves nothing. The typed letter is used trimmed and
    // case-insensitively, as the "c " and "a" rows show.
    QTest::newRow("empty input") << 9 << 0 << "  " << false << 9 << QStringList{};
}

// A data-driven test of the align command for every case listed in alignToSectorLetter_data.
void TestMoves::alignToSectorLetter()
{
    QFETCH(int, begin);
    QFETCH(int, anchorIndex);
    QFETCH(QString, input);
    QFETCH(bool, answer);
    QFETCH(int, expectedBegin);
    QFETCH(QStringList, messages);
    // Writes "Z" into the sector row at column 6 for the "letter in column 6" row.
    grid()->SetCell(6, 1, "Z");
    placeTrain(2, begin);
    TORTrain *t = trainAt(2);
    const int col = t->Waggons()[size_t(anchorIndex)]->GridCol;
    // The selection covers both columns of the anchor object.
    select(col, 2, col + 1, 2);
    // Answers are consumed in order. The confirmation answer is only taken if the question is
    // actually asked.
    m_responder->inputAnswers << input;
    m_responder->confirmAnswers << answer;
    trigger("AdjustTrain");
    QCOMPARE(m_responder->Texts(MessageResponder::Kind::Input),
             QStringList{"Objekt(e) ausrichten|Ausrichtung nach Buchstabe:"});
    // Confirmation and error texts are joined, so that a single expected list covers both kinds.
    QStringList shown = m_responder->Texts(MessageResponder::Kind::Confirmation) +
                        m_responder->Texts(MessageResponder::Kind::Error);
    QCOMPARE(shown, messages);
    QCOMPARE(t->TrainBeginIndex, expectedBegin);
    QVERIFY(columnsConsistent(t));
    // Only a successful alignment with real input moves the selection onto the anchor's new two
    // columns.
    if (messages.isEmpty() && !input.trimmed().isEmpty()) {
        QCOMPARE(m_form->SelLeft, expectedBegin);
        QCOMPARE(m_form->SelRight, expectedBegin + 1);
    }
}

// Turning a wagon toggles its WaggonAlign between 1 and 2. It requires exactly one wagon, which
// may be selected by both its halves.
void TestMoves::turnWaggon()
{
    TORTrain *t = trainAt(2); // s, 2, 1, 3
    TORWaggon *third = t->Waggons()[3];
    TORWaggon *second = t->Waggons()[1];
    const int align = third->WaggonAlign;
    // Index 3 is the "3" at columns 13 and 14; both halves are selected.
    select(third->GridCol, 2, third->GridCol + 1, 2);
    // CurrentCol on the right half checks that the command still resolves to the merged object.
    m_form->CurrentCol = third->GridCol + 1; // the right half of the merged cell
    trigger("MirrorWaggon");
    // The expected value is whichever of 1 and 2 the wagon did not have; a second turn restores
    // it.
    QCOMPARE(third->WaggonAlign, align == 1 ? 2 : 1);
    trigger("MirrorWaggon");
    QCOMPARE(third->WaggonAlign, align == 1 ? 1 : 2);
    QVERIFY(m_responder->records.isEmpty());

    const int secondAlign = second->WaggonAlign;
    // A one-column selection on "2" leaves its alignment unchanged and shows no message, as the
    // final message list has only two entries.
    select(second->GridCol, 2, second->GridCol, 2);
    trigger("MirrorWaggon");
    QCOMPARE(second->WaggonAlign, secondAlign);

    // Two objects in one row, and then one column over two rows, each produce the "only one wagon"
    // message.
    select(second->GridCol, 2, third->GridCol, 2);
    trigger("MirrorWaggon");
    select(9, 2, 9, 3);
    trigger("MirrorWaggon");
    const QString onlyOne = "Bitte wählen Sie zum \"Wagen drehen\" nur einen Wagen aus !";
    QCOMPARE(m_responder->Texts(), (QStringList{onlyOne, onlyOne}));
}

// MarkRightEnd sets TrainAlignment to 1 on the train under the selection only; other trains keep
// -1.
void TestMoves::relevantTrainEnd()
{
    select(9, 3, 9, 3);
    // Row 3 is train 1023, so train 612 on row 2 keeps -1.
    trigger("MarkRightEnd");
    QCOMPARE(trainAt(3)->TrainAlignment, 1);
    QCOMPARE(trainAt(2)->TrainAlignment, -1);
    // The menu follows the train under the selection.
    select(9, 2, 9, 2);
    // ClickCell updates the menu's checked end to match the train under the click: left for 612
    // and right for 1023.
    m_form->ClickCell(9, 2);
    QVERIFY(m_form->Action("MarkLeftEnd")->isChecked());
    select(9, 3, 9, 3);
    m_form->ClickCell(9, 3);
    QVERIFY(m_form->Action("MarkRightEnd")->isChecked());
    trigger("MarkLeftEnd");
    QCOMPARE(trainAt(3)->TrainAlignment, -1);
    QVERIFY(m_form->Action("MarkLeftEnd")->isChecked());
}


void TestMoves::oneColumnEndStopsAtTheGridEdge()
{
    // Train 88 ends in the one-column arrow: q, 2 and 1 take two columns each, "<" one.
    TORTrain *t = trainAt(5);
    // From 89, q takes 89, 2 takes 91, 1 takes 93 and &lt; takes 95.
    placeTrain(5, 89);
    QCOMPARE(t->Waggons().back()->GridCol, 95);
    QCOMPARE(grid()->ColCount(), 100);
    select(89, 5, 95, 5);
    // The end column starts at 95 and must stop at 99: four steps succeed and the last two are
    // refused. That gives a final start of 93 and two kRefused messages.
    for (int i = 0; i < 6; ++i) {
        // The selection is rebuilt each time from the train's current start to its last object,
        // because the train has moved.
        select(t->TrainBeginIndex, 5, t->Waggons().back()->GridCol, 5);
        trigger("MoveObjectsRight");
    }
    // The grid keeps its 100 columns, so the train is stopped instead of the grid growing.
    QCOMPARE(t->Waggons().back()->GridCol, 99);
    QCOMPARE(t->TrainBeginIndex, 93);
    QCOMPARE(grid()->ColCount(), 100);
    QCOMPARE(m_responder->Texts(), (QStringList{kRefused, kRefused}));
}

void TestMoves::clickOnSecondOfTwoIdenticalObjects()
{
    // Two unnumbered wagons of one class side by side show the same text.
    TORTrain *t = trainAt(4);
    // A second "2" wagon is appended to train 77 (first at columns 7-8, new at 9-10) and the row
    // is redrawn.
    auto *w = new TORWaggon;
    w->Type = "2";
    w->IsWaggon = true;
    w->No = "2";
    t->AppendWaggon(w);
    TORMain::Instance().RedrawTrainRow(grid(), t, 4);
    // Columns 8 and 9 hold the same text, so a click must be resolved by the merged cell and not
    // by text.
    QCOMPARE(grid()->Cell(9, 4), grid()->Cell(8, 4));
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form));
    // Clicking either half of the second wagon selects its start column 9, and clicking column 8
    // selects the first wagon's start column 7.
    click(9, 4);
    QCOMPARE(m_form->SelLeft, 9);
    QCOMPARE(m_form->SelRight, 9);
    click(10, 4); // its right half
    QCOMPARE(m_form->SelLeft, 9);
    click(8, 4); // the right half of the first
    QCOMPARE(m_form->SelLeft, 7);
}

void TestMoves::turnAfterAMoveTurnsTheMovedWaggon()
{
    TORTrain *t = trainAt(2); // s, 2, 1, 3; "3" is a two-class wagon
    TORWaggon *three = t->Waggons()[3];
    TORWaggon *one = t->Waggons()[2];
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form));
    grid()->setFocus();
    // Clicking "3" at column 13, then pressing Ctrl+Left, swaps it with "1", so "3" now starts at
    // 11.
    click(three->GridCol, 2);
    QTest::keyClick(grid(), Qt::Key_Left, Qt::ControlModifier);
    QCOMPARE(types(t), (QStringList{"s", "2", "3", "1"}));
    // CurrentCol follows the moved wagon, so the next command acts on "3" and not on the "1" now
    // at column 13.
    QCOMPARE(m_form->CurrentCol, three->GridCol);
    const int align = three->WaggonAlign;
    const int oneAlign = one->WaggonAlign;
    // The turn must change "3" and leave "1" as it was.
    trigger("MirrorWaggon");
    QCOMPARE(three->WaggonAlign, align == 1 ? 2 : 1);
    QCOMPARE(one->WaggonAlign, oneAlign);
    QVERIFY(m_responder->records.isEmpty());
}

void TestMoves::mirroringFromTheRightHalfOfTheFirstObject()
{
    // From the right half of "s" (columns 7-8) to the right half of "2" (9-10): s and 2 turn
    // round where they stand.
    TORTrain *t = trainAt(2);
    // Columns 8 to 10 touch "s" and "2", so those two swap places while the train start stays 7.
    select(8, 2, 10, 2);
    trigger("MirrorObjects");
    QCOMPARE(types(t), (QStringList{"2", "s", "1", "3"}));
    QCOMPARE(t->TrainBeginIndex, 7);
    QVERIFY(columnsConsistent(t));
    QVERIFY(m_responder->records.isEmpty());
}

void TestMoves::keysLeftToTheGridMoveTheRectangle()
{
    HtmlGrid *g = grid();
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form));
    g->setFocus();
    click(9, 2); // the "2" of train 612
    QCOMPARE(m_form->SelTop, 2);
    // PageDown is the grid's own: the rectangle goes where the grid's selection went.
    QTest::keyClick(g, Qt::Key_PageDown);
    // PageDown is handled by the grid itself. The form then takes its selection from the grid,
    // using the left edge of the merged cell.
    const QRect shown = g->Selection();
    QVERIFY(shown.top() > 2);
    QCOMPARE(m_form->SelTop, shown.top());
    // MergedRect gives the merged cell that contains the grid's selected cell, so SelLeft is its
    // start column.
    QCOMPARE(m_form->SelLeft, g->MergedRect(shown.left(), shown.top()).left());
    QTest::keyClick(g, Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(types(trainAt(2)), (QStringList{"s", "2", "1", "3"}));
    // Tab, too.
    click(9, 2);
    // Tab moves the grid's current cell right; the form's selection follows to the start of that
    // merged cell, past column 9.
    QTest::keyClick(g, Qt::Key_Tab);
    QCOMPARE(m_form->SelLeft, g->MergedRect(g->Selection().left(), 2).left());
    QVERIFY(m_form->SelLeft > 9);
}

void TestMoves::pageChangeLeavesNothingToMove()
{
    // A second track whose page has never been clicked.
    auto *second = new TORTrack;
    // A second track with the same header rows and a single train, added after the window has
    // started.
    second->SetRows("Bahnhof;Gleis;FF;", ";;;;;;A;;;;B;;;;C;;;;D;;;;E;;;;F;;;", "Gleis 2");
    second->Trains.push_back(train("99", {"2", "1", "3"}));
    // The track is registered in the track list, given its own page and grid, and then built.
    // WireGrids connects the new grid to the form.
    TORDataToGrid &p = TORDataToGrid::Instance();
    p.TrackList()->append(second);
    second->Grid = p.CreateTrackPage(m_form->PageControl(), "Gleis 2");
    QVERIFY(::RebuildTrackGrid(m_form->PageControl(), second));
    m_form->WireGrids();

    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form));
    grid()->setFocus();
    click(9, 2);
    QTest::keyClick(grid(), Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(types(trainAt(2)), (QStringList{"s", "1", "2", "3"}));

    // Switching to the new page must drop the selection made on the first page, so the form has
    // nothing left to move there.
    m_form->PageControl()->setCurrentIndex(m_form->PageControl()->indexOf(second->Grid->parentWidget()));
    QCOMPARE(grid(), second->Grid);
    m_responder->Clear();
    // Ctrl+Right on the new page moves nothing in train 99 and reports the faulty selection.
    QTest::keyClick(grid(), Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(types(second->Trains.front()), (QStringList{"2", "1", "3"}));
    QCOMPARE(m_responder->Texts(), QStringList{"Fehlerhafte Markierung !"});
    // SelTop mirrors the new grid's selection, or -1 when that grid has none.
    QCOMPARE(m_form->SelTop, grid()->Selection().isValid() ? grid()->Selection().top() : -1);
}

void TestMoves::pageChangeByKeyOrWheelAsksForValidity_data()
{
    QTest::addColumn<bool>("wheel");
    QTest::newRow("arrow key on the tab bar") << false;
    QTest::newRow("mouse wheel on the tab bar") << true;
}

// Leaving a track page by an arrow key or the mouse wheel on the tab bar triggers the summary
// page's validity question before the switch.
void TestMoves::pageChangeByKeyOrWheelAsksForValidity()
{
    QFETCH(bool, wheel);
    QTabWidget *pc = m_form->PageControl();
    QTabBar *bar = pc->tabBar();
    QCOMPARE(pc->currentIndex(), 0);
    QCOMPARE(pc->tabText(1), QString("Vitrinenangabe"));
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form));
    // The two rows differ only in how the tab change is started.
    if (wheel) {
        const QPointF at = bar->tabRect(0).center();
        // Arguments: position, global position, no pixel delta, an angle delta of -120 (one wheel
        // notch), no buttons, no modifiers, no scroll phase, not inverted.
        QWheelEvent event(at, bar->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(bar, &event);
    } else {
        bar->setFocus();
        QTest::keyClick(bar, Qt::Key_Right);
    }
    // Exactly one confirmation is recorded, and it begins with the missing-validity message.
    // Nothing is queued in confirmAnswers, and the page is expected to stay on index 0.
    QCOMPARE(m_responder->Texts(MessageResponder::Kind::Confirmation).size(), 1);
    QVERIFY(m_responder->Texts().front().startsWith("In der Vitrinenangabe ist kein Gültigkeitszeitraum definiert !"));
    // Answered No: the track page stays.
    QCOMPARE(pc->currentIndex(), 0);
}

// Generates main(), which creates the application object the window tests need and runs every
// private slot of TestMoves.
QTEST_MAIN(TestMoves)
#include "tst_moves.moc"
