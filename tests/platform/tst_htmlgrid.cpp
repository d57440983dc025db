/*
 * Qt Test cases for HtmlGrid, a table view that stores an HTML fragment per cell together with
 * colours, brushes, pictures, objects and merged blocks. The cases cover the static text
 * translation, cell and row storage, merged blocks, mouse and key handling with its signals,
 * editing and row deletion through callbacks, fit checks and hints, HTML export, storage size, the
 * render caches, painting and frozen bands. ShownGrid shows the widget and waits until it is
 * exposed, which the cases that click, paint or read viewport geometry need; the other cases use a
 * grid that is never shown. HtmlGrid's own methods take column then row, while the inherited
 * columnSpan, rowSpan and model()->index take row then column.
 */
#include "platform/HtmlGrid.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

namespace {
// Font tags with a point size, in the form the cell fragments use; ToQtRichText rewrites such a
// size into a CSS font-size.
const QString F8 = QStringLiteral("<font face=\"Arial\" size=\"8pt\">");
const QString F7 = QStringLiteral("<font face=\"Arial\" size=\"7pt\">");
const QString CRLF = QStringLiteral("\r\n");

// Four CR LF ended lines: bold type and number, then three lines holding one non-breaking space
// each. PlainText turns 597 into "ICE 597\n \n \n ".
QString TrainNumberCell(int n)
{
    return F8 + QStringLiteral("<b>ICE</b>&nbsp;%1</font>").arg(n) + CRLF + F8
        + QStringLiteral("&nbsp;</font>") + CRLF + F8 + QStringLiteral("&nbsp;</font>") + CRLF + F8
        + QStringLiteral("&nbsp;</font>") + CRLF;
}

// Three CR LF ended lines: two empty runs joined by a non-breaking space, a run in another face,
// and the number.
QString WagonCell(int number)
{
    return F7 + QStringLiteral("</font>&nbsp;") + F7 + QStringLiteral("</font>") + CRLF
        + QStringLiteral("<font face=\"Ferno\" size=\"7pt\">BKz</font>") + CRLF + F7
        + QString::number(number) + QStringLiteral("</font>") + CRLF;
}

// A grid the size of a small page, shown so that geometry and painting are real.
struct ShownGrid {
    HtmlGrid grid;
    explicit ShownGrid(int cols = 12, int rows = 20, int colWidth = 50, int rowHeight = 30)
    {
        grid.SetColCount(cols);
        grid.SetRowCount(rows);
        grid.SetDefaultColWidth(colWidth);
        grid.SetDefaultRowHeight(rowHeight);
        // At 50 by 30 pixel cells the default 12 by 20 grid is larger than this 400 by 300 window,
        // so it can scroll.
        grid.resize(400, 300);
        grid.show();
        grid.activateWindow();
        grid.setFocus();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
    }
    // Centre of a cell in viewport coordinates (unscrolled grid).
    QPoint Centre(int col, int row) const
    {
        // For a merged block this is the middle of the raw cell, not of the block, which lets
        // tests click its right half.
        return QPoint(grid.columnViewportPosition(col) + grid.columnWidth(col) / 2,
                      grid.rowViewportPosition(row) + grid.rowHeight(row) / 2);
    }
};

QImage Render(HtmlGrid &grid)
{
    // Grabbing the viewport forces a paint, which the cache cases count and the colour cases
    // sample by pixel.
    return grid.viewport()->grab().toImage();
}
} // namespace

class TestHtmlGrid : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // QSignalSpy can record only signals whose argument types are registered, and the mouse
        // and key signals carry these event pointers.
        qRegisterMetaType<QMouseEvent *>();
        qRegisterMetaType<QKeyEvent *>();
    }
    void richText_data();
    void richText();
    void richTextIsUnderstoodByQt();
    void plainText_data();
    void plainText();

    void contentAndAttributes();
    void rowsKeepContentAndDropRemoved();
    void emptyCellsAreNotStored();

    void mergeReplacesOverlappedBlocks_data();
    void mergeReplacesOverlappedBlocks();
    void threeMergesPerRowJoinEveryRow();
    void blocksFoundOnALongRow();
    void mergesFollowRemovedRows();
    void coveredCellReadsBlockText();
    void spansFollowAppendedRows();

    void mouseToCell();
    void clickSelectsAndSignals();
    void shiftAndCtrlClick();
    void rightClickKeepsSelection();
    void setSelectionIsSilent();
    void keyHandlerConsumesArrows();

    void editOnlyWhereAllowed();
    void deleteRowAsksFirst();

    void textFitsAndHints();
    void htmlExport();

    void largePageStaysSmall();
    void secondPaintHitsCache();
    void transparentPictureAndHatch();
    void frozenRowsAndColumnsStayInView();
};

// ---------------------------------------------------------------- text translation

void TestHtmlGrid::richText_data()
{
    QTest::addColumn<QString>("fragment");
    QTest::addColumn<QString>("expected");
    // A size given in pt becomes a style font-size, placed before any existing style and with the
    // size attribute removed; a plain HTML size stays as it is. CR LF or a lone LF between lines
    // becomes <br>, and the final break is dropped. When a break follows closing tags, the <br>
    // goes before the first of them, so it stays inside the font run. An LF inside the last run
    // disappears together with the final break.
    QTest::newRow("point size becomes a style")
        << F8 + "Mainz</font>" << "<font face=\"Arial\" style=\"font-size:8pt\">Mainz</font>";
    QTest::newRow("HTML size untouched") << "<font size=\"3\">x</font>" << "<font size=\"3\">x</font>";
    QTest::newRow("existing style extended")
        << "<font size=\"10pt\" style=\"color:red\">x</font>"
        << "<font style=\"font-size:10pt;color:red\">x</font>";
    QTest::newRow("unquoted size") << "<FONT size=7pt>x</FONT>" << "<FONT style=\"font-size:7pt\">x</FONT>";
    QTest::newRow("CR LF between lines, last one dropped") << "a\r\nb\r\n" << "a<br>b";
    QTest::newRow("lone LF") << "a\nb" << "a<br>b";
    QTest::newRow("blank line kept") << "a\r\n\r\nb" << "a<br><br>b";
    QTest::newRow("bold and nbsp kept") << "<b>ICE</b>&nbsp;597" << "<b>ICE</b>&nbsp;597";
    QTest::newRow("remark line with its own LF")
        << F8 + "Name</font>\r\n" + F8 + "Bistro\n</font>\r\n"
        << "<font face=\"Arial\" style=\"font-size:8pt\">Name<br></font>"
           "<font face=\"Arial\" style=\"font-size:8pt\">Bistro</font>";
    QTest::newRow("break inside the closing tags")
        << "<b>" + F8 + "Frankfurt</font></b>\r\n<b>" + F8 + "(Main)</font></b>\r\n"
        << "<b><font face=\"Arial\" style=\"font-size:8pt\">Frankfurt<br></font></b>"
           "<b><font face=\"Arial\" style=\"font-size:8pt\">(Main)</font></b>";
}

