// The transfer between a row object and its editor, and the wagon commands of a track page.
#include "dialogs/WaggonEditing.h"
#include "app/TMainForm.h"
#include "app/TORMain.h"
#include "dialogs/TFormEditWagon.h"
#include "dialogs/TFormManyDest.h"
#include "grid/TORDataToGrid.h"
#include "model/TORDiffWaggonWidth.h"
#include "model/TORTrack.h"
#include "model/TORTrain.h"
#include "model/TORWaggon.h"
#include "model/WaggonClasses.h"
#include "platform/HtmlGrid.h"
#include "platform/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <algorithm>
#include <vector>

namespace {

const QString kNoTrack = QStringLiteral("Fehler beim Ermitteln des Gleises.");
const QString kNoTrain = QStringLiteral("Fehler beim Ermitteln des Zugs.");
constexpr int kFirstTrainRow = 2;

struct Found {
    TORTrack *track = nullptr;
    TORTrain *train = nullptr;
    TORWaggon *object = nullptr;
};

TORTrain *trainOfRow(TORTrack *track, int row)
{
    if (!track || row < kFirstTrainRow)
        return nullptr;
    for (TORTrain *t : track->Trains)
        if (t && t->GridRow == row)
            return t;
    return nullptr;
}

Found findObject(QTabWidget *pageControl, int row, int col)
{
    Found f;
    f.track = TORMain::Instance().ActiveTrack(pageControl);
    f.train = trainOfRow(f.track, row);
    if (f.train)
        f.object = f.train->ObjectAtColumn(col);
    return f;
}

HtmlGrid *gridOf(QTabWidget *pageControl, const TORTrack *track)
{
    return track && track->Grid ? track->Grid : TORMain::Instance().CurrentGrid(pageControl);
}

void redrawRow(QTabWidget *pageControl, const Found &f)
{
    TORMain::Instance().RedrawTrainRow(gridOf(pageControl, f.track), f.train, f.train->GridRow);
}

// Selects the item with the text; the first item when there is none.
void selectText(QComboBox *box, const QString &text)
{
    const int i = box->findText(text);
    box->setCurrentIndex(i >= 0 ? i : 0);
}

// The stored form of a day box: the day's two letters, "0" for no day.
QString dayOf(const QComboBox *box)
{
    return box->currentIndex() > 0 ? box->currentText() : QStringLiteral("0");
}

// Gives the object the variant of its own length with that number; an object that has no such
// variant (a short one when a long wagon's second length was chosen) keeps its length.
void applyVariant(TORWaggon &w, int xmlIndex)
{
    QList<WaggonWidthItem> items;
    if (!WaggonWidthVariants(w, items))
        return;
    for (const WaggonWidthItem &item : items) {
        if (item.Variant.XmlIndex != xmlIndex)
            continue;
        w.DiffWidthIndex = xmlIndex;
        if (w.Length == 1)
            w.ShortWidth = item.Variant.Width;
        else
            w.LongWidth = item.Variant.Width;
        return;
    }
}

// The wagons the bulk commands act on, in the train of row SelTop.
struct MarkedRow {
    HtmlGrid *grid = nullptr;
    TORTrain *train = nullptr;
    std::vector<TORWaggon *> waggons;
};

bool markedWaggons(TMainForm &form, MarkedRow &m)
{
    QTabWidget *pages = form.PageControl();
    if (!pages || pages->count() == 0 ||
        pages->tabText(pages->currentIndex()) == QLatin1String(TORDataToGrid::ShowcasePageName))
        return false;
    m.grid = TORMain::Instance().CurrentGrid(pages);
    if (!m.grid || !form.HasValidSelection(m.grid) || form.SelTop < kFirstTrainRow)
        return false;
    TORTrack *track = TORMain::Instance().ActiveTrack(pages);
    if (!track) {
        Messages::Error(kNoTrack);
        return false;
    }
    m.train = trainOfRow(track, form.SelTop);
    if (!m.train) {
        Messages::Error(kNoTrain);
        return false;
    }
    // Heads and arrows have neither a destination of their own nor a length variant (the
    // poster would print a destination beside a locomotive).
    const int first = std::max(form.SelLeft, m.train->TrainBeginIndex);
    for (TORWaggon *w : m.train->Waggons())
        if (w && w->IsWaggon && w->GridCol >= first && w->GridCol <= form.SelRight)
            m.waggons.push_back(w);
    return !m.waggons.empty();
}

// What the file keeps of a wagon: an edit that leaves all of it alone changes nothing.
QStringList storedFields(const TORWaggon &w)
{
    return {w.No, w.Type, w.Symbols, w.SymbolsRegio, w.DiffDest, QString::number(w.WaggonAlign),
            QString::number(w.LongWidth), QString::number(w.ShortWidth),
            QString::number(w.DiffWidthIndex), w.AndOr, w.Placeholder,
            QString::number(w.UseLimitation), w.From(), w.To()};
}

void finishBulkEdit(TMainForm &form, const MarkedRow &m)
{
    TORMain::Instance().RedrawTrainRow(m.grid, m.train, m.train->GridRow);
    form.SetProgramSelection(m.grid, form.SelLeft, form.SelTop, form.SelRight, form.SelBottom);
    form.SetModified(true);
}

} // namespace

