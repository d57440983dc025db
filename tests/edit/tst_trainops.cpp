/*
 * Qt Test cases for the TrainOperations functions, run against a main window that WindowFixture
 * starts before each test with one track, "Gleis 1", holding trains 612, 1023 and 77 at 08.05,
 * 09.15 and 10.30. Answers to input and confirmation boxes are queued on the ScriptedResponder
 * before the call that asks, and the messages shown are read back from it by kind. Most checks
 * compare a track's Trains list with the trains its grid rows point at, so that data and page are
 * seen to stay in step after transfers, sorts and rebuilds. Several tests go through the window's
 * actions and real key presses instead of calling the functions directly.
 */
#include "TestSupport.h"
#include "WindowFixture.h"
#include "app/TMainForm.h"
#include "app/TORMain.h"
#include "edit/TFormZoom.h"
#include "edit/TrainOperations.h"
#include "grid/TORDataToGrid.h"
#include "model/TORTrack.h"
#include "model/TORTrain.h"
#include "model/TORWaggon.h"
#include "platform/HtmlGrid.h"
#include "platform/Messages.h"
#include "showcase/TORShowCase.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QSlider>
#include <QFile>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTemporaryDir>
#include <QApplication>
#include <QtTest>

using namespace TrainOperations;

namespace {
// Builds an ICE to Hamburg with the given time and number and `objects` wagons of type "2", each
// flagged IsWaggon; the tests push the returned train onto a track's Trains.
TORTrain *train(const QString &time, const QString &no, int objects = 2)
{
    auto *t = new TORTrain;
    t->Time = time;
    t->Type = "ICE";
    t->No = no;
    t->Dest = "Hamburg";
    for (int i = 0; i < objects; ++i) {
        auto *w = new TORWaggon;
        w->Type = "2";
        w->IsWaggon = true;
        t->AppendWaggon(w);
    }
    return t;
}

// Train numbers in list order, for comparison with gridNumbers, which reads the page instead.
QStringList numbers(const TORTrack *track)
{
    QStringList out;
    for (const TORTrain *t : track->Trains)
        out << t->No;
    return out;
}

// The trains the grid rows point at, in row order.
QStringList gridNumbers(const TORTrack *track)
{
    QStringList out;
    for (int row = 2; row < track->Grid->RowCount(); ++row) {
        auto *t = static_cast<TORTrain *>(track->Grid->CellObject(0, row));
        out << (t ? t->No : QString("<none>"));
    }
    return out;
}
} // namespace

class TestTrainOps : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void normalisesTargetNames_data();
    void normalisesTargetNames();
    void moveToThreeCreatesTheTrackOnce();
    void inputBoxInsistsOnAName();
    void deletedTrainsTrackAndItsQuestion_data();
    void deletedTrainsTrackAndItsQuestion();
    void copyStartsAtColumnSevenAndKeepsTheSource();
    void moveToTrainStoreSortsByTime();
    void directMoveFromTheFirstColumn();
    void deferredTransferRebuildsFlaggedTracks();
    void sortKeepsListAndPageTogether_data();
    void sortKeepsListAndPageTogether();
    void sortWithoutTrackReportsIt();
    void rowHeightNeverBelowTen();
    void frozenSettingsToggleAndRebuild();
    void rebuildTrackGridReportsAMissingGrid();
    void distributeAllTrainsFollowsTheMarkers();
    void newTrackPagesGoBeforeTheSpecialPages();
    void deleteActionKeepsARowSelected_data();
    void deleteActionKeepsARowSelected();
    void actionsWithoutPagesDoNothing();
    void moveTakesEveryMarkedBlock();
    void zoomFactors_data();
    void zoomFactors();
    void zoomScalesFontSizes();
    void zoomWindowFollowsTheSelectedCell();
    void importedTrackNumbersSurviveRedraws();
    void typedTrackNumberBelongsToTheTrain();

private:
    // Starts the window and responder in init and stops them in cleanup, after which the raw
    // pointers below are cleared.
    WindowFixture m_fx;
    ScriptedResponder *m_responder = nullptr;
    TMainForm *m_form = nullptr;
    TORTrack *m_track = nullptr;
    QTabWidget *pages() const { return m_form->PageControl(); }
    TORTrack *track(const QString &name) const { return TORMain::Instance().FindTrackByName(name); }
    // Marks column 1 from row first to row last inclusive; selectRows(2, 3) gives QRect(1, 2, 1,
    // 2).
    void selectRows(int first, int last) { m_track->Grid->SetSelection(QRect(1, first, 1, last - first + 1)); }
};

