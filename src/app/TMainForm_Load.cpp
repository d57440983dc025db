// Loading a raw data file into the main window.
#include "app/TMainForm.h"
#include "app/TORMain.h"
#include "grid/TORDataToGrid.h"
#include "model/TORTrack.h"
#include "platform/Messages.h"
#include "showcase/TORShowCase.h"

#include <QApplication>
#include <QFileInfo>
#include <QTabWidget>

void TMainForm::OpenRawDataExecute()
{
    OpenDialog1.directory = Config().Rawdatapath;
    OpenDialog1.defaultExtension = QStringLiteral("CSV");
    OpenDialog1.fileName = QStringLiteral("*.csv");
    OpenDialog1.filter = QStringLiteral("CSV-Datei (*.csv *.CSV)");
    if (TORDataToGrid::Instance().TrackCount() > 1 &&
        Messages::Confirm(QStringLiteral("Wollen Sie die aktuellen Daten speichern")))
        Action(QStringLiteral("SaveXMLData"))->trigger();
    MessageResponder::FileRequest req{QStringLiteral("Rohdaten importieren"), OpenDialog1.directory,
                                      OpenDialog1.fileName, OpenDialog1.filter,
                                      OpenDialog1.defaultExtension};
    const QString file = Messages::OpenFile(req);
    if (file.isEmpty())
        return;
    if (ImportRawFile(file))
        NoteRecentFile(file);
}

bool TMainForm::ImportRawFile(const QString &fileName, bool askValidity)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct CursorGuard {
        bool busy = true;
        void Release()
        {
            if (busy)
                QApplication::restoreOverrideCursor();
            busy = false;
        }
        ~CursorGuard() { Release(); }
    } guard;

    // Read and parse first: a file that cannot be imported leaves the open work as it was.
    std::unique_ptr<TORTrack> track;
    QString notice;
    if (!TORMain::Instance().ImportRawData(fileName, track, &notice) || !track)
        return false;

    TORDataToGrid &presenter = TORDataToGrid::Instance();
    TORMain::Instance().DetachTextClipboard();
    presenter.ClearTrackList(); // the train store is kept with its trains
    TORMain::Instance().ClearAllPages(m_pageControl);
    presenter.SetShowCase(nullptr);
    auto *list = new QList<TORTrack *>();
    list->append(track.release());
    presenter.SetTrackList(list);

    m_pageControl->blockSignals(true);
    const bool built = presenter.BuildTrackPages(m_pageControl, 1);
    CurrentFileName = fileName;
    RawSource = QFileInfo(fileName).absoluteFilePath();
    ChangedTracks.clear(); // they belonged to the document that is gone
    ChangedTracksBefore.clear();
    ChangedTracksUndone.clear();
    if (m_pageControl->count() > 0)
        m_pageControl->setCurrentIndex(0);
    m_pageControl->blockSignals(false);
    WireGrids();
    SetStatusBarTexts(TORMain::Instance().CurrentGrid(m_pageControl), fileName);
    EnableDataMenus();
    // What the import left out is told once the new pages stand, and questions come without
    // the hourglass.
    guard.Release();
    if (!notice.isEmpty())
        Messages::Warning(notice);
    bool ok = false;
    if (askValidity)
        CheckShowcaseValidityPeriod(0, ok, false, false);
    return built;
}
