#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Runs the built program headless, as a user or a script would.
class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    void helpListsTheOptions();
    void unknownOptionFails();
    void selfCheckLoadsTheShippedFiles();
    void missingConfigurationEndsWithItsMessage();

private:
    struct Result {
        int code;
        QString out, err;
    };
    Result run(const QString &program, const QStringList &args);
    QString program() const { return QStringLiteral(HALTWEISER_BIN_DIR "/haltweiser"); }
};

TestCommandLine::Result TestCommandLine::run(const QString &prog, const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("QT_QPA_PLATFORM"); // the program must choose offscreen by itself
    env.insert("LANG", "C.UTF-8");
    p.setProcessEnvironment(env);
    p.start(prog, args);
    if (!p.waitForFinished(60000))
        return {-1, {}, {}};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

void TestCommandLine::helpListsTheOptions()
{
    const Result r = run(program(), {"--help"});
    QCOMPARE(r.code, 0);
    QVERIFY(r.out.contains("--help"));
    QVERIFY(r.out.contains("--yes"));
}

void TestCommandLine::unknownOptionFails()
{
    const Result r = run(program(), {"--no-such-option"});
    QCOMPARE(r.code, 2);
    QVERIFY(r.err.contains("Unbekannte Option: --no-such-option"));
}

void TestCommandLine::selfCheckLoadsTheShippedFiles()
{
    const Result r = run(program(), {"--selfcheck"});
    QCOMPARE(r.code, 0);
    QVERIFY2(r.out.startsWith("Haltweiser 2.0.0.0 RC 1 - WIN7 TEST PRINT\n"), qPrintable(r.out));
    QVERIFY(r.out.contains(QString::fromUtf8("Piktogramm-Prioritäten: 27")));
    QVERIFY(r.out.contains("Piktogrammschrift: geladen"));
    QVERIFY(!r.out.contains(QString::fromUtf8("Bahnhöfe: 0")));
    // The shipped configuration reads without any message.
    QVERIFY2(!r.err.contains("Fehler") && !r.err.contains("Warnung") && !r.err.contains("Information"),
             qPrintable(r.err));
}

void TestCommandLine::missingConfigurationEndsWithItsMessage()
{
    QTemporaryDir dir;
    const QString copy = dir.filePath("haltweiser");
    QVERIFY(QFile::copy(program(), copy));
    QFile(copy).setPermissions(QFile::ReadOwner | QFile::ExeOwner | QFile::WriteOwner);
    const Result r = run(copy, {"--selfcheck"});
    QCOMPARE(r.code, 1);
    QVERIFY(r.err.contains("Fehler: Konfigurationsdatei \"Gleisfolge.ini\" wurde nicht gefunden!\n"
                           "Applikation wird beendet!"));
    QVERIFY(r.out.isEmpty());
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