void TestHtmlGrid::richText()
{
    QFETCH(QString, fragment);
    QFETCH(QString, expected);
    QCOMPARE(HtmlGrid::ToQtRichText(fragment), expected);
}

void TestHtmlGrid::richTextIsUnderstoodByQt()
{
    QTextDocument doc;
    doc.setHtml(HtmlGrid::ToQtRichText(TrainNumberCell(597)));
    // toPlainText replaces the non-breaking spaces with ordinary spaces, so the three padding
    // lines read as single blanks.
    QCOMPARE(doc.toPlainText(), QStringLiteral("ICE 597\n \n \n "));
    const QTextBlock block = doc.firstBlock();
    const QTextCharFormat first = block.begin().fragment().charFormat();
    // Qt reads the translated style as 8 points, and the bold and the Arial face survive the
    // translation.
    QCOMPARE(first.fontPointSize(), 8.0);
    QCOMPARE(first.fontWeight(), int(QFont::Bold));
    QVERIFY(first.fontFamilies().toStringList().contains(QStringLiteral("Arial")));
}

void TestHtmlGrid::plainText_data()
{
    QTest::addColumn<QString>("fragment");
    QTest::addColumn<QString>("expected");
    // Tags are removed, lines are joined by \n without a trailing one, and named, decimal and hex
    // entities are decoded. An unknown entity stays literal, and <br> is recognised in either case
    // and with a slash.
    QTest::newRow("train numbers") << TrainNumberCell(597) << "ICE 597\n \n \n ";
    QTest::newRow("destination")
        << F8 + "Fulda</font>\r\n<b>" + F8 + "Frankfurt</font></b>\r\n<b>" + F8 + "(Main)</font></b>\r\n"
        << "Fulda\nFrankfurt\n(Main)";
    QTest::newRow("entities") << "&lt;&amp;&gt;&quot;&#65;&#x42;&unknown;" << "<&>\"AB&unknown;";
    QTest::newRow("br tag") << "a<br>b<BR/>c" << "a\nb\nc";
    QTest::newRow("plain text unchanged") << "cx" << "cx";
}

void TestHtmlGrid::plainText()
{
    QFETCH(QString, fragment);
    QFETCH(QString, expected);
    QCOMPARE(HtmlGrid::PlainText(fragment), expected);
}

// ---------------------------------------------------------------- content

void TestHtmlGrid::contentAndAttributes()
{
    HtmlGrid grid;
    grid.SetColCount(10);
    grid.SetRowCount(5);
    QImage picture(10, 5, QImage::Format_RGB32);
    int train = 0;

    grid.SetCell(3, 2, QStringLiteral("<b>x</b>"));
    grid.SetCellColor(3, 2, Qt::red);
    grid.SetCellBrushStyle(3, 2, Qt::VerPattern);
    grid.SetCellFontColor(3, 2, Qt::white);
    grid.SetCellPicture(3, 2, &picture, true, 1);
    grid.SetCellObject(0, 2, &train);
    // The merge comes after the attributes; below, the block origin still reports all of them.
    grid.MergeCells(3, 2, 2, 1);

    QCOMPARE(grid.Cell(3, 2), QStringLiteral("<b>x</b>"));
    QCOMPARE(grid.CellColor(3, 2), QColor(Qt::red));
    QCOMPARE(grid.CellBrushStyle(3, 2), Qt::VerPattern);
    QCOMPARE(grid.CellFontColor(3, 2), QColor(Qt::white));
    QCOMPARE(grid.CellPicture(3, 2), &picture);
    QCOMPARE(grid.CellObject(0, 2), static_cast<void *>(&train));
    // An untouched cell reports an invalid colour and a solid brush, the values ClearRow returns
    // to.
    QCOMPARE(grid.CellColor(2, 2), QColor()); // untouched neighbour
    QCOMPARE(grid.CellBrushStyle(2, 2), Qt::SolidPattern);

    grid.RemoveCellPicture(3, 2);
    QCOMPARE(grid.CellPicture(3, 2), nullptr);

    // ClearRow drops the row's text, colours, pictures and merges, but keeps the object in column
    // 0.
    grid.ClearRow(2);
    QCOMPARE(grid.Cell(3, 2), QString());
    QCOMPARE(grid.CellColor(3, 2), QColor());
    QCOMPARE(grid.CellFontColor(3, 2), QColor());
    QVERIFY(!grid.IsMergedCell(3, 2));
    QCOMPARE(grid.columnSpan(2, 3), 1);
    // The row's train stays; the program writes the row anew around it.
    QCOMPARE(grid.CellObject(0, 2), static_cast<void *>(&train));

    // Out of range is ignored, never a crash.
    grid.SetCell(10, 0, QStringLiteral("x"));
    grid.SetCell(-1, 0, QStringLiteral("x"));
    QCOMPARE(grid.Cell(10, 0), QString());
    // The one stored cell is the object at (0, 2): ClearRow emptied (3, 2), and the out-of-range
    // writes stored nothing.
    QCOMPARE(grid.StoredCellCount(), 1);
}

