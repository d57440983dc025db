/*
 * Qt Test suite for the singleton grid presenter and the TORMain page helpers, checked against
 * fixed cell texts, merges, colours, widths and page order. initTestCase writes a configuration, a
 * station directory and the wagon graphics into one temporary folder that also serves as HOME.
 * init and cleanup give each test a fresh message responder and reset the presenter, so state from
 * one test does not leak into the next. The helpers create trains and tracks on the heap and find
 * a page's grid by caption. build hands a copied track list to the presenter and builds every page
 * into a tab widget.
 */
#include "TestSupport.h"
#include "app/TConfiguration.h"
#include "app/TMainForm.h"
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
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

#include <memory>

namespace {

// ReadConfiguration in init reads this file; every path points at the app folder, and colours are
// three dash-separated numbers read as RGB, so CMYK_GREY comes back as QColor(150, 150, 150).
const char *const kIni =
    "[PREFERENCE]\n"
    "Rawdatapath=.\nImportpath=.\nExportpath=.\nDSpath=.\nPicturepath=.\n"
    "[CMYK_RGB_COLORS]\n"
    "ColorType=RGB\n"
    "CMYK_GREY=150-150-150\n"
    "CMYK_WAGGONCLASS_1=255-255-0\n"
    "CMYK_WAGGONCLASS_2=0-128-0\n";

// Lines end in CRLF: two well-formed code;name lines, one line without a separator that must never
// match, and one with blanks around both fields to show that fields are trimmed before comparing.
const char *const kStations = "FF;Frankfurt(Main) Hbf\r\n"
                              "AH;Hamburg Hbf\r\n"
                              "Zeile ohne Trenner\r\n"
                              " KK ; Köln Hbf \r\n";

// Captions of the two fixed pages that the tests expect after all track pages, summary first and
// train store last.
const QString kShowcase = QStringLiteral("Vitrinenangabe");
const QString kStore = QStringLiteral("Zugspeicher");

// Creates the target folder first, then copies every plain file of the build's Graphics folder
// into it; copy results are not checked.
void copyGraphics(const QString &to)
{
    const QDir source(QStringLiteral(HALTWEISER_BIN_DIR "/Graphics"));
    QDir().mkpath(to);
    for (const QString &name : source.entryList(QDir::Files))
        QFile::copy(source.filePath(name), to + QLatin1Char('/') + name);
}

// Each object string becomes one wagon in list order, flagged as a wagon only when it is a single
// digit, so "2" counts but "s" and "12" do not. The train is not freed here; once it is in a
// track's Trains list, that list is what the tests rely on to hold it.
TORTrain *makeTrain(const QString &time, const QString &no, const QStringList &objects,
                    const QString &marker = QString())
{
    auto *t = new TORTrain;
    t->Time = time;
    t->Type = QStringLiteral("ICE");
    t->No = no;
    t->Dest = QStringLiteral("Hamburg");
    t->Marker = marker;
    for (const QString &o : objects) {
        auto *w = new TORWaggon;
        w->Type = o;
        w->IsWaggon = o.size() == 1 && o.at(0).isDigit();
        t->AppendWaggon(w);
    }
    return t;
}

// The second header row is always the train store's second row, so the sector letters line up as
// they do on the store page; the third argument is the track number, which is also the caption of
// its page and what FindTrackByName compares.
TORTrack *makeTrack(const QString &no, const QString &row1 = QString())
{
    auto *track = new TORTrack;
    track->SetRows(row1, QString::fromLatin1(TORDataToGrid::TrainStoreRow2), no);
    return track;
}

// Captions in tab order, used to compare page order and to find a page's index.
QStringList captions(const QTabWidget &pc)
{
    QStringList list;
    for (int i = 0; i < pc.count(); ++i)
        list << pc.tabText(i);
    return list;
}

// First page whose caption matches exactly; returns the first HtmlGrid found beneath it, or
// nullptr when no page has that caption.
HtmlGrid *gridOfPage(const QTabWidget &pc, const QString &caption)
{
    for (int i = 0; i < pc.count(); ++i)
        if (pc.tabText(i) == caption)
            return pc.widget(i)->findChild<HtmlGrid *>();
    return nullptr;
}

} // namespace

class TestPages : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void headerRowSplitting_data();
    void headerRowSplitting();
    void sectorRowShowsAndReadsBackTheLetters();
    void freshPresenterHasSummaryAndStorePages();
    void tracksComeBeforeTheFixedPages();
    void trainRowsCarryTrainAndMarker();
    void picturesLoadedInSlotOrder();
    void pictureFailureLeavesNoPicture_data();
    void pictureFailureLeavesNoPicture();
    void clearAllPagesForgetsTheGrids();
    void trackAndGridOfTheActivePage();
    void lookupStation_data();
    void lookupStation();
    void summaryPageWithoutRecord();
    void summaryPageShowsTheRecord();
    void summaryPageGrowsForManyEntries();
    void orderRecordFromImportHeader_data();
    void orderRecordFromImportHeader();
    void redrawTrainRowWithMainWindow();

