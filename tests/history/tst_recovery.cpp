// Recovery copies of unsaved changes (also of an editor that was killed), the recent files and
// the unsaved-changes indicator. Runs with its own user settings and data folders.
#include "TestSupport.h"
#include "WindowFixture.h"
#include "app/Startup.h"
#include "app/TFormRecovery.h"
#include "app/TMainForm.h"
#include "app/TORMain.h"
#include "grid/TORDataToGrid.h"
#include "history/RecentFiles.h"
#include "history/UndoHistory.h"
#include "history/RecoveryCopies.h"
#include "model/TORTrack.h"
#include "model/TORTrain.h"
#include "platform/Fonts.h"
#include "platform/HtmlGrid.h"
#include "platform/Messages.h"
#include "showcase/TORShowCase.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

#include <sys/file.h>

using Kind = MessageResponder::Kind;

namespace {
QString g_home; // the user's folders of this run (settings, data, home)

const char *const kQuestion = "Es wurde eine Sicherung ungespeicherter Änderungen gefunden";

TORTrack *makeTrack(const QString &name)
{
    auto *track = new TORTrack;
    track->SetRows("Bahnhof;Gleis;FF;", ";;;;;;A;;;;B;;;;C;;;;D;;;;E;;;;F;;;", name);
    track->Trains.push_back(TestSupport::MakeTrain("08.05", "612", {"2", "1"}));
    track->Trains.push_back(TestSupport::MakeTrain("", "77", {"1"})); // no time yet
    return track;
}

QStringList copiesInFolder(const QString &pattern = QStringLiteral("*.xml"))
{
    return QDir(RecoveryCopies::Folder()).entryList({pattern}, QDir::Files, QDir::Name);
}

QByteArray readAllOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void clearRecoveryFolder()
{
    // A link left by a test goes, never what it points to.
    if (QFileInfo(RecoveryCopies::Folder()).isSymLink())
        QFile::remove(RecoveryCopies::Folder());
    QDir(RecoveryCopies::Folder()).removeRecursively();
}

// Answers the recovery window: ticks the given rows of its list, chooses a row, then clicks the
// named button ("bOpen", "bDiscard", "bLater") or presses Escape. The question is kept in *seen.
ScriptedResponder::ModalHandler answer(const QString &button, QString *seen = nullptr,
                                       QList<int> ticked = {}, int current = -1)
{
    return [=](QDialog *dialog) {
        auto *form = qobject_cast<TFormRecovery *>(dialog);
        if (!form)
            return int(QDialog::Rejected);
        if (seen)
            *seen = form->lQuestion->text();
        if (form->lbCopies) {
            for (int row : ticked)
                form->lbCopies->item(row)->setCheckState(Qt::Checked);
            if (current >= 0)
                form->lbCopies->setCurrentRow(current);
        }
        if (button == QLatin1String("Escape")) {
            QTest::keyClick(form, Qt::Key_Escape);
        } else if (auto *b = form->findChild<QPushButton *>(button)) {
            b->click();
            if (form->isVisible() && button == QLatin1String("bDiscard"))
                form->bLater->click(); // the rest of the list stays for later
        }
        return form->result();
    };
}

// A readable copy of a document as a crashed editor leaves it: the copy and its note.
QString plantCopy(const QString &copy, const QString &source, const QByteArray &note)
{
    QDir().mkpath(QFileInfo(copy).path());
    QFile::remove(copy);
    if (!QFile::copy(source, copy))
        return QString();
    QFile f(copy + ".info");
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    f.write(note);
    return copy;
}

// A document on disk, a little older than anything written after it.
QString writeDocument(const QTemporaryDir &dir, const QString &name)
{
    const QString path = dir.filePath(name);
    QFile::remove(path);
    QFile::copy(QStringLiteral(HALTWEISER_TEST_DATA "/transfer_full.xml"), path);
    QFile f(path);
    f.open(QIODevice::ReadWrite);
    f.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime);
    return path;
}
} // namespace

class TestRecovery : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void crashedEditorOffersItsCopy();
    void recoveryAnswers();
    void manyCopiesInOneWindow();
    void notesAndLocksTellWhatToOffer();
    void linkedFolderIsRefused();
    void copyFollowsTheDocument();
    void recentFiles();
    void screenshots();

