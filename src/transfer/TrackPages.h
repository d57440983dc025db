#pragma once
#include <QList>

class TORTrack;

namespace TrackPages {
// Puts a document's tracks (not yet on pages) in the order sorting their pages would give, and
// frees the tracks without trains that would be deleted with their pages after opening. Returns
// true when it freed any. Pages built from such a list need no moving and no deleting.
bool OrderForOpening(QList<TORTrack *> &tracks);
} // namespace TrackPages
