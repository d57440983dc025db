#pragma once
#include <QString>

class QTabWidget;
class TMainForm;
class TORTrack;

// Train operations: delete, copy and move whole trains between tracks, the direct transfer
// ordered in the first grid column, sorting a track, the frozen header rows and columns and
// the row height.
namespace TrainOperations {
// Sends the trains of rows first..last of the active page to the named track (created with its
// page when missing). "0" asks for the name. markedOnly: only rows with a selected cell.
// redrawNow: rebuild both grids at once, else flag both tracks for RebuildFlaggedTracks.
// Deleting from the deleted-trains track removes for good after one question.
bool TransferTrains(QTabWidget *pageControl, int firstRow, int lastRow, bool markedOnly,
                    bool redrawNow, const QString &targetName, bool copy);
// The name a typed target stands for ("z", "o", "3" -> "Zugspeicher", "ohne Gleisnummer",
// "Gleis 3").
QString NormaliseTrackName(const QString &name);
// Rebuilds every flagged track's grid and keeps the active page; false at the first failure.
bool RebuildFlaggedTracks(QTabWidget *pageControl);
// Every train row with a target in column 0 goes to that track, bottom row first.
bool TransferDirectly(QTabWidget *pageControl, bool copy);
// Sorts the active track's trains by time or number and rebuilds its page.
bool SortActiveTrack(QTabWidget *pageControl, bool byNumber);
// Rebuilds the active page's grid with the current row height and frozen settings.
bool RebuildActivePage(QTabWidget *pageControl);
// Row height of train rows; never below MinRowHeight. Adjusts the tool bar of the form.
static constexpr int MinRowHeight = 10;
void ChangeRowHeight(TMainForm *form, int delta);
void ToggleFrozenCols(TMainForm *form);
void ToggleFrozenRows(TMainForm *form);
} // namespace TrainOperations

// Rebuilds one track's grid from the model; false after its message.
bool RebuildTrackGrid(QTabWidget *pageControl, TORTrack *track);

// Connects the train actions of the main window (call once from its constructor).
void ConnectTrainActions(TMainForm *form);

// Headless: the direct move for every train of the document, as ordered in column 0 of each
// page (after an import, the track of each record). No dialogs.
bool DistributeAllTrains(TMainForm *form);
// Headless: sorts every track by time or by number and rebuilds the pages.
bool SortAllTracks(TMainForm *form, bool byNumber);