private:
    WindowFixture m_fx;
    QTemporaryDir m_backups;
    QTemporaryDir m_docs;
};

void TestRecovery::initTestCase()
{
    TestSupport::UseGermanLocale();
    Startup::InstallQtTranslations();
    Fonts::RegisterFonts();
    qputenv("HALTWEISER_BACKUP_DIR", m_backups.path().toUtf8());
    QVERIFY(RecoveryCopies::Folder().startsWith(g_home));
}

void TestRecovery::cleanup()
{
    m_fx.Stop();
    clearRecoveryFolder();
}

void TestRecovery::crashedEditorOffersItsCopy()
{
    const QString doc = writeDocument(m_docs, QStringLiteral("koeln.xml"));
    QVERIFY(m_fx.Start({makeTrack("Gleis 1")}, true, false));
    // The editor itself, offscreen: opens the document, changes the station and goes on in its
    // window with the change unsaved; its copy is due every second.
    QProcess editor;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", g_home);
    env.insert("HALTWEISER_RECOVERY_SECONDS", "1");
    env.insert("HALTWEISER_BACKUP_DIR", m_backups.path());
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
    editor.setProcessEnvironment(env);
    editor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    editor.start(QStringLiteral(HALTWEISER_BIN_DIR "/haltweiser"),
                 {"--open", doc, "--station", "Neustadt Süd", "--edit"});
    QVERIFY(editor.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(copiesInFolder().size() == 1 && copiesInFolder("*.info").size() == 1, 90000);
    QCOMPARE(editor.state(), QProcess::Running);
    // While that editor runs, its copy is its own.
    QVERIFY(!m_fx.form->OfferRecovery());
    QCOMPARE(m_fx.responder->Texts(Kind::Modal), QStringList());
    editor.kill(); // no closing, no cleaning up
    QVERIFY(editor.waitForFinished());
    QCOMPARE(copiesInFolder().size(), 1);

    // The next start offers the copy and brings the change back, unsaved, for the document.
    QString asked;
    m_fx.responder->modalHandlers << answer("bOpen", &asked);
    QVERIFY(m_fx.form->OfferRecovery());
    QCOMPARE(m_fx.responder->Texts(Kind::Modal).size(), 1);
    QVERIFY2(asked.startsWith(QString::fromUtf8(kQuestion)), qPrintable(asked));
    QVERIFY(asked.contains(QDir::toNativeSeparators(doc)));
    QCOMPARE(TORDataToGrid::Instance().ShowCase()->StationName, QString("Neustadt Süd"));
    QCOMPARE(m_fx.form->CurrentFileName, doc);
    QVERIFY(m_fx.form->Modified());
    QCOMPARE(m_fx.form->ModifiedIndicator()->text(), QString("Geändert"));
    QVERIFY(QFileInfo::exists(m_fx.form->RecoveryCopyPath()));
    // The schema the reading needed does not stay behind among the copies.
    QVERIFY(!QFileInfo::exists(QFileInfo(m_fx.form->RecoveryCopyPath()).absolutePath() + "/haltweis.xsd"));

    // Saved, the copy is gone and nothing is offered at the next start.
    QVERIFY(m_fx.form->SaveTransferFile(m_docs.filePath("gerettet.xml")));
    QCOMPARE(copiesInFolder(), QStringList());
    m_fx.responder->Clear();
    QVERIFY(!m_fx.form->OfferRecovery());
    QCOMPARE(m_fx.responder->Texts(Kind::Modal), QStringList());
}

void TestRecovery::recoveryAnswers()
{
    QVERIFY(m_fx.Start({makeTrack("Gleis 1")}, true, false));
    QDir().mkpath(RecoveryCopies::Folder());

    // A copy older than its document (saved since) is not offered.
    const QString doc = writeDocument(m_docs, QStringLiteral("alt.xml"));
    const QString stale = RecoveryCopies::CopyPathFor(doc, QString());
    QVERIFY(QFile::copy(doc, stale));
    {
        QFile f(stale);
        f.open(QIODevice::ReadWrite);
        f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
        QFile note(stale + ".info");
        note.open(QIODevice::WriteOnly);
        note.write("Dokument=" + doc.toUtf8() + "\n");
    }
    QVERIFY(!m_fx.form->OfferRecovery());
    QCOMPARE(m_fx.responder->Texts(Kind::Modal), QStringList());
    QFile::remove(stale);
    QFile::remove(stale + ".info");

    // A copy that cannot be read is put aside and reported, never deleted.
    const QString broken = QDir(RecoveryCopies::Folder()).filePath("Unbenannt-0123456789.xml");
    QFile f(broken);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("<Header><kaputt");
    f.close();
    m_fx.responder->modalHandlers << answer("bOpen");
    QVERIFY(!m_fx.form->OfferRecovery());
    QVERIFY(!QFileInfo::exists(broken));
    const QStringList aside = QDir(RecoveryCopies::Folder()).entryList({"Unbenannt-0123456789.xml.unlesbar_*"}, QDir::Files);
    QCOMPARE(aside.size(), 1);
    QCOMPARE(QFile(RecoveryCopies::Folder() + "/" + aside[0]).size(), qint64(15));
    const QStringList warnings = m_fx.responder->Texts(Kind::Warning);
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings[0].startsWith("Die Sicherung „") && warnings[0].contains("aufbewahrt"), qPrintable(warnings[0]));
    QVERIFY(TORMain::Instance().FindTrackByName("Gleis 1")); // the open document stays
    m_fx.responder->Clear();
    QVERIFY(!m_fx.form->OfferRecovery()); // not offered again

    // Escape, closing the window or "Später" keep the copy for the next start; so does a
    // start without anybody to answer (the command line).
    const QString copy = RecoveryCopies::CopyPathFor(QString(), "x");
    QVERIFY(QFile::copy(writeDocument(m_docs, "neu.xml"), copy));
    m_fx.responder->Clear();
    m_fx.responder->modalHandlers << answer("Escape") << answer("bLater")
                                  << [](QDialog *d) { d->close(); return d->result(); };
    for (int i = 0; i < 4; ++i) {
        QVERIFY(!m_fx.form->OfferRecovery());
        QVERIFY(QFileInfo::exists(copy));
    }
    QCOMPARE(m_fx.responder->Texts(Kind::Modal).size(), 4);
    QVERIFY(TORMain::Instance().FindTrackByName("Gleis 1"));

    // Only "Nein" discards it.
    QString asked;
    m_fx.responder->modalHandlers << answer("bDiscard", &asked);
    QVERIFY(!m_fx.form->OfferRecovery());
    QVERIFY2(asked.startsWith(QString::fromUtf8(kQuestion)), qPrintable(asked));
    QVERIFY(asked.contains("ein nie gespeichertes Dokument"));
    QVERIFY(!QFileInfo::exists(copy));
    QVERIFY(TORMain::Instance().FindTrackByName("Gleis 1"));
}

