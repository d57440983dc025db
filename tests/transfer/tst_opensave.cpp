/*
 * Drives the main window's open and save paths for transfer files from start to finish, then
 * checks what ends up on disk, in the page control and in the recorded message log. Each test gets
 * a fresh temporary folder with the installed program files, a home folder, a backup folder named
 * through HALTWEISER_BACKUP_DIR and a documents folder. It also gets a new ScriptedResponder and
 * main form, and cleanup resets the TORDataToGrid singleton so no tracks carry over. setDocument
 * builds an in-memory document and its pages, and savedDocument writes it with the overwrite
 * question answered in advance. Most tests therefore save a known document first, then reopen,
 * damage or overwrite it, and judge the result by the responder's recorded texts and file
 * requests.
 */
#include "TestSupport.h"
#include "app/TConfiguration.h"
#include "app/TMainForm.h"
#include "app/TORMain.h"
#include "grid/TORDataToGrid.h"
#include "model/TORTrack.h"
#include "model/TORTrain.h"
#include "model/TORWaggon.h"
#include "platform/HtmlGrid.h"
#include "platform/Messages.h"
#include "showcase/TORShowCase.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {
// Expected message texts, compared as whole strings against what the responder records. Blanks,
// line breaks and the space before the exclamation marks must match exactly, or the
// Texts().contains checks fail.
const QString kSaveQuestion = QStringLiteral("Wollen Sie die aktuellen Daten speichern");
const QString kLoadFailed = QStringLiteral("Laden der XML-Daten fehlgeschlagen !");
const QString kNewer = QStringLiteral(
    "Die Datei benötigt eine aktuellere HLTW-Version um bearbeitet werden zu können !");
const QString kNoPeriodForSave = QStringLiteral(
    "In der Vitrinenangabe ist kein Gültigkeitszeitraum definiert !\n\n"
    "Es kann erst gespeichert werden,\n"
    "nachdem ein Gültigkeitszeitraum eingerichtet wurde. \n\n"
    "Wollen Sie die Änderung jetzt vornehmen ?");
const QString kIncomplete = QStringLiteral(
    "ACHTUNG: XML kann nicht gespeichert werden. Gleisliste nicht vollständig !");
// Carries a CR LF pair and a doubled apostrophe as part of the expected text; saveRefused compares
// the whole string, so one character off makes both station-name rows fail.
const QString kBadStation = QStringLiteral(
    "Ein Bahnhofsname darf keines der folgenden Zeichen enthalten.\r\n/  : * ? '' < > | ");
const QString kOverwrite = QStringLiteral(
    "Die Datei existiert bereits. \nMöchten Sie die Datei überschreiben?");

// Returns an empty array for a missing or unreadable file as well as for an empty one, so callers
// that test isEmpty cannot tell these cases apart.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Builds a heap train with three waggons of types 2, 1 and 2 in that order; the list it is pushed
// into holds it afterwards. roundTripKeepsTracksAndTrainStore relies on the middle waggon reading
// type 1 after a save and reopen.
TORTrain *train(const QString &time, const QString &no, const QString &name)
{
    auto *t = new TORTrain;
    t->Time = time;
    t->Type = "ICE";
    t->No = no;
    t->Name = name;
    t->Dest = "Hamburg";
    for (const char *type : {"2", "1", "2"}) {
        auto *w = new TORWaggon;
        w->Type = type;
        w->IsWaggon = true;
        t->AppendWaggon(w);
    }
    return t;
}

// The mode bits of a file; the "User" flags say what the running user may do, and root may
// write anything.
QFile::Permissions modeOf(const QString &path)
{
    // Example: a file set to ReadOwner|WriteOwner and checked by its owner also reports
    // ReadUser|WriteUser; after the mask only ReadOwner|WriteOwner is left, which is what the
    // tests compare against the mode they set.
    return QFileInfo(path).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
}

QStringList captions(QTabWidget *pc)
{
    // Tab texts in page order; the tests expect the track numbers followed by the two fixed pages
    // Vitrinenangabe and Zugspeicher.
    QStringList out;
    for (int i = 0; i < pc->count(); ++i)
        out << pc->tabText(i);
    return out;
}

QStringList trackNumbers()
{
    // Track numbers in the singleton's list order; a null list gives an empty result. The expected
    // lists in the tests end with Zugspeicher, the train store's entry.
    QStringList out;
    if (const QList<TORTrack *> *tracks = TORDataToGrid::Instance().TrackList())
        for (const TORTrack *t : *tracks)
            out << t->No;
    return out;
}
} // namespace

// Opening and saving transfer files through the main window, as the menu commands do.
class TestOpenSave : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void openAsksToSaveOnlyWhenThereAreTracks();
    void schemaBesideTheDocument_data();
    void schemaBesideTheDocument();
    void backupsKeepTheOldAndTheNewContent();
    void backupFolderThatCannotBeMadeOnlyWarns();
    void saveRefused_data();
    void saveRefused();
    void stationNameCharacters_data();
    void stationNameCharacters();
    void saveDialogProposesTheStationName();
    void pagesSortByTrackNumber_data();
    void pagesSortByTrackNumber();
    void openingSortsPagesAndDropsEmptyTracks();
    void failedOpenKeepsTheDocument_data();
    void failedOpenKeepsTheDocument();
    void failedSaveKeepsTheOldFile_data();
    void failedSaveKeepsTheOldFile();
    void roundTripKeepsTracksAndTrainStore();
    void openingChangesNoMode_data();
    void openingChangesNoMode();
    void backupsKeepTheDocumentsPermissions_data();
    void backupsKeepTheDocumentsPermissions();
    void failingBackupOnlyWarns();
    void documentIsBuiltOnceForBackupAndTarget();
    void openingPutsPagesInPlaceWithoutMovingThem();
    void openingActivatesTheFilesFirstTrack();
    void sortingMovesEachPageOnce();
    void hostileNumbersOpenWithAWarning();
    void trackNamedLikeTheTrainStoreKeepsItsTrains();
    void saveDialogLeavesTheOverwriteQuestionToTheProgram();

private:
    // Created in init and deleted in cleanup, so every path below lives in a folder that
    // disappears after each test function.
    QTemporaryDir *m_dir = nullptr;
    // Records shown texts and file requests, and answers confirmations and file dialogs from its
    // queues confirmAnswers and fileAnswers; an empty confirmation queue is answered as No by the
    // tests' reading.
    ScriptedResponder *m_responder = nullptr;
    TMainForm *m_form = nullptr;
    // init does not create m_backups; saveRefused relies on that to show that a refused save made
    // no backup at all.
    QString m_docs, m_backups;

    QTabWidget *pages() const { return m_form->PageControl(); }
    // Replaces the document by tracks with the given numbers and train counts.
    void setDocument(const QList<QPair<QString, int>> &tracks, bool period = true,
                     const QString &station = QStringLiteral("Mannheim Hbf"));
    QString savedDocument(const QString &name); // the current document saved in m_docs
    // The schema installed with the program. Tests copy it, or a copy with its version comment
    // changed, next to documents.
    QString programSchema() const { return m_dir->filePath("app/haltweis.xsd"); }
};

