// "Datei › Rohdaten aktualisieren…": new raw data into the open document (timetable change).
#include "app/TMainForm.h"
#include "app/TORMain.h"
#include "grid/TORDataToGrid.h"
#include "model/TORTrack.h"
#include "model/TORTrain.h"
#include "platform/HtmlGrid.h"
#include "platform/Messages.h"
#include "update/DocumentUpdate.h"
#include "update/RawSources.h"
#include "update/TFormUpdateReport.h"

#include <QApplication>
#include <QFileInfo>
#include <QTabWidget>

void TMainForm::UpdateRawDataExecute()
{
    MessageResponder::FileRequest req{QStringLiteral("Neue Rohdaten wählen"), Config().Rawdatapath,
                                      QStringLiteral("*.csv"), QStringLiteral("CSV-Datei (*.csv *.CSV)"),
                                      QStringLiteral("CSV")};
    const QString next = Messages::OpenFile(req);
    if (next.isEmpty())
        return;
    // The base: the raw file the document was last imported from or updated with.
    QString base = RawSource;
    // A remembered source that is empty or no longer exists is asked for directly; otherwise the
    // user confirms it or picks another, and cancelling either dialog ends the command.
    if (base.isEmpty() || !QFileInfo::exists(base)) {
        MessageResponder::FileRequest baseReq{QStringLiteral("Rohdaten wählen, aus denen das Dokument entstand"),
                                              QFileInfo(next).absolutePath(), QStringLiteral("*.csv"),
                                              QStringLiteral("CSV-Datei (*.csv *.CSV)"), QStringLiteral("CSV")};
        base = Messages::OpenFile(baseReq);
        if (base.isEmpty())
            return;
    } else if (!Messages::Confirm(QStringLiteral("Als bisherige Rohdaten %1 verwenden?").arg(QFileInfo(base).fileName()))) {
        MessageResponder::FileRequest baseReq{QStringLiteral("Rohdaten wählen, aus denen das Dokument entstand"),
                                              QFileInfo(base).absolutePath(), QStringLiteral("*.csv"),
                                              QStringLiteral("CSV-Datei (*.csv *.CSV)"), QStringLiteral("CSV")};
        base = Messages::OpenFile(baseReq);
        if (base.isEmpty())
            return;
    }
    UpdateFromRawFiles(next, base, true);
}

// Returns false only when a raw file cannot be read or the user declines after a station mismatch,
// both before the document is touched; a page rebuild that falls short still returns true after
// its warning.
bool TMainForm::UpdateFromRawFiles(const QString &next, const QString &base, bool showReport)
{
    std::unique_ptr<TORTrack> baseTrack, nextTrack;
    QString notice;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The new file is read only once the base has been read; the cursor is restored before any
        // message box appears.
        const bool read = TORMain::Instance().ImportRawData(base, baseTrack, &notice) && baseTrack
                          && TORMain::Instance().ImportRawData(next, nextTrack, &notice) && nextTrack;
        QApplication::restoreOverrideCursor();
        if (!read) {
            Messages::Error(QStringLiteral("Die Rohdaten konnten nicht gelesen werden."));
            return false;
        }
    }
    const QString station = TimetableUpdate::StationMismatch(*baseTrack, *nextTrack);
    if (!station.isEmpty() && !Messages::Confirm(station + QStringLiteral(" Trotzdem aktualisieren?")))
        return false;

    TORMain::Instance().DetachTextClipboard(); // it may refer to a train that goes
    TimetableUpdate::Report report;
    bool built = false;
    {
        // The blocker ends with this scope, so the tab widget sends signals again before WireGrids
        // runs.
        const QSignalBlocker blocker(m_pageControl);
        built = DocumentUpdate::Apply(m_pageControl, *baseTrack, *nextTrack, report);
    }
    WireGrids();
    // The previous change set is kept in the before-history, and the undone list is emptied
    // because a new change starts.
    ChangedTracksBefore << ChangedTracks;
    ChangedTracksUndone.clear();
    ChangedTracks = report.ChangedTracks();
    RawSource = QFileInfo(next).absoluteFilePath();
    // Only an XML document gets its raw source recorded under its file name.
    if (CurrentFileName.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive))
        RawSources::Remember(CurrentFileName, RawSource);
    SetModified(true);
    if (!built)
        Messages::Warning(QStringLiteral("Die Gleisseiten konnten nicht vollständig neu aufgebaut werden."));
    // Warns when fewer than half of the base trains matched: 10 base trains with 4 matched gives 8
    // < 10 and warns, while 5 matched gives 10 and does not. The text is the first note containing
    // "passen schlecht", or empty when none does.
    if (report.baseTrains > 0 && report.baseMatched * 2 < report.baseTrains)
        Messages::Warning(report.notes.filter(QStringLiteral("passen schlecht")).value(0));
    if (showReport) {
        TFormUpdateReport window(report, [this](const QString &track, const TORTrain *train) {
            ShowTrain(track, train);
        }, this);
        Messages::ExecModal(&window);
    }
    return true;
}

void TMainForm::ShowTrain(const QString &trackName, const TORTrain *train)
{
    // Only the first tab whose caption equals trackName is used. The grid row is the train's index
    // plus 2, so the train at index 0 selects row 2 in column 1. A missing track, grid or train
    // leaves just the tab switched.
    for (int i = 0; i < m_pageControl->count(); ++i) {
        if (m_pageControl->tabText(i) != trackName)
            continue;
        m_pageControl->setCurrentIndex(i);
        TORTrack *track = TORMain::Instance().FindTrackByName(trackName);
        if (!track || !track->Grid || !train)
            return;
        for (size_t row = 0; row < track->Trains.size(); ++row)
            if (track->Trains[row] == train) {
                SelectCell(track->Grid, 1, int(row) + 2);
                return;
            }
        return;
    }
}