void TestTrainOps::initTestCase()
{
    // German locale, so labels such as "x3,5" in the zoom tests print with a decimal comma.
    TestSupport::UseGermanLocale();
}

void TestTrainOps::init()
{
    m_track = new TORTrack;
    m_track->SetRows("Bahnhof;Gleis;FF;", ";;;;;;A;;;;B;;;;C;;;;D;;;;E;;;;F;;;", "Gleis 1");
    m_track->Trains.push_back(train("08.05", "612"));
    m_track->Trains.push_back(train("09.15", "1023"));
    m_track->Trains.push_back(train("10.30", "77"));
    QVERIFY(m_fx.Start({m_track}, false, false));
    m_form = m_fx.form;
    m_responder = m_fx.responder;
}

void TestTrainOps::cleanup()
{
    m_fx.Stop();
    m_form = nullptr;
    m_responder = nullptr;
}

void TestTrainOps::normalisesTargetNames_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");
    // A bare number becomes "Gleis <n>"; "z" or "Z", even with blanks around it, names the train
    // store; "o" names the page without track number; other names are kept as typed, except
    // "gelöschte Züge", which gets the "Gleis " prefix.
    QTest::newRow("number") << "3" << "Gleis 3";
    QTest::newRow("gleis kept") << "gleis 3" << "gleis 3";
    QTest::newRow("z") << " z " << "Zugspeicher";
    QTest::newRow("Z") << "Z" << "Zugspeicher";
    QTest::newRow("o") << "o" << "ohne Gleisnummer";
    QTest::newRow("store") << "Zugspeicher" << "Zugspeicher";
    QTest::newRow("deleted") << "gelöschte Züge" << "Gleis gelöschte Züge";
}

void TestTrainOps::normalisesTargetNames()
{
    QFETCH(QString, typed);
    QFETCH(QString, name);
    QCOMPARE(NormaliseTrackName(typed), name);
}

void TestTrainOps::moveToThreeCreatesTheTrackOnce()
{
    const int before = pages()->count();
    // Target "0" makes TransferTrains ask for the name; the queued "3" answers it, and the missing
    // track is created once, with the source's header rows and the default reference.
    m_responder->inputAnswers << "3";
    QVERIFY(TransferTrains(pages(), 2, 2, false, true, "0", false));
    TORTrack *three = track("Gleis 3");
    QVERIFY(three);
    QCOMPARE(pages()->count(), before + 1);
    QCOMPARE(numbers(three), QStringList{"612"});
    QCOMPARE(three->Row1, m_track->Row1);
    QCOMPARE(three->Reference, QString(TORTrack::DefaultReference));
    // The source page stays active and shows the remaining trains.
    QCOMPARE(pages()->tabText(pages()->currentIndex()), QString("Gleis 1"));
    QCOMPARE(gridNumbers(m_track), (QStringList{"1023", "77"}));

    // Naming the existing track moves the next front train, 1023, onto it after 612 without adding
    // a page.
    QVERIFY(TransferTrains(pages(), 2, 2, false, true, "Gleis 3", false));
    QCOMPARE(pages()->count(), before + 1);
    QCOMPARE(numbers(three), (QStringList{"612", "1023"}));
    QCOMPARE(gridNumbers(three), numbers(three));
}

void TestTrainOps::inputBoxInsistsOnAName()
{
    m_responder->inputAnswers << "  " << "4";
    // The blank answer is refused with a message and the box asks again, so "4" names the track;
    // the last argument true makes this a copy.
    QVERIFY(TransferTrains(pages(), 2, 2, false, true, "0", true));
    const QStringList texts = m_responder->Texts();
    QVERIFY2(texts.join('|').contains("Gleisname zwingend erforderlich"), qPrintable(texts.join('|')));
    QVERIFY(track("Gleis 4"));
    QCOMPARE(m_track->Trains.size(), size_t(3)); // copied, not moved

    // Cancel: nothing changes, and that is no failure.
    const int count = pages()->count();
    // No answer is queued now, so the box counts as cancelled: TransferTrains still returns true
    // and leaves pages and trains as they were.
    QVERIFY(TransferTrains(pages(), 2, 4, false, true, "0", false));
    QCOMPARE(pages()->count(), count);
    QCOMPARE(m_track->Trains.size(), size_t(3));
}

