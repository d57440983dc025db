/*
 * Runs the built haltweiser program as a child process with chosen arguments and environments,
 * then checks its exit code, its standard output and error, and the files it leaves behind. Almost
 * every test builds a throwaway environment with sandbox() in a temporary folder and passes it to
 * run(), which lays it over the system environment and turns a timeout or a crash into its own
 * exit codes. Exit code 0 is success, 1 a failure during the work, 2 a refused option, and 3 the
 * findings of --check in the stretched proof row. Tests that compare against python3, xmllint,
 * pdftotext, pdffonts, pdftoppm or Ghostscript skip when the tool is missing.
 */
#include "TestSupport.h"
#include "cli/CommandLine.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

// Runs the built program headless, as a user or a script would.
class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    void helpListsTheOptions();
    void unknownOptionFails();
    void aSingleFileIsForTheEditor();
    void selfCheckLoadsTheShippedFiles_data();
    void selfCheckLoadsTheShippedFiles();
    void missingConfigurationEndsWithItsMessage();
    void selfCheckFailsOnAnIncompleteConfiguration();
    void importAndSaveWritesAValidDocument();
    void saveWithoutValidityPeriodFails();
    void exportOrderWritesTheRequest();
    void openMissingFileFails();
    void badDateIsRefused();
    void distributeAndSortPutEveryTrainOnItsTrack();
    void distributeAndSortNeedADocument_data();
    void distributeAndSortNeedADocument();
    void failingBackupIsOnlyAWarning();
    void hostileBeginIndexOpensWithAWarning();
    void importWithoutTrainsFails_data();
    void importWithoutTrainsFails();
    void importTellsSkippedRecords();
    void postersOfEveryTrackGoIntoOnePdf();
    void posterOptionsAreChecked_data();
    void posterOptionsAreChecked();
    void epsBannerOnEveryPoster();
    void outputsAskBeforeReplacing_data();
    void outputsAskBeforeReplacing();
    void pdfWriteErrorKeepsThePreviousFile_data();
    void pdfWriteErrorKeepsThePreviousFile();
    void incompleteConfigurationPrintsNothing();
    void checkFindsWhatPrintingWarnsAbout_data();
    void checkFindsWhatPrintingWarnsAbout();
    void storeIsNoPoster();
    void generatedStationIsClean();
    void timetableUpdateReportsAndPrintsChangedTracks();

private:
    // Outcome of one run: the exit code, and both output streams decoded as UTF-8. The code is -1
    // when the program did not finish within 60 seconds and -2 when it did not exit normally, so
    // neither case can be mistaken for a real exit code.
    struct Result {
        int code;
        QString out, err;
    };
    Result run(const QString &program, const QStringList &args,
               const QProcessEnvironment &extra = QProcessEnvironment());
    // HOME and the backup folder in a temporary folder, German locale.
    QProcessEnvironment sandbox(const QTemporaryDir &dir) const;
    // The sample raw-data file from the source tree, imported by most tests. Several tests also
    // parse it themselves to know what the program should produce.
    QString mannheim() const { return QStringLiteral(HALTWEISER_SOURCE_DIR "/examples/mannheim_hbf.csv"); }
    QString program() const { return QStringLiteral(HALTWEISER_BIN_DIR "/haltweiser"); }
    QString banner() const { return QStringLiteral(HALTWEISER_SOURCE_DIR "/examples/werbebanner_mannheim.eps"); }
    // Returns an empty array when the file cannot be opened, so a missing file compares equal to
    // an empty one.
    static QByteArray contents(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // pdftotext writes the text to standard output because of the "-" target. The result is empty
    // when the tool cannot be started or prints nothing within 60 seconds.
    static QString pdfText(const QString &pdf)
    {
        QProcess p;
        p.start("pdftotext", {pdf, "-"});
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
};

// Each row adds its options to --check and gives the exit code expected. Only the stretched A4
// proof is expected to produce findings and exit with 3.
void TestCommandLine::checkFindsWhatPrintingWarnsAbout_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("code");
    QTest::newRow("every track") << QStringList{"--all"} << 0;
    QTest::newRow("every track, three languages") << QStringList{"--all", "--language", "3"} << 0;
    QTest::newRow("without header and legend") << QStringList{"--all", "--no-header", "--no-legend"} << 0;
    QTest::newRow("with the banner")
        << QStringList{"--all", "--eps-banner", HALTWEISER_SOURCE_DIR "/examples/werbebanner_mannheim.eps"} << 0;
    // Stretched beyond its A4 sheet, the proof print runs off the paper.
    QTest::newRow("stretched proof") << QStringList{"--din-a4", "--stretch", "90"} << 3;
}

// Runs --check on the imported, distributed sample, then prints a PDF with the same options. Every
// finding reported by the check must come back as a warning while printing. Finding lines are the
// ones that start with "Blatt <number>, ".
void TestCommandLine::checkFindsWhatPrintingWarnsAbout()
{
    QFETCH(QStringList, options);
    QFETCH(int, code);
    QTemporaryDir dir;
    // Both runs build the same document: the sample is imported and its trains are distributed
    // onto their tracks.
    const QStringList document{"--import", mannheim(), "--distribute"};
    const Result r = run(program(), document + QStringList{"--check"} + options, sandbox(dir));
    QVERIFY2(r.code == code, qPrintable(r.out + r.err));
    const QStringList findings = r.out.split('\n').filter(QRegularExpression("^Blatt \\d+, "));
    // Findings must exist exactly when a non-zero code is expected, so a clean row that reports
    // something also fails.
    QCOMPARE(findings.isEmpty(), code == 0);
    if (code != 0)
        QVERIFY2(findings.first().contains("außerhalb des Blatts"), qPrintable(findings.first()));
    // Printing the same goes through, with the findings as warnings.
    if (options.contains("--eps-banner"))
        return;
    // Rows with the banner have already returned above, so only the plain rows reach the print.
    const QString pdf = dir.filePath("plakat.pdf");
    const Result printed = run(program(), document + QStringList{"--pdf", pdf} + options, sandbox(dir));
    QVERIFY2(printed.code == 0, qPrintable(printed.err));
    QVERIFY(QFileInfo(pdf).size() > 0);
    // Each finding must appear on standard error, prefixed "Warnung: " and otherwise word for
    // word.
    for (const QString &f : findings)
        QVERIFY2(printed.err.contains("Warnung: " + f), qPrintable(f));
}

