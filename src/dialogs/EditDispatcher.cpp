// The edit dispatcher behind a double click on a track grid and "Objekt bearbeiten", and the
// edits of the time, the train numbers and a head.
#include "dialogs/EditDispatcher.h"
#include "app/TMainForm.h"
#include "app/TMenuItem.h"
#include "app/TORMain.h"
#include "dialogs/WaggonEditing.h"
#include "dialogs/TFormChangeDate.h"
#include "dialogs/TFormChangeDateTime.h"
#include "dialogs/TFormTrainHead.h"
#include "dialogs/TFormZuggattung_ZugNr.h"
#include "dialogs/TFrameDateChange.h"
#include "dialogs/TrainTextEditing.h"
#include "grid/TORDataToGrid.h"
#include "history/DocumentSnapshot.h"
#include "model/TORTrack.h"
#include "model/TORTrain.h"
#include "model/TORWaggon.h"
#include "platform/HtmlGrid.h"
#include "platform/Messages.h"
#include "showcase/TFormEditPartNumber.h"
#include "showcase/TFormShowcaseFormat.h"

#include <QAction>
#include <QApplication>
#include <QTabWidget>

namespace {

// True when the cell's HTML holds any of the seven single-character marks enclosed between a tag's
// closing '>' and the next '<', so the mark must be a cell's whole text run and not part of a
// longer word.
bool isHeadText(const QString &text)
{
    static const QStringList marks = {
        QStringLiteral(">s<"), QStringLiteral(">q<"), QStringLiteral(">r<"), QStringLiteral(">t<"),
        QStringLiteral(">v<"), QStringLiteral(">\u00DC<"), QStringLiteral(">\u00C4<")};
    for (const QString &m : marks)
        if (text.contains(m))
            return true;
    return false;
}

// True when a text run is exactly '>' or '<'; the second form is the HTML-escaped less-than sign,
// as it appears in the cell markup.
bool isArrowText(const QString &text)
{
    return text.contains(QLatin1String(">><")) || text.contains(QLatin1String(">&lt;<"));
}

// Returns the form's existing direct child of this type, or creates one parented to the form, so
// every call for one form shares one dialog and Qt deletes it with the form. A dialog of the type
// nested deeper than a direct child is not found.
template <class Form>
Form *dialogOf(TMainForm &form)
{
    if (Form *existing = form.findChild<Form *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new Form(&form);
}

QString activeCaption(TMainForm &form)
{
    // With no page control or no current tab (currentIndex -1) the caption is empty, which never
    // matches the showcase page name.
    QTabWidget *pages = form.PageControl();
    return pages && pages->currentIndex() >= 0 ? pages->tabText(pages->currentIndex()) : QString();
}

void editTime(TMainForm &form, int row)
{
    TORTrain *train = TrainAtRow(form, row);
    if (!train)
        return;
    // The shared dialog is refilled from the train on every use, so nothing from an earlier edit
    // shows.
    TFormChangeDateTime *dialog = FormChangeDateTime(form);
    dialog->Fill(train->Time);
    if (Messages::ExecModal(dialog) != QDialog::Accepted)
        return;
    // The row is looked up again: what was there when the dialog opened may be gone.
    train = TrainAtRow(form, row);
    if (!train)
        return;
    const QString before = train->Time;
    train->Time = dialog->Result();
    // Column 1 is the time column; the document is marked modified only when the text really
    // differs, so "Ok" on an unchanged time leaves it clean.
    FinishEdit(form, train, row, 1, nullptr, train->Time != before);
}

void editTrainNumbers(TMainForm &form, int row)
{
    TORTrain *train = TrainAtRow(form, row);
    if (!train)
        return;
    TFormZuggattung_ZugNr *dialog = FormZuggattungZugNr(form);
    dialog->Fill(*train);
    if (Messages::ExecModal(dialog) != QDialog::Accepted)
        return;
    train = TrainAtRow(form, row);
    if (!train)
        return;
    // All eight type and number fields are snapshotted because Apply may change any of them;
    // comparing the lists decides the modified flag.
    const QStringList before = {train->Type,  train->No,  train->Type2, train->No2,
                                train->Type3, train->No3, train->Type4, train->No4};
    dialog->Apply(*train);
    const QStringList after = {train->Type,  train->No,  train->Type2, train->No2,
                               train->Type3, train->No3, train->Type4, train->No4};
    FinishEdit(form, train, row, 2, nullptr, after != before);
}

// Returns false only when the dialog is cancelled; an empty cell, or a head gone after the dialog,
// counts as handled and returns true.
bool editHead(TMainForm &form, int row, int col)
{
    TORTrain *train = TrainAtRow(form, row);
    TORWaggon *head = train ? train->ObjectAtColumn(col) : nullptr;
    if (!head)
        return true; // nothing there to edit
    TFormTrainHead *dialog = FormTrainHead(form);
    dialog->Fill(head->Type);
    if (Messages::ExecModal(dialog) != QDialog::Accepted)
        return false;
    train = TrainAtRow(form, row);
    head = train ? train->ObjectAtColumn(col) : nullptr;
    if (!head)
        return true;
    const QString code = dialog->SelectedCode();
    // An empty selection keeps the old type and counts as no change, but the row is still redrawn
    // and the head still confirmed below.
    const bool changed = !code.isEmpty() && code != head->Type;
    if (!code.isEmpty())
        head->Type = code;
    head->IsNew = false; // confirmed: an insertion that opened the dialog keeps it
    FinishEdit(form, train, row, col, head, changed);
    return true;
}

// The two order dialogs of the summary page; each redraws the page itself after a change.
void editSummary(TMainForm &form, HtmlGrid *grid, int row, int col, bool partNumber)
{
    QDialog *dialog = nullptr;
    if (partNumber) {
        TFormEditPartNumber *d = FormEditPartNumber(form);
        d->Prepare(grid, row, col);
        dialog = d;
    } else {
        TFormShowcaseFormat *d = FormShowcaseFormat(form);
        d->Prepare(grid, row, col);
        dialog = d;
    }
    // "Ok" without a change leaves the document unchanged.
    const auto capture = []() {
        const TORDataToGrid &p = TORDataToGrid::Instance();
        return DocumentSnapshot::Capture(p.TrackList(), p.TrainStore(), p.ShowCase());
    };
    // The whole document is serialized before the dialog and compared byte for byte afterwards, so
    // a cancel or an edit that restores the same state never sets the modified flag.
    const QByteArray before = capture();
    if (Messages::ExecModal(dialog) == QDialog::Accepted && capture() != before)
        form.SetModified(true);
}

} // namespace

// Rows 0 and 1 are never editable. The showcase page is checked before the grid bounds, so it
// works with a null grid: for example row 15 gives the format dialog, row 5 the part number, and
// rows 8 to 12 nothing.
EditCell ClassifyEditCell(const QString &pageCaption, const HtmlGrid *grid, int row, int col)
{
    if (row < 2)
        return {EditTarget::Nothing, col};
    if (pageCaption == QLatin1String(TORDataToGrid::ShowcasePageName)) {
        if (row > 12)
            return {EditTarget::ShowcaseFormat, col};
        if (row <= 7)
            return {EditTarget::PartNumber, col};
        return {EditTarget::Nothing, col};
    }
    if (!grid || col < 0 || row >= grid->RowCount() || col >= grid->ColCount())
        return {EditTarget::Nothing, col};
    switch (col) {
    case 0: return {EditTarget::Nothing, col};
    case 1: return {EditTarget::Time, col};
    case 2: return {EditTarget::TrainNumbers, col};
    case 3:
    // Both columns 3 and 4 edit the notes and report column 3; columns 5 and 6 likewise report 5,
    // so the selection lands on the left column.
    case 4: return {EditTarget::Notes, 3};
    case 5:
    case 6: return {EditTarget::Destination, 5};
    default: break;
    }
    const QString text = grid->Cell(col, row);
    // The right half of a two-column object belongs to the block's left column. The merge
    // decides, not equal texts: two equal locomotives side by side have equal texts too.
    const int base = grid->MergedRect(col, row).left();
    if (isHeadText(text))
        return {EditTarget::Head, base};
    if (isArrowText(text))
        return {EditTarget::Arrow, base};
    if (!text.trimmed().isEmpty())
        return {EditTarget::Waggon, base};
    return {EditTarget::Nothing, col};
}

// Linear search of the active track's trains for the first whose GridRow matches; null entries are
// skipped, and rows below 2 or no active track give null.
TORTrain *TrainAtRow(TMainForm &form, int row)
{
    TORTrack *track = TORMain::Instance().ActiveTrack(form.PageControl());
    if (!track || row < 2)
        return nullptr;
    for (TORTrain *train : track->Trains)
        if (train && train->GridRow == row)
            return train;
    return nullptr;
}

void FinishEdit(TMainForm &form, TORTrain *train, int row, int col, const TORWaggon *object,
                bool changed)
{
    // Without a grid or train nothing is redrawn and the modified flag is not set, even when
    // changed is true.
    HtmlGrid *grid = TORMain::Instance().CurrentGrid(form.PageControl());
    if (!grid || !train)
        return;
    TORMain::Instance().RedrawTrainRow(grid, train, row);
    // An object's own GridCol wins over the passed column, so a head edited from its right half is
    // selected at its block's column.
    const int selected = object ? object->GridCol : col;
    // The selection is only set inside the grid's bounds, since the redraw may have changed the
    // row count.
    if (row < grid->RowCount() && selected >= 0 && selected < grid->ColCount())
        form.SetProgramSelection(grid, selected, row, selected, row);
    if (changed)
        form.SetModified(true);
}

// Returns false for an arrow cell and a cancelled head dialog, true otherwise; any exception from
// a dialog or lookup is swallowed and also gives true.
bool EditObjectAt(TMainForm &form, int row, int col)
{
    try {
        QTabWidget *pages = form.PageControl();
        // An empty page control means nothing to edit.
        if (!pages || pages->count() == 0)
            return true;
        HtmlGrid *grid = TORMain::Instance().CurrentGrid(pages);
        EditCell cell = ClassifyEditCell(activeCaption(form), grid, row, col);
        // A cell text alone could take a wagon for a head (a wagon destination "s"); a head's
        // code must never be written into a wagon.
        if (cell.target == EditTarget::Head) {
            TORTrain *train = TrainAtRow(form, row);
            const TORWaggon *object = train ? train->ObjectAtColumn(cell.col) : nullptr;
            if (object && object->IsWaggon)
                cell.target = EditTarget::Waggon;
        }
        switch (cell.target) {
        case EditTarget::Time:
            editTime(form, row);
            return true;
        case EditTarget::TrainNumbers:
            editTrainNumbers(form, row);
            return true;
        case EditTarget::Notes:
            EditNotesAt(form, row);
            return true;
        case EditTarget::Destination:
            EditDestinationAt(form, row);
            return true;
        case EditTarget::Head:
            return editHead(form, row, cell.col);
        case EditTarget::Waggon:
            return EditWaggonAt(form, row, cell.col);
        case EditTarget::Arrow:
            return false;
        case EditTarget::PartNumber:
        case EditTarget::ShowcaseFormat:
            // The original column goes to the summary dialogs, not cell.col; on the showcase page
            // both are equal anyway.
            editSummary(form, grid, row, col, cell.target == EditTarget::PartNumber);
            return true;
        default:
            return true;
        }
    } catch (...) {
        return true;
    }
}

void ConnectEditActions(TMainForm *form)
{
    // The dynamic property makes a second call a no-op; connecting twice would run each handler
    // twice per trigger.
    if (!form || form->property("editActionsConnected").toBool())
        return;
    form->setProperty("editActionsConnected", true);
    // Made once, filled anew for every use.
    FormChangeDateTime(*form);
    FormZuggattungZugNr(*form);
    FormTrainHead(*form);
    FormChangeDate(*form);
    FrameDateChange(*form);
    // The part-number dialog gets the shared date dialog, created just before, so both use one
    // instance.
    FormEditPartNumber(*form)->SetDateForm(FormChangeDate(*form));
    FormShowcaseFormat(*form);
    if (QAction *a = form->Action(QStringLiteral("EditObject")))
        QObject::connect(a, &QAction::triggered, form, [form]() {
            // With no pages the handler only restores the override cursor, and it does not run the
            // edit.
            if (!form->PageControl() || form->PageControl()->count() == 0) {
                QApplication::restoreOverrideCursor();
                return;
            }
            // The focused cell: the keyboard cursor of the shown grid, on a train row.
            if (form->CursorRow > 1 && form->CursorCol >= 0)
                EditObjectAt(*form, form->CursorRow, form->CursorCol);
        });
    if (QAction *a = form->Action(QStringLiteral("EditMarkedWaggons")))
        QObject::connect(a, &QAction::triggered, form, [form]() { EditMarkedWaggons(*form); });
    // Menu and popup entries share one handler; either name may be absent, and a missing item is
    // skipped.
    for (const char *name : {"MenuEditDestMarkedWaggons", "PopUpEditDestMarkedWaggons"})
        if (TMenuItem *item = form->MenuItem(QLatin1String(name)))
            QObject::connect(item, &QAction::triggered, form, [form]() { EditMarkedWaggonDestinations(*form); });
}

// Each accessor returns the one dialog of its type per form, creating it on first use.
TFormChangeDateTime *FormChangeDateTime(TMainForm &form) { return dialogOf<TFormChangeDateTime>(form); }
TFormZuggattung_ZugNr *FormZuggattungZugNr(TMainForm &form) { return dialogOf<TFormZuggattung_ZugNr>(form); }
TFormTrainHead *FormTrainHead(TMainForm &form) { return dialogOf<TFormTrainHead>(form); }
TFormChangeDate *FormChangeDate(TMainForm &form) { return dialogOf<TFormChangeDate>(form); }
TFrameDateChange *FrameDateChange(TMainForm &form) { return dialogOf<TFrameDateChange>(form); }
TFormEditPartNumber *FormEditPartNumber(TMainForm &form) { return dialogOf<TFormEditPartNumber>(form); }
TFormShowcaseFormat *FormShowcaseFormat(TMainForm &form) { return dialogOf<TFormShowcaseFormat>(form); }