private:
    // One temporary folder for the whole run; it holds the ini file, the station list and the
    // graphics, and is removed when the test object is destroyed.
    QTemporaryDir m_dir;
    // Created in init and deleted in cleanup, so each test sees only its own messages through
    // Texts().
    ScriptedResponder *m_responder = nullptr;
    // Every call returns the same singleton, so only the ResetForTests calls in init and cleanup
    // separate one test's presenter state from the next.
    TORDataToGrid &presenter() { return TORDataToGrid::Instance(); }
    // Sets the list and builds all pages into pc.
    void build(QTabWidget &pc, const QList<TORTrack *> &tracks, int mode = 2);
};

// German locale makes decimals print with a comma, which the summary page tests rely on ("29,7").
void TestPages::initTestCase()
{
    TestSupport::UseGermanLocale();
    QVERIFY(m_dir.isValid());
    qputenv("HOME", m_dir.path().toUtf8());
    TestSupport::WriteFile(m_dir, QStringLiteral("Gleisfolge.ini"), kIni);
    TestSupport::WriteFile(m_dir, QStringLiteral("DS100.csv"), kStations);
    copyGraphics(m_dir.filePath(QStringLiteral("Graphics")));
}

// UseAppDir is set again for every test, because pictureFailureLeavesNoPicture points it at its
// own folder; the configuration is read before the presenter reset, and the responder already
// exists when the presenter is next fetched.
void TestPages::init()
{
    m_responder = new ScriptedResponder;
    TestSupport::UseAppDir(m_dir.path());
    QVERIFY(ReadConfiguration(Configuration()));
    TORDataToGrid::ResetForTests();
}

void TestPages::cleanup()
{
    TORDataToGrid::ResetForTests();
    delete m_responder;
    m_responder = nullptr;
}

// The list is handed over as a new heap copy and neither it nor its tracks are freed here. A
// failing QVERIFY returns only from this helper, so the calling test goes on after the failure has
// been recorded.
void TestPages::build(QTabWidget &pc, const QList<TORTrack *> &tracks, int mode)
{
    presenter().SetTrackList(new QList<TORTrack *>(tracks));
    QVERIFY(presenter().BuildTrackPages(&pc, mode));
}

// Taken together the rows show the split: a non-empty field takes its own column plus one blank
// column after it, and an empty field takes only one column, so "A;;B;;C" puts B in column 3 and C
// in column 6.
void TestPages::headerRowSplitting_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("cells"); // columns 0.. as expected; the rest stay empty

    QTest::newRow("empty") << QString() << QStringList();
    // Every field shows, also the one after the last separator.
    QTest::newRow("no separator") << "Bahnhof Frankfurt" << QStringList{"Bahnhof Frankfurt"};
    QTest::newRow("last field") << "A;B" << QStringList{"A", "", "B"};
    QTest::newRow("final separator") << "A;B;" << QStringList{"A", "", "B", ""};
    QTest::newRow("empty fields take one column")
        << "A;;B;;C" << QStringList{"A", "", "", "B", "", "", "C"};
    QTest::newRow("blank-only field runs on")
        << "  ;X;;" << QStringList{"", "  X", "", ""};
    QTest::newRow("validity at the end")
        << "Mannheim Hbf;RM;gültig vom 15.06.2025 bis 13.12.2025;"
        << QStringList{"Mannheim Hbf", "", "RM", "", "gültig vom 15.06.2025 bis 13.12.2025", ""};
    // Expected letters stand five columns apart from column 6 onward, the layout that the sector
    // row of every track reuses.
    QTest::newRow("train store sectors")
        << QString::fromLatin1(TORDataToGrid::TrainStoreRow2)
        << QStringList{"", "", "", "", "", "", "A", "", "", "", "",
                       "B", "", "", "", "", "C", "", "", "", "",
                       "D", "", "", "", "", "E", "", "", "", "",
                       "F", "", ""};
}

// Row 0 of a 100-column grid is filled and every column is checked, so columns past the expected
// list must come out empty and no second row may appear.
void TestPages::headerRowSplitting()
{
    QFETCH(QString, text);
    QFETCH(QStringList, cells);
    HtmlGrid grid;
    grid.SetColCount(100);
    QVERIFY(presenter().FillHeaderRow(0, &grid, text));
    QCOMPARE(grid.RowCount(), 1);
    for (int col = 0; col < grid.ColCount(); ++col)
        QCOMPARE(grid.Cell(col, 0), col < cells.size() ? cells.at(col) : QString());
}

// Reference index i is shown in column i + 7: index 1 ("A") lands in column 8 and index 5 ("B") in
// column 12.
void TestPages::sectorRowShowsAndReadsBackTheLetters()
{
    QTabWidget pc;
    TORTrack *track = makeTrack(QStringLiteral("1"));
    track->Reference = QStringLiteral(" A   B");
    build(pc, {track});
    HtmlGrid *grid = track->Grid;
    QVERIFY(grid);
    QCOMPARE(grid->Cell(8, 1), QStringLiteral("A"));
    QCOMPARE(grid->Cell(12, 1), QStringLiteral("B"));
    QCOMPARE(grid->Cell(7, 1), QString());
    QCOMPARE(grid->Cell(9, 1), QString());

    // An in-place edit: only the first letter counts, upper-cased; column 6 is not stored.
    grid->SetCell(9, 1, QStringLiteral("cx"));
    grid->SetCell(6, 1, QStringLiteral("z"));
    presenter().ReadSectorRow(track);
    QCOMPARE(track->Reference.mid(2, 1), QStringLiteral("C"));
    QVERIFY(track->Reference.startsWith(QStringLiteral(" AC  B")));
    // The reference covers every column from 7 to the end, so for 100 columns it is 93 characters
    // long.
    QCOMPARE(track->Reference.size(), grid->ColCount() - 7);
    QVERIFY(!track->Reference.contains(QLatin1Char('Z')));
    QCOMPARE(grid->Cell(9, 1), QStringLiteral("C"));
    QCOMPARE(grid->Cell(8, 1), QStringLiteral("A"));
}