// Generates a large station with the bundled Python tool: 400 records on a single track, which
// fill several sheets. It then checks them in four languages, once without header and legend and
// once with the banner. Every check must exit 0 and report no sheet.
void TestCommandLine::generatedStationIsClean()
{
    // The search looks only in /usr/bin, so a python3 found elsewhere on PATH still leads to the
    // skip.
    const QString python = QStandardPaths::findExecutable("python3", {"/usr/bin"});
    if (python.isEmpty())
        QSKIP("python3 is not installed");
    QTemporaryDir dir;
    const QString raw = dir.filePath("gross.csv");
    QProcess gen;
    gen.start(python, {HALTWEISER_SOURCE_DIR "/tools/make_raw_data.py", "--records", "400", "--tracks", "1",
                       "--out", raw});
    // The generator gets up to 120 seconds. A failure here fails the test and does not skip it.
    QVERIFY(gen.waitForFinished(120000) && gen.exitCode() == 0);
    // Several hundred trains on one track, over several sheets.
    for (const QStringList &options : {QStringList{"--language", "0"}, QStringList{"--language", "3"},
                                       QStringList{"--language", "1", "--no-header", "--no-legend"},
                                       QStringList{"--language", "2", "--eps-banner",
                                                   HALTWEISER_SOURCE_DIR "/examples/werbebanner_mannheim.eps"}}) {
        const Result r = run(program(), QStringList{"--import", raw, "--distribute", "--check", "--all"} + options,
                             sandbox(dir));
        // On failure only the last 2000 characters of the output are shown, which keeps the
        // message short for a station this large.
        QVERIFY2(r.code == 0, qPrintable(options.join(' ') + "\n" + r.out.right(2000)));
        QVERIFY(!r.out.contains("Blatt "));
    }
}

// The train store, "Zugspeicher", is not a printable track. Checking it and printing it must both
// end with exit code 1, its message, and no PDF.
void TestCommandLine::storeIsNoPoster()
{
    QTemporaryDir dir;
    for (const char *option : {"--check", "--pdf"}) {
        QStringList args{"--import", mannheim(), option};
        // Only --pdf takes a file name, so only that run gets an output path before --track.
        if (QLatin1String(option) == QLatin1String("--pdf"))
            args << dir.filePath("speicher.pdf");
        const Result r = run(program(), args + QStringList{"--track", "Zugspeicher"}, sandbox(dir));
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains("Keine Aktive Seite - Druck ist nicht möglich !"), qPrintable(r.err));
        QVERIFY(!QFileInfo::exists(dir.filePath("speicher.pdf")));
    }
}

// Saves a document built from a generated timetable, then updates it from a next timetable against
// the old raw data. The update must write a report, save a new document and print a PDF of only
// the changed tracks. Afterwards it checks that data from another station, or a missing base file,
// is refused unless --yes is given.
void TestCommandLine::timetableUpdateReportsAndPrintsChangedTracks()
{
    const QString python = QStandardPaths::findExecutable("python3", {"/usr/bin"});
    if (python.isEmpty())
        QSKIP("python3 is not installed");
    QTemporaryDir dir;
    // All three generated files share the record count, track count and seed, so they differ only
    // in the extra options passed: "--next" and "--station TPL".
    auto generate = [&](const QString &out, const QStringList &extra) {
        QProcess gen;
        gen.start(python, QStringList{HALTWEISER_SOURCE_DIR "/tools/make_raw_data.py", "--records", "60", "--tracks",
                                      "12", "--seed", "3", "--out", out} + extra);
        return gen.waitForFinished(120000) && gen.exitCode() == 0;
    };
    const QString base = dir.filePath("alt.csv"), next = dir.filePath("neu.csv"), other = dir.filePath("tpl.csv");
    QVERIFY(generate(base, {}));
    QVERIFY(generate(next, {"--next"}));
    QVERIFY(generate(other, {"--next", "--station", "TPL"}));
    const QString doc = dir.filePath("rm.xml");
    // The base document needs a validity period, or it could not be saved.
    Result r = run(program(), {"--import", base, "--distribute", "--valid-from", "15.06.2025", "--valid-to",
                               "13.12.2025", "--save", doc}, sandbox(dir));
    QVERIFY2(r.code == 0, qPrintable(r.err));

    const QString report = dir.filePath("bericht.txt"), saved = dir.filePath("neu.xml"), pdf = dir.filePath("neu.pdf");
    r = run(program(), {"--open", doc, "--update", next, "--base", base, "--report", report, "--save", saved,
                        "--pdf", pdf, "--changed"}, sandbox(dir));
    QVERIFY2(r.code == 0, qPrintable(r.err));
    const QStringList lines = QString::fromUtf8(contents(report)).split('\n');
    // The report's first line is the summary, for example "4 geändert, 2 neu, 1 entfallen, 0
    // Konflikte, 53 unverändert". "Konflikte?" also accepts the singular "Konflikt".
    const QRegularExpression summary("^(\\d+) geändert, (\\d+) neu, (\\d+) entfallen, \\d+ Konflikte?, \\d+ unverändert$");
    const QRegularExpressionMatch m = summary.match(lines.first());
    QVERIFY2(m.hasMatch(), qPrintable(lines.first()));
    // The generated next timetable must change some trains and add some new ones, or the rest of
    // the test would prove nothing.
    QVERIFY(m.captured(1).toInt() > 0 && m.captured(2).toInt() > 0);
    QVERIFY(r.out.contains(lines.first()));
    // The new raw data bring their own validity period, and the program is expected to warn about
    // it on standard error.
    QVERIFY(r.err.contains("Gültigkeitszeitraum der neuen Rohdaten"));
    QVERIFY(QFileInfo(saved).size() > 0 && QFileInfo(pdf).size() > 0);
    // The PDF holds the tracks the report lists changes for, and no other.
    QStringList changed;
    // Holds the most recent track heading while the report is read line by line.
    QString track;
    // A line that is not indented and does not start with "Hinweis" opens a track. An indented
    // detail line other than the "Unverändert" and "Konflikte" totals marks that track as changed,
    // once. For example, "Gleis 3" followed by "  geändert 08.05" adds "Gleis 3".
    for (const QString &line : lines) {
        if (!line.isEmpty() && !line.startsWith(' ') && !line.startsWith("Hinweis"))
            track = line;
        else if (line.startsWith("  ") && !line.startsWith("  Unverändert") && !line.startsWith("  Konflikte")
                 && !changed.contains(track))
            changed << track;
    }
    // The summary line is not indented either, so it was taken for a heading and is removed here.
    changed.removeAll(lines.first());
    QVERIFY(!changed.isEmpty());
    // Captures the comma-separated track list at the end of the "PDF:" line. The order must match
    // the order of the report.
    const QRegularExpressionMatch printed = QRegularExpression("PDF: .*: (.*)\\)\\n").match(r.out);
    QVERIFY2(printed.hasMatch(), qPrintable(r.out));
    QCOMPARE(printed.captured(1).split(", "), changed);
    // Some tracks with trains were left alone and are not printed.
    const QStringList withTrains = r.out.split('\n').filter(QRegularExpression("^Gleis \\d+\\t[1-9]"));
    QVERIFY2(withTrains.size() / 2 > changed.size(), qPrintable(r.out));

    // Another station is refused without --yes and changes nothing; so is a missing file.
    for (const QStringList &args : {QStringList{"--update", other, "--base", base},
                                    QStringList{"--update", next, "--base", dir.filePath("fehlt.csv")}}) {
        // A fresh target name for each refused run, so its absence proves that nothing was saved.
        const QString refused = dir.filePath("abgelehnt.xml");
        r = run(program(), QStringList{"--open", doc} + args + QStringList{"--save", refused}, sandbox(dir));
        QCOMPARE(r.code, 1);
        QVERIFY(!QFileInfo::exists(refused));
    }
    // The same update from another station goes through once --yes answers the question.
    r = run(program(), {"--open", doc, "--update", other, "--base", base, "--yes"}, sandbox(dir));
    QVERIFY2(r.code == 0, qPrintable(r.err));
}