void TestRecovery::manyCopiesInOneWindow()
{
    QVERIFY(m_fx.Start({makeTrack("Gleis 1")}, true, false));
    const QString source = writeDocument(m_docs, QStringLiteral("quelle.xml"));
    QStringList copies;
    for (int i = 0; i < 4; ++i) {
        copies << plantCopy(RecoveryCopies::CopyPathFor(QString(), QString::number(i)), source, "Dokument=\n");
        QFile f(copies.last());
        f.open(QIODevice::ReadWrite);
        f.setFileTime(QDateTime::currentDateTime().addSecs(-100 * i), QFileDevice::FileModificationTime);
    }
    // Newest first: copies[0] is row 0. Two ticked and discarded, then the window stays for
    // the rest and "Später" keeps them.
    QStringList rows;
    m_fx.responder->modalHandlers << [&rows](QDialog *d) {
        auto *form = qobject_cast<TFormRecovery *>(d);
        if (!form || !form->lbCopies)
            return int(QDialog::Rejected);
        for (int r = 0; r < form->lbCopies->count(); ++r)
            rows << form->lbCopies->item(r)->text();
        form->lbCopies->item(1)->setCheckState(Qt::Checked);
        form->lbCopies->item(3)->setCheckState(Qt::Checked);
        form->bDiscard->click();
        if (!form->isVisible() || form->lbCopies->count() != 2)
            return int(QDialog::Accepted);
        form->bLater->click();
        return form->result();
    };
    QVERIFY(!m_fx.form->OfferRecovery());
    QCOMPARE(m_fx.responder->Texts(Kind::Modal).size(), 1); // one window, not a question per copy
    QCOMPARE(rows.size(), 4);
    QVERIFY(rows[0].startsWith("ein nie gespeichertes Dokument (gesichert am "));
    QVERIFY(QFileInfo::exists(copies[0]) && QFileInfo::exists(copies[2]));
    QVERIFY(!QFileInfo::exists(copies[1]) && !QFileInfo::exists(copies[3]));
    QVERIFY(!QFileInfo::exists(copies[1] + ".info"));

    // Opening the second of the two brings it back and leaves the other for later.
    m_fx.responder->Clear();
    m_fx.responder->modalHandlers << answer("bOpen", nullptr, {}, 1);
    QVERIFY(m_fx.form->OfferRecovery());
    QCOMPARE(m_fx.responder->Texts(Kind::Modal).size(), 1);
    QCOMPARE(m_fx.responder->Texts(Kind::Warning), QStringList());
    QVERIFY(m_fx.form->Modified());
    QCOMPARE(m_fx.form->CurrentFileName, QString());
    QVERIFY(QFileInfo::exists(copies[0]));
}

