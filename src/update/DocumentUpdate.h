#pragma once
// The timetable update applied to the open document: the merge on the presenter's tracks, then
// the pages of new tracks made and every track page rebuilt (removed trains leave no cell behind).
#include "update/TimetableUpdate.h"

class QTabWidget;
class TORTrack;

namespace DocumentUpdate {
// False when the pages could not be rebuilt (the model is updated all the same).
bool Apply(QTabWidget *pageControl, const TORTrack &base, const TORTrack &next,
           TimetableUpdate::Report &report);
} // namespace DocumentUpdate