// Starts from the system environment and lets the caller's variables override any key of the same
// name. A run without extras therefore uses LANG=C.UTF-8, and a sandbox run uses German. Output is
// read only after the process ends, and both waits share the 60-second timeout.
TestCommandLine::Result TestCommandLine::run(const QString &prog, const QStringList &args,
                                             const QProcessEnvironment &extra)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("QT_QPA_PLATFORM"); // the program must choose offscreen by itself
    env.insert("LANG", "C.UTF-8");
    env.insert(extra);
    p.setProcessEnvironment(env);
    p.start(prog, args);
    // The timeout is reported as -1, and no output is returned with it.
    if (!p.waitForFinished(60000))
        return {-1, {}, {}};
    // A crash or a signal gives -2 instead of QProcess's meaningless exit code.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

void TestCommandLine::helpListsTheOptions()
{
    const Result r = run(program(), {"--help"});
    QCOMPARE(r.code, 0);
    QVERIFY(r.out.contains("--help"));
    QVERIFY(r.out.contains("--yes"));
    // "--sort time|number" must be listed with its values, not just as the option name.
    for (const char *o : {"--import", "--open", "--save", "--export-order", "--station", "--valid-from", "--valid-to",
                          "--distribute", "--sort time|number", "--eps-banner"})
        QVERIFY2(r.out.contains(o), o);
}

// An unknown option is refused with exit code 2, the code used for option errors, and is named in
// the message.
void TestCommandLine::unknownOptionFails()
{
    const Result r = run(program(), {"--no-such-option"});
    QCOMPARE(r.code, 2);
    QVERIFY(r.err.contains("Unbekannte Option: --no-such-option"));
}

// Calls the two argv tests of CommandLine in this process, without starting the program. A single
// plain argument is a file for the editor and opens the window. Any option, two files or an empty
// argument mean a run without a window and no file to edit.
void TestCommandLine::aSingleFileIsForTheEditor()
{
    // The literals are passed through const_cast to match the char ** parameter that the functions
    // take, as main would pass it.
    auto check = [](std::vector<const char *> args, const QString &file, bool headless) {
        std::vector<char *> argv;
        for (const char *a : args)
            argv.push_back(const_cast<char *>(a));
        const int argc = int(argv.size());
        QCOMPARE(CommandLine::FileToEdit(argc, argv.data()), file);
        QCOMPARE(CommandLine::IsHeadless(argc, argv.data()), headless);
    };
    check({"haltweiser"}, QString(), false);
    check({"haltweiser", "Bahnhof Süd.xml"}, QStringLiteral("Bahnhof Süd.xml"), false);
    check({"haltweiser", "--selfcheck"}, QString(), true);
    check({"haltweiser", "--open", "a.xml"}, QString(), true);
    check({"haltweiser", "a.xml", "b.xml"}, QString(), true); // refused by the options with a message
    // An empty argument is not taken as a file name, and it still counts as a run without a
    // window.
    check({"haltweiser", ""}, QString(), true);
}

void TestCommandLine::selfCheckLoadsTheShippedFiles_data()
{
    // The shipped configuration is written with decimal commas; users elsewhere must get it all.
    QTest::addColumn<QString>("lang");
    // Each locale becomes one row, and its name is the row's label.
    for (const char *lang : {"C.UTF-8", "de_DE.UTF-8", "en_US.UTF-8", "de_CH.UTF-8", "en_GB.UTF-8"})
        QTest::newRow(lang) << QString::fromLatin1(lang);
}

// Sets both LANG and LC_ALL to the row's locale. These override run()'s C.UTF-8 default, so the
// self-check reads the shipped configuration under each number format.
void TestCommandLine::selfCheckLoadsTheShippedFiles()
{
    QFETCH(QString, lang);
    QProcessEnvironment env;
    env.insert("LANG", lang);
    env.insert("LC_ALL", lang);
    const Result r = run(program(), {"--selfcheck"}, env);
    QVERIFY2(r.code == 0, qPrintable(r.err));
    // The trailing newline makes this match only a count of exactly zero; "Zuggattungen: 10\n"
    // does not contain it.
    QVERIFY2(!r.out.contains(QString::fromUtf8("Zuggattungen: 0\n")), qPrintable(r.out));
    QVERIFY2(r.out.startsWith("Haltweiser 2.0.0.0 RC 1 - WIN7 TEST PRINT\n"), qPrintable(r.out));
    QVERIFY(r.out.contains(QString::fromUtf8("Piktogramm-Prioritäten: 27")));
    QVERIFY(r.out.contains("Piktogrammschrift: geladen"));
    // Qt's own dialogs and buttons speak German too.
    QVERIFY(r.out.contains(QString::fromUtf8("Qt-Übersetzung: geladen")));
    QVERIFY(!r.out.contains(QString::fromUtf8("Bahnhöfe: 0")));
    // The shipped configuration reads without any message.
    QVERIFY2(!r.err.contains("Fehler") && !r.err.contains("Warnung") && !r.err.contains("Information"),
             qPrintable(r.err));
}

// Copies the binary alone into an empty folder, so there is no Gleisfolge.ini beside it. The run
// must end with exit code 1 and the two-line message, and print nothing on standard output.
void TestCommandLine::missingConfigurationEndsWithItsMessage()
{
    QTemporaryDir dir;
    const QString copy = dir.filePath("haltweiser");
    QVERIFY(QFile::copy(program(), copy));
    // The copy needs owner execute permission to be started.
    QFile(copy).setPermissions(QFile::ReadOwner | QFile::ExeOwner | QFile::WriteOwner);
    const Result r = run(copy, {"--selfcheck"});
    QCOMPARE(r.code, 1);
    QVERIFY(r.err.contains("Fehler: Konfigurationsdatei \"Gleisfolge.ini\" wurde nicht gefunden!\n"
                           "Applikation wird beendet!"));
    QVERIFY(r.out.isEmpty());
}

// Writes a minimal Gleisfolge.ini beside a copy of the binary, with a word where a number belongs.
// The self-check must name the key and its section, and say that the configuration was not read
// completely.
void TestCommandLine::selfCheckFailsOnAnIncompleteConfiguration()
{
    QTemporaryDir dir;
    const QString copy = dir.filePath("haltweiser");
    QVERIFY(QFile::copy(program(), copy));
    QFile(copy).setPermissions(QFile::ReadOwner | QFile::ExeOwner | QFile::WriteOwner);
    QFile ini(dir.filePath("Gleisfolge.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    const QByteArray d = dir.path().toUtf8();
    // All five paths point to the temporary folder. Only SIZE_Wagon_Long_WIDTH is given, and its
    // value is "zwölf", which is a word and not a number.
    ini.write("[PREFERENCE]\nRawdatapath=" + d + "\nImportpath=" + d + "\nExportpath=" + d +
              "\nDSpath=" + d + "\nPicturepath=" + d + "\n[REPORTSETTINGS]\nSIZE_Wagon_Long_WIDTH=zwölf\n");
    ini.close();
    const Result r = run(copy, {"--selfcheck"});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QString::fromUtf8("\"SIZE_Wagon_Long_WIDTH\" im Abschnitt [REPORTSETTINGS] "
                                              "ist keine gültige Zahl")),
             qPrintable(r.err));
    QVERIFY(r.err.contains(QString::fromUtf8("Die Konfiguration wurde nicht vollständig gelesen.")));
}