void TestHtmlGrid::rowsKeepContentAndDropRemoved()
{
    HtmlGrid grid;
    grid.SetColCount(5);
    grid.SetRowCount(6);
    int objects[6];
    for (int r = 0; r < 6; ++r) {
        grid.SetCell(1, r, QString::number(r));
        grid.SetCellObject(0, r, &objects[r]);
        grid.SetRowHeight(r, 20 + r);
    }
    // Rows 1 and 2 go, so old row 3 becomes row 1 with its text, its object and its height 23,
    // which is 20 plus 3.
    grid.RemoveRows(1, 2);
    QCOMPARE(grid.RowCount(), 4);
    QCOMPARE(grid.Cell(1, 0), QStringLiteral("0"));
    QCOMPARE(grid.Cell(1, 1), QStringLiteral("3"));
    QCOMPARE(grid.CellObject(0, 1), static_cast<void *>(&objects[3]));
    QCOMPARE(grid.RowHeightAt(1), 23);

    // Shrinking to 2 rows and growing back to 4 keeps rows 0 and 1. Rows 2 and 3 come back empty
    // and without objects.
    grid.SetRowCount(2);
    grid.SetRowCount(4);
    QCOMPARE(grid.Cell(1, 1), QStringLiteral("3"));
    QCOMPARE(grid.Cell(1, 2), QString());
    QCOMPARE(grid.CellObject(0, 3), nullptr);

    grid.AddRow();
    QCOMPARE(grid.RowCount(), 5);
    // Dropping column 1 loses its text for good, and widening again does not restore it; column 0
    // and its object survive.
    grid.SetColCount(1);
    QCOMPARE(grid.Cell(1, 0), QString());
    grid.SetColCount(5);
    QCOMPARE(grid.Cell(1, 0), QString());
    QCOMPARE(grid.CellObject(0, 0), static_cast<void *>(&objects[0]));
}

void TestHtmlGrid::emptyCellsAreNotStored()
{
    HtmlGrid grid;
    grid.SetColCount(100);
    grid.SetRowCount(50);
    // A cell is stored only while it holds text or an attribute; an empty text or an invalid
    // colour removes it again.
    QCOMPARE(grid.StoredCellCount(), 0);
    grid.SetCell(5, 5, QStringLiteral("a"));
    grid.SetCellColor(6, 5, Qt::gray);
    QCOMPARE(grid.StoredCellCount(), 2);
    grid.SetCell(5, 5, QString());
    grid.SetCellColor(6, 5, QColor());
    QCOMPARE(grid.StoredCellCount(), 0);
}

// ---------------------------------------------------------------- merges

void TestHtmlGrid::mergeReplacesOverlappedBlocks_data()
{
    QTest::addColumn<QRect>("first");
    QTest::addColumn<QRect>("second");
    // A new merge that overlaps an old block replaces it where they meet. The old block keeps its
    // rectangular rest, and when the rest is L-shaped its origin ends up as a single cell, which
    // IsMergedCell then reports as not merged.
    QTest::addColumn<QRect>("firstAfter"); // what is left of the first block, 1x1 if nothing
    QTest::newRow("same place") << QRect(2, 2, 2, 2) << QRect(2, 2, 3, 1) << QRect(2, 2, 3, 1);
    QTest::newRow("lower half taken") << QRect(2, 2, 2, 2) << QRect(2, 3, 2, 2) << QRect(2, 2, 2, 1);
    QTest::newRow("right half taken") << QRect(2, 2, 2, 2) << QRect(3, 2, 2, 2) << QRect(2, 2, 1, 2);
    QTest::newRow("corner taken breaks it up") << QRect(2, 2, 2, 2) << QRect(3, 3, 2, 2) << QRect(2, 2, 1, 1);
    QTest::newRow("no overlap") << QRect(2, 2, 2, 1) << QRect(4, 2, 2, 1) << QRect(2, 2, 2, 1);
}

void TestHtmlGrid::mergeReplacesOverlappedBlocks()
{
    QFETCH(QRect, first);
    QFETCH(QRect, second);
    QFETCH(QRect, firstAfter);
    HtmlGrid grid;
    grid.SetColCount(8);
    grid.SetRowCount(8);
    grid.MergeCells(first.x(), first.y(), first.width(), first.height());
    grid.MergeCells(second.x(), second.y(), second.width(), second.height());
    // MergedRect returns the block that contains the cell, or the 1 by 1 rectangle of the cell
    // itself.
    QCOMPARE(grid.MergedRect(second.x(), second.y()), second);
    QCOMPARE(grid.MergedRect(first.x(), first.y()), firstAfter);
    // The view's spans agree with the blocks.
    QCOMPARE(grid.columnSpan(second.y(), second.x()), second.width());
    QCOMPARE(grid.rowSpan(second.y(), second.x()), second.height());
    QCOMPARE(grid.columnSpan(firstAfter.y(), firstAfter.x()), firstAfter.width());
    QCOMPARE(grid.rowSpan(firstAfter.y(), firstAfter.x()), firstAfter.height());
    QCOMPARE(grid.IsMergedCell(firstAfter.x(), firstAfter.y()),
             firstAfter.width() > 1 || firstAfter.height() > 1);
}

void TestHtmlGrid::blocksFoundOnALongRow()
{
    // A formation row of many two-column objects, with a two-row block reaching into it from
    // the row above: every cell must find its own block, the predecessor by column included.
    HtmlGrid grid;
    grid.SetColCount(2000);
    grid.SetRowCount(6);
    std::vector<QRect> blocks{QRect(1, 2, 3, 2)};
    // Column 4 up to 1998 in steps of 2 gives 998 one-row blocks on row 3, to the right of the
    // two-row block covering columns 1 to 3.
    for (int c = 4; c + 1 < 2000; c += 2)
        blocks.emplace_back(c, 3, 2, 1);
    for (const QRect &b : blocks)
        grid.MergeCells(b.x(), b.y(), b.width(), b.height());
    // All 12000 cells are checked against a brute-force search over the block list.
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 2000; ++col) {
            QRect expected(col, row, 1, 1);
            for (const QRect &b : blocks)
                if (b.contains(col, row))
                    expected = b;
            QCOMPARE(grid.MergedRect(col, row), expected);
        }
    // Across the boundary of two blocks: both give way, and their one-cell rests are no blocks.
    grid.MergeCells(5, 3, 2, 1);
    QCOMPARE(grid.MergedRect(5, 3), QRect(5, 3, 2, 1));
    QCOMPARE(grid.MergedRect(4, 3), QRect(4, 3, 1, 1));
    QCOMPARE(grid.MergedRect(7, 3), QRect(7, 3, 1, 1));
    QCOMPARE(grid.MergedRect(8, 3), QRect(8, 3, 2, 1));
    QCOMPARE(grid.MergedRect(2, 3), QRect(1, 2, 3, 2));
}

