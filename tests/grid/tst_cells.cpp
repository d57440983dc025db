/*
 * Tests how TORDataToGrid turns trains and wagons into grid cells: the HTML of each cell kind, the
 * columns of a train row, where each object of a formation lands and how wide it is, class
 * colours, hatching and pictures, the automatic and clicked turning of mixed-class wagons, and
 * that texts from data show literally. initTestCase prepares a temporary application directory
 * with the wagon bitmaps and an ini of RGB colours, points the program at it and reads the
 * configuration; cleanupTestCase resets the singletons and the directory override. Most tests
 * write into standalone grids from makeGrid. Those that install a track list on the shared
 * presenter clear it and create a new list at the end, so later tests start from an empty one.
 */
#include "TestSupport.h"
#include "app/TConfiguration.h"
#include "app/TORMain.h"
#include "grid/TORDataToGrid.h"
#include "model/TORTrack.h"
#include "model/TORTrain.h"
#include "model/TORWaggon.h"
#include "platform/AppPaths.h"
#include "platform/HtmlGrid.h"
#include "platform/HtmlGridDelegate.h"
#include "platform/HtmlGridModel.h"
#include "platform/Messages.h"

#include <QDir>
#include <QFile>
#include <QTabWidget>
#include <QtTest>

#include <memory>

namespace {

// Font wrappers used by the cell HTML, so expected strings can be built from pieces.
const QString F8 = QStringLiteral("<font face=\"Arial\" size=\"8pt\">");
const QString F7 = QStringLiteral("<font face=\"Arial\" size=\"7pt\">");
const QString E = QStringLiteral("</font>");
const QString BF8 = QStringLiteral("<b><font face=\"Arial\" size=\"8pt\">");
const QString BE = QStringLiteral("</font></b>");
const QString NL = QStringLiteral("\r\n");

const QString U = QString(QChar(0x00DC)); // regional end car, cab on the left
const QString AE = QString(QChar(0x00C4)); // regional end car, cab on the right

// Colours as RGB so that the expectations read directly. The mixed keys the grid does not use
// get colours of their own, so a wrong key shows up as a wrong colour.
const char *const kIni =
    "[PREFERENCE]\n"
    "Rawdatapath=.\nImportpath=.\nExportpath=.\nDSpath=.\nPicturepath=.\n"
    "[CMYK_RGB_COLORS]\n"
    "ColorType=RGB\n"
    "CMYK_WAGGONCLASS_1=255-255-0\n"
    "CMYK_WAGGONCLASS_2=0-128-0\n"
    "CMYK_WAGGONCLASS_3=1-1-1/2-2-2\n"
    "CMYK_WAGGONCLASS_4=3-3-3/4-4-4\n"
    "CMYK_WAGGONCLASS_5=0-0-200\n"
    "CMYK_WAGGONCLASS_6=5-5-5/6-6-6\n"
    "CMYK_WAGGONCLASS_7=10-200-10/200-10-10\n"
    "CMYK_WAGGONCLASS_8=80-80-80\n"
    "CMYK_WAGGONCLASS_9=255-128-0\n"
    "CMYK_WAGGONCLASS_a=7-7-7\n"
    "CMYK_WAGGONCLASS_b=200-0-0\n"
    "CMYK_WAGGONCLASS_c=0-0-100\n"
    "CMYK_WAGGONCLASS_e=250-100-0\n"
    "CMYK_WAGGONCLASS_g=0-0-50\n"
    "CMYK_WAGGONCLASS_h=0-100-0\n"
    "CMYK_WAGGONCLASS_i=250-250-0/8-8-8\n"
    "CMYK_WAGGONCLASS_k=9-9-9\n"
    "CMYK_GREY=150-150-150\n"
    "CMYK_ORANGE=255-165-0\n";

QColor rgb(int r, int g, int b) { return QColor(r, g, b); }

// Types drawn as one glyph rather than as a wagon; the left arrow appears in its escaped form
// "&lt;".
bool isHead(const QString &type)
{
    static const QStringList heads = {QStringLiteral("s"), QStringLiteral("q"), QStringLiteral("r"),
                                      QStringLiteral("t"), QStringLiteral("v"), U, AE,
                                      QStringLiteral(">"), QStringLiteral("&lt;")};
    return heads.contains(type);
}

// A train whose objects have the given types; wagons are everything that is not a head or arrow.
std::unique_ptr<TORTrain> makeTrain(const QStringList &types, int beginIndex = 7)
{
    auto train = std::make_unique<TORTrain>();
    train->TrainBeginIndex = beginIndex;
    for (const QString &type : types) {
        auto *w = new TORWaggon();
        w->Type = type;
        w->IsWaggon = !isHead(type);
        train->AppendWaggon(w);
    }
    return train;
}

std::unique_ptr<HtmlGrid> makeGrid(int rows = 3)
{
    auto grid = std::make_unique<HtmlGrid>();
    // 100 columns to start with; a longer formation must make the grid grow, see
    // longFormationStaysOnTheGrid.
    grid->SetColCount(100);
    grid->SetRowCount(rows);
    return grid;
}

QList<int> ints(std::initializer_list<int> v) { return QList<int>(v); }

} // namespace

class TestCells : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void buildCellHtml_data();
    void buildCellHtml();

    void trainColumns_data();
    void trainColumns();

    void formation_data();
    void formation();
    void waggonText();
    void limitation_data();
    void limitation();
    void classColours_data();
    void classColours();
    void failureLeavesTheRestUnwritten();
    void longFormationStaysOnTheGrid();

    void autoAlign_data();
    void autoAlign();

    void toggleFlipsAndRepaints();
    void toggleOnTheActivePage();

    void hostileTextsShowLiterally_data();
    void hostileTextsShowLiterally();
    void cellsLoadNoResources();

private:
    const QImage *picture(int slot) const { return TORDataToGrid::Instance().Picture(slot); }

    ScriptedResponder m_responder; // no box may open, whatever happens
    QTemporaryDir m_dir;
};

