// Opening and saving transfer files from the main window: dialogs, the schema beside the
// document, backups and what happens to the pages after opening.
#include "update/RawSources.h"
#include "app/TMainForm.h"
#include "app/TORMain.h"
#include "grid/TORDataToGrid.h"
#include "model/TORTrack.h"
#include "platform/AppPaths.h"
#include "platform/HtmlGrid.h"
#include "platform/Messages.h"
#include "platform/OutputFile.h"
#include "showcase/TORShowCase.h"
#include "transfer/TORXML_Data.h"
#include "transfer/TrackPages.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>

namespace {

const char *const kSchemaName = "haltweis.xsd";

// Restores the normal cursor on every way out.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

// The folder of a file as the reader and writer take it: absolute, with a trailing separator.
QString folderOf(const QString &file)
{
    QString folder = QFileInfo(file).absolutePath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QString programSchema() { return AppPaths::BesideExecutable(QString::fromLatin1(kSchemaName)); }

// Puts a copy of the program's schema over an outdated one. The copy is made under a temporary
// name first, so that a failing copy never leaves the folder without any schema.
bool replaceSchema(const QString &source, const QString &target)
{
    const QString temp = target + QStringLiteral(".neu");
    QFile::remove(temp);
    if (!QFile::copy(source, temp))
        return false;
#ifdef Q_OS_WIN
    // Windows refuses to delete a read-only file; elsewhere removing needs no write permission,
    // and the mode of a file the program did not make is never changed.
    if (!QFileInfo(target).isSymLink())
        AppPaths::ClearReadOnly(target);
#endif
    if (!QFile::remove(target) || !QFile::rename(temp, target)) {
        QFile::remove(temp);
        return false;
    }
    return true;
}

// Makes sure the document's folder holds the schema of this program version. `action` is
// "geladen" or "gespeichert" for the messages. False (after the message) when it cannot.
bool ensureSchemaBeside(const QString &folder, const QString &action)
{
    const QString prefix = QStringLiteral("ACHTUNG: XML kann nicht %1 werden. ").arg(action);
    const QString own = programSchema();
    const QString target = QDir(folder).filePath(QString::fromLatin1(kSchemaName));
    const bool present = QFileInfo::exists(target);
    if (present && TORXML_Handle::SchemaMatchesVersion(target))
        return true;
    // Without the program's own schema an outdated one is left in place: deleting it would
    // only leave the folder with none.
    if (!QFileInfo(own).isFile()) {
        Messages::Error(prefix + QStringLiteral("Keine Schema Datei gefunden!"));
        return false;
    }
    const bool made = present ? replaceSchema(own, target) : AppPaths::CopyNoOverwrite(own, target);
    if (!made) {
        Messages::Error(prefix + QStringLiteral("Schema Datei konnte nicht erstellt werden !"));
        return false;
    }
    return true;
}

// Empties the page control for a new document. With page 0 current and the tab bar hidden, no
// removal makes the page control switch pages or lay out the remaining tabs, and with the posted
// events delivered no page's widgets have to search them when they are freed: emptying stays
// linear in the number of pages.
void clearPages(QTabWidget *pageControl)
{
    const QSignalBlocker blocker(pageControl);
    QTabBar *bar = pageControl->tabBar();
    const bool barShown = !bar->isHidden();
    if (barShown)
        bar->hide();
    pageControl->setCurrentIndex(0);
    QCoreApplication::sendPostedEvents();
    TORMain::Instance().ClearAllPages(pageControl);
    if (barShown)
        bar->show();
}

// The checks that come before the file name is known: a validity period, some track besides
// the train store and a station name that can be a file name. `proposed` gets the station name.
bool checkBeforeSaving(TMainForm &form, QString &proposed)
{
    bool ok = false;
    if (!form.CheckShowcaseValidityPeriod(0, ok, false, true) || !ok)
        return false;
    TORDataToGrid &presenter = TORDataToGrid::Instance();
    proposed = presenter.ShowCase() ? presenter.ShowCase()->StationName : QString();
    if (presenter.TrackCount() <= 1) {
        Messages::Error(QStringLiteral(
            "ACHTUNG: XML kann nicht gespeichert werden. Gleisliste nicht vollständig !"));
        return false;
    }
    // The whole name is checked: a "/" in it would otherwise pass as a folder separator.
    if (!TMainForm::IsValidStationName(proposed)) {
        Messages::Error(QStringLiteral("Ein Bahnhofsname darf keines der folgenden Zeichen enthalten.\r\n") +
                        QStringLiteral("/  : * ? '' < > | "));
        return false;
    }
    return true;
}

// Copies of the previous file (first time only) and of the document being saved, in the backup
// folder. Failing backups are warnings: they never keep the document from being saved and never
// count as a failed save. A backup keeps the permissions of the document it copies.
void writeBackups(TORXML_Data &document, const QString &file)
{
    const QString dir = AppPaths::BackupDir();
    if (!AppPaths::ForceDirectories(dir)) {
        Messages::Warning(QStringLiteral("Sicherheitsspeicherpfad konnte nicht angelegt werden!"));
        return;
    }
    QString base = QFileInfo(file).fileName();
    if (base.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive))
        base.chop(4);
    const QString backupFolder = dir.endsWith(QLatin1Char('/')) || dir.endsWith(QLatin1Char('\\'))
                                     ? dir
                                     : dir + QLatin1Char('/');
    // A new file gets the user's default mode (and a copy may get more); a backup is as private
    // as the document. The "User" flags tell what the running user may do, not the file's mode.
    const QFileInfo existing(file);
    const QFile::Permissions mode =
        existing.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    const QString old = backupFolder + base + QStringLiteral("_BACKUP.xml");
    if (existing.isFile() && AppPaths::CopyNoOverwrite(file, old))
        QFile::setPermissions(old, mode);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("dd_MM_yyyy_hh_mm_ss"));
    const QString copy = backupFolder + base + stamp + QStringLiteral("_Backup.xml");
    QString reason;
    if (!document.SaveCopy(copy, reason)) {
        Messages::Warning(QStringLiteral("Die Sicherheitskopie „%1“ konnte nicht geschrieben werden "
                                         "(%2). Die Transferdatei wird trotzdem gespeichert.")
                              .arg(QDir::toNativeSeparators(copy), reason));
        return;
    }
    if (existing.isFile())
        QFile::setPermissions(copy, mode);
}

