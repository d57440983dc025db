// Train operations: transfers between tracks, the direct transfer from column 0, sorting and
// the view settings of the track grids.
#include "edit/TrainOperations.h"
#include "app/TMainForm.h"
#include "app/TORMain.h"
#include "edit/TFormZoom.h"
#include "grid/TORDataToGrid.h"
#include "model/TORTrack.h"
#include "model/TORTrain.h"
#include "platform/HtmlGrid.h"
#include "platform/Messages.h"

#include <QAction>
#include <QHash>
#include <QApplication>
#include <QItemSelectionModel>
#include <QSet>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <exception>
#include <set>
#include <stdexcept>
#include <vector>

namespace {

// The row height of a newly made grid (its header rows keep it when the page is built).
constexpr int kNewGridRowHeight = 24;
const char *const DeletedTrainsName = "gelöschte Züge";
constexpr int FirstTrainRow = 2;
constexpr int GridColumns = 100;

// The hourglass while an action works.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

bool isDeletedTrainsTrack(const QString &name)
{
    return name.contains(QString::fromUtf8(DeletedTrainsName));
}

// Page index by trimmed caption, searched from the last page; -1 when missing.
int pageIndexOf(QTabWidget *pageControl, const QString &name)
{
    if (!pageControl)
        return -1;
    const QString wanted = name.trimmed();
    for (int i = pageControl->count() - 1; i >= 0; --i)
        if (pageControl->tabText(i).trimmed() == wanted)
            return i;
    return -1;
}

// Rows of the grid that hold a selected cell, ascending.
std::set<int> markedRows(HtmlGrid *grid)
{
    std::set<int> rows;
    if (!grid)
        return rows;
    if (QItemSelectionModel *sm = grid->selectionModel())
        for (const QItemSelectionRange &r : sm->selection())
            for (int row = r.top(); row <= r.bottom(); ++row)
                rows.insert(row);
    if (rows.empty()) {
        const QRect sel = grid->Selection();
        if (sel.isValid())
            for (int row = sel.top(); row <= sel.bottom(); ++row)
                rows.insert(row);
    }
    return rows;
}

void sortTrains(std::vector<TORTrain *> &trains, bool byNumber)
{
    // The number order is no strict weak order (blank and "12/13" equal everything), which
    // std::sort may run past the ends on; a merge sort stays within the list.
    std::stable_sort(trains.begin(), trains.end(), [byNumber](const TORTrain *a, const TORTrain *b) {
        return (byNumber ? TORTrain::CompareNumber(a, b) : TORTrain::CompareTime(a, b)) < 0;
    });
}

void wireNewGrid(HtmlGrid *grid)
{
    if (TMainForm *form = TMainForm::Instance())
        form->WireGrid(grid);
}

// The selection after a transfer: row SelTop, columns SelLeft..SelRight, moved up while the
// row is gone; the top-left cell when no row is left. `before` is the rectangle the command
// started with: the pages it visits on the way take over their own selections.
void restoreSelection(TMainForm *form, const QRect &before)
{
    HtmlGrid *grid = TORMain::Instance().CurrentGrid(form->PageControl());
    if (!grid)
        return;
    form->SelLeft = before.left();
    form->SelTop = before.top();
    form->SelRight = before.right();
    form->SelBottom = before.bottom();
    while (form->SelTop >= grid->RowCount() && form->SelTop > 0)
        --form->SelTop;
    if (form->SelTop < grid->RowCount() && grid->ColCount() > 0) {
        const int left = qBound(0, form->SelLeft, grid->ColCount() - 1);
        const int right = qBound(left, form->SelRight, grid->ColCount() - 1);
        form->SetProgramSelection(grid, left, form->SelTop, right, form->SelTop);
    } else if (grid->RowCount() > 0 && grid->ColCount() > 0) {
        form->SetProgramSelection(grid, 0, 0, 0, 0);
    }
}
} // namespace

// ---------------------------------------------------------------- grid rebuild

