/*
 * Drives the zoom window on a shown main window with real F11 presses, mouse clicks and arrow
 * keys. init builds "Gleis 1" with trains 612 and 1023 and "Gleis 2" with 4711, numbering the
 * wagons from 21 so the zoomed cell has a number to look for. The tests check that the coordinate
 * label and the window's single cell follow the selected cell of the current page, across merged
 * two-column cells and a page change.
 */
#include "TestSupport.h"
#include "WindowFixture.h"
#include "app/TMainForm.h"
#include "app/TORMain.h"
#include "edit/TFormZoom.h"
#include "grid/TORDataToGrid.h"
#include "model/TORTrack.h"
#include "model/TORTrain.h"
#include "model/TORWaggon.h"
#include "platform/HtmlGrid.h"
#include "platform/Messages.h"
#include "showcase/TORShowCase.h"

#include <QLabel>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Numbered wagons, so that the zoomed cell shows a number.
TORTrain *train(const QString &time, const QString &no, const QStringList &objects)
{
    TORTrain *t = TestSupport::MakeTrain(time, no, objects);
    // Numbering begins at 21 for the first wagon and skips heads, so in 612 the "2" gets 21 and
    // the "1" gets 22.
    int number = 20;
    for (TORWaggon *w : t->Waggons())
        if (w->IsWaggon)
            w->No = QString::number(++number);
    return t;
}
} // namespace

// The zoom window (F11) on a shown main window, driven with real keys and clicks.
class TestZoom : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void opensLargeEnoughToShowTheCell();
    void followsArrowKeys();
    void rightHalfShowsItsObject();
    void followsThePageChange();

private:
    WindowFixture m_fx;
    ScriptedResponder *m_responder = nullptr;
    TMainForm *m_form = nullptr;
    // The grid of whichever page is current, so it changes after a page switch.
    HtmlGrid *grid() const { return TORMain::Instance().CurrentGrid(m_form->PageControl()); }
    QPoint cellCenter(int col, int row) const;
    void click(int col, int row);
    TFormZoom *openZoom();
    QString zoomText() const { return HtmlGrid::PlainText(ZoomWindow()->ZoomGrid()->Cell(0, 0)); }
};

void TestZoom::initTestCase() { TestSupport::UseGermanLocale(); }

void TestZoom::init()
{
    auto *one = new TORTrack;
    one->SetRows("Bahnhof;Gleis;FF;", ";;;;;;A;;;;B;;;;C;;;;D;;;;E;;;;F;;;", "Gleis 1");
    // 612: "s" in 7-8, "2" in 9-10, "1" in 11-12.
    one->Trains.push_back(train("08.05", "612", {"s", "2", "1"}));
    one->Trains.push_back(train("09.15", "1023", {"s", "2"}));
    auto *two = new TORTrack;
    two->SetRows("Bahnhof;Gleis;FF;", ";;;;;;A;;;;B;;;;C;;;;D;;;;E;;;;F;;;", "Gleis 2");
    two->Trains.push_back(train("11.40", "4711", {"2", "1"}));
    // Both tracks go to the fixture, which starts the window with Gleis 1 as the first page.
    QVERIFY(m_fx.Start((QList<TORTrack *>{one, two}), true, true));
    m_form = m_fx.form;
    m_responder = m_fx.responder;
}

void TestZoom::cleanup()
{
    m_fx.Stop();
    m_form = nullptr;
    m_responder = nullptr;
}

QPoint TestZoom::cellCenter(int col, int row) const { return m_fx.CellCenter(col, row); }

void TestZoom::click(int col, int row) { m_fx.Click(col, row); }

TFormZoom *TestZoom::openZoom()
{
    QTest::keyClick(m_form, Qt::Key_F11);
    TFormZoom *zoom = ZoomWindow();
    // Waits until the window is exposed, then handles pending events so its size and cell are set
    // before the checks.
    if (zoom && QTest::qWaitForWindowExposed(zoom))
        QCoreApplication::processEvents();
    return zoom;
}