// Even with no tracks the presenter builds the two fixed pages; only the store's caption is red,
// and its grid is reachable through TrainStore()->Grid.
void TestPages::freshPresenterHasSummaryAndStorePages()
{
    QTabWidget pc;
    QVERIFY(presenter().BuildTrackPages(&pc, 2));
    QCOMPARE(captions(pc), (QStringList{kShowcase, kStore}));
    QCOMPARE(pc.tabBar()->tabTextColor(1), QColor(Qt::red));
    QVERIFY(pc.tabBar()->tabTextColor(0) != QColor(Qt::red));

    HtmlGrid *store = gridOfPage(pc, kStore);
    QVERIFY(store);
    QCOMPARE(presenter().TrainStore()->Grid, store);
    QCOMPARE(store->objectName(), QStringLiteral("Grid"));
    QCOMPARE(store->ColCount(), 100);
    QCOMPARE(store->RowCount(), 2);
    QCOMPARE(store->FixedRows(), 0);
    QCOMPARE(store->FixedCols(), 0);
    QCOMPARE(store->contextMenuPolicy(), Qt::CustomContextMenu);
    QCOMPARE(store->ColWidth(0), 30);
    QCOMPARE(store->Selection(), QRect(0, 0, 1, 1));

    HtmlGrid *summary = gridOfPage(pc, kShowcase);
    QVERIFY(summary);
    // The summary grid is hidden inside its page while the store grid is shown.
    QVERIFY(!summary->isVisibleTo(summary->parentWidget()));
    QVERIFY(store->isVisibleTo(store->parentWidget()));
    QCOMPARE(summary->RowCount(), 30);

    // Without a list nothing is built.
    presenter().ClearTrackList();
    QTabWidget other;
    // After ClearTrackList, BuildTrackPages fails and adds no page to the control.
    QVERIFY(!presenter().BuildTrackPages(&other, 2));
    QCOMPARE(other.count(), 0);
}

// Track pages appear in list order, and the train store is appended as the last list entry after
// the tracks.
void TestPages::tracksComeBeforeTheFixedPages()
{
    QTabWidget pc;
    TORTrack *one = makeTrack(QStringLiteral("Gleis 1"));
    TORTrack *two = makeTrack(QStringLiteral("Gleis 2"));
    build(pc, {one, two});
    QCOMPARE(captions(pc),
             (QStringList{"Gleis 1", "Gleis 2", kShowcase, kStore}));
    QCOMPARE(presenter().TrackList()->last(), presenter().TrainStore());
    QCOMPARE(one->Grid, gridOfPage(pc, "Gleis 1"));
    QCOMPARE(two->Grid, gridOfPage(pc, "Gleis 2"));

    // A page made later (a new track) still goes before the two fixed pages.
    HtmlGrid *added = presenter().CreateTrackPage(&pc, QStringLiteral("Gleis 3"));
    QVERIFY(added);
    QCOMPARE(captions(pc),
             (QStringList{"Gleis 1", "Gleis 2", "Gleis 3", kShowcase, kStore}));
    // The store page moves to index 4 and keeps its red caption; the new page starts with no rows
    // and 100 columns.
    QCOMPARE(pc.tabBar()->tabTextColor(4), QColor(Qt::red));
    QCOMPARE(added->RowCount(), 0);
    QCOMPARE(added->ColCount(), 100);
    QVERIFY(added->isVisibleTo(added->parentWidget()));
}