void TestTrainOps::deletedTrainsTrackAndItsQuestion_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

void TestTrainOps::deletedTrainsTrackAndItsQuestion()
{
    QFETCH(bool, answer);
    // From an ordinary page the marked trains go to the deleted-trains track without any
    // confirmation.
    selectRows(2, 3);
    QVERIFY(TransferTrains(pages(), 2, 3, true, true, "gelöschte Züge", false));
    QVERIFY(m_responder->Texts(MessageResponder::Kind::Confirmation).isEmpty());
    TORTrack *deleted = track("Gleis gelöschte Züge");
    QVERIFY(deleted);
    QCOMPARE(numbers(deleted), (QStringList{"612", "1023"}));
    QCOMPARE(numbers(m_track), QStringList{"77"});
    QCOMPARE(gridNumbers(m_track), QStringList{"77"});

    // On the deleted-trains page a second delete asks once for all marked trains.
    pages()->setCurrentIndex(pages()->indexOf(deleted->Grid->parentWidget()));
    deleted->Grid->SetSelection(QRect(1, 2, 1, 2));
    m_responder->confirmAnswers << answer;
    QVERIFY(TransferTrains(pages(), 2, 3, true, true, "gelöschte Züge", false));
    QCOMPARE(m_responder->Texts(MessageResponder::Kind::Confirmation),
             QStringList{"Wollen Sie den markierten Zug / Züge wirklich löschen?"});
    // With "no" both trains stay on the deleted page; with "yes" it is emptied.
    QCOMPARE(numbers(deleted), answer ? QStringList() : (QStringList{"612", "1023"}));
    if (!answer) {
        // A header copy of a train deleted for good goes with it.
        TORMain::Instance().TextClipboard = deleted->Trains[0]->HeaderCopy();
        deleted->Grid->SetSelection(QRect(1, 2, 1, 1));
        m_responder->confirmAnswers << true;
        QVERIFY(TransferTrains(pages(), 2, 3, true, true, "gelöschte Züge", false));
        QCOMPARE(numbers(deleted), QStringList{"1023"});
        // The clipboard held 612's header copy, so deleting 612 for good clears it.
        QVERIFY(!TORMain::Instance().TextClipboard);
    }
    QCOMPARE(gridNumbers(deleted), numbers(deleted));
}

void TestTrainOps::copyStartsAtColumnSevenAndKeepsTheSource()
{
    // Train 612 is set to begin in column 12 and redrawn before being copied.
    m_track->Trains[0]->TrainBeginIndex = 12;
    m_track->Trains[0]->TrainAlignment = 1;
    QVERIFY(RebuildTrackGrid(pages(), m_track));
    QVERIFY(TransferTrains(pages(), 2, 2, false, true, "5", true));
    TORTrack *five = track("Gleis 5");
    QVERIFY(five);
    QCOMPARE(five->Trains.size(), size_t(1));
    QVERIFY(five->Trains[0] != m_track->Trains[0]);
    // The copy starts in column 7 on its new track, while the original keeps 12 and stays on the
    // source page.
    QCOMPARE(five->Trains[0]->TrainBeginIndex, 7);
    QCOMPARE(five->Trains[0]->Waggons().size(), m_track->Trains[0]->Waggons().size());
    QCOMPARE(m_track->Trains[0]->TrainBeginIndex, 12);
    QCOMPARE(gridNumbers(m_track), (QStringList{"612", "1023", "77"}));
}

void TestTrainOps::moveToTrainStoreSortsByTime()
{
    // The store already holds 500 at 09.00, so the moved trains must interleave by time: 08.05,
    // 09.00, 09.15, 10.30.
    TORTrack *store = TORDataToGrid::Instance().TrainStore();
    store->Trains.push_back(train("09.00", "500"));
    QVERIFY(RebuildTrackGrid(pages(), store));
    QVERIFY(TransferTrains(pages(), 2, 4, false, true, "z", false));
    QCOMPARE(numbers(store), (QStringList{"612", "500", "1023", "77"}));
    QCOMPARE(gridNumbers(store), numbers(store));
    QVERIFY(m_track->Trains.empty());
    // Only the two header rows remain on the emptied source page.
    QCOMPARE(m_track->Grid->RowCount(), 2);
}