bool RebuildTrackGrid(QTabWidget *pageControl, TORTrack *track)
{
    TORDataToGrid &presenter = TORDataToGrid::Instance();
    try {
        if (!track)
            throw std::runtime_error("kein Gleis");
        if (!track->Grid && pageControl) {
            // A track whose page exists but lost its grid pointer gets it back.
            const int index = pageIndexOf(pageControl, track->No);
            if (index >= 0 && pageControl->widget(index))
                track->Grid = pageControl->widget(index)->findChild<HtmlGrid *>();
        }
        HtmlGrid *grid = track->Grid;
        if (!grid)
            throw std::runtime_error("Gleis ohne Seite");
        grid->SetRowCount(0);
        // The header rows come out as on a new page, not at the train rows' height.
        grid->SetDefaultRowHeight(kNewGridRowHeight);
        grid->SetColCount(GridColumns);
        grid->SetFixedRows(0);
        grid->SetFixedCols(0);
        bool ok = presenter.FillHeaderRow(0, grid, track->Row1);
        grid->AddRow();
        grid->SetColWidth(0, 30);
        ok = presenter.FillSectorRow(track) && ok;
        ok = presenter.FillTrainRows(track) && ok;
        if (!ok)
            throw std::runtime_error("Zeilen konnten nicht aufgebaut werden");
        if (grid->ColCount() >= presenter.FrozenCols) {
            grid->SetFixedCols(presenter.FrozenCols);
            if (grid->RowCount() >= presenter.FrozenRows)
                grid->SetFixedRows(presenter.FrozenRows);
        }
        grid->viewport()->update();
        return true;
    } catch (const std::exception &e) {
        Messages::Error(QStringLiteral("Fehler beim Aktualisieren eines Gleises (OR-1398)!\nMeldung: ") +
                        QString::fromUtf8(e.what()));
    } catch (...) {
        Messages::Error(QStringLiteral("Fehler beim Aktualisieren eines Gleises (OR-1398)!\nMeldung: ") +
                        QStringLiteral("unbekannter Fehler"));
    }
    return false;
}

