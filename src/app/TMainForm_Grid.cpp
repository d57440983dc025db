// The main window's handlers for the track grids and the page control: selection by mouse and
// keyboard, context-menu enabling, the sector row edit, status panels and the validity check.
#include "app/TMainForm.h"
#include "app/TMenuItem.h"
#include "app/TORMain.h"
#include "dialogs/EditDispatcher.h"
#include "grid/TORDataToGrid.h"
#include "model/TORTrack.h"
#include "model/TORTrain.h"
#include "model/TORWaggon.h"
#include "platform/AppPaths.h"
#include "platform/HtmlGrid.h"
#include "platform/Messages.h"
#include "showcase/TFormVitrine.h"
#include "showcase/TORShowCase.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>

namespace {
// The entries that act on a whole train row. Any cell press in a train row enables them, and so
// does a Ctrl+right press anywhere in the grid.
const QStringList kTrainSet = {
    QStringLiteral("PopUpDeleteTrain"),         QStringLiteral("PopUpCopyTrain"),
    QStringLiteral("PopUpMoveTrain"),           QStringLiteral("PopUpCopyTrainDirectly"),
    QStringLiteral("PopUpMoveTrainDirectly"),   QStringLiteral("PopUpMoveTrainUpMultiple"),
    QStringLiteral("PopUpMoveTrainDownMultiple"), QStringLiteral("PopUpAdjustTrain")};

// A page is recognised by its tab text alone, compared with the showcase page name of the grid
// presenter.
bool isShowcasePage(const QString &caption)
{
    return caption == QLatin1String(TORDataToGrid::ShowcasePageName);
}

// The grid row's train, kept as the cell object of column 0.
TORTrain *trainOfRow(HtmlGrid *grid, int row)
{
    // Returns nullptr for a missing grid or a row outside the grid, for example SelTop = -1 after
    // the selection was reset. Callers can pass the selection fields unchecked.
    return grid && row >= 0 && row < grid->RowCount()
               ? static_cast<TORTrain *>(grid->CellObject(0, row))
               : nullptr;
}

// A merged two-column object: its right half maps to the left column. The merge decides, not
// the texts: two identical objects side by side have equal texts too.
int leftColumnOfMerged(HtmlGrid *grid, int col, int row)
{
    // Coordinates that point at no cell come back unchanged. For a pair merged over columns 6 and
    // 7, a column of 7 comes back as 6, so the rest of the form only ever sees the left column of
    // an object.
    if (!grid || col < 0 || row < 0)
        return col;
    return grid->MergedRect(col, row).left();
}
} // namespace

// Each grid on each page is handed to WireGrid. Because WireGrid skips grids it has seen, this may
// be called again whenever pages were rebuilt or added.
void TMainForm::WireGrids()
{
    for (int i = 0; i < m_pageControl->count(); ++i) {
        QWidget *page = m_pageControl->widget(i);
        for (HtmlGrid *grid : page->findChildren<HtmlGrid *>())
            WireGrid(grid);
    }
}

void TMainForm::WireGrid(HtmlGrid *grid)
{
    // The "wired" property makes wiring idempotent. Without it, every later call would add another
    // set of connections, and each signal would run its handler several times.
    if (!grid || grid->property("wired").toBool())
        return;
    grid->setProperty("wired", true);
    // The grid asks the form through these hooks whether a cell may be edited or a row deleted.
    // The form's answer depends on the page that is current at that moment.
    grid->CanEditCell = [this](int c, int r) { return GridCanEditCell(c, r); };
    grid->CanDeleteRow = [this](int r) { return GridCanDeleteRow(r); };
    // The grid gets the form's answer back. True means the form has handled the key itself; false
    // leaves the key to the grid.
    grid->KeyDownHandler = [this, grid](QKeyEvent *e) { return GridKeyDown(grid, e); };
    connect(grid, &HtmlGrid::CellEdited, this, &TMainForm::GridCellsChanged);
    connect(grid, &HtmlGrid::CellDblClicked, this, &TMainForm::DblClickCell);
    connect(grid, &HtmlGrid::CellSelected, this,
            [this, grid](int c, int r) { SelectCell(grid, c, r); });
    connect(grid, &HtmlGrid::GridMouseMove, this,
            [this, grid](QMouseEvent *, int c, int r) { FormMouseMove(grid, c, r); });
    connect(grid, &HtmlGrid::GridMouseDown, this,
            [this, grid](QMouseEvent *e, int c, int r) { OnMouseDown(grid, e, c, r); });
    connect(grid, &HtmlGrid::GridMouseUp, this,
            [this, grid](QMouseEvent *e, int c, int r) { OnMouseUp(grid, e, c, r); });
    connect(grid, &HtmlGrid::GridKeyUp, this,
            [this, grid](QKeyEvent *e) { GridKeyUp(grid, e); });
    // One popup menu is shared by all grids and shown at the press position, mapped from viewport
    // to screen coordinates. Its entries keep whatever enabling the last mouse press in
    // OnMouseDown left behind.
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this, [this, grid](const QPoint &p) {
        m_popupMenu->popup(grid->viewport()->mapToGlobal(p));
    });
}

