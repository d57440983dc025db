/*
 * A floating, always-on-top window that shows one cell of a track grid enlarged, in a one-cell
 * grid of its own. ShowCell turns a covered cell into the top-left cell of its merged block and
 * stores the source grid and position. refresh then copies the colours, brush, picture and HTML
 * into the single cell, scaling the HTML's font sizes, and it runs again whenever the slider
 * moves. FollowGrids and connectGrids hook each HtmlGrid of the page control once. Current-cell
 * changes on the visible page then feed ShowCell, and so do mouse moves while "Zelle fixieren." is
 * unchecked. ToggleZoomWindow creates the single shared window on first use and afterwards shows
 * or hides it.
 */
#include "edit/TFormZoom.h"
#include "app/TMainForm.h"
#include "platform/HtmlGrid.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QSlider>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {
// Guarded pointer that turns null when the window is destroyed along with its parent;
// ToggleZoomWindow then builds a new window.
QPointer<TFormZoom> g_zoom;
}

TFormZoom::TFormZoom(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FormZoom"));
    setWindowTitle(QStringLiteral("Zoom"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);

    m_grid = new HtmlGrid(this);
    m_grid->setObjectName(QStringLiteral("advSgZoom"));
    // A 1x1 grid with no fixed rows or columns; fitCellToWindow keeps this one cell as large as
    // the viewport.
    m_grid->SetRowCount(1);
    m_grid->SetColCount(1);
    m_grid->SetFixedRows(0);
    m_grid->SetFixedCols(0);
    layout->addWidget(m_grid, 1);
    // The cell fills the grid's visible area, which is known only once the grid has its size.
    m_grid->viewport()->installEventFilter(this);

    auto *bottom = new QHBoxLayout;
    m_factor = new QSlider(Qt::Horizontal, this);
    m_factor->setObjectName(QStringLiteral("tbZoomFactor"));
    m_factor->setToolTip(QStringLiteral("Zoomfaktor"));
    m_factor->setRange(1, 5);
    // Default position 3 gives a factor of 2.5.
    m_factor->setValue(3);
    m_factor->setTickPosition(QSlider::TicksBelow);
    m_factorLabel = new QLabel(this);
    m_factorLabel->setObjectName(QStringLiteral("laZoomFactor"));
    m_coordLabel = new QLabel(QStringLiteral("Zelle: -/-"), this);
    m_coordLabel->setObjectName(QStringLiteral("laCellCoord"));
    m_onlySelected = new QCheckBox(QStringLiteral("Zelle fixieren."), this);
    m_onlySelected->setObjectName(QStringLiteral("cbShowOnlySelectedCell"));
    // Checked by default, so only current-cell changes pick the cell shown, not mouse moves.
    m_onlySelected->setChecked(true);
    bottom->addWidget(m_factor);
    bottom->addWidget(m_factorLabel);
    bottom->addWidget(m_coordLabel);
    bottom->addWidget(m_onlySelected);
    layout->addLayout(bottom);

    connect(m_factor, &QSlider::valueChanged, this, [this]() { refresh(); });
    refresh();
}

double TFormZoom::FactorForPosition(int position)
{
    // Higher positions zoom less: position 1 gives 3.5, 3 gives 2.5 and 5 gives 1.5. Values
    // outside 1..5 are clamped first, so 0 gives 3.5.
    return 3.5 - 0.5 * (qBound(1, position, 5) - 1);
}

double TFormZoom::Factor() const
{
    return FactorForPosition(m_factor->value());
}

QString TFormZoom::ScaleFontSizes(const QString &html, double factor)
{
    // Matches only the number inside size="...pt", with an optional decimal part. The HTML between
    // matches is copied unchanged.
    static const QRegularExpression size(QStringLiteral("size=\"(\\d+(?:\\.\\d+)?)pt"));
    QString out;
    int last = 0;
    for (auto it = size.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const double points = m.captured(1).toDouble();
        out += html.mid(last, m.capturedStart(1) - last);
        // Rounded to whole points: size="9pt" at factor 2.5 becomes size="23pt", because 22.5
        // rounds up.
        out += QString::number(qRound(points * factor));
        last = m.capturedEnd(1);
    }
    out += html.mid(last);
    return out;
}

void TFormZoom::ClearCell()
{
    m_source = nullptr;
    m_col = m_row = -1;
    refresh();
}

void TFormZoom::ShowCell(HtmlGrid *grid, int col, int row)
{
    // A null grid or any negative or out-of-range coordinate empties the window instead of keeping
    // the previous cell.
    if (!grid || col < 0 || row < 0 || col >= grid->ColCount() || row >= grid->RowCount()) {
        ClearCell();
        return;
    }
    // The right half of a two-column object is the object.
    const QRect block = grid->MergedRect(col, row);
    m_source = grid;
    m_col = block.x();
    m_row = block.y();
    refresh();
}

bool TFormZoom::isOnActivePage(const HtmlGrid *grid) const
{
    // The summary page keeps its grid hidden; other pages' grids are not what the user sees.
    QWidget *page = m_pages ? m_pages->currentWidget() : nullptr;
    return grid && page && page->isAncestorOf(grid) && !grid->isHidden();
}

void TFormZoom::ShowCurrentCell()
{
    QWidget *page = m_pages ? m_pages->currentWidget() : nullptr;
    // Takes the first HtmlGrid found under the current page.
    HtmlGrid *grid = page ? page->findChild<HtmlGrid *>() : nullptr;
    const QModelIndex current = isOnActivePage(grid) ? grid->currentIndex() : QModelIndex();
    if (current.isValid())
        ShowCell(grid, current.column(), current.row());
    else
        ClearCell();
}

void TFormZoom::refresh()
{
    m_factorLabel->setText(QStringLiteral("Vergrösserung:  x") + QLocale().toString(Factor(), 'f', 1));
    // The cell is emptied first, so that no text or picture of the previous cell remains when the
    // new cell has none.
    m_grid->ClearCell(0, 0);
    m_grid->RemoveCellPicture(0, 0);
    HtmlGrid *src = m_source;
    // m_source is a guarded pointer, so a deleted source grid reads as null here. A grid that has
    // since lost rows or columns also leaves the window empty.
    if (!src || m_col >= src->ColCount() || m_row >= src->RowCount()) {
        m_coordLabel->setText(QStringLiteral("Zelle: -/-"));
        m_grid->viewport()->update();
        return;
    }
    // The label shows the column one higher and the row one lower than the grid indices; column 7,
    // row 3 reads "Zelle: 8/2".
    m_coordLabel->setText(QStringLiteral("Zelle: %1/%2").arg(m_col + 1).arg(m_row - 1));
    m_grid->SetCellColor(0, 0, src->CellColor(m_col, m_row));
    m_grid->SetCellBrushStyle(0, 0, src->CellBrushStyle(m_col, m_row));
    m_grid->SetCellFontColor(0, 0, src->CellFontColor(m_col, m_row));
    if (const QImage *picture = src->CellPicture(m_col, m_row))
        m_grid->SetCellPicture(0, 0, picture, true, 2);
    m_grid->SetCell(0, 0, ScaleFontSizes(src->Cell(m_col, m_row), Factor()));
    m_grid->viewport()->update();
}

bool TFormZoom::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid->viewport() && event->type() == QEvent::Resize)
        fitCellToWindow();
    return QWidget::eventFilter(watched, event);
}