// Everything after the file name is known: overwrite question, backups, schema, writing.
bool saveToFile(TMainForm &form, const QString &chosen)
{
    const QString file = QFileInfo(chosen).absoluteFilePath();
    // The question every output asks; a symbolic link is refused, never written through.
    if (!OutputFile::MayWrite(file))
        return false;

    WaitCursor cursor;
    const QString folder = folderOf(file);
    // The document is built once; the backup and the target are two writes of it.
    TORXML_Data data(&form, file, folder, TORDataToGrid::Instance().TrackList());
    if (!data.Built())
        return false; // the writer has said why
    writeBackups(data, file);
    // The writer would make a missing folder anyway; the schema has to go into it first.
    AppPaths::ForceDirectories(folder);
    if (!ensureSchemaBeside(folder, QStringLiteral("gespeichert")))
        return false;
    // The writer writes the whole file beside the target and renames it over it, so the
    // previous file stays intact when anything fails.
    if (!data.Save())
        return false;
    form.CurrentFileName = file;
    RawSources::Remember(file, form.RawSource);
    form.SetModified(false);
    form.NoteRecentFile(file);
    form.SetStatusBarTexts(TORMain::Instance().CurrentGrid(form.PageControl()), file);
    return true;
}

} // namespace

void TMainForm::ConnectTransferActions()
{
    connect(Action(QStringLiteral("OpenXMLData")), &QAction::triggered, this,
            &TMainForm::OpenXMLDataExecute);
    connect(Action(QStringLiteral("SaveXMLData")), &QAction::triggered, this,
            &TMainForm::SaveXMLDataExecute);
    connect(Action(QStringLiteral("SortTracks")), &QAction::triggered, this,
            [this]() { SortTrackPages(); });
}