// Two header rows come first, so three trains fill rows 2 to 4 and RowCount is 5.
void TestPages::trainRowsCarryTrainAndMarker()
{
    QTabWidget pc;
    TORTrack *track = makeTrack(QStringLiteral("1"), QStringLiteral("Bahnhof;Gleis 1;x"));
    TORTrain *a = makeTrain("08.05", "612", {"s", "2", "1"}, "12");
    TORTrain *b = makeTrain("09.15", "1023", {"2"}, "0");
    TORTrain *c = makeTrain("10.30", "77", {}, QString());
    track->Trains = {a, b, c};
    build(pc, {track});
    HtmlGrid *grid = track->Grid;
    QVERIFY(grid);

    // "Bahnhof;Gleis 1;x" follows the header split rule: "Bahnhof" in column 0, "Gleis 1" in
    // column 2.
    QCOMPARE(grid->Cell(0, 0), QStringLiteral("Bahnhof"));
    QCOMPARE(grid->Cell(2, 0), QStringLiteral("Gleis 1"));
    QCOMPARE(grid->RowCount(), 5);
    const QList<TORTrain *> trains{a, b, c};
    for (int n = 0; n < trains.size(); ++n) {
        QCOMPARE(trains[n]->GridRow, 2 + n);
        // Column 0 of each train row holds the train as its cell object, and columns 3-4 and 5-6
        // are merged in every row.
        QCOMPARE(grid->CellObject(0, 2 + n), static_cast<void *>(trains[n]));
        QCOMPARE(grid->RowHeightAt(2 + n), presenter().RowHeight);
        QCOMPARE(grid->MergedRect(4, 2 + n), QRect(3, 2 + n, 2, 1));
        QCOMPARE(grid->MergedRect(6, 2 + n), QRect(5, 2 + n, 2, 1));
    }
    // The locomotive takes two columns, so the first wagon starts in column 9.
    QCOMPARE(a->Waggons().at(1)->GridRow, 2);
    // Wagon index 1 is "2", the entry after the locomotive "s".
    QCOMPARE(a->Waggons().at(1)->GridCol, 9);

    // The marker stays with the train (every redraw shows it again); "0" is never shown.
    QCOMPARE(grid->Cell(0, 2), QStringLiteral("12"));
    QCOMPARE(a->Marker, QStringLiteral("12"));
    QCOMPARE(grid->Cell(0, 3), QString());
    QCOMPARE(b->Marker, QStringLiteral("0"));

    const QColor grey = Configuration().Color(QStringLiteral("CMYK_GREY"));
    QCOMPARE(grey, QColor(150, 150, 150));
    // Header cells are grey; on row 1 the grey ends after column 49.
    QCOMPARE(grid->CellColor(1, 0), grey);
    QCOMPARE(grid->CellColor(0, 1), grey);
    QCOMPARE(grid->CellColor(49, 1), grey);
    QVERIFY(grid->CellColor(50, 1) != grey);
    // The numbers column takes a full seven-digit number beside its type.
    QVERIFY(grid->ColWidth(2) > 65);
    QCOMPARE(grid->ColWidth(0), 50);
    QCOMPARE(grid->ColWidth(30), 50);

    // Refilling keeps the header rows and writes the rows again, the marker no more.
    c->Marker = QStringLiteral("5");
    track->Trains.erase(track->Trains.begin()); // a is now the caller's to free
    std::unique_ptr<TORTrain> gone(a);
    // b and c move up one row each and RowCount drops to 4, while both header rows stay as they
    // were.
    QVERIFY(presenter().FillTrainRows(track));
    QCOMPARE(grid->RowCount(), 4);
    QCOMPARE(grid->Cell(0, 0), QStringLiteral("Bahnhof"));
    QCOMPARE(grid->Cell(0, 2), QString());
    QCOMPARE(grid->CellObject(0, 2), static_cast<void *>(b));
    QCOMPARE(b->GridRow, 2);
    QCOMPARE(c->GridRow, 3);
    QCOMPARE(grid->Cell(0, 3), QStringLiteral("5"));
}

// Nine slots, each a 100×50 picture, are loaded without any message; slots 0 and 10 fall outside
// and return null.
void TestPages::picturesLoadedInSlotOrder()
{
    for (int slot = 1; slot <= 9; ++slot) {
        const QImage *picture = presenter().Picture(slot);
        QVERIFY2(picture, qPrintable(QString::number(slot)));
        QCOMPARE(picture->size(), QSize(100, 50));
    }
    QVERIFY(!presenter().Picture(0));
    QVERIFY(!presenter().Picture(10));
    // Slot 1 is yellow on the left, green on the right; slot 2 the other way round.
    const QImage s1 = presenter().Picture(1)->convertToFormat(QImage::Format_RGB32);
    const QImage s2 = presenter().Picture(2)->convertToFormat(QImage::Format_RGB32);
    QCOMPARE(s1.pixelColor(10, 25), s2.pixelColor(90, 25));
    QCOMPARE(s1.pixelColor(90, 25), s2.pixelColor(10, 25));
    QVERIFY(s1.pixelColor(10, 25) != s1.pixelColor(90, 25));
    QVERIFY(m_responder->Texts().isEmpty());
}

void TestPages::pictureFailureLeavesNoPicture_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("folder missing") << "folder";
    QTest::newRow("last file missing") << "missing";
    QTest::newRow("file not a picture") << "garbage";
}