void TestOpenSave::initTestCase()
{
    TestSupport::UseGermanLocale();
}

// Order matters: the program files are installed and HOME and HALTWEISER_BACKUP_DIR are set before
// the form exists. The singleton is reset before the form is built, so the form starts from an
// empty track list.
void TestOpenSave::init()
{
    m_dir = new QTemporaryDir;
    const QString app = m_dir->filePath("app");
    TestSupport::InstallBuiltFiles(app);
    qputenv("HOME", m_dir->filePath("home").toUtf8());
    QDir().mkpath(m_dir->filePath("home"));
    m_backups = m_dir->filePath("backup");
    qputenv("HALTWEISER_BACKUP_DIR", m_backups.toUtf8());
    m_docs = m_dir->filePath("docs");
    QDir().mkpath(m_docs);
    m_responder = new ScriptedResponder;
    TestSupport::UseAppDir(app);
    TORDataToGrid::ResetForTests();
    m_form = new TMainForm;
    // Drops whatever was recorded while the form was being built, so each test starts from an
    // empty message log.
    m_responder->Clear();
}

// Teardown runs in reverse of init. The form goes before the singleton reset, and the temporary
// folder with every written file is removed last.
void TestOpenSave::cleanup()
{
    delete m_form;
    m_form = nullptr;
    TORDataToGrid::ResetForTests();
    delete m_responder;
    delete m_dir;
}

void TestOpenSave::setDocument(const QList<QPair<QString, int>> &tracks, bool period,
                               const QString &station)
{
    TORDataToGrid &p = TORDataToGrid::Instance();
    // The old list and all pages are cleared before the new list is set, so pages never point at
    // tracks of the previous document.
    p.ClearTrackList();
    TORMain::Instance().ClearAllPages(pages());
    auto *list = new QList<TORTrack *>;
    // Train numbers start at 101 and keep counting across all tracks, so every train in one
    // document has its own number.
    int number = 100;
    for (const auto &t : tracks) {
        auto *track = new TORTrack;
        track->SetRows("Mannheim Hbf;Gleis;", ";;;;;;A;;;;B;;;;C;;;;D;;;;E;;;;F;;;", t.first);
        // The i-th train runs at (8+i).15, padded to two digits: the first at 08.15, the second at
        // 09.15. roundTripKeepsTracksAndTrainStore checks that second time after a reload.
        for (int i = 0; i < t.second; ++i)
            track->Trains.push_back(train(QString("%1.15").arg(8 + i, 2, 10, QChar('0')),
                                          QString::number(++number), "Zug " + t.first));
        list->append(track);
    }
    p.SetTrackList(list);
    auto sc = std::make_unique<TORShowCase>();
    sc->StationName = station;
    // Without a period both ends get the placeholder (leer). saveRefused uses this for its
    // no-period rows.
    sc->OrderRangeFrom = period ? "13.12.26" : "(leer)";
    sc->OrderRangeTo = period ? "12.12.27" : "(leer)";
    p.SetShowCase(std::move(sc));
    // A failure here records the test as failed and leaves only this helper; the calling test
    // carries on and fails at its own checks.
    QVERIFY(p.BuildTrackPages(pages(), 2));
    pages()->setCurrentIndex(0);
    // Grids are wired and the data menus enabled only after the pages exist, so the form sees a
    // complete document.
    m_form->WireGrids();
    m_form->EnableDataMenus();
}

// Returns the path, or an empty string when the save fails. On failure the log is kept so the
// caller's QVERIFY2 messages can show it; on success log and queue are emptied, so later checks
// see only their own messages.
QString TestOpenSave::savedDocument(const QString &name)
{
    const QString file = m_docs + "/" + name;
    m_responder->confirmAnswers << true; // overwrite, should the file exist
    if (!m_form->SaveTransferFile(file))
        return QString();
    m_responder->Clear();
    m_responder->confirmAnswers.clear();
    return file;
}

void TestOpenSave::openAsksToSaveOnlyWhenThereAreTracks()
{
    // Only the train store (with a train in it): nothing worth saving, no question.
    TORDataToGrid::Instance().TrainStore()->Trains.push_back(train("07.00", "9", "Abgestellt"));
    // No file answer is queued, so the open dialog returns nothing and the open stops there.
    m_form->OpenXMLDataExecute(); // the dialog is cancelled
    QVERIFY2(!m_responder->Texts().contains(kSaveQuestion), qPrintable(m_responder->Texts().join('|')));
    QCOMPARE(m_responder->fileRequests.size(), 1);
    // The open dialog starts in the configured import path and proposes *.xml both as the name and
    // in the filter.
    QCOMPARE(m_responder->fileRequests[0].directory, m_form->Config().Importpath);
    QCOMPARE(m_responder->fileRequests[0].fileName, QString("*.xml"));
    QVERIFY(m_responder->fileRequests[0].filter.contains("*.xml"));

    // With a track the question comes first; No goes straight on to the dialog.
    setDocument({{"Gleis 1", 1}});
    m_responder->Clear();
    // Requests from the first half are dropped, so the next count covers only this second open
    // command.
    m_responder->fileRequests.clear();
    m_form->OpenXMLDataExecute();
    QCOMPARE(m_responder->Texts(MessageResponder::Kind::Confirmation), QStringList{kSaveQuestion});
    QCOMPARE(m_responder->fileRequests.size(), 1); // the open dialog only, no save dialog
    // The question answered No and the cancelled dialog leave the current document and its pages
    // untouched.
    QCOMPARE(captions(pages()), (QStringList{"Gleis 1", "Vitrinenangabe", "Zugspeicher"}));
}

void TestOpenSave::schemaBesideTheDocument_data()
{
    // Six rows: open and save, each with no schema beside the target, an outdated one, or a
    // current one.
    QTest::addColumn<bool>("opening");
    QTest::addColumn<QString>("existing"); // "", "outdated" or "current"
    for (bool opening : {false, true}) {
        const char *verb = opening ? "open" : "save";
        QTest::newRow(QByteArray(verb).append(": none").constData()) << opening << QString();
        QTest::newRow(QByteArray(verb).append(": outdated").constData()) << opening << QString("outdated");
        QTest::newRow(QByteArray(verb).append(": current").constData()) << opening << QString("current");
    }
}