void TestCells::initTestCase()
{
    // The temporary directory becomes the application directory for the whole run.
    QVERIFY(m_dir.isValid());
    // The presenter loads its wagon pictures from Graphics beside the executable.
    const QDir source(QStringLiteral(HALTWEISER_BIN_DIR "/Graphics"));
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("Graphics")));
    const QStringList bitmaps = source.entryList({QStringLiteral("*.bmp")}, QDir::Files);
    // Exactly nine bitmaps, one for each picture slot checked below.
    QCOMPARE(bitmaps.size(), 9);
    for (const QString &name : bitmaps)
        QVERIFY(QFile::copy(source.filePath(name), m_dir.filePath(QStringLiteral("Graphics/") + name)));

    TestSupport::WriteFile(m_dir, QStringLiteral("Gleisfolge.ini"), kIni);
    TestSupport::UseAppDir(m_dir.path());
    // The presenter is reset before the configuration is read; afterwards each picture slot from 1
    // to 9 must hold an image.
    TORDataToGrid::ResetForTests();
    QVERIFY(ReadConfiguration(Configuration()));
    // Index 2 picks the second colour of a pair: "10-200-10/200-10-10" gives 200, 10, 10.
    QCOMPARE(Configuration().Color(QStringLiteral("CMYK_WAGGONCLASS_7"), 2), rgb(200, 10, 10));
    for (int slot = 1; slot <= 9; ++slot)
        QVERIFY2(picture(slot), qPrintable(QStringLiteral("slot %1").arg(slot)));
    QVERIFY(m_responder.Texts().isEmpty());
}

void TestCells::cleanupTestCase()
{
    TORDataToGrid::ResetForTests();
    TORMain::ResetForTests();
    AppPaths::SetApplicationDirOverride(QString());
}

// ---- cell texts ----

void TestCells::buildCellHtml_data()
{
    // kind picks the cell: 0 destination with vias, 1 an object (flag true for a wagon, false for
    // a single glyph), 2 train numbers, 3 time, 4 name and notes; other kinds give an empty
    // string.
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("flag");
    QTest::addColumn<QStringList>("texts"); // s1 .. s9, missing ones empty
    QTest::addColumn<QString>("expected");

    QTest::newRow("time trimmed of blanks and control characters")
        << 3 << false << QStringList{QStringLiteral(" \t12.34\x01 ")}
        << QStringLiteral("<font face=\"Arial\" size=\"10pt\">12.34</font>\r\n");

    // Type and number come in up to four pairs; the first pair has a bold type, and each absent
    // pair still yields a line with &nbsp;, so the cell always has four lines.
    QTest::newRow("numbers, three empty pairs still four lines")
        << 2 << false << QStringList{QStringLiteral(" ICE"), QStringLiteral("578 ")}
        << QStringLiteral("<font face=\"Arial\" size=\"8pt\"><b>ICE</b>&nbsp;578</font>\r\n")
               + F8 + "&nbsp;" + E + NL + F8 + "&nbsp;" + E + NL + F8 + "&nbsp;" + E + NL;
    QTest::newRow("numbers, all four pairs")
        << 2 << false
        << QStringList{"IC", "1", "EC", "2", "RE", "3", "RB", " 4 "}
        << QStringLiteral("<font face=\"Arial\" size=\"8pt\"><b>IC</b>&nbsp;1</font>\r\n")
               + F8 + "EC&nbsp;2" + E + NL + F8 + "RE&nbsp;3" + E + NL + F8 + "RB&nbsp;4" + E + NL;

    // The name is trimmed and the notes are split after each line feed, each part keeping its
    // "\n": "\n Mo-Fr\nnicht 24.12.\n" gives "Mo-Fr\n" and "nicht 24.12.\n".
    QTest::newRow("name and notes, each note keeps its line feed")
        << 4 << false << QStringList{QStringLiteral(" Sprinter "), QStringLiteral("\n Mo-Fr\nnicht 24.12.\n")}
        << F8 + "Sprinter" + E + NL + F8 + "Mo-Fr\n" + E + NL + F8 + "nicht 24.12.\n" + E + NL;
    QTest::newRow("name with empty notes keeps the stray line feed")
        << 4 << false << QStringList{QStringLiteral("Sprinter"), QString()}
        << F8 + "Sprinter" + E + NL + F8 + "\n" + E + NL;
    // A "\r\n" inside the notes stays with its part, and a last part without a line feed gets one,
    // so "c" becomes "c\n".
    QTest::newRow("notes inner blanks unchanged")
        << 4 << false << QStringList{QString(), QStringLiteral("a  b\r\nc")}
        << F8 + E + NL + F8 + "a  b\r\n" + E + NL + F8 + "c\n" + E + NL;

    // Vias come first, trimmed, in the 8pt font, then the destination in bold, split at its first
    // blank: "Frankfurt Flughafen Fernbf" gives "Frankfurt" and "Flughafen Fernbf", and " Hamburg"
    // gives an empty bold line before "Hamburg".
    QTest::newRow("destination of one word under the vias")
        << 0 << false << QStringList{QStringLiteral("Hamburg"), QStringLiteral(" A\r\nB ")}
        << F8 + "A\r\nB" + E + NL + BF8 + "Hamburg" + BE + NL;
    QTest::newRow("trailing blank is no second word")
        << 0 << false << QStringList{QStringLiteral("Hamburg "), QString()}
        << F8 + E + NL + BF8 + "Hamburg" + BE + NL;
    QTest::newRow("two-word destination on two bold lines")
        << 0 << false << QStringList{QStringLiteral("Frankfurt Flughafen Fernbf"), QStringLiteral("Mainz")}
        << F8 + "Mainz" + E + NL + BF8 + "Frankfurt" + BE + NL + BF8 + "Flughafen Fernbf" + BE + NL;
    QTest::newRow("leading blank gives an empty bold line")
        << 0 << false << QStringList{QStringLiteral(" Hamburg"), QString()}
        << F8 + E + NL + BF8 + BE + NL + BF8 + "Hamburg" + BE + NL;
    // Without a destination the vias are joined two to a line: "A B\r\n", then "C " with a
    // trailing blank when their count is odd.
    QTest::newRow("no destination: three vias in pairs")
        << 0 << false << QStringList{QString(), QStringLiteral("A\r\nB\r\nC")}
        << F8 + "A B\r\nC " + E + NL;
    QTest::newRow("no destination: four vias in pairs")
        << 0 << false << QStringList{QStringLiteral(" "), QStringLiteral("A\r\nB\r\nC\r\nD")}
        << F8 + "A B\r\nC D\r\n" + E + NL;
    QTest::newRow("nothing at all")
        << 0 << false << QStringList{} << F8 + E + NL;

    // A wagon uses texts 2 (symbols, trimmed, in the Ferno font), 4 (number), 5 (differing
    // destination) and 9 (limitation); the first text is not used. The limitation keeps its
    // blanks.
    QTest::newRow("wagon")
        << 1 << true
        << QStringList{"ignored", " pAn ", "", " 12 ", " Basel ", "", "", "", "Mo bis Fr"}
        << F7 + "Basel" + E + "&nbsp;" + F7 + "Mo bis Fr" + E + NL
               + "<font face=\"Ferno\" size=\"7pt\">pAn" + E + NL + F7 + "12" + E + NL;
    QTest::newRow("wagon limitation text is not trimmed")
        << 1 << true << QStringList{"", "", "", "", "", "", "", "", "Sa "}
        << F7 + E + "&nbsp;" + F7 + "Sa " + E + NL + "<font face=\"Ferno\" size=\"7pt\">" + E + NL + F7 + E + NL;
    // Not a wagon: the first text alone as one 15pt glyph.
    QTest::newRow("other object as one large glyph")
        << 1 << false << QStringList{QStringLiteral("&lt;")}
        << QStringLiteral("<font face=\"Ferno\" size=\"15pt\">&lt;</font>\r\n");
    QTest::newRow("unknown kind") << 5 << false << QStringList{QStringLiteral("x")} << QString();
    QTest::newRow("negative kind") << -1 << true << QStringList{QStringLiteral("x")} << QString();
}

