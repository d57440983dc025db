/*
 * Tests the EPS banner print: TOREPS number formatting, insertion of the banner into each page
 * setup of a PostScript file, conversion to PDF through the Ghostscript library and handling of
 * the files in between, the PostScriptPrinter's driver text and glyph renaming, TORAppRemote
 * typing file names and key sequences into a KeySink, and the print options window end to end.
 * Helpers in the anonymous namespace install a recording key sink, an in-memory registry or an
 * environment variable for one scope. Window cases go through withWindow, which starts the main
 * window on a 20-train track, triggers Print and runs the check inside the modal handler for the
 * print options form; handlers the check queues then answer the dialogs that the print opens.
 * Cases that need Ghostscript, pdftotext or pdftoppm are skipped when these are absent.
 */
#include "TestSupport.h"
#include "WindowFixture.h"
#include "app/TConfiguration.h"
#include "app/TMainForm.h"
#include "grid/TORDataToGrid.h"
#include "model/TORTrack.h"
#include "model/TORTrain.h"
#include "platform/KeyInput.h"
#include "platform/Messages.h"
#include "platform/PostScriptPrinter.h"
#include "platform/PrintToFileDialog.h"
#include "platform/Registry.h"
#include "platform/Shell.h"
#include "print/PosterJob.h"
#include "print/TORAppRemote.h"
#include "print/TOREPS.h"
#include "print/TPrintSelectForm.h"

#include <QAction>
#include <QDirIterator>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <atomic>
#include <thread>
#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer the heap figure comes from the sanitizer's own allocation counter;
// otherwise glibc's mallinfo2 supplies it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace {
// Collects every stroke instead of sending it and reports a settable foreground title, empty by
// default, so a test decides which window counts as being in front.
class RecordingSink : public KeySink {
public:
    void Send(const KeyStroke &stroke) override { strokes << stroke; }
    QString ForegroundTitle() const override { return title; }
    QList<KeyStroke> strokes;
    QString title;
};

// Installs a sink for the life of a test.
struct SinkScope {
    // The destructor installs no sink at all rather than the one that was there before.
    explicit SinkScope(KeySink *sink) { KeySink::SetInstance(sink); }
    ~SinkScope() { KeySink::SetInstance(nullptr); }
};
struct RegistryScope {
    // As with SinkScope, the destructor leaves no registry installed, so Registry::Instance()
    // falls back to its default afterwards.
    explicit RegistryScope(Registry *r) { Registry::SetInstance(r); }
    ~RegistryScope() { Registry::SetInstance(nullptr); }
};

// Strokes as "+Shift +C -C -Shift": key down "+", key up "-".
QString describe(const QList<KeyStroke> &strokes)
{
    // Letters and digits appear as themselves, function keys as F1 to F24, packet strokes as
    // "Zeichen:" plus their character, and any other code as its decimal number; for example,
    // Shift down followed by A up gives "+Shift -A".
    QStringList parts;
    for (const KeyStroke &s : strokes) {
        QString name;
        switch (s.vk) {
        case VK::Shift: name = "Shift"; break;
        case VK::Control: name = "Ctrl"; break;
        case VK::Menu: name = "Alt"; break;
        case VK::Return: name = "Enter"; break;
        case VK::Tab: name = "Tab"; break;
        case 0xDB: name = QString::fromUtf8("ß"); break;
        case 0xBE: name = "."; break;
        case 0xBB: name = "+"; break;
        // A packet stroke carries its UTF-16 character in the scan field, not a scan code.
        case VK::Packet: name = "Zeichen:" + QString(QChar(char16_t(s.scan))); break;
        default:
            if ((s.vk >= '0' && s.vk <= '9') || (s.vk >= 'A' && s.vk <= 'Z'))
                name = QString(QChar(s.vk));
            else if (s.vk >= VK::F1 && s.vk < VK::F1 + 24)
                name = QString("F%1").arg(s.vk - VK::F1 + 1);
            else
                name = QString::number(s.vk);
        }
        parts << (s.down ? "+" : "-") + name;
    }
    return parts.join(' ');
}

QByteArray readFile(const QString &file)
{
    QFile f(file);
    // A missing file gives an empty array, so the comparisons that follow fail instead of
    // crashing.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TORTrack *makeTrack(const QString &no, int trains)
{
    // Trains get zero-padded times from "06.15" upwards and numbers from 600; for example, i = 3
    // gives "09.15" and "603".
    auto *t = new TORTrack;
    t->No = no;
    t->Row1 = QStringLiteral("RM;;;Mannheim Hbf");
    for (int i = 0; i < trains; ++i) {
        TORTrain *train = TestSupport::MakeTrain(QStringLiteral("%1.15").arg(6 + i, 2, 10, QLatin1Char('0')),
                                                 QString::number(600 + i), {"L", "1", "2", "2"});
        t->Trains.push_back(train);
    }
    return t;
}

QString exampleBanner() { return QStringLiteral(HALTWEISER_SOURCE_DIR "/examples/werbebanner_mannheim.eps"); }

bool haveGhostscript() { return PostScriptPrinter::Installed(); }

// Bytes the heap holds for the program right now.
qint64 heapInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    return qint64(__sanitizer_get_current_allocated_bytes());
#else
    return qint64(mallinfo2().uordblks);
#endif
}

// Sets an environment variable for the life of a test.
struct EnvScope {
    // Whether the variable was set is kept apart from its old value, because an empty value and an
    // unset variable differ; the destructor restores whichever held.
    EnvScope(const char *name, const QByteArray &value) : m_name(name), m_old(qgetenv(name)), m_had(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    ~EnvScope()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    const char *m_name;
    QByteArray m_old;
    bool m_had;
};

// A poster of one page, as the PostScript printer would write it.
const char *const kOnePage = "%!PS\n%%Page: 1 1\n%%EndPageSetup\n0 0 1 setrgbcolor 0 0 100 100 rectfill showpage\n";

// "Optionen › EPS Druck" and a banner in the field.
void showBannerGroup(TPrintSelectForm *w, const QString &banner)
{
    // Triggering the menu action shows the banner group box before the field is filled.
    w->meEPSDruck->trigger();
    w->eWerbung->setText(banner);
}

// The ground of the example banner: night blue.
bool isBannerBlue(const QColor &c)
{
    // Each channel must lie within 29 of red 8, green 41, blue 107.
    return c.isValid() && qAbs(c.red() - 8) < 30 && qAbs(c.green() - 41) < 30 && qAbs(c.blue() - 107) < 30;
}
} // namespace

// withWindow and m_window let every window case share one way of reaching the print options form.
class TestEps : public QObject {
    Q_OBJECT
private slots:
    void numbersAreRoundedAndWrittenWithAPoint_data();
    void numbersAreRoundedAndWrittenWithAPoint();
    void insertionCarriesThePlacement();
    void everyPageSetupReceivesTheBanner();
    void fileWithoutPageSetupIsCopiedLineByLine();
    void missingAndUnwritableFiles();
    void ghostscriptLibraryFromTheRegistry();
    void conversionNeedsALibrary();
    void conversionTakesALongFileName();
    void processRemovesOnlyTheFilesInBetween();
    void mergeMemoryStaysSmall();
    void bannerCannotTouchTheTempFolder();
    void failedConversionKeepsThePreviousPdf_data();
    void failedConversionKeepsThePreviousPdf();
    void printsShareNoFiles();
    void anyPdfNameWorks_data();
    void anyPdfNameWorks();
    void printerPageSetUpCarriesTheDeviceSpace();
    void glyphNamesComeFromTheCharacterMaps();

    void typeTextTypesAFileNameOnTheGermanLayout();
    void typeTextIsLiteralForEveryCharacter();
    void keySequences_data();
    void keySequences();
    void keySequencesAreBounded();
    void foregroundTitleIsCutAndTrimmed();