void TestTrainOps::directMoveFromTheFirstColumn()
{
    // Marker "o" leads to "ohne Gleisnummer" and "3" to "Gleis 3"; after the rebuild column 0 of
    // each train's row shows its marker, e.g. "3" on row 3 for 1023.
    m_track->Trains[0]->Marker = "o";
    m_track->Trains[1]->Marker = "3";
    m_track->Trains[2]->Marker = "o";
    QVERIFY(RebuildTrackGrid(pages(), m_track));
    QCOMPARE(m_track->Grid->Cell(0, 3), QString("3"));
    QVERIFY(TransferDirectly(pages(), false));
    TORTrack *without = track("ohne Gleisnummer");
    QVERIFY(without);
    QCOMPARE(numbers(without), (QStringList{"612", "77"}));
    QCOMPARE(numbers(track("Gleis 3")), QStringList{"1023"});
    QVERIFY(m_track->Trains.empty());
    QCOMPARE(m_track->Grid->RowCount(), 2);
    QCOMPARE(gridNumbers(without), numbers(without));
    // The direct move rebuilds at once, so no track is left flagged, and the source page stays
    // current.
    QVERIFY(!without->NeedsRebuild && !m_track->NeedsRebuild);
    QCOMPARE(pages()->tabText(pages()->currentIndex()), QString("Gleis 1"));
}

void TestTrainOps::deferredTransferRebuildsFlaggedTracks()
{
    // Fifth argument false defers the redraw: row 3's train, 1023, goes to Gleis 7 and both tracks
    // are only flagged.
    QVERIFY(TransferTrains(pages(), 3, 3, false, false, "7", false));
    TORTrack *seven = track("Gleis 7");
    QVERIFY(seven && seven->NeedsRebuild && m_track->NeedsRebuild);
    // Until the rebuild the row stays, without its train and its order.
    QCOMPARE(gridNumbers(m_track), (QStringList{"612", "<none>", "77"}));
    QCOMPARE(numbers(m_track), (QStringList{"612", "77"}));
    // RebuildFlaggedTracks clears both flags and redraws both pages from their lists.
    QVERIFY(RebuildFlaggedTracks(pages()));
    QVERIFY(!seven->NeedsRebuild && !m_track->NeedsRebuild);
    QCOMPARE(gridNumbers(m_track), (QStringList{"612", "77"}));
    QCOMPARE(gridNumbers(seven), QStringList{"1023"});
}

void TestTrainOps::sortKeepsListAndPageTogether_data()
{
    QTest::addColumn<bool>("byNumber");
    QTest::addColumn<QStringList>("times");
    QTest::addColumn<QStringList>("nos");
    QTest::addColumn<QStringList>("expected");
    // By number, numeric values sort ascending and entries with text, such as "RE 5" or "12a",
    // come after them.
    QTest::newRow("number") << true << QStringList{"1", "2", "3", "4"} << QStringList{"1023", "RE 5", "612", "77"}
                            << QStringList{"77", "612", "1023", "RE 5"};
    QTest::newRow("number, text last") << true << QStringList{"1", "2", "3"} << QStringList{"12a", "9", "10"}
                                       << QStringList{"9", "10", "12a"};
    // Times compare as text: "08.15" < "10.02" < "9.00", so the 9.00 train comes last.
    QTest::newRow("time is text") << false << QStringList{"10.02", "08.15", "9.00"} << QStringList{"1", "2", "3"}
                                  << QStringList{"2", "1", "3"};
}

void TestTrainOps::sortKeepsListAndPageTogether()
{
    QFETCH(bool, byNumber);
    QFETCH(QStringList, times);
    QFETCH(QStringList, nos);
    QFETCH(QStringList, expected);
    // The three trains from init are deleted and replaced by this row's own set.
    qDeleteAll(m_track->Trains);
    m_track->Trains.clear();
    for (int i = 0; i < nos.size(); ++i)
        m_track->Trains.push_back(train(times[i], nos[i]));
    QVERIFY(SortActiveTrack(pages(), byNumber));
    QCOMPARE(numbers(m_track), expected);
    QCOMPARE(gridNumbers(m_track), expected);
    // Each train's GridRow must follow its new place: list index 0 on row 2, index 1 on row 3.
    for (size_t i = 0; i < m_track->Trains.size(); ++i)
        QCOMPARE(m_track->Trains[i]->GridRow, int(i) + 2);
}

