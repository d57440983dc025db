/*
 * Inserts new heads, wagons and arrows into the train rows of the active page, and deletes the
 * objects of a marked range. InsertObject builds each object with MakeObject and places it at the
 * list position that InsertionIndex derives from the selection. It then redraws the row and, for
 * heads and wagons, opens the matching editor on the new object, taking the object out again when
 * the editor is cancelled. Both commands refuse the showcase page and an invalid selection, and
 * mark the document changed only when a train's list changed.
 */
#include "edit/RowObjects.h"
#include "app/TMainForm.h"
#include "app/TORMain.h"
#include "dialogs/EditDispatcher.h"
#include "dialogs/WaggonEditing.h"
#include "grid/TORDataToGrid.h"
#include "model/TORTrain.h"
#include "model/TORWaggon.h"
#include "platform/HtmlGrid.h"
#include "platform/Messages.h"

#include <QTabWidget>
#include <algorithm>

namespace {

// Error texts shown when a row of the insertion loop has no active track or no train.
const QString kNoTrack = QStringLiteral("Fehler beim Ermitteln des Gleises.");
const QString kNoTrain = QStringLiteral("Fehler beim Ermitteln des Zugs.");

int indexOf(const std::vector<TORWaggon *> &list, const TORWaggon *w)
{
    const auto it = std::find(list.begin(), list.end(), w);
    return it == list.end() ? -1 : int(it - list.begin());
}

bool onShowcasePage(TMainForm &form)
{
    const QTabWidget *pages = form.PageControl();
    return pages && pages->currentIndex() >= 0 &&
           pages->tabText(pages->currentIndex()) == QLatin1String(TORDataToGrid::ShowcasePageName);
}

} // namespace

int RowObjects::InsertionIndex(const TORTrain &train, int selLeft)
{
    // A selection left of TrainBeginIndex counts as that column.
    const int a = std::max(selLeft, train.TrainBeginIndex);
    TORWaggon *at = train.ObjectAtColumn(a);
    // When nothing is found at a, a-1 is tried, so a column that is the second column of an object
    // still finds that object; the search never goes before TrainBeginIndex.
    if (!at && a > train.TrainBeginIndex)
        at = train.ObjectAtColumn(a - 1);
    const std::vector<TORWaggon *> &list = train.Waggons();
    const int count = int(list.size());
    const int index = at ? indexOf(list, at) : -1;
    // Example with four objects: index 1 gives 1 (inserted in front of it); index 3 (the last) or
    // not found gives 4 (appended).
    return index < 0 || index >= count - 1 ? count : index;
}

TORWaggon *RowObjects::MakeObject(NewObject kind, const TORTrain &train)
{
    auto *w = new TORWaggon;
    switch (kind) {
    case NewObject::Head:
        w->Type = QStringLiteral("s");
        w->Length = 2;
        // Heads and wagons start marked new so that InsertObject can remove them when their editor
        // is cancelled; arrows open no editor and are not marked.
        w->IsNew = true;
        break;
    case NewObject::Waggon:
        w->IsWaggon = true;
        w->Length = 2;
        w->IsNew = true;
        break;
    case NewObject::ArrowLeft:
        // The left arrow's type is the HTML entity for "<", the right arrow's a plain ">".
        w->Type = QStringLiteral("&lt;");
        w->Length = 1;
        break;
    case NewObject::ArrowRight:
        w->Type = QStringLiteral(">");
        w->Length = 1;
        break;
    }
    // Copies the train's long and short widths into the new object.
    w->LongWidth = train.LongWidth;
    w->ShortWidth = train.ShortWidth;
    return w;
}

