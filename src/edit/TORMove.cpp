/*
 * Editing commands for track pages. They move marked objects within a train, or whole trains left,
 * right, up and down. They also align a train to a sector letter, cut, copy and paste objects
 * through TORMain's object clipboard, mirror a block and turn one waggon. ConnectMoveActions binds
 * the main window's actions to the entry functions. Each entry function reads the form's selection
 * rectangle, calls the TORMove singleton and pushes the new selection back. MoveMarked stores the
 * grid and track in members, and moveRow uses them for each row in turn: it marks waggons, changes
 * the model (waggon order, TrainBeginIndex, train order) and redraws, and the remaining Marked
 * flags then give the new selection columns.
 */
#include "edit/TORMove.h"

#include "app/TMainForm.h"
#include "app/TMenuItem.h"
#include "app/TORMain.h"
#include "edit/TFormShiftCount.h"
#include "grid/TORDataToGrid.h"
#include "model/TORTrack.h"
#include "model/TORTrain.h"
#include "model/TORWaggon.h"
#include "platform/HtmlGrid.h"
#include "platform/Messages.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QSet>
#include <QTabWidget>
#include <algorithm>
#include <exception>
#include <functional>
#include <memory>

namespace {

// The first column a train may start at. Left moves, alignment and "put at the start" never go
// below it, and horizontal moves refuse selections that begin left of it.
constexpr int kFirstPositionCol = 7;
// A train in this row or above cannot move up; row 3 is the first row that can.
constexpr int kFirstTrainRow = 2;

const QString kRefused = QStringLiteral(
    "Ein oder mehrere Züge dürfen nicht in die gewünschte Richtung verschoben werden !\n"
    "Bitte überprüfen Sie ihre Auswahl.");
const QString kMoveFailed = QStringLiteral("Verschieben der markierten Objekte fehlgeschlagen");
const QString kNoTrack = QStringLiteral("Fehler beim Ermitteln des Gleises.");
const QString kNoTrain = QStringLiteral("Fehler beim Ermitteln des Zugs.");
const QString kBadSelection = QStringLiteral("Fehlerhafte Markierung !");

// Hourglass while trains are rebuilt; restored on every way out.
struct WaitCursor {
    WaitCursor()
    {
        // Only a QApplication has a cursor to override. Under a bare core application, active
        // becomes false, so the destructor restores nothing it did not set.
        if (qobject_cast<QApplication *>(QCoreApplication::instance()))
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            active = false;
    }
    ~WaitCursor()
    {
        if (active)
            QGuiApplication::restoreOverrideCursor();
    }
    bool active = true;
};

TORTrain *TrainOfRow(HtmlGrid *grid, int row)
{
    if (!grid || row < 0 || row >= grid->RowCount())
        return nullptr;
    // Column 0 of each train row carries the train as its cell object, and the cast relies on
    // that. Rows outside the grid give null.
    return static_cast<TORTrain *>(grid->CellObject(0, row));
}

int IndexOf(const std::vector<TORWaggon *> &list, const TORWaggon *w)
{
    const auto it = std::find(list.begin(), list.end(), w);
    // -1 when w is not in the list.
    return it == list.end() ? -1 : int(it - list.begin());
}

// An object counts as at least one column, even with a length of 0 or less.
int Width(const TORWaggon *w) { return std::max(1, w->Length); }

// True when any cell of the row is selected in the grid.
bool RowHasSelection(HtmlGrid *grid, int row)
{
    // Any exception while reading the selection is reported, and the row counts as unselected.
    try {
        if (!grid || row < 0 || row >= grid->RowCount())
            return false;
        QItemSelectionModel *sm = grid->selectionModel();
        if (!sm)
            return false;
        for (int c = 0; c < grid->ColCount(); ++c)
            if (sm->isSelected(grid->model()->index(row, c)))
                return true;
        return false;
    } catch (...) {
        Messages::Error(QStringLiteral("Fehler beim Prüfen der aktuellen Zeile!"));
        return false;
    }
}

MoveRect FormRect(const TMainForm *form)
{
    return MoveRect{form->SelLeft, form->SelTop, form->SelRight, form->SelBottom};
}

// The grid of the active page when it shows a track; the commands do nothing otherwise.
HtmlGrid *ActiveTrackGrid(TMainForm *form)
{
    if (!form)
        return nullptr;
    QTabWidget *pages = form->PageControl();
    HtmlGrid *grid = TORMain::Instance().CurrentGrid(pages);
    // Both a current grid and an active track are needed; a page without a track yields null.
    return grid && TORMain::Instance().ActiveTrack(pages) ? grid : nullptr;
}

// The user's object clipboard is put aside while mirroring uses a fresh one, and comes back
// whatever happens in between.
class ClipboardAside {
public:
    // The user's clipboard is moved out and replaced by an empty one. The destructor moves it
    // back, replacing the temporary clipboard, even when the scope is left early.
    ClipboardAside() : m_saved(std::move(TORMain::Instance().ObjectClipboard))
    {
        TORMain::Instance().ObjectClipboard = std::make_unique<TORTrain>();
    }
    ~ClipboardAside() { TORMain::Instance().ObjectClipboard = std::move(m_saved); }

private:
    std::unique_ptr<TORTrain> m_saved;
};

} // namespace