// Returns only the variables to add: the caller passes them to run(), which merges them over the
// system environment. The backup folder is named but not created here.
QProcessEnvironment TestCommandLine::sandbox(const QTemporaryDir &dir) const
{
    QProcessEnvironment env;
    // HOME must exist before the program starts. The backup folder is left for the program to
    // make.
    QDir().mkpath(dir.filePath("home"));
    env.insert("HOME", dir.filePath("home"));
    env.insert("HALTWEISER_BACKUP_DIR", dir.filePath("backup"));
    env.insert("LANG", "de_DE.UTF-8");
    env.insert("LC_ALL", "de_DE.UTF-8");
    return env;
}

// Imports the sample with a station code and a validity period, and saves it. The period is given
// once in German form and once in ISO form, and both must come out as dd.mm.yyyy. The schema file
// must be written beside the document, and xmllint, if present, must accept the document against
// it. The saved document is then opened again and saved under a second name, which must leave
// exactly one backup.
void TestCommandLine::importAndSaveWritesAValidDocument()
{
    QTemporaryDir dir;
    const QString out = dir.filePath("docs/RM.xml");
    QDir().mkpath(dir.filePath("docs"));
    const Result r = run(program(), {"--import", mannheim(), "--station", "RM", "--valid-from",
                                     "13.12.2026", "--valid-to", "2027-12-12", "--save", out},
                         sandbox(dir));
    QVERIFY2(r.code == 0, qPrintable(r.err));
    // The period is given: nobody is asked for one.
    QVERIFY2(!r.err.contains(QString::fromUtf8("kein Gültigkeitszeitraum")), qPrintable(r.err));
    QVERIFY(QFileInfo(out).isFile());
    QVERIFY(QFileInfo(dir.filePath("docs/haltweis.xsd")).isFile());
    QFile f(out);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray xml = f.readAll();
    QVERIFY(xml.contains("<StationName>RM</StationName>"));
    // On failure the last 600 bytes are shown, where the period is expected.
    QVERIFY2(xml.contains("<OrderRangeFrom>13.12.2026</OrderRangeFrom>"), xml.right(600).constData());
    QVERIFY(xml.contains("<OrderRangeTo>12.12.2027</OrderRangeTo>"));

    QProcess lint;
    lint.start("xmllint", {"--noout", "--schema", dir.filePath("docs/haltweis.xsd"), out});
    // waitForStarted fails when xmllint cannot be started, so only that case skips. A validation
    // error still fails the test.
    if (!lint.waitForStarted())
        QSKIP("xmllint is not installed");
    QVERIFY(lint.waitForFinished(60000));
    QVERIFY2(lint.exitCode() == 0, lint.readAllStandardError().constData());

    // The saved document opens again and saves to a second file without further options.
    const QString again = dir.filePath("docs/RM2.xml");
    const Result r2 = run(program(), {"--open", out, "--save", again}, sandbox(dir));
    QVERIFY2(r2.code == 0, qPrintable(r2.err));
    QVERIFY(r2.out.contains("Zugspeicher"));
    QVERIFY(QFileInfo(again).isFile());
    // The backup goes to the HALTWEISER_BACKUP_DIR set by sandbox(), and its name is built from
    // the target file's base name.
    QVERIFY(QDir(dir.filePath("backup")).entryList({"RM2*_Backup.xml"}, QDir::Files).size() == 1);
}

void TestCommandLine::exportOrderWritesTheRequest()
{
    QTemporaryDir dir;
    const QString out = dir.filePath("RM_EXPORT.html");
    // The station name holds <, > and &, which must reach the HTML escaped as entities.
    const Result r = run(program(), {"--import", mannheim(), "--station", "Mannheim <Hbf> & Co", "--valid-from",
                                     "13.12.2026", "--export-order", out},
                         sandbox(dir));
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QVERIFY(r.out.contains("Exportiert: "));
    QFile f(out);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray html = f.readAll();
    QVERIFY(html.contains(">Mannheim &lt;Hbf&gt; &amp; Co</font>"));
    QVERIFY(html.contains(">13.12.2026</font><font> bis </font><font>0</font>")); // "0" from the import
    QVERIFY(html.contains("Angaben zum Bestellen eines Sammel-Haltweisers mit allen Gleisen:"));
    // The page must end in a CRLF line break after the closing tags.
    QVERIFY(html.endsWith("</body></html>\r\n"));
}

void TestCommandLine::saveWithoutValidityPeriodFails()
{
    QTemporaryDir dir;
    const QString out = dir.filePath("RM.xml");
    const Result r = run(program(), {"--import", mannheim(), "--save", out}, sandbox(dir));
    // Without a validity period the save is refused, with a non-zero exit, two messages and no
    // file.
    QVERIFY(r.code != 0);
    QVERIFY2(r.err.contains(QString::fromUtf8("Es kann erst gespeichert werden")), qPrintable(r.err));
    QVERIFY(r.err.contains("Transferdatei wurde nicht gespeichert: " + out));
    QVERIFY(!QFileInfo::exists(out));
}

void TestCommandLine::openMissingFileFails()
{
    QTemporaryDir dir;
    const QString missing = dir.filePath("fehlt.xml");
    const Result r = run(program(), {"--open", missing}, sandbox(dir));
    QVERIFY(r.code != 0);
    QVERIFY2(r.err.contains("Transferdatei nicht gefunden: " + missing), qPrintable(r.err));
    // No schema file may be written beside the file that could not be found.
    QVERIFY(!QFileInfo::exists(dir.filePath("haltweis.xsd")));
}

void TestCommandLine::badDateIsRefused()
{
    QTemporaryDir dir;
    const Result r = run(program(), {"--import", mannheim(), "--valid-from", "31.02.2026", "--save",
                                     dir.filePath("x.xml")}, sandbox(dir));
    // 31 February does not exist, so the date is refused as an option error, code 2, before
    // anything is imported.
    QCOMPARE(r.code, 2);
    QVERIFY2(r.err.contains(QString::fromUtf8("--valid-from: kein gültiges Datum: 31.02.2026")), qPrintable(r.err));
}