// ---------------------------------------------------------------- transfer

QString FillWagonEditor(QTabWidget *pageControl, TFormEditWagon &editor, int row, int col)
{
    try {
        const Found f = findObject(pageControl, row, col);
        if (!f.object || !f.object->IsWaggon)
            return QString();
        const TORWaggon &w = *f.object;
        TORMain &main = TORMain::Instance();
        editor.Row = row;
        editor.Col = col;
        editor.PageControl = pageControl;

        main.FillSymbolList(editor.lbAllItems);
        editor.lbWagonItems->clear();
        editor.lbRegioItems->clear();
        editor.eDestStation->setText(w.DiffDest);
        editor.eWagonNr->setText(w.No);
        editor.SetWidthVariants(w);
        editor.cbCheckDaily->setChecked(w.UseLimitation);
        selectText(editor.cbFrom, TORWaggon::FullDayName(w.From()));
        selectText(editor.cbAndOr, w.AndOr);
        selectText(editor.cbTo, TORWaggon::FullDayName(w.To()));
        editor.SelectClassOfType(w.Type);

        // Shown sorted; the wagon gets the sorted text only when the user changes its equipment,
        // so that "Abbrechen" and an unchanged "Ok" leave it as it was.
        const auto priority = [&main](QChar c) { return main.PriorityOfLetter(c); };
        for (const QChar c : SortPictogramLetters(w.Symbols, priority, true)) {
            if (c.isSpace())
                continue;
            if (c == DailyMarker())
                editor.cbCheckDaily->setChecked(true);
            else
                TFormEditWagon::AppendPictogram(editor.lbWagonItems, c);
        }
        for (const QChar c : SortPictogramLetters(w.SymbolsRegio, priority, false))
            if (!c.isSpace())
                TFormEditWagon::AppendPictogram(editor.lbRegioItems, c);
        editor.SetActiveList(editor.lbWagonItems);
        editor.EvaluateWarnings();
        editor.Filled = editor.Current();
        // A stored variant the editor does not know is shown as the first: "Ok" writes that.
        const WaggonWidthItem *shownWidth = editor.ChosenWidth();
        if (shownWidth && shownWidth->Variant.XmlIndex != w.DiffWidthIndex)
            editor.Filled.width = -1;
        return f.train->Type;
    } catch (...) {
        return QString();
    }
}