void TestOpenSave::schemaBesideTheDocument()
{
    QFETCH(bool, opening);
    QFETCH(QString, existing);
    // Whatever lay beside the target before, afterwards it must be byte for byte the program's own
    // schema, with no leftover .neu file and no error shown.
    const QByteArray own = readAll(programSchema());
    QVERIFY(own.contains("<!-- 2.0.0.0 -->"));
    QByteArray outdated = own;
    outdated.replace("<!-- 2.0.0.0 -->", "<!-- 1.9.0.0 -->");

    setDocument({{"Gleis 1", 2}});
    // The source document is saved in m_docs, away from the folder under test, so that folder
    // holds only what each row puts there.
    const QString source = savedDocument("quelle.xml");
    QVERIFY(!source.isEmpty());

    const QString folder = m_dir->filePath("elsewhere");
    QDir().mkpath(folder);
    const QString schema = folder + "/haltweis.xsd";
    // The "none" row writes no schema at all, so the program must supply one.
    if (!existing.isEmpty()) {
        QFile f(schema);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(existing == "outdated" ? outdated : own);
    }

    const QString target = folder + "/bahnhof.xml";
    if (opening) {
        // Opening works on a copy placed beside the prepared schema, because the schema next to
        // the opened file is what is checked.
        QVERIFY(QFile::copy(source, target));
        QVERIFY2(m_form->OpenTransferFile(target), qPrintable(m_responder->Texts().join('|')));
        QCOMPARE(trackNumbers(), (QStringList{"Gleis 1", "Zugspeicher"}));
    } else {
        QVERIFY2(m_form->SaveTransferFile(target), qPrintable(m_responder->Texts().join('|')));
        QVERIFY(QFileInfo(target).isFile());
    }
    QCOMPARE(readAll(schema), own);
    QVERIFY(!QFileInfo::exists(schema + ".neu"));
    QVERIFY2(m_responder->Texts(MessageResponder::Kind::Error).isEmpty(),
             qPrintable(m_responder->Texts().join('|')));
}

void TestOpenSave::backupsKeepTheOldAndTheNewContent()
{
    setDocument({{"Gleis 1", 1}});
    TORDataToGrid::Instance().TrackList()->first()->Trains.front()->Name = "Erste Fassung";
    const QString file = m_docs + "/x.xml";
    QVERIFY(m_form->SaveTransferFile(file));
    // Nothing existed before: no copy of an old file, but the new document itself.
    QVERIFY(!QFileInfo::exists(m_backups + "/x_BACKUP.xml"));
    // Two kinds of backup appear: x_BACKUP.xml holds the file as it was before the first
    // overwrite, and each save also leaves a stamped copy of the new content.
    QStringList stamped = QDir(m_backups).entryList({"x*_Backup.xml"}, QDir::Files);
    QCOMPARE(stamped.size(), 1);
    // The stamp is six digit groups of two, two, four, two, two and two digits joined by
    // underscores, placed between the base name x and _Backup.xml.
    QVERIFY(QRegularExpression("^x\\d\\d_\\d\\d_\\d{4}_\\d\\d_\\d\\d_\\d\\d_Backup\\.xml$")
                .match(stamped[0]).hasMatch());
    const QByteArray first = readAll(file);
    QVERIFY(first.contains("Erste Fassung"));

    TORDataToGrid::Instance().TrackList()->first()->Trains.front()->Name = "Zweite Fassung";
    // The file now exists, so the program asks whether to overwrite it; this queued Yes answers
    // that question.
    m_responder->confirmAnswers << true;
    QVERIFY(m_form->SaveTransferFile(file));
    QCOMPARE(m_responder->Texts(MessageResponder::Kind::Confirmation), QStringList{kOverwrite});
    // The first overwrite moves the first version into x_BACKUP.xml.
    QCOMPARE(readAll(m_backups + "/x_BACKUP.xml"), first);
    QVERIFY(readAll(file).contains("Zweite Fassung"));

    // Later saves never replace the first backup of the old file.
    QTest::qWait(1100); // a new time stamp
    TORDataToGrid::Instance().TrackList()->first()->Trains.front()->Name = "Dritte Fassung";
    m_responder->confirmAnswers << true;
    QVERIFY(m_form->SaveTransferFile(file));
    QCOMPARE(readAll(m_backups + "/x_BACKUP.xml"), first);
    // Sorted newest first, so the first entry is the copy of the third save.
    stamped = QDir(m_backups).entryList({"x*_Backup.xml"}, QDir::Files, QDir::Time);
    // Only two are guaranteed: the first and second saves can fall within one second and share a
    // stamped name, while the wait above keeps the third apart.
    QVERIFY(stamped.size() >= 2);
    QVERIFY(readAll(m_backups + "/" + stamped.first()).contains("Dritte Fassung"));
    QVERIFY(readAll(file).contains("Dritte Fassung"));
}

void TestOpenSave::backupFolderThatCannotBeMadeOnlyWarns()
{
    // A plain file stands where a folder would be, so the backup path blocker/Temp can never be
    // created.
    const QString blocker = TestSupport::WriteFile(*m_dir, "kein-ordner", "x");
    qputenv("HALTWEISER_BACKUP_DIR", (blocker + "/Temp").toUtf8());
    setDocument({{"Gleis 1", 1}});
    // The save still succeeds; the only effect is one warning, and the document is written in
    // full.
    QVERIFY(m_form->SaveTransferFile(m_docs + "/y.xml"));
    QCOMPARE(m_responder->Texts(MessageResponder::Kind::Warning),
             QStringList{"Sicherheitsspeicherpfad konnte nicht angelegt werden!"});
    QVERIFY(readAll(m_docs + "/y.xml").contains("Gleis 1"));
}

void TestOpenSave::saveRefused_data()
{
    QTest::addColumn<QStringList>("tracks");
    // Column record: 0 means no show case record at all, 1 a record without period, and 2 a
    // complete record.
    QTest::addColumn<int>("record"); // 0 none, 1 without period, 2 complete
    QTest::addColumn<QString>("station");
    QTest::addColumn<QString>("message");
    const QStringList one{"Gleis 1"};
    QTest::newRow("no validity period, question answered No")
        << one << 1 << QString("Mannheim Hbf") << kNoPeriodForSave;
    // With no record the refusal shows the same no-period question as a record without a period.
    QTest::newRow("no order record") << one << 0 << QString() << kNoPeriodForSave;
    // An empty track list leaves only the train store, which counts as an incomplete track list.
    QTest::newRow("only the train store") << QStringList() << 2 << QString("Mannheim Hbf") << kIncomplete;
    QTest::newRow("station name with a slash") << one << 2 << QString("A/B") << kBadStation;
    QTest::newRow("station name with a colon") << one << 2 << QString("C:Bf") << kBadStation;
}