bool TMainForm::GridCanEditCell(int col, int row) const
{
    // The summary page is changed through its dialogs only.
    const int index = m_pageControl->currentIndex();
    if (index >= 0 && isShowcasePage(m_pageControl->tabText(index)))
        return false;
    // Rows 0 and 1 are heading rows. Only the track marker in column 0 of a train row and the
    // sector cells from column 6 on in row 1 may be typed into.
    return (col == 0 && row > 1) || (col >= 6 && row == 1);
}

void TMainForm::GridCellsChanged(int col, int row)
{
    // With no pages there is nothing to read back. Only the override cursor is restored before
    // returning.
    if (m_pageControl->count() == 0) {
        QApplication::restoreOverrideCursor();
        return;
    }
    // A track number typed into column 0 belongs to the train, so that redraws keep it and the
    // direct transfer finds it.
    if (col == 0 && row > 1) {
        // The marker is taken from the cell's plain text, trimmed, and stored on the train of that
        // row.
        HtmlGrid *grid = TORMain::Instance().CurrentGrid(m_pageControl);
        if (TORTrain *train = trainOfRow(grid, row))
            train->Marker = HtmlGrid::PlainText(grid->Cell(0, row)).trimmed();
        // The undo step is recorded after the model has been updated, so the snapshot it takes
        // already holds the new marker.
        CheckpointDocument(QStringLiteral("Gleis in der 1. Spalte eintragen"));
        return;
    }
    // GridCanEditCell leaves no other editable cell, so any other edit is a sector cell. The whole
    // sector row of the active track is read back from the grid.
    if (TORTrack *track = TORMain::Instance().ActiveTrack(m_pageControl))
        TORDataToGrid::Instance().ReadSectorRow(track);
    CheckpointDocument(QStringLiteral("Sektoren bearbeiten"));
}

void TMainForm::DblClickCell(int col, int row)
{
    if (row > 1) {
        // Rows 0 and 1 open no editor. EditObjectAt takes the row before the column, the reverse
        // of this handler's arguments.
        EditObjectAt(*this, row, col);
        CheckpointDocument(QStringLiteral("Objekt bearbeiten"));
    }
}

void TMainForm::setItemsEnabled(const QStringList &names, bool enabled)
{
    // Names without a menu item are skipped, so one list can name entries that exist only in some
    // menus.
    for (const QString &n : names)
        if (TMenuItem *it = MenuItem(n))
            it->setEnabled(enabled);
}

void TMainForm::bindClipboardItems(bool cellText)
{
    // Each pair holds the object command and the cell-text command. The menu entries keep the
    // object command's name and are bound to one of the two actions. With cellText true, for
    // example, "PopUpCutMarkedObjects" and "MenuCutMarkedObjects" both run "CutCellText".
    const char *kinds[][2] = {{"CutMarkedObjects", "CutCellText"},
                              {"CopyMarkedObjects", "CopyCellText"},
                              {"PasteObjects", "PasteCellText"}};
    for (auto &k : kinds) {
        QAction *target = Action(QString::fromLatin1(cellText ? k[1] : k[0]));
        for (const char *prefix : {"PopUp", "Menu"}) {
            if (TMenuItem *it = MenuItem(QString::fromLatin1(prefix) + QString::fromLatin1(k[0]))) {
                it->Bind(target);
                it->setEnabled(true);
            }
        }
    }
    AssignClipboardKeys(cellText);
}

