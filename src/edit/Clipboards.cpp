/*
 * Carries out the main window's cut, copy and paste commands for the two clipboards held by
 * TORMain. Object commands check the active track page and the selection, hand the work to
 * TORMove, then reset the selection and mark the document changed. Cell-text commands resolve the
 * focused cell to the notes or destination column and keep a header copy of the train together
 * with the column it came from. They move that column's fields through ClearCellText and
 * TakeCellText, and FinishEdit then redraws the row. Each command returns true only when it
 * changed the document.
 */
#include "edit/Clipboards.h"
#include "app/TMainForm.h"
#include "app/TORMain.h"
#include "dialogs/EditDispatcher.h"
#include "edit/TORMove.h"
#include "grid/TORDataToGrid.h"
#include "model/TORTrain.h"
#include "model/TORWaggon.h"
#include "platform/HtmlGrid.h"

#include <QSet>
#include <QTabWidget>
#include <algorithm>
#include <climits>

namespace {

// Object commands start at row 2 and column 7; the cell-text commands work only in columns 3 and
// 5.
constexpr int kFirstTrainRow = 2;
constexpr int kFirstPositionCol = 7;
constexpr int kNotesCol = 3;
constexpr int kDestinationCol = 5;

// The grid of the active page when it shows a track, else null.
HtmlGrid *trackGrid(TMainForm &form)
{
    QTabWidget *pages = form.PageControl();
    if (!pages || !TORMain::Instance().ActiveTrack(pages))
        return nullptr;
    return TORMain::Instance().CurrentGrid(pages);
}

// The object commands need a train row and a selection that starts at the objects.
HtmlGrid *objectSelection(TMainForm &form)
{
    HtmlGrid *grid = trackGrid(form);
    // Both the selection's top row and its left column are checked, so a selection that starts
    // left of column 7 is refused as a whole.
    if (!grid || !form.HasValidSelection(grid) || form.SelTop < kFirstTrainRow ||
        form.SelLeft < kFirstPositionCol)
        return nullptr;
    return grid;
}

// TORMove does the moving or copying; only a successful cut goes on to reset the selection and
// mark the document changed.
bool cutOrCopy(TMainForm &form, bool copy)
{
    HtmlGrid *grid = objectSelection(form);
    if (!grid)
        return false;
    TORMain &main = TORMain::Instance();
    if (!TORMove::Instance().CutCopyObjects(grid, form.PageControl(), form.SelTop, form.SelLeft,
                                            form.SelRight, copy) ||
        copy)
        return false;
    // A cut counts as a change only when the clipboard now holds objects.
    if (!main.ObjectClipboard || main.ObjectClipboard->Waggons().empty())
        return false;
    // The objects behind the cut ones close up; the cursor stays where the cut began.
    form.SetProgramSelection(grid, form.SelLeft, form.SelTop, form.SelLeft, form.SelTop);
    form.SetModified(true);
    return true;
}

// The focused cell of a train row as the cell-text commands see it: the left column of the
// merged notes or destination cell; -1 for any other cell.
int textColumn(TMainForm &form, HtmlGrid *grid)
{
    const int row = form.CurrentRow;
    int col = form.CurrentCol;
    if (!grid || row < kFirstTrainRow || row >= grid->RowCount() || col < 0 ||
        col >= grid->ColCount())
        return -1;
    // A focus in the right part of a merged cell maps to its left column, e.g. when the notes cell
    // spans 3 and 4, a focus on 4 gives 3.
    col = grid->MergedRect(col, row).left();
    return col == kNotesCol || col == kDestinationCol ? col : -1;
}

bool copyOrCutText(TMainForm &form, bool cut)
{
    HtmlGrid *grid = trackGrid(form);
    const int col = textColumn(form, grid);
    if (col < 0)
        return false;
    const int row = form.CurrentRow;
    TORTrain *train = TrainAtRow(form, row);
    if (!train)
        return false;
    TORMain &main = TORMain::Instance();
    // The previous clipboard train is freed before the new header copy replaces it; the column is
    // stored so that paste can refuse a different column.
    delete main.TextClipboard;
    main.TextClipboard = train->HeaderCopy();
    main.TextClipColumn = col;
    // Copying ends here: it changes no train, so it reports false.
    if (!cut)
        return false;
    const bool changed = Clipboards::ClearCellText(*train, col);
    FinishEdit(form, train, row, col, nullptr, changed);
    return changed;
}

} // namespace