void TestHtmlGrid::threeMergesPerRowJoinEveryRow()
{
    HtmlGrid grid;
    grid.SetColCount(10);
    grid.SetRowCount(30);
    // A three-row block above the loop. Row 13 is the first row requested, so the loop never
    // overlaps this block.
    grid.MergeCells(7, 10, 2, 3);
    for (int r = 13; r < grid.RowCount(); ++r) {
        // Each row asks for two-row blocks, and the next row's requests take their lower halves,
        // so every block ends one row high. At column 9 that leaves a single cell, which is not a
        // block.
        grid.MergeCells(9, r, 1, 2);
        grid.MergeCells(7, r, 2, 2);
        grid.MergeCells(5, r, 2, 2);
    }
    QCOMPARE(grid.MergedRect(8, 12), QRect(7, 10, 2, 3));
    for (int r = 13; r < 29; ++r) {
        QCOMPARE(grid.MergedRect(6, r), QRect(5, r, 2, 1));
        QCOMPARE(grid.MergedRect(8, r), QRect(7, r, 2, 1));
        QVERIFY(!grid.IsMergedCell(9, r));
        QCOMPARE(grid.columnSpan(r, 5), 2);
        QCOMPARE(grid.rowSpan(r, 5), 1);
        QCOMPARE(grid.columnSpan(r, 7), 2);
        QCOMPARE(grid.rowSpan(r, 7), 1);
    }
    // The last requests reach below the grid and are cut at its end.
    QCOMPARE(grid.MergedRect(5, 29), QRect(5, 29, 2, 1));
    QCOMPARE(grid.MergedRect(7, 29), QRect(7, 29, 2, 1));

    // With one row more the last pair stays joined downwards.
    HtmlGrid taller;
    taller.SetColCount(10);
    taller.SetRowCount(31);
    for (int r = 13; r < 30; ++r) {
        taller.MergeCells(9, r, 1, 2);
        taller.MergeCells(7, r, 2, 2);
        taller.MergeCells(5, r, 2, 2);
    }
    // With 31 rows, the requests at row 29 cover rows 29 and 30, and nothing overlaps them
    // afterwards, so they stay two rows high.
    QCOMPARE(taller.MergedRect(5, 30), QRect(5, 29, 2, 2));
    QCOMPARE(taller.MergedRect(9, 30), QRect(9, 29, 1, 2));
    QCOMPARE(taller.MergedRect(5, 28), QRect(5, 28, 2, 1));
}

void TestHtmlGrid::mergesFollowRemovedRows()
{
    HtmlGrid grid;
    grid.SetColCount(10);
    grid.SetRowCount(10);
    grid.MergeCells(3, 5, 2, 1);
    grid.MergeCells(0, 1, 1, 4);   // rows 1..4
    grid.MergeCells(7, 2, 2, 1);   // goes with its row
    // Removing rows 2 and 3 moves the block on row 5 up to row 3, shortens the block spanning rows
    // 1 to 4 to rows 1 and 2, and removes the block on row 2.
    grid.RemoveRows(2, 2);
    QCOMPARE(grid.MergedRect(3, 3), QRect(3, 3, 2, 1));
    QCOMPARE(grid.MergedRect(0, 1), QRect(0, 1, 1, 2));
    QVERIFY(!grid.IsMergedCell(7, 2));
    QCOMPARE(grid.columnSpan(3, 3), 2);
    QCOMPARE(grid.rowSpan(1, 0), 2);

    // Splitting through a covered cell dissolves the whole block, not just that cell.
    grid.SplitCell(4, 3);
    QVERIFY(!grid.IsMergedCell(3, 3));
    QCOMPARE(grid.columnSpan(3, 3), 1);

    // A block inside column 0 survives the column cut. Cutting to 2 rows leaves only row 1 of it,
    // a single cell and so no longer merged.
    grid.SetColCount(1);
    QCOMPARE(grid.MergedRect(0, 1), QRect(0, 1, 1, 2));
    grid.SetRowCount(2);
    QVERIFY(!grid.IsMergedCell(0, 1));
}

void TestHtmlGrid::coveredCellReadsBlockText()
{
    HtmlGrid grid;
    grid.SetColCount(10);
    grid.SetRowCount(3);
    grid.SetCell(7, 2, WagonCell(12));
    grid.MergeCells(7, 2, 2, 1);
    // A covered cell reads the text of its block's origin, while it stores nothing of its own, as
    // the empty read after the split shows.
    QCOMPARE(grid.Cell(8, 2), WagonCell(12));
    grid.SplitCell(7, 2);
    QCOMPARE(grid.Cell(8, 2), QString());
}

void TestHtmlGrid::spansFollowAppendedRows()
{
    // Rows appended one by one between merges, as a page is built.
    ShownGrid shown(12, 0, 50, 30);
    HtmlGrid &grid = shown.grid;
    for (int r = 0; r < 6; ++r) {
        // Each row is merged as soon as it is added; the second block alternates between columns 5
        // and 6.
        grid.AddRow();
        grid.MergeCells(3, r, 2, 1);
        grid.MergeCells(5 + r % 2, r, 2, 1);
    }
    // A click right away selects the whole block ...
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, shown.Centre(4, 5));
    QCOMPARE(grid.Selection(), QRect(3, 5, 2, 1));
    // ... and the view's spans are those of the grid.
    for (int r = 0; r < 6; ++r) {
        QCOMPARE(grid.columnSpan(r, 3), 2);
        QCOMPARE(grid.columnSpan(r, 5 + r % 2), 2);
        QCOMPARE(grid.columnSpan(r, 8), 1);
    }
    grid.AddRow();
    // QTRY_COMPARE keeps the event loop running until the span appears or a timeout passes, so
    // updates made after AddRow returns still count.
    QTRY_COMPARE(grid.columnSpan(5, 3), 2);
    QCOMPARE(grid.columnSpan(6, 3), 1);
}

// ---------------------------------------------------------------- mouse and selection