QString ApplyWagonEditor(QTabWidget *pageControl, TFormEditWagon &editor, int row, int col)
{
    try {
        const Found f = findObject(pageControl, row, col);
        if (!f.object || !f.object->IsWaggon)
            return QString();
        TORWaggon &w = *f.object;
        // Only what the user changed is written back: an unchanged field keeps the stored
        // text exactly (a class "i.Kl", an empty day link, the order of the pictograms).
        const TFormEditWagon::Shown was = editor.Filled;
        const TFormEditWagon::Shown now = editor.Current();

        if (now.dest != was.dest)
            w.DiffDest = now.dest.trimmed();
        if (now.number != was.number)
            w.No = now.number.trimmed();
        const WaggonWidthItem *variant = editor.ChosenWidth();
        if (variant && now.width != was.width) {
            w.DiffWidthIndex = variant->Variant.XmlIndex;
            if (w.Length == 1)
                w.ShortWidth = variant->Variant.Width;
            else
                w.LongWidth = variant->Variant.Width;
        }

        // Days count only while the box is ticked: the poster prints any day it finds.
        const bool limited = editor.cbCheckDaily->isChecked();
        const bool daysChanged = now.daily != was.daily || now.from != was.from || now.to != was.to;
        if (daysChanged) {
            w.SetFrom(limited ? dayOf(editor.cbFrom) : QStringLiteral("0"));
            w.SetTo(limited ? dayOf(editor.cbTo) : QStringLiteral("0"));
            w.UseLimitation = limited;
        }
        // The link goes with the days: written when they or it changed.
        if ((daysChanged || now.andOr != was.andOr) && editor.cbAndOr->currentIndex() >= 0)
            w.AndOr = editor.cbAndOr->currentText();

        const QString code = editor.ClassCode();
        // A wagon without any type takes the class it was shown with.
        if (!code.isEmpty() && (now.classIndex != was.classIndex || w.Type.trimmed().isEmpty())) {
            // The orientation a class brings comes with choosing it; confirming the editor for
            // other changes keeps the way the user turned the wagon.
            const int chosen = ClassIndexOfCode(code);
            w.Type = code;
            if (chosen >= 0 && now.classIndex != was.classIndex) {
                const int align = WaggonClasses()[size_t(chosen)].AlignWhenChosen;
                if (align >= 0)
                    w.WaggonAlign = align;
            }
        }

        if (daysChanged || now.wagonLetters != was.wagonLetters ||
            now.regioLetters != was.regioLetters) {
            w.Symbols = now.wagonLetters;
            w.SymbolsRegio = now.regioLetters;
            if (limited && editor.cbFrom->currentIndex() <= 0 && editor.cbTo->currentIndex() <= 0) {
                w.Symbols += QLatin1Char(' ') + QString(DailyMarker());
                w.Placeholder = QString(DailyMarker());
            } else {
                w.Placeholder.clear();
            }
        }
        w.IsNew = false; // confirmed: no longer an insertion that a cancel takes back
        redrawRow(pageControl, f);
        return f.train->Type;
    } catch (...) {
        return QString();
    }
}

QString FillHeadEditor(QTabWidget *pageControl, QListWidget *lbLocSymbol, int row, int col)
{
    try {
        const Found f = findObject(pageControl, row, col);
        if (!lbLocSymbol || !f.object || f.object->IsWaggon)
            return QString();
        const QString text = HeadObjectText(f.object->Type);
        const QList<QListWidgetItem *> items =
            text.isEmpty() ? QList<QListWidgetItem *>() : lbLocSymbol->findItems(text, Qt::MatchExactly);
        if (!items.isEmpty())
            lbLocSymbol->setCurrentItem(items.first());
        return f.train->Type;
    } catch (...) {
        return QString();
    }
}

QString ApplyHeadEditor(QTabWidget *pageControl, QListWidget *lbLocSymbol, int row, int col)
{
    try {
        const Found f = findObject(pageControl, row, col);
        if (!lbLocSymbol || !f.object || f.object->IsWaggon)
            return QString();
        const QListWidgetItem *item = lbLocSymbol->currentItem();
        const QString code = item ? HeadObjectCode(item->text()) : QString();
        if (!code.isEmpty())
            f.object->Type = code;
        f.object->IsNew = false;
        redrawRow(pageControl, f);
        return f.train->Type;
    } catch (...) {
        return QString();
    }
}

// ---------------------------------------------------------------- the editors

