#pragma once

class TMainForm;
class TORTrain;

// The two clipboards of the main window, both kept in memory only: the object clipboard for the
// objects of one train row and the cell-text clipboard for the notes or the destination of a
// train. The commands act on the active page and the window's selection; each returns true when
// it changed the document (copying never does).
namespace Clipboards {
// Object clipboard: the marked objects of row SelTop, from column 7 on.
bool CutMarkedObjects(TMainForm &form);
bool CopyMarkedObjects(TMainForm &form);
// Inserts copies of the clipboard's objects before the object at SelLeft; it can be pasted again.
bool PasteObjects(TMainForm &form);

// Cell-text clipboard: the focused cell of the notes (3) or destination (5) column.
bool CopyCellText(TMainForm &form);
bool CutCellText(TMainForm &form);
// Only into the column the text came from.
bool PasteCellText(TMainForm &form);

// The train's data of a cell-text column emptied; true when there was any.
bool ClearCellText(TORTrain &train, int col);
// The source's data of the column given to the target; true when that changed the target.
bool TakeCellText(TORTrain &target, const TORTrain &source, int col);
} // namespace Clipboards