void TestOpenSave::saveRefused()
{
    QFETCH(QStringList, tracks);
    QFETCH(int, record);
    QFETCH(QString, station);
    QFETCH(QString, message);
    QList<QPair<QString, int>> list;
    for (const QString &t : tracks)
        list.append({t, 1});
    setDocument(list, record == 2, station);
    if (record == 0)
        TORDataToGrid::Instance().SetShowCase(nullptr);
    m_responder->Clear();

    const QString file = m_docs + "/z.xml";
    // Every row must be refused: false returned, the matching text shown, and neither the file nor
    // the backup folder created.
    QVERIFY(!m_form->SaveTransferFile(file));
    QVERIFY2(m_responder->Texts().contains(message), qPrintable(m_responder->Texts().join('|')));
    QVERIFY(!QFileInfo::exists(file));
    QVERIFY(!QFileInfo::exists(m_backups)); // refused before any backup

    // The command refuses the same way, before its dialog opens.
    m_responder->Clear();
    m_responder->fileRequests.clear();
    m_form->SaveXMLDataExecute();
    QVERIFY(m_responder->Texts().contains(message));
    // No file request proves the refusal comes before the save dialog would be shown.
    QVERIFY(m_responder->fileRequests.isEmpty());
}

void TestOpenSave::stationNameCharacters_data()
{
    // Rows show the accepted set: letters including umlauts and ß, digits, blank, dot, brackets,
    // dash and underscore, with an empty name passing. Slash, backslash, question mark, accented
    // letters such as è and the comma fail.
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("valid");
    QTest::newRow("empty") << QString() << true;
    QTest::newRow("umlauts, blank, dot, brackets") << QString("Köln Hbf (Gl.1)") << true;
    QTest::newRow("every digit, dash, underscore") << QString("Bf_0123456789-ß") << true;
    QTest::newRow("slash") << QString("A/B") << false;
    QTest::newRow("backslash") << QString("A\\B") << false;
    QTest::newRow("question mark") << QString("Wo?") << false;
    QTest::newRow("accent") << QString("Genève") << false;
    QTest::newRow("comma") << QString("Halle, Saale") << false;
}

void TestOpenSave::stationNameCharacters()
{
    QFETCH(QString, name);
    QFETCH(bool, valid);
    QCOMPARE(TMainForm::IsValidStationName(name), valid);
}

void TestOpenSave::saveDialogProposesTheStationName()
{
    // Brackets, a blank, a dot and an umlaut are all valid, so the proposed name can carry them
    // unchanged.
    setDocument({{"Gleis 1", 1}}, true, "Köln Hbf (Gl.1)");
    const QString file = m_docs + "/Köln Hbf (Gl.1).xml";
    // The queued answer stands in for the user picking this path in the save dialog.
    m_responder->fileAnswers << file;
    m_form->SaveXMLDataExecute();
    QCOMPARE(m_responder->fileRequests.size(), 1);
    // The dialog proposes the station name without extension and leaves xml to the default
    // extension, in the configured export path.
    QCOMPARE(m_responder->fileRequests[0].fileName, QString("Köln Hbf (Gl.1)"));
    QCOMPARE(m_responder->fileRequests[0].directory, m_form->Config().Exportpath);
    QCOMPARE(m_responder->fileRequests[0].defaultExtension, QString("xml"));
    QVERIFY2(QFileInfo(file).isFile(), qPrintable(m_responder->Texts().join('|')));
    // After saving, status panel 0 shows the file name without folder, and panel 3 shows the
    // change caption followed by more text.
    QCOMPARE(m_form->StatusPanel(0)->text(), QString("Köln Hbf (Gl.1).xml"));
    QVERIFY(m_form->StatusPanel(3)->text().startsWith("Letzte Änderung:   "));
    QVERIFY(m_form->StatusPanel(3)->text().size() > QString("Letzte Änderung:   ").size());
}

void TestOpenSave::pagesSortByTrackNumber_data()
{
    QTest::addColumn<QStringList>("tracks");
    QTest::addColumn<QString>("active");
    QTest::addColumn<QStringList>("sorted");
    // Only the digits of a number count: 1a sorts as 1, before 3 and 12, where plain string order
    // would put 12 first.
    QTest::newRow("digits only count") << QStringList{"3", "12", "1a"} << QString("12")
                                       << QStringList{"1a", "3", "12"};
    // Names without digits go behind the numbered ones in their original order. Gleis 1a counts as
    // 1, 3 as 3 and Gleis 12 as 12, then Nord and Süd follow.
    QTest::newRow("names without digits stay behind in their order")
        << QStringList{"Nord", "Gleis 12", "Süd", "3", "Gleis 1a"} << QString("Nord")
        << QStringList{"Gleis 1a", "3", "Gleis 12", "Nord", "Süd"};
    QTest::newRow("already in order") << QStringList{"1", "2", "10"} << QString("2")
                                      << QStringList{"1", "2", "10"};
}

void TestOpenSave::pagesSortByTrackNumber()
{
    QFETCH(QStringList, tracks);
    QFETCH(QString, active);
    QFETCH(QStringList, sorted);
    QList<QPair<QString, int>> list;
    for (const QString &t : tracks)
        list.append({t, 1});
    setDocument(list);
    // The active page is chosen by caption, so the check after sorting can confirm the same track
    // stays active at its new position.
    pages()->setCurrentIndex(tracks.indexOf(active));

    QVERIFY(m_form->SortTrackPages());
    QCOMPARE(captions(pages()), sorted + QStringList({"Vitrinenangabe", "Zugspeicher"}));
    // The track list is reordered together with the pages; the train store stays last in both.
    QCOMPARE(trackNumbers(), sorted + QStringList({"Zugspeicher"}));
    QCOMPARE(pages()->tabText(pages()->currentIndex()), active);
    // Every track still shows on the page at its own position.
    const QList<TORTrack *> &t = *TORDataToGrid::Instance().TrackList();
    for (int i = 0; i < sorted.size(); ++i)
        QVERIFY(pages()->widget(i)->isAncestorOf(t[i]->Grid));
    // The last page, behind Vitrinenangabe, holds the train store's grid, the last list entry.
    QVERIFY(pages()->widget(pages()->count() - 1)->isAncestorOf(t.last()->Grid));
    QVERIFY(m_responder->Texts().isEmpty());
}

