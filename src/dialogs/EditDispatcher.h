#pragma once
#include <QString>

class HtmlGrid;
class TMainForm;
class TORTrain;
class TORWaggon;
class TFormChangeDateTime;
class TFormZuggattung_ZugNr;
class TFormTrainHead;
class TFormChangeDate;
class TFrameDateChange;
class TFormEditPartNumber;
class TFormShowcaseFormat;

// What a double click (or "Objekt bearbeiten") on a cell edits.
enum class EditTarget {
    Nothing,        // column 0, a blank cell, the header rows, the gap of the summary page
    Time,           // column 1
    TrainNumbers,   // column 2
    Notes,          // columns 3 and 4
    Destination,    // columns 5 and 6
    Head,           // a locomotive or power-car head
    Arrow,          // a direction arrow: nothing to edit
    Waggon,         // any other object
    PartNumber,     // summary page, rows 2 to 7
    ShowcaseFormat, // summary page, rows from 13
};

struct EditCell {
    EditTarget target = EditTarget::Nothing;
    int col = -1; // the column to edit: a two-column object's left column
};

// Decides by the page, the row, the column and the cell's text what the cell edits.
EditCell ClassifyEditCell(const QString &pageCaption, const HtmlGrid *grid, int row, int col);

// The edit dispatcher for a cell of the active page: opens the dialog that fits, applies it,
// redraws the row, keeps the selection on the edited object and marks the document changed.
// False when the user cancelled a head or wagon dialog and for a direction arrow; true otherwise.
bool EditObjectAt(TMainForm &form, int row, int col);

// The train whose grid row is row on the track of the active page, or null.
TORTrain *TrainAtRow(TMainForm &form, int row);
// After a train column or an object was edited: redraws the row, selects the edited cell (an
// object where the redraw put it, which a new length may have moved) and, when something
// changed, marks the document.
void FinishEdit(TMainForm &form, TORTrain *train, int row, int col, const TORWaggon *object,
                bool changed);

// Creates the dialogs (once, owned by the window) and connects "Objekt bearbeiten".
void ConnectEditActions(TMainForm *form);

// The dialogs, made on first request if ConnectEditActions has not made them yet.
TFormChangeDateTime *FormChangeDateTime(TMainForm &form);
TFormZuggattung_ZugNr *FormZuggattungZugNr(TMainForm &form);
TFormTrainHead *FormTrainHead(TMainForm &form);
TFormChangeDate *FormChangeDate(TMainForm &form);
TFrameDateChange *FrameDateChange(TMainForm &form);
TFormEditPartNumber *FormEditPartNumber(TMainForm &form);
TFormShowcaseFormat *FormShowcaseFormat(TMainForm &form);