// Counts the trains per track straight from the raw file, then distributes, sorts by time and
// saves through the program. The reopened document must hold exactly those counts, and every
// track's times must be in order.
void TestCommandLine::distributeAndSortPutEveryTrainOnItsTrack()
{
    // What each record of the raw file orders: its first field names the track ("" none).
    QFile raw(mannheim());
    QVERIFY(raw.open(QIODevice::ReadOnly));
    QMap<QString, int> expected;
    const QString text = QString::fromUtf8(raw.readAll());
    // Multiline mode makes ^ match at every line start. A record line such as "\"5\";'10.00';…"
    // yields "5".
    QRegularExpression record(QStringLiteral("^\"([^\"]*)\";'"), QRegularExpression::MultilineOption);
    for (auto it = record.globalMatch(text); it.hasNext();) {
        // Surrounding spaces are trimmed, so a field of only spaces counts as having no track
        // number.
        const QString track = it.next().captured(1).trimmed();
        ++expected[track.isEmpty() ? QStringLiteral("ohne Gleisnummer") : "Gleis " + track];
    }
    // More than three distinct tracks make sure that distribution actually spreads the trains.
    QVERIFY(expected.size() > 3);

    QTemporaryDir dir;
    const QString out = dir.filePath("RM.xml");
    const Result r = run(program(), {"--import", mannheim(), "--distribute", "--sort", "time", "--station",
                                     "RM", "--valid-from", "13.12.2026", "--valid-to", "12.12.2027",
                                     "--save", out},
                         sandbox(dir));
    QVERIFY2(r.code == 0, qPrintable(r.err));

    // The saved document, opened again, holds the trains where their records put them.
    const Result opened = run(program(), {"--open", out}, sandbox(dir));
    QVERIFY2(opened.code == 0, qPrintable(opened.err));
    QMap<QString, int> got;
    // The opened document lists one line per track as name, count and a third field. Lines with
    // other shapes, or with a count of 0, are ignored, which matches expected, which holds only
    // tracks that have records.
    for (const QString &line : opened.out.split('\n', Qt::SkipEmptyParts)) {
        const QStringList f = line.split('\t');
        if (f.size() == 3 && f[1].toInt() > 0)
            got[f[0]] = f[1].toInt();
    }
    QCOMPARE(got, expected);

    // Every track is in time order.
    QFile saved(out);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // Everything before the first "<TRACK>" is dropped by mid(1), so each piece is one track's
    // part of the document.
    const QString xml = QString::fromLatin1(saved.readAll());
    const QStringList tracks = xml.split("<TRACK>").mid(1);
    QVERIFY(!tracks.isEmpty());
    QRegularExpression time(QStringLiteral("<TRAIN><Time>([^<]*)</Time>"));
    for (const QString &t : tracks) {
        QStringList times;
        for (auto it = time.globalMatch(t); it.hasNext();)
            times << it.next().captured(1);
        QStringList sorted = times;
        // Times are "hh.mm" strings of fixed width, so string order is time order. For example,
        // "08.05" sorts before "09.15".
        std::sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) {
            return QString::compare(a, b, Qt::CaseInsensitive) < 0;
        });
        QCOMPARE(times, sorted);
    }
}

void TestCommandLine::distributeAndSortNeedADocument_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("distribute alone") << QStringList{"--distribute"} << "brauchen --import oder --open";
    QTest::newRow("sort alone") << QStringList{"--sort", "number"} << "brauchen --import oder --open";
    QTest::newRow("export alone") << QStringList{"--export-order", "x.html"} << "brauchen --import oder --open";
    // --sort as the last argument has no value, and the next row gives a value that is neither
    // time nor number. Both are option errors with code 2.
    QTest::newRow("sort without order") << QStringList{"--import", "x.csv", "--sort"} << "--sort erwartet time oder number";
    QTest::newRow("sort by what") << QStringList{"--import", "x.csv", "--sort", "name"} << "--sort erwartet time oder number";
}

void TestCommandLine::distributeAndSortNeedADocument()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const Result r = run(program(), args, sandbox(dir));
    QCOMPARE(r.code, 2);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
}

// The backup cannot be written (its name is too long for the file system); the document is
// saved, so the run succeeds with a warning.
void TestCommandLine::failingBackupIsOnlyAWarning()
{
    QTemporaryDir dir;
    // 240 letters plus ".xml" still make a valid name for the document itself. The backup's longer
    // name is what fails.
    const QString out = dir.filePath(QString(240, QLatin1Char('b')) + ".xml");
    const Result r = run(program(), {"--import", mannheim(), "--station", "RM", "--valid-from",
                                     "13.12.2026", "--valid-to", "12.12.2027", "--save", out},
                         sandbox(dir));
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QVERIFY(QFileInfo(out).isFile());
    // The backup failure must show up only as a warning. The run must contain no error, and the
    // save must be confirmed on standard output.
    QVERIFY2(r.err.contains(QString::fromUtf8("Warnung: Die Sicherheitskopie „")), qPrintable(r.err));
    QVERIFY2(!r.err.contains("Fehler"), qPrintable(r.err));
    QVERIFY(r.out.contains("Gespeichert: " + out));
}

// A begin index beyond the grid once made the program allocate gigabytes and crash.
void TestCommandLine::hostileBeginIndexOpensWithAWarning()
{
    // Saves a valid document, then sets its TrainBeginIndex to the largest 32-bit int and opens
    // the result. Opening must succeed, warn about the value, and still list the train store.
    QTemporaryDir dir;
    const QString good = dir.filePath("RM.xml");
    const Result saved = run(program(), {"--import", mannheim(), "--station", "RM", "--valid-from",
                                         "13.12.2026", "--valid-to", "12.12.2027", "--save", good},
                             sandbox(dir));
    QVERIFY2(saved.code == 0, qPrintable(saved.err));
    QFile f(good);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QByteArray xml = f.readAll();
    f.close();
    const int at = xml.indexOf("<TrainBeginIndex>");
    QVERIFY(at > 0);
    // Replaces everything from the opening tag up to the closing tag. For example,
    // "<TrainBeginIndex>3</TrainBeginIndex>" becomes
    // "<TrainBeginIndex>2147483647</TrainBeginIndex>".
    xml.replace(at, xml.indexOf("</TrainBeginIndex>", at) - at,
                "<TrainBeginIndex>2147483647");
    const QString bad = dir.filePath("boese.xml");
    QFile b(bad);
    // The whole modified document must be written, or the open below would test a truncated file
    // instead.
    QVERIFY(b.open(QIODevice::WriteOnly) && b.write(xml) == xml.size());
    b.close();

    const Result r = run(program(), {"--open", bad}, sandbox(dir));
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QVERIFY2(r.err.contains("Warnung: Beim Lesen von") &&
                 r.err.contains("Anfangsspalte (TrainBeginIndex) 2147483647"),
             qPrintable(r.err));
    QVERIFY(r.out.contains("Zugspeicher"));
}

void TestCommandLine::importWithoutTrainsFails_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << QByteArray() << "Rohdaten nicht importiert: Die Datei ist leer.";
    // The explicit length keeps the embedded zero bytes, which would otherwise end the string at
    // its first byte.
    QTest::newRow("binary") << QByteArray("\x00\x01\xFE\xFF\x80garbage\x00", 14)
                            << "Rohdaten nicht importiert: Die Datei enthält keinen vollständigen Zug.";
    QTest::newRow("header lines only")
        << QByteArray("Wagenstandsanzeiger;2025;RM;Mannheim Hbf;\r\n;;;;;;A;;;;B;;;\r\n")
        << "Rohdaten nicht importiert: Die Datei enthält keinen vollständigen Zug.";
}