void TestOpenSave::openingSortsPagesAndDropsEmptyTracks()
{
    // Gleis 7 and Gleis 1a have no trains; both are still saved, as the next check shows, but
    // disappear on opening.
    setDocument({{"Gleis 12", 2}, {"Gleis 7", 0}, {"Gleis 3", 1}, {"Gleis 1a", 0}});
    const QString file = savedDocument("leer.xml");
    QVERIFY(!file.isEmpty());
    QVERIFY(readAll(file).contains("<No>Gleis 7</No>"));

    // Another document is loaded first, so the open must replace it completely.
    setDocument({{"Anderes", 1}});
    QVERIFY2(m_form->OpenTransferFile(file), qPrintable(m_responder->Texts().join('|')));
    // Two tracks remain, sorted by number: Gleis 3 before Gleis 12, even though the file lists
    // Gleis 12 first.
    QCOMPARE(captions(pages()), (QStringList{"Gleis 3", "Gleis 12", "Vitrinenangabe", "Zugspeicher"}));
    QCOMPARE(trackNumbers(), (QStringList{"Gleis 3", "Gleis 12", "Zugspeicher"}));
    QCOMPARE(pages()->currentIndex(), 0);
    QCOMPARE(m_form->StatusPanel(0)->text(), QString("leer.xml"));
    QCOMPARE(m_form->StatusPanel(1)->text(), QString("Bahnhof: Mannheim Hbf"));
    QVERIFY(m_responder->Texts().isEmpty()); // the period is there: no question
}

void TestOpenSave::failedOpenKeepsTheDocument_data()
{
    // Five kinds of failure. Four report the general load failure, while a file from a newer
    // program gets its own message.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("not XML") << QString("text") << kLoadFailed;
    QTest::newRow("not valid against the schema") << QString("invalid") << kLoadFailed;
    QTest::newRow("cut off") << QString("truncated") << kLoadFailed;
    QTest::newRow("written by a newer program") << QString("newer") << kNewer;
    QTest::newRow("missing file") << QString("missing") << kLoadFailed;
}

void TestOpenSave::failedOpenKeepsTheDocument()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    setDocument({{"Gleis 2", 2}, {"Gleis 1", 1}});
    const QByteArray good = readAll(savedDocument("gut.xml"));
    QVERIFY(!good.isEmpty());
    TORDataToGrid &p = TORDataToGrid::Instance();
    // The train is added only after saving, so only the kept in-memory document has it; a reload
    // from any file would lose it.
    p.TrainStore()->Trains.push_back(train("07.00", "9", "Abgestellt"));
    // Page 1 is made active, so a failed open that falls back to page 0 would be noticed.
    pages()->setCurrentIndex(1);

    QByteArray bytes;
    if (kind == "text")
        bytes = "Gleis;Zug;Zeit\n1;ICE 5;08.00\n";
    else if (kind == "invalid")
        bytes = QByteArray(good).replace("<TRAIN>", "<TRAIN><Unbekannt>1</Unbekannt>");
    else if (kind == "truncated")
        bytes = good.left(good.size() / 2);
    else if (kind == "newer")
        bytes = QByteArray(good).replace("<Version>2.0.0.0</Version>", "<Version>2.0.0.1</Version>");
    // Guards against a replace that matched nothing, which would leave a valid file and make the
    // row meaningless.
    QVERIFY(kind == "missing" || bytes != good);
    const QString file = m_docs + "/kaputt.xml";
    if (kind != "missing")
        TestSupport::WriteFile(*m_dir, "docs/kaputt.xml", bytes);

    const QStringList before = captions(pages());
    const TORShowCase *record = p.ShowCase();
    m_responder->Clear();
    QVERIFY(!m_form->OpenTransferFile(file));
    QVERIFY2(m_responder->Texts().contains(message), qPrintable(m_responder->Texts().join('|')));
    QCOMPARE(captions(pages()), before);
    QCOMPARE(pages()->currentIndex(), 1);
    QCOMPARE(trackNumbers(), (QStringList{"Gleis 2", "Gleis 1", "Zugspeicher"}));
    // The same record object, not just an equal one: the failed open replaced nothing.
    QCOMPARE(p.ShowCase(), record);
    QCOMPARE(record->StationName, QString("Mannheim Hbf"));
    QCOMPARE(int(p.TrainStore()->Trains.size()), 1);
    // The grids are the ones of the kept tracks, still on their pages.
    const QList<TORTrack *> &t = *p.TrackList();
    for (int i = 0; i < t.size(); ++i) {
        QVERIFY(t[i]->Grid);
        QVERIFY(pages()->indexOf(t[i]->Grid->parentWidget()) >= 0);
    }
    // The list was not re-sorted: Gleis 2 is still first and keeps its two trains.
    QCOMPARE(int(t[0]->Trains.size()), 2);
}

void TestOpenSave::failedSaveKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("kind");
    // Three ways a save must fail: the target path is a folder, the folder is read-only, or the
    // user declines overwriting.
    QTest::newRow("target is a folder") << QString("folder");
    QTest::newRow("folder is read-only") << QString("readonly");
    QTest::newRow("overwriting declined") << QString("declined");
}

void TestOpenSave::failedSaveKeepsTheOldFile()
{
    QFETCH(QString, kind);
    setDocument({{"Gleis 1", 1}});
    const QString folder = m_dir->filePath("ziel");
    QDir().mkpath(folder);
    const QString file = folder + "/alt.xml";
    const QByteArray old = "<alt/>";
    if (kind == "folder") {
        QVERIFY(QDir().mkpath(file));
    } else {
        TestSupport::WriteFile(*m_dir, "ziel/alt.xml", old);
        // The schema is put beside the old file, so the final listing expects only alt.xml and
        // haltweis.xsd.
        QVERIFY(QFile::copy(programSchema(), folder + "/haltweis.xsd"));
    }
    if (kind == "readonly") {
        // Some users, such as root, can still write into a read-only folder. The probe detects
        // this, restores the permissions and skips, because that row could not fail there.
        QVERIFY(QFile(folder).setPermissions(QFile::ReadOwner | QFile::ExeOwner));
        QFile probe(folder + "/probe");
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            QFile(folder).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QSKIP("this user may write into read-only folders");
        }
    }
    // Yes in the folder and read-only rows, so the save reaches the write and fails there; No in
    // the declined row.
    m_responder->confirmAnswers << (kind != "declined");

    QVERIFY(!m_form->SaveTransferFile(file));
    // Permissions are restored before the checks, so the folder can be read and cleanup can delete
    // it.
    QFile(folder).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The overwrite question comes in every row, even when the target is a folder.
    QCOMPARE(m_responder->Texts(MessageResponder::Kind::Confirmation), QStringList{kOverwrite});
    if (kind == "folder") {
        QVERIFY(QFileInfo(file).isDir());
    } else {
        QCOMPARE(readAll(file), old);
    }
    // Declining is not an error; the other two rows must report one.
    if (kind != "declined")
        QVERIFY(!m_responder->Texts(MessageResponder::Kind::Error).isEmpty());
    // Nothing half-written is left beside the target, only the schema.
    QStringList left = QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    left.sort();
    QCOMPARE(left, QStringList({"alt.xml", "haltweis.xsd"}));
}