TORMove &TORMove::Instance()
{
    // One instance for the whole program; its members carry the state of the current move between
    // MoveMarked and moveRow.
    static TORMove instance;
    return instance;
}

QString TORMove::MirroredType(const QString &type)
{
    static const QList<QPair<QString, QString>> pairs = {
        {QStringLiteral("v"), QStringLiteral("t")},
        {QStringLiteral("q"), QStringLiteral("r")},
        {QStringLiteral("&lt;"), QStringLiteral(">")},
        {QString(QChar(0x00DC)), QString(QChar(0x00C4))}, // "Ü" <-> "Ä"
    };
    // Each pair maps both ways, for example "q" to "r" and "r" to "q". A type that is in no pair
    // comes back unchanged.
    for (const auto &p : pairs) {
        if (type == p.first)
            return p.second;
        if (type == p.second)
            return p.first;
    }
    // A raw "<" also gives ">", while ">" itself maps to "&lt;" through the pairs.
    if (type == QLatin1String("<"))
        return QStringLiteral(">");
    return type;
}

// ---------------------------------------------------------------- moving

bool TORMove::moveRow(int row, MoveDirection direction, int step, MoveRect &sel, bool &refused)
{
    // refused separates a rule that forbids the move from a failure such as a row without a train.
    refused = false;
    m_train = TrainOfRow(m_grid, row);
    if (!m_train)
        return false;
    std::vector<TORWaggon *> &list = m_train->Waggons();
    const int n = int(list.size());

    m_firstMarked = -1;
    m_lastMarked = -1;
    int markedCount = 0;
    // Marks each object from the train's start whose column lies inside the selection, and records
    // the list indexes of the first and last marked objects.
    for (int i = 0; i < n; ++i) {
        TORWaggon *w = list[size_t(i)];
        if (w->GridCol >= m_train->TrainBeginIndex && w->GridCol >= sel.Left &&
            w->GridCol <= sel.Right) {
            w->Marked = true;
            if (m_firstMarked < 0)
                m_firstMarked = i;
            m_lastMarked = i;
            ++markedCount;
        }
    }

    const bool left = direction == MoveDirection::Left;
    const bool right = direction == MoveDirection::Right;
    const bool vertical = !left && !right;
    // The whole train moves instead of a block in five cases: the block starts the train and goes
    // left while there is room left of the train; the block ends the train and goes right; the
    // block covers every object; the move is vertical; or the selection spans several rows.
    const bool wholeTrain =
        (m_firstMarked == 0 && left && m_train->TrainBeginIndex > kFirstPositionCol) ||
        (m_lastMarked >= 0 && m_lastMarked == n - 1 && right) ||
        (m_firstMarked == 0 && m_lastMarked == n - 1) || vertical || sel.Top != sel.Bottom;

    auto clearMarks = [this]() {
        for (TORWaggon *w : m_train->Waggons())
            w->Marked = false;
    };

    if (wholeTrain) {
        for (TORWaggon *w : list)
            w->Marked = true;
        bool ok = false;
        switch (direction) {
        // For example, a last object at column 40 with length 2 gives lastCol 41, so a step of 3
        // needs 44 <= GridColumns - 1. An empty train checks its start column instead.
        case MoveDirection::Right: {
            // The right half of a two-column object counts, so that no object leaves the grid.
            const int lastCol = list.empty() ? m_train->TrainBeginIndex
                                             : list.back()->GridCol + Width(list.back()) - 1;
            // The page's fixed width is the limit; a grid grown for a long formation is not.
            ok = lastCol + step <= TORDataToGrid::GridColumns - 1;
            if (ok)
                m_train->TrainBeginIndex += step;
            break;
        }
        case MoveDirection::Left:
            // For example, start 9 with step 3 gives 6, which is below 7, so the move is refused.
            ok = m_train->TrainBeginIndex - step >= kFirstPositionCol;
            if (ok)
                m_train->TrainBeginIndex -= step;
            break;
        case MoveDirection::Up:
        case MoveDirection::Down: {
            // Up and Down swap the train with its neighbour in the track's train list, one place
            // whatever the step. The grid rows follow when FillTrainRows rebuilds them.
            std::vector<TORTrain *> &trains = m_track->Trains;
            const auto it = std::find(trains.begin(), trains.end(), m_train);
            const int index = it == trains.end() ? -1 : int(it - trains.begin());
            const int target = direction == MoveDirection::Up ? index - 1 : index + 1;
            // Up needs a row below kFirstTrainRow; Down needs a row before the grid's last row.
            const bool rowOk = direction == MoveDirection::Up ? row > kFirstTrainRow
                                                              : row <= m_grid->RowCount() - 2;
            ok = rowOk && index >= 0 && target >= 0 && target < int(trains.size());
            if (ok)
                std::swap(trains[size_t(index)], trains[size_t(target)]);
            break;
        }
        }
        // A refused move clears the marks and returns false without changing the train.
        if (!ok) {
            clearMarks();
            refused = true;
            return false;
        }
        // Start columns or train order changed, so every train row of the track is rebuilt, not
        // only this one.
        TORDataToGrid::Instance().FillTrainRows(m_track);
    } else {
        if (markedCount == 0) // nothing of this row lies in the selection
            return true;
        // The marked block changes places with the object before or after it.
        const auto begin = list.begin();
        // Example with objects A B C D, B and C marked, step 1: left gives B C A D, and right
        // gives A D B C. A block that would pass the end of the list stays in place, but the row
        // is still redrawn and counts as moved.
        if (left && m_firstMarked - step >= 0)
            std::rotate(begin + (m_firstMarked - step), begin + m_firstMarked,
                        begin + (m_lastMarked + 1));
        else if (right && m_lastMarked + step < n)
            std::rotate(begin + m_firstMarked, begin + (m_lastMarked + 1),
                        begin + (m_lastMarked + 1 + step));
        TORMain::Instance().RedrawTrainRow(m_grid, m_train, row);
    }

    // New columns of the selection from what is still marked.
    int from = sel.Top, to = sel.Bottom;
    // The rows to scan for marked objects: the range shifts up one row for Up and grows one row
    // downwards for Down.
    if (direction == MoveDirection::Up) {
        --from;
        --to;
    } else if (direction == MoveDirection::Down) {
        ++to;
    }
    bool first = true;
    // The new selection spans from the smallest to the largest column of a still-marked object.
    // When nothing is marked, the columns stay as MoveMarked set them.
    for (int r = from; r <= to; ++r) {
        TORTrain *t = TrainOfRow(m_grid, r);
        if (!t)
            continue;
        for (TORWaggon *w : t->Waggons()) {
            if (!w->Marked)
                continue;
            if (first) {
                m_newLeft = w->GridCol;
                m_newRight = w->GridCol;
                first = false;
            } else {
                m_newLeft = std::min(m_newLeft, w->GridCol);
                m_newRight = std::max(m_newRight, w->GridCol);
            }
        }
    }
    // The marks are cleared so that the next command starts with no object marked.
    clearMarks();
    return true;
}