// Rebuilds the popup's enabling from scratch for the pressed cell: everything is disabled first,
// then enabled by column. Column 0 holds the track marker, columns 3 and 5 offer the clipboard on
// cell text, and from column 6 on it acts on the marked objects.
void TMainForm::ClickCell(int col, int row)
{
    try {
        // The menu's actions() covers the entries shown in it. The second loop also covers the
        // items owned by the menu and its submenus at any depth, so no entry keeps the enabling of
        // an earlier press.
        for (QAction *a : m_popupMenu->actions())
            if (auto *it = qobject_cast<TMenuItem *>(a))
                it->setEnabled(false);
        for (QAction *a : m_popupMenu->findChildren<TMenuItem *>())
            a->setEnabled(false);
        // The MarkEnd submenu is switched off through its menu action, since it is no TMenuItem
        // itself.
        if (QMenu *popEnd = m_popupMenu->findChild<QMenu *>(QStringLiteral("PopUpMarkEnd")))
            popEnd->menuAction()->setEnabled(false);
        // A press in a heading row ends here with every entry disabled.
        if (row < 2)
            return;

        const QString blank = QStringLiteral("PopUpInsertBlankLine");
        const QString edit = QStringLiteral("PopUpEditObject");
        const QString banner = QStringLiteral("PopUpSetBannerToTrack");
        if (col == 0) {
            setItemsEnabled(QStringList{blank, banner} + kTrainSet, true);
        } else if (col == 1 || col == 2) {
            setItemsEnabled(QStringList{blank, edit, banner} + kTrainSet, true);
        } else if (col == 3 || col == 5) {
            setItemsEnabled(QStringList{blank, edit, banner} + kTrainSet, true);
            bindClipboardItems(true);
        } else if (col >= 6) {
            setItemsEnabled(QStringList{blank,
                                        QStringLiteral("PopUpMirrorObjects"),
                                        edit,
                                        QStringLiteral("PopUpMoveObjectsLeft"),
                                        QStringLiteral("PopUpMoveObjectsRight"),
                                        QStringLiteral("PopUpMoveObjectsLeftMultiple"),
                                        QStringLiteral("PopUpMoveObjectsRightMultiple"),
                                        QStringLiteral("PopUpDeleteObject"),
                                        QStringLiteral("PopUpInsertTrain"),
                                        QStringLiteral("PopUpInsertWaggon"),
                                        QStringLiteral("PopUpInsertArrowLeft"),
                                        QStringLiteral("PopUpInsertArrowRight"),
                                        banner} +
                                kTrainSet,
                            true);
            bindClipboardItems(false);
            HtmlGrid *grid = TORMain::Instance().CurrentGrid(m_pageControl);
            // The waggon commands read the selection fields rather than the arguments. OnMouseDown
            // sets those fields to the pressed cell before calling, and they are enabled only when
            // the object at SelLeft is a waggon.
            if (TORTrain *train = trainOfRow(grid, SelTop)) {
                TORWaggon *w = train->ObjectAtColumn(SelLeft);
                if (w && w->IsWaggon)
                    setItemsEnabled({QStringLiteral("PopUpEditMarkedWaggons"),
                                     QStringLiteral("PopUpMirrorWaggon")},
                                    true);
            }
        }
        // Column 4 matches no branch above either, so it ends up with every entry disabled.
        if (col == 4)
            return; // the hidden half of the notes cell offers nothing

        QMenu *menuEnd = menuBar()->findChild<QMenu *>(QStringLiteral("MenuMarkEnd"));
        QMenu *popEnd = m_popupMenu->findChild<QMenu *>(QStringLiteral("PopUpMarkEnd"));
        // The end marking needs exactly one train. A selection from row 5 to row 7 disables both
        // MarkEnd submenus and stops here.
        const bool single = SelTop == SelBottom;
        for (QMenu *m : {menuEnd, popEnd})
            if (m)
                m->menuAction()->setEnabled(single);
        if (!single)
            return;
        for (QMenu *m : {menuEnd, popEnd})
            if (m)
                for (QAction *a : m->actions())
                    a->setEnabled(true);
        HtmlGrid *grid = TORMain::Instance().CurrentGrid(m_pageControl);
        // The checked entry mirrors the train: an alignment of -1 checks MarkLeftEnd, and any
        // other value checks MarkRightEnd.
        if (TORTrain *train = trainOfRow(grid, SelTop))
            Action(train->TrainAlignment == -1 ? QStringLiteral("MarkLeftEnd")
                                               : QStringLiteral("MarkRightEnd"))
                ->setChecked(true);
        // The first train whose GridRow equals the pressed row fills panel 5. If no train has that
        // row, the panel keeps its previous text.
        if (TORTrack *track = TORMain::Instance().ActiveTrack(m_pageControl))
            for (TORTrain *t : track->Trains)
                if (t->GridRow == row) {
                    SetSimpleText(QStringLiteral("Uhrzeit: ") + t->Time +
                                  QStringLiteral("  Zugnummer: ") + t->No);
                    break;
                }
    } catch (...) {
        // A failing handler leaves the menus as far as they got.
    }
}

