/*
 * Drives the raw-data import through the main window's menu command, with a scripted message
 * responder answering the open dialog and recording the boxes shown. Each test starts in a fresh
 * temporary home folder where the Mannheim sample is already imported (60 trains). A refused
 * import can then be checked against that open work: trains, tab pages, first caption, file name
 * and the busy cursor must stay as they were. A spy responder wraps the scripted one to sample the
 * train count at the moment a warning appears.
 */
#include "TestSupport.h"
#include "app/TMainForm.h"
#include "app/TORMain.h"
#include "grid/TORDataToGrid.h"
#include "model/TORTrack.h"
#include "model/TORTrain.h"
#include "platform/Messages.h"

#include <QApplication>
#include <QFile>
#include <functional>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

using Kind = MessageResponder::Kind;

namespace {
QByteArray sample()
{
    // The macro is pasted into the literal, so the sample is read from the source tree; an
    // unreadable file gives empty bytes, which makes the 60-train check in init fail.
    QFile f(QStringLiteral(HALTWEISER_SOURCE_DIR "/examples/mannheim_hbf.csv"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

// "Rohdaten importieren" in the main window: the open work survives a file without trains, and
// what an import leaves out is told once.
class TestImportCommand : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedResponder> m_responder;
    std::unique_ptr<TMainForm> m_form;

    QString write(const QString &name, const QByteArray &bytes)
    {
        return TestSupport::WriteFile(*m_dir, name, bytes);
    }

    // Chooses the file in the open dialog of the menu command.
    void importThroughMenu(const QString &path)
    {
        // The answer must be queued before the command runs, because the command asks for the file
        // itself through the responder.
        m_responder->fileAnswers << path;
        m_form->OpenRawDataExecute();
    }

    int trainCount() const
    {
        // Sums the trains over every track the grid singleton holds; with no track list yet the
        // count is 0.
        int n = 0;
        if (const QList<TORTrack *> *tracks = TORDataToGrid::Instance().TrackList())
            for (const TORTrack *t : *tracks)
                n += int(t->Trains.size());
        return n;
    }

private slots:
    void init()
    {
        // Each test gets its own folder and HOME, so nothing one test writes under HOME is seen by
        // the next.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        qputenv("HOME", m_dir->path().toUtf8());
        TestSupport::UseGermanLocale();
        TestSupport::InstallBuiltFiles(m_dir->path());
        // Created before the form, so it is in place for the first import below.
        m_responder = std::make_unique<ScriptedResponder>();
        TestSupport::UseAppDir(m_dir->path());
        TORDataToGrid::ResetForTests();
        m_form = std::make_unique<TMainForm>();
        // The open work every test compares against: the Mannheim sample with 60 trains. Clearing
        // afterwards leaves only the boxes of the test itself in the record.
        importThroughMenu(write(QStringLiteral("mannheim.csv"), sample()));
        QCOMPARE(trainCount(), 60);
        m_responder->Clear();
    }

    void cleanup()
    {
        // Torn down in the reverse order of init, with the grid reset between form and responder
        // as in init.
        m_form.reset();
        TORDataToGrid::ResetForTests();
        m_responder.reset();
        m_dir.reset();
    }

    void fileWithoutTrainsKeepsTheDocument_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << QByteArray()
                               << "Rohdaten nicht importiert: Die Datei ist leer.";
        QTest::newRow("comma-separated")
            << QByteArray("Zeit,Zug,Ziel\n,,\n10.05,ICE 1234,Basel SBB\n")
            << "Rohdaten nicht importiert: Die Datei enthält keinen vollständigen Zug. Ab Zeile 3 "
               "endet kein Datensatz mehr mit „Zugende“; der Rest der Datei wurde nicht gelesen.";
    }

    void fileWithoutTrainsKeepsTheDocument()
    {
        QFETCH(QByteArray, bytes);
        // Snapshot of the open document before the refused import: file name, number of pages and
        // the first page's caption.
        const QString before = m_form->CurrentFileName;
        const int pages = m_form->PageControl()->count();
        const QString caption = m_form->PageControl()->tabText(0);
        importThroughMenu(write(QStringLiteral("leer.csv"), bytes));
        QTEST(m_responder->Texts(Kind::Error).join(QLatin1Char('|')), "message");
        QVERIFY(m_responder->Texts(Kind::Warning).isEmpty());
        QCOMPARE(trainCount(), 60);
        QCOMPARE(m_form->PageControl()->count(), pages);
        QCOMPARE(m_form->PageControl()->tabText(0), caption);
        QCOMPARE(m_form->CurrentFileName, before);
        // A busy cursor left on the stack after the refusal would fail here.
        QVERIFY(!QApplication::overrideCursor());
    }

    void skippedRecordIsToldAfterTheImport()
    {
        QByteArray bytes = sample();
        // 11 is the length of quote, Zugende, quote and CR LF, so pos lies just behind the first
        // record's end line and the damaged record goes in as a line of its own.
        const int pos = int(bytes.indexOf("\"Zugende\"\r\n")) + 11;
        bytes.insert(pos, "\"5\";'10.00';\"Zugende\"\r\n");
        const int line = int(bytes.left(pos).count('\n')) + 1;
        // The pages already show the new trains when the warning comes.
        int trainsWhenWarned = -1;
        // Forwards every call to the scripted responder, so its record stays complete, and before
        // forwarding a warning samples the train count through onWarning.
        struct Spy : MessageResponder {
            ScriptedResponder *inner;
            std::function<void()> onWarning;
            void Show(Kind k, const QString &t) override
            {
                if (k == Kind::Warning)
                    onWarning();
                inner->Show(k, t);
            }
            bool Confirm(const QString &t) override { return inner->Confirm(t); }
            bool InputQuery(const QString &c, const QString &p, QString &v) override
            {
                return inner->InputQuery(c, p, v);
            }
            QString OpenFile(const FileRequest &r) override { return inner->OpenFile(r); }
            QString SaveFile(const FileRequest &r) override { return inner->SaveFile(r); }
            int ExecModal(QDialog *d) override { return inner->ExecModal(d); }
        } spy;
        spy.inner = m_responder.get();
        spy.onWarning = [&] { trainsWhenWarned = trainCount(); };
        // The spy replaces the responder only for this import; the scripted one is put back at
        // once for the checks and cleanup.
        Messages::SetResponder(&spy);
        importThroughMenu(write(QStringLiteral("beschaedigt.csv"), bytes));
        Messages::SetResponder(m_responder.get());

        QCOMPARE(m_responder->Texts(Kind::Warning),
                 QStringList{QStringLiteral("60 Züge wurden importiert. 1 unvollständiger "
                                            "Datensatz wurde übersprungen (Zeile %1).")
                                 .arg(line)});
        // 60, not 0: the new trains were already on the pages when the warning came.
        QCOMPARE(trainsWhenWarned, 60);
        QCOMPARE(trainCount(), 60);
        // The damaged file still counts as opened: a skipped record makes a warning, not a
        // refusal.
        QVERIFY(m_form->CurrentFileName.endsWith(QLatin1String("beschaedigt.csv")));
    }
};

QTEST_MAIN(TestImportCommand)
#include "tst_importcommand.moc"