// Each unusable raw file must end the import with exit code 1 and "Fehler: " plus the row's
// message, and the save that follows must not happen.
void TestCommandLine::importWithoutTrainsFails()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString raw = dir.filePath("raw.csv");
    QFile f(raw);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    const QString out = dir.filePath("out.xml");
    const Result r = run(program(), {"--import", raw, "--valid-from", "13.12.2026", "--valid-to",
                                     "12.12.2027", "--save", out}, sandbox(dir));
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains("Fehler: " + message), qPrintable(r.err));
    QVERIFY(!QFileInfo::exists(out));
}

void TestCommandLine::importTellsSkippedRecords()
{
    QTemporaryDir dir;
    QFile sample(mannheim());
    QVERIFY(sample.open(QIODevice::ReadOnly));
    QByteArray bytes = sample.readAll();
    // The 11 bytes of "\"Zugende\"\r\n" are skipped, so the new record goes right after the first
    // end-of-train line.
    const int pos = int(bytes.indexOf("\"Zugende\"\r\n")) + 11;
    // A record with a track and a time and then its end, with nothing in between, which the import
    // must skip as incomplete.
    bytes.insert(pos, "\"5\";'10.00';\"Zugende\"\r\n");
    // Newlines before the insertion point plus one gives the inserted record's line, the line the
    // warning must name.
    const int line = int(bytes.left(pos).count('\n')) + 1;
    const QString raw = dir.filePath("raw.csv");
    QFile f(raw);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    const Result r = run(program(), {"--import", raw}, sandbox(dir));
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QVERIFY2(r.err.contains(QString::fromUtf8("Warnung: 60 Züge wurden importiert. 1 unvollständiger "
                                              "Datensatz wurde übersprungen (Zeile %1).\n")
                                .arg(line)),
             qPrintable(r.err));
    // Without --distribute, all 60 imported trains are listed under "ohne Gleisnummer".
    QVERIFY2(r.out.contains("ohne Gleisnummer\t60\t"), qPrintable(r.out));
}

// Prints every track of the distributed sample into one PDF and reads it back with pdftotext.
// Every sheet that names a track must carry the title, the validity period, the station and every
// departure time of that track's records. The number of such sheets must equal the number of
// tracks in the raw file.
void TestCommandLine::postersOfEveryTrackGoIntoOnePdf()
{
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty())
        QSKIP("pdftotext is not installed");
    QTemporaryDir dir;
    const QString pdf = dir.filePath("plakate.pdf");
    const Result r = run(program(), {"--import", mannheim(), "--distribute", "--sort", "time", "--valid-from",
                                     "13.12.2026", "--valid-to", "12.12.2027", "--pdf", pdf, "--all"},
                         sandbox(dir));
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QVERIFY2(r.out.contains("PDF: " + pdf), qPrintable(r.out));
    QProcess p;
    // -layout keeps the page layout, and pdftotext separates pages with form feeds, which the
    // split below relies on.
    p.start(pdftotext, {"-layout", pdf, "-"});
    QVERIFY(p.waitForFinished(60000));
    const QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    // One sheet per track; each names its track, the period and the station, and shows every
    // time of the track's trains (the raw file's hh.mm as hh:mm).
    QFile raw(mannheim());
    QVERIFY(raw.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(raw.readAll());
    // Captures the track and the two halves of the time. For example, "\"7\";'08.05'" gives
    // "08:05" for "Gleis 7".
    QRegularExpression record(QStringLiteral("^\"([^\"]*)\";'(\\d\\d)\\.(\\d\\d)'"),
                              QRegularExpression::MultilineOption);
    QMap<QString, QStringList> times;
    for (auto it = record.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        // Records without a track number get no entry, so no sheet is expected for them.
        if (!m.captured(1).isEmpty())
            times["Gleis " + m.captured(1)] << m.captured(2) + ":" + m.captured(3);
    }
    QVERIFY(times.size() > 3);
    int found = 0;
    for (const QString &page : pages) {
        // The first "Gleis …" on a page names its track. Pages without one are skipped, such as an
        // empty piece after the last form feed.
        const QRegularExpressionMatch m = QRegularExpression("Gleis \\S+").match(page);
        if (!m.hasMatch())
            continue;
        ++found;
        QVERIFY(page.contains("Wagenreihungsplan"));
        QVERIFY(page.contains("13.12.2026 - 12.12.2027"));
        QVERIFY(page.contains("Mannheim Hbf"));
        for (const QString &t : times.value(m.captured(0)))
            QVERIFY2(page.contains(t), qPrintable(m.captured(0) + " " + t));
    }
    // Exactly one sheet per track that has records, neither missing nor extra.
    QCOMPARE(found, times.size());
}

void TestCommandLine::posterOptionsAreChecked_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    const QString csv = mannheim();
    // Code 2 rows are option errors refused before any work. Code 1 rows fail only while working:
    // an unknown track, no tracks for the collective poster, a blank or missing banner.
    QTest::newRow("track without pdf") << QStringList{"--import", csv, "--track", "Gleis 1"} << 2 << "gelten nur mit --pdf";
    QTest::newRow("pdf without document") << QStringList{"--pdf", "x.pdf"} << 2 << "--pdf braucht --import oder --open";
    QTest::newRow("language 4") << QStringList{"--import", csv, "--pdf", "x.pdf", "--language", "4"} << 2
                                << "--language erwartet eine ganze Zahl von 0 bis 3";
    QTest::newRow("stretch without A4") << QStringList{"--import", csv, "--pdf", "x.pdf", "--stretch", "30"} << 2
                                        << "--stretch gilt nur mit --din-a4";
    QTest::newRow("A4 and a height") << QStringList{"--import", csv, "--pdf", "x.pdf", "--din-a4", "--height", "500"}
                                     << 2 << "--din-a4 legt Höhe und Breite fest";
    QTest::newRow("huge width") << QStringList{"--import", csv, "--pdf", "x.pdf", "--width", "1e9"} << 2
                                << "--width erwartet eine Länge in Millimetern von 10 bis 10000";
    QTest::newRow("two choices") << QStringList{"--import", csv, "--pdf", "x.pdf", "--all", "--collective"} << 2
                                 << "schließen einander aus";
    QTest::newRow("unknown track") << QStringList{"--import", csv, "--pdf", "x.pdf", "--track", "Gleis 99"} << 1
                                   << "Gleis nicht gefunden: Gleis 99";
    QTest::newRow("nothing collective") << QStringList{"--import", csv, "--pdf", "x.pdf", "--collective"} << 1
                                        << "ERROR: Keine Gleise für den Sammelhaltweiser ausgewählt!";
    QTest::newRow("banner without pdf") << QStringList{"--import", csv, "--eps-banner", "b.eps"} << 2
                                        << "gelten nur mit --pdf";
    QTest::newRow("banner blank") << QStringList{"--import", csv, "--pdf", "x.pdf", "--eps-banner", "  "} << 1
                                  << "ERROR: Fehler bei EPS Einbindung - EPS-Pfad fehlerhaft!";
    QTest::newRow("banner missing") << QStringList{"--import", csv, "--pdf", "x.pdf", "--eps-banner", "/fehlt.eps"}
                                    << 1 << "ERROR: Fehler bei EPS Einbindung - Druckoptionen werden geschlossen!";
}