void TMainForm::updateCoordinatePanel(HtmlGrid *grid, int col, int row)
{
    // The panel shows the column counted from 1 and the row counted from the first train row. A
    // merged right half at column 8, row 3 of a 7–8 pair shows "8/2"; a position outside any cell
    // shows "-/-".
    if (col < 0 || row < 0) {
        SetStatusPanel(4, QStringLiteral("-/-"));
        return;
    }
    col = leftColumnOfMerged(grid, col, row);
    SetStatusPanel(4, QStringLiteral("%1/%2").arg(col + 1).arg(row - 1));
}

void TMainForm::SelectCell(HtmlGrid *grid, int col, int row)
{
    // Clicks set the rectangle in the mouse handlers; every other change of the grid's current
    // cell (keys the program leaves to the grid, a cell selected by the program) is taken over
    // here, so that the commands act on what the user sees.
    if (grid && !grid->MouseActive()) {
        SyncSelectionFromGrid(grid);
    } else if (row > 1) {
        CurrentCol = col;
        CurrentRow = row;
    }
    SetStatusPanel(4, QStringLiteral("%1/%2").arg(col + 1).arg(row - 1));
}

// Copies the grid's own selection into the form's fields, mapping both horizontal edges to the
// left column of a merge. A missing grid or an empty selection sets every field to -1, which
// HasValidSelection and trainOfRow then refuse.
void TMainForm::SyncSelectionFromGrid(HtmlGrid *grid)
{
    const QRect range = grid ? grid->Selection() : QRect();
    if (!grid || !range.isValid() || range.isEmpty()) {
        SelLeft = SelRight = SelTop = SelBottom = -1;
        CursorCol = CursorRow = AnchorCol = AnchorRow = -1;
        return;
    }
    SelLeft = leftColumnOfMerged(grid, range.left(), range.top());
    SelRight = leftColumnOfMerged(grid, range.right(), range.top());
    SelTop = range.top();
    SelBottom = range.bottom();
    const QModelIndex current = grid->currentIndex();
    // The grid's current cell becomes the cursor only if it lies inside the range; otherwise the
    // top-left corner is used.
    if (current.isValid() && range.contains(current.column(), current.row())) {
        CursorCol = leftColumnOfMerged(grid, current.column(), current.row());
        CursorRow = current.row();
    } else {
        CursorCol = SelLeft;
        CursorRow = SelTop;
    }
    // The anchor is always the top-left corner, so a following Shift+arrow stretches the selection
    // from there.
    AnchorCol = SelLeft;
    AnchorRow = SelTop;
    // CurrentCol and CurrentRow keep the last train-row position when a heading row is selected.
    if (CursorRow > 1) {
        CurrentCol = CursorCol;
        CurrentRow = CursorRow;
    }
    SelectionChanged = false;
}

void TMainForm::SetProgramSelection(HtmlGrid *grid, int left, int top, int right, int bottom)
{
    // The corners may come in any order. Arguments (8, 5, 6, 3) give left 6, right 8, top 3 and
    // bottom 5, with anchor and cursor on the top-left corner.
    SelLeft = qMin(left, right);
    SelRight = qMax(left, right);
    SelTop = qMin(top, bottom);
    SelBottom = qMax(top, bottom);
    AnchorCol = CursorCol = SelLeft;
    AnchorRow = CursorRow = SelTop;
    if (SelTop > 1) {
        CurrentCol = SelLeft;
        CurrentRow = SelTop;
    }
    if (grid)
        grid->SetSelection(QRect(QPoint(SelLeft, SelTop), QPoint(SelRight, SelBottom)));
}

bool TMainForm::HasValidSelection(HtmlGrid *grid) const
{
    // Fails after a reset to -1 and for a rectangle that reaches past the grid, for example a
    // stored selection taken from a larger page.
    return grid && SelLeft >= 0 && SelTop >= 0 && SelRight >= SelLeft && SelBottom >= SelTop &&
           SelBottom < grid->RowCount() && SelRight < grid->ColCount();
}

void TMainForm::FormMouseMove(HtmlGrid *grid, int col, int row)
{
    // Hovering only updates the coordinate panel; it never moves the selection.
    updateCoordinatePanel(grid, col, row);
}