void TestCells::buildCellHtml()
{
    QFETCH(int, kind);
    QFETCH(bool, flag);
    QFETCH(QStringList, texts);
    QFETCH(QString, expected);
    const QString result = TORDataToGrid::BuildCellHtml(
        kind, flag, texts.value(0), texts.value(1), texts.value(2), texts.value(3), texts.value(4),
        texts.value(5), texts.value(6), texts.value(7), texts.value(8));
    QCOMPARE(result, expected);
}

// ---- train columns ----

void TestCells::trainColumns_data()
{
    QTest::addColumn<bool>("singleRow");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expectedCol3");

    // With a blank name the page build still writes an empty name line, while a single-row write
    // gives just the notes as plain text.
    const QString anno = QStringLiteral("Mo-Fr\n");
    QTest::newRow("page build, blank name") << false << QStringLiteral(" ")
                                           << F8 + E + NL + F8 + "Mo-Fr\n" + E + NL;
    QTest::newRow("single row, blank name: notes as plain text") << true << QStringLiteral(" ") << anno;
    QTest::newRow("single row with a name") << true << QStringLiteral("Sprinter")
                                            << F8 + "Sprinter" + E + NL + F8 + "Mo-Fr\n" + E + NL;
}

void TestCells::trainColumns()
{
    QFETCH(bool, singleRow);
    QFETCH(QString, name);
    QFETCH(QString, expectedCol3);

    TORDataToGrid &presenter = TORDataToGrid::Instance();
    auto grid = makeGrid();
    auto train = makeTrain({});
    train->Time = QStringLiteral("08.15");
    train->Type = QStringLiteral("ICE");
    train->No = QStringLiteral("578");
    train->Type2 = QStringLiteral("IC");
    train->No2 = QStringLiteral("2");
    train->Name = name;
    train->Anno = QStringLiteral("Mo-Fr\n");
    train->Dest = QStringLiteral("Hamburg");
    train->DestVia = QStringList{QStringLiteral("Kassel"), QStringLiteral("Hannover")};

    // RowHeight belongs to the shared presenter, so it goes back to 50 for later tests; the row
    // keeps the 60 it was written with.
    presenter.RowHeight = 60;
    presenter.WriteTrainColumns(grid.get(), 2, train.get(), singleRow);
    presenter.RowHeight = 50;

    QCOMPARE(grid->RowHeightAt(2), 60);
    QCOMPARE(grid->Cell(1, 2), QStringLiteral("<font face=\"Arial\" size=\"10pt\">08.15</font>\r\n"));
    // The time cell takes the CMYK_GREY colour from the ini.
    QCOMPARE(grid->CellColor(1, 2), rgb(150, 150, 150));
    QCOMPARE(grid->Cell(2, 2),
             QStringLiteral("<font face=\"Arial\" size=\"8pt\"><b>ICE</b>&nbsp;578</font>\r\n") + F8
                 + "IC&nbsp;2" + E + NL + F8 + "&nbsp;" + E + NL + F8 + "&nbsp;" + E + NL);
    QCOMPARE(grid->Cell(3, 2), expectedCol3);
    QCOMPARE(grid->Cell(5, 2), F8 + "Kassel\r\nHannover" + E + NL + BF8 + "Hamburg" + BE + NL);
    // Name with notes and destination each span two columns, 3-4 and 5-6.
    QCOMPARE(grid->MergedRect(3, 2), QRect(3, 2, 2, 1));
    QCOMPARE(grid->MergedRect(5, 2), QRect(5, 2, 2, 1));
    // The page code owns column 0.
    QVERIFY(grid->Cell(0, 2).isEmpty());

    // A redraw clears the row with its merges first; writing again restores them.
    grid->ClearRow(2);
    QCOMPARE(grid->MergedRect(3, 2), QRect(3, 2, 1, 1));
    presenter.WriteTrainColumns(grid.get(), 2, train.get(), singleRow);
    QCOMPARE(grid->MergedRect(3, 2), QRect(3, 2, 2, 1));
    QCOMPARE(grid->MergedRect(5, 2), QRect(5, 2, 2, 1));
}