void TestOpenSave::roundTripKeepsTracksAndTrainStore()
{
    setDocument({{"Gleis 5", 3}, {"Gleis 2", 2}});
    TORDataToGrid &p = TORDataToGrid::Instance();
    // The train store's train is numbered 4711, so its presence in a file can be checked by that
    // text.
    p.TrainStore()->Trains.push_back(train("07.00", "4711", "Abgestellt"));
    const QString first = savedDocument("runde.xml");
    QVERIFY(!first.isEmpty());
    // The train store is not written to the file, neither as its train nor as a track named
    // Zugspeicher.
    QVERIFY(!readAll(first).contains("4711"));
    QVERIFY(!readAll(first).contains("<No>Zugspeicher</No>"));

    QVERIFY(m_form->OpenTransferFile(first));
    // Opening sorts the tracks (Gleis 2 before Gleis 5) and keeps the train store with its one
    // train on the last page.
    QCOMPARE(trackNumbers(), (QStringList{"Gleis 2", "Gleis 5", "Zugspeicher"}));
    QCOMPARE(int(p.TrainStore()->Trains.size()), 1);
    QCOMPARE(p.TrainStore()->Trains.front()->No, QString("4711"));
    QVERIFY(pages()->widget(pages()->count() - 1)->isAncestorOf(p.TrainStore()->Grid));

    const QString second = savedDocument("runde2.xml");
    QVERIFY(!second.isEmpty());
    QVERIFY(m_form->OpenTransferFile(second));
    QCOMPARE(trackNumbers(), (QStringList{"Gleis 2", "Gleis 5", "Zugspeicher"}));
    const TORTrack *five = TORMain::Instance().FindTrackByName("Gleis 5");
    QVERIFY(five);
    QCOMPARE(int(five->Trains.size()), 3);
    // The second train of Gleis 5 still runs at 09.15 and keeps its three waggons, with type 1 in
    // the middle, through two saves and reopens.
    QCOMPARE(five->Trains[1]->Time, QString("09.15"));
    QCOMPARE(five->Trains[1]->Name, QString("Zug Gleis 5"));
    QCOMPARE(int(five->Trains[1]->Waggons().size()), 3);
    QCOMPARE(five->Trains[1]->Waggons()[1]->Type, QString("1"));
    QCOMPARE(p.ShowCase()->OrderRangeFrom, QString("13.12.26"));
    QCOMPARE(int(p.TrainStore()->Trains.size()), 1);
    // The second file carries the same tracks as the first, only the order follows the pages.
    QCOMPARE(readAll(second).count("<TRAIN>"), readAll(first).count("<TRAIN>"));
}

void TestOpenSave::openingChangesNoMode_data()
{
    QTest::addColumn<bool>("outdated");
    QTest::newRow("current schema through a link") << false;
    QTest::newRow("outdated schema through a link") << true;
}

// Opening only reads: the document keeps its mode, and a schema file reached through a link
// named haltweis.xsd is neither made writable nor changed (an outdated link is replaced by a
// copy of the program's schema).
void TestOpenSave::openingChangesNoMode()
{
    QFETCH(bool, outdated);
    setDocument({{"Gleis 1", 1}});
    const QByteArray doc = readAll(savedDocument("quelle.xml"));
    QVERIFY(!doc.isEmpty());

    QByteArray schema = readAll(programSchema());
    // The version comment is changed only in the outdated row; the link then leads to a schema
    // older than the program's.
    if (outdated)
        schema.replace("<!-- 2.0.0.0 -->", "<!-- 1.9.0.0 -->");
    QVERIFY(QDir().mkpath(m_dir->filePath("anderswo")) && QDir().mkpath(m_dir->filePath("nurlesen")));
    const QString elsewhere = TestSupport::WriteFile(*m_dir, "anderswo/fremd.xsd", schema);
    const QString file = TestSupport::WriteFile(*m_dir, "nurlesen/bahnhof.xml", doc);
    const QString link = m_dir->filePath("nurlesen/haltweis.xsd");
    // haltweis.xsd beside the document is a symbolic link to a read-only file elsewhere, and the
    // document itself is read-only too.
    QVERIFY(QFile::link(elsewhere, link));
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    QVERIFY(QFile::setPermissions(elsewhere, readOnly));
    QVERIFY(QFile::setPermissions(file, readOnly));

    QVERIFY2(m_form->OpenTransferFile(file), qPrintable(m_responder->Texts().join('|')));
    QCOMPARE(trackNumbers(), (QStringList{"Gleis 1", "Zugspeicher"}));
    QCOMPARE(modeOf(file), readOnly);
    QCOMPARE(modeOf(elsewhere), readOnly);
    QCOMPARE(readAll(elsewhere), schema);
    // A current schema leaves the link in place. An outdated one is replaced by a plain copy of
    // the program's schema, while the file the link pointed to stays unchanged and read-only.
    QCOMPARE(QFileInfo(link).isSymLink(), !outdated);
    if (outdated)
        QCOMPARE(readAll(link), readAll(programSchema()));
}