void TMainForm::OnMouseDown(HtmlGrid *grid, QMouseEvent *event, int col, int row)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    // A right press leaves the selection as it is. With Ctrl held, the popup offers only the train
    // commands, whatever the cell.
    if (event->button() == Qt::RightButton) {
        if (ctrl) {
            for (TMenuItem *it : m_popupMenu->findChildren<TMenuItem *>())
                it->setEnabled(false);
            setItemsEnabled(kTrainSet, true);
        }
        return;
    }
    // A Ctrl+left press keeps the rectangle, so that OnMouseUp can stretch it. Presses outside any
    // cell are ignored.
    if (col < 0 || row < 0 || ctrl)
        return;
    col = leftColumnOfMerged(grid, col, row);
    // A plain press starts a new selection of one cell; the enabling below must not judge it
    // by the range of the previous selection.
    SelLeft = SelRight = CursorCol = col;
    SelTop = SelBottom = CursorRow = row;
    ClickCell(col, row);
}

void TMainForm::OnMouseUp(HtmlGrid *grid, QMouseEvent *event, int col, int row)
{
    if (event->button() != Qt::LeftButton || col < 0 || row < 0)
        return;
    SelectionChanged = true;
    col = leftColumnOfMerged(grid, col, row);
    // A plain release sets the far corner. A press at (9,5) and a release at (6,3) give right 6
    // and bottom 3, and the swaps below turn this into left 6, right 9, top 3 and bottom 5. A Ctrl
    // release only stretches the rows: a release in row 8 with rows 3–5 selected makes the bottom
    // 8.
    if (!(event->modifiers() & Qt::ControlModifier)) {
        SelRight = col;
        SelBottom = row;
    } else if (row > SelBottom) {
        SelBottom = row;
    } else if (row < SelTop) {
        SelTop = row;
    }
    if (SelLeft > SelRight)
        std::swap(SelLeft, SelRight);
    if (SelTop > SelBottom)
        std::swap(SelTop, SelBottom);
    // A selection wider than one merged pair or taller than one row repaints and sets
    // RefreshPending; the next release repaints once more and clears it. Columns 6–7 on one row
    // trigger neither, since 6 < 7 - 1 is false.
    if (RefreshPending) {
        grid->viewport()->update();
        RefreshPending = false;
    } else if (SelLeft < SelRight - 1 || SelTop != SelBottom) {
        grid->viewport()->update();
        RefreshPending = true;
    }
}

bool TMainForm::GridKeyDown(HtmlGrid *grid, QKeyEvent *event)
{
    // Pressing Shift enables the menus for the top-left corner and pins anchor and cursor there,
    // so the following arrows extend from that corner. The key is still passed on to the grid.
    if (event->key() == Qt::Key_Shift) {
        ClickCell(SelLeft, SelTop);
        AnchorCol = CursorCol = SelLeft;
        AnchorRow = CursorRow = SelTop;
        return false;
    }
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        // Ctrl with an arrow belongs to the move commands.
        if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        // Plain and Shift arrows are moved by the form, so that a merged object counts as one
        // step.
        ChangeGridSelection(grid, event->key(), event->modifiers() & Qt::ShiftModifier);
        return true;
    default:
        return false;
    }
}

void TMainForm::GridKeyUp(HtmlGrid *grid, QKeyEvent *event)
{
    // A key released with Shift held pushes the form's rectangle to the grid, replacing whatever
    // the grid may have selected itself.
    if (event->modifiers() & Qt::ShiftModifier)
        selectRange(grid);
    if (event->key() == Qt::Key_Shift)
        grid->viewport()->update();
}

void TMainForm::selectRange(HtmlGrid *grid)
{
    // No reordering happens here, so the edges must already be ordered.
    grid->SetSelection(QRect(QPoint(SelLeft, SelTop), QPoint(SelRight, SelBottom)));
}

