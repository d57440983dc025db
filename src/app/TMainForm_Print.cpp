/*
 * Print opens one selection dialog for the active track page, created on first use and reused
 * afterwards. With no pages it tells the user; on the showcase or train store page, or without an
 * active track, it does nothing.
 */
#include "app/TMainForm.h"
#include "app/TORMain.h"
#include "grid/TORDataToGrid.h"
#include "platform/Messages.h"
#include "print/PosterJob.h"
#include "print/TPrintSelectForm.h"

#include <QTabWidget>

TPrintSelectForm *TMainForm::PrintSelectForm()
{
    if (!m_printSelectForm)
        m_printSelectForm = new TPrintSelectForm(this);
    return m_printSelectForm;
}

void TMainForm::PrintExecute()
{
    QTabWidget *pages = PageControl();
    if (!pages || pages->count() == 0) {
        Messages::Information(PosterJob::MsgNoPage());
        return;
    }
    const QString caption = pages->tabText(pages->currentIndex()).trimmed();
    if (caption == QLatin1String(TORDataToGrid::ShowcasePageName)
        || caption == QLatin1String(TORDataToGrid::TrainStoreName))
        return;
    TORDataToGrid &presenter = TORDataToGrid::Instance();
    TORTrack *track = TORMain::Instance().ActiveTrack(pages);
    if (!track)
        return;
    QList<TORTrack *> tracks;
    // A missing track list leaves tracks empty rather than failing.
    if (const QList<TORTrack *> *list = presenter.TrackList())
        tracks = *list;
    PrintSelectForm()->SetChangedTracks(ChangedTracks);
    PrintSelectForm()->Open(track, tracks, presenter.ShowCase());
}