void TestCommandLine::posterOptionsAreChecked()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, message);
    QTemporaryDir dir;
    // The placeholder becomes a path inside the temporary folder, so the final check can prove
    // that no PDF was left behind.
    for (QString &a : args)
        if (a == "x.pdf")
            a = dir.filePath("x.pdf");
    const Result r = run(program(), args, sandbox(dir));
    QCOMPARE(r.code, code);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY(!QFileInfo::exists(dir.filePath("x.pdf")));
}

// Prints every track with the EPS banner and renders each page to check for the banner's colour.
// It then checks that the text survives in embedded fonts and that the file is not much larger
// than the plain poster. Finally a broken EPS must fail with the interpreter's own error and leave
// the earlier PDF untouched.
void TestCommandLine::epsBannerOnEveryPoster()
{
    if (QStandardPaths::findExecutable("pdftoppm").isEmpty() || QStandardPaths::findExecutable("gs").isEmpty())
        QSKIP("pdftoppm or Ghostscript is not installed");
    QTemporaryDir dir;
    const QString pdf = dir.filePath("mit banner.pdf");
    const Result r = run(program(),
                         {"--import", mannheim(), "--distribute", "--valid-from", "13.12.2026", "--valid-to",
                          "12.12.2027", "--pdf", pdf, "--all", "--eps-banner",
                          HALTWEISER_SOURCE_DIR "/examples/werbebanner_mannheim.eps"},
                         sandbox(dir));
    QVERIFY2(r.code == 0, qPrintable(r.err));
    // The page count is taken from the program's "PDF: … (<n> Seiten" line.
    const QRegularExpressionMatch m = QRegularExpression("PDF: .* \\((\\d+) Seiten").match(r.out);
    QVERIFY2(m.hasMatch(), qPrintable(r.out));
    const int pages = m.captured(1).toInt();
    QVERIFY(pages > 3);
    // The interpreter's chatter stays off the standard output.
    QVERIFY(!r.out.contains("Ghostscript"));
    // The night blue ground of the banner lies below the legend of every sheet.
    for (int page = 1; page <= pages; ++page) {
        const QImage image = TestSupport::RenderPdfPage(pdf, 10, page);
        QVERIFY(!image.isNull());
        const QColor c = TestSupport::ColourAtMm(image, 10, 376, 1346);
        // Each channel must lie within 29 of red 8, green 41 and blue 107.
        QVERIFY2(qAbs(c.red() - 8) < 30 && qAbs(c.green() - 41) < 30 && qAbs(c.blue() - 107) < 30,
                 qPrintable(QString("Seite %1: %2").arg(page).arg(c.name())));
    }
    // Rendering one page past the count fails, so the count is exact and not just a lower bound.
    QVERIFY(TestSupport::RenderPdfPage(pdf, 10, pages + 1).isNull());
    // The PostScript files in between are gone.
    QCOMPARE(QDir(dir.filePath("home/Haltweiser/Export")).entryList({"*.ps"}, QDir::Files), QStringList());
    // Nor does the chatter of the interpreter reach the terminal.
    for (const char *chatter : {"Copyright", "Loading", "AGPL", "Ghostscript 10"})
        QVERIFY2(!r.err.contains(chatter), qPrintable(r.err));

    // The poster's text survives the banner: searchable, in embedded fonts, not much larger
    // than the plain poster.
    if (QStandardPaths::findExecutable("pdffonts").isEmpty() || QStandardPaths::findExecutable("pdftotext").isEmpty())
        QSKIP("poppler-utils are not installed");
    // The same poster without the banner serves as the yardstick for text and size.
    const QString plain = dir.filePath("ohne banner.pdf");
    const Result r2 = run(program(),
                          {"--import", mannheim(), "--distribute", "--valid-from", "13.12.2026", "--valid-to",
                           "12.12.2027", "--pdf", plain, "--all"},
                          sandbox(dir));
    QVERIFY2(r2.code == 0, qPrintable(r2.err));
    QProcess fonts;
    fonts.start("pdffonts", {pdf});
    QVERIFY(fonts.waitForFinished(60000));
    // The first two lines of pdffonts are its header and underline, and mid(2) drops them.
    const QStringList fontLines = QString::fromUtf8(fonts.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts).mid(2);
    QVERIFY(!fontLines.isEmpty());
    for (const QString &line : fontLines) {
        // name, type, encoding, emb, sub, uni, object, id: "emb" is the fifth field from the end
        const QStringList f = line.simplified().split(' ');
        // Every font must be embedded, and none may be Type 3. Type 3 fonts would suggest that the
        // text was turned into drawn glyphs.
        QVERIFY2(f.size() >= 7 && f.at(f.size() - 5) == "yes", qPrintable(line));
        QVERIFY2(!line.contains("Type 3"), qPrintable(line));
    }
    const QString withBanner = pdfText(pdf), without = pdfText(plain);
    QVERIFY(without.count("Wagenreihungsplan") > 0);
    QCOMPARE(withBanner.count("Wagenreihungsplan"), without.count("Wagenreihungsplan"));
    // Three- to six-digit words cover the train numbers. A time such as "08:05" splits into
    // two-digit parts and is not counted.
    static const QRegularExpression number("\\b\\d{3,6}\\b");
    QSet<QString> numbers;
    for (auto it = number.globalMatch(without); it.hasNext();)
        numbers << it.next().captured(0);
    QVERIFY(numbers.size() > 20);
    for (const QString &n : numbers)
        QVERIFY2(withBanner.contains(n), qPrintable(n));
    // Allows half again the plain size plus the banner file. For example, a 200000-byte poster and
    // a 50000-byte banner allow 350000 bytes.
    const qint64 limit = QFileInfo(plain).size() * 3 / 2 + QFileInfo(banner()).size();
    QVERIFY2(QFileInfo(pdf).size() <= limit,
             qPrintable(QString("%1 > %2").arg(QFileInfo(pdf).size()).arg(limit)));

    // The interpreter's errors do reach the terminal; the previous PDF stays.
    QTemporaryDir broken;
    // "gibtsnicht" is not a PostScript operator, so the interpreter reports "/undefined in
    // gibtsnicht". --yes lets the run try to replace the existing PDF, which must survive byte for
    // byte.
    const QString bad = TestSupport::WriteFile(broken, "kaputt.eps", "gibtsnicht\n");
    const QByteArray before = contents(pdf);
    const Result r3 = run(program(),
                          {"--import", mannheim(), "--distribute", "--pdf", pdf, "--eps-banner", bad, "--yes"},
                          sandbox(dir));
    QCOMPARE(r3.code, 1);
    QVERIFY2(r3.err.contains("/undefined in gibtsnicht"), qPrintable(r3.err));
    QVERIFY(!r3.err.contains("Copyright"));
    QVERIFY(contents(pdf) == before);
}