bool TORMove::MoveMarked(HtmlGrid *grid, TORTrack *track, MoveDirection direction, int step,
                         MoveRect &sel)
{
    if (!grid || !track || step < 1)
        return false;
    m_grid = grid;
    m_track = track;
    m_newLeft = sel.Left;
    m_newRight = sel.Right;
    // Each row gets a fresh copy of the original selection, so changes made for one row do not
    // shift the next.
    const MoveRect original = sel;
    bool refused = false;
    try {
        const bool down = direction == MoveDirection::Down;
        // Rows are handled one at a time; when a row fails, the rows handled before it keep their
        // move.
        for (int i = 0; i <= original.Bottom - original.Top; ++i) {
            // Down runs from the bottom so that the trains do not overtake each other.
            const int row = down ? original.Bottom - i : original.Top + i;
            MoveRect rowSel = original;
            if (!moveRow(row, direction, step, rowSel, refused)) {
                if (refused)
                    Messages::Information(kRefused);
                else
                    Messages::Error(kMoveFailed);
                m_train = nullptr;
                return false;
            }
        }
    } catch (const std::exception &e) {
        Messages::Error(QString::fromLocal8Bit(e.what()));
        Messages::Error(kMoveFailed);
        m_train = nullptr;
        return false;
    }
    m_train = nullptr;

    // Restores the fixed header rows after a rebuild, provided the grid still has that many rows.
    const int frozen = TORDataToGrid::Instance().FrozenRows;
    if (grid->RowCount() >= frozen)
        grid->SetFixedRows(frozen);
    sel.Left = m_newLeft;
    sel.Right = m_newRight;
    // Vertical moves shift the selection rows by step. Horizontal moves keep the rows and take the
    // columns from the marked objects.
    if (direction == MoveDirection::Up) {
        sel.Top -= step;
        sel.Bottom -= step;
    } else if (direction == MoveDirection::Down) {
        sel.Top += step;
        sel.Bottom += step;
    }
    grid->SetSelection(QRect(QPoint(sel.Left, sel.Top), QPoint(sel.Right, sel.Bottom)));
    return true;
}