TFormEditWagon *FormEditWagon(TMainForm *form)
{
    if (!form)
        return nullptr;
    auto *editor = form->findChild<TFormEditWagon *>(QString(), Qt::FindDirectChildrenOnly);
    return editor ? editor : new TFormEditWagon(form);
}

TFormManyDest *FormManyDest(TMainForm *form)
{
    if (!form)
        return nullptr;
    auto *dialog = form->findChild<TFormManyDest *>(QString(), Qt::FindDirectChildrenOnly);
    return dialog ? dialog : new TFormManyDest(form);
}

// ---------------------------------------------------------------- commands

bool EditWaggonAt(TMainForm &form, int row, int col)
{
    QTabWidget *pages = form.PageControl();
    HtmlGrid *grid = TORMain::Instance().CurrentGrid(pages);
    if (!grid || row < kFirstTrainRow || row >= grid->RowCount() || col < 0 || col >= grid->ColCount())
        return false;
    // The right half of a wagon belongs to the wagon on its left.
    if (grid->IsMergedCell(col, row))
        col = grid->MergedRect(col, row).x();
    const Found f = findObject(pages, row, col);
    if (!f.object || !f.object->IsWaggon)
        return false;

    TFormEditWagon *editor = FormEditWagon(&form);
    editor->SetSingleWagonForm();
    FillWagonEditor(pages, *editor, row, col);
    const QStringList before = storedFields(*f.object);
    const bool inserted = f.object->IsNew;
    editor->Tag = 0;
    Messages::ExecModal(editor);
    if (editor->Tag != 1)
        return false;
    // Ok applied and redrew the row; the selection stays on the wagon.
    form.SetProgramSelection(grid, f.object->GridCol, row, f.object->GridCol, row);
    if (inserted || storedFields(*f.object) != before)
        form.SetModified(true);
    return true;
}

bool EditMarkedWaggons(TMainForm &form)
{
    TFormEditWagon *editor = FormEditWagon(&form);
    if (!editor) {
        Messages::Error(QStringLiteral("Fehler beim Erstellen der Maske."));
        return false;
    }
    MarkedRow m;
    if (!markedWaggons(form, m))
        return false;
    // Whatever happens, the next single edit finds the editor in its usual form.
    struct SingleFormAgain {
        TFormEditWagon *editor;
        ~SingleFormAgain() { editor->SetSingleWagonForm(); }
    } again{editor};

    QString dest;
    for (const TORWaggon *w : m.waggons)
        if (!w->DiffDest.trimmed().isEmpty()) {
            dest = w->DiffDest;
            break;
        }
    editor->SetMultiWagonForm();
    editor->eDestStation->setText(dest);
    editor->SetWidthVariants(*m.waggons.front());
    editor->Filled = editor->Current(); // a destination typed over this one is looked up
    editor->Row = form.SelTop;
    editor->Col = m.waggons.front()->GridCol;
    editor->PageControl = form.PageControl();
    editor->Tag = 0;
    Messages::ExecModal(editor);
    if (editor->Tag != 1)
        return false;

    const QString newDest = editor->eDestStation->text().trimmed();
    const WaggonWidthItem *chosen = editor->ChosenWidth();
    const int xmlIndex = chosen ? chosen->Variant.XmlIndex : -1;
    for (TORWaggon *w : m.waggons) {
        w->DiffDest = newDest;
        if (chosen)
            applyVariant(*w, xmlIndex);
    }
    finishBulkEdit(form, m);
    return true;
}

bool EditMarkedWaggonDestinations(TMainForm &form)
{
    MarkedRow m;
    if (!markedWaggons(form, m))
        return false;
    TFormManyDest *dialog = FormManyDest(&form);
    dialog->Result.clear();
    if (Messages::ExecModal(dialog) != QDialog::Accepted)
        return false;
    const QString dest = dialog->Result.trimmed();
    if (dest.isEmpty())
        return false;
    for (TORWaggon *w : m.waggons)
        w->DiffDest = dest;
    finishBulkEdit(form, m);
    return true;
}