void TestTrainOps::sortWithoutTrackReportsIt()
{
    // With a validity period the summary page opens without a question.
    TORDataToGrid::Instance().ShowCase()->OrderRangeFrom = "01.01.2026";
    TORDataToGrid::Instance().ShowCase()->OrderRangeTo = "31.12.2026";
    pages()->setCurrentIndex(pages()->count() - 2); // the summary page
    // The summary page has no track, so sorting fails with exactly one error message.
    QVERIFY(!SortActiveTrack(pages(), false));
    QCOMPARE(m_responder->Texts(MessageResponder::Kind::Error), QStringList{"Fehler beim Ermitteln des Gleises."});
}

void TestTrainOps::rowHeightNeverBelowTen()
{
    TORDataToGrid &p = TORDataToGrid::Instance();
    // The height starts at 50 and each call changes it by the given step.
    QCOMPARE(p.RowHeight, 50);
    ChangeRowHeight(m_form, 10);
    QCOMPARE(p.RowHeight, 60);
    QCOMPARE(m_track->Grid->RowHeightAt(2), 60);
    // Ten steps of -10 would reach -40; the height stops at MinRowHeight instead, and nine steps
    // of +10 from there reach 100, so MinRowHeight is 10.
    for (int i = 0; i < 10; ++i)
        ChangeRowHeight(m_form, -10);
    QCOMPARE(p.RowHeight, MinRowHeight);
    QCOMPARE(m_track->Grid->RowHeightAt(2), MinRowHeight);
    for (int i = 0; i < 9; ++i)
        ChangeRowHeight(m_form, 10);
    QCOMPARE(p.RowHeight, 100);
    // At 100 the second toolbar uses 32-pixel icons and is 40 pixels high; one step back to 90
    // returns it to 16-pixel icons.
    QCOMPARE(m_form->ToolBar2()->iconSize(), QSize(32, 32));
    QCOMPARE(m_form->ToolBar2()->height(), 40);
    ChangeRowHeight(m_form, -10);
    QCOMPARE(m_form->ToolBar2()->iconSize(), QSize(16, 16));
}

void TestTrainOps::frozenSettingsToggleAndRebuild()
{
    TORDataToGrid &p = TORDataToGrid::Instance();
    QVERIFY(RebuildTrackGrid(pages(), m_track));
    // By default five columns and the two header rows are frozen.
    QCOMPARE(m_track->Grid->FixedCols(), 5);
    QCOMPARE(m_track->Grid->FixedRows(), 2);
    // Each toggle sets its setting to 0 and rebuilds the page, keeping every row tied to its
    // train; toggling the columns again brings back five.
    ToggleFrozenCols(m_form);
    ToggleFrozenRows(m_form);
    QCOMPARE(p.FrozenCols, 0);
    QCOMPARE(p.FrozenRows, 0);
    QCOMPARE(m_track->Grid->FixedCols(), 0);
    QCOMPARE(m_track->Grid->FixedRows(), 0);
    QCOMPARE(gridNumbers(m_track), (QStringList{"612", "1023", "77"}));
    ToggleFrozenCols(m_form);
    QCOMPARE(m_track->Grid->FixedCols(), 5);
}

void TestTrainOps::rebuildTrackGridReportsAMissingGrid()
{
    // A track on the stack, in no track list and without a page: the rebuild fails with one error
    // whose text starts with the fixed prefix.
    TORTrack loose;
    loose.SetRows("x;", "", "Gleis 99");
    QVERIFY(!RebuildTrackGrid(pages(), &loose));
    const QStringList errors = m_responder->Texts(MessageResponder::Kind::Error);
    QCOMPARE(errors.size(), 1);
    QVERIFY(errors[0].startsWith("Fehler beim Aktualisieren eines Gleises (OR-1398)!\nMeldung: "));
    // A track that lost its grid pointer finds its page again.
    m_track->Grid = nullptr;
    QVERIFY(RebuildTrackGrid(pages(), m_track));
    QVERIFY(m_track->Grid);
    QCOMPARE(gridNumbers(m_track), (QStringList{"612", "1023", "77"}));
}