void TestZoom::opensLargeEnoughToShowTheCell()
{
    // Column 9 of row 2 is the left half of 612's wagon "2", numbered 21.
    click(9, 2);
    TFormZoom *zoom = openZoom();
    QVERIFY(zoom && zoom->isVisible());
    // Room for the track bar and 300 pixels more, and the bottom row and 150 pixels more.
    QVERIFY2(zoom->width() >= zoom->FactorBar()->sizeHint().width() + 300, qPrintable(QString::number(zoom->width())));
    QVERIFY2(zoom->height() >= 150, qPrintable(QString::number(zoom->height())));
    // The one cell fills the window's grid and shows the selected wagon.
    HtmlGrid *z = zoom->ZoomGrid();
    QVERIFY(z->ColWidth(0) >= 300);
    QVERIFY(z->RowHeightAt(0) >= 100);
    // The label shows column 9 plus one and row 2 minus one.
    QCOMPARE(zoom->CoordLabel()->text(), QString("Zelle: 10/1"));
    QCOMPARE(zoomText(), HtmlGrid::PlainText(grid()->Cell(9, 2)));
    QVERIFY2(zoomText().contains("21"), qPrintable(zoomText()));
    // F11 again hides it.
    QTest::keyClick(m_form, Qt::Key_F11);
    QVERIFY(!zoom->isVisible());
}

void TestZoom::followsArrowKeys()
{
    // Column 7 is the left half of 612's locomotive.
    click(7, 2);
    TFormZoom *zoom = openZoom();
    QVERIFY(zoom);
    QCOMPARE(zoom->CoordLabel()->text(), QString("Zelle: 8/1"));
    QTest::keyClick(grid(), Qt::Key_Right); // over the two-column locomotive
    QCOMPARE(zoom->CoordLabel()->text(), QString("Zelle: 10/1"));
    QTest::keyClick(grid(), Qt::Key_Down);
    QCOMPARE(zoom->CoordLabel()->text(), QString("Zelle: 10/2"));
    QCOMPARE(zoomText(), HtmlGrid::PlainText(grid()->Cell(9, 3)));
    QTest::keyClick(grid(), Qt::Key_Left);
    // Left from column 9 on row 3 lands on column 7, the left half of 1023's locomotive.
    QCOMPARE(zoom->CoordLabel()->text(), QString("Zelle: 8/2"));
    QCOMPARE(zoomText(), HtmlGrid::PlainText(grid()->Cell(7, 3)));
}

void TestZoom::rightHalfShowsItsObject()
{
    TFormZoom *zoom = openZoom();
    QVERIFY(zoom);
    HtmlGrid *g = grid();
    // Columns 9 and 10 of row 2 form one merged block.
    QVERIFY(g->IsMergedCell(10, 2));
    click(10, 2); // the right half of wagon "2"
    // Label and zoomed text come from the block's left column, 9.
    QCOMPARE(zoom->CoordLabel()->text(), QString("Zelle: 10/1"));
    QVERIFY(zoomText().contains("21"));
    QCOMPARE(zoomText(), HtmlGrid::PlainText(g->Cell(9, 2)));
    // Also when the program selects the right half.
    g->SelectCell(12, 2);
    // Selecting column 12 reports column 11, the left half of wagon "1".
    QCOMPARE(zoom->CoordLabel()->text(), QString("Zelle: 12/1"));
    QCOMPARE(zoomText(), HtmlGrid::PlainText(g->Cell(11, 2)));
}

void TestZoom::followsThePageChange()
{
    click(9, 2);
    TFormZoom *zoom = openZoom();
    QVERIFY(zoom);
    QTabWidget *pc = m_form->PageControl();
    // Index 1 is the Gleis 2 page.
    pc->setCurrentIndex(1);
    QCOMPARE(pc->tabText(pc->currentIndex()), QString("Gleis 2"));
    // The new page's current cell, not the old page's wagon.
    const QModelIndex current = grid()->currentIndex();
    // The expectation comes from the new grid's current index, since the page may not have one.
    QCOMPARE(zoom->CoordLabel()->text(),
             current.isValid() ? QString("Zelle: %1/%2").arg(current.column() + 1).arg(current.row() - 1)
                               : QString("Zelle: -/-"));
    // A click on the new page makes the zoom show that page's cell.
    click(9, 2);
    QCOMPARE(zoom->CoordLabel()->text(), QString("Zelle: 10/1"));
    QCOMPARE(zoomText(), HtmlGrid::PlainText(grid()->Cell(9, 2)));
}

QTEST_MAIN(TestZoom)
#include "tst_zoom.moc"