void TestRecovery::notesAndLocksTellWhatToOffer()
{
    QVERIFY(m_fx.Start({makeTrack("Gleis 1")}, true, false));
    TMainForm *form = m_fx.form;

    // A document named relative to the folder the editor was started from is noted with its
    // whole path: started elsewhere, the copy is still offered for that document.
    const QString doc = writeDocument(m_docs, QStringLiteral("relativ.xml"));
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_docs.path()));
    form->CurrentFileName = QStringLiteral("relativ.xml");
    TORMain::Instance().FindTrackByName("Gleis 1")->Trains[0]->Name = QStringLiteral("Lorelei");
    form->CheckpointDocument(QStringLiteral("Zugname"));
    QVERIFY(form->WriteRecoveryCopy());
    const QString copy = form->RecoveryCopyPath();
    QVERIFY(readAllOf(copy + ".info").contains(("Dokument=" + doc).toUtf8()));
    QVERIFY(QDir::setCurrent(g_home));
    // The copy of this editor is not another's: it is offered (to this test) as a crash's.
    QList<RecoveryCopies::Copy> pending = RecoveryCopies::Pending();
    QCOMPARE(pending.size(), 1);
    QCOMPARE(pending[0].document, doc);
    QVERIFY(QDir::setCurrent(before));
    RecoveryCopies::Remove(copy);

    // A process id in a note proves nothing (after a restart it may be anybody's, even the
    // first process's): a copy whose lock nobody holds is offered.
    const QString source = writeDocument(m_docs, QStringLiteral("quelle.xml"));
    const QString orphan = plantCopy(RecoveryCopies::CopyPathFor(QString(), "p1"), source,
                                     "Dokument=\nProzess=1\n");
    QVERIFY(!orphan.isEmpty());
    QCOMPARE(RecoveryCopies::Pending().size(), 1);

    // One whose lock another editor holds is that editor's.
    QFile lock(orphan + ".lock");
    QVERIFY(lock.open(QIODevice::ReadWrite));
    QVERIFY(::flock(lock.handle(), LOCK_EX | LOCK_NB) == 0);
    QCOMPARE(RecoveryCopies::Pending().size(), 0);
    lock.close(); // that editor ends, however
    QCOMPARE(RecoveryCopies::Pending().size(), 1);
}