void TestTrainOps::distributeAllTrainsFollowsTheMarkers()
{
    // Markers as an import leaves them: shown in column 0 when the page is built.
    m_track->Trains[0]->Marker = "2";
    m_track->Trains[2]->Marker = "2";
    // The store's train 9 carries marker "1", the number of this page's track.
    TORTrack *store = TORDataToGrid::Instance().TrainStore();
    store->Trains.push_back(train("07.00", "9"));
    store->Trains[0]->Marker = "1";
    QVERIFY(RebuildTrackGrid(pages(), m_track));
    QVERIFY(RebuildTrackGrid(pages(), store));
    // 612 and 77 go to a new Gleis 2, 9 joins Gleis 1 ahead of the unmarked 1023, and the store is
    // emptied.
    QVERIFY(DistributeAllTrains(m_form));
    QCOMPARE(numbers(track("Gleis 2")), (QStringList{"612", "77"}));
    QCOMPARE(numbers(m_track), (QStringList{"9", "1023"}));
    QVERIFY(store->Trains.empty());
    QCOMPARE(gridNumbers(m_track), numbers(m_track));
    // Sorting every track by number keeps 9 before 1023 on the page.
    QVERIFY(SortAllTracks(m_form, true));
    QCOMPARE(gridNumbers(m_track), (QStringList{"9", "1023"}));
}

void TestTrainOps::newTrackPagesGoBeforeTheSpecialPages()
{
    // Distributing onto tracks that do not exist yet: each new page takes its place before the
    // summary page and the train store at once; moving those two behind it shifted every page.
    m_track->Trains[0]->Marker = "7";
    m_track->Trains[1]->Marker = "5";
    m_track->Trains[2]->Marker = "6";
    QVERIFY(RebuildTrackGrid(pages(), m_track));
    QTabBar *bar = pages()->tabBar();
    QCOMPARE(bar->tabText(bar->count() - 1), QString("Zugspeicher"));
    QCOMPARE(bar->tabText(bar->count() - 2), QString("Vitrinenangabe"));
    // Counts tab moves; none may happen while the three new pages are inserted.
    QSignalSpy moved(bar, &QTabBar::tabMoved);
    const int before = bar->count();
    QVERIFY(DistributeAllTrains(m_form));
    QCOMPARE(moved.count(), 0);
    QCOMPARE(bar->count(), before + 3);
    for (int i = 0; i < bar->count(); ++i)
        QVERIFY(bar->isTabVisible(i));
    QStringList captions;
    for (int i = 0; i < bar->count(); ++i)
        captions << bar->tabText(i);
    // The last five captions: the new pages Gleis 6, 5 and 7 in that order, then the summary and
    // the store.
    QCOMPARE(captions.mid(captions.size() - 5),
             (QStringList{"Gleis 6", "Gleis 5", "Gleis 7", "Vitrinenangabe", "Zugspeicher"}));
    for (const char *name : {"Gleis 5", "Gleis 6", "Gleis 7"}) {
        TORTrack *t = track(name);
        QVERIFY(t && t->Grid);
        QCOMPARE(t->Trains.size(), size_t(1));
        QVERIFY(t->Grid->property("wired").toBool()); // the window's handlers reach it
        // Each new grid's parent widget is one of the tab widget's pages.
        QCOMPARE(pages()->widget(pages()->indexOf(t->Grid->parentWidget())), t->Grid->parentWidget());
    }
    QVERIFY(m_track->Trains.empty());
}

void TestTrainOps::deleteActionKeepsARowSelected_data()
{
    // Deleting row 3 keeps the selection on row 3; deleting the last row, 4, moves it up to row 3,
    // now the last.
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("selectedRow");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("middle row stays") << 3 << 3 << QStringList{"612", "77"};
    QTest::newRow("last row moves up") << 4 << 3 << QStringList{"612", "1023"};
}