namespace TrainOperations {

QString NormaliseTrackName(const QString &name)
{
    const QString upper = name.trimmed().toUpper();
    if (upper == QLatin1String("Z"))
        return QString::fromLatin1(TORDataToGrid::TrainStoreName);
    if (upper == QLatin1String("O"))
        return QString::fromLatin1(TORDataToGrid::ImportTrackName);
    if (name == QLatin1String(TORDataToGrid::TrainStoreName) || name.toUpper().contains(QLatin1String("GLEIS")))
        return name;
    // A track is named after its number; a typed "3" means "Gleis 3".
    return QStringLiteral("Gleis ") + name.trimmed();
}

bool RebuildFlaggedTracks(QTabWidget *pageControl)
{
    TORDataToGrid &presenter = TORDataToGrid::Instance();
    if (!presenter.TrackList())
        return true;
    const int before = pageControl ? pageControl->currentIndex() : -1;
    TORTrack *last = nullptr;
    bool ok = true;
    const QList<TORTrack *> tracks = *presenter.TrackList();
    for (TORTrack *track : tracks) {
        if (!track || !track->NeedsRebuild)
            continue;
        track->NeedsRebuild = false;
        if (!RebuildTrackGrid(pageControl, track)) {
            ok = false;
            break;
        }
        last = track;
    }
    if (pageControl && last) {
        const int index = pageIndexOf(pageControl, last->No);
        if (index >= 0)
            pageControl->setCurrentIndex(index);
        if (before >= 0 && before < pageControl->count())
            pageControl->setCurrentIndex(before);
    }
    return ok;
}

namespace {
// The transfer itself; `onlyRows`, when given, names the rows to take instead of the grid's
// marked cells. A caller that transfers to many targets in turn passes the source's trains
// once (`members`) and takes the moved trains out of the source itself (`moved`): done per
// target, both would cost the whole source each time.
struct Batch {
    const QSet<TORTrain *> *members = nullptr;
    std::vector<TORTrain *> *moved = nullptr;
};
bool transferRows(QTabWidget *pageControl, int firstRow, int lastRow, bool markedOnly,
                  bool redrawNow, const QString &targetName, bool copy,
                  const std::set<int> *onlyRows, const Batch &batch = Batch());
} // namespace

bool TransferTrains(QTabWidget *pageControl, int firstRow, int lastRow, bool markedOnly,
                    bool redrawNow, const QString &targetName, bool copy)
{
    return transferRows(pageControl, firstRow, lastRow, markedOnly, redrawNow, targetName, copy,
                        nullptr);
}

namespace {
bool transferRows(QTabWidget *pageControl, int firstRow, int lastRow, bool markedOnly,
                  bool redrawNow, const QString &targetName, bool copy,
                  const std::set<int> *onlyRows, const Batch &batch)
{
    try {
        // 1. target name
        QString name = targetName;
        if (name == QLatin1String("0")) {
            QString answer;
            QString prompt = QStringLiteral("Bitte geben Sie einen Gleisnamen ein:\n('z' für Zugspeicher)");
            for (;;) {
                answer.clear();
                if (!Messages::InputQuery(QStringLiteral("Züge verschieben"), prompt, answer))
                    return true;
                if (!answer.trimmed().isEmpty())
                    break;
                prompt = QStringLiteral("Gleisname zwingend erforderlich, bitte geben Sie einen Gleisnamen ein:");
            }
            name = answer;
        }
        // 2. normalise
        name = NormaliseTrackName(name);

        // 3. source
        TORMain &main = TORMain::Instance();
        TORDataToGrid &presenter = TORDataToGrid::Instance();
        TORTrack *source = main.ActiveTrack(pageControl);
        if (!source || !source->Grid) {
            Messages::Error(QStringLiteral("Fehler beim Ermitteln des Gleises."));
            return false;
        }
        HtmlGrid *sourceGrid = source->Grid;

        // 4. target, created with its page when missing
        TORTrack *target = main.FindTrackByName(name.trimmed());
        if (!target) {
            if (!presenter.TrackList())
                presenter.CreateTrackList();
            auto *created = new TORTrack;
            created->SetRows(source->Row1, source->Row2, name);
            created->Reference = QString::fromLatin1(TORTrack::DefaultReference);
            HtmlGrid *grid = presenter.TrackList() ? presenter.CreateTrackPage(pageControl, name) : nullptr;
            if (!grid) {
                delete created;
                Messages::Error(QStringLiteral("Fehler beim Ermitteln des Ziel-Gleises."));
                return false;
            }
            created->Grid = grid;
            presenter.TrackList()->append(created);
            target = created;
            if (!RebuildTrackGrid(pageControl, target))
                return false;
            wireNewGrid(grid);
        }

        // 5. the trains of the rows
        const bool deleteForGood = isDeletedTrainsTrack(source->No) && name.contains(QString::fromUtf8(DeletedTrainsName));
        std::set<int> rows;
        if (onlyRows) {
            rows = *onlyRows;
            markedOnly = true;
        } else if (markedOnly) {
            rows = markedRows(sourceGrid);
        }
        std::vector<TORTrain *> taken;
        std::vector<int> takenRows; // bottom rows last; removed from the grid bottom-up
        bool asked = false, confirmed = false;
        // Only trains of this track count; a stale pointer in a cell must never be followed.
        QSet<TORTrain *> ownMembers;
        if (!batch.members)
            ownMembers = QSet<TORTrain *>(source->Trains.begin(), source->Trains.end());
        const QSet<TORTrain *> &members = batch.members ? *batch.members : ownMembers;
        // The candidate rows: the given or marked ones, else the whole range.
        std::vector<int> candidates;
        if (markedOnly) {
            for (int row : rows)
                if (row >= qMax(firstRow, 0) && row <= lastRow)
                    candidates.push_back(row);
        } else {
            for (int row = qMax(firstRow, 0); row <= lastRow; ++row)
                candidates.push_back(row);
        }
        for (int row : candidates) {
            TORTrain *train = row < sourceGrid->RowCount()
                                  ? static_cast<TORTrain *>(sourceGrid->CellObject(0, row))
                                  : nullptr;
            if (!train || !members.contains(train))
                continue;
            if (deleteForGood) {
                if (!asked) {
                    asked = true;
                    confirmed = Messages::Confirm(QStringLiteral("Wollen Sie den markierten Zug / Züge wirklich löschen?"));
                }
                if (confirmed) {
                    taken.push_back(train);
                    takenRows.push_back(row);
                }
            } else if (copy) {
                target->Trains.push_back(train->DeepCopy());
            } else if (target != source) {
                // On its new track the train has arrived: its track number is done with.
                train->Marker.clear();
                target->Trains.push_back(train);
                taken.push_back(train);
                takenRows.push_back(row);
            }
        }

        // 6. out of the source
        if (!taken.empty()) {
            if (batch.moved && !deleteForGood) {
                batch.moved->insert(batch.moved->end(), taken.begin(), taken.end());
            } else {
                const QSet<TORTrain *> gone(taken.begin(), taken.end());
                source->Trains.erase(std::remove_if(source->Trains.begin(), source->Trains.end(),
                                                    [&gone](TORTrain *t) { return gone.contains(t); }),
                                     source->Trains.end());
                if (source->CurrentTrain && gone.contains(source->CurrentTrain))
                    source->CurrentTrain = nullptr;
            }
            // The rows lose their trains now and go with the rebuild of the source that
            // follows (at once or flagged): removing them one by one made a large direct
            // transfer quadratic, and the rows of orders above stay where they are either way.
            for (int row : takenRows)
                if (row >= FirstTrainRow && row < sourceGrid->RowCount()) {
                    sourceGrid->SetCellObject(0, row, nullptr);
                    sourceGrid->ClearCell(0, row);
                }
            if (deleteForGood) {
                for (TORTrain *t : taken) {
                    // The text clipboard shares the objects of the train it was copied from;
                    // it must not outlive them.
                    if (main.TextClipboard && &main.TextClipboard->Waggons() == &t->Waggons()) {
                        delete main.TextClipboard;
                        main.TextClipboard = nullptr;
                    }
                    delete t;
                }
            }
        }

        // 7. the target in time order
        sortTrains(target->Trains, false);

        // 8. redraw
        if (redrawNow) {
            bool ok = RebuildTrackGrid(pageControl, target);
            if (target != source)
                ok = RebuildTrackGrid(pageControl, source) && ok;
            // Looked up only here: a transfer in a batch of many would search every page twice.
            const int targetPage = pageIndexOf(pageControl, target->No);
            const int sourcePage = pageIndexOf(pageControl, source->No);
            if (pageControl && targetPage >= 0)
                pageControl->setCurrentIndex(targetPage);
            if (pageControl && sourcePage >= 0)
                pageControl->setCurrentIndex(sourcePage);
            return ok;
        }
        target->NeedsRebuild = true;
        source->NeedsRebuild = true;
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

bool TransferDirectly(QTabWidget *pageControl, bool copy)
{
    TORTrack *track = TORMain::Instance().ActiveTrack(pageControl);
    if (!track || !track->Grid) {
        Messages::Error(QStringLiteral("Fehler beim Ermitteln des Gleises."));
        return false;
    }
    HtmlGrid *grid = track->Grid;
    std::vector<std::pair<int, QString>> orders;
    // The track numbers are the trains' own (the import's, or what the user typed into column
    // 0); the cells only show them.
    for (int row = FirstTrainRow; row < grid->RowCount(); ++row) {
        const TORTrain *train = static_cast<const TORTrain *>(grid->CellObject(0, row));
        const QString text = train ? train->Marker.trimmed() : QString();
        if (!text.isEmpty() && text != QLatin1String("0"))
            orders.emplace_back(row, text);
    }
    // One transfer per target, not per train: each transfer goes through the source track and
    // sorts its target, so a train at a time made distributing thousands of trains quadratic.
    // Targets come in the order of their lowest row, as when the rows were taken bottom-up;
    // rows keep their places until the rebuild, so the groups never shift each other.
    std::vector<QString> targets;
    QHash<QString, std::set<int>> groups;
    for (auto it = orders.rbegin(); it != orders.rend(); ++it) {
        auto found = groups.find(it->second);
        if (found == groups.end()) {
            targets.push_back(it->second);
            found = groups.insert(it->second, std::set<int>());
        }
        found->insert(it->first);
    }
    bool ok = true;
    const QSet<TORTrain *> members(track->Trains.begin(), track->Trains.end());
    std::vector<TORTrain *> moved;
    Batch batch;
    batch.members = &members;
    batch.moved = &moved;
    for (const QString &target : targets) {
        const std::set<int> &rows = groups[target];
        if (!transferRows(pageControl, *rows.begin(), *rows.rbegin(), true, false, target, copy,
                          &rows, batch)) {
            ok = false;
            break;
        }
    }
    // The moved trains leave the source together, before any page is drawn again.
    if (!moved.empty()) {
        const QSet<TORTrain *> gone(moved.begin(), moved.end());
        track->Trains.erase(std::remove_if(track->Trains.begin(), track->Trains.end(),
                                           [&gone](TORTrain *t) { return gone.contains(t); }),
                            track->Trains.end());
        if (track->CurrentTrain && gone.contains(track->CurrentTrain))
            track->CurrentTrain = nullptr;
    }
    return RebuildFlaggedTracks(pageControl) && ok;
}

bool RebuildActivePage(QTabWidget *pageControl)
{
    TORTrack *track = TORMain::Instance().ActiveTrack(pageControl);
    if (!track)
        return false;
    return RebuildTrackGrid(pageControl, track);
}

bool SortActiveTrack(QTabWidget *pageControl, bool byNumber)
{
    TORTrack *track = TORMain::Instance().ActiveTrack(pageControl);
    if (!track) {
        Messages::Error(QStringLiteral("Fehler beim Ermitteln des Gleises."));
        return false;
    }
    sortTrains(track->Trains, byNumber);
    return RebuildTrackGrid(pageControl, track);
}

void ToggleFrozenCols(TMainForm *form)
{
    TORDataToGrid &p = TORDataToGrid::Instance();
    p.FrozenCols = p.FrozenCols == 5 ? 0 : 5;
    RebuildActivePage(form ? form->PageControl() : nullptr);
}

void ToggleFrozenRows(TMainForm *form)
{
    TORDataToGrid &p = TORDataToGrid::Instance();
    p.FrozenRows = p.FrozenRows == 2 ? 0 : 2;
    RebuildActivePage(form ? form->PageControl() : nullptr);
}

void ChangeRowHeight(TMainForm *form, int delta)
{
    TORDataToGrid &p = TORDataToGrid::Instance();
    // Rows thinner than the lowest cell text would hide every train.
    p.RowHeight = qMax(MinRowHeight, p.RowHeight + delta);
    if (!form)
        return;
    RebuildActivePage(form->PageControl());
    if (QToolBar *bar = form->ToolBar2()) {
        const bool large = p.RowHeight >= 100;
        bar->setIconSize(large ? QSize(32, 32) : QSize(16, 16));
        // Large rows get large buttons; back at small rows the bar is as it was at start.
        if (large) {
            bar->setFixedHeight(40);
        } else {
            bar->setMinimumHeight(0);
            bar->setMaximumHeight(QWIDGETSIZE_MAX);
        }
        for (QToolButton *b : bar->findChildren<QToolButton *>()) {
            if (large) {
                b->setFixedSize(39, 38);
            } else {
                b->setMinimumSize(0, 0);
                b->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
            }
        }
    }
}

} // namespace TrainOperations

// ---------------------------------------------------------------- actions

void ConnectTrainActions(TMainForm *form)
{
    using namespace TrainOperations;
    // Connecting twice would run every command twice (two toggles undo each other).
    if (!form || form->property("trainActionsConnected").toBool())
        return;
    form->setProperty("trainActionsConnected", true);
    auto connectAction = [form](const char *name, auto handler) {
        QAction *a = form->Action(QString::fromLatin1(name));
        if (!a)
            return;
        QObject::connect(a, &QAction::triggered, form, [form, handler]() {
            QTabWidget *pc = form->PageControl();
            if (!pc || pc->count() == 0) {
                QApplication::restoreOverrideCursor();
                return;
            }
            WaitCursor wait;
            handler(pc);
        });
    };
    auto transfer = [form](const QString &target, bool copy) {
        return [form, target, copy](QTabWidget *pc) {
            // Every train row is looked at; the marked cells pick the trains, so that blocks
            // added with Ctrl+click count as well.
            HtmlGrid *grid = TORMain::Instance().CurrentGrid(pc);
            const int last = grid ? grid->RowCount() - 1 : form->SelBottom;
            const QRect before(QPoint(form->SelLeft, form->SelTop), QPoint(form->SelRight, form->SelBottom));
            TransferTrains(pc, FirstTrainRow, last, true, true, target, copy);
            restoreSelection(form, before);
        };
    };
    connectAction("DeleteTrain", transfer(QString::fromUtf8(DeletedTrainsName), false));
    connectAction("CopyTrain", transfer(QStringLiteral("0"), true));
    connectAction("MoveTrain", transfer(QStringLiteral("0"), false));
    connectAction("CopyTrainDirectly", [](QTabWidget *pc) { TransferDirectly(pc, true); });
    connectAction("MoveTrainDirectly", [](QTabWidget *pc) { TransferDirectly(pc, false); });
    connectAction("SortTrainsByTime", [](QTabWidget *pc) { SortActiveTrack(pc, false); });
    connectAction("SortTrainsByNumber", [](QTabWidget *pc) { SortActiveTrack(pc, true); });
    connectAction("ShowTrainInformationAlways", [form](QTabWidget *) { ToggleFrozenCols(form); });
    connectAction("ShowStationsAlways", [form](QTabWidget *) { ToggleFrozenRows(form); });
    connectAction("ZoomIn", [form](QTabWidget *) { ChangeRowHeight(form, 10); });
    connectAction("ZoomOut", [form](QTabWidget *) { ChangeRowHeight(form, -10); });
    connectAction("Zoom", [form](QTabWidget *) { ToggleZoomWindow(form); });
}

// ---------------------------------------------------------------- headless

bool DistributeAllTrains(TMainForm *form)
{
    if (!form || !form->PageControl())
        return false;
    QTabWidget *pc = form->PageControl();
    TORDataToGrid &presenter = TORDataToGrid::Instance();
    if (!presenter.TrackList())
        return true;
    // Page changes here are no user's: the page handlers stay out.
    const QSignalBlocker blocker(pc);
    const TORDataToGrid::PageBatch batch(pc);
    const int before = pc->currentIndex();
    bool ok = true;
    // Tracks created on the way hold no orders: their trains' markers were shown and cleared.
    const QList<TORTrack *> tracks = *presenter.TrackList();
    for (TORTrack *track : tracks) {
        const int index = pageIndexOf(pc, track->No);
        if (index < 0 || !track->Grid)
            continue;
        pc->setCurrentIndex(index);
        if (!TrainOperations::TransferDirectly(pc, false)) {
            ok = false;
            break;
        }
    }
    if (before >= 0 && before < pc->count())
        pc->setCurrentIndex(before);
    return ok;
}

bool SortAllTracks(TMainForm *form, bool byNumber)
{
    if (!form)
        return false;
    TORDataToGrid &presenter = TORDataToGrid::Instance();
    if (!presenter.TrackList())
        return true;
    bool ok = true;
    for (TORTrack *track : *presenter.TrackList()) {
        if (!track)
            continue;
        sortTrains(track->Trains, byNumber);
        if (track->Grid)
            ok = RebuildTrackGrid(form->PageControl(), track) && ok;
    }
    return ok;
}