void TMainForm::ChangeGridSelection(HtmlGrid *grid, int direction, bool extend)
{
    SelectionChanged = true;
    switch (direction) {
    case Qt::Key_Right:
        // With the cursor on a merged object, Right steps over both halves, for example from 6 to
        // 8. The result is clamped to the last column.
        CursorCol += grid->IsMergedCell(CursorCol, CursorRow) ? 2 : 1;
        CursorCol = qMin(CursorCol, grid->ColCount() - 1);
        break;
    case Qt::Key_Left:
        if (CursorCol > 0) {
            // When the cell left of the cursor reports merged, the step is two and lands on the
            // left half: from 8 to 6 with columns 6–7 merged. At column 1 with column 0 merged the
            // cursor stays put.
            if (grid->IsMergedCell(CursorCol - 1, CursorRow)) {
                if (CursorCol > 1)
                    CursorCol -= 2;
            } else {
                CursorCol -= 1;
            }
        }
        break;
    case Qt::Key_Up:
        // Up and Down stop at the first and last row. Unlike the mouse handlers, the cursor can
        // enter the heading rows.
        if (CursorRow > 0)
            --CursorRow;
        break;
    case Qt::Key_Down:
        if (CursorRow < grid->RowCount() - 1)
            ++CursorRow;
        break;
    default:
        return;
    }
    // Without Shift the selection collapses to the cursor. With Shift only the axis of the move is
    // stretched between anchor and cursor: anchor column 6 with the cursor moved to 8 gives left 6
    // and right 8, with the rows unchanged.
    if (!extend) {
        SelLeft = SelRight = CursorCol;
        SelTop = SelBottom = CursorRow;
    } else if (direction == Qt::Key_Left || direction == Qt::Key_Right) {
        SelLeft = qMin(AnchorCol, CursorCol);
        SelRight = qMax(AnchorCol, CursorCol);
    } else {
        SelTop = qMin(AnchorRow, CursorRow);
        SelBottom = qMax(AnchorRow, CursorRow);
    }
    selectRange(grid);
    if (CursorRow > 1) {
        CurrentCol = CursorCol;
        CurrentRow = CursorRow;
    }
    // Like the coordinate panel, the status shows the cursor's column counted from 1 and its row
    // counted from the first train row.
    SetStatusPanel(4, QStringLiteral("%1/%2").arg(CursorCol + 1).arg(CursorRow - 1));
}

bool TMainForm::PageControlChanging(int newIndex)
{
    try {
        bool ok = false;
        // Only the showcase page requires a validity period, because checkPage is true and forSave
        // false. Any exception refuses the change.
        return CheckShowcaseValidityPeriod(newIndex, ok, true, false);
    } catch (...) {
        return false;
    }
}

void TMainForm::PageControlChange(int index)
{
    // WireGrid skips grids it has already seen, so only grids on newly added pages are wired here.
    WireGrids();
    // With no page left, the selection is reset and the train panel cleared.
    if (index < 0) {
        SyncSelectionFromGrid(nullptr);
        UpdateTrainInfo();
        return;
    }
    // However the page was changed (click, keyboard, mouse wheel, program), the change must be
    // allowed first; refused, the previous page comes back.
    QWidget *page = m_pageControl->widget(index);
    // Cleared before the check, so that it tells whether the check itself opened the order window.
    m_orderWindowShownByCheck = false;
    if (page != m_lastPage && !PageControlChanging(index)) {
        m_orderWindowShownByCheck = false;
        // If the previous page no longer exists, the fallback is the first page, or the second
        // when the refused page is the first.
        int previous = m_lastPage ? m_pageControl->indexOf(m_lastPage) : -1;
        if (previous < 0 && m_pageControl->count() > 1)
            previous = index == 0 ? 1 : 0;
        if (previous >= 0 && previous != index) {
            // Signals are blocked so that switching back does not re-enter this handler and ask
            // again.
            const QSignalBlocker blocker(m_pageControl);
            m_pageControl->setCurrentIndex(previous);
            m_lastPage = m_pageControl->widget(previous);
            SyncSelectionFromGrid(m_lastPage ? m_lastPage->findChild<HtmlGrid *>() : nullptr);
            UpdateTrainInfo();
            return;
        }
    }
    m_lastPage = page;
    // The commands read the rectangle: it is the selection of the page now shown.
    SyncSelectionFromGrid(page ? page->findChild<HtmlGrid *>() : nullptr);
    UpdateTrainInfo();
    const QString caption = m_pageControl->tabText(index);
    QString summary;
    QMenu *edit = FindMenu(QStringLiteral("Bearbeiten"));
    const QStringList trackItems = {QStringLiteral("Gleis umbenennen"), QStringLiteral("Gleis löschen")};
    if (isShowcasePage(caption)) {
        // The page shows its summary; its cells open the order dialogs (double click, Ctrl+E).
        if (HtmlGrid *g = m_pageControl->widget(index)->findChild<HtmlGrid *>())
            g->show();
        // The showcase page holds no trains of its own, so the count shows "---", and renaming or
        // deleting a track is switched off.
        summary = QStringLiteral("Anzahl der Züge: ---");
        for (const QString &c : trackItems)
            if (TMenuItem *it = FindMenuItem(edit, c))
                it->setEnabled(false);
        // The check before the change may have shown the window already.
        if (!m_orderWindowShownByCheck)
            ShowOrderWindow();
        m_orderWindowShownByCheck = false;
        CheckpointDocument(QStringLiteral("Vitrinenangabe bearbeiten"));
    } else {
        // The count covers the trains of the page named by the caption, taken from the whole track
        // list; an empty list is used when there is none.
        summary = TORMain::Instance().CountTrainsByType(
            TORDataToGrid::Instance().TrackList() ? *TORDataToGrid::Instance().TrackList()
                                                  : QList<TORTrack *>(),
            caption);
        for (const QString &c : trackItems)
            if (TMenuItem *it = FindMenuItem(edit, c))
                it->setEnabled(true);
    }
    SetStatusPanel(2, summary);
}

