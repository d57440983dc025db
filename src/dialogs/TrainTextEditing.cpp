/*
 * Opens the notes and destination dialogs for a grid row and hands their result to FinishEdit,
 * using one dialog of each kind per main window.
 */
#include "dialogs/TrainTextEditing.h"
#include "app/TMainForm.h"
#include "app/TORMain.h"
#include "dialogs/EditDispatcher.h"
#include "dialogs/TFormEditDestStation.h"
#include "dialogs/TFormRefers.h"
#include "model/TORTrack.h"
#include "model/TORTrain.h"
#include "platform/Messages.h"

namespace {
template <class Form>
Form *dialogOf(TMainForm &form)
{
    // Only direct children are searched, so each main window creates its own dialog on first use,
    // owns it and reuses it.
    if (Form *existing = form.findChild<Form *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new Form(&form);
}
} // namespace

TFormRefers *FormRefers(TMainForm &form) { return dialogOf<TFormRefers>(form); }
TFormEditDestStation *FormEditDestStation(TMainForm &form) { return dialogOf<TFormEditDestStation>(form); }

void EditNotesAt(TMainForm &form, int row)
{
    TORTrain *train = TrainAtRow(form, row);
    if (!train)
        return;
    TFormRefers *dialog = FormRefers(form);
    dialog->Fill(*train, TORMain::Instance().ActiveTrack(form.PageControl()));
    // The callback writes each apply while the dialog is open. It captures the form and the row,
    // so it is cleared after the modal run and no later use of the dialog reaches this row.
    dialog->Applied = [&form, row](TORTrain &edited, bool changed) {
        FinishEdit(form, &edited, row, 3, nullptr, changed);
    };
    Messages::ExecModal(dialog);
    dialog->Applied = nullptr;
}

void EditDestinationAt(TMainForm &form, int row)
{
    TORTrain *train = TrainAtRow(form, row);
    if (!train)
        return;
    TFormEditDestStation *dialog = FormEditDestStation(form);
    dialog->Fill(*train, TORMain::Instance().ActiveTrack(form.PageControl()));
    if (Messages::ExecModal(dialog) != QDialog::Accepted)
        return;
    // The row is looked up again: what was there when the dialog opened may be gone.
    train = TrainAtRow(form, row);
    if (!train)
        return;
    // Apply reports whether the train changed, and that is passed to FinishEdit; the texts of the
    // active track are then measured again.
    const bool changed = dialog->Apply(*train);
    FinishEdit(form, train, row, 5, nullptr, changed);
    if (TORTrack *track = TORMain::Instance().ActiveTrack(form.PageControl()))
        track->MeasureTexts();
}