void TestOpenSave::backupsKeepTheDocumentsPermissions_data()
{
    QTest::addColumn<int>("mode");
    // The mode is passed as int, because the data column cannot hold the flags type; fromInt turns
    // it back below.
    QTest::newRow("private") << int(QFile::ReadOwner | QFile::WriteOwner);
    QTest::newRow("read-only") << int(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
}

// A backup is as private as the document it copies.
void TestOpenSave::backupsKeepTheDocumentsPermissions()
{
    QFETCH(int, mode);
    setDocument({{"Gleis 1", 1}});
    const QString file = savedDocument("privat.xml");
    QVERIFY(!file.isEmpty());
    const QFile::Permissions owner = QFile::Permissions::fromInt(mode);
    QVERIFY(QFile::setPermissions(file, owner));
    // Some users cannot overwrite a file they made read-only; overwriting is needed here, so the
    // test is skipped.
    if (!QFileInfo(file).isWritable())
        QSKIP("this user may not overwrite a read-only file");
    // Removes the backups of the first save, so exactly one stamped copy can be counted below.
    QDir(m_backups).removeRecursively();

    // Overwriting makes both privat_BACKUP.xml of the old content and a stamped copy of the new
    // one, and both must carry the document's mode.
    QVERIFY(!savedDocument("privat.xml").isEmpty());
    const QStringList stamped =
        QDir(m_backups).entryList({"privat*_Backup.xml"}, QDir::Files | QDir::CaseSensitive);
    QCOMPARE(stamped.size(), 1);
    QCOMPARE(modeOf(m_backups + "/" + stamped.first()), owner);
    QCOMPARE(modeOf(m_backups + "/privat_BACKUP.xml"), owner);
    QCOMPARE(modeOf(file), owner);
}

// A backup that cannot be written (here: its name is too long for the file system) is a
// warning; the document itself is saved and the save succeeds.
void TestOpenSave::failingBackupOnlyWarns()
{
    setDocument({{"Gleis 1", 1}});
    // 240 letters plus .xml is 244 characters and fits a 255-byte name limit. The stamped copy
    // adds 19 stamp characters and _Backup.xml, 270 characters in all, and does not fit.
    const QString file = m_docs + "/" + QString(240, QLatin1Char('a')) + ".xml";
    QVERIFY2(m_form->SaveTransferFile(file), qPrintable(m_responder->Texts().join('|')));
    QVERIFY2(m_responder->Texts(MessageResponder::Kind::Error).isEmpty(),
             qPrintable(m_responder->Texts().join('|')));
    const QStringList warnings = m_responder->Texts(MessageResponder::Kind::Warning);
    // Exactly one warning, for the stamped copy. No file existed before, so there was no
    // old-content backup to make.
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings.first().startsWith("Die Sicherheitskopie „") &&
                 warnings.first().endsWith("Die Transferdatei wird trotzdem gespeichert."),
             qPrintable(warnings.first()));
    QVERIFY(readAll(file).contains("<No>Gleis 1</No>"));
}

// The backup and the target are two writes of one built document: a document that cannot be
// built is reported once and written nowhere.
void TestOpenSave::documentIsBuiltOnceForBackupAndTarget()
{
    setDocument({{"Gleis 1", 1}});
    QList<TORTrack *> &tracks = *TORDataToGrid::Instance().TrackList();
    TORTrack *first = tracks.first();
    // A null entry makes writing the document fail before either file is written.
    first->Trains.push_back(nullptr); // no train: writing it fails
    const QString file = m_docs + "/kaputt.xml";
    QVERIFY(!m_form->SaveTransferFile(file));
    // The null entry is taken out again right away, so the second save below works on a sound
    // document.
    first->Trains.pop_back();
    QCOMPARE(m_responder->Texts(MessageResponder::Kind::Error),
             QStringList{"Speichern der XML-Daten fehlgeschlagen !"});
    QVERIFY(!QFileInfo::exists(file));
    // An empty list covers both a missing backup folder and an empty one.
    QVERIFY(QDir(m_backups).entryList(QDir::Files).isEmpty());

    // Built once, the same document goes to both places.
    QVERIFY(m_form->SaveTransferFile(file));
    const QStringList stamped = QDir(m_backups).entryList({"kaputt*_Backup.xml"}, QDir::Files);
    QCOMPARE(stamped.size(), 1);
    // Backup and target hold identical bytes.
    QCOMPARE(readAll(m_backups + "/" + stamped.first()), readAll(file));
}

// Pages of a document are built in their final order: no track page is moved or removed
// afterwards, however the file orders its tracks (each move costs time in proportion to the
// pages). Only the train store goes behind the summary page once.
void TestOpenSave::openingPutsPagesInPlaceWithoutMovingThem()
{
    QList<QPair<QString, int>> tracks;
    QStringList expected;
    for (int i = 0; i < 40; ++i) {
        // 17 and 40 share no factor, so i*17 mod 40 reaches every remainder once. For i = 0, 1, 2,
        // 3 the numbers are 1, 18, 35 and 12.
        const int n = (i * 17) % 40 + 1; // every number once, shuffled
        // The eight multiples of five get no trains and are dropped on opening, leaving 32 tracks.
        tracks.append({QString("Gleis %1").arg(n), n % 5 == 0 ? 0 : 1});
    }
    for (int n = 1; n <= 40; ++n)
        if (n % 5 != 0)
            expected << QString("Gleis %1").arg(n);
    setDocument(tracks);
    const QString file = savedDocument("viele.xml");
    QVERIFY(!file.isEmpty());
    setDocument({{"Anderes", 1}});
    m_form->show(); // the tab bar is laid out while pages come and go
    QVERIFY(QTest::qWaitForWindowExposed(m_form));

    int moves = 0;
    // Counts every tab move during the open; the single allowed move is the train store going
    // behind the summary page.
    connect(pages()->tabBar(), &QTabBar::tabMoved, this, [&moves] { ++moves; });
    QVERIFY2(m_form->OpenTransferFile(file), qPrintable(m_responder->Texts().join('|')));
    QVERIFY2(moves <= 1, qPrintable(QString::number(moves)));
    QCOMPARE(captions(pages()), expected + QStringList({"Vitrinenangabe", "Zugspeicher"}));
    QCOMPARE(trackNumbers(), expected + QStringList({"Zugspeicher"}));
    QCOMPARE(pages()->currentIndex(), 0); // empty tracks went away
    QApplication::processEvents();
    // The tab bar and every tab must have real size after the pages were built, not a collapsed
    // layout.
    QVERIFY(pages()->tabBar()->isVisible() && pages()->tabBar()->height() > 10);
    for (int i = 0; i < pages()->count(); ++i)
        QVERIFY(pages()->isTabVisible(i) && pages()->tabBar()->tabRect(i).width() > 10);
    QVERIFY(pages()->currentWidget()->isVisible());
    const QList<TORTrack *> &t = *TORDataToGrid::Instance().TrackList();
    // Each of the 32 tracks shows its grid on the page at its own index.
    for (int i = 0; i < expected.size(); ++i)
        QVERIFY(pages()->widget(i)->isAncestorOf(t[i]->Grid));
}

