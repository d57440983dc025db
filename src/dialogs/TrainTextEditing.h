#pragma once

class TFormEditDestStation;
class TFormRefers;
class TMainForm;

// The notes and destination columns of a track page: their dialogs, made once for the window,
// and the edits the dispatcher opens for a row.
TFormRefers *FormRefers(TMainForm &form);
TFormEditDestStation *FormEditDestStation(TMainForm &form);

// Notes (columns 3 and 4) of the train in the row: "&Übernehmen" and "&Ok" write at once,
// redraw the row and mark the document changed when the train changed.
void EditNotesAt(TMainForm &form, int row);
// Destination (columns 5 and 6) of the train in the row, written on "&OK".
void EditDestinationAt(TMainForm &form, int row);