// ---------------------------------------------------------------- aligning

int TORMove::AlignTrain(HtmlGrid *grid, QTabWidget *pageControl, int row, int anchorCol,
                        const QString &input)
{
    if (!grid)
        return 0;
    // One character per sector cell from column 6 on, a blank for an empty cell.
    QString sectorLine;
    // The sector letters are read from row 1, and position 0 of the string is column 6.
    for (int c = 6; c < grid->ColCount(); ++c) {
        const QString text = HtmlGrid::PlainText(grid->Cell(c, 1)).trimmed();
        sectorLine += text.isEmpty() ? QStringLiteral(" ") : text;
    }
    TORTrack *track = TORMain::Instance().ActiveTrack(pageControl);
    if (!track) {
        Messages::Error(kNoTrack);
        return 0;
    }
    TORTrain *train = TrainOfRow(grid, row);
    if (!train) {
        Messages::Error(kNoTrain);
        return 0;
    }
    // Alignment starts at the selection's left column, but never left of the train's start.
    const int anchor = std::max(anchorCol, train->TrainBeginIndex);
    const QString letter = input.trimmed().toUpper();
    if (letter.isEmpty())
        return 0;
    // Only the first character of the trimmed, upper-cased input is looked up, so " c " finds "C".
    // Position 0 is refused.
    const int offset = int(sectorLine.indexOf(letter.at(0)));
    if (offset == 0) {
        Messages::Error(QStringLiteral("Objekt kann nicht ausgerichtet werden"));
        return 0;
    }
    // A column in the right half of a two-column object has no object of its own, so the column
    // before it is tried.
    TORWaggon *object = train->ObjectAtColumn(anchor);
    if (!object)
        object = train->ObjectAtColumn(anchor - 1);
    if (!object) {
        Messages::Error(QStringLiteral("Fehler beim Ermitteln des Objekts."));
        return 0;
    }
    int before = 0;
    for (TORWaggon *w : train->Waggons()) {
        if (w == object)
            break;
        before += w->Length;
    }
    // When the objects in front do not fit before the letter, the user may put the train at the
    // first column. Declining keeps the start column, and the row is redrawn either way.
    if (offset < before) {
        if (Messages::Confirm(QStringLiteral("Ausrichten ist nicht möglich, da Zug \naußerhalb des "
                                             "zulässigen Bereichs!\nMöchten Sie den Zug an den "
                                             "Anfang setzen?")))
            train->TrainBeginIndex = kFirstPositionCol;
    } else {
        // The chosen object is placed under the letter. With offset 5 and objects of total length
        // 3 in front of it, the start becomes 5 - 3 + 7 = 9.
        train->TrainBeginIndex = offset - before + kFirstPositionCol;
    }
    TORMain::Instance().RedrawTrainRow(grid, train, row);
    return train->TrainBeginIndex;
}