void TMainForm::pmPageControlPopup()
{
    TMenuItem *rename = MenuItem(QStringLiteral("pmRenameTrack"));
    TMenuItem *del = MenuItem(QStringLiteral("pmDeleteTrack"));
    // The tab under the mouse wins, as eventFilter records it; off any tab, the current tab is
    // used.
    const int index = HoverTabIndex >= 0 ? HoverTabIndex : m_pageControl->currentIndex();
    const QString caption = m_pageControl->tabText(index);
    // The showcase and train store pages can be neither renamed nor deleted.
    if (isShowcasePage(caption) || caption == QLatin1String(TORDataToGrid::TrainStoreName)) {
        rename->setEnabled(false);
        del->setEnabled(false);
        return;
    }
    rename->setEnabled(true);
    // A track can be deleted only while it holds no trains. If no track has that caption, the
    // delete entry keeps its previous state.
    if (TORTrack *track = TORMain::Instance().FindTrackByName(caption))
        del->setEnabled(track->Trains.empty());
}

void TMainForm::SetSimpleText(const QString &text)
{
    if (QLabel *l = StatusPanel(5)) {
        l->setText(text);
        // The tooltip repeats the text of panel 5.
        l->setToolTip(text);
    }
}

void TMainForm::UpdateTrainInfo()
{
    QString text;
    // Unlike ClickCell, this works from SelTop and clears the panel when no train matches, for
    // example in a heading row, with no selection or with no active track.
    if (m_pageControl && m_pageControl->currentIndex() >= 0 && SelTop > 1)
        if (TORTrack *track = TORMain::Instance().ActiveTrack(m_pageControl))
            for (const TORTrain *t : track->Trains)
                if (t && t->GridRow == SelTop) {
                    text = QStringLiteral("Uhrzeit: ") + t->Time + QStringLiteral("  Zugnummer: ") + t->No;
                    break;
                }
    SetSimpleText(text);
}

QString TMainForm::SimpleText() const
{
    QLabel *l = StatusPanel(5);
    return l ? l->text() : QString();
}

void TMainForm::SetStatusBarTexts(HtmlGrid *grid, const QString &fileName)
{
    // Panel 0 shows the file name without its folder, and panel 1 shows the station only when both
    // a grid and a showcase exist.
    SetStatusPanel(0, QFileInfo(fileName).fileName());
    const TORShowCase *sc = TORDataToGrid::Instance().ShowCase();
    SetStatusPanel(1, QStringLiteral("Bahnhof: ") + (grid && sc ? sc->StationName : QString()));
    QString summary = QStringLiteral("Anzahl der Züge: ---");
    const int index = m_pageControl->currentIndex();
    if (grid && index >= 0 && !isShowcasePage(m_pageControl->tabText(index)) &&
        TORDataToGrid::Instance().TrackList())
        summary = TORMain::Instance().CountTrainsByType(*TORDataToGrid::Instance().TrackList(),
                                                        m_pageControl->tabText(index));
    SetStatusPanel(2, summary);
    // Panel 3 stays empty after its label when the file has no valid date.
    const QDateTime date = AppPaths::FileDate(fileName);
    SetStatusPanel(3, QStringLiteral("Letzte Änderung:   ") +
                          (date.isValid() ? QLocale().toString(date, QLocale::ShortFormat) : QString()));
}