void TestRecovery::linkedFolderIsRefused()
{
    QVERIFY(m_fx.Start({makeTrack("Gleis 1")}, true, false));
    TMainForm *form = m_fx.form;
    QTemporaryDir elsewhere;
    QFile::setPermissions(elsewhere.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                QFile::ExeOther);
    const QFileDevice::Permissions permissions = QFile(elsewhere.path()).permissions();
    clearRecoveryFolder();
    QVERIFY(QDir().mkpath(QFileInfo(RecoveryCopies::Folder()).path()));
    QVERIFY(QFile::link(elsewhere.path(), RecoveryCopies::Folder()));

    TORMain::Instance().FindTrackByName("Gleis 1")->Trains[0]->Name = QStringLiteral("Lorelei");
    form->CheckpointDocument(QStringLiteral("Zugname"));
    QVERIFY(!form->WriteRecoveryCopy());
    QCOMPARE(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
    QCOMPARE(QFile(elsewhere.path()).permissions(), permissions);
    const QStringList warnings = m_fx.responder->Texts(Kind::Warning);
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings[0].contains("symbolische Verknüpfung") &&
                 warnings[0].contains(QDir::toNativeSeparators(RecoveryCopies::Folder())),
             qPrintable(warnings[0]));

    // Nor is anything there offered.
    const QString source = writeDocument(m_docs, QStringLiteral("quelle.xml"));
    QVERIFY(QFile::copy(source, elsewhere.filePath("fremd-0123456789.xml")));
    QVERIFY(!form->OfferRecovery());
    QCOMPARE(m_fx.responder->Texts(Kind::Modal), QStringList());
    QFile::remove(RecoveryCopies::Folder());
}

void TestRecovery::copyFollowsTheDocument()
{
    QVERIFY(m_fx.Start({makeTrack("Gleis 1")}, true, false));
    TMainForm *form = m_fx.form;
    QVERIFY(!form->RecoveryTimer()->isActive()); // only the editor session has it
    form->StartEditorSession();
    QVERIFY(form->RecoveryTimer()->isActive());
    QCOMPARE(form->RecoveryTimer()->interval(), 1000); // HALTWEISER_RECOVERY_SECONDS of this run
    form->RecoveryTimer()->stop(); // written by hand below

    QVERIFY(!form->WriteRecoveryCopy()); // nothing unsaved, nothing written
    QCOMPARE(copiesInFolder(), QStringList());
    TORTrain *late = TORMain::Instance().FindTrackByName("Gleis 1")->Trains[1];
    late->Name = "Rheingold";
    form->CheckpointDocument("Zugname");
    QVERIFY(form->Modified());
    QVERIFY(form->WriteRecoveryCopy());
    const QString copy = form->RecoveryCopyPath();
    QVERIFY(copy.startsWith(RecoveryCopies::Folder()));
    QVERIFY(readAllOf(copy).contains("Rheingold"));
    // The writer puts "99.99" for a missing time into the copy, not into the document.
    QCOMPARE(late->Time, QString());
    QCOMPARE(form->History().Steps(), 1);
    QVERIFY(QFile(copy).permissions() & QFile::ReadOwner);
    QVERIFY(!(QFile(RecoveryCopies::Folder()).permissions() & QFile::ReadOther));

    // Undone to the state last loaded: nothing unsaved, no copy.
    form->UndoExecute();
    QVERIFY(!form->Modified());
    QVERIFY(!QFileInfo::exists(copy));
    form->RedoExecute();
    late = TORMain::Instance().FindTrackByName("Gleis 1")->Trains[1]; // the state's own train
    QVERIFY(form->WriteRecoveryCopy());
    QVERIFY(form->SaveTransferFile(m_docs.filePath("gleis1.xml")));
    QCOMPARE(copiesInFolder(), QStringList());

    // Left with "Nein" to saving: the changes are given up, and so is their copy.
    late->Name = "Lorelei";
    form->CheckpointDocument("Zugname");
    QVERIFY(form->WriteRecoveryCopy());
    QCOMPARE(copiesInFolder().size(), 1);
    m_fx.responder->confirmAnswers << false << true;
    QVERIFY(form->close());
    QCOMPARE(copiesInFolder(), QStringList());
}