// Three kinds of damage: no Graphics folder at all, the last bitmap removed, or the last bitmap
// replaced by text. Only the ini file is copied into the new folder.
void TestPages::pictureFailureLeavesNoPicture()
{
    QFETCH(QString, damage);
    QTemporaryDir dir;
    QFile::copy(m_dir.filePath(QStringLiteral("Gleisfolge.ini")), dir.filePath(QStringLiteral("Gleisfolge.ini")));
    if (damage != QLatin1String("folder")) {
        copyGraphics(dir.filePath(QStringLiteral("Graphics")));
        const QString last = dir.filePath(QStringLiteral("Graphics/Yellow_Green_Regio_100x50px.bmp"));
        QVERIFY(QFile::remove(last));
        if (damage == QLatin1String("garbage"))
            TestSupport::WriteFile(dir, QStringLiteral("Graphics/Yellow_Green_Regio_100x50px.bmp"),
                                   "not a bitmap");
    }
    // The presenter is reset with the damaged folder as app folder and the responder is cleared,
    // so the single error checked below comes from fetching the presenter again.
    TestSupport::UseAppDir(dir.path());
    TORDataToGrid::ResetForTests();
    m_responder->Clear();

    TORDataToGrid &p = presenter();
    QCOMPARE(m_responder->Texts(MessageResponder::Kind::Error),
             QStringList{QStringLiteral("Fehler beim Laden der Waggon-Bitmaps !")});
    // One bad file leaves all nine slots empty, not just the damaged one.
    for (int slot = 1; slot <= 9; ++slot)
        QVERIFY(!p.Picture(slot));

    // The presenter works all the same; two-class wagons are drawn without pictures.
    QTabWidget pc;
    TORTrack *track = makeTrack(QStringLiteral("1"));
    track->Trains = {makeTrain("08.00", "1", {"3"})};
    build(pc, {track});
    // Wagon "3" sits in column 7 of row 2 and has no picture, yet the build still succeeds.
    QVERIFY(!track->Grid->CellPicture(7, 2));
}

// The last page is made current first, so emptying the tabs one by one would pass through the
// summary page; the spy checks that no change is reported.
void TestPages::clearAllPagesForgetsTheGrids()
{
    QTabWidget pc;
    TORTrack *one = makeTrack(QStringLiteral("1"));
    TORTrack *two = makeTrack(QStringLiteral("2"));
    build(pc, {one, two});
    pc.setCurrentIndex(pc.count() - 1);
    QPointer<HtmlGrid> grid = one->Grid;
    QSignalSpy changes(&pc, &QTabWidget::currentChanged);

    QVERIFY(TORMain::Instance().ClearAllPages(&pc));
    QCOMPARE(pc.count(), 0);
    // The grids are deleted, not just detached, so the QPointer becomes null, and every track
    // including the store forgets its grid.
    QVERIFY(grid.isNull());
    QVERIFY(!one->Grid);
    QVERIFY(!two->Grid);
    QVERIFY(!presenter().TrainStore()->Grid);
    // Emptying the control is not a page change: no handler sees the summary page pass by.
    QCOMPARE(changes.count(), 0);

    // Loading clears the list first: the train store survives it and must not keep its grid.
    build(pc, {makeTrack(QStringLiteral("3"))});
    QVERIFY(presenter().TrainStore()->Grid);
    // ClearTrackList leaves TrainStore() reachable, so ClearAllPages must still reset the store's
    // grid; a second call on the empty control and a call with nullptr both return true.
    presenter().ClearTrackList();
    QVERIFY(TORMain::Instance().ClearAllPages(&pc));
    QVERIFY(!presenter().TrainStore()->Grid);
    QVERIFY(TORMain::Instance().ClearAllPages(&pc));
    QVERIFY(TORMain::Instance().ClearAllPages(nullptr));
}

void TestPages::trackAndGridOfTheActivePage()
{
    TORMain &main = TORMain::Instance();
    QTabWidget pc;
    // With no pages, or with no control at all, there is neither an active track nor a grid.
    QVERIFY(!main.ActiveTrack(&pc));
    QVERIFY(!main.CurrentGrid(&pc));
    QVERIFY(!main.ActiveTrack(nullptr));
    QVERIFY(!main.CurrentGrid(nullptr));

    TORTrack *one = makeTrack(QStringLiteral("1"));
    TORTrack *padded = makeTrack(QStringLiteral(" 2 "));
    TORTrack *twin = makeTrack(QStringLiteral("2"));
    build(pc, {one, padded, twin});

    // Track numbers are trimmed before comparing but the searched name is not; the store is found
    // by its caption, while the summary page is not a track.
    QCOMPARE(main.FindTrackByName(QStringLiteral("1")), one);
    QCOMPARE(main.FindTrackByName(QStringLiteral("2")), padded); // the first match wins
    QVERIFY(!main.FindTrackByName(QStringLiteral(" 2 ")));      // the name itself is not trimmed
    QVERIFY(!main.FindTrackByName(QStringLiteral("3")));
    QCOMPARE(main.FindTrackByName(kStore), presenter().TrainStore());
    QVERIFY(!main.FindTrackByName(kShowcase));

    pc.setCurrentIndex(0);
    QCOMPARE(main.ActiveTrack(&pc), one);
    QCOMPARE(main.CurrentGrid(&pc), one->Grid);
    pc.setCurrentIndex(1);
    QCOMPARE(main.ActiveTrack(&pc), padded);
    QCOMPARE(main.CurrentGrid(&pc), padded->Grid);
    // The summary page has a grid but no track; the store page yields the train store as its
    // track.
    pc.setCurrentIndex(captions(pc).indexOf(kShowcase));
    QVERIFY(!main.ActiveTrack(&pc));
    QCOMPARE(main.CurrentGrid(&pc), gridOfPage(pc, kShowcase));
    pc.setCurrentIndex(captions(pc).indexOf(kStore));
    QCOMPARE(main.ActiveTrack(&pc), presenter().TrainStore());
}