bool TMainForm::IsValidStationName(const QString &name)
{
    static const QString allowed = QStringLiteral(
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZöäüÖÄÜß-_ .()1234568790");
    for (const QChar c : name)
        if (!allowed.contains(c))
            return false;
    return true;
}

void TMainForm::OpenXMLDataExecute()
{
    try {
        if (TORDataToGrid::Instance().TrackCount() > 1 &&
            Messages::Confirm(QStringLiteral("Wollen Sie die aktuellen Daten speichern")))
            SaveXMLDataExecute();
    } catch (...) {
        // Opening goes on whether or not the old data could be saved.
    }
    OpenDialog2.directory = Config().Importpath;
    OpenDialog2.defaultExtension = QStringLiteral("XML");
    OpenDialog2.fileName = QStringLiteral("*.xml");
    OpenDialog2.filter = QStringLiteral("XML-Datei (*.xml)");
    const MessageResponder::FileRequest req{QStringLiteral("Transferdaten öffnen"),
                                            OpenDialog2.directory, OpenDialog2.fileName,
                                            OpenDialog2.filter, OpenDialog2.defaultExtension};
    const QString file = Messages::OpenFile(req);
    if (file.isEmpty())
        return;
    if (OpenTransferFile(file))
        NoteRecentFile(file);
}

bool TMainForm::OpenTransferFile(const QString &file)
{
    try {
        // A name that is no file would only leave a schema copy behind in some folder.
        if (!QFileInfo(file).isFile()) {
            Messages::Error(QStringLiteral("Laden der XML-Daten fehlgeschlagen !"));
            return false;
        }
        const QString folder = folderOf(file);
        if (!ensureSchemaBeside(folder, QStringLiteral("geladen")))
            return false;

        WaitCursor cursor;
        // Read, validate and check the version first: a file that cannot be used leaves the
        // open document, its pages and the train store as they are.
        std::unique_ptr<QList<TORTrack *>> tracks;
        std::unique_ptr<TORShowCase> showCase;
        {
            TORXML_Data data(this, QFileInfo(file).absoluteFilePath(), folder);
            if (!data.Loaded())
                return false;
            tracks.reset(data.TakeTracks());
            showCase = data.TakeShowCase();
        }
        if (!tracks)
            tracks = std::make_unique<QList<TORTrack *>>();

        TORDataToGrid &presenter = TORDataToGrid::Instance();
        TORMain::Instance().DetachTextClipboard();
        presenter.ClearTrackList(); // the train store is kept with its trains
        TORMain::Instance().CurrentTrack = nullptr;
        clearPages(m_pageControl);
        presenter.SetShowCase(std::move(showCase));
        // The pages come out sorted and without empty tracks when the list is settled first:
        // sorting and deleting thousands of pages one by one would move and remove their tabs.
        // After opening, the file's first track is active, unless an empty track went away.
        const TORTrack *first = tracks->isEmpty() ? nullptr : tracks->first();
        const bool dropped = TrackPages::OrderForOpening(*tracks);
        presenter.SetTrackList(tracks.release());

        bool built = false;
        {
            const QSignalBlocker blocker(m_pageControl);
            built = presenter.BuildTrackPages(m_pageControl, 2);
        }
        CurrentFileName = file;
        RawSource = RawSources::Of(file);
        ChangedTracks.clear();
        if (m_pageControl->count() > 0) {
            {
                const QSignalBlocker blocker(m_pageControl);
                QWidget *page = !dropped && first && first->Grid ? first->Grid->parentWidget() : nullptr;
                if (page && m_pageControl->indexOf(page) >= 0)
                    m_pageControl->setCurrentWidget(page);
                else
                    m_pageControl->setCurrentIndex(0);
            }
            // Nothing left to do for either with a list settled as above; they stay for what
            // the list cannot settle (a page kept behind the special pages by its number).
            built = SortTrackPages() && built;
            built = DeleteEmptyTracks() && built;
            WireGrids();
            SetStatusBarTexts(TORMain::Instance().CurrentGrid(m_pageControl), file);
            EnableDataMenus();
            bool ok = false;
            CheckShowcaseValidityPeriod(0, ok, false, false);
        }
        m_pageControl->update();
        return built;
    } catch (...) {
        Messages::Error(QStringLiteral("Laden der XML-Daten fehlgeschlagen !"));
        return false;
    }
}

void TMainForm::SaveXMLDataExecute()
{
    try {
        if (m_pageControl->count() == 0)
            return;
        QString proposed;
        if (!checkBeforeSaving(*this, proposed))
            return;
        SaveDialog1.directory = Config().Exportpath;
        SaveDialog1.fileName = proposed;
        SaveDialog1.defaultExtension = QStringLiteral("xml");
        SaveDialog1.filter = QStringLiteral("XML-Datei (*.xml)");
        const MessageResponder::FileRequest req{QStringLiteral("Transferdaten speichern"),
                                                SaveDialog1.directory, SaveDialog1.fileName,
                                                SaveDialog1.filter, SaveDialog1.defaultExtension};
        const QString file = Messages::SaveFile(req);
        if (file.isEmpty())
            return;
        saveToFile(*this, file);
    } catch (...) {
        Messages::Error(QStringLiteral("Speichern der XML-Daten fehlgeschlagen !"));
    }
}

bool TMainForm::SaveTransferFile(const QString &file)
{
    try {
        if (m_pageControl->count() == 0 || file.trimmed().isEmpty())
            return false;
        QString proposed;
        if (!checkBeforeSaving(*this, proposed))
            return false;
        return saveToFile(*this, file);
    } catch (...) {
        Messages::Error(QStringLiteral("Speichern der XML-Daten fehlgeschlagen !"));
        return false;
    }
}