// ---------------------------------------------------------------- clipboard and mirroring

bool TORMove::CutCopyObjects(HtmlGrid *grid, QTabWidget *pageControl, int row, int first,
                             int last, bool copy)
{
    TORMain &main = TORMain::Instance();
    if (!main.ObjectClipboard)
        main.ObjectClipboard = std::make_unique<TORTrain>();
    // The clipboard is emptied on every call, even when the cut or copy is refused afterwards.
    main.ObjectClipboard->ClearWaggons();
    if (!TORMain::Instance().ActiveTrack(pageControl)) {
        Messages::Error(kNoTrack);
        return false;
    }
    TORTrain *train = TrainOfRow(grid, row);
    if (!train) {
        Messages::Error(kNoTrain);
        return false;
    }
    first = std::max(first, train->TrainBeginIndex);
    // A block that ends before the train's start takes nothing; the call succeeds with an empty
    // clipboard.
    if (last < train->TrainBeginIndex)
        return true;
    // limit is the start column plus the lengths of the objects lying in the grid. Start 7 with
    // lengths 2, 1 and 2 gives 12, and a block ending past 12 is refused.
    int limit = train->TrainBeginIndex;
    for (TORWaggon *w : train->Waggons())
        if (w->GridCol >= train->TrainBeginIndex && w->GridCol <= grid->ColCount() - 1)
            limit += w->Length;
    if (last > limit) {
        Messages::Information(QStringLiteral("Es kann nur innerhalb eines Zuges verschoben werden"));
        return false;
    }
    std::vector<TORWaggon *> &list = train->Waggons();
    QSet<TORWaggon *> taken;
    // A column inside an object that was already taken adds nothing, so a two-column object is
    // taken once.
    for (int c = first; c <= last; ++c) {
        TORWaggon *w = train->ObjectAtColumn(c);
        // A block that begins in the right half of an object takes that object too.
        if (!w && c == first)
            w = train->ObjectAtColumn(c - 1);
        if (!w || taken.contains(w))
            continue;
        taken.insert(w);
        // Copy puts copies into the clipboard and leaves the train alone. Cut takes the objects
        // out of the list and appends those same objects, so only a cut needs a redraw.
        if (copy) {
            main.ObjectClipboard->AppendWaggon(w->Copy());
        } else {
            list.erase(list.begin() + IndexOf(list, w));
            main.ObjectClipboard->AppendWaggon(w);
        }
    }
    if (!copy)
        main.RedrawTrainRow(grid, train, row);
    return true;
}