bool Clipboards::CutMarkedObjects(TMainForm &form) { return cutOrCopy(form, false); }

bool Clipboards::CopyMarkedObjects(TMainForm &form) { return cutOrCopy(form, true); }

bool Clipboards::PasteObjects(TMainForm &form)
{
    HtmlGrid *grid = objectSelection(form);
    if (!grid)
        return false;
    TORTrain *train = TrainAtRow(form, form.SelTop);
    // Pointer set of the train's objects before pasting, used afterwards to tell the pasted ones
    // apart.
    const QSet<TORWaggon *> before =
        train ? QSet<TORWaggon *>(train->Waggons().begin(), train->Waggons().end())
              : QSet<TORWaggon *>();
    if (!TORMove::Instance().PasteObjects(grid, form.PageControl(), form.SelTop, form.SelLeft) ||
        !train)
        return false;
    // The pasted objects are the ones the train did not have before; they stay selected.
    int left = INT_MAX, right = -1;
    // Example: before {A,B}, after {A,X,Y,B} with X at column 9 and Y at 11, the selection becomes
    // 9..11 in row SelTop.
    for (const TORWaggon *w : train->Waggons())
        if (!before.contains(const_cast<TORWaggon *>(w))) {
            left = std::min(left, w->GridCol);
            right = std::max(right, w->GridCol);
        }
    // No new pointer means nothing was pasted into this train.
    if (right < 0)
        return false;
    form.SetProgramSelection(grid, left, form.SelTop, right, form.SelTop);
    form.SetModified(true);
    return true;
}

bool Clipboards::CopyCellText(TMainForm &form) { return copyOrCutText(form, false); }

bool Clipboards::CutCellText(TMainForm &form) { return copyOrCutText(form, true); }

bool Clipboards::PasteCellText(TMainForm &form)
{
    HtmlGrid *grid = trackGrid(form);
    const int col = textColumn(form, grid);
    TORMain &main = TORMain::Instance();
    // Example: text copied from the notes column (3) is refused in the destination column (5).
    if (col < 0 || !main.TextClipboard || main.TextClipColumn != col)
        return false;
    const int row = form.CurrentRow;
    TORTrain *train = TrainAtRow(form, row);
    if (!train)
        return false;
    // Identical text yields changed as false, so FinishEdit is told that nothing changed.
    const bool changed = TakeCellText(*train, *main.TextClipboard, col);
    FinishEdit(form, train, row, col, nullptr, changed);
    return changed;
}

bool Clipboards::ClearCellText(TORTrain &train, int col)
{
    bool had = false;
    if (col == kNotesCol) {
        // Computed before clearing; any column other than 3 or 5 clears nothing and gives false.
        had = !train.Name.isEmpty() || !train.Anno.isEmpty() || !train.AnnoRawData.isEmpty();
        train.Name.clear();
        train.Anno.clear();
        train.AnnoRawData.clear();
    } else if (col == kDestinationCol) {
        had = !train.Dest.isEmpty() || !train.DestVia.isEmpty() || train.SecondDestination ||
              train.ThirdFourthDestination;
        train.Dest.clear();
        train.DestVia.clear();
        // Both modes go: a train left in the four-part mode without its parts would print
        // empty parts.
        train.SecondDestination = false;
        train.ThirdFourthDestination = false;
    }
    return had;
}

bool Clipboards::TakeCellText(TORTrain &target, const TORTrain &source, int col)
{
    bool changed = false;
    // Assigns only fields that differ, so the result tells whether the target really changed; the
    // generic lambda serves both the string fields and the flag fields.
    auto take = [&changed](auto &to, const auto &from) {
        if (to != from) {
            to = from;
            changed = true;
        }
    };
    if (col == kNotesCol) {
        take(target.Name, source.Name);
        take(target.Anno, source.Anno);
        take(target.AnnoRawData, source.AnnoRawData);
    } else if (col == kDestinationCol) {
        take(target.Dest, source.Dest);
        take(target.DestVia, source.DestVia);
        take(target.SecondDestination, source.SecondDestination);
        take(target.ThirdFourthDestination, source.ThirdFourthDestination);
    }
    return changed;
}