// ---- formation cells ----

void TestCells::formation_data()
{
    QTest::addColumn<QStringList>("types");
    QTest::addColumn<int>("beginIndex");
    QTest::addColumn<QList<int>>("cols");
    QTest::addColumn<QList<int>>("lengths");
    QTest::addColumn<QList<int>>("diffWidth");

    // Columns, widths and DiffWidthIndex for each object. Ordinary wagons and locomotives take two
    // columns. After the regional end car U only the first wagon gets DiffWidthIndex 1, and before
    // AE the wagon just ahead of it does.
    QTest::newRow("wagon before an end car stays short")
        << QStringList{"2", "v"} << 7 << ints({7, 8}) << ints({1, 1}) << ints({0, 0});
    QTest::newRow("wagon after an end car stays short")
        << QStringList{"t", "2"} << 7 << ints({7, 8}) << ints({1, 1}) << ints({0, 0});
    QTest::newRow("only the first wagon after a regional end car")
        << QStringList{U, "2", "2"} << 7 << ints({7, 8, 10}) << ints({1, 2, 2}) << ints({0, 1, 0});
    QTest::newRow("wagon before a regional end car")
        << QStringList{"2", "2", AE} << 7 << ints({7, 9, 11}) << ints({2, 2, 1}) << ints({0, 1, 0});
    QTest::newRow("lone locomotive") << QStringList{"s"} << 7 << ints({7}) << ints({2}) << ints({0});
    QTest::newRow("arrow left") << QStringList{"&lt;"} << 7 << ints({7}) << ints({1}) << ints({0});
    QTest::newRow("mixed, later begin")
        << QStringList{"s", "1", "2", ">", "q"} << 9 << ints({9, 11, 13, 15, 16})
        << ints({2, 2, 2, 1, 2}) << ints({0, 0, 0, 0, 0});
    // A wagon beside an end car takes one column, before "v" and after "t"; here the first "2"
    // stays two wide and only the wagon right after "t" is shortened.
    QTest::newRow("end car only shortens the wagon right after it")
        << QStringList{"2", "t", "2", "2"} << 7 << ints({7, 9, 10, 11}) << ints({2, 1, 1, 2})
        << ints({0, 0, 0, 0});
    QTest::newRow("power cars around wagons")
        << QStringList{"r", "1", "3", "2", "q"} << 7 << ints({7, 9, 11, 13, 15})
        << ints({2, 2, 2, 2, 2}) << ints({0, 0, 0, 0, 0});
}

void TestCells::formation()
{
    QFETCH(QStringList, types);
    QFETCH(int, beginIndex);
    QFETCH(QList<int>, cols);
    QFETCH(QList<int>, lengths);
    QFETCH(QList<int>, diffWidth);

    TORDataToGrid &presenter = TORDataToGrid::Instance();
    auto grid = makeGrid(4);
    auto train = makeTrain(types, beginIndex);
    // The first two arguments add up to the target row: 2 + 1 writes row 3 of the four-row grid,
    // and 2 + 0 in other tests writes row 2.
    QVERIFY(presenter.FillWaggonCells(2, 1, train.get(), grid.get()));

    const int row = 3;
    int twoColumnBefore = 0;
    // Each object's column must be the begin column plus its index plus the number of two-column
    // objects before it; for U, 2, 2 from 7 that gives 7, 8 and 10.
    for (int i = 0; i < types.size(); ++i) {
        const TORWaggon *w = train->Waggons().at(size_t(i));
        const QByteArray where = QByteArray::number(i) + " " + types.at(i).toUtf8();
        QVERIFY2(w->GridRow == row, where);
        QVERIFY2(w->GridCol == cols.at(i), where + " col " + QByteArray::number(w->GridCol));
        QVERIFY2(w->GridCol == beginIndex + i + twoColumnBefore, where);
        QVERIFY2(w->Length == lengths.at(i), where + " length " + QByteArray::number(w->Length));
        QVERIFY2(w->DiffWidthIndex == diffWidth.at(i), where);
        QCOMPARE(grid->MergedRect(w->GridCol, row), QRect(w->GridCol, row, w->Length, 1));
        // Each object's first column is 50 pixels wide.
        QCOMPARE(grid->ColWidth(w->GridCol), 50);
        QVERIFY(!grid->Cell(w->GridCol, row).isEmpty());
        // Both halves of a two-column object carry the same HTML.
        if (w->Length == 2)
            QCOMPARE(grid->Cell(w->GridCol + 1, row), grid->Cell(w->GridCol, row));
        // Heads and arrows show their type as a 15pt glyph with no background colour.
        if (!w->IsWaggon) {
            QCOMPARE(grid->Cell(w->GridCol, row),
                     QStringLiteral("<font face=\"Ferno\" size=\"15pt\">") + types.at(i) + E + NL);
            QVERIFY(!grid->CellColor(w->GridCol, row).isValid());
        }
        twoColumnBefore += w->Length == 2 ? 1 : 0;
    }
    QCOMPARE(grid->RowHeightAt(row), presenter.RowHeight);
    // Nothing past the last object.
    const TORWaggon *last = train->Waggons().back();
    QVERIFY(grid->Cell(last->GridCol + last->Length, row).isEmpty());
}