void TFormZoom::fitCellToWindow()
{
    // The one cell fills the grid's client area, so resizing the window resizes the cell.
    m_grid->SetColWidth(0, qMax(1, m_grid->viewport()->width()));
    // qMax keeps the cell at least one pixel wide and high when the viewport collapses.
    m_grid->SetRowHeight(0, qMax(1, m_grid->viewport()->height()));
}

void TFormZoom::FollowGrids(QTabWidget *pageControl)
{
    // All connections from the old page control to this window are dropped before the new one is
    // watched, so switching never leaves two currentChanged handlers.
    if (m_pages != pageControl) {
        if (m_pages)
            disconnect(m_pages, nullptr, this, nullptr);
        m_pages = pageControl;
        if (pageControl)
            connect(pageControl, &QTabWidget::currentChanged, this, [this]() {
                connectGrids();
                if (isVisible())
                    ShowCurrentCell();
            });
    }
    // Runs on every call, even with the same page control, to pick up grids on pages created since
    // the last call.
    connectGrids();
}

void TFormZoom::connectGrids()
{
    if (!m_pages)
        return;
    // Destroyed grids leave null guarded pointers behind; removing them keeps only live grids in
    // the list.
    m_followed.removeAll(nullptr);
    for (HtmlGrid *grid : m_pages->findChildren<HtmlGrid *>()) {
        // Each grid is connected once; without this check, every FollowGrids call would add
        // another handler for each grid.
        if (m_followed.contains(grid))
            continue;
        m_followed.append(grid);
        // The current cell, however it moves: a click, the program's own arrow-key handling (which
        // sets the selection without the grid's cell signal), a move command, a page rebuild.
        connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this, grid](const QModelIndex &current) {
                    // Changes are ignored while the window is hidden, when the grid is not on the
                    // active page, or when the index is invalid.
                    if (isVisible() && isOnActivePage(grid) && current.isValid())
                        ShowCell(grid, current.column(), current.row());
                });
        connect(grid, &HtmlGrid::GridMouseMove, this, &TFormZoom::gridMouseMoved);
    }
}

void TFormZoom::gridMouseMoved(QMouseEvent *, int col, int row)
{
    // sender() is the grid that emitted GridMouseMove; negative coordinates are ignored.
    if (isVisible() && !m_onlySelected->isChecked() && col >= 0 && row >= 0)
        ShowCell(qobject_cast<HtmlGrid *>(sender()), col, row);
}

TFormZoom *ZoomWindow()
{
    return g_zoom;
}

void ToggleZoomWindow(TMainForm *form)
{
    if (!form)
        return;
    if (!g_zoom) {
        g_zoom = new TFormZoom(form);
        // The initial width is the slider's preferred width plus 300. The initial height is the
        // taller of the slider and the check box, plus 150. The frame is then placed with its
        // right edge 27 pixels left of the main window's right edge and its top 81 pixels below
        // the main window's top.
        const int barWidth = g_zoom->FactorBar()->sizeHint().width();
        const int bottomHeight = qMax(g_zoom->FactorBar()->sizeHint().height(),
                                      g_zoom->OnlySelectedCell()->sizeHint().height());
        g_zoom->resize(barWidth + 300, bottomHeight + 150);
        const QRect main = form->frameGeometry();
        g_zoom->move(main.right() - 27 - g_zoom->frameGeometry().width(), main.top() + 81);
    }
    // Runs on every toggle, so grids added since the last toggle are followed too.
    g_zoom->FollowGrids(form->PageControl());
    if (g_zoom->isVisible()) {
        g_zoom->hide();
        return;
    }
    g_zoom->show();
    // Cell changes were ignored while the window was hidden, so the current cell is fetched once
    // the window is visible.
    g_zoom->ShowCurrentCell();
}