// Every output option, each with "OUT" as its target and the name of the file that already exists
// there.
void TestCommandLine::outputsAskBeforeReplacing_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("name");
    const QString csv = mannheim();
    QTest::newRow("pdf") << QStringList{"--import", csv, "--pdf", "OUT"} << "plakat.pdf";
    QTest::newRow("pdf with banner") << QStringList{"--import", csv, "--pdf", "OUT", "--eps-banner", banner()}
                                     << "plakat.pdf";
    QTest::newRow("save") << QStringList{"--import", csv, "--valid-from", "13.12.2026", "--valid-to", "12.12.2027",
                                         "--save", "OUT"}
                          << "rm.xml";
    QTest::newRow("order") << QStringList{"--import", csv, "--station", "RM", "--export-order", "OUT"}
                           << "bestellung.html";
    QTest::newRow("screenshot") << QStringList{"--import", csv, "--screenshot", "OUT"} << "bild.png";
}

// Creates the target file with "ALT", plus a symbolic link to a separate victim file. Without
// --yes the existing file is kept. The link is never written through, even with --yes. With --yes
// the target is replaced by real output of more than 100 bytes.
void TestCommandLine::outputsAskBeforeReplacing()
{
    QFETCH(QStringList, args);
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QString file = TestSupport::WriteFile(dir, name, "ALT");
    const QString victim = TestSupport::WriteFile(dir, "opfer.txt", "OPFER");
    const QString link = dir.filePath("verweis-" + name);
    QVERIFY(QFile::link(victim, link));
    auto with = [&](const QString &target, bool yes) {
        QStringList a = args;
        // The anchors replace only an argument that is exactly "OUT", never a path that merely
        // contains it.
        a.replaceInStrings(QRegularExpression("^OUT$"), target);
        if (yes)
            a << "--yes";
        return a;
    };
    // Without --yes the question is answered No, as for --save.
    Result r = run(program(), with(file, false), sandbox(dir));
    // Without --yes the overwrite question counts as answered with No, which ends the run with
    // code 1.
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QString::fromUtf8("Möchten Sie die Datei überschreiben?")), qPrintable(r.err));
    QCOMPARE(contents(file), QByteArray("ALT"));
    // A symbolic link is never written through, not even with --yes.
    r = run(program(), with(link, true), sandbox(dir));
    // Writing through the link is refused even with --yes, and both the victim and the link stay
    // as they were.
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains("symbolische Verknüpfung"), qPrintable(r.err));
    QCOMPARE(contents(victim), QByteArray("OPFER"));
    QVERIFY(QFileInfo(link).isSymLink());
    // With --yes the file is replaced.
    r = run(program(), with(file, true), sandbox(dir));
    // With --yes the placeholder "ALT" is replaced by real output, which must exceed 100 bytes.
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QVERIFY(contents(file).size() > 100);
}

void TestCommandLine::pdfWriteErrorKeepsThePreviousFile_data()
{
    QTest::addColumn<bool>("withBanner");
    QTest::newRow("plain") << false;
    QTest::newRow("banner") << true;
}

// Prints once to a free name to learn the poster's size, then prints over an existing "ALT" file
// with the file size limit set 100 bytes below that size. The late write must fail. The run must
// exit normally with a non-zero code, print no "PDF:" line, keep "ALT", and leave no other plakat*
// file, hidden ones included.
void TestCommandLine::pdfWriteErrorKeepsThePreviousFile()
{
    QFETCH(bool, withBanner);
    QTemporaryDir dir;
    const QString pdf = TestSupport::WriteFile(dir, "plakat.pdf", "ALT");
    QStringList args{"--import", mannheim(), "--distribute", "--pdf", pdf, "--all", "--yes"};
    if (withBanner)
        args << "--eps-banner" << banner();
    // The size the poster has: the limit lets all but its very end be written, so that the
    // last write fails, not the first.
    QStringList free = args;
    // The path is escaped, so characters of the temporary folder's name match literally.
    free.replaceInStrings(QRegularExpression("^" + QRegularExpression::escape(pdf) + "$"), dir.filePath("frei.pdf"));
    QVERIFY(run(program(), free, sandbox(dir)).code == 0);
    // For example, a 50000-byte poster gives a 49900-byte limit, so only the writes near the end
    // can fail.
    const rlim_t size = rlim_t(QFileInfo(dir.filePath("frei.pdf")).size());
    QVERIFY(size > 1000);
    QFile::remove(dir.filePath("frei.pdf"));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The process is started here rather than through run(), because the limit must be set in the
    // child through setChildProcessModifier.
    env.insert(sandbox(dir));
    p.setProcessEnvironment(env);
    // A write beyond the limit fails (EFBIG) instead of ending the program.
    p.setChildProcessModifier([size] {
        // Soft and hard limits are equal, so the child cannot raise its own limit.
        const rlimit limit{size - 100, size - 100};
        setrlimit(RLIMIT_FSIZE, &limit);
        // Ignoring SIGXFSZ turns an oversized write into an error return instead of a signal that
        // ends the process.
        std::signal(SIGXFSZ, SIG_IGN);
    });
    p.start(program(), args);
    QVERIFY(p.waitForFinished(120000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QVERIFY2(p.exitCode() != 0, qPrintable(out + err));
    QVERIFY2(!out.contains("PDF:"), qPrintable(out));
    QCOMPARE(contents(pdf), QByteArray("ALT"));
    // QDir::Hidden also lists hidden temporary files, so a leftover partial file would show up
    // here.
    QCOMPARE(QDir(dir.path()).entryList({"plakat*"}, QDir::Files | QDir::Hidden), QStringList{"plakat.pdf"});
}

// Runs a copy of the binary beside a configuration whose EPS_TOP is not a number, with the other
// needed files linked in from the build folder. Printing must stop with code 1, name the bad
// value, and write no PDF.
void TestCommandLine::incompleteConfigurationPrintsNothing()
{
    // The program beside a configuration whose reading stops at EPS_TOP.
    QTemporaryDir dir;
    const QString bin = QStringLiteral(HALTWEISER_BIN_DIR);
    const QString copy = dir.filePath("haltweiser");
    QVERIFY(QFile::copy(program(), copy));
    QFile(copy).setPermissions(QFile::ReadOwner | QFile::ExeOwner | QFile::WriteOwner);
    // The name filters list only the entries that exist in the build folder, and each one is
    // linked beside the copy.
    for (const QString &entry : QDir(bin).entryList({"fonts", "Graphics", "DS100.csv", "haltweis.xsd"}))
        QVERIFY(QFile::link(bin + "/" + entry, dir.filePath(entry)));
    QByteArray ini = contents(bin + "/Gleisfolge.ini");
    // The shipped value must be present, or the replace below would silently change nothing.
    QVERIFY(ini.contains("\nEPS_TOP=997"));
    ini.replace("\nEPS_TOP=997", "\nEPS_TOP=abc");
    TestSupport::WriteFile(dir, "Gleisfolge.ini", ini);
    const QString pdf = dir.filePath("plakat.pdf");
    const Result r = run(copy, {"--import", mannheim(), "--pdf", pdf}, sandbox(dir));
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QString::fromUtf8("Der Wert \"abc\" von \"EPS_TOP\"")), qPrintable(r.err));
    QVERIFY2(r.err.contains("So wird nicht gedruckt"), qPrintable(r.err));
    QVERIFY(!QFileInfo::exists(pdf));
}

// A non-GUI application object runs the tests, and the program under test runs in separate
// processes.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