void TestCells::waggonText()
{
    auto grid = makeGrid();
    auto train = makeTrain({"2"});
    TORWaggon *w = train->Waggons().front();
    // Both symbol strings land on the Ferno line, "pA" then "n"; number and differing destination
    // are trimmed, and with no limitation the first line's second part is empty.
    w->Symbols = QStringLiteral("pA");
    w->SymbolsRegio = QStringLiteral("n");
    w->No = QStringLiteral(" 12 ");
    w->DiffDest = QStringLiteral(" Basel");
    QVERIFY(TORDataToGrid::Instance().FillWaggonCells(2, 0, train.get(), grid.get()));
    const QString expected = F7 + "Basel" + E + "&nbsp;" + F7 + E + NL
                             + "<font face=\"Ferno\" size=\"7pt\">pAn" + E + NL + F7 + "12" + E + NL;
    QCOMPARE(grid->Cell(7, 2), expected);
    QCOMPARE(grid->Cell(8, 2), expected);
}

void TestCells::limitation_data()
{
    QTest::addColumn<bool>("use");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("andOr");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("expected");

    // The limitation reads "from andOr to" with day names cut to two letters; an empty to leaves
    // "Sa " with a trailing blank, while a first day that is no weekday or a switched-off
    // limitation gives nothing.
    QTest::newRow("Mo bis Fr") << true << "Mo" << "bis" << "Fr" << "Mo bis Fr";
    QTest::newRow("only a first day") << true << "Sa" << "und" << "" << "Sa ";
    QTest::newRow("switched off") << false << "Mo" << "bis" << "Fr" << "";
    QTest::newRow("no weekday as first day") << true << "Xy" << "bis" << "Fr" << "";
    QTest::newRow("full names keep two letters") << true << "Sonntag" << "und" << "Montag" << "So und Mo";
}

void TestCells::limitation()
{
    QFETCH(bool, use);
    QFETCH(QString, from);
    QFETCH(QString, andOr);
    QFETCH(QString, to);
    QFETCH(QString, expected);

    auto grid = makeGrid();
    auto train = makeTrain({"1"});
    TORWaggon *w = train->Waggons().front();
    w->UseLimitation = use;
    w->SetFrom(from);
    w->AndOr = andOr;
    w->SetTo(to);
    QVERIFY(TORDataToGrid::Instance().FillWaggonCells(2, 0, train.get(), grid.get()));
    // Only the first line, destination and limitation, is checked.
    const QString firstLine = grid->Cell(7, 2).section(NL, 0, 0);
    QCOMPARE(firstLine, F7 + E + "&nbsp;" + F7 + expected + E);
}

void TestCells::classColours_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("align");
    QTest::addColumn<QColor>("colour"); // invalid: none set
    QTest::addColumn<bool>("hatched");
    QTest::addColumn<int>("slot");      // 0: no picture

    // slot is the expected picture, 0 for none. Mixed types at WaggonAlign 1 or 2 are hatched, and
    // their colour depends on the alignment: "3" is yellow at 1 and green at 2, and "4" at 2 takes
    // the red of key b, not its own ini entry. "12" and "2. Kl" take the colour of their first
    // character.
    const QColor yellow = rgb(255, 255, 0), green = rgb(0, 128, 0), red = rgb(200, 0, 0);
    QTest::newRow("1") << "1" << 0 << yellow << false << 0;
    QTest::newRow("12 is first class") << "12" << 0 << yellow << false << 0;
    QTest::newRow("2") << "2" << 0 << green << false << 0;
    QTest::newRow("imported 2. Kl") << "2. Kl" << 0 << green << false << 0;
    QTest::newRow("3. Kl, 1") << "3. Kl" << 1 << yellow << true << 1;
    QTest::newRow("3, 2") << "3" << 2 << green << true << 2;
    QTest::newRow("4, 1") << "4" << 1 << yellow << true << 4;
    QTest::newRow("4, 2") << "4" << 2 << red << true << 3;
    QTest::newRow("5") << "5" << 0 << rgb(0, 0, 200) << false << 0;
    QTest::newRow("6, 1") << "6" << 1 << green << true << 6;
    QTest::newRow("6, 2") << "6" << 2 << rgb(80, 80, 80) << true << 5;
    QTest::newRow("7, 1") << "7" << 1 << rgb(10, 200, 10) << true << 8;
    QTest::newRow("7, 2") << "7" << 2 << rgb(200, 10, 10) << true << 7;
    QTest::newRow("8") << "8" << 0 << rgb(80, 80, 80) << false << 0;
    QTest::newRow("9") << "9" << 0 << rgb(255, 128, 0) << false << 0;
    QTest::newRow("a is grey") << "a" << 0 << rgb(150, 150, 150) << false << 0;
    QTest::newRow("b") << "b" << 0 << red << false << 0;
    QTest::newRow("c") << "c" << 0 << rgb(0, 0, 100) << false << 0;
    QTest::newRow("d is orange") << "d" << 0 << rgb(255, 165, 0) << false << 0;
    QTest::newRow("e") << "e" << 0 << rgb(250, 100, 0) << false << 0;
    QTest::newRow("k takes the colour of g") << "k" << 0 << rgb(0, 0, 50) << false << 0;
    QTest::newRow("g") << "g" << 0 << rgb(0, 0, 50) << false << 0;
    QTest::newRow("h") << "h" << 0 << rgb(0, 100, 0) << false << 0;
    QTest::newRow("i, 1") << "i" << 1 << rgb(250, 250, 0) << true << 9;
    // "i" at alignment 2 has neither colour nor picture but is still hatched.
    QTest::newRow("i, 2 draws no picture") << "i" << 2 << QColor() << true << 0;
    QTest::newRow("unknown is grey") << "x" << 0 << rgb(150, 150, 150) << false << 0;
}

void TestCells::classColours()
{
    QFETCH(QString, type);
    QFETCH(int, align);
    QFETCH(QColor, colour);
    QFETCH(bool, hatched);
    QFETCH(int, slot);

    auto grid = makeGrid();
    auto train = makeTrain({type});
    train->Waggons().front()->WaggonAlign = align;
    QVERIFY(TORDataToGrid::Instance().FillWaggonCells(2, 0, train.get(), grid.get()));
    QCOMPARE(grid->CellColor(7, 2), colour);
    // Hatching shows as the Qt::VerPattern brush.
    QCOMPARE(grid->CellBrushStyle(7, 2) == Qt::VerPattern, hatched);
    QCOMPARE(grid->CellPicture(7, 2), slot ? picture(slot) : nullptr);
}