void TestRecovery::recentFiles()
{
    QVERIFY(m_fx.Start({makeTrack("Gleis 1")}, true, false));
    TMainForm *form = m_fx.form;
    QSettings(QSettings::NativeFormat, QSettings::UserScope, "haltweiser", "haltweiser").clear();

    // Not remembered outside the editor session (the command line, tests that do not ask).
    const QString saved = m_docs.filePath("gespeichert.xml");
    QVERIFY(form->SaveTransferFile(saved));
    QCOMPARE(RecentFiles::List(), QStringList());

    form->StartEditorSession();
    form->RecoveryTimer()->stop();
    QStringList written;
    for (int i = 0; i < 10; ++i) {
        const QString p = m_docs.filePath(QString("datei%1.csv").arg(i));
        if (i % 3 == 0) { // some are gone by now
            QFile f(p);
            f.open(QIODevice::WriteOnly);
        }
        form->NoteRecentFile(p);
        written.prepend(p);
    }
    m_fx.responder->confirmAnswers << true; // overwrite
    QVERIFY(form->SaveTransferFile(saved));
    form->NoteRecentFile(m_docs.filePath("datei9.csv")); // again: moves up, not twice
    const QStringList list = RecentFiles::List();
    QCOMPARE(list.size(), RecentFiles::MaxEntries);
    QCOMPARE(list[0], m_docs.filePath("datei9.csv"));
    QCOMPARE(list[1], saved);
    QCOMPARE(list.mid(2), written.mid(1, 6));

    // In the user's settings, not in the configuration beside the program.
    const QString settingsFile = g_home + "/config/haltweiser/haltweiser.conf";
    QVERIFY(QFile(settingsFile).exists());
    QVERIFY(!readAllOf(TORMain::Instance().ConfigurationPath()).contains("datei"));

    // The menu: files that are gone are shown disabled and can be removed.
    QMenu *recent = form->RecentFilesMenu();
    QCOMPARE(recent->title(), QString("&Zuletzt geöffnet"));
    QVERIFY(form->FindMenu("Datei")->actions().contains(recent->menuAction()));
    emit recent->aboutToShow();
    int enabled = 0, disabled = 0;
    for (QAction *a : recent->actions()) {
        if (!a->objectName().startsWith("RecentFile") || a->objectName() == "RecentFilesRemoveMissing")
            continue;
        QCOMPARE(a->isEnabled(), QFileInfo(a->data().toString()).isFile());
        (a->isEnabled() ? enabled : disabled)++;
    }
    QCOMPARE(enabled + disabled, 8);
    QVERIFY(disabled > 0);
    QAction *removeMissing = recent->findChild<QAction *>("RecentFilesRemoveMissing");
    QVERIFY(removeMissing && removeMissing->isEnabled());
    removeMissing->trigger();
    for (const QString &p : RecentFiles::List())
        QVERIFY2(QFileInfo(p).isFile(), qPrintable(p));
    QCOMPARE(RecentFiles::List().size(), 4); // datei9, the saved one, datei6 and datei3

    // An entry opens its file, after the usual question whether to save the current data.
    m_fx.responder->Clear();
    m_fx.responder->confirmAnswers << false;
    QVERIFY(form->OpenRecentFile(saved));
    QCOMPARE(m_fx.responder->Texts(Kind::Confirmation), QStringList{"Wollen Sie die aktuellen Daten speichern"});
    QCOMPARE(form->CurrentFileName, saved);
    QVERIFY(!form->OpenRecentFile(m_docs.filePath("datei1.csv")));
    QVERIFY(m_fx.responder->Texts(Kind::Information).last().contains("nicht mehr vorhanden"));
}