// Look-up matches either the code or the full name, ignores case and blanks around the text, and
// returns "0" when nothing matches, including for a blank text or only part of a name.
void TestPages::lookupStation_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::newRow("code") << "FF" << "Frankfurt(Main) Hbf";
    QTest::newRow("code other case") << "ff" << "Frankfurt(Main) Hbf";
    QTest::newRow("name") << "Hamburg Hbf" << "Hamburg Hbf";
    QTest::newRow("name other case") << "HAMBURG HBF" << "Hamburg Hbf";
    QTest::newRow("blanks around") << " ah " << "Hamburg Hbf";
    QTest::newRow("padded line") << "kk" << "Köln Hbf";
    QTest::newRow("unknown") << "XX" << "0";
    QTest::newRow("line without separator") << "Zeile ohne Trenner" << "0";
    QTest::newRow("blank") << "  " << "0";
    QTest::newRow("part of a name") << "Hamburg" << "0";
}

void TestPages::lookupStation()
{
    QFETCH(QString, text);
    QFETCH(QString, name);
    // Splitting on '\n' leaves '\r' at each line end, so the look-up must match despite it.
    const QStringList directory = QString::fromUtf8(kStations).split(QLatin1Char('\n'));
    QCOMPARE(TORMain::LookupStation(directory, text), name);
    // Without a main window there is no directory.
    QCOMPARE(TORMain::Instance().LookupStation(text), QStringLiteral("0"));
}

// The summary page without a record is 30 rows by 10 columns of placeholder texts; entry rows
// start at row 13.
void TestPages::summaryPageWithoutRecord()
{
    QTabWidget pc;
    QVERIFY(presenter().BuildTrackPages(&pc, 2));
    HtmlGrid *g = gridOfPage(pc, kShowcase);
    QVERIFY(g);
    QCOMPARE(g->RowCount(), 30);
    QCOMPARE(g->ColCount(), 10);

    struct Expect { int col, row; const char *text; };
    const Expect texts[] = {
        {0, 0, "Art der\r\nBestellung:"}, {1, 0, "(leer)"},
        {1, 2, "zusätzl. Sammel-HLW mit allen Zügen von allen Gleisen"}, {8, 2, ""},
        {1, 3, "(x)"}, {2, 3, "Exemplar(e) über je"}, {5, 3, "(x)"}, {6, 3, "Vitrine(n)"},
        {2, 5, "Höhe:"}, {3, 5, "(h)"}, {4, 5, "Breite:"}, {5, 5, "(b)"},
        {6, 5, "Höhe:"}, {7, 5, "(h)"}, {8, 5, "Breite:"}, {9, 5, "(b)"},
        {0, 7, "Bestell-Nr.:"}, {1, 7, "(Nummer)"}, {3, 7, "Gültigkeitszeitraum:"},
        {6, 7, "(leer)"}, {7, 7, " bis "}, {8, 7, "(leer)"},
        {0, 10, "Gleis -\r\nNummer"}, {1, 12, "Höhe"}, {2, 12, "Breite"},
        {9, 10, "Einzelnes Gleis\r\nnachbestellen\r\n( x = Ja )"}};
    for (const Expect &e : texts)
        QCOMPARE(g->Cell(e.col, e.row), QString::fromUtf8(e.text));

    // MergedRect returns the whole merged block holding a cell, so (0, 2) lies in the block of
    // column 0, rows 0 to 2.
    QCOMPARE(g->MergedRect(0, 2), QRect(0, 0, 1, 3));
    QCOMPARE(g->MergedRect(7, 0), QRect(1, 0, 7, 1));
    QCOMPARE(g->MergedRect(2, 11), QRect(1, 10, 2, 2));
    QCOMPARE(g->MergedRect(6, 12), QRect(5, 10, 2, 3));
    QCOMPARE(g->MergedRect(9, 12), QRect(9, 10, 1, 3));
    QVERIFY(!g->IsMergedCell(1, 12));
    // Every entry row joins the case kind and the copies, down to the last row.
    for (int row : {13, 20, 29}) {
        QCOMPARE(g->MergedRect(6, row), QRect(5, row, 2, 1));
        QCOMPARE(g->MergedRect(8, row), QRect(7, row, 2, 1));
        QVERIFY(!g->IsMergedCell(9, row));
    }

    QCOMPARE(g->CellColor(0, 0), QColor(Qt::blue));
    QCOMPARE(g->CellFontColor(0, 0), QColor(Qt::white));
    QCOMPARE(g->CellColor(3, 0), g->palette().color(QPalette::Button));
    QCOMPARE(g->CellColor(0, 8), g->palette().color(QPalette::Base));
    QCOMPARE(g->CellFontColor(0, 9), QColor(Qt::black));
    QCOMPARE(g->CellColor(4, 11), QColor(Qt::blue));
    QCOMPARE(g->ColWidth(0), 110);
    QCOMPARE(g->ColWidth(5), 50);
    QCOMPARE(g->ColWidth(8), 90);
    QCOMPARE(g->ColWidth(9), 100);
    QCOMPARE(g->RowHeightAt(10), presenter().RowHeight);
}