void TestCells::failureLeavesTheRestUnwritten()
{
    auto grid = makeGrid();
    auto train = makeTrain({"1", "2"});
    // A row the grid does not have is a failure, and no object gets a position.
    QVERIFY(!TORDataToGrid::Instance().FillWaggonCells(2, 5, train.get(), grid.get()));
    // GridCol stays at its initial 0.
    QCOMPARE(train->Waggons().front()->GridCol, 0);
    // A null train or a null grid is refused as well.
    QVERIFY(!TORDataToGrid::Instance().FillWaggonCells(2, 0, nullptr, grid.get()));
    QVERIFY(!TORDataToGrid::Instance().FillWaggonCells(2, 0, train.get(), nullptr));
}

void TestCells::longFormationStaysOnTheGrid()
{
    auto grid = makeGrid();
    QStringList types;
    for (int i = 0; i < 50; ++i)
        types << QStringLiteral("2");
    auto train = makeTrain(types);
    QVERIFY(TORDataToGrid::Instance().FillWaggonCells(2, 0, train.get(), grid.get()));
    const TORWaggon *last = train->Waggons().back();
    // 50 two-column wagons from column 7: the last starts at 7 + 49 × 2 = 105 and also fills 106,
    // past the 100 columns makeGrid made, so the grid must have grown.
    QCOMPARE(last->GridCol, 7 + 49 * 2);
    QVERIFY(grid->ColCount() >= last->GridCol + 2);
    QCOMPARE(grid->Cell(last->GridCol, 2), grid->Cell(7, 2));
    QCOMPARE(grid->MergedRect(last->GridCol, 2), QRect(last->GridCol, 2, 2, 1));
}

// ---- orientation ----

void TestCells::autoAlign_data()
{
    QTest::addColumn<QStringList>("types");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("initial");
    QTest::addColumn<int>("expected");
    QTest::addColumn<int>("slot");

    // index is the wagon examined, initial its WaggonAlign before the fill, expected the value
    // after it and slot its picture. "3" turns to 2 with a "1" on its right or a "2" on its left,
    // and stays 1 between "1" and "2", last after "1" or alone.
    QTest::newRow("3 between 2 and anything") << QStringList{"2", "3", "s"} << 1 << 0 << 2 << 2;
    QTest::newRow("3 between 2 and 1") << QStringList{"2", "3", "1"} << 1 << 0 << 2 << 2;
    QTest::newRow("3 between 1 and 1") << QStringList{"1", "3", "1"} << 1 << 0 << 2 << 2;
    QTest::newRow("3 between 1 and 2") << QStringList{"1", "3", "2"} << 1 << 0 << 1 << 1;
    QTest::newRow("3 first, then 1") << QStringList{"3", "1"} << 0 << 0 << 2 << 2;
    QTest::newRow("3 first, then 2") << QStringList{"3", "2"} << 0 << 0 << 1 << 1;
    QTest::newRow("imported 3. Kl first, then 2. Kl") << QStringList{"3. Kl", "2. Kl"} << 0 << 0 << 1 << 1;
    QTest::newRow("3 last after 2") << QStringList{"2", "3"} << 1 << 0 << 2 << 2;
    QTest::newRow("3 last looks left only") << QStringList{"1", "3"} << 1 << 0 << 1 << 1;
    QTest::newRow("3 alone") << QStringList{"3"} << 0 << 0 << 1 << 1;
    // A wagon already at 1 is left at 1.
    QTest::newRow("fixed orientation kept") << QStringList{"2", "3"} << 1 << 1 << 1 << 1;
    QTest::newRow("4 after restaurant") << QStringList{"b", "4"} << 1 << 0 << 2 << 3;
    QTest::newRow("4 after bistro") << QStringList{"e", "4", "2"} << 1 << 0 << 2 << 3;
    QTest::newRow("4 before 1") << QStringList{"4", "1"} << 0 << 0 << 2 << 3;
    QTest::newRow("4 before 2") << QStringList{"4", "2"} << 0 << 0 << 1 << 4;
    QTest::newRow("6 between 1 and 2") << QStringList{"1", "6", "2"} << 1 << 0 << 2 << 5;
    QTest::newRow("6 between 1 and 1") << QStringList{"1", "6", "1"} << 1 << 0 << 1 << 6;
    QTest::newRow("7 after restaurant") << QStringList{"b", "7"} << 1 << 0 << 2 << 7;
    QTest::newRow("7 before 1") << QStringList{"7", "1"} << 0 << 0 << 1 << 8;
    QTest::newRow("regional 1/2 never turns") << QStringList{"2", "i", "2"} << 1 << 0 << 1 << 9;
    // Both rows 3 and 6 match; the later one (6) decides: right neighbour "1" is no "2".
    QTest::newRow("last matching row decides") << QStringList{"36", "1"} << 0 << 0 << 1 << 1;
}

void TestCells::autoAlign()
{
    QFETCH(QStringList, types);
    QFETCH(int, index);
    QFETCH(int, initial);
    QFETCH(int, expected);
    QFETCH(int, slot);

    auto grid = makeGrid();
    auto train = makeTrain(types);
    for (TORWaggon *w : train->Waggons())
        w->WaggonAlign = initial;
    TORWaggon *w = train->Waggons().at(size_t(index));
    QVERIFY(TORDataToGrid::Instance().FillWaggonCells(2, 0, train.get(), grid.get()));
    QCOMPARE(w->WaggonAlign, expected);
    QCOMPARE(grid->CellPicture(w->GridCol, 2), picture(slot));
    QCOMPARE(grid->CellBrushStyle(w->GridCol, 2), Qt::VerPattern);

    if (initial != 0)
        return;
    // Called on its own, it decides the same and paints the wagon's cell in the grid it is given.
    auto other = makeGrid();
    // Back to 0 so AutoAlignWaggon decides afresh, painting the other grid at the wagon's existing
    // column.
    w->WaggonAlign = 0;
    TORDataToGrid::Instance().AutoAlignWaggon(other.get(), train.get(), index, w);
    QCOMPARE(w->WaggonAlign, expected);
    QCOMPARE(other->CellPicture(w->GridCol, 2), picture(slot));
}