void TestRecovery::screenshots()
{
    // The edit menu with an undo caption and the recovery question as the user sees them; with
    // HALTWEISER_SHOTS set they are saved there.
    const QString shots = qEnvironmentVariable("HALTWEISER_SHOTS");
    QVERIFY(m_fx.Start({makeTrack("Gleis 1"), makeTrack("Gleis 2")}, true, true));
    TMainForm *form = m_fx.form;
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));
    m_fx.Click(7, 2);
    QTest::keyClick(m_fx.Grid(), Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(form->Action("Undo")->text(), QString("Rückgängig: Objekt(e) rechts schieben"));
    QMenu *edit = form->FindMenu("Bearbeiten");
    QCOMPARE(edit->actions().at(0)->text().section('\t', 0, 0), QString("Rückgängig: Objekt(e) rechts schieben"));
    QVERIFY(edit->actions().at(0)->isEnabled());
    QVERIFY(!edit->actions().at(1)->isEnabled());
    QMenuBar *bar = form->menuBar();
    edit->popup(bar->mapToGlobal(bar->actionGeometry(edit->menuAction()).bottomLeft()));
    QVERIFY(QTest::qWaitForWindowExposed(edit));
    const QImage menuShot = edit->grab().toImage();
    QVERIFY(menuShot.width() >= QFontMetrics(edit->font()).horizontalAdvance("Rückgängig: Objekt(e) rechts schieben"));
    if (!shots.isEmpty()) {
        QPixmap whole(form->size().width(), form->size().height());
        whole.fill(Qt::white);
        form->render(&whole);
        QPainter p(&whole);
        // Where the menu opens under its title (the offscreen screen places popups its own way).
        p.drawImage(bar->mapTo(form, bar->actionGeometry(edit->menuAction()).bottomLeft()), menuShot);
        p.end();
        QVERIFY(whole.save(shots + "/undo_menu.png"));
    }
    edit->hide();

    // The question through the program's own message boxes.
    QVERIFY(form->WriteRecoveryCopy());
    const QString copy = form->RecoveryCopyPath();
    QVERIFY(QFile::copy(copy, copy + ".keep"));
    m_fx.Stop();
    QFile::rename(copy + ".keep", copy);
    QVERIFY(m_fx.Start({makeTrack("Gleis 1")}, true, true));
    Messages::SetResponder(nullptr);
    QString seen;
    bool fits = false;
    QTimer::singleShot(300, [&]() {
        auto *box = qobject_cast<TFormRecovery *>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen = box->lQuestion->text();
        fits = box->lQuestion->sizeHint().width() <= box->lQuestion->width() + 1 &&
               box->bLater->geometry().right() < box->width();
        if (!shots.isEmpty())
            box->grab().save(shots + "/recovery_question.png");
        box->bDiscard->click();
    });
    QVERIFY(!m_fx.form->OfferRecovery());
    Messages::SetResponder(m_fx.responder);
    QVERIFY2(seen.startsWith(QString::fromUtf8(kQuestion)), qPrintable(seen));
    QVERIFY(fits);
    QCOMPARE(copiesInFolder(), QStringList()); // "Nein" discards it

    // Several copies: one window with the list.
    const QString source = writeDocument(m_docs, QStringLiteral("quelle.xml"));
    const QString other = writeDocument(m_docs, QStringLiteral("mannheim_hbf.xml"));
    plantCopy(RecoveryCopies::CopyPathFor(QString(), "a"), source, "Dokument=\n");
    plantCopy(RecoveryCopies::CopyPathFor(other, QString()), source, "Dokument=" + other.toUtf8() + "\n");
    {
        QFile f(other);
        f.open(QIODevice::ReadWrite);
        f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
    }
    Messages::SetResponder(nullptr);
    int listed = 0;
    QTimer::singleShot(300, [&]() {
        auto *box = qobject_cast<TFormRecovery *>(QApplication::activeModalWidget());
        if (!box || !box->lbCopies)
            return;
        listed = box->lbCopies->count();
        box->lbCopies->item(1)->setCheckState(Qt::Checked);
        if (!shots.isEmpty())
            box->grab().save(shots + "/recovery_list.png");
        QTest::keyClick(box, Qt::Key_Escape);
    });
    QVERIFY(!m_fx.form->OfferRecovery());
    Messages::SetResponder(m_fx.responder);
    QCOMPARE(listed, 2);
    QCOMPARE(copiesInFolder().size(), 2); // Escape keeps them all
}

int main(int argc, char **argv)
{
    // Settings and data of this run only, before anything reads where they are.
    QTemporaryDir home;
    g_home = home.path();
    qputenv("XDG_CONFIG_HOME", (g_home + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (g_home + "/data").toUtf8());
    qputenv("HALTWEISER_RECOVERY_SECONDS", "1");
    QApplication app(argc, argv);
    TestRecovery test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_recovery.moc"
