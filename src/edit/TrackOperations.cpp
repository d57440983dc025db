// The track commands of the main window, and the wiring of the clipboard and insertion commands.
#include "edit/TrackOperations.h"
#include "app/TMainForm.h"
#include "app/TORMain.h"
#include "dialogs/EditDispatcher.h"
#include "edit/Clipboards.h"
#include "edit/RowObjects.h"
#include "edit/TFormTrackRename.h"
#include "edit/TrainOperations.h"
#include "grid/TORDataToGrid.h"
#include "model/TORTrack.h"
#include "model/TORTrain.h"
#include "platform/HtmlGrid.h"
#include "platform/Messages.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStatusBar>
#include <QStyle>
#include <QSignalBlocker>
#include <QTabWidget>
#include <algorithm>
#include <functional>

namespace {

const QString kNoTrack = QStringLiteral("Fehler beim Ermitteln des Gleises.");

QString activeCaption(const TMainForm &form)
{
    const QTabWidget *pages = form.PageControl();
    return pages && pages->currentIndex() >= 0 ? pages->tabText(pages->currentIndex()) : QString();
}

bool isShowcasePage(const QString &caption)
{
    return caption == QLatin1String(TORDataToGrid::ShowcasePageName);
}

bool isTrainStorePage(const QString &caption)
{
    return caption == QLatin1String(TORDataToGrid::TrainStoreName);
}

// True when another track than the given one already carries the name.
bool nameTaken(const QString &name, const TORTrack *except)
{
    const QList<TORTrack *> *tracks = TORDataToGrid::Instance().TrackList();
    if (!tracks)
        return false;
    return std::any_of(tracks->begin(), tracks->end(), [&](const TORTrack *t) {
        return t && t != except && t->No.trimmed() == name;
    });
}

// Makes a page current through the page handlers, so that the selection, the status bar and
// the menus follow it even when the control had already moved there by itself.
void showPage(TMainForm &form, int index)
{
    QTabWidget *pages = form.PageControl();
    if (index < 0 || index >= pages->count())
        return;
    if (pages->currentIndex() == index)
        form.PageControlChange(index);
    else
        pages->setCurrentIndex(index);
}

} // namespace

bool TrackOperations::RenameTrack(TMainForm &form)
{
    QTabWidget *pages = form.PageControl();
    if (!pages || pages->count() == 0)
        return false;
    const int index = pages->currentIndex();
    const QString caption = activeCaption(form);
    if (isTrainStorePage(caption) || isShowcasePage(caption))
        return false;
    TORTrack *track = TORMain::Instance().FindTrackByName(caption.trimmed());
    if (!track)
        return false;

    TFormTrackRename dialog(&form);
    QString name;
    for (;;) {
        dialog.Fill(caption);
        Messages::ExecModal(&dialog);
        name = dialog.Result();
        if (name == caption)
            return false;
        if (!nameTaken(name, track))
            break;
        Messages::Information(QStringLiteral("Ein Gleis mit dieser Bezeichnung ist schon vorhanden!"));
    }
    track->No = name;
    pages->setTabText(index, name);
    form.SetModified(true);
    return true;
}

bool TrackOperations::DeleteTrack(TMainForm &form)
{
    QTabWidget *pages = form.PageControl();
    if (!pages || pages->count() == 0)
        return false;
    const QString caption = activeCaption(form);
    if (isTrainStorePage(caption) || isShowcasePage(caption))
        return false;
    TORDataToGrid &presenter = TORDataToGrid::Instance();
    QList<TORTrack *> *tracks = presenter.TrackList();
    TORTrack *track = TORMain::Instance().FindTrackByName(caption.trimmed());
    if (!tracks || !track || track == presenter.TrainStore())
        return false;
    if (!track->Trains.empty()) {
        Messages::Information(QStringLiteral("Das Gleis kann nicht gelöscht werden, \n") +
                              QStringLiteral("da sich darauf noch Züge befinden !"));
        return false;
    }

    const int index = pages->currentIndex();
    QWidget *page = pages->widget(index);
    {
        // The control would move to a neighbour page on its own, and that neighbour may be the
        // summary page, whose order window must not open for a deletion.
        const QSignalBlocker blocker(pages);
        pages->removeTab(index);
    }
    delete page; // with its grid
    tracks->removeAll(track);
    if (TORMain::Instance().CurrentTrack == track)
        TORMain::Instance().CurrentTrack = nullptr;
    delete track;

    // The first page, unless that is the summary page (its order window would open): then the
    // train store behind it.
    int first = 0;
    if (pages->count() > 1 && isShowcasePage(pages->tabText(0)))
        first = 1;
    showPage(form, first);
    form.SetModified(true);
    return true;
}