    void epsGroupAndBannerField();
    void postScriptPrinterWritesEveryPageWithItsSetUp();
    void blankBannerFieldPrintsNothing();
    void missingPrinterDriverEndsThePrint();
    void timerTypesOnlyIntoTheDialogInFront();
    void failedConversionRemovesTheFilesAndStillAsks();
    void epsPrintEndToEnd();
    void incompleteConfigurationPrintsNothing();

private:
    // Opens the print options on a track of 20 trains and runs check inside the window.
    void withWindow(const std::function<void(TPrintSelectForm *)> &check, const QString &bannerFile = QString());
    // Between Start and Stop it holds the main form, the scripted responder and a temporary
    // folder.
    WindowFixture m_window;
};

void TestEps::numbersAreRoundedAndWrittenWithAPoint_data()
{
    // FormatNumber rounds to the given places, drops trailing zeros and always writes a point. For
    // example, 1380 × 0.001 × 10 at four places gives "13.8"; 0.125 gives "0.12" and 0.135 gives
    // "0.14", halves going to the even digit; 2.675 gives "2.68" as written; a negative value that
    // rounds to zero and NaN both give "0".
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 25.0 << 2 << "25";
    QTest::newRow("one decimal") << 1380 * 0.001 * 10 << 4 << "13.8";
    QTest::newRow("below one") << 0.75 << 2 << "0.75";
    QTest::newRow("half down to even") << 0.125 << 2 << "0.12";
    QTest::newRow("half up to even") << 0.135 << 2 << "0.14";
    QTest::newRow("written half") << 2.675 << 2 << "2.68";
    QTest::newRow("four decimals") << 124.20004 << 4 << "124.2";
    QTest::newRow("negative") << -18.456 << 2 << "-18.46";
    QTest::newRow("no minus zero") << -0.001 << 2 << "0";
    QTest::newRow("not a number") << qQNaN() << 2 << "0";
}

void TestEps::numbersAreRoundedAndWrittenWithAPoint()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    // A German user still gets the point PostScript needs.
    TestSupport::UseGermanLocale();
    QCOMPARE(TOREPS::FormatNumber(value, decimals), text);
}

void TestEps::insertionCarriesThePlacement()
{
    // The arguments are banner, PostScript, output and PDF files, then the library path; "0" is
    // also what FindGhostscriptLibrary returns when it finds nothing.
    TOREPS eps("b.eps", "p.ps", "o.ps", "x.pdf", "0");
    eps.Placement.LeftMargin = 20;
    eps.Placement.EpsLeft = 5;
    eps.Placement.SheetHeight = 1380;
    eps.Placement.EpsTop = 10;
    eps.Placement.EpsScale1 = 50;
    eps.Placement.EpsScale2 = 50;
    eps.Placement.Scale = 100;
    // In centimetres (72/2.54 points each) the banner is moved to 25, 13.8, scaled, turned 180°
    // and mirrored left to right, which together flip it upside down; showpage is redefined as
    // empty so the banner's own showpage cannot end the page, and the banner text goes in verbatim
    // between the markers.
    const QByteArray expected = "%%EndPageSetup \n\n"
                                "\n %% ORVENDT EPS IMPORT START \n"
                                " gsave \n"
                                " 72 2.54 div dup scale \n"
                                " 0 0 moveto \n"
                                " 25 13.8 translate \n"
                                " 50 50 scale \n"
                                " 180 rotate \n"
                                " -1 1 scale \n"
                                " /showpage { } def \n"
                                " %%EPS \n"
                                " \n"
                                "BANNER\r\n"
                                "\n"
                                "\n %% EPS \n"
                                " grestore \n"
                                " showpage \n"
                                " %%EOF \n"
                                " %% ORVENDT EPS IMPORT ENDE \n";
    QCOMPARE(eps.InsertionText("BANNER\r\n"), expected);
    // The poster's own scale shrinks the banner with it.
    eps.Placement.Scale = 98.5915;
    eps.Placement.EpsScale2 = 1;
    // Each banner scale is multiplied by Scale/100: 50 × 0.985915 ≈ 49.3 and 1 × 0.985915 ≈ 0.99,
    // while at Scale 100 both stay 50.
    QVERIFY(eps.InsertionText("").contains("\n 49.3 0.99 scale \n"));
}

void TestEps::everyPageSetupReceivesTheBanner()
{
    QTemporaryDir dir;
    const QString banner = TestSupport::WriteFile(dir, "b.eps", "%!PS-Adobe-3.0 EPSF-3.0\n0 0 10 10 rectfill\n");
    // Three pages, one of them with the comment in small letters, with LF, CR LF and CR ends.
    const QString ps = TestSupport::WriteFile(
        dir, "p.ps",
        "%!PS\n%%Page: 1 1\n%%EndPageSetup\npage1\r\n%%Page: 2 2\r\n%%endpagesetup\r\npage2\r"
        "%%Page: 3 3\n%%EndPageSetup\npage3\n%%EOF\n");
    const QString out = dir.filePath("o.ps");
    TOREPS eps(banner, ps, out, dir.filePath("x.pdf"), "0");
    QVERIFY(eps.MergeBanner(banner, ps, out));
    const QByteArray text = readFile(out);
    QCOMPARE(text.count("%% ORVENDT EPS IMPORT START"), 3);
    QCOMPARE(text.count("0 0 10 10 rectfill\r\n"), 3);
    // All three comments are written in one spelling, "%%EndPageSetup", whatever their case in the
    // input.
    QCOMPARE(text.toLower().count("%%endpagesetup"), 3);
    QVERIFY(!text.contains("%%endpagesetup"));
    // Every line ends in CR LF, and the banner comes before the page's own drawing.
    QCOMPARE(text.count('\n'), text.count("\r\n"));
    QCOMPARE(text.count('\r'), text.count("\r\n"));
    for (const char *page : {"page1", "page2", "page3"})
        QVERIFY(text.indexOf("ORVENDT EPS IMPORT ENDE", text.indexOf(page) - 40) < text.indexOf(page));

    // Posters of several tracks: every page is scaled as its own track; a page beyond the list
    // keeps the last placement.
    TEpsPlacement small = eps.Placement, large = eps.Placement;
    small.EpsScale1 = small.EpsScale2 = 1;
    small.Scale = 50;
    large.EpsScale1 = large.EpsScale2 = 1;
    large.Scale = 200;
    eps.PagePlacements = {large, small};
    QVERIFY(eps.MergeBanner(banner, ps, out));
    const QByteArray perPage = readFile(out);
    const qsizetype first = perPage.indexOf(" 2 2 scale"), second = perPage.indexOf(" 0.5 0.5 scale"),
                    third = perPage.indexOf(" 0.5 0.5 scale", second + 1);
    QVERIFY(first >= 0 && first < perPage.indexOf("page1"));
    QVERIFY(second > perPage.indexOf("page1") && second < perPage.indexOf("page2"));
    QVERIFY(third > perPage.indexOf("page2") && third < perPage.indexOf("page3"));
    QCOMPARE(perPage.count(" 2 2 scale"), 1);
}

void TestEps::fileWithoutPageSetupIsCopiedLineByLine()
{
    QTemporaryDir dir;
    const QString banner = TestSupport::WriteFile(dir, "b.eps", "banner\n");
    // Bytes of any 8-bit code page stay as they are.
    const QString ps = TestSupport::WriteFile(dir, "p.ps", "%!PS\nline \xe4\x81\r\n\r\nlast\rend");
    const QString out = dir.filePath("o.ps");
    TOREPS eps(banner, ps, out, dir.filePath("x.pdf"), "0");
    QVERIFY(eps.MergeBanner(banner, ps, out));
    QCOMPARE(readFile(out), QByteArray("%!PS\r\nline \xe4\x81\r\n\r\nlast\r\nend\r\n"));
}