bool TORMove::PasteObjects(HtmlGrid *grid, QTabWidget *pageControl, int row, int col)
{
    TORMain &main = TORMain::Instance();
    if (!main.ActiveTrack(pageControl)) {
        Messages::Error(kNoTrack);
        return false;
    }
    TORTrain *train = TrainOfRow(grid, row);
    if (!train) {
        Messages::Error(kNoTrain);
        return false;
    }
    // Pasting left of the train's start pastes at its start.
    const int column = std::max(col, train->TrainBeginIndex);
    std::vector<TORWaggon *> &list = train->Waggons();
    TORWaggon *at = train->ObjectAtColumn(column);
    // In the right half of an object, the paste goes before that object, unless the column before
    // is the train's start.
    if (!at && column - 1 > train->TrainBeginIndex)
        at = train->ObjectAtColumn(column - 1);
    // The block is inserted before the object at the column; with no object there, it goes to the
    // end of the train.
    int index = at ? IndexOf(list, at) : int(list.size());
    if (index < 0)
        index = int(list.size());
    // Copies are inserted, so the clipboard keeps its content and can be pasted again. Without a
    // clipboard nothing is inserted, but the row is still redrawn.
    if (main.ObjectClipboard)
        for (const TORWaggon *w : main.ObjectClipboard->Waggons())
            list.insert(list.begin() + index++, w->Copy());
    main.RedrawTrainRow(grid, train, row);
    return true;
}

void TORMove::MirrorRows(HtmlGrid *grid, QTabWidget *pageControl, const MoveRect &sel)
{
    for (int row = sel.Top; row <= sel.Bottom; ++row) {
        // Each row gets its own temporary clipboard, so mirroring leaves alone whatever the user
        // copied.
        ClipboardAside aside;
        TORTrain *train = TrainOfRow(grid, row);
        const std::vector<TORWaggon *> before = train ? train->Waggons() : std::vector<TORWaggon *>();
        if (!CutCopyObjects(grid, pageControl, row, sel.Left, sel.Right, false))
            continue;
        std::vector<TORWaggon *> &cut = TORMain::Instance().ObjectClipboard->Waggons();
        if (!train || cut.empty())
            continue;
        // The block goes back where it was taken from. Pasting at the selection's column would
        // miss when the block began in the right half of an object and land at the train's end.
        const int index = IndexOf(before, cut.front());
        // The block goes back reversed. A B C D with B and C cut becomes A C' B' D, where C' and
        // B' are copies.
        std::reverse(cut.begin(), cut.end());
        // Waggons keep their type; only the other objects get the mirrored type.
        for (TORWaggon *w : cut)
            if (!w->IsWaggon)
                w->Type = MirroredType(w->Type);
        std::vector<TORWaggon *> &list = train->Waggons();
        // A block whose first object is not found in the old order goes to the end.
        int at = index < 0 ? int(list.size()) : std::min(index, int(list.size()));
        for (const TORWaggon *w : cut)
            list.insert(list.begin() + at++, w->Copy());
        TORMain::Instance().RedrawTrainRow(grid, train, row);
    }
}

// ---------------------------------------------------------------- main window entries

bool MoveSelection(TMainForm *form, MoveDirection direction)
{
    if (!form)
        return false;
    QTabWidget *pages = form->PageControl();
    TORTrack *track = TORMain::Instance().ActiveTrack(pages);
    HtmlGrid *grid = TORMain::Instance().CurrentGrid(pages);
    if (!track || !grid)
        return false;
    // Nothing on a train row is selected (a page just shown, a header cell): nothing moves.
    if (!form->HasValidSelection(grid)) {
        Messages::Information(kBadSelection);
        return false;
    }
    int selectedRows = 0;
    for (int row = form->SelTop; row <= form->SelBottom; ++row)
        if (RowHasSelection(grid, row))
            ++selectedRows;
    // When form->SelectionChanged is set, every row from top to bottom must hold a selected cell.
    // Rows 3 and 5 picked without row 4 give 2 of 3 and are refused.
    if (form->SelectionChanged && selectedRows != form->SelBottom - form->SelTop + 1) {
        Messages::Information(QStringLiteral(
            "Nur direkt untereinander stehende Züge können zusammen verschoben werden !"));
        return false;
    }
    MoveRect sel = FormRect(form);
    // One step per call; moves of several steps repeat this call.
    const bool ok = TORMove::Instance().MoveMarked(grid, track, direction, 1, sel);
    // The focused cell moves with the objects: "Wagen drehen" and the editor act on it.
    if (ok)
        form->SetProgramSelection(grid, sel.Left, sel.Top, sel.Right, sel.Bottom);
    // Reset whether the move succeeds or fails, once the checks above have passed.
    form->SelectionChanged = false;
    return ok;
}