void TestTrainOps::deleteActionKeepsARowSelected()
{
    QFETCH(int, row);
    QFETCH(int, selectedRow);
    QFETCH(QStringList, left);
    ConnectTrainActions(m_form);
    ConnectTrainActions(m_form); // a second call adds nothing
    // The bounds the delete action reads; the grid's own selection is set to match.
    m_form->SelLeft = 1;
    m_form->SelRight = 2;
    m_form->SelTop = m_form->SelBottom = row;
    selectRows(row, row);
    m_form->Action("DeleteTrain")->trigger();
    QCOMPARE(numbers(m_track), left);
    QCOMPARE(track("Gleis gelöschte Züge")->Trains.size(), size_t(1));
    QCOMPARE(pages()->tabText(pages()->currentIndex()), QString("Gleis 1"));
    QCOMPARE(m_form->SelTop, selectedRow);
    // The new grid selection spans SelLeft to SelRight, columns 1 to 2, on the kept row.
    QCOMPARE(m_track->Grid->Selection(), QRect(1, selectedRow, 2, 1));

    // Toggles connected once: one trigger changes the setting once.
    m_form->Action("ShowTrainInformationAlways")->trigger();
    // From five frozen columns one toggle gives 0, and from 50 one zoom step gives 60; a doubled
    // connection would have toggled back or stepped twice.
    QCOMPARE(TORDataToGrid::Instance().FrozenCols, 0);
    m_form->Action("ZoomIn")->trigger();
    QCOMPARE(TORDataToGrid::Instance().RowHeight, 60);
}

void TestTrainOps::moveTakesEveryMarkedBlock()
{
    ConnectTrainActions(m_form);
    HtmlGrid *g = m_track->Grid;
    // Two separate blocks: row 2 as the current cell and row 4 added to the selection model. Only
    // row 2 is in SelTop/SelBottom, yet both 612 and 77 must move to Gleis 8.
    g->SelectCell(1, 2);
    auto *model = g->model();
    g->selectionModel()->select(QItemSelection(model->index(4, 1), model->index(4, 2)),
                                QItemSelectionModel::Select);
    m_form->SelLeft = m_form->SelRight = 1;
    m_form->SelTop = m_form->SelBottom = 2;
    m_responder->inputAnswers << "8";
    m_form->Action("MoveTrain")->trigger();
    QCOMPARE(numbers(track("Gleis 8")), (QStringList{"612", "77"}));
    QCOMPARE(numbers(m_track), QStringList{"1023"});
    QCOMPARE(gridNumbers(m_track), QStringList{"1023"});
}

void TestTrainOps::actionsWithoutPagesDoNothing()
{
    ConnectTrainActions(m_form);
    // With every page removed, these actions must neither change the row height nor show any
    // message.
    TORMain::Instance().ClearAllPages(pages());
    m_form->Action("ZoomIn")->trigger();
    m_form->Action("SortTrainsByTime")->trigger();
    m_form->Action("MoveTrainDirectly")->trigger();
    QCOMPARE(TORDataToGrid::Instance().RowHeight, 50);
    QVERIFY(m_responder->Texts().isEmpty());
}

void TestTrainOps::zoomFactors_data()
{
    // Slider positions 1, 3 and 5 give factors 3.5, 2.5 and 1.5, half a step each; the label
    // prints the factor with a decimal comma.
    QTest::addColumn<int>("position");
    QTest::addColumn<double>("factor");
    QTest::addColumn<QString>("label");
    QTest::newRow("1") << 1 << 3.5 << "Vergrösserung:  x3,5";
    QTest::newRow("3") << 3 << 2.5 << "Vergrösserung:  x2,5";
    QTest::newRow("5") << 5 << 1.5 << "Vergrösserung:  x1,5";
}

void TestTrainOps::zoomFactors()
{
    QFETCH(int, position);
    QFETCH(double, factor);
    QFETCH(QString, label);
    TFormZoom zoom;
    // The window opens at position 3 and shows only the selected cell.
    QCOMPARE(zoom.FactorBar()->value(), 3);
    QVERIFY(zoom.OnlySelectedCell()->isChecked());
    zoom.FactorBar()->setValue(position);
    QCOMPARE(zoom.Factor(), factor);
    QCOMPARE(zoom.FactorLabel()->text(), label);
}

void TestTrainOps::zoomScalesFontSizes()
{
    // Each size="Npt" inside a font tag is multiplied: 8 × 2.5 = 20 and 7 × 2.5 = 17.5, which
    // becomes 18; the same words outside a tag are left alone.
    QCOMPARE(TFormZoom::ScaleFontSizes("<font face=\"Arial\" size=\"8pt\">a</font><font size=\"7pt\">b</font>", 2.5),
             QString("<font face=\"Arial\" size=\"20pt\">a</font><font size=\"18pt\">b</font>"));
    QCOMPARE(TFormZoom::ScaleFontSizes("plain size 8pt", 3.0), QString("plain size 8pt"));
}