void TestEps::missingAndUnwritableFiles()
{
    QTemporaryDir dir;
    ScriptedResponder responder;
    const QString banner = TestSupport::WriteFile(dir, "b.eps", "banner\n");
    const QString ps = TestSupport::WriteFile(dir, "p.ps", "%%EndPageSetup\n");
    TOREPS eps(banner, ps, dir.filePath("o.ps"), dir.filePath("x.pdf"), "0");
    // A file that is not there fails quietly; the caller reports the EPS error.
    QVERIFY(!eps.MergeBanner(dir.filePath("fehlt.eps"), ps, dir.filePath("o.ps")));
    QVERIFY(!eps.MergeBanner(" " + banner, ps, dir.filePath("o.ps")));
    QVERIFY(!eps.MergeBanner(banner, dir.filePath("fehlt.ps"), dir.filePath("o.ps")));
    // None of the three failures above produced a message.
    QVERIFY(responder.records.isEmpty());
    // An output file that cannot be written says so.
    QVERIFY(!eps.MergeBanner(banner, ps, dir.filePath("kein/ordner/o.ps")));
    // An output path in a missing folder fails with exactly one message.
    QCOMPARE(responder.Texts(), QStringList{TOREPS::MsgFilesUnreadable()});
}

void TestEps::ghostscriptLibraryFromTheRegistry()
{
    {
        MemoryRegistry r;
        // An empty registry gives "0".
        QCOMPARE(TOREPS::FindGhostscriptLibrary(r), QString("0"));
    }
    {
        // The AFPL key wins over the GPL key; the first version is taken.
        MemoryRegistry r;
        r.AddValue("SOFTWARE\\GPL Ghostscript\\10.00", "GS_DLL", "/gpl/libgs.so");
        r.AddValue("SOFTWARE\\AFPL Ghostscript\\8.54", "GS_DLL", "/afpl/libgs.so");
        r.AddValue("SOFTWARE\\AFPL Ghostscript\\9.00", "GS_DLL", "/afpl9/libgs.so");
        QCOMPARE(TOREPS::FindGhostscriptLibrary(r), QString("/afpl/libgs.so"));
        // Every key opened during the search is closed again, even on success.
        QCOMPARE(r.OpenKeys(), 0);
    }
    {
        MemoryRegistry r;
        // "10.02.1" has seven characters and fits the version buffer.
        r.AddValue("SOFTWARE\\GPL Ghostscript\\10.02.1", "GS_DLL", "/gpl/libgs.so");
        QCOMPARE(TOREPS::FindGhostscriptLibrary(r), QString("/gpl/libgs.so"));
    }
    {
        // A version name longer than eight characters does not fit the buffer.
        MemoryRegistry r;
        // "10.02.1-rc" has ten characters, too long for the buffer, so the search gives up with
        // "0" and still leaves no key open.
        r.AddValue("SOFTWARE\\GPL Ghostscript\\10.02.1-rc", "GS_DLL", "/gpl/libgs.so");
        QCOMPARE(TOREPS::FindGhostscriptLibrary(r), QString("0"));
        QCOMPARE(r.OpenKeys(), 0);
    }
    {
        MemoryRegistry r;
        // A version key without a GS_DLL value gives "0".
        r.AddKey("SOFTWARE\\GPL Ghostscript\\10.00");
        QCOMPARE(TOREPS::FindGhostscriptLibrary(r), QString("0"));
        r.AddValue("SOFTWARE\\GPL Ghostscript\\10.00", "GS_DLL", QString(300, 'x'));
        QCOMPARE(TOREPS::FindGhostscriptLibrary(r), QString("0")); // longer than 260 bytes
    }
    // This machine's registry presents the library that is installed.
    if (haveGhostscript()) {
        // With no registry installed by a scope, Registry::Instance() reads this machine's
        // registry.
        const QString found = TOREPS::FindGhostscriptLibrary(Registry::Instance());
        QVERIFY2(QFileInfo(found).isFile(), qPrintable(found));
    }
}

void TestEps::conversionNeedsALibrary()
{
    QTemporaryDir dir;
    const QString ps = TestSupport::WriteFile(dir, "p.ps", "%!PS\nshowpage\n");
    MemoryRegistry empty;
    // With an empty registry, the library path "0" cannot be looked up, so conversion has nothing
    // to fall back on.
    RegistryScope scope(&empty);
    TOREPS eps("b.eps", ps, ps, dir.filePath("x.pdf"), "0");
    QVERIFY(!eps.ConvertToPdf(ps, dir.filePath("x.pdf"), "0"));
    // A missing file, a file that is no library and a library without the interpreter's entry
    // points must all fail without writing a PDF.
    QVERIFY(!eps.ConvertToPdf(ps, dir.filePath("x.pdf"), dir.filePath("fehlt.so")));
    // A file that is no library cannot be loaded.
    const QString notALibrary = TestSupport::WriteFile(dir, "libgs.so", "kein Programm");
    QVERIFY(!eps.ConvertToPdf(ps, dir.filePath("x.pdf"), notALibrary));
    // A library without the interpreter's entry points.
    const QString other = QFileInfo(QStringLiteral("/usr/lib/x86_64-linux-gnu/libz.so.1")).isFile()
                              ? QStringLiteral("/usr/lib/x86_64-linux-gnu/libz.so.1")
                              : QString();
    if (!other.isEmpty())
        QVERIFY(!eps.ConvertToPdf(ps, dir.filePath("x.pdf"), other));
    QVERIFY(!QFileInfo::exists(dir.filePath("x.pdf")));
}

void TestEps::conversionTakesALongFileName()
{
    if (!haveGhostscript())
        QSKIP("Ghostscript is not installed");
    QTemporaryDir dir;
    const QString ps = TestSupport::WriteFile(dir, "p.ps", "%!PS\n0 0 1 setrgbcolor 0 0 100 100 rectfill showpage\n");
    // A folder path far beyond the 262 bytes of the old fixed buffer.
    QString folder = dir.path();
    // The suffix is appended until the UTF-8 path reaches 300 bytes; each umlaut takes two bytes
    // in UTF-8.
    while (folder.toUtf8().size() < 300)
        folder += QStringLiteral("/Ausgabe_Plakate_ÄÖÜ");
    QVERIFY(QDir().mkpath(folder));
    const QString pdf = folder + QStringLiteral("/Plakat mit Banner.pdf");
    const QList<QByteArray> args = TOREPS::ConversionArguments(ps, pdf);
    // Of the ten arguments, the first is the program name "ps2pdf", the fifth the device, the
    // sixth the output file in the file system's encoding and the last the input file.
    QCOMPARE(args.size(), 10);
    QCOMPARE(args.at(5), "-sOutputFile=" + QFile::encodeName(pdf));
    QCOMPARE(args.at(0), QByteArray("ps2pdf"));
    QCOMPARE(args.at(4), QByteArray("-sDEVICE=pdfwrite"));
    QCOMPARE(args.at(9), QFile::encodeName(ps));
    TOREPS eps("b.eps", ps, ps, pdf, "0");
    // PostScriptPrinter::Library() gives the path of the installed interpreter library.
    QVERIFY(eps.ConvertToPdf(ps, pdf, PostScriptPrinter::Library()));
    QVERIFY(readFile(pdf).startsWith("%PDF"));
}

void TestEps::processRemovesOnlyTheFilesInBetween()
{
    if (!haveGhostscript())
        QSKIP("Ghostscript is not installed");
    QTemporaryDir dir;
    const QString banner = TestSupport::WriteFile(dir, "b.eps", "0 0 1 setrgbcolor 0 0 10 10 rectfill\n");
    const QString ps = TestSupport::WriteFile(dir, "p.ps", "%!PS\n%%Page: 1 1\n%%EndPageSetup\nshowpage\n");
    const QString out = dir.filePath("o.ps"), pdf = dir.filePath("x.pdf");
    {
        MemoryRegistry empty;
        RegistryScope scope(&empty);
        TOREPS eps(banner, ps, out, pdf, "0");
        // Conversion fails here, so both the PostScript file and the merged output are left in
        // place and no PDF appears.
        QVERIFY(!eps.Process());
        QVERIFY(QFileInfo::exists(ps) && QFileInfo::exists(out) && !QFileInfo::exists(pdf));
    }
    TOREPS eps(banner, ps, out, pdf, "0"); // the machine's registry finds the library
    QVERIFY(eps.Process());
    // After a successful Process both files in between are removed, while the banner stays.
    QVERIFY(!QFileInfo::exists(ps) && !QFileInfo::exists(out));
    QVERIFY(readFile(pdf).startsWith("%PDF"));
    QVERIFY(QFileInfo::exists(banner));
}