bool RowObjects::InsertObject(TMainForm &form, NewObject kind)
{
    QTabWidget *pages = form.PageControl();
    HtmlGrid *grid = TORMain::Instance().CurrentGrid(pages);
    if (!grid || onShowcasePage(form) || !form.HasValidSelection(grid))
        return false;
    const bool arrow = kind == NewObject::ArrowLeft || kind == NewObject::ArrowRight;
    // Heads and right arrows need column 7 or more; wagons and left arrows may start at column 6.
    const int minLeft = kind == NewObject::Head || kind == NewObject::ArrowRight ? 7 : 6;
    if (form.SelLeft < minLeft)
        return false;
    const int left = form.SelLeft, right = form.SelRight;
    const int top = form.SelTop, selBottom = form.SelBottom;
    // Only arrows fill several rows; heads and wagons go into row SelTop alone.
    const int bottom = arrow ? selBottom : top;

    TORWaggon *inserted = nullptr;
    bool changed = false;
    for (int row = top; row <= bottom; ++row) {
        // A failing row stops the loop with a message; objects already put into earlier rows stay
        // and still count as a change.
        if (!TORMain::Instance().ActiveTrack(pages)) {
            Messages::Error(kNoTrack);
            break;
        }
        TORTrain *train = TrainAtRow(form, row);
        if (!train) {
            Messages::Error(kNoTrain);
            break;
        }
        TORWaggon *w = MakeObject(kind, *train);
        std::vector<TORWaggon *> &list = train->Waggons();
        list.insert(list.begin() + InsertionIndex(*train, left), w);
        TORMain::Instance().RedrawTrainRow(grid, train, row);
        // Only the last inserted object is remembered; for heads and wagons it is the only one.
        inserted = w;
        changed = true;
    }
    if (!changed)
        return false;

    if (arrow) {
        // A one-row insertion selects the new arrow; a multi-row one restores the old selection.
        if (top == selBottom)
            form.SetProgramSelection(grid, inserted->GridCol, top, inserted->GridCol, top);
        else
            form.SetProgramSelection(grid, left, top, right, selBottom);
        form.SetModified(true);
        return true;
    }

    // The editor opens on the new object, wherever the insertion put it (behind the train's
    // last object the selected column still shows that one).
    const int row = top;
    const int col = inserted->GridCol;
    form.SetProgramSelection(grid, col, row, col, row);
    const bool confirmed =
        kind == NewObject::Head ? EditObjectAt(form, row, col) : EditWaggonAt(form, row, col);
    TORTrain *train = TrainAtRow(form, row);
    // The train is looked up again after the editor; when the object is no longer in its list,
    // nothing more is done and false is returned.
    const int index = train ? indexOf(train->Waggons(), inserted) : -1;
    if (index < 0)
        return false;
    // Only an object still marked new is removed, after which the old selection comes back.
    if (!confirmed && inserted->IsNew) {
        train->Waggons().erase(train->Waggons().begin() + index);
        delete inserted;
        TORMain::Instance().RedrawTrainRow(grid, train, row);
        form.SetProgramSelection(grid, left, top, right, selBottom);
        return false;
    }
    // Confirmed: the editor redrew the row and selected the object. It marks the document only
    // for what it changed; the new object itself is a change.
    inserted->IsNew = false;
    form.SetModified(true);
    return true;
}

bool RowObjects::DeleteObjects(TMainForm &form)
{
    QTabWidget *pages = form.PageControl();
    HtmlGrid *grid = TORMain::Instance().CurrentGrid(pages);
    // A cursor in column 5 or less, or a selection starting in row 1, refuses the command.
    if (!grid || onShowcasePage(form) || !form.HasValidSelection(grid) || form.CurrentCol <= 5 ||
        form.SelTop == 1)
        return false;
    TORTrain *train = TrainAtRow(form, form.SelTop);
    if (!train)
        return false;
    std::vector<TORWaggon *> &list = train->Waggons();
    std::vector<TORWaggon *> kept;
    kept.reserve(list.size());
    bool removed = false;
    // Objects whose start column lies in SelLeft..SelRight are freed; the rest keep their order in
    // a new list that is swapped in. Example: objects at 7, 9 and 11 with the selection 8..10 lose
    // only the one at 9.
    for (TORWaggon *w : list) {
        if (w->GridCol >= form.SelLeft && w->GridCol <= form.SelRight) {
            delete w;
            removed = true;
        } else {
            kept.push_back(w);
        }
    }
    list.swap(kept);
    // The row is redrawn and the cursor set to SelLeft even when nothing was removed.
    TORMain::Instance().RedrawTrainRow(grid, train, form.SelTop);
    form.SetProgramSelection(grid, form.SelLeft, form.SelTop, form.SelLeft, form.SelTop);
    if (removed)
        form.SetModified(true);
    return removed;
}