void MoveObjectsHorizontally(TMainForm *form, MoveDirection direction, bool askCount)
{
    if (!form || !TORMain::Instance().ActiveTrack(form->PageControl()))
        return;
    const bool left = direction == MoveDirection::Left;
    // Without asking, the move is one step; a cancelled dialog moves nothing.
    int steps = 1;
    if (askCount) {
        TFormShiftCount dialog(form);
        dialog.laDirection->setText(left ? QStringLiteral("nach links")
                                         : QStringLiteral("nach rechts"));
        if (Messages::ExecModal(&dialog) != QDialog::Accepted)
            return;
        steps = dialog.Count;
    }
    // Each step reads the form's selection as the previous step left it. The first refused step
    // ends the loop, and the steps already done stay.
    for (int i = 0; i < steps; ++i) {
        if (form->SelLeft < kFirstPositionCol) {
            Messages::Information(kBadSelection);
            return;
        }
        // At column 7, a left step is refused before it is tried.
        if (left && form->SelLeft == kFirstPositionCol) {
            Messages::Information(
                QStringLiteral("Der Zug kann nicht noch weiter nach links veschoben werden!"));
            return;
        }
        if (!MoveSelection(form, direction))
            return;
    }
}

void MoveTrainsVertically(TMainForm *form, MoveDirection direction)
{
    if (!form || !TORMain::Instance().ActiveTrack(form->PageControl()))
        return;
    // The hourglass stays until this function returns.
    WaitCursor wait;
    MoveSelection(form, direction);
}

void AdjustTrain(TMainForm *form)
{
    HtmlGrid *grid = ActiveTrackGrid(form);
    if (!grid)
        return;
    if (!form->HasValidSelection(grid)) {
        Messages::Information(kBadSelection);
        return;
    }
    QTabWidget *pages = form->PageControl();
    QString input;
    if (!Messages::InputQuery(QStringLiteral("Objekt(e) ausrichten"),
                              QStringLiteral("Ausrichtung nach Buchstabe:"), input))
        return;
    WaitCursor wait;
    int result = 0;
    // Each row with a selected cell is aligned on its own; a row whose alignment fails returns 0
    // and is skipped.
    for (int row = form->SelTop; row <= form->SelBottom; ++row) {
        if (!RowHasSelection(grid, row))
            continue;
        const int r = TORMove::Instance().AlignTrain(grid, pages, row, form->SelLeft, input);
        // Only the start column of the last aligned row is kept.
        if (r != 0)
            result = r;
    }
    // The selection follows the aligned train; nothing aligned leaves it where it was.
    if (result == 0)
        return;
    // The selection keeps its width and rows and moves to the new start: width 2 with result 9
    // selects columns 9 to 11.
    const int width = form->SelRight - form->SelLeft;
    form->SetProgramSelection(grid, result, form->SelTop, result + width, form->SelBottom);
}

void MirrorObjects(TMainForm *form)
{
    HtmlGrid *grid = ActiveTrackGrid(form);
    if (!grid)
        return;
    if (!form->HasValidSelection(grid)) {
        Messages::Information(kBadSelection);
        return;
    }
    QTabWidget *pages = form->PageControl();
    // Rows inside the rectangle that have no train report an error and are skipped.
    TORMove::Instance().MirrorRows(grid, pages, FormRect(form));
}