void TestTrainOps::zoomWindowFollowsTheSelectedCell()
{
    ToggleZoomWindow(m_form);
    TFormZoom *zoom = ZoomWindow();
    QVERIFY(zoom && zoom->isVisible());
    QCOMPARE(zoom->windowTitle(), QString("Zoom"));
    // Selecting column 1, row 3 shows "2/2", the column plus one and the row minus one.
    m_track->Grid->SelectCell(1, 3);
    QCOMPARE(zoom->CoordLabel()->text(), QString("Zelle: 2/2"));
    QVERIFY(HtmlGrid::PlainText(zoom->ZoomGrid()->Cell(0, 0)).contains("09.15"));
    // Row 500 lies outside the grid, so the label shows "-/-".
    zoom->ShowCell(m_track->Grid, 1, 500);
    QCOMPARE(zoom->CoordLabel()->text(), QString("Zelle: -/-"));
    ToggleZoomWindow(m_form);
    QVERIFY(!zoom->isVisible());
}


void TestTrainOps::importedTrackNumbersSurviveRedraws()
{
    // The example import puts its 60 trains on the page without track number.
    QVERIFY(m_form->ImportRawFile(QStringLiteral(HALTWEISER_SOURCE_DIR "/examples/mannheim_hbf.csv")));
    TORTrack *imported = track("ohne Gleisnummer");
    QVERIFY(imported && imported->Trains.size() == 60);
    m_form->resize(1200, 800);
    m_form->show();
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form));
    // Row height up and down: both rebuild the page.
    QTest::keyClick(m_form, Qt::Key_F9);
    QTest::keyClick(m_form, Qt::Key_F10);
    // After both rebuilds column 0 still shows the first train's marker from the import.
    QCOMPARE(HtmlGrid::PlainText(imported->Grid->Cell(0, 2)).trimmed(), imported->Trains[0]->Marker);
    m_responder->Clear();
    // Ctrl+Alt+X must move all 60 trains onto "Gleis " tracks without an error message.
    QTest::keyClick(m_form, Qt::Key_X, Qt::ControlModifier | Qt::AltModifier);
    QVERIFY(m_responder->Texts(MessageResponder::Kind::Error).isEmpty());
    QVERIFY(imported->Trains.empty());
    int placed = 0;
    for (TORTrack *t : *TORDataToGrid::Instance().TrackList())
        if (t->No.startsWith("Gleis "))
            placed += int(t->Trains.size());
    QCOMPARE(placed, 60);
    // Arrived, the trains show no track number any more.
    for (TORTrack *t : *TORDataToGrid::Instance().TrackList())
        for (TORTrain *train : t->Trains)
            QVERIFY(train->Marker.isEmpty());
}

void TestTrainOps::typedTrackNumberBelongsToTheTrain()
{
    m_form->resize(1200, 800);
    m_form->show();
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form));
    HtmlGrid *g = m_track->Grid;
    g->setFocus();
    // Typing "5" in column 0 of row 3, train 1023's row, opens an editor that takes the focus;
    // Return commits it.
    g->SelectCell(0, 3);
    QTest::keyClick(g, Qt::Key_5);
    QVERIFY(g->IsEditing());
    QWidget *editor = QApplication::focusWidget();
    QVERIFY(editor && editor != g);
    QTest::keyClick(editor, Qt::Key_Return);
    // QTRY retries until the editor has closed and the marker has reached train 1023.
    QTRY_VERIFY(!g->IsEditing());
    QTRY_COMPARE(m_track->Trains[1]->Marker, QString("5"));
    // A rebuild shows it again, and the direct transfer takes the train to its track.
    QVERIFY(RebuildTrackGrid(pages(), m_track));
    QCOMPARE(g->Cell(0, 3), QString("5"));
    QVERIFY(TransferDirectly(pages(), false));
    QCOMPARE(numbers(track("Gleis 5")), QStringList{"1023"});
    QCOMPARE(numbers(m_track), (QStringList{"612", "77"}));
}

QTEST_MAIN(TestTrainOps)
#include "tst_trainops.moc"