// Ownership of the record moves to the presenter, so a raw pointer is kept to change it later.
void TestPages::summaryPageShowsTheRecord()
{
    auto sc = std::make_unique<TORShowCase>();
    sc->PartNumber = QStringLiteral("B-17");
    sc->OrderKind = QStringLiteral("Nachbestellung");
    sc->OrderRangeFrom = QString();
    sc->OrderRangeTo = QStringLiteral("31.12.2025");
    sc->Specimens = 3;
    sc->ShowCaseCount = 2;
    sc->PaperFormat_Height = 29.7;
    sc->PaperFormat_Width = 42;
    sc->VisiblePaperFormat_Height = 27.5;
    sc->ExtraOrder = true;
    for (int i = 0; i < 2; ++i) {
        auto *row = new TORShowCaseRows;
        row->Gleis = QString::number(i + 1);
        row->PaperFormat_Height = 84.1;
        row->ShownPaperFormat_Width = 55.25;
        row->ShowCaseType = 2;
        row->CountTrackIndicator = 4;
        row->Reprint = i == 0;
        sc->AppendRow(row);
    }
    TORShowCase *record = sc.get();
    presenter().SetShowCase(std::move(sc));

    QTabWidget pc;
    QVERIFY(presenter().BuildTrackPages(&pc, 2));
    HtmlGrid *g = gridOfPage(pc, kShowcase);
    QVERIFY(g);
    QCOMPARE(g->Cell(1, 7), QStringLiteral("B-17"));
    QCOMPARE(g->Cell(1, 0), QStringLiteral("Nachbestellung"));
    QCOMPARE(g->Cell(1, 3), QStringLiteral("3"));
    QCOMPARE(g->Cell(5, 3), QStringLiteral("2"));
    // German locale: 29.7 shows as "29,7" and 42 as "42"; the unset visible width shows as "0" in
    // column 9.
    QCOMPARE(g->Cell(3, 5), QStringLiteral("29,7"));
    QCOMPARE(g->Cell(5, 5), QStringLiteral("42"));
    QCOMPARE(g->Cell(7, 5), QStringLiteral("27,5"));
    QCOMPARE(g->Cell(9, 5), QStringLiteral("0"));
    QCOMPARE(g->Cell(8, 2), QStringLiteral("Ja"));
    QCOMPARE(g->Cell(6, 7), QString()); // "(leer)" is overwritten
    QCOMPARE(g->Cell(8, 7), QStringLiteral("31.12.2025"));
    // Entry i is written to row 13 + i; the first entry's reprint flag shows as "x", the second's
    // as an empty cell.
    QCOMPARE(g->Cell(0, 13), QStringLiteral("1"));
    QCOMPARE(g->Cell(1, 13), QStringLiteral("84,1"));
    QCOMPARE(g->Cell(4, 13), QStringLiteral("55,25"));
    QCOMPARE(g->Cell(5, 13), QStringLiteral("2"));
    QCOMPARE(g->Cell(7, 13), QStringLiteral("4"));
    QCOMPARE(g->Cell(9, 13), QStringLiteral("x"));
    QCOMPARE(g->Cell(0, 14), QStringLiteral("2"));
    QCOMPARE(g->Cell(9, 14), QString());

    // Refilled after an entry is gone: its row is emptied.
    record->ExtraOrder = false;
    QVERIFY(record->RemoveRowAt(1));
    QVERIFY(presenter().FillShowcaseGrid(g));
    QCOMPARE(g->Cell(8, 2), QStringLiteral("Nein"));
    QCOMPARE(g->Cell(0, 14), QString());
    QCOMPARE(g->Cell(7, 14), QString());
    QCOMPARE(g->Cell(0, 13), QStringLiteral("1"));
}

// With 40 entries the grid grows to 13 + 40 = 53 rows; Build must come before Fill, and no tab
// widget is needed.
void TestPages::summaryPageGrowsForManyEntries()
{
    auto sc = std::make_unique<TORShowCase>();
    for (int i = 0; i < 40; ++i) {
        auto *row = new TORShowCaseRows;
        row->Gleis = QStringLiteral("T%1").arg(i);
        row->CountTrackIndicator = i;
        sc->AppendRow(row);
    }
    presenter().SetShowCase(std::move(sc));
    HtmlGrid g;
    QVERIFY(presenter().BuildShowcaseGrid(&g));
    QVERIFY(presenter().FillShowcaseGrid(&g));
    QCOMPARE(g.RowCount(), 53);
    for (int i = 0; i < 40; ++i) {
        QCOMPARE(g.Cell(0, 13 + i), QStringLiteral("T%1").arg(i));
        QCOMPARE(g.Cell(7, 13 + i), QString::number(i));
    }
    // The grown rows look like the others.
    QCOMPARE(g.CellColor(0, 52), QColor(Qt::blue));
    QCOMPARE(g.MergedRect(6, 52), QRect(5, 52, 2, 1));
}

// A record is created only when the header has a separator after its third field; a known station
// is kept as written, in any case, and an unknown one is emptied.
void TestPages::orderRecordFromImportHeader_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<bool>("created");
    QTest::addColumn<QString>("station");
    QTest::newRow("known code") << "Aushang;2025;FF;" << true << "FF";
    QTest::newRow("known name, other case") << "a;b;hamburg hbf;c;d" << true << "hamburg hbf";
    QTest::newRow("unknown station emptied") << "a;b;Nirgendwo;" << true << "";
    QTest::newRow("third field unterminated") << "a;b;FF" << false << "";
    QTest::newRow("two fields") << "a;b;" << false << "";
    QTest::newRow("no separator") << "FF" << false << "";
    QTest::newRow("empty") << "" << false << "";
}