void TestEps::mergeMemoryStaysSmall()
{
    // A large banner on many pages: the merge works through both files piece by piece instead of
    // holding a copy of the banner for every page.
    QTemporaryDir dir;
    // 80-byte lines fill an 8 << 20 = 8,388,608-byte banner; on 8 pages the output must be larger
    // than 64 MiB.
    QByteArray line(79, 'x');
    line += '\n';
    const qint64 bannerSize = 8 << 20;
    const QString banner = dir.filePath("gross.eps");
    {
        QFile f(banner);
        QVERIFY(f.open(QIODevice::WriteOnly));
        for (qint64 written = 0; written < bannerSize; written += line.size())
            f.write(line);
    }
    QByteArray pages = "%!PS\n";
    for (int i = 1; i <= 8; ++i)
        pages += "%%Page: " + QByteArray::number(i) + "\n%%EndPageSetup\nshowpage\n";
    const QString ps = TestSupport::WriteFile(dir, "p.ps", pages);
    TOREPS eps(banner, ps, dir.filePath("o.ps"), dir.filePath("x.pdf"), "0");
    const qint64 before = heapInUse();
    std::atomic<qint64> peak{before};
    std::atomic<bool> done{false};
    // The watcher samples the heap every 200 µs while the merge runs on this thread and keeps the
    // highest figure.
    std::thread watch([&] {
        while (!done) {
            const qint64 now = heapInUse();
            if (now > peak)
                peak = now;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    const bool merged = eps.MergeBanner(banner, ps, dir.filePath("o.ps"));
    done = true;
    watch.join();
    QVERIFY(merged);
    QCOMPARE(QFileInfo(dir.filePath("o.ps")).size() > 8 * bannerSize, true);
    // The heap may grow by less than one banner's size, so not even one whole copy of the banner
    // is held; the growth is printed in MiB on failure.
    QVERIFY2(peak - before < bannerSize, qPrintable(QString::number((peak - before) >> 20) + " MB"));
}

void TestEps::bannerCannotTouchTheTempFolder()
{
    if (!haveGhostscript())
        QSKIP("Ghostscript is not installed");
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        QSKIP("pdftotext is not installed");
    // Files in the user's temporary folder, where the interpreter may always write by itself.
    QTemporaryDir user(QDir::tempPath() + "/opfer-XXXXXX");
    const QString secret = TestSupport::WriteFile(user, "geheim.txt", "GEHEIMNIS4711");
    const QString keep = TestSupport::WriteFile(user, "bleibt.txt", "bleibt");
    const QString made = user.filePath("neu.txt");
    const QByteArray banner =
        "{ (" + made.toUtf8() + ") (w) file dup (fremd) writestring closefile } stopped pop\n"
        "{ (" + keep.toUtf8() + ") deletefile } stopped pop\n"
        "/Helvetica findfont 40 scalefont setfont 10 10 moveto\n"
        "{ (" + secret.toUtf8() + ") (r) file 20 string readstring pop show } stopped pop\n";
    QTemporaryDir dir;
    const QString bannerFile = TestSupport::WriteFile(dir, "b.eps", banner);
    TOREPS eps(bannerFile, dir.filePath("p.ps"), dir.filePath("o.ps"), dir.filePath("x.pdf"), "0");
    // Prepare chooses the print's own PostScript file; the one-page poster is copied there before
    // Process merges and converts it.
    QVERIFY(eps.Prepare());
    QVERIFY(TestSupport::WriteFile(dir, "p.ps", kOnePage).size() > 0);
    QVERIFY(QFile::copy(dir.filePath("p.ps"), eps.PostScriptFile));
    QVERIFY(eps.Process());
    QVERIFY(!QFileInfo::exists(made));
    QCOMPARE(readFile(keep), QByteArray("bleibt"));
    QProcess text;
    text.start("pdftotext", {dir.filePath("x.pdf"), "-"});
    QVERIFY(text.waitForFinished(30000));
    QVERIFY(!text.readAllStandardOutput().contains("GEHEIMNIS"));
}

void TestEps::failedConversionKeepsThePreviousPdf_data()
{
    QTest::addColumn<QByteArray>("banner");
    QTest::addColumn<QString>("message");
    // An undefined name ends the conversion with no message of its own; an endless loop runs into
    // the three-second limit and reports MsgTimedOut(3).
    QTest::newRow("error") << QByteArray("gibtsnicht\n") << QString();
    QTest::newRow("endless") << QByteArray("{ } loop\n") << TOREPS::MsgTimedOut(3);
}

void TestEps::failedConversionKeepsThePreviousPdf()
{
    if (!haveGhostscript())
        QSKIP("Ghostscript is not installed");
    QFETCH(QByteArray, banner);
    QFETCH(QString, message);
    // Limits the interpreter to three seconds for this case and restores the variable afterwards.
    EnvScope limit("HALTWEISER_GHOSTSCRIPT_TIMEOUT", "3");
    ScriptedResponder responder;
    QTemporaryDir dir;
    const QString pdf = TestSupport::WriteFile(dir, "plakat.pdf", "%PDF alt");
    const QString bannerFile = TestSupport::WriteFile(dir, "b.eps", banner);
    QString work;
    int ticks = 0;
    QElapsedTimer clock;
    clock.start();
    {
        TOREPS eps(bannerFile, "p.ps", "o.ps", pdf, "0");
        QVERIFY(eps.Prepare());
        // The folder of the print's own files, checked to be gone once the TOREPS object is
        // destroyed.
        work = QFileInfo(eps.PostScriptFile).absolutePath();
        QVERIFY(QFile::copy(TestSupport::WriteFile(dir, "p.ps", kOnePage), eps.PostScriptFile));
        // The window goes on with its timers while the interpreter works.
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
        tick.start(100);
        QVERIFY(!eps.Process());
    }
    QVERIFY(clock.elapsed() < 30000);
    // The previous PDF of the same name is left untouched by a failed conversion.
    QCOMPARE(readFile(pdf), QByteArray("%PDF alt"));
    QCOMPARE(responder.Texts(), message.isEmpty() ? QStringList() : QStringList{message});
    // Every file in between goes with the print.
    QVERIFY(!QFileInfo::exists(work));
    if (!message.isEmpty())
        QVERIFY(ticks > 5);
}

void TestEps::printsShareNoFiles()
{
    if (!haveGhostscript())
        QSKIP("Ghostscript is not installed");
    QTemporaryDir dir;
    const QString banner = TestSupport::WriteFile(dir, "b.eps", "0 1 0 setrgbcolor 0 0 10 10 rectfill\n");
    // Files of the configured names that some other print (or the user) made.
    const QString ps = TestSupport::WriteFile(dir, "Plakat.ps", "fremd ps");
    const QString out = TestSupport::WriteFile(dir, "Plakat_EPS.ps", "fremd eps");
    TOREPS first(banner, ps, out, dir.filePath("eins.pdf"), "0");
    // The second print's PDF bears the name of an intermediate file.
    TOREPS second(banner, ps, out, out, "0");
    QVERIFY(first.Prepare() && second.Prepare());
    QVERIFY(first.PostScriptFile != second.PostScriptFile && first.OutputFile != second.OutputFile);
    // The first print keeps the base name "Plakat.ps", yet "fremd ps" stays intact below, so its
    // file lies in another folder.
    QCOMPARE(QFileInfo(first.PostScriptFile).fileName(), QString("Plakat.ps"));
    for (TOREPS *eps : {&first, &second})
        QVERIFY(QFile::copy(TestSupport::WriteFile(dir, "seite.ps", kOnePage), eps->PostScriptFile));
    QVERIFY(first.Process());
    QVERIFY(second.Process());
    QCOMPARE(readFile(ps), QByteArray("fremd ps"));
    QVERIFY(readFile(out).startsWith("%PDF"));
    QVERIFY(readFile(dir.filePath("eins.pdf")).startsWith("%PDF"));
}

void TestEps::anyPdfNameWorks_data()
{
    QTest::addColumn<QString>("name");
    // "%d" in an output file name is a page-number pattern to Ghostscript; each name must still
    // produce exactly the one PDF asked for.
    QTest::newRow("percent") << "Rabatt 100%.pdf";
    QTest::newRow("format") << "Plakat%d.pdf";
    QTest::newRow("blank and umlaut") << "Gleis 5 Überholung.pdf";
}

void TestEps::anyPdfNameWorks()
{
    if (!haveGhostscript())
        QSKIP("Ghostscript is not installed");
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QString banner = TestSupport::WriteFile(dir, "b.eps", "0 1 0 setrgbcolor 0 0 10 10 rectfill\n");
    const QString pdf = dir.filePath(name);
    TOREPS eps(banner, "p.ps", "o.ps", pdf, "0");
    QVERIFY(eps.Prepare());
    QVERIFY(QFile::copy(TestSupport::WriteFile(dir, "seite.ps", kOnePage), eps.PostScriptFile));
    QVERIFY(eps.Process());
    QVERIFY(readFile(pdf).startsWith("%PDF"));
    // Exactly one PDF exists, under the given name, so no page-numbered copies were made.
    QCOMPARE(QDir(dir.path()).entryList({"*.pdf"}, QDir::Files), QStringList{name});
}

void TestEps::glyphNamesComeFromTheCharacterMaps()
{
    // A composite font as the PDF writer embeds it, with the three forms of a character map.
    const QByteArray pdf =
        "%PDF-1.4\n"
        "4 0 obj\n<< /Type /Font /Subtype /Type0 /BaseFont /Sans /Encoding /Identity-H\n"
        "/DescendantFonts [5 0 R] /ToUnicode 7 0 R >>\nendobj\n"
        "5 0 obj\n<< /Type /Font /Subtype /CIDFontType2 /FontDescriptor 6 0 R >>\nendobj\n"
        "6 0 obj\n<< /Type /FontDescriptor /FontName /ABCDEF+Sans /Flags 4 >>\nendobj\n"
        "7 0 obj\n<< /Length 99 >>\nstream\n/CIDInit /ProcSet findresource begin\n"
        "2 beginbfchar\n<0003> <00E4>\n<0004> <00660066>\nendbfchar\n"
        "2 beginbfrange\n<0005> <0006> [<0057> <0061>]\n<0007> <0009> <0030>\nendbfrange\n"
        "1 beginbfchar\n<0107> <0041>\n<000A> <00E4>\nendbfchar\nendcmap\nendstream\nendobj\n"
        "8 0 obj\n<< /Type /FontDescriptor /FontName /XYZXYZ+Other >>\nendobj\n";
    // The suffix _00 or _01 on the font name selects the high byte of the code: in _01, byte 7
    // stands for 0x0107, which the map sends to 0041, whereas the range 0007–0009 gives _00's byte
    // 8 the value 0031.
    const QByteArray ps =
        "/FontName /ABCDEF+Sans_00 def\n/Encoding 256 array\ndup 3 /c03 put\ndup 4 /c04 put\n"
        "dup 5 /c05 put dup 6 /c06 put\ndup 8 /c08 put\ndup 10 /c0a put\ndup 11 /c0b put\n"
        "/CharStrings 9 dict dup begin\n/c03 3 def\n/c0a 10 def\n/c0b 11 def\nend readonly def\n"
        "FontName currentdict end definefont pop\n"
        "/FontName /ABCDEF+Sans_01 def\ndup 7 /c07 put\nFontName currentdict end definefont pop\n"
        "/FontName /XYZXYZ+Other_00 def\ndup 3 /c03 put\nFontName currentdict end definefont pop\n"
        "(/c03 stays outside a font) show\n";
    // Code 4 maps to two UTF-16 units and becomes uni00660066; code 10 maps to 00E4 again and
    // becomes uni00E4.1; code 11 has no entry and keeps c0b; the other font and the text outside
    // font definitions stay unchanged.
    const QByteArray named = PostScriptPrinter::UnicodeGlyphNames(pdf, ps);
    for (const char *expected : {"dup 3 /uni00E4 put", "dup 4 /uni00660066 put", "dup 5 /uni0057 put dup 6 /uni0061 put",
                                 "dup 8 /uni0031 put", "/uni00E4 3 def", "dup 10 /uni00E4.1 put", "/uni00E4.1 10 def",
                                 "dup 11 /c0b put", "/c0b 11 def", "/FontName /ABCDEF+Sans_01 def\ndup 7 /uni0041 put",
                                 "/FontName /XYZXYZ+Other_00 def\ndup 3 /c03 put", "(/c03 stays outside a font)"})
        QVERIFY2(named.contains(expected), expected);
}

void TestEps::printerPageSetUpCarriesTheDeviceSpace()
{
    // ps2write takes streams by their length: converting the line ends must keep lengths right.
    const QByteArray in = "%!PS-Adobe-3.0\n%%Page: 1 1\n%%PageBoundingBox: 0 0 2976 3912\n%%BeginPageSetup\n"
                          "4 0 obj\n<</Type/Page>>\nendobj\n%%EndPageSetup\n5 0 obj\n<</Length 6>>stream\nab\ncd\n"
                          "\nendstream\nendobj\n%%PageTrailer\n";
    // Length 6 covers "ab\ncd\n"; with both LFs turned into CR LF the stream is 8 bytes, and
    // Length is rewritten to match.
    const QByteArray out = PostScriptPrinter::DriverText(in);
    QVERIFY(out.contains("<</Length 8>>stream\r\nab\r\ncd\r\n\r\nendstream"));
    // The page size comes from %%PageBoundingBox; translating by its height and scaling 0.1, -0.1
    // flips the y axis and works in tenths of a point.
    QVERIFY(out.contains("<< /PageSize [2976 3912] >> setpagedevice\r\n"
                         "10 dict begin gsave 0 3912 translate 0.1 -0.1 scale\r\n%%EndPageSetup\r\n"
                         "grestore end\r\n"));
    QCOMPARE(out.count('\n'), out.count("\r\n"));
    // A stream whose length is elsewhere cannot be converted.
    QVERIFY(PostScriptPrinter::DriverText("1 0 obj\n<</Length 2 0 R>>stream\nab\nendstream\n").isEmpty());
    QVERIFY(PostScriptPrinter::DriverText("1 0 obj\n<</Length 99>>stream\nab\nendstream\n").isEmpty());
}

void TestEps::typeTextTypesAFileNameOnTheGermanLayout()
{
    RecordingSink sink;
    // On the German layout capitals come with Shift, ":" is Shift with ".", the backslash is AltGr
    // (Ctrl with Alt) with the ß key, and small letters go alone.
    TORAppRemote remote(&sink);
    QVERIFY(remote.TypeText("C:\\TEMP\\x.ps"));
    remote.TypeKeys("{ENTER}");
    const QString altGrSz = QString::fromUtf8("+Ctrl +Alt +ß -ß -Alt -Ctrl");
    QCOMPARE(describe(sink.strokes),
             "+Shift +C -C -Shift +Shift +. -. -Shift " + altGrSz
                 + " +Shift +T -T -Shift +Shift +E -E -Shift +Shift +M -M -Shift +Shift +P -P -Shift " + altGrSz
                 + " +X -X +. -. +P -P +S -S +Enter -Enter");
    // Scan codes of the keys: C, Shift, ß, Ctrl, Alt, Enter.
    QCOMPARE(sink.strokes.at(0).scan, 0x2A);
    QCOMPARE(sink.strokes.at(1).scan, 0x2E);
    QCOMPARE(sink.strokes.at(8).scan, 0x1D);
    QCOMPARE(sink.strokes.at(9).scan, 0x38);
    QCOMPARE(sink.strokes.at(10).scan, 0x0C);
    QCOMPARE(sink.strokes.last().scan, 0x1C);
    // Too long for the system to take: nothing at all.
    sink.strokes.clear();
    // Text of 1024 characters is refused as a whole: not even a prefix is sent.
    QVERIFY(!remote.TypeText(QString(1024, 'a')));
    QVERIFY(sink.strokes.isEmpty());
}

void TestEps::typeTextIsLiteralForEveryCharacter()
{
    // A name with every character of the key syntax, typed into a real field through the Qt sink.
    const QString name = QString::fromUtf8("C:\\TEMP\\Plan ~1+2^3%4§5{6}7(8)9&=/#'<>|@€ äöüÄÖÜß?_[x].ps");
    QDialog window;
    // The window bears the print-to-file dialog's title, which ForegroundTitle must report before
    // TypeText is used.
    window.setWindowTitle(PrintToFileDialog::Title());
    auto *edit = new QLineEdit(&window);
    (new QVBoxLayout(&window))->addWidget(edit);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    // Without a sink argument, the remote sends through the Qt sink into the focused field.
    TORAppRemote remote;
    QCOMPARE(remote.ForegroundTitle(), PrintToFileDialog::Title());
    QVERIFY(remote.TypeText(name));
    // Lets the posted key events reach the line edit before its text is compared.
    QCoreApplication::processEvents();
    QCOMPARE(edit->text(), name);
    // "~" is the tilde key with AltGr, not Enter.
    RecordingSink sink;
    TORAppRemote recorded(&sink);
    // TypeText types "~" as AltGr with the "+" key; only in TypeKeys does "~" stand for Enter.
    recorded.TypeText("~");
    QCOMPARE(describe(sink.strokes), "+Ctrl +Alt ++ -+ -Alt -Ctrl");
}

void TestEps::keySequences_data()
{
    // "+", "^" and "%" hold Shift, Ctrl and Alt for the next key, the byte \xA7 holds Ctrl with
    // Alt, parentheses hold a modifier over a group, braces name a key with an optional count, and
    // "~" is Enter.
    QTest::addColumn<QByteArray>("keys");
    QTest::addColumn<QString>("strokes");
    QTest::newRow("plain and capital") << QByteArray("aB") << "+A -A +Shift +B -B -Shift";
    QTest::newRow("shift") << QByteArray("+a") << "+Shift +A -A -Shift";
    QTest::newRow("ctrl") << QByteArray("^c") << "+Ctrl +C -C -Ctrl";
    QTest::newRow("alt") << QByteArray("%f") << "+Alt +F -F -Alt";
    QTest::newRow("altgr") << QByteArray("\xA7q") << "+Ctrl +Alt +Q -Q -Alt -Ctrl";
    QTest::newRow("group") << QByteArray("+(ab)") << "+Shift +A -A +B -B -Shift";
    QTest::newRow("group holds shift") << QByteArray("+(aB)") << "+Shift +A -A +B -B -Shift";
    QTest::newRow("nested groups") << QByteArray("^(+(x)y)") << "+Ctrl +Shift +X -X -Shift +Y -Y -Ctrl";
    // Inside the group "(" and ")" are typed with the Shift the group holds.
    QTest::newRow("brackets counted") << QByteArray("+(a(b)c)d") << "+Shift +A -A +8 -8 +B -B +9 -9 +C -C -Shift +D -D";
    QTest::newRow("named key group") << QByteArray("%{F4}") << "+Alt +F4 -F4 -Alt";
    QTest::newRow("repeat count") << QByteArray("{TAB 3}") << "+Tab -Tab +Tab -Tab +Tab -Tab";
    // A count below one still gives one press.
    QTest::newRow("count below one") << QByteArray("{tab 0}") << "+Tab -Tab";
    // "{}}" names the closing brace itself and types that character.
    QTest::newRow("closing brace") << QByteArray("{}}") << "+Shift +0 -0 -Shift";
    QTest::newRow("tilde is enter") << QByteArray("a~b") << "+A -A +Enter -Enter +B -B";
    // Each NL sends Enter followed by key code 10.
    QTest::newRow("new line") << QByteArray("{NL 2}") << "+Enter -Enter +10 -10 +Enter -Enter +10 -10";
    QTest::newRow("numpad") << QByteArray("{NUMPAD7}{numpad/}") << "+103 -103 +111 -111";
    // F25 is no key name, so its three characters are typed.
    QTest::newRow("function keys") << QByteArray("{F1}{F24}{F25}") << "+F1 -F1 +F24 -F24 +Shift +F -F -Shift +2 -2 +5 -5";
    QTest::newRow("shifted name") << QByteArray("{% 2}") << "+Shift +5 -5 -Shift +Shift +5 -5 -Shift";
    // An unknown name is typed as text, repeated count times.
    QTest::newRow("other name typed") << QByteArray("{ab 2}") << "+A -A +B -B +A -A +B -B";
    // A brace left open still names its key.
    QTest::newRow("unclosed brace") << QByteArray("{TAB") << "+Tab -Tab";
    QTest::newRow("shifted punctuation") << QByteArray(":") << "+Shift +. -. -Shift";
    QTest::newRow("nothing") << QByteArray() << "";
    // 1024 bytes are too long and nothing at all is sent.
    QTest::newRow("1024 bytes") << QByteArray(1024, 'a') << "";
}

void TestEps::keySequences()
{
    QFETCH(QByteArray, keys);
    QFETCH(QString, strokes);
    RecordingSink sink;
    TORAppRemote remote(&sink);
    remote.TypeKeys(keys);
    QCOMPARE(describe(sink.strokes), strokes);
}

void TestEps::keySequencesAreBounded()
{
    RecordingSink sink;
    TORAppRemote remote(&sink);
    remote.TypeKeys("{TAB 999999999}");
    // A count of 999999999 is cut to MaxRepeat presses of two strokes each.
    QCOMPARE(sink.strokes.size(), 2 * TORAppRemote::MaxRepeat);
    // Counts nested in groups would multiply; the whole call stops at its limit.
    sink.strokes.clear();
    QElapsedTimer clock;
    clock.start();
    // Nested counts would ask for 10^12 presses; the call stops after at most MaxStrokes plus
    // three strokes and well under ten seconds.
    remote.TypeKeys("+{+{+{+{x 1000} 1000} 1000} 1000}");
    QVERIFY(sink.strokes.size() <= TORAppRemote::MaxStrokes + 3);
    QVERIFY(clock.elapsed() < 10000);
    // Shift is let go even though the limit cut the sequence off.
    QCOMPARE(describe({sink.strokes.last()}), QString("-Shift"));
}

void TestEps::foregroundTitleIsCutAndTrimmed()
{
    RecordingSink sink;
    TORAppRemote remote(&sink);
    // An empty title stays empty, blanks are trimmed, and two blanks followed by 300 characters
    // come out as 252 characters.
    QCOMPARE(remote.ForegroundTitle(), QString());
    sink.title = "  Ausgabe in Datei umleiten  ";
    QCOMPARE(remote.ForegroundTitle(), QString("Ausgabe in Datei umleiten"));
    sink.title = "  " + QString(300, 'x');
    QCOMPARE(remote.ForegroundTitle(), QString(252, 'x'));
}

void TestEps::withWindow(const std::function<void(TPrintSelectForm *)> &check, const QString &bannerFile)
{
    // The check cases expect exactly this track: 20 trains on "Gleis 5" with the given banner
    // file.
    TORTrack *track = makeTrack("Gleis 5", 20);
    track->BannerFile = bannerFile;
    QVERIFY(m_window.Start({track}, true, false));
    bool ran = false;
    // The first modal dialog takes this handler; every dialog is rejected, and only the print
    // options form runs check, after the record is cleared so check sees only what the print
    // itself produces.
    m_window.responder->modalHandlers << [&](QDialog *d) {
        if (auto *w = qobject_cast<TPrintSelectForm *>(d)) {
            ran = true;
            m_window.responder->Clear();
            check(w);
        }
        return int(QDialog::Rejected);
    };
    m_window.form->Action(QStringLiteral("Print"))->trigger();
    QVERIFY(ran);
    // The open handlers set by checks capture their locals by reference, so they are cleared
    // before those locals are gone.
    Shell::SetOpenHandler({});
    m_window.Stop();
}

void TestEps::epsGroupAndBannerField()
{
    withWindow(
        [&](TPrintSelectForm *w) {
            QVERIFY(!w->meEPSDruck->isChecked());
            QVERIFY(!w->gbWerbung->isVisible());
            QCOMPARE(w->gbWerbung->title(), QString("EPS - Werbebanner"));
            // The banner path from the track appears trimmed of its blanks.
            QCOMPARE(w->eWerbung->text(), QString("/bilder/banner.eps"));
            w->meEPSDruck->trigger();
            QVERIFY(w->gbWerbung->isVisible());
            // The "&" mnemonic marker is removed before comparing.
            QCOMPARE(w->btEPSPrint->text().remove('&'), QString("EPS - Druck"));
            m_window.responder->fileAnswers << "/bilder/anderes.eps";
            w->btWerbung->click();
            QCOMPARE(w->eWerbung->text(), QString("/bilder/anderes.eps"));
            // The file dialog starts in the configured picture folder, with the pattern "*.eps"
            // and the default extension "eps".
            const MessageResponder::FileRequest req = m_window.responder->fileRequests.last();
            QCOMPARE(req.directory, Configuration().Picturepath);
            QCOMPARE(req.fileName, QString("*.eps"));
            QCOMPARE(req.defaultExtension, QString("eps"));
            // Cancelling the file dialog keeps the field.
            w->btWerbung->click();
            QCOMPARE(w->eWerbung->text(), QString("/bilder/anderes.eps"));
            // The PostScript printer is one of the printers to choose.
            if (haveGhostscript())
                QVERIFY(w->cbPrinter->findText(PostScriptPrinter::Name()) > 0);
        },
        "  /bilder/banner.eps ");
}

void TestEps::postScriptPrinterWritesEveryPageWithItsSetUp()
{
    if (!haveGhostscript())
        QSKIP("Ghostscript is not installed");
    withWindow([&](TPrintSelectForm *w) {
        // 20 trains at 8 rows per sheet give 8 + 8 + 4, three sheets.
        w->eMaxRows->setText("8"); // 20 trains: three sheets
        w->cbPrinter->setCurrentText(PostScriptPrinter::Name());
        const QString file = m_window.dir->filePath("plakat.ps");
        // Accepts the print-to-file dialog with the chosen file name and rejects any other dialog.
        m_window.responder->modalHandlers << [&](QDialog *d) {
            auto *dialog = qobject_cast<PrintToFileDialog *>(d);
            if (!dialog)
                return int(QDialog::Rejected);
            dialog->eFileName->setText(file);
            return int(QDialog::Accepted);
        };
        w->btPrint->click();
        QCOMPARE(m_window.responder->Texts(MessageResponder::Kind::Information), QStringList{PosterJob::MsgPrintDone()});
        QCOMPARE(m_window.responder->Texts(MessageResponder::Kind::Modal), QStringList{PrintToFileDialog::Title()});
        const QByteArray ps = readFile(file);
        QVERIFY(ps.startsWith("%!PS"));
        QCOMPARE(ps.count("\r\n%%EndPageSetup\r\n"), 3);
        QCOMPARE(ps.count('\n'), ps.count("\r\n"));
        // It is sound PostScript: converted back, it has the three sheets of the poster size.
        const QString pdf = m_window.dir->filePath("zurueck.pdf");
        TOREPS eps("b.eps", file, file, pdf, "0");
        QVERIFY(eps.ConvertToPdf(file, pdf, "0"));
        const QImage third = TestSupport::RenderPdfPage(pdf, 10, 3);
        QVERIFY(!third.isNull());
        // At 10 dpi the pixel width × 25.4 / 10 gives millimetres, which must lie within 5 of
        // 1050.
        QVERIFY(qAbs(third.width() * 25.4 / 10 - 1050) < 5);
        QVERIFY(TestSupport::RenderPdfPage(pdf, 10, 4).isNull());
    });
}

void TestEps::blankBannerFieldPrintsNothing()
{
    withWindow([&](TPrintSelectForm *w) {
        // A field holding only blanks counts as no banner: one message, the form stays open and
        // nothing is written.
        showBannerGroup(w, "   ");
        w->btEPSPrint->click();
        QCOMPARE(m_window.responder->Texts(), QStringList{TOREPS::MsgPathMissing()});
        QVERIFY(w->isVisible());
        QVERIFY(!QFileInfo::exists(Configuration().PostScriptPath));
    });
}

void TestEps::missingPrinterDriverEndsThePrint()
{
    withWindow([&](TPrintSelectForm *w) {
        // A configured printer that is not found gives two messages in this order and closes the
        // form.
        Configuration().PostScriptPrinterName = "Anderer PostScript-Drucker";
        showBannerGroup(w, exampleBanner());
        w->btEPSPrint->click();
        QCOMPARE(m_window.responder->Texts(), (QStringList{PosterJob::MsgNoPrinterDriver(), PosterJob::MsgPrintFailed()}));
        QVERIFY(!w->isVisible());
    });
}

void TestEps::timerTypesOnlyIntoTheDialogInFront()
{
    if (!haveGhostscript())
        QSKIP("Ghostscript is not installed");
    RecordingSink sink;
    // Every stroke the form's timer sends during the case goes into sink.
    SinkScope scope(&sink);
    withWindow([&](TPrintSelectForm *w) {
        showBannerGroup(w, exampleBanner());
        bool asked = false;
        m_window.responder->modalHandlers << [&](QDialog *d) {
            asked = qobject_cast<PrintToFileDialog *>(d) != nullptr;
            // Another window is in front: the ticks type nothing and the timer goes on.
            sink.title = "Haltweiser - Report Voreinstellungen";
            QTest::qWait(1200);
            // QVERIFY returns from the lambda on failure, whereas the handler itself must return
            // an int.
            [&] {
                QVERIFY(w->EpsTimer->isActive());
                QVERIFY(w->Remote());
                QVERIFY(sink.strokes.isEmpty());
            }();
            // The dialog comes to the front: the next tick types the name and Enter, then stops.
            sink.title = PrintToFileDialog::Title();
            QElapsedTimer waited;
            waited.start();
            while (w->EpsTimer->isActive() && waited.elapsed() < 10000)
                QTest::qWait(50);
            return int(QDialog::Rejected); // then the user cancels
        };
        w->btEPSPrint->click();
        QVERIFY(asked);
        QVERIFY(!w->EpsTimer->isActive());
        RecordingSink expected;
        // The reference records what TypeText of the print's file name followed by Enter would
        // send; the timer must have typed exactly that.
        TORAppRemote reference(&expected);
        // The print's own PostScript file, of the configured name.
        QCOMPARE(QFileInfo(w->EpsPostScriptFile()).fileName(), QFileInfo(Configuration().PostScriptPath).fileName());
        // The print's file has the configured name, but in another folder.
        QVERIFY(w->EpsPostScriptFile() != Configuration().PostScriptPath);
        reference.TypeText(w->EpsPostScriptFile());
        reference.TypeKeys("{ENTER}");
        QCOMPARE(describe(sink.strokes), describe(expected.strokes));
        // The remote lives only while the print waits; a cancelled dialog ends the print quietly.
        QVERIFY(!w->Remote());
        QCOMPARE(m_window.responder->Texts(MessageResponder::Kind::Error), QStringList());
        QVERIFY(w->isVisible());
    });
}

void TestEps::failedConversionRemovesTheFilesAndStillAsks()
{
    if (!haveGhostscript())
        QSKIP("Ghostscript is not installed");
    MemoryRegistry empty;
    // With an empty registry and the library path "0", conversion finds no library.
    RegistryScope scope(&empty);
    withWindow([&](TPrintSelectForm *w) {
        TConfiguration &cfg = Configuration();
        cfg.GhostScriptPath = "0";
        showBannerGroup(w, exampleBanner());
        m_window.responder->modalHandlers << [&](QDialog *d) {
            auto *dialog = qobject_cast<PrintToFileDialog *>(d);
            if (!dialog)
                return int(QDialog::Rejected);
            dialog->eFileName->setText(w->EpsPostScriptFile());
            return int(QDialog::Accepted);
        };
        // The question to open the PDF is answered Yes, yet nothing can be opened, as no PDF was
        // made.
        m_window.responder->confirmAnswers << true;
        QStringList opened;
        Shell::SetOpenHandler([&](const QString &f) {
            opened << f;
            return true;
        });
        w->btEPSPrint->click();
        using K = MessageResponder::Kind;
        QStringList shown;
        // Modal records are left out; the failure comes first, then the done message and the
        // question.
        for (const auto &r : m_window.responder->records)
            if (r.kind != K::Modal)
                shown << r.text;
        QCOMPARE(shown, (QStringList{TOREPS::MsgFailed(), PosterJob::MsgPrintDone(), PosterJob::MsgOpenEpsPdf()}));
        // The files in between went with the print; the configured names were never used.
        QVERIFY(!QFileInfo::exists(QFileInfo(w->EpsPostScriptFile()).absolutePath()));
        QVERIFY(!QFileInfo::exists(cfg.PostScriptPath) && !QFileInfo::exists(cfg.OutputPath));
        QVERIFY(!QFileInfo::exists(cfg.PDFPath));
        QVERIFY(opened.isEmpty()); // Yes, but there is no PDF to open
        QVERIFY(!w->isVisible());
    });
}

void TestEps::epsPrintEndToEnd()
{
    if (!haveGhostscript())
        QSKIP("Ghostscript is not installed");
    if (QStandardPaths::findExecutable("pdftoppm").isEmpty())
        QSKIP("pdftoppm is not installed");
    QElapsedTimer clock;
    clock.start();
    withWindow([&](TPrintSelectForm *w) {
        const TConfiguration &cfg = Configuration();
        showBannerGroup(w, exampleBanner());
        QString typed;
        m_window.responder->modalHandlers << [&](QDialog *d) {
            auto *dialog = qobject_cast<PrintToFileDialog *>(d);
            if (!dialog)
                return int(QDialog::Rejected);
            // The real dialog, answered by the window's timer; given up on after a while.
            QTimer::singleShot(20000, dialog, &QDialog::reject);
            // ExecModal has already shown the dialog, so it is hidden before exec shows it modally
            // again.
            dialog->hide();
            const int result = dialog->exec();
            typed = dialog->FileName();
            return result;
        };
        m_window.responder->confirmAnswers << true;
        QStringList opened;
        Shell::SetOpenHandler([&](const QString &f) {
            opened << f;
            return true;
        });
        w->btEPSPrint->click();
        QCOMPARE(typed, w->EpsPostScriptFile());
        QVERIFY(!QFileInfo::exists(QFileInfo(typed).absolutePath()));
        QCOMPARE(m_window.responder->Texts(MessageResponder::Kind::Error), QStringList());
        QCOMPARE(m_window.responder->Texts(MessageResponder::Kind::Information), QStringList{PosterJob::MsgPrintDone()});
        QCOMPARE(m_window.responder->Texts(MessageResponder::Kind::Confirmation), QStringList{PosterJob::MsgOpenEpsPdf()});
        // Only the configured PDF is opened, and the configured names of the files in between are
        // never left behind.
        QCOMPARE(opened, QStringList{cfg.PDFPath});
        QVERIFY(!QFileInfo::exists(cfg.PostScriptPath));
        QVERIFY(!QFileInfo::exists(cfg.OutputPath));
        QVERIFY(w->isVisible());
        QCOMPARE(w->cbPrinter->currentText(), PostScriptPrinter::Name());

        // The banner lies on the poster below the legend; the poster itself is there too.
        const int dpi = 20;
        const QImage page = TestSupport::RenderPdfPage(cfg.PDFPath, dpi);
        QVERIFY(!page.isNull());
        QCOMPARE(qRound(page.height() * 25.4 / dpi), 1380);
        // ColourAtMm samples at millimetre positions: two points inside the banner must be night
        // blue, the platform edge yellow, and a point above the banner not blue.
        QVERIFY2(isBannerBlue(TestSupport::ColourAtMm(page, dpi, 376, 1346)),
                 qPrintable(TestSupport::ColourAtMm(page, dpi, 376, 1346).name()));
        QVERIFY(isBannerBlue(TestSupport::ColourAtMm(page, dpi, 600, 1340)));
        const QColor edge = TestSupport::ColourAtMm(page, dpi, 60, 1374.5); // the yellow platform edge
        QVERIFY2(edge.red() > 200 && edge.green() > 150 && edge.blue() < 80, qPrintable(edge.name()));
        QVERIFY(!isBannerBlue(TestSupport::ColourAtMm(page, dpi, 376, 1300)));
        // The header's logo (dark blue box at the top right) and the grey column header.
        QVERIFY(TestSupport::ColourAtMm(page, dpi, 1000, 50).blue() > 80);
        QVERIFY(TestSupport::ColourAtMm(page, dpi, 500, 120).lightness() < 250);
        // When the variable is set, the rendered page is saved to the path it names.
        if (qEnvironmentVariableIsSet("HALTWEISER_KEEP_EPS_PAGE"))
            page.save(qEnvironmentVariable("HALTWEISER_KEEP_EPS_PAGE"));
    });
    // The whole case, rendering included, must take less than a minute.
    QVERIFY2(clock.elapsed() < 60000, qPrintable(QString::number(clock.elapsed())));
}

void TestEps::incompleteConfigurationPrintsNothing()
{
    // "Ini-Datei neu laden" stopped at a value that does not convert: neither print goes on.
    withWindow([&](TPrintSelectForm *w) {
        TConfiguration &cfg = Configuration();
        // These fields stand for a configuration reload that stopped at EPS_TOP in section EPS on
        // the value "abc".
        cfg.FailedKey = "EPS_TOP";
        cfg.FailedSection = "EPS";
        cfg.FailedValue = "abc";
        const QString message = PosterJob::MsgConfigurationIncomplete(cfg);
        QVERIFY(message.contains("\"EPS_TOP\""));
        w->btPrint->click();
        // The message names the key in quotes, then the print fails, and no file dialog is opened.
        QCOMPARE(m_window.responder->Texts(), (QStringList{message, PosterJob::MsgPrintFailed()}));
        QVERIFY(m_window.responder->fileRequests.isEmpty());
        // The failure fields are cleared before the window closes, so the configuration is
        // complete again for whatever runs next.
        cfg.FailedKey.clear();
        cfg.FailedSection.clear();
        cfg.FailedValue.clear();
    });
}

// QTEST_MAIN defines main() for this test class.
QTEST_MAIN(TestEps)
#include "tst_eps.moc"