// Without empty tracks the page of the file's first track stays active after sorting.
void TestOpenSave::openingActivatesTheFilesFirstTrack()
{
    setDocument({{"Gleis 12", 1}, {"Gleis 3", 2}});
    const QString file = savedDocument("zwei.xml");
    QVERIFY(!file.isEmpty());
    setDocument({{"Anderes", 1}});
    QVERIFY(m_form->OpenTransferFile(file));
    QCOMPARE(captions(pages()), (QStringList{"Gleis 3", "Gleis 12", "Vitrinenangabe", "Zugspeicher"}));
    // Gleis 12 is the file's first track and stays active, even though it is second after sorting.
    QCOMPARE(pages()->tabText(pages()->currentIndex()), QString("Gleis 12"));
    // The current grid is the one of Gleis 12, not just its caption.
    QCOMPARE(TORMain::Instance().CurrentGrid(pages()),
             TORMain::Instance().FindTrackByName("Gleis 12")->Grid);
}

void TestOpenSave::sortingMovesEachPageOnce()
{
    QList<QPair<QString, int>> tracks;
    // Forty tracks in reverse order, the worst case for a sort done by moving pages.
    for (int n = 40; n >= 1; --n)
        tracks.append({QString::number(n), 1});
    setDocument(tracks);
    int moves = 0;
    connect(pages()->tabBar(), &QTabBar::tabMoved, this, [&moves] { ++moves; });
    QVERIFY(m_form->SortTrackPages());
    // At most one move for each page, so sorting costs no more than forty moves.
    QVERIFY2(moves <= 40, qPrintable(QString::number(moves)));
    QCOMPARE(pages()->tabText(0), QString("1"));
    QCOMPARE(pages()->tabText(39), QString("40"));
    QCOMPARE(trackNumbers().first(), QString("1"));
}

// A begin index far beyond the grid (which would have sized a grid of a billion columns) is
// replaced by the first object column, with a warning; the document opens.
void TestOpenSave::hostileNumbersOpenWithAWarning()
{
    setDocument({{"Gleis 1", 2}});
    QByteArray doc = readAll(savedDocument("gut.xml"));
    // Both trains of the track carry the begin index 7, and the check proves the replace below
    // hits both.
    QVERIFY(doc.count("<TrainBeginIndex>7</TrainBeginIndex>") == 2);
    doc.replace("<TrainBeginIndex>7</TrainBeginIndex>", "<TrainBeginIndex>1000000000</TrainBeginIndex>");
    const QString file = TestSupport::WriteFile(*m_dir, "docs/boese.xml", doc);
    m_responder->Clear();

    QVERIFY2(m_form->OpenTransferFile(file), qPrintable(m_responder->Texts().join('|')));
    const TORTrack *track = TORMain::Instance().FindTrackByName("Gleis 1");
    QVERIFY(track && track->Grid);
    // Both trains fall back to 7 after opening.
    for (const TORTrain *t : track->Trains)
        QCOMPARE(t->TrainBeginIndex, 7);
    // The grid width stays bounded instead of following the value in the file.
    QVERIFY(track->Grid->ColCount() <= 200);
    const QStringList warnings = m_responder->Texts(MessageResponder::Kind::Warning);
    QCOMPARE(warnings.size(), 1);
    // One warning that names the rejected value twice, once for each train.
    QCOMPARE(warnings.first().count("Anfangsspalte (TrainBeginIndex) 1000000000"), 2);
    QVERIFY(m_responder->Texts(MessageResponder::Kind::Error).isEmpty());
}

// A track of the file named "Zugspeicher" is no second train store: it gets a page and a name
// of its own, and its trains are saved again.
void TestOpenSave::trackNamedLikeTheTrainStoreKeepsItsTrains()
{
    setDocument({{"Gleis 1", 1}, {"Gleis 2", 2}});
    QByteArray doc = readAll(savedDocument("fremd.xml"));
    QVERIFY(doc.contains("<No>Gleis 2</No>"));
    // The second track is renamed so that its name matches the train store's number.
    doc.replace("<No>Gleis 2</No>", "<No>Zugspeicher</No>");
    const QString file = TestSupport::WriteFile(*m_dir, "docs/speicher.xml", doc);
    // The real train store gets a train of its own, so any mixing with the renamed track would
    // show in the counts.
    TORDataToGrid::Instance().TrainStore()->Trains.push_back(train("07.00", "4711", "Abgestellt"));
    m_responder->Clear();

    QVERIFY2(m_form->OpenTransferFile(file), qPrintable(m_responder->Texts().join('|')));
    // The file's track is shown as Zugspeicher (Gleis), and the train store keeps its own last
    // page.
    QCOMPARE(captions(pages()),
             (QStringList{"Gleis 1", "Zugspeicher (Gleis)", "Vitrinenangabe", "Zugspeicher"}));
    QCOMPARE(m_responder->Texts(MessageResponder::Kind::Warning).size(), 1);
    QVERIFY(m_responder->Texts(MessageResponder::Kind::Warning).first().contains("„Zugspeicher (Gleis)“"));
    const TORTrack *renamed = TORMain::Instance().FindTrackByName("Zugspeicher (Gleis)");
    QVERIFY(renamed);
    QCOMPARE(int(renamed->Trains.size()), 2);
    QCOMPARE(int(TORDataToGrid::Instance().TrainStore()->Trains.size()), 1);

    const QByteArray saved = readAll(savedDocument("wieder.xml"));
    // Three trains: one of Gleis 1 and two of the renamed track. The train store's train 4711
    // stays out of the file.
    QCOMPARE(saved.count("<TRAIN>"), 3);
    QVERIFY(saved.contains("<No>Zugspeicher (Gleis)</No>"));
    QVERIFY(!saved.contains("4711"));
}

// Qt's save dialog would ask its own (English) question before the program asks in German.
void TestOpenSave::saveDialogLeavesTheOverwriteQuestionToTheProgram()
{
    // Real dialogs rather than scripted answers, so the option actually set on QFileDialog can be
    // inspected.
    GuiResponder gui;
    bool seen = false, confirms = true;
    QTimer poll;
    // Every 20 ms it looks for a visible file dialog, records whether it would ask about
    // overwriting itself, and rejects it so SaveFile returns.
    connect(&poll, &QTimer::timeout, this, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<QFileDialog *>(w); dialog && dialog->isVisible()) {
                seen = true;
                confirms = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
                dialog->reject();
            }
    });
    poll.start(20);
    const MessageResponder::FileRequest req{"Transferdaten speichern", m_docs, "x", "XML-Datei (*.xml)", "xml"};
    // The rejected dialog makes SaveFile return an empty string.
    QCOMPARE(gui.SaveFile(req), QString());
    QVERIFY(seen);
    // DontConfirmOverwrite must be set, so the dialog asks nothing and only the program's own
    // question remains.
    QVERIFY(!confirms);
}

// Creates the application object that the widgets and dialogs need, then runs every private slot
// in declaration order, calling init and cleanup around each one.
QTEST_MAIN(TestOpenSave)
#include "tst_opensave.moc"
