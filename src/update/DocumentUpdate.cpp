/*
 * Applies a timetable update to the open document. TimetableUpdate::Apply merges the base and next
 * raw tracks into the presenter's track list. Pages are then made for the tracks it appended, and
 * the grid of every track that has a page is rebuilt.
 */
#include "update/DocumentUpdate.h"
#include "edit/TrainOperations.h"
#include "grid/TORDataToGrid.h"
#include "model/TORTrack.h"
#include "showcase/TORShowCase.h"

namespace DocumentUpdate {

bool Apply(QTabWidget *pageControl, const TORTrack &base, const TORTrack &next,
           TimetableUpdate::Report &report)
{
    TORDataToGrid &presenter = TORDataToGrid::Instance();
    if (!presenter.TrackList())
        presenter.CreateTrackList();
    QList<TORTrack *> &tracks = *presenter.TrackList();
    // Apply only appends to this list, so the indices from before onward are exactly the tracks it
    // created, which still have no page.
    const int before = int(tracks.size());
    TimetableUpdate::Inputs in;
    in.tracks = &tracks;
    in.base = &base;
    in.next = &next;
    if (const TORShowCase *sc = presenter.ShowCase()) {
        in.validFrom = sc->OrderRangeFrom;
        in.validTo = sc->OrderRangeTo;
    }
    report = TimetableUpdate::Apply(in);
    if (!pageControl)
        return true;
    bool ok = true;
    for (int i = before; i < int(tracks.size()); ++i) {
        TORTrack *t = tracks[i];
        t->Grid = presenter.CreateTrackPage(pageControl, t->No);
        ok = t->Grid && ok;
    }
    // The rebuild is written before "&& ok", so one failed track does not skip rebuilding the
    // remaining ones.
    for (TORTrack *t : tracks)
        if (t && t->Grid)
            ok = RebuildTrackGrid(pageControl, t) && ok;
    return ok;
}

} // namespace DocumentUpdate
