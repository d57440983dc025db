#pragma once

class TMainForm;

// Opens the wagon editor for the wagon at (row, col) of the active track page and applies it;
// false when the user cancelled it (or no editor could be shown).
bool EditWaggonAt(TMainForm &form, int row, int col);