void TestHtmlGrid::mouseToCell()
{
    ShownGrid shown(12, 20, 50, 30);
    HtmlGrid &grid = shown.grid;
    grid.SetColWidth(0, 30);
    grid.MergeCells(3, 2, 2, 1);
    int col = 0, row = 0;
    QVERIFY(grid.MouseToCell(QPoint(5, 5), col, row));
    QCOMPARE(QPoint(col, row), QPoint(0, 0));
    // Column 0 is 30 pixels wide, so x = 90 lies in column 2 (pixels 80 to 129) and y = 92 lies in
    // row 3 (pixels 90 to 119).
    QVERIFY(grid.MouseToCell(QPoint(30 + 50 + 10, 30 * 3 + 2), col, row));
    QCOMPARE(QPoint(col, row), QPoint(2, 3));
    // Right half of a merged block: the raw cell.
    QVERIFY(grid.MouseToCell(shown.Centre(4, 2), col, row));
    QCOMPARE(QPoint(col, row), QPoint(4, 2));
    // MouseToCell gives the raw cell (4, 2), while indexAt gives the block origin at column 3.
    QCOMPARE(grid.indexAt(shown.Centre(4, 2)), grid.model()->index(2, 3));
    QVERIFY(!grid.MouseToCell(QPoint(-1, 5), col, row));
    // A miss returns false and also sets both outputs to -1.
    QCOMPARE(QPoint(col, row), QPoint(-1, -1));

    // Below the last row there is no cell.
    grid.SetRowCount(3);
    // Three rows of 30 pixels end at y = 89, so y = 95 hits no cell.
    QVERIFY(!grid.MouseToCell(QPoint(10, 30 * 3 + 5), col, row));
    QCOMPARE(QPoint(col, row), QPoint(-1, -1));
}

void TestHtmlGrid::clickSelectsAndSignals()
{
    ShownGrid shown;
    HtmlGrid &grid = shown.grid;
    QSignalSpy selected(&grid, &HtmlGrid::CellSelected);
    QSignalSpy down(&grid, &HtmlGrid::GridMouseDown);
    QSignalSpy up(&grid, &HtmlGrid::GridMouseUp);
    QSignalSpy dbl(&grid, &HtmlGrid::CellDblClicked);

    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, shown.Centre(3, 4));
    QCOMPARE(grid.Selection(), QRect(3, 4, 1, 1));
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.at(0).at(0).toInt(), 3);
    QCOMPARE(selected.at(0).at(1).toInt(), 4);
    QCOMPARE(down.count(), 1);
    // The first argument of the mouse signals is not checked; column and row come at positions 1
    // and 2.
    QCOMPARE(down.at(0).at(1).toInt(), 3);
    QCOMPARE(down.at(0).at(2).toInt(), 4);
    QCOMPARE(up.count(), 1);
    QCOMPARE(up.at(0).at(1).toInt(), 3);

    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, shown.Centre(5, 6));
    QCOMPARE(dbl.count(), 1);
    QCOMPARE(dbl.at(0).at(0).toInt(), 5);
    QCOMPARE(dbl.at(0).at(1).toInt(), 6);
    // Without a CanEditCell callback a double click only signals; no editor opens.
    QVERIFY(!grid.isPersistentEditorOpen(grid.model()->index(6, 5)));
    QVERIFY(!grid.IsEditing());

    // Outside the cells the coordinates are -1.
    grid.SetColCount(2);
    grid.SetRowCount(2);
    down.clear();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 200));
    QCOMPARE(down.count(), 1);
    QCOMPARE(down.at(0).at(1).toInt(), -1);
    QCOMPARE(down.at(0).at(2).toInt(), -1);
}

void TestHtmlGrid::shiftAndCtrlClick()
{
    ShownGrid shown;
    HtmlGrid &grid = shown.grid;
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, shown.Centre(4, 5));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ShiftModifier, shown.Centre(2, 7));
    // Shift extends from (4, 5) to (2, 7), giving columns 2 to 4 and rows 5 to 7.
    QCOMPARE(grid.Selection(), QRect(2, 5, 3, 3));

    // A merged block is selected whole.
    grid.MergeCells(6, 1, 2, 1);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, shown.Centre(7, 1));
    QCOMPARE(grid.Selection(), QRect(6, 1, 2, 1));

    // Without disjoint selection Ctrl+click extends the one range.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, shown.Centre(1, 1));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, shown.Centre(3, 3));
    // Control extends the one range from (1, 1) to (3, 3), which selects 3 times 3, or 9, indexes.
    QCOMPARE(grid.selectionModel()->selectedIndexes().size(), 9);
    QCOMPARE(grid.Selection(), QRect(1, 1, 3, 3));

    grid.SetDisjointSelection(true);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, shown.Centre(1, 1));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, shown.Centre(3, 3));
    QCOMPARE(grid.selectionModel()->selectedIndexes().size(), 2);
    QVERIFY(grid.selectionModel()->isSelected(grid.model()->index(1, 1)));
    // With disjoint selection the two single cells are both selected, but Selection reports only
    // the last one clicked.
    QCOMPARE(grid.Selection(), QRect(3, 3, 1, 1));
}

void TestHtmlGrid::rightClickKeepsSelection()
{
    ShownGrid shown;
    HtmlGrid &grid = shown.grid;
    QSignalSpy down(&grid, &HtmlGrid::GridMouseDown);
    grid.SetSelection(QRect(1, 1, 2, 2));
    QTest::mouseClick(grid.viewport(), Qt::RightButton, Qt::NoModifier, shown.Centre(5, 5));
    QCOMPARE(grid.Selection(), QRect(1, 1, 2, 2));
    QCOMPARE(down.count(), 1);
    // A right click keeps the selection, yet GridMouseDown still reports the clicked column 5.
    QCOMPARE(down.at(0).at(1).toInt(), 5);
}

void TestHtmlGrid::setSelectionIsSilent()
{
    ShownGrid shown;
    HtmlGrid &grid = shown.grid;
    QSignalSpy selected(&grid, &HtmlGrid::CellSelected);
    grid.SetSelection(QRect(2, 3, 4, 2));
    QCOMPARE(grid.Selection(), QRect(2, 3, 4, 2));
    QCOMPARE(selected.count(), 0);
    grid.SelectCell(1, 8);
    QCOMPARE(grid.Selection(), QRect(1, 8, 1, 1));
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.at(0).at(0).toInt(), 1);
    QCOMPARE(selected.at(0).at(1).toInt(), 8);
    // Ranges reaching outside the grid are cut to it.
    grid.SetSelection(QRect(10, 18, 5, 5));
    // In a 12 by 20 grid the range is cut to columns 10 and 11 and rows 18 and 19.
    QCOMPARE(grid.Selection(), QRect(10, 18, 2, 2));
}

