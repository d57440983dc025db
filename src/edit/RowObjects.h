#pragma once

class TMainForm;
class TORTrain;
class TORWaggon;

// What the insert commands put into a train row.
enum class NewObject { Head, Waggon, ArrowLeft, ArrowRight };

// Inserting and deleting the objects of train rows on the active page.
namespace RowObjects {
// The list index a new object takes for the selection's left column: in front of the object
// there (or of the one whose right half it is), but behind the train's last object when the
// column holds that one or lies behind the train.
int InsertionIndex(const TORTrain &train, int selLeft);
// A new object of the kind with the train's drawing widths; heads and wagons are marked new.
TORWaggon *MakeObject(NewObject kind, const TORTrain &train);
// Heads and wagons go into row SelTop and open their editor at once; cancelling it takes the
// new object out again. Arrows go into every row SelTop..SelBottom. True when the document
// changed.
bool InsertObject(TMainForm &form, NewObject kind);
// "Objekt(e) löschen": the objects of row SelTop that start in SelLeft..SelRight.
bool DeleteObjects(TMainForm &form);
} // namespace RowObjects