bool TrackOperations::SetBannerToTrack(TMainForm &form)
{
    TORTrack *track = TORMain::Instance().ActiveTrack(form.PageControl());
    if (!track)
        return false;
    form.OpenDialog3.directory = form.Config().Picturepath;
    form.OpenDialog3.fileName = QStringLiteral("*.*");
    form.OpenDialog3.defaultExtension = QStringLiteral("bmp;jpg;jpeg");
    form.OpenDialog3.filter =
        QStringLiteral("Zulässige Grafikformate (*.bmp *.jpg *.jpeg);;Alle Dateien (*)");
    const MessageResponder::FileRequest req{QStringLiteral("Werbebanner einfügen"),
                                            form.OpenDialog3.directory, form.OpenDialog3.fileName,
                                            form.OpenDialog3.filter,
                                            form.OpenDialog3.defaultExtension};
    const QString file = Messages::OpenFile(req);
    if (file.isEmpty())
        return false;
    // The banner is printed, not stored with the document: the document itself is unchanged.
    track->BannerFile = file;
    // Seen on the track's tab: a picture mark, the file in its tip.
    QTabWidget *pages = form.PageControl();
    const int index = pages->currentIndex();
    pages->setTabIcon(index, pages->style()->standardIcon(QStyle::SP_FileDialogContentsView));
    pages->setTabToolTip(index, QStringLiteral("Werbebanner: ") + QDir::toNativeSeparators(file));
    form.statusBar()->showMessage(QStringLiteral("Werbebanner für %1: %2")
                                      .arg(pages->tabText(index), QFileInfo(file).fileName()),
                                  10000);
    return true;
}

bool TrackOperations::InsertBlankLine(TMainForm &form)
{
    QTabWidget *pages = form.PageControl();
    if (!pages || pages->count() == 0 || isShowcasePage(activeCaption(form)))
        return false;
    TORTrack *track = TORMain::Instance().ActiveTrack(pages);
    if (!track) {
        Messages::Error(kNoTrack);
        return false;
    }
    HtmlGrid *grid = TORMain::Instance().CurrentGrid(pages);
    const bool valid = form.HasValidSelection(grid);
    const QRect before(QPoint(form.SelLeft, form.SelTop), QPoint(form.SelRight, form.SelBottom));
    bool inserted = false;
    if (TORTrain *train = valid ? TrainAtRow(form, form.SelBottom) : nullptr) {
        const auto at = std::find(track->Trains.begin(), track->Trains.end(), train);
        if (at != track->Trains.end()) {
            track->Trains.insert(at + 1, new TORTrain);
            inserted = true;
        }
    }
    RebuildTrackGrid(pages, track);
    // The rows above the new one keep their place: so does the selection.
    if (valid && grid && before.bottom() < grid->RowCount())
        form.SetProgramSelection(grid, before.left(), before.top(), before.right(), before.bottom());
    if (inserted)
        form.SetModified(true);
    return inserted;
}

void ConnectTrackActions(TMainForm *form)
{
    // Connecting twice would run every command twice.
    if (!form || form->property("trackActionsConnected").toBool())
        return;
    form->setProperty("trackActionsConnected", true);
    auto bind = [form](const char *name, std::function<bool(TMainForm &)> run) {
        QAction *a = form->Action(QString::fromLatin1(name));
        if (!a)
            return;
        QObject::connect(a, &QAction::triggered, form, [form, run]() {
            QTabWidget *pages = form->PageControl();
            if (!pages || pages->count() == 0) {
                QApplication::restoreOverrideCursor();
                return;
            }
            try {
                run(*form);
            } catch (...) {
                // An unexpected failure ends the command; the window stays usable.
            }
        });
    };
    bind("RenameTrack", TrackOperations::RenameTrack);
    bind("DeleteTrack", TrackOperations::DeleteTrack);
    bind("SetBannerToTrack", TrackOperations::SetBannerToTrack);
    bind("InsertBlankLine", TrackOperations::InsertBlankLine);
    bind("CutMarkedObjects", Clipboards::CutMarkedObjects);
    bind("CopyMarkedObjects", Clipboards::CopyMarkedObjects);
    bind("PasteObjects", Clipboards::PasteObjects);
    bind("CutCellText", Clipboards::CutCellText);
    bind("CopyCellText", Clipboards::CopyCellText);
    bind("PasteCellText", Clipboards::PasteCellText);
    bind("InsertTrain", [](TMainForm &f) { return RowObjects::InsertObject(f, NewObject::Head); });
    bind("InsertWaggon", [](TMainForm &f) { return RowObjects::InsertObject(f, NewObject::Waggon); });
    bind("InsertArrowLeft",
         [](TMainForm &f) { return RowObjects::InsertObject(f, NewObject::ArrowLeft); });
    bind("InsertArrowRight",
         [](TMainForm &f) { return RowObjects::InsertObject(f, NewObject::ArrowRight); });
    bind("DeleteObject", RowObjects::DeleteObjects);
}