void TestCells::toggleFlipsAndRepaints()
{
    TORDataToGrid &presenter = TORDataToGrid::Instance();
    auto grid = makeGrid(4);
    auto *track = new TORTrack();
    track->No = QStringLiteral("5");
    track->Grid = grid.get();
    // Two identical 1/2 wagons side by side, then a regional 1/2 wagon and a first-class wagon.
    TORTrain *train = makeTrain({"1", "3", "3", "i", "1"}).release();
    track->Trains.push_back(train);
    // The list becomes the presenter's track list; a toggle finds the train through the track
    // whose Grid is the grid passed in.
    presenter.SetTrackList(new QList<TORTrack *>{track});

    QVERIFY(presenter.FillWaggonCells(2, 0, train, grid.get()));
    const auto &w = train->Waggons();
    // The "1" fills 7-8, so the two "3" wagons start at 9 and 11, both at 1 and with equal HTML in
    // their cells.
    QCOMPARE(w[1]->GridCol, 9);
    QCOMPARE(w[2]->GridCol, 11);
    QCOMPARE(w[1]->WaggonAlign, 1);
    QCOMPARE(w[2]->WaggonAlign, 1);
    QCOMPARE(grid->Cell(11, 2), grid->Cell(10, 2));

    // A click on the second wagon turns that wagon, not its identical neighbour.
    presenter.ToggleWaggonAlign(2, 11, grid.get(), nullptr);
    QCOMPARE(w[1]->WaggonAlign, 1);
    QCOMPARE(w[2]->WaggonAlign, 2);
    // Turned to 2: green background and picture 2, while its neighbour keeps picture 1.
    QCOMPARE(grid->CellColor(11, 2), rgb(0, 128, 0));
    QCOMPARE(grid->CellPicture(11, 2), picture(2));
    QCOMPARE(grid->CellPicture(9, 2), picture(1));

    // The right half of a wagon turns the wagon; turning twice restores it.
    presenter.ToggleWaggonAlign(2, 10, grid.get(), nullptr);
    QCOMPARE(w[1]->WaggonAlign, 2);
    QCOMPARE(grid->CellPicture(9, 2), picture(2));
    presenter.ToggleWaggonAlign(2, 9, grid.get(), nullptr);
    QCOMPARE(w[1]->WaggonAlign, 1);
    QCOMPARE(grid->CellColor(9, 2), rgb(255, 255, 0));
    QCOMPARE(grid->CellPicture(9, 2), picture(1));
    QCOMPARE(grid->CellBrushStyle(9, 2), Qt::VerPattern);

    // Any other value becomes 1.
    w[2]->WaggonAlign = 0;
    presenter.ToggleWaggonAlign(2, 11, grid.get(), nullptr);
    QCOMPARE(w[2]->WaggonAlign, 1);
    QCOMPARE(grid->CellPicture(11, 2), picture(1));

    // Wagons of no group stay as they are.
    presenter.ToggleWaggonAlign(2, w[3]->GridCol, grid.get(), nullptr);
    QCOMPARE(w[3]->WaggonAlign, 1);
    QCOMPARE(grid->CellPicture(w[3]->GridCol, 2), picture(9));
    presenter.ToggleWaggonAlign(2, w[4]->GridCol, grid.get(), nullptr);
    // The first-class wagon keeps 0, yellow and no picture.
    QCOMPARE(w[4]->WaggonAlign, 0);
    QCOMPARE(grid->CellColor(w[4]->GridCol, 2), rgb(255, 255, 0));
    QCOMPARE(grid->CellPicture(w[4]->GridCol, 2), nullptr);

    // A grid that belongs to no track turns nothing.
    auto stranger = makeGrid(4);
    presenter.ToggleWaggonAlign(2, 9, stranger.get(), nullptr);
    QCOMPARE(w[1]->WaggonAlign, 1);

    // A new, empty list replaces this one so later tests do not see this track.
    presenter.ClearTrackList();
    presenter.CreateTrackList();
}

void TestCells::toggleOnTheActivePage()
{
    TORDataToGrid &presenter = TORDataToGrid::Instance();
    auto *track = new TORTrack();
    track->No = QStringLiteral(" 5 ");
    TORTrain *train = makeTrain({"2", "3", "2"}).release();
    track->Trains.push_back(train);
    presenter.SetTrackList(new QList<TORTrack *>{track});
    QTabWidget tabs;
    // Building the pages fills row 2 from column 7: the "3" between two "2"s starts at column 9
    // and is turned to 2.
    QVERIFY(presenter.BuildTrackPages(&tabs, 2));
    TORWaggon *w = train->Waggons().at(1);
    QCOMPARE(w->GridRow, 2);
    QCOMPARE(w->GridCol, 9);
    QCOMPARE(w->WaggonAlign, 2);

    // Another page is active: its track has no wagon there.
    tabs.setCurrentIndex(tabs.count() - 1);
    QCOMPARE(tabs.tabText(tabs.currentIndex()), QStringLiteral("Zugspeicher"));
    // With the tab widget given, the current page decides; the store page has no wagon at column
    // 9, so nothing turns.
    presenter.ToggleWaggonAlign(2, 9, nullptr, &tabs);
    QCOMPARE(w->WaggonAlign, 2);

    tabs.setCurrentIndex(0);
    // The page's own grid is used, whatever grid is passed along.
    auto stranger = makeGrid(4);
    // Column 10, the right half, turns the wagon from 2 back to 1 on the track's own grid; the
    // stranger grid stays blank.
    presenter.ToggleWaggonAlign(2, 10, stranger.get(), &tabs);
    QCOMPARE(w->WaggonAlign, 1);
    QCOMPARE(track->Grid->CellPicture(9, 2), picture(1));
    QCOMPARE(track->Grid->CellColor(9, 2), rgb(255, 255, 0));
    QCOMPARE(stranger->CellPicture(9, 2), nullptr);

    TORMain::Instance().ClearAllPages(&tabs);
    presenter.ClearTrackList();
    presenter.CreateTrackList();
}