void TestHtmlGrid::keyHandlerConsumesArrows()
{
    ShownGrid shown;
    HtmlGrid &grid = shown.grid;
    grid.SelectCell(2, 2);
    QSignalSpy keys(&grid, &HtmlGrid::GridKeyDown);
    QSignalSpy keysUp(&grid, &HtmlGrid::GridKeyUp);

    // Nobody consumes the key: the grid moves itself.
    QTest::keyClick(&grid, Qt::Key_Right);
    QCOMPARE(keys.count(), 1);
    QCOMPARE(keysUp.count(), 1);
    QCOMPARE(grid.currentIndex(), grid.model()->index(2, 3));

    // The owner moves the cursor itself and says so.
    connect(&grid, &HtmlGrid::GridKeyDown, &grid, [&grid](QKeyEvent *e) {
        if (e->key() == Qt::Key_Right) {
            grid.SelectCell(grid.currentIndex().column() + 2, grid.currentIndex().row());
            e->accept();
        }
    });
    QTest::keyClick(&grid, Qt::Key_Right);
    QCOMPARE(grid.currentIndex(), grid.model()->index(2, 5));
    QTest::keyClick(&grid, Qt::Key_Down);
    QCOMPARE(grid.currentIndex(), grid.model()->index(3, 5));

    // The handler function is asked before the signal; what it consumes never reaches either.
    const int signalled = keys.count();
    // The handler runs before the signal. Returning true consumes the key before the signal and
    // the grid's own move; returning false lets both go ahead.
    grid.KeyDownHandler = [&grid](QKeyEvent *e) {
        if (e->key() != Qt::Key_Up)
            return false;
        grid.SelectCell(0, 0);
        return true;
    };
    QTest::keyClick(&grid, Qt::Key_Up);
    QCOMPARE(grid.currentIndex(), grid.model()->index(0, 0));
    QCOMPARE(keys.count(), signalled);
    QTest::keyClick(&grid, Qt::Key_Down);
    QCOMPARE(grid.currentIndex(), grid.model()->index(1, 0));
    // Down passed the handler, so the signal fired once more and the grid moved from row 0 to row
    // 1.
    QCOMPARE(keys.count(), signalled + 1);
}

// ---------------------------------------------------------------- editing