// The main form supplies the station directory; the responder is cleared after creating it so only
// later messages count.
void TestPages::orderRecordFromImportHeader()
{
    QFETCH(QString, header);
    QFETCH(bool, created);
    QFETCH(QString, station);
    TMainForm form; // its station directory is the one the look-up reads
    m_responder->Clear();
    QCOMPARE(TORMain::Instance().LookupStation(QStringLiteral("ff")),
             QStringLiteral("Frankfurt(Main) Hbf"));

    auto before = std::make_unique<TORShowCase>();
    before->StationName = QStringLiteral("vorher");
    // The old record is kept to check whether the build replaced it or left it alone.
    TORShowCase *old = before.get();
    presenter().SetShowCase(std::move(before));

    // The import's track triggers it (mode 1); opening a file (mode 2) does not.
    QTabWidget pc;
    TORTrack *track = makeTrack(QString::fromLatin1(TORDataToGrid::ImportTrackName), header);
    build(pc, {track}, 2);
    QCOMPARE(presenter().ShowCase(), old);
    TORMain::Instance().ClearAllPages(&pc);
    // After clearing the pages the presenter gets a fresh empty list before the second build, this
    // time in mode 1 with the header in row 1.
    presenter().SetTrackList(new QList<TORTrack *>{});
    track = makeTrack(QStringLiteral(" OHNE GLEISNUMMER "), header);
    build(pc, {track}, 1);

    TORShowCase *sc = presenter().ShowCase();
    QVERIFY(sc);
    if (!created) {
        QCOMPARE(sc, old);
        QCOMPARE(sc->StationName, QStringLiteral("vorher"));
        return;
    }
    QVERIFY(sc != old);
    QCOMPARE(sc->StationName, station);
    // A new record has its range and occasion set to "0" and no entries.
    QCOMPARE(sc->OrderRangeFrom, QStringLiteral("0"));
    QCOMPARE(sc->OrderRangeTo, QStringLiteral("0"));
    QCOMPARE(sc->OrderOccasion, QStringLiteral("0"));
    QCOMPARE(sc->RowCount(), 0);
    TORMain::Instance().ClearAllPages(&pc);
}

// RedrawTrainRow rewrites one row: row 3 is first given a stray cell, loses its cell object, and b
// gets a new marker, so every restore can be seen.
void TestPages::redrawTrainRowWithMainWindow()
{
    TMainForm form;
    m_responder->Clear();
    QTabWidget pc;
    TORTrack *track = makeTrack(QStringLiteral("1"));
    TORTrain *a = makeTrain("08.05", "612", {"2", "1"});
    TORTrain *b = makeTrain(" . ", "1023", {"s"});
    b->Anno = QStringLiteral("Mo-Fr");
    track->Trains = {a, b};
    build(pc, {track});
    HtmlGrid *grid = track->Grid;
    const QString builtNotes = grid->Cell(3, 3);

    grid->SetCell(40, 3, QStringLiteral("Rest"));
    grid->SetCellObject(0, 3, nullptr);
    b->Marker = QStringLiteral("7");
    TORMain::Instance().RedrawTrainRow(grid, b, 3);
    // The " . " time comes back empty on the train itself, and the form's status line shows the
    // empty time beside the number.
    QCOMPARE(b->Time, QString());
    QCOMPARE(grid->Cell(40, 3), QString());
    QCOMPARE(grid->CellObject(0, 3), static_cast<void *>(b));
    QCOMPARE(b->GridRow, 3);
    QCOMPARE(grid->Cell(0, 3), QStringLiteral("7"));
    QCOMPARE(b->Marker, QStringLiteral("7"));
    // A row written alone shows the notes as the page build writes them.
    QCOMPARE(grid->Cell(3, 3), builtNotes);
    QVERIFY(HtmlGrid::PlainText(builtNotes).contains("Mo-Fr"));
    QCOMPARE(b->Waggons().at(0)->GridRow, 3);
    // Locomotive "s" is b's first object and starts in column 7.
    QCOMPARE(b->Waggons().at(0)->GridCol, 7);
    QVERIFY(!grid->Cell(7, 3).isEmpty());
    QCOMPARE(form.SimpleText(), QStringLiteral("Uhrzeit:   Zugnummer: 1023"));

    // The row above is untouched.
    QCOMPARE(grid->CellObject(0, 2), static_cast<void *>(a));
    QCOMPARE(a->Waggons().at(1)->GridCol, 9);

    // A row outside the grid changes nothing.
    TORMain::Instance().RedrawTrainRow(grid, a, 99);
    QCOMPARE(a->GridRow, 2);
    TORMain::Instance().ClearAllPages(&pc);
}

// Creates the application object and runs every private slot in declaration order, feeding each
// _data function's rows to its test.
QTEST_MAIN(TestPages)
#include "tst_pages.moc"
