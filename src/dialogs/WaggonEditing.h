#pragma once
#include <QString>

class QListWidget;
class QTabWidget;
class TFormEditWagon;
class TFormManyDest;
class TMainForm;

// ---- transfer between a row object and its editor ----
// The object is the one starting at the grid column in the row of the train whose GridRow is
// the row, on the track of the active page. The result is the Type of that train, "" when there
// is no such object (nothing is changed then).

// Sets the editor's controls from the wagon and remembers the cell and the pages. More than four
// pictograms are shown in the order of their priorities; the wagon itself keeps its text until
// the editor is confirmed.
QString FillWagonEditor(QTabWidget *pageControl, TFormEditWagon &editor, int row, int col);
// Writes the controls into the wagon and redraws its row.
QString ApplyWagonEditor(QTabWidget *pageControl, TFormEditWagon &editor, int row, int col);
// The head editor is its list of head texts (those of HeadObjects()): filling selects the text of
// the object's code, applying stores the code of the selected text (an unknown text changes
// nothing) and redraws the row.
QString FillHeadEditor(QTabWidget *pageControl, QListWidget *lbLocSymbol, int row, int col);
QString ApplyHeadEditor(QTabWidget *pageControl, QListWidget *lbLocSymbol, int row, int col);

// ---- the main window's editors, created on first use and kept for the whole run ----
TFormEditWagon *FormEditWagon(TMainForm *form);
TFormManyDest *FormManyDest(TMainForm *form);

// ---- commands on the active track page ----
// Opens the wagon editor on the wagon at the cell (the right half of a wagon counts as the
// wagon). "Ok" applies and redraws the row at once, the wagon stays selected and the document is
// marked as changed. False when there is no wagon there or the editor was cancelled.
bool EditWaggonAt(TMainForm &form, int row, int col);
// "Markierte Wagen bearbeiten": the editor in its multi-wagon form for the wagons of row SelTop
// from max(SelLeft, TrainBeginIndex) to SelRight; "Ok" gives them its destination and length.
// False when nothing was changed.
bool EditMarkedWaggons(TMainForm &form);
// "Zielbahnhof für markierte(n) Wagen bearbeiten": one destination for the same wagons.
bool EditMarkedWaggonDestinations(TMainForm &form);