// ---- texts from data are never markup ----

namespace {
// What a cell shows: its document as the grid's delegate lays it out, as plain text with the
// line breaks as blanks.
QString shownText(HtmlGrid &grid, int col, int row)
{
    auto *delegate = qobject_cast<HtmlGridDelegate *>(grid.itemDelegate());
    auto *model = qobject_cast<HtmlGridModel *>(grid.model());
    if (!delegate || !model)
        return QStringLiteral("(no delegate)");
    // A merged block's content sits at its top-left cell.
    const QRect block = grid.MergedRect(col, row);
    const HtmlGridCell *cell = model->CellAt(block.left(), block.top());
    if (!cell)
        return QString();
    // Lays the cell out 400 pixels wide with the grid's font.
    QTextDocument *doc = delegate->Document(*cell, 400, grid.font());
    return doc ? doc->toPlainText().simplified() : QStringLiteral("(no document)");
}
} // namespace

void TestCells::hostileTextsShowLiterally_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("angle brackets") << QStringLiteral("Basel <SBB>");
    QTest::newRow("unclosed tag") << QStringLiteral("Umstieg <5 Min");
    QTest::newRow("markup") << QStringLiteral("<font color=red size=7><b>Rot</b></font>");
    QTest::newRow("entities") << QStringLiteral("A &amp; B &nbsp;&#60;&lt;");
    QTest::newRow("picture") << QStringLiteral("<img src=\"/etc/hostname\">");
    // Table openings repeated until the text has at least 2048 characters.
    QString tables;
    while (tables.size() < 2048)
        tables += QStringLiteral("<table><tr><td>");
    QTest::newRow("nested tables") << tables;
}

void TestCells::hostileTextsShowLiterally()
{
    QFETCH(QString, text);
    TORDataToGrid &presenter = TORDataToGrid::Instance();
    auto *track = new TORTrack();
    track->SetRows(text + QStringLiteral(";") + text, QString(), QStringLiteral("5"));
    TORTrain *train = makeTrain({"2"}).release();
    // The same text goes into the header, the marker and every train and wagon field that a cell
    // shows.
    train->Marker = text;
    train->Time = text;
    train->Type = train->Type2 = train->Type3 = train->Type4 = text;
    train->No = train->No2 = train->No3 = train->No4 = text;
    train->Name = text;
    train->Anno = text;
    train->Dest = text;
    train->DestVia = QStringList{text, text};
    TORWaggon *w = train->Waggons().front();
    w->No = text;
    w->DiffDest = text;
    w->Symbols = text;
    track->Trains.push_back(train);
    presenter.SetTrackList(new QList<TORTrack *>{track});
    QTabWidget tabs;
    QVERIFY(presenter.BuildTrackPages(&tabs, 2));
    HtmlGrid &grid = *track->Grid;
    QCOMPARE(train->GridRow, 2);

    // simplified() collapses whitespace, as shownText does, so both sides compare alike.
    const QString literal = text.simplified();
    // times is how often the text must appear: four types and four numbers, name and notes,
    // destination and two vias, and the wagon's number, differing destination and symbols.
    const struct {
        const char *what;
        int col, row, times;
    } cells[] = {{"header", 0, 0, 1}, {"marker", 0, 2, 1}, {"time", 1, 2, 1}, {"numbers", 2, 2, 8},
                 {"name and notes", 3, 2, 2}, {"destination and vias", 5, 2, 3},
                 {"wagon", w->GridCol, 2, 3}};
    for (const auto &c : cells) {
        if (c.row == 0 && text.contains(QLatin1Char(';')))
            continue; // the header line is split at its semicolons
        const QString shown = shownText(grid, c.col, c.row);
        QVERIFY2(shown.count(literal) == c.times,
                 qPrintable(QStringLiteral("%1 shows \"%2\"").arg(QLatin1String(c.what), shown.left(300))));
        // The hint of a cell too long to show is its literal text.
        QCOMPARE(HtmlGrid::PlainText(grid.Cell(c.col, c.row)).simplified().count(literal), c.times);
    }

    TORMain::Instance().ClearAllPages(&tabs);
    presenter.ClearTrackList();
    presenter.CreateTrackList();
}

void TestCells::cellsLoadNoResources()
{
    // A picture named by a cell's markup is never read, wherever it lies.
    const QString file = m_dir.filePath(QStringLiteral("secret.png"));
    // A real image file, so reading it would succeed if the document tried.
    QImage secret(4, 4, QImage::Format_RGB32);
    secret.fill(Qt::red);
    QVERIFY(secret.save(file));
    auto grid = makeGrid();
    grid->SetCell(1, 1, QStringLiteral("<img src=\"%1\">").arg(file));
    auto *delegate = qobject_cast<HtmlGridDelegate *>(grid->itemDelegate());
    auto *model = qobject_cast<HtmlGridModel *>(grid->model());
    QVERIFY(delegate && model && model->CellAt(1, 1));
    QTextDocument *doc = delegate->Document(*model->CellAt(1, 1), 200, grid->font());
    QVERIFY(doc);
    // Neither the bare path nor its file URL resolves to a resource of the document.
    QVERIFY(doc->resource(QTextDocument::ImageResource, QUrl(file)).isNull());
    QVERIFY(doc->resource(QTextDocument::ImageResource, QUrl::fromLocalFile(file)).isNull());
}

QTEST_MAIN(TestCells)
#include "tst_cells.moc"
