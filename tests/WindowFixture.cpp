/*
 * Holds a main window for tests that click and type into it. Start creates a temporary folder and
 * a scripted responder, installs the shipped files, resets the grid singleton, and makes the form.
 * It then gives TORDataToGrid the tracks and an order record, and builds, wires and enables the
 * pages as a load does. Stop frees these objects again and resets the singleton. Grid, CellCenter
 * and Click find and click cells on the page that is currently active.
 */
#include "WindowFixture.h"
#include "TestSupport.h"
#include "app/TMainForm.h"
#include "app/TORMain.h"
#include "grid/TORDataToGrid.h"
#include "platform/HtmlGrid.h"
#include "platform/Messages.h"
#include "showcase/TORShowCase.h"

#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

bool WindowFixture::Start(const QList<TORTrack *> &tracks, bool withValidity, bool show)
{
    // The fixture owns these objects and Stop frees them. If Start returns false part way, they
    // stay allocated until Stop is called.
    dir = new QTemporaryDir;
    responder = new ScriptedResponder;
    TestSupport::UseShippedFiles(*dir);
    TORDataToGrid::ResetForTests();
    form = new TMainForm;

    TORDataToGrid &p = TORDataToGrid::Instance();
    // Only the list is copied. The track objects are shared with the caller.
    p.SetTrackList(new QList<TORTrack *>(tracks));
    auto sc = std::make_unique<TORShowCase>();
    if (withValidity) {
        sc->OrderRangeFrom = QStringLiteral("01.01.2025");
        sc->OrderRangeTo = QStringLiteral("31.12.2025");
    } else {
        // A From value of "(leer)" with no To stands for an order without a validity period.
        sc->OrderRangeFrom = QStringLiteral("(leer)");
    }
    p.SetShowCase(std::move(sc));
    if (!p.BuildTrackPages(form->PageControl(), 2))
        return false;
    form->PageControl()->setCurrentIndex(0);
    form->WireGrids();
    form->EnableDataMenus(); // as a load does
    if (show) {
        form->resize(1200, 800);
        form->show();
        if (!QTest::qWaitForWindowExposed(form))
            return false;
    }
    // Messages raised while the pages were built are dropped, so a test sees only its own.
    responder->Clear();
    return true;
}

void WindowFixture::Stop()
{
    // The temporary folder is deleted last, after the form and the grid singleton that may still
    // use its files.
    delete form;
    form = nullptr;
    TORDataToGrid::ResetForTests();
    delete responder;
    responder = nullptr;
    delete dir;
    dir = nullptr;
}

HtmlGrid *WindowFixture::Grid() const
{
    // With no form, this gives null instead of asking TORMain for a grid.
    return form ? TORMain::Instance().CurrentGrid(form->PageControl()) : nullptr;
}

QPoint WindowFixture::CellCenter(int col, int row) const
{
    // Needs a started window, because Grid() is dereferenced here.
    HtmlGrid *g = Grid();
    const QModelIndex cell = g->model()->index(row, col);
    // Scrolls to the cell first, so visualRect gives a point on screen and the click lands on that
    // cell.
    g->scrollTo(cell);
    return g->visualRect(cell).center();
}

void WindowFixture::Click(int col, int row, Qt::KeyboardModifiers modifiers)
{
    QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, modifiers, CellCenter(col, row));
}