void MirrorWaggon(TMainForm *form)
{
    HtmlGrid *grid = ActiveTrackGrid(form);
    if (!grid)
        return;
    QTabWidget *pages = form->PageControl();
    if (!form->HasValidSelection(grid)) {
        Messages::Information(kBadSelection);
        return;
    }
    // Accepts one row only, with identical HTML in the left and right cells, as the two halves of
    // one object have.
    if (form->SelTop != form->SelBottom ||
        grid->Cell(form->SelLeft, form->SelTop) != grid->Cell(form->SelRight, form->SelTop)) {
        Messages::Information(
            QStringLiteral("Bitte wählen Sie zum \"Wagen drehen\" nur einen Wagen aus !"));
        return;
    }
    // The presenter finds the object (the left half of a merged cell) and checks its class.
    TORDataToGrid::Instance().ToggleWaggonAlign(form->CurrentRow, form->CurrentCol, grid, pages);
}

void MarkTrainEnd(TMainForm *form, int alignment)
{
    HtmlGrid *grid = ActiveTrackGrid(form);
    if (!grid)
        return;
    TORTrain *train = TrainOfRow(grid, form->SelTop);
    if (!train)
        return;
    // -1 or 1, as bound below; it is stored on the train in the selection's top row.
    train->TrainAlignment = alignment;
    form->ClickCell(form->SelLeft, form->SelTop);
}

void ConnectMoveActions(TMainForm *form)
{
    // Connecting twice would move twice per key press.
    if (!form || form->property("moveActionsConnected").toBool())
        return;
    // The flag is a dynamic property of the form, so a second call with the same form returns
    // early.
    form->setProperty("moveActionsConnected", true);
    // Actions that are not found by name are skipped without a message.
    auto bind = [form](const char *name, std::function<void()> run) {
        if (QAction *a = form->Action(QString::fromLatin1(name)))
            QObject::connect(a, &QAction::triggered, form, [run]() { run(); });
    };
    bind("MoveObjectsLeft", [form]() { MoveObjectsHorizontally(form, MoveDirection::Left, false); });
    bind("MoveObjectsRight", [form]() { MoveObjectsHorizontally(form, MoveDirection::Right, false); });
    bind("MoveObjectsLeftMultiple",
         [form]() { MoveObjectsHorizontally(form, MoveDirection::Left, true); });
    bind("MoveObjectsRightMultiple",
         [form]() { MoveObjectsHorizontally(form, MoveDirection::Right, true); });
    bind("MoveTrainUpMultiple", [form]() { MoveTrainsVertically(form, MoveDirection::Up); });
    bind("MoveTrainDownMultiple", [form]() { MoveTrainsVertically(form, MoveDirection::Down); });
    bind("AdjustTrain", [form]() { AdjustTrain(form); });
    bind("MirrorObjects", [form]() { MirrorObjects(form); });
    bind("MirrorWaggon", [form]() { MirrorWaggon(form); });
    bind("MarkLeftEnd", [form]() { MarkTrainEnd(form, -1); });
    bind("MarkRightEnd", [form]() { MarkTrainEnd(form, 1); });

    // From a menu entry the single-step moves ask for the count; the key and the tool button
    // keep the single step. The entries are re-bound to the asking variant here.
    const QList<TMenuItem *> items = form->findChildren<TMenuItem *>();
    // Only menu items bound to MoveObjectsLeft or MoveObjectsRight are re-bound; all other items
    // keep their behaviour.
    for (TMenuItem *item : items) {
        QAction *target = item->Action();
        if (!target)
            continue;
        MoveDirection direction;
        if (target == form->Action(QStringLiteral("MoveObjectsLeft")))
            direction = MoveDirection::Left;
        else if (target == form->Action(QStringLiteral("MoveObjectsRight")))
            direction = MoveDirection::Right;
        else
            continue;
        // Drops the triggered handlers whose receiver is the item itself before the asking variant
        // is connected; connections to other receivers stay.
        QObject::disconnect(item, &QAction::triggered, item, nullptr);
        // A disabled action also blocks its menu entry.
        QObject::connect(item, &QAction::triggered, item, [form, item, direction]() {
            QAction *a = item->Action();
            if (a && a->isEnabled())
                MoveObjectsHorizontally(form, direction, true);
        });
    }
}