bool TMainForm::CheckShowcaseValidityPeriod(int pageIndex, bool &ok, bool checkPage, bool forSave)
{
    // The result is written to ok and also returned, so callers can use either one.
    ok = false;
    try {
        // A save always checks, whatever the page. Otherwise, with checkPage true, every page
        // other than the showcase passes at once.
        if (checkPage && !isShowcasePage(m_pageControl->tabText(pageIndex)) && !forSave) {
            ok = true;
            return ok;
        }
        const TORShowCase *sc = TORDataToGrid::Instance().ShowCase();
        // A bound counts as missing when, after trimming, it is blank, "(leer)" or "0". Both
        // bounds must be present.
        auto missing = [](const QString &v) {
            const QString t = v.trimmed();
            return t.isEmpty() || t == QLatin1String("(leer)") || t == QLatin1String("0");
        };
        if (sc && !missing(sc->OrderRangeFrom) && !missing(sc->OrderRangeTo)) {
            ok = true;
            return ok;
        }
        QString text = QStringLiteral("In der Vitrinenangabe ist kein Gültigkeitszeitraum definiert !\n\n");
        if (forSave)
            text += QStringLiteral("Es kann erst gespeichert werden,\n") +
                    QStringLiteral("nachdem ein Gültigkeitszeitraum eingerichtet wurde. \n\n");
        text += QStringLiteral("Wollen Sie die Änderung jetzt vornehmen ?");
        // If the user declines, the result is false.
        if (!Messages::Confirm(text))
            return ok;
        const bool accepted = ShowOrderWindow() == QDialog::Accepted;
        // Set whatever the dialog returned, so that PageControlChange and OpenShowCaseExecute do
        // not open the window a second time.
        m_orderWindowShownByCheck = true;
        // Asked for on the way (after a load, before saving): a step of its own.
        CheckpointDocument(QStringLiteral("Gültigkeitszeitraum festlegen"));
        // An accepted dialog leads to another check and, if the period is still missing, another
        // question. This repeats until the period is set, the question is declined or the window
        // is cancelled.
        if (accepted)
            return CheckShowcaseValidityPeriod(pageIndex, ok, checkPage, forSave);
    } catch (...) {
        ok = false;
    }
    return ok;
}

int TMainForm::ShowOrderWindow()
{
    // The order request is offered where the transfer files go.
    m_formVitrine->ExportDirectory = Config().Importpath;
    // The showcase grids and the station panel are refilled whatever the dialog returned; the
    // dialog's result is passed back to the caller.
    const int result = Messages::ExecModal(m_formVitrine);
    TORDataToGrid &presenter = TORDataToGrid::Instance();
    for (int i = 0; i < m_pageControl->count(); ++i)
        if (isShowcasePage(m_pageControl->tabText(i)))
            if (HtmlGrid *grid = m_pageControl->widget(i)->findChild<HtmlGrid *>())
                presenter.FillShowcaseGrid(grid);
    const TORShowCase *sc = presenter.ShowCase();
    if (m_pageControl->count() > 0)
        SetStatusPanel(1, QStringLiteral("Bahnhof: ") + (sc ? sc->StationName : QString()));
    return result;
}

void TMainForm::OpenShowCaseExecute()
{
    // With no document loaded, only the override cursor is restored before returning.
    if (m_pageControl->count() == 0) {
        QApplication::restoreOverrideCursor();
        return;
    }
    m_formVitrine->PageControl1->setCurrentWidget(m_formVitrine->tsVitrine);
    m_orderWindowShownByCheck = false;
    bool ok = false;
    // With checkPage false the period is always checked. If it is present, the window opens here.
    // If the user set it during the check, the window was just shown and does not open again. If
    // the user declined, ok is false and nothing opens.
    CheckShowcaseValidityPeriod(m_pageControl->currentIndex(), ok, false, false);
    // Asked for the period, the user has just been in the window.
    const bool shown = m_orderWindowShownByCheck;
    m_orderWindowShownByCheck = false;
    if (ok && !shown)
        ShowOrderWindow();
}

int TMainForm::TextWidthInFont(const QFont &font, const QString &text) const
{
    return QFontMetrics(font).horizontalAdvance(text);
}

int TMainForm::MaxLineWidth(const QPlainTextEdit *memo) const
{
    const QString text = memo->toPlainText();
    // An empty memo gives -1, while a memo of blank lines only gives 0. The width is measured in
    // pixels in the memo's own font, with each line trimmed.
    if (text.isEmpty())
        return -1;
    int widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = qMax(widest, TextWidthInFont(memo->font(), line.trimmed()));
    return widest;
}

bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    QTabBar *bar = m_pageControl->tabBar();
    if (watched == bar) {
        if (event->type() == QEvent::MouseMove) {
            // tabAt gives -1 off any tab, which makes pmPageControlPopup fall back to the current
            // tab.
            HoverTabIndex = bar->tabAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        } else if (event->type() == QEvent::MouseButtonPress) {
            auto *me = static_cast<QMouseEvent *>(event);
            const int index = bar->tabAt(me->position().toPoint());
            HoverTabIndex = index;
            Q_UNUSED(index);
        }
    }
    // The event is always passed on, so the tab bar still handles the press itself.
    return QMainWindow::eventFilter(watched, event);
}