void TestHtmlGrid::editOnlyWhereAllowed()
{
    ShownGrid shown;
    HtmlGrid &grid = shown.grid;
    // Only column 0 from row 2 on and columns 6 and beyond on row 1 are editable.
    grid.CanEditCell = [](int col, int row) { return (col == 0 && row > 1) || (col >= 6 && row == 1); };
    QSignalSpy edited(&grid, &HtmlGrid::CellEdited);
    grid.SetCell(0, 2, QStringLiteral("5"));
    grid.SetCell(1, 2, QStringLiteral("<b>12:00</b>"));

    // Typing on an editable cell starts the editor with the typed text replacing the old one.
    grid.SelectCell(0, 2);
    // A typed character opens the editor with that character in place of the old "5", and the next
    // key appends to it.
    QTest::keyClick(&grid, Qt::Key_X);
    QVERIFY(grid.IsEditing());
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    QTest::keyClick(editor, Qt::Key_Y);
    QCOMPARE(editor->text(), QStringLiteral("xy"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The commit may finish after the key event returns, so the text and the CellEdited signal are
    // polled for.
    QTRY_COMPARE(grid.Cell(0, 2), QStringLiteral("xy"));
    QTRY_COMPARE(edited.count(), 1);
    QCOMPARE(edited.at(0).at(0).toInt(), 0);
    QCOMPARE(edited.at(0).at(1).toInt(), 2);

    // F2 edits what is shown, not the markup; Escape keeps the old text and reports nothing.
    grid.SetCell(7, 1, QStringLiteral("<b>A</b>"));
    grid.SelectCell(7, 1);
    QTest::keyClick(&grid, Qt::Key_F2);
    editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    // F2 opens the editor on the plain text, "A", rather than on the stored markup.
    QCOMPARE(editor->text(), QStringLiteral("A"));
    QTest::keyClick(editor, Qt::Key_Escape);
    QTRY_VERIFY(!grid.IsEditing());
    // Escape leaves the markup untouched and emits no CellEdited, so the count stays at 1.
    QCOMPARE(grid.Cell(7, 1), QStringLiteral("<b>A</b>"));
    QCOMPARE(edited.count(), 1);

    // Refused cells: no editor, text unchanged, no jump to another cell.
    grid.SelectCell(1, 2);
    QTest::keyClicks(&grid, QStringLiteral("<1"));
    QVERIFY(!grid.IsEditing());
    QCOMPARE(grid.Cell(1, 2), QStringLiteral("<b>12:00</b>"));
    // On a refused cell typing opens nothing, and the current index stays at row 2, column 1.
    QCOMPARE(grid.currentIndex(), grid.model()->index(2, 1));

    // No callback: nothing is editable.
    grid.CanEditCell = nullptr;
    grid.SelectCell(0, 2);
    QTest::keyClick(&grid, Qt::Key_F2);
    QVERIFY(!grid.IsEditing());
}

void TestHtmlGrid::deleteRowAsksFirst()
{
    HtmlGrid grid;
    grid.SetColCount(3);
    grid.SetRowCount(5);
    grid.SetCell(0, 3, QStringLiteral("three"));
    // Without CanDeleteRow no row can be deleted.
    QVERIFY(!grid.DeleteRow(1)); // no callback: never
    grid.CanDeleteRow = [](int row) { return row != 2; };
    QVERIFY(!grid.DeleteRow(2));
    QCOMPARE(grid.RowCount(), 5);
    QVERIFY(grid.DeleteRow(1));
    QCOMPARE(grid.RowCount(), 4);
    // Deleting row 1 moves "three" up from row 3 to row 2.
    QCOMPARE(grid.Cell(0, 2), QStringLiteral("three"));
    // The callback would allow row 4, but only four rows remain, so the index check refuses it.
    QVERIFY(!grid.DeleteRow(4));
}

// ---------------------------------------------------------------- hints and export

void TestHtmlGrid::textFitsAndHints()
{
    ShownGrid shown(10, 4, 50, 50);
    HtmlGrid &grid = shown.grid;
    const QString wagon = WagonCell(12);
    grid.SetCell(7, 2, wagon);
    grid.SetCell(2, 2, TrainNumberCell(597));
    // At 65 pixels the train number column is wider than the default, and the four-line train
    // number fits it.
    grid.SetColWidth(2, 65);
    grid.SetCell(3, 2, F8 + "Rheingold-Express nach Basel SBB</font>\r\n");
    grid.SetCell(5, 2, F8 + "Fulda</font>\r\n<b>" + F8 + "Hamburg</font></b>\r\n");
    grid.MergeCells(5, 2, 2, 1);

    // The program's usual cells fit a 50 pixel row.
    QVERIFY(grid.TextFits(7, 2));
    QVERIFY(grid.TextFits(2, 2));
    // The covered cell (6, 2) is judged with the block's width of 100 pixels, not its own 50.
    QVERIFY(grid.TextFits(6, 2)); // the merged block's width counts
    QVERIFY(!grid.TextFits(3, 2));
    QVERIFY(grid.TextFits(9, 3)); // empty

    QCOMPARE(grid.HintText(3, 2), QString()); // hints off
    grid.SetHintsForLargeText(true);
    // With hints on, a cell that does not fit gets its plain text as the hint; a fitting cell gets
    // an empty hint.
    QCOMPARE(grid.HintText(3, 2), QStringLiteral("Rheingold-Express nach Basel SBB"));
    QCOMPARE(grid.HintText(7, 2), QString());

    grid.SetColWidth(3, 400);
    QVERIFY(grid.TextFits(3, 2));
    grid.SetRowHeight(2, 12);
    // At a row height of 12 pixels the four lines of the train number no longer fit.
    QVERIFY(!grid.TextFits(2, 2)); // four lines in a low row
}

void TestHtmlGrid::htmlExport()
{
    HtmlGrid grid;
    grid.SetColCount(4);
    grid.SetRowCount(3);
    grid.SetCell(0, 0, F8 + "Gleis&nbsp;1</font>");
    grid.SetCell(1, 0, QStringLiteral("Köln"));
    grid.MergeCells(1, 0, 2, 1);
    grid.SetCell(0, 1, QStringLiteral("a"));
    grid.MergeCells(0, 1, 1, 2);
    grid.SetCellColor(3, 2, QColor(0x12, 0x34, 0x56));
    grid.SetCellFontColor(2, 2, Qt::red);
    grid.SetCellAlignment(2, 2, Qt::AlignCenter);
    grid.SetCellBold(2, 2, true);
    grid.SetCellFontSize(2, 2, 7);
    const QString html = grid.ToHtmlTable();
    // Covered cells produce no td element, so row 1 has four tds and row 2 three. Cell text is
    // written as stored, not translated, and the style lists colour, font size and weight in that
    // order.
    QCOMPARE(html,
             QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n"
                            "<tr><td>") + F8 + QStringLiteral("Gleis&nbsp;1</font></td>"
                            "<td colspan=\"2\">Köln</td><td></td></tr>\n"
                            "<tr><td rowspan=\"2\">a</td><td></td><td></td><td></td></tr>\n"
                            "<tr><td></td><td align=\"center\" style=\"color:#ff0000;font-size:7pt;font-weight:bold\"></td>"
                            "<td bgcolor=\"#123456\"></td></tr>\n"
                            "</table>\n"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grid.html"));
    QVERIFY(grid.SaveToHtml(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString saved = QString::fromUtf8(file.readAll());
    // SaveToHtml wraps the table in a document with a UTF-8 charset, and returns false when the
    // folder does not exist.
    QVERIFY(saved.startsWith(QStringLiteral("<!DOCTYPE html>")));
    QVERIFY(saved.contains(QStringLiteral("<meta charset=\"utf-8\">")));
    QVERIFY(saved.contains(html));
    QVERIFY(!grid.SaveToHtml(dir.filePath(QStringLiteral("missing/grid.html"))));
}

// ---------------------------------------------------------------- size and speed

void TestHtmlGrid::largePageStaysSmall()
{
    HtmlGrid grid;
    grid.SetColCount(100);
    const int trains = 2000;
    for (int r = 0; r < trains; ++r) {
        grid.AddRow();
        grid.SetRowHeight(r, 50);
        // Row r shows hour r / 60 mod 24 and minute r mod 60, so row 1999 reads "09:19".
        grid.SetCell(1, r, QStringLiteral("<font face=\"Arial\" size=\"10pt\">%1:%2</font>")
                               .arg(r / 60 % 24, 2, 10, QLatin1Char('0'))
                               .arg(r % 60, 2, 10, QLatin1Char('0')));
        grid.SetCellColor(1, r, Qt::lightGray);
        grid.SetCell(2, r, TrainNumberCell(100 + r));
        grid.SetCell(3, r, F8 + "Rheingold</font>\r\n" + F8 + "Bordbistro\n</font>\r\n");
        grid.MergeCells(3, r, 2, 1);
        grid.SetCell(5, r, F8 + "Fulda</font>\r\n<b>" + F8 + "Hamburg-Altona</font></b>\r\n");
        grid.MergeCells(5, r, 2, 1);
        for (int w = 0; w < 10; ++w) {
            grid.SetCell(7 + 2 * w, r, WagonCell(w + 1));
            grid.SetCellColor(7 + 2 * w, r, w < 3 ? Qt::yellow : Qt::green);
            // Ten wagon blocks in columns 7 to 26, each merged two columns wide.
            grid.MergeCells(7 + 2 * w, r, 2, 1);
        }
    }
    QCOMPARE(grid.RowCount(), trains);
    // Per row, text cells 1, 2, 3 and 5 plus ten wagon cells make 14 stored cells; the covered
    // halves of merges add none.
    QCOMPARE(grid.StoredCellCount(), trains * 14);
    const qint64 perRow = grid.StorageBytes() / trains;
    qInfo("stored bytes per row: %lld", perRow);
    QVERIFY2(perRow < 8 * 1024, qPrintable(QString::number(perRow)));
    // The block lookup still finds the last wagon block at the far end of the last row.
    QCOMPARE(grid.MergedRect(26, 1999), QRect(25, 1999, 2, 1));
}

void TestHtmlGrid::secondPaintHitsCache()
{
    ShownGrid shown(10, 6, 50, 50);
    HtmlGrid &grid = shown.grid;
    QImage picture(100, 50, QImage::Format_RGB32);
    picture.fill(Qt::red);
    grid.SetCell(7, 2, WagonCell(3));
    grid.SetCell(2, 2, TrainNumberCell(1));
    grid.SetCellPicture(4, 2, &picture, false, 1);
    // After the reset one paint misses once per distinct item: two texts and one picture.
    grid.ClearRenderCaches();
    Render(grid);
    const HtmlGrid::RenderCacheStatistics first = grid.CacheStatistics();
    QCOMPARE(first.textMisses, 2);
    QCOMPARE(first.pictureMisses, 1);
    Render(grid);
    const HtmlGrid::RenderCacheStatistics second = grid.CacheStatistics();
    QCOMPARE(second.textMisses, 2);
    QCOMPARE(second.pictureMisses, 1);
    // A second paint only hits. At least one hit per item is required, since a paint can run more
    // than once.
    QVERIFY(second.textHits >= first.textHits + 2);
    QVERIFY(second.pictureHits >= first.pictureHits + 1);
    // A changed text is laid out anew.
    grid.SetCell(7, 2, WagonCell(4));
    Render(grid);
    // Only the changed text misses again, raising the total from 2 to 3.
    QCOMPARE(grid.CacheStatistics().textMisses, 3);
}

void TestHtmlGrid::transparentPictureAndHatch()
{
    ShownGrid shown(10, 6, 50, 50);
    HtmlGrid &grid = shown.grid;
    grid.setShowGrid(false);
    // White background with a red middle: the white becomes transparent.
    QImage picture(100, 50, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter(&picture).fillRect(QRect(40, 20, 20, 10), Qt::red);
    grid.SetCellColor(1, 1, Qt::blue);
    // The picture in (1, 1) has its white made transparent, and the one in (2, 1) keeps it opaque;
    // both lie over blue.
    grid.SetCellPicture(1, 1, &picture, true, 0);
    grid.SetCellColor(2, 1, Qt::blue);
    grid.SetCellPicture(2, 1, &picture, false, 0);
    grid.SetCellColor(3, 1, Qt::blue);
    grid.SetCellBrushStyle(3, 1, Qt::VerPattern);

    const QImage image = Render(grid);
    const QPoint corner1(grid.columnViewportPosition(1) + 3, grid.rowViewportPosition(1) + 3);
    // The blue cell colour shows through the transparent white corner, and the red middle of the
    // picture shows in the centre.
    QCOMPARE(QColor(image.pixel(corner1)), QColor(Qt::blue));
    QCOMPARE(QColor(image.pixel(shown.Centre(1, 1))), QColor(Qt::red));
    const QPoint corner2(grid.columnViewportPosition(2) + 3, grid.rowViewportPosition(1) + 3);
    // The opaque picture's white corner covers the blue.
    QCOMPARE(QColor(image.pixel(corner2)), QColor(Qt::white));
    // The hatch shows both the colour and the base between its lines.
    bool blue = false, white = false;
    // One pixel row across the hatched cell must contain both the blue lines and the white base
    // between them.
    for (int x = grid.columnViewportPosition(3); x < grid.columnViewportPosition(4); ++x) {
        const QColor c = image.pixel(x, shown.Centre(3, 1).y());
        blue = blue || c == QColor(Qt::blue);
        white = white || c == QColor(Qt::white);
    }
    QVERIFY(blue && white);
}

void TestHtmlGrid::frozenRowsAndColumnsStayInView()
{
    ShownGrid shown(40, 60, 50, 30);
    HtmlGrid &grid = shown.grid;
    grid.setShowGrid(false);
    grid.SetCellColor(0, 0, Qt::red);      // corner
    grid.SetCellColor(10, 1, Qt::green);   // frozen row
    grid.SetCellColor(1, 30, Qt::blue);    // frozen column
    // With 30-pixel rows and 50-pixel columns, the two frozen rows take 60 pixels at the top and
    // the two frozen columns 100 pixels at the left.
    grid.SetFixedRows(2);
    grid.SetFixedCols(2);
    QCOMPARE(grid.FixedRows(), 2);
    QCOMPARE(grid.FixedCols(), 2);

    grid.scrollTo(grid.model()->index(30, 10), QAbstractItemView::PositionAtCenter);
    QVERIFY(grid.verticalScrollBar()->value() > 0);
    QVERIFY(grid.horizontalScrollBar()->value() > 0);
    const QImage image = Render(grid);
    // After scrolling, (10, 10) still shows the frozen corner cell.
    QCOMPARE(QColor(image.pixel(10, 10)), QColor(Qt::red));
    const int x10 = grid.columnViewportPosition(10) + 25;
    QVERIFY(x10 > 100);
    // Column 10 now lies right of the frozen columns, and y = 45 falls in frozen row 1, which
    // shows green.
    QCOMPARE(QColor(image.pixel(x10, 30 + 15)), QColor(Qt::green));
    const int y30 = grid.rowViewportPosition(30) + 15;
    QVERIFY(y30 > 60);
    // Row 30 lies below the frozen rows, and x = 75 falls in frozen column 1, which shows blue.
    QCOMPARE(QColor(image.pixel(50 + 25, y30)), QColor(Qt::blue));

    int col, row;
    QVERIFY(grid.MouseToCell(QPoint(10, 10), col, row));
    QCOMPARE(QPoint(col, row), QPoint(0, 0));
    QVERIFY(grid.MouseToCell(QPoint(x10, 45), col, row));
    QCOMPARE(QPoint(col, row), QPoint(10, 1));
    QSignalSpy selected(&grid, &HtmlGrid::CellSelected);
    // A click in the frozen column selects the frozen cell beside the scrolled rows and signals
    // once.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(75, y30));
    QCOMPARE(grid.Selection(), QRect(1, 30, 1, 1));
    QCOMPARE(selected.count(), 1);

    // Keyboard moves never leave the cursor under the frozen band.
    const int vBefore = grid.verticalScrollBar()->value();
    grid.SelectCell(10, 0);
    // Selecting a cell in a frozen row does not scroll vertically.
    QCOMPARE(grid.verticalScrollBar()->value(), vBefore);
    grid.SelectCell(10, 2);
    // The base class's rectangle gives row 2's scrolled position, which must end up below the
    // 60-pixel band of frozen rows.
    QVERIFY(grid.QTableView::visualRect(grid.model()->index(2, 10)).top() >= 60);
}

QTEST_MAIN(TestHtmlGrid)
#include "tst_htmlgrid.moc"
