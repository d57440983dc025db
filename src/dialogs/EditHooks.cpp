#include "dialogs/EditHooks.h"

// Until the wagon editor exists, a wagon cell opens nothing and counts as cancelled.
bool EditWaggonAt(TMainForm &, int, int) { return false; }
