/*
 * Qt Test suite for the print options window and the poster job behind it, run headless through a
 * scripted responder. The first tests call PosterJob directly on hand-built tracks and settings to
 * check the scale, the page list and the collective track list. The others start the main window
 * through WindowFixture and trigger its Print action; the responder then hands the modal
 * TPrintSelectForm to a handler, which runs the checks inside the open window and rejects it.
 * Message boxes, confirmations, file requests and further dialogs are answered from queues on the
 * responder, and the texts shown are read back through shown(). For its lifetime, FakePrintSystem
 * stands in as the print system, so printer tests see scripted queues and can count and inspect
 * each job sent.
 */
#include "TestSupport.h"
#include "WindowFixture.h"
#include "app/TConfiguration.h"
#include "app/TMainForm.h"
#include "app/TORMain.h"
#include "app/Startup.h"
#include "grid/TORDataToGrid.h"
#include "model/TORTrack.h"
#include "model/TORTrain.h"
#include "platform/IniFile.h"
#include "platform/Messages.h"
#include "platform/PostScriptPrinter.h"
#include "platform/PrintSystem.h"
#include "platform/PrintToFileDialog.h"
#include "print/PosterJob.h"
#include "print/TPrintSelectForm.h"
#include "showcase/TORShowCase.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Builds a track at "Mannheim Hbf" whose trains leave every ten minutes from six o'clock, numbered
// from 500. Train i gets hour 6 + i / 6 and minute (i % 6) * 10, so i = 0 gives "06.00", i = 17
// gives "08.50" and i = 19 gives "09.10". The caller gets the track on the heap;
// collectiveTracksFollowTheMarkedOrderRows deletes its own with qDeleteAll.
TORTrack *makeTrack(const QString &no, int trains)
{
    auto *t = new TORTrack;
    t->No = no;
    t->Row1 = QStringLiteral("RM;;;Mannheim Hbf");
    for (int i = 0; i < trains; ++i) {
        // Both parts are padded to two digits with zeros, so minute 0 becomes "00" and hour 6
        // becomes "06".
        const QString time = QStringLiteral("%1.%2").arg(6 + i / 6, 2, 10, QLatin1Char('0')).arg((i % 6) * 10, 2, 10, QLatin1Char('0'));
        TORTrain *train = TestSupport::MakeTrain(time, QString::number(500 + i), {"L", "1", "2", "2"});
        train->Dest = QStringLiteral("Hamburg-Altona");
        t->Trains.push_back(train);
    }
    return t;
}

// The boxes and questions shown, without the titles of forms and file dialogs.
QStringList shown(const ScriptedResponder *r)
{
    QStringList texts;
    using K = MessageResponder::Kind;
    // The records keep the order in which they came in, so a test comparing whole lists also
    // checks the order of the messages.
    for (const auto &rec : r->records)
        if (rec.kind == K::Error || rec.kind == K::Warning || rec.kind == K::Information || rec.kind == K::Confirmation)
            texts << rec.text;
    return texts;
}

// Printer queues as a test wants them: missing, rejecting, stopped, A4 only. Each printer prints
// into a PDF file, and what was sent is recorded.
class FakePrintSystem : public PrintSystem {
public:
    // One entry per job reported through Job(); page size and orientation are read from the
    // printer's layout at that moment, which lets a test check which sheet actually went out.
    struct Sent {
        QString queue, title;
        int copies = 0;
        QPageSize::PageSizeId page = QPageSize::Custom;
        QPageLayout::Orientation orientation = QPageLayout::Portrait;
    };
    // The fake registers itself as the global print system and unregisters on destruction. Each
    // test declares it before calling withWindow, so it is in place for the whole life of the
    // window.
    explicit FakePrintSystem(const QString &folder) : m_folder(folder) { SetInstance(this); }
    ~FakePrintSystem() override { SetInstance(nullptr); }

    // A printer as it stands in the list: taking jobs and any size.
    TPrinterState &Add(const QString &name)
    {
        // operator[] creates the entry if the name is new, so calling Add twice returns the same
        // state. Tests keep the returned reference to change the queue later, after the window has
        // opened.
        TPrinterState &s = queues[name];
        s.Exists = true;
        return s;
    }
    QStringList Printers() override
    {
        QStringList names;
        // Only queues that exist and are reachable are listed; the QMap hands them out sorted by
        // name.
        for (auto it = queues.cbegin(); it != queues.cend(); ++it)
            if (it->Exists && it->Reachable)
                names << it.key();
        return names;
    }
    QString DefaultPrinter() override { return standard; }
    // An unknown name gives a default-constructed state.
    TPrinterState State(const QString &printer) override { return queues.value(printer); }
    std::unique_ptr<QPrinter> NewPrinter(const QString &printer) override
    {
        // A queue that was removed or marked as missing gets no printer at all.
        if (!queues.value(printer).Exists)
            return nullptr;
        auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setOutputFormat(QPrinter::PdfFormat);
        // The files are numbered 1.pdf, 2.pdf and so on by a counter that is never reset, so two
        // jobs from one fake never write into the same file.
        p->setOutputFileName(m_folder + QStringLiteral("/%1.pdf").arg(++m_files));
        // Every printer made here is tied to its queue, which is how QueueOf and Job know where
        // the printer was sent.
        owners[p.get()] = printer;
        return p;
    }
    // The queue is looked up by the printer object, so a test that rewrites owners, as the printer
    // dialog handlers do, changes the queue the program sees.
    QString QueueOf(const QPrinter &printer) override { return owners.value(&printer); }
    TJobState Job(const QPrinter &printer, const QDateTime &) override
    {
        // Each call adds one Sent entry, whatever the outcome, so sent.size() counts the jobs that
        // got as far as being reported.
        Sent s;
        s.queue = owners.value(&printer);
        s.title = printer.docName();
        s.copies = printer.copyCount();
        s.page = printer.pageLayout().pageSize().id();
        s.orientation = printer.pageLayout().orientation();
        sent << s;
        TJobState j;
        // The job's fate is the one the test has set; by default it is Queued.
        j.State = outcome;
        return j;
    }

    QMap<QString, TPrinterState> queues;
    QHash<const QPrinter *, QString> owners;   // a printer dialog may point one at another queue
    QString standard;
    TJobState::Outcome outcome = TJobState::Queued;
    QList<Sent> sent;

private:
    QString m_folder;
    int m_files = 0;
};

// Notes whether a progress box stood in front when the output file was asked for.
class FileFirstResponder : public ScriptedResponder {
public:
    // A file picked through a save dialog and one picked through PrintToFileDialog both count as
    // one request for the output file.
    QString SaveFile(const FileRequest &req) override
    {
        note();
        return ScriptedResponder::SaveFile(req);
    }
    int ExecModal(QDialog *dialog) override
    {
        // Only the print-to-file dialog counts; any other modal dialog goes straight on to the
        // scripted answer.
        if (qobject_cast<PrintToFileDialog *>(dialog))
            note();
        return ScriptedResponder::ExecModal(dialog);
    }
    int asked = 0;
    bool progressInFront = false;

private:
    void note()
    {
        ++asked;
        // A real file dialog runs its own event loop, in which a progress box already made comes up.
        QCoreApplication::processEvents();
        // Any QProgressDialog among the top-level widgets counts, so the flag records whether one
        // existed when the file was asked for.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<QProgressDialog *>(w))
                progressInFront = true;
    }
};

// With HALTWEISER_SCREENSHOTS set, a window or a message is saved there as the user sees it.
QString shotsFolder() { return qEnvironmentVariable("HALTWEISER_SCREENSHOTS"); }

// Does nothing unless the screenshot folder is set; otherwise it shows the widget, fits its size
// and waits 50 ms so the widget is painted before it is grabbed.
void shootWindow(QWidget *w, const QString &name)
{
    if (shotsFolder().isEmpty())
        return;
    w->show();
    w->adjustSize();
    QTest::qWait(50);
    w->grab().save(shotsFolder() + "/" + name + ".png");
}

// Shows a real QMessageBox through GuiResponder, saves a picture of it and closes it again, then
// puts back the responder that was active before.
void shootMessage(const QString &name, MessageResponder::Kind kind, const QString &text)
{
    if (shotsFolder().isEmpty())
        return;
    GuiResponder gui;
    MessageResponder *previous = Messages::Responder();
    Messages::SetResponder(&gui);
    // The timer has to be armed before the blocking call below. After 300 ms it grabs the modal
    // box, then clicks its last button so the modal call returns.
    QTimer::singleShot(300, [name] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            box->grab().save(shotsFolder() + "/" + name + ".png");
            box->buttons().constLast()->click();
        }
    });
    if (kind == MessageResponder::Kind::Confirmation)
        Messages::Confirm(text);
    else
        gui.Show(kind, text);
    // Restoring the previous responder lets the test's scripted answers work again after the
    // picture has been taken.
    Messages::SetResponder(previous);
}

// Runs pdftotext with "-" as the output, so the text arrives on standard output; it waits up to 60
// seconds. If the tool fails, the result is an empty string, and every contains() check on it
// fails.
QString pdfText(const QString &file)
{
    QProcess p;
    p.start(QStandardPaths::findExecutable("pdftotext"), {file, "-"});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}
} // namespace

// Each slot starts its own window through m_window and stops it before returning, so no state is
// carried from one test to the next.
class TestPrintOptions : public QObject {
    Q_OBJECT
private slots:
    // Qt's own dialogs speak German as in the program; the preview's buttons are found in German.
    void initTestCase() { QVERIFY(Startup::InstallQtTranslations()); }
    void scale_data();
    void scale();
    void collectiveTracksFollowTheMarkedOrderRows();
    void everyPageKeepsTheScaleOfItsTrack();

    void openingResetsTheOptions();
    void modeSwitches();
    void trainsPerSheetIsCheckedWhenLeft();
    void noPageNoWindow();
    void emptyCollectiveListEndsThePrint();
    void printToPdfFile();
    void previewShowsEveryPage();
    void findingsAreListedBeforePrinting();
    void iniReloadTakesTheFileAsItIsNow();

    void headShowsWhatWillPrint();
    void severalTracksAskForTheFileBeforeTheProgress_data();
    void severalTracksAskForTheFileBeforeTheProgress();
    void printerFailuresAreTold_data();
    void printerFailuresAreTold();
    void vanishedPrinterIsNotReplaced();
    void printerChoiceKeepsItsSettings();
    void sheetThePrinterDoesNotKnow();
    void previewPrintsLikeThePrintButton();

private:
    // Opens the print options on the fixture's active page and runs check inside the window.
    void withWindow(const std::function<void(TPrintSelectForm *)> &check);
    // Holds the main window, its scripted responder and a temporary folder for output files while
    // a test runs.
    WindowFixture m_window;
};

void TestPrintOptions::scale_data()
{
    // Each row gives the typed sheet height, width and trains per sheet, the DIN A4 and collective
    // switches, the stretch, the train count, and the expected result. The margin columns hold NaN
    // where the scale computation must leave that margin unchanged.
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<bool>("dinA4");
    QTest::addColumn<bool>("collective");
    QTest::addColumn<int>("stretch");
    QTest::addColumn<int>("trains");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("bottom");   // NaN: unchanged
    QTest::addColumn<double>("left");     // NaN: unchanged
    // In the first row 1050 / 1065 * 100 gives about 98.59 and the bottom margin becomes 30. In
    // the second, 40 / 56 * 100 gives about 71.43, and the left margin becomes (20 + 1050 - 1025.1
    // * 40 / 56) / 2 = (1070 - 732.21) / 2, about 168.89.
    const double none = qQNaN();
    // More rows fit than there are trains: the width caps the scale at 1050/1065.
    QTest::newRow("20 trains") << "1380" << "1050" << "56" << false << false << 0 << 20 << true
                               << 1050.0 / 1065 * 100 << 30.0 << none;
    // 40 rows fit; 56 trains shrink the poster, which is then centred on the sheet.
    QTest::newRow("56 trains") << "1380" << "1050" << "56" << false << false << 0 << 56 << true
                               << 40.0 / 56 * 100 << -457.0 << (20 + 1050 - 1025.1 * 40 / 56) / 2;
    // 60 trains, but at most 42 to a sheet: the scale is 40 / 42 * 100, about 95.24, and the left
    // margin is (1070 - 976.29) / 2, about 46.86.
    QTest::newRow("trains per sheet caps the count") << "1380" << "1050" << "42" << false << false << 0 << 60
                                                     << true << 40.0 / 42 * 100 << -19.0
                                                     << (20 + 1050 - 1025.1 * 40 / 42) / 2;
    // The proof sheet is 297 wide, so the scale is 297 / 1065 * 100, about 27.89, and the bottom
    // margin is set to -2000.
    QTest::newRow("DIN A4") << "210" << "297" << "15" << true << false << 0 << 20 << true
                            << 297.0 / 1065 * 100 << -2000.0 << none;
    // A stretch of 90 multiplies the DIN A4 scale by 1 + 90 / 100 = 1.9, giving about 52.99.
    QTest::newRow("DIN A4 stretched") << "210" << "297" << "15" << true << false << 90 << 20 << true
                                      << 297.0 / 1065 * 100 * 1.9 << -2000.0 << none;
    // The collective poster counts the rows that fit, limited by the trains per sheet.
    QTest::newRow("collective") << "1380" << "1050" << "7" << false << true << 0 << 0 << true
                                << 1050.0 / 1065 * 100 << 30.0 << none;
    // Sizes typed with a decimal comma must give the same result as the plain numbers in the first
    // row.
    QTest::newRow("decimal comma") << "1380,0" << "1050,0" << "56" << false << false << 0 << 20 << true
                                   << 1050.0 / 1065 * 100 << 30.0 << none;
    // A height that is not a number is refused: Ok is false, the scale is 0 and no margin changes.
    QTest::newRow("height unreadable") << "hoch" << "1050" << "56" << false << false << 0 << 20 << false
                                       << 0.0 << none << none;
    // Zero trains on a single-track poster are refused in the same way.
    QTest::newRow("no trains") << "1380" << "1050" << "56" << false << false << 0 << 0 << false << 0.0
                               << none << none;
    // An empty trains-per-sheet field is refused as well.
    QTest::newRow("rows empty") << "1380" << "1050" << "" << false << false << 0 << 20 << false << 0.0
                                << none << none;
}

// Builds the settings of one row and calls PosterJob::ComputeScale with the report geometry for
// those settings, then compares every part of the result.
void TestPrintOptions::scale()
{
    QFETCH(QString, height);
    QFETCH(QString, width);
    QFETCH(QString, rows);
    QFETCH(bool, dinA4);
    QFETCH(bool, collective);
    QFETCH(int, stretch);
    QFETCH(int, trains);
    QFETCH(bool, ok);
    QFETCH(double, scale);
    QFETCH(double, bottom);
    QFETCH(double, left);
    TPrintSettings s;
    s.HeightText = height;
    s.WidthText = width;
    s.MaxRowsText = rows;
    s.DinA4 = dinA4;
    // Header and legend are on exactly when the sheet is not DIN A4, which matches what the DIN A4
    // box does in modeSwitches.
    s.Header = s.Legend = !dinA4;
    s.Collective = collective;
    s.Stretch = stretch;
    const TScaleResult r = PosterJob::ComputeScale(s, trains, TReportGeometry::Of(s.Header, s.Legend));
    QCOMPARE(r.Ok, ok);
    // The scale is compared within 1e-6 because the expected values come from divisions; on
    // failure the message shows the scale that was computed.
    QVERIFY2(qAbs(r.Scale - scale) < 1e-6, qPrintable(QString::number(r.Scale)));
    QCOMPARE(r.BottomChanged, !qIsNaN(bottom));
    // The bottom margin is compared exactly, because the rows give it as a whole number.
    if (r.BottomChanged)
        QCOMPARE(r.BottomMargin, bottom);
    // The left margin is derived by division, so it is compared with a tolerance.
    QCOMPARE(r.LeftChanged, !qIsNaN(left));
    if (r.LeftChanged)
        QVERIFY(qAbs(r.LeftMargin - left) < 1e-6);
}

void TestPrintOptions::everyPageKeepsTheScaleOfItsTrack()
{
    // The second track has fewer trains: its poster is scaled up on its own.
    const QList<TORTrack *> tracks = {makeTrack("Gleis 5", 30), makeTrack("Gleis 7", 9)};
    // The window is started so that Configuration() and the rest of the program are loaded for
    // BuildPages.
    QVERIFY(m_window.Start(tracks, true, false));
    TPrintSettings s;
    s.HeightText = QStringLiteral("1380");
    s.WidthText = QStringLiteral("3000");
    s.MaxRowsText = QStringLiteral("20");
    // Both the typed text and the committed number are set to 20, so the limit is the same
    // whichever one BuildPages reads.
    s.CommittedMaxRows = 20;
    QList<TPosterPage> pages;
    QList<TScaleResult> scales;
    // With a scale list passed in, BuildPages fills one scale per page, which the next line
    // checks.
    QVERIFY(PosterJob::BuildPages(Configuration(), nullptr, s, tracks, pages, &scales));
    QCOMPARE(scales.size(), pages.size());
    const TReportGeometry g = TReportGeometry::Of(s.Header, s.Legend);
    // With 20 trains to a sheet, the 9-train track fills fewer rows than the 30-train track, so
    // its scale must come out larger.
    const double full = PosterJob::ComputeScale(s, 30, g).Scale, short9 = PosterJob::ComputeScale(s, 9, g).Scale;
    QVERIFY(full < short9);
    // The sheets of the first track, then those of the second, each with its track's scale.
    qsizetype second = 0;
    // This counts the leading pages that carry the first track's scale. At least one such page
    // must exist, at least one page must follow it, and every page after them must carry the
    // second track's scale.
    while (second < scales.size() && scales[second].Scale == full)
        ++second;
    QVERIFY(second >= 1 && second < scales.size());
    for (qsizetype i = second; i < scales.size(); ++i)
        QCOMPARE(scales[i].Scale, short9);
    // The EPS placements follow the pages one to one and take over each page's scale, so the first
    // placement has the first track's scale and the last has the second's.
    const QList<TEpsPlacement> placements = PosterJob::EpsPlacements(Configuration(), s, scales);
    QCOMPARE(placements.size(), pages.size());
    QCOMPARE(placements.first().Scale, full);
    QCOMPARE(placements.last().Scale, short9);
    m_window.Stop();
}

void TestPrintOptions::collectiveTracksFollowTheMarkedOrderRows()
{
    // Tracks "1", "2" and "2a" exist; the show case also lists "3", which has no track.
    QList<TORTrack *> tracks = {makeTrack("Gleis 1", 1), makeTrack("Gleis 2", 1), makeTrack("Gleis 2a", 1)};
    TORShowCase sc;
    for (const char *gleis : {"2a", "3", "1", "2"}) {
        auto *row = new TORShowCaseRows;
        row->Gleis = QString::fromLatin1(gleis);
        // Every row except the one for "2" is marked as a complete track.
        row->CompleteTrack = QByteArray(gleis) != "2";
        sc.AppendRow(row);
    }
    const QList<TORTrack *> list = PosterJob::CollectiveTracks(&sc, tracks);
    // The result follows the rows' order, "2a" before "1". It leaves out "3", which has no track,
    // and "2", which is not marked.
    QCOMPARE(list, (QList<TORTrack *>{tracks[2], tracks[0]}));
    // Without a show case the list is empty rather than all tracks.
    QVERIFY(PosterJob::CollectiveTracks(nullptr, tracks).isEmpty());
    // These tracks were never handed to a window, so the test deletes them itself.
    qDeleteAll(tracks);
}

void TestPrintOptions::withWindow(const std::function<void(TPrintSelectForm *)> &check)
{
    // Two tracks are used, "Gleis 5" with 20 trains and "Gleis 7" with 3, so all-tracks and
    // per-track counts differ in the tests.
    QVERIFY(m_window.Start({makeTrack("Gleis 5", 20), makeTrack("Gleis 7", 3)}, true, false));
    TORDataToGrid::Instance().ShowCase()->StationName = QStringLiteral("Mannheim Hbf");
    bool ran = false;
    // The handler is appended to the responder's list; dialogs that are not the print form are
    // rejected as well.
    m_window.responder->modalHandlers << [&](QDialog *d) {
        auto *w = qobject_cast<TPrintSelectForm *>(d);
        if (w) {
            ran = true;
            check(w);
        }
        // Rejecting the form lets the Print action return once the check has run inside the open
        // window.
        return int(QDialog::Rejected);
    };
    m_window.form->Action(QStringLiteral("Print"))->trigger();
    // This fails if the print form never opened, for example because the action showed a message
    // instead.
    QVERIFY(ran);
    m_window.Stop();
}

void TestPrintOptions::openingResetsTheOptions()
{
    QVERIFY(m_window.Start({makeTrack("Gleis 5", 20)}, true, false));
    // Counts the openings, so the expected language can differ between the first opening and the
    // second.
    int opened = 0;
    auto check = [&](QDialog *d) {
        auto *w = qobject_cast<TPrintSelectForm *>(d);
        if (!w)
            return 0;
        ++opened;
        // QCOMPARE and QVERIFY return from the enclosing function when they fail; the immediately
        // called void lambda lets them do so while the handler still returns an int.
        [&] {
            QCOMPARE(w->windowTitle().left(25), QStringLiteral("Report Voreinstellungen: "));
            QCOMPARE(w->lTrack->text(), QStringLiteral("Gleis 5"));
            QCOMPARE(w->eHoehe->text(), QStringLiteral("1380"));
            QCOMPARE(w->eBreite->text(), QStringLiteral("1050"));
            QCOMPARE(w->eMaxRows->text(), QStringLiteral("56"));
            QVERIFY(w->cbHeader->isChecked() && w->cbLegende->isChecked() && !w->cbDinA4->isChecked());
            QVERIFY(!w->TTrackStretch->isEnabled());
            QVERIFY(!w->SammelHWS1->isChecked());
            // The fixture has no real printers, so the PDF printer is what the form chooses.
            QCOMPARE(w->cbPrinter->currentText(), TPrintSelectForm::PdfPrinterName());
            // The language is the one of the last print.
            QCOMPARE(w->languageButtons->checkedId(), opened == 1 ? 0 : 3);
            QCOMPARE(w->Settings().Language, opened == 1 ? 0 : 3);
        }();
        // Changes of one opening are gone at the next, except the language.
        w->cbDinA4->setChecked(true);
        w->SammelHWS1->setChecked(true);
        w->eMaxRows->setText(QStringLiteral("9"));
        // Choosing language 3 here is the one change the second opening is expected to keep.
        w->languageButtons->button(3)->click();
        return 0;
    };
    // One handler per opening: the Print action is triggered twice and each opening is checked
    // once.
    m_window.responder->modalHandlers << check << check;
    m_window.form->Action(QStringLiteral("Print"))->trigger();
    m_window.form->Action(QStringLiteral("Print"))->trigger();
    QCOMPARE(opened, 2);
    m_window.Stop();
}

void TestPrintOptions::modeSwitches()
{
    withWindow([](TPrintSelectForm *w) {
        // Switching on DIN A4 fills in the A4 landscape sizes and 15 trains per sheet, locks the
        // size fields, and switches header and legend off.
        w->cbDinA4->click();
        QCOMPARE(w->eHoehe->text(), QStringLiteral("210"));
        QCOMPARE(w->eBreite->text(), QStringLiteral("297"));
        QCOMPARE(w->eMaxRows->text(), QStringLiteral("15"));
        QVERIFY(!w->eHoehe->isEnabled() && !w->eBreite->isEnabled());
        QVERIFY(!w->cbHeader->isChecked() && !w->cbLegende->isChecked());
        QVERIFY(w->TTrackStretch->isEnabled());
        // Only the slider position is set; the form turns slider 30 into a Stretch of 90.
        w->TTrackStretch->setValue(30);
        QCOMPARE(w->Settings().Stretch, 90);
        QVERIFY(w->Settings().DinA4);
        // Asking for the header leaves the proof mode and its sheet.
        w->cbHeader->click();
        QVERIFY(w->cbHeader->isChecked());
        QVERIFY(!w->cbDinA4->isChecked());
        QCOMPARE(w->eHoehe->text(), QStringLiteral("1380"));
        QCOMPARE(w->eBreite->text(), QStringLiteral("1050"));
        QCOMPARE(w->eMaxRows->text(), QStringLiteral("56"));
        QVERIFY(w->eHoehe->isEnabled());
        QVERIFY(!w->TTrackStretch->isEnabled());
        QCOMPARE(w->Settings().Stretch, 0);
        // What the proof switched off comes back with the poster sheet.
        QVERIFY(w->cbLegende->isChecked());
        // The legend does the same from the proof mode.
        w->cbDinA4->click();
        // Clicking the legend in proof mode leaves DIN A4 as the header did, and brings the poster
        // width and the header back.
        w->cbLegende->click();
        QVERIFY(!w->cbDinA4->isChecked());
        QCOMPARE(w->eBreite->text(), QStringLiteral("1050"));
        QVERIFY(w->cbHeader->isChecked());
        // Leaving the proof by its own box restores both; what was off before stays off.
        w->cbLegende->click();
        // The legend is switched off before DIN A4 is entered. Leaving DIN A4 then restores the
        // header but keeps the legend off, because the legend was off before.
        w->cbDinA4->click();
        w->cbDinA4->click();
        QVERIFY(w->cbHeader->isChecked());
        QVERIFY(!w->cbLegende->isChecked());
    });
}

void TestPrintOptions::trainsPerSheetIsCheckedWhenLeft()
{
    QStringList texts;
    withWindow([&](TPrintSelectForm *w) {
        w->show();
        w->eMaxRows->setFocus();
        w->eMaxRows->selectAll();
        // The keys are typed over the selected text, so the field then holds only "7".
        QTest::keyClicks(w->eMaxRows, "7");
        // Typed but not confirmed: the scale reads the field, the collective limit keeps 56.
        QCOMPARE(w->Settings().MaxRowsText.trimmed(), QStringLiteral("7"));
        QCOMPARE(w->CommittedMaxRows(), 56);
        // editingFinished is invoked directly, as when the field is left; only then is the
        // committed limit taken from the field.
        QMetaObject::invokeMethod(w->eMaxRows, "editingFinished");
        QCOMPARE(w->CommittedMaxRows(), 7);
        // The field shows its number and nothing else.
        QCOMPARE(w->eMaxRows->displayText(), QStringLiteral("7"));
        // Emptied by the user and left: the number is refused.
        w->activateWindow();
        // Key events only reach the field once the form is the active window.
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->eMaxRows->setFocus();
        w->eMaxRows->selectAll();
        // Two backspaces clear the selected text. Tab then leaves the field, which sets it to "0",
        // shows the error once and keeps the committed limit at 7.
        QTest::keyClick(w->eMaxRows, Qt::Key_Backspace);
        QTest::keyClick(w->eMaxRows, Qt::Key_Backspace);
        QTest::keyClick(w->eMaxRows, Qt::Key_Tab);
        QCOMPARE(w->eMaxRows->text(), QStringLiteral("0"));
        QCOMPARE(w->CommittedMaxRows(), 7);
        // The shown messages are read here, inside the open window, before the fixture is stopped.
        texts = shown(m_window.responder);
        w->hide();
    });
    QCOMPARE(texts, QStringList{"Keine gültige Zahl!"});
}

void TestPrintOptions::noPageNoWindow()
{
    QVERIFY(m_window.Start({}, true, false));
    // With every page removed, the Print action has no page to print and only tells so.
    m_window.form->PageControl()->clear();
    m_window.form->Action(QStringLiteral("Print"))->trigger();
    QCOMPARE(m_window.responder->Texts(), QStringList{PosterJob::MsgNoPage()});
    // The order page prints nothing and says nothing.
    m_window.Stop();
    // With one track the window also has the order page, which the loop below finds by its tab
    // text and makes current.
    QVERIFY(m_window.Start({makeTrack("Gleis 1", 1)}, true, false));
    QTabWidget *pages = m_window.form->PageControl();
    for (int i = 0; i < pages->count(); ++i)
        if (pages->tabText(i) == QLatin1String(TORDataToGrid::ShowcasePageName))
            pages->setCurrentIndex(i);
    // The responder is cleared after start-up, so the check below sees only what the Print action
    // produced.
    m_window.responder->Clear();
    m_window.form->Action(QStringLiteral("Print"))->trigger();
    QCOMPARE(m_window.responder->Texts(), QStringList());
    // The order page neither shows a message nor leaves a record of any other kind.
    QCOMPARE(m_window.responder->records.size(), 0);
    m_window.Stop();
}

void TestPrintOptions::emptyCollectiveListEndsThePrint()
{
    bool closed = false;
    withWindow([&](TPrintSelectForm *w) {
        // The fixture's show case has no marked rows, so the collective poster has no tracks.
        w->SammelHWS1->setChecked(true);
        m_window.responder->Clear();
        w->show();
        w->btPrint->click();
        // The form has closed by the time the click returns; two messages follow in order, first
        // no tracks and then that the print failed.
        closed = !w->isVisible();
        QCOMPARE(shown(m_window.responder),
                 (QStringList{PosterJob::MsgNoCollectiveTracks(), PosterJob::MsgPrintFailed()}));
    });
    QVERIFY(closed);
}

void TestPrintOptions::printToPdfFile()
{
    // The PDF's text is read with pdftotext, so the test cannot run without it.
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        QSKIP("pdftotext is not installed");
    QString file;
    QStringList texts;
    withWindow([&](TPrintSelectForm *w) {
        file = m_window.dir->filePath("gleis5.pdf");
        m_window.responder->Clear();
        // The next file request is answered with this path, and the PDF printer writes there.
        m_window.responder->fileAnswers << file;
        w->btPrint->click();
        texts = shown(m_window.responder);
        QVERIFY(QFileInfo::exists(file));
        const QString text = pdfText(file);
        for (const char *expected : {"Wagenreihungsplan", "Gleis 5", "01.01.2025 - 31.12.2025", "Mannheim Hbf",
                                     "Hamburg-Altona", "06:00", "08:50"})
            QVERIFY2(text.contains(QLatin1String(expected)), expected);
        // Printing again to the same file asks before it overwrites.
        m_window.responder->Clear();
        m_window.responder->fileAnswers << file;
        // The overwrite question is answered "no".
        m_window.responder->confirmAnswers << false;
        // An unchanged modification time shows that the refused print did not touch the file.
        const QDateTime before = QFileInfo(file).lastModified();
        w->btPrint->click();
        // Refused, the print is called off: the question only, no "Druck beendet !".
        QCOMPARE(shown(m_window.responder).size(), 1);
        QCOMPARE(QFileInfo(file).lastModified(), before);
        // Cancelling the file dialog is no finished print either.
        m_window.responder->Clear();
        // No file answer is queued this time; the request ends without a file, no message follows
        // and the form stays open.
        w->btPrint->click();
        QCOMPARE(shown(m_window.responder), QStringList());
        QVERIFY(w->isVisible());
    });
    QCOMPARE(texts, QStringList{PosterJob::MsgPrintDone()});
}

void TestPrintOptions::previewShowsEveryPage()
{
    int pages = -1;
    QString title;
    withWindow([&](TPrintSelectForm *w) {
        // At 8 trains to a sheet, the 20 trains of "Gleis 5" make ceil(20 / 8) = 3 sheets.
        w->eMaxRows->setText(QStringLiteral("8"));
        // Prepended, so this handler sees the preview dialog before the one that withWindow added.
        m_window.responder->modalHandlers.prepend([&](QDialog *d) {
            auto *preview = qobject_cast<QPrintPreviewDialog *>(d);
            if (!preview)
                return 0;
            title = preview->windowTitle();
            auto *widget = preview->findChild<QPrintPreviewWidget *>();
            if (widget) {
                // The preview is rendered first, so that pageCount reflects the printed pages.
                widget->updatePreview();
                pages = widget->pageCount();
            }
            return 0;
        });
        w->ShowPreview();
    });
    QCOMPARE(title, QStringLiteral("Vorschau"));
    // The count 3 is the 20 trains at 8 to a sheet, as set above.
    QCOMPARE(pages, 3); // 20 trains, 8 per sheet
}

void TestPrintOptions::findingsAreListedBeforePrinting()
{
    // The test writes a value into this key of the loaded settings to make the poster check report
    // a finding, then puts the user's own value back.
    const QString section = QStringLiteral("CMYK_RGB_COLORS"), key = QStringLiteral("CMYK_TRAINTYPE_ICE");
    QStringList summaries, lists;
    QStringList firstAsked, secondAsked, cleanAsked;
    bool cancelledWrote = true, anywayWrote = false;
    withWindow([&](TPrintSelectForm *w) {
        // The user's own pale yellow for the train type: kept, but the check names it.
        IniFile *ini = TORMain::Instance().Ini.get();
        QVERIFY(ini);
        // The user's own value is saved here and written back after the two checked prints.
        const QString own = ini->ReadString(section, key, QString());
        ini->WriteString(section, key, QStringLiteral("0-0-100-0"));
        auto answer = [&](int result) {
            // The result is captured by value, so each handler returns the answer it was made
            // with. Dialogs other than the poster check are rejected.
            return [&, result](QDialog *d) {
                if (d->objectName() != QLatin1String("PosterCheckDialog"))
                    return int(QDialog::Rejected);
                const QList<QLabel *> labels = d->findChildren<QLabel *>();
                summaries << (labels.isEmpty() ? QString() : labels.first()->text());
                auto *list = d->findChild<QPlainTextEdit *>(QStringLiteral("findings"));
                lists << (list ? list->toPlainText() : QString());
                QStringList buttons;
                for (QPushButton *b : d->findChildren<QPushButton *>())
                    buttons << b->text();
                // Each poster check adds two entries to lists, the findings text and then the
                // button captions, so lists.at(1) holds the buttons of the first check.
                lists << buttons.join('|');
                return result;
            };
        };
        const QString file = m_window.dir->filePath("pruefung.pdf");
        m_window.responder->Clear();
        // The first poster check is cancelled, so nothing may be written and nothing shown.
        m_window.responder->modalHandlers << answer(QDialog::Rejected);
        m_window.responder->fileAnswers << file;
        w->btPrint->click();
        firstAsked = shown(m_window.responder);
        cancelledWrote = QFileInfo::exists(file);
        // The unused file answer is dropped, so it cannot answer the next print's request.
        m_window.responder->fileAnswers.clear();

        m_window.responder->Clear();
        // The second poster check says print anyway, so the file is written and the done message
        // follows.
        m_window.responder->modalHandlers << answer(QDialog::Accepted);
        m_window.responder->fileAnswers << file;
        w->btPrint->click();
        secondAsked = shown(m_window.responder);
        anywayWrote = QFileInfo::exists(file);

        // With the original colour back, the third print shows no poster check, which is why
        // exactly two summaries are expected.
        ini->WriteString(section, key, own);
        m_window.responder->Clear();
        m_window.responder->fileAnswers << m_window.dir->filePath("sauber.pdf");
        w->btPrint->click();
        cleanAsked = shown(m_window.responder);
    });
    // Two summaries: the cancelled and the accepted print. The clean print after that must not add
    // a third.
    QCOMPARE(summaries.size(), 2);
    QVERIFY2(summaries.first().startsWith("Plakatprüfung: ") && summaries.first().endsWith(" Hinweise"),
             qPrintable(summaries.first()));
    QVERIFY2(lists.first().startsWith("Blatt 1, Gleis 5, 06.00 ICE 500: Zugnummer \"ICE\" zu kontrastarm"),
             qPrintable(lists.first()));
    // The first check offered exactly two buttons, print anyway and cancel.
    QCOMPARE(lists.at(1), QStringLiteral("Trotzdem drucken|Abbrechen"));
    QVERIFY(!cancelledWrote);
    QCOMPARE(firstAsked, QStringList());
    QVERIFY(anywayWrote);
    QCOMPARE(secondAsked, QStringList{PosterJob::MsgPrintDone()});
    QCOMPARE(cleanAsked, QStringList{PosterJob::MsgPrintDone()});
}

void TestPrintOptions::iniReloadTakesTheFileAsItIsNow()
{
    QVERIFY(m_window.Start({makeTrack("Gleis 5", 2)}, true, false));
    // The number of train types before the reload; the reload must keep it, not add to it.
    const size_t types = TORMain::Instance().TrainTypes.size();
    QVERIFY(types > 0);
    const QString ini = TORMain::Instance().ConfigurationPath();
    QFile f(ini);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The file on disk is read and changed directly. Both checks need the values exactly as
    // written, with the decimal comma.
    QByteArray text = f.readAll();
    f.close();
    QVERIFY(text.contains("\nSIZE_Wagon_Long_WIDTH=34,4"));
    QVERIFY(text.contains("\nICE=InterCityExpress"));
    // Both a size and a catalogue entry change, so the reload is checked for the settings and for
    // the train types.
    text.replace("\nSIZE_Wagon_Long_WIDTH=34,4", "\nSIZE_Wagon_Long_WIDTH=35,5");
    text.replace("\nICE=InterCityExpress", "\nICE=Intercity-Express");
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
    f.close();
    // The reload is triggered from the form's own action while it is open; returning 0 closes the
    // form.
    m_window.responder->modalHandlers << [](QDialog *d) {
        if (auto *w = qobject_cast<TPrintSelectForm *>(d))
            w->IniReload->trigger();
        return 0;
    };
    m_window.form->Action(QStringLiteral("Print"))->trigger();
    // 35,5 in the file must come back as 35.5, the value just written.
    QCOMPARE(Configuration().Real("SIZE_Wagon_Long_WIDTH"), 35.5);
    // The catalogue is replaced, not appended to: the changed entry is the one found.
    QCOMPARE(TORMain::Instance().TrainTypes.size(), types);
    QCOMPARE(TORMain::Instance().FindTrainType("ICE")->LongName, QStringLiteral("Intercity-Express"));
    m_window.Stop();
}

void TestPrintOptions::headShowsWhatWillPrint()
{
    QStringList heads;
    QString proposed;
    withWindow([&](TPrintSelectForm *w) {
        // Records the track label and the train count, as the head of the form shows them at each
        // step.
        auto head = [&] { heads << w->lTrack->text() + " / " + w->lCount->text(); };
        head();
        shootWindow(w, "druckoptionen");
        // All tracks: 2 tracks with 20 + 3 = 23 trains.
        w->AlleGleise->setChecked(true);
        head();
        shootWindow(w, "druckoptionen_alle_gleise");
        // All tracks make the station's poster: the file is named after the station.
        m_window.responder->Clear();
        // The print is only started to see which file name is proposed; no file answer is queued
        // for it.
        w->btPrint->click();
        if (!m_window.responder->fileRequests.isEmpty())
            proposed = m_window.responder->fileRequests.last().fileName;
        // The fixture's show case marks no track, so the collective head shows none and 0 trains.
        w->SammelHWS1->setChecked(true);
        head();
        shootWindow(w, "druckoptionen_sammel");
        w->SammelHWS1->setChecked(false);
        head();
        w->cbDinA4->click();
        shootWindow(w, "druckoptionen_din_a4");
        w->cbDinA4->click();
        w->meEPSDruck->trigger();
        shootWindow(w, "druckoptionen_eps");
        w->hide();
    });
    // The fourth head, back on the single track after the collective box, shows the first again.
    QCOMPARE(heads, (QStringList{"Gleis 5 / Anzahl: 20 Züge", "Alle Gleise: 2 / Anzahl: 23 Züge",
                                 "Sammel-HWS: keine Gleise ausgewählt / Anzahl: 0 Züge",
                                 "Gleis 5 / Anzahl: 20 Züge"}));
    QCOMPARE(proposed, QString("Mannheim Hbf.pdf"));
}

void TestPrintOptions::severalTracksAskForTheFileBeforeTheProgress_data()
{
    QTest::addColumn<bool>("eps");
    QTest::newRow("PDF printer") << false;
    QTest::newRow("EPS print") << true;
}

// Prints all tracks at 8 trains to a sheet, once through the PDF printer and once as an EPS print.
// The output file must be asked for exactly once and before any progress box exists, the only
// message must be the done message, and the file must not be empty.
void TestPrintOptions::severalTracksAskForTheFileBeforeTheProgress()
{
    QFETCH(bool, eps);
    // The EPS print needs Ghostscript, which PostScriptPrinter::Installed checks.
    if (eps && !PostScriptPrinter::Installed())
        QSKIP("Ghostscript is not installed");
    int asked = -1;
    bool progressInFront = true;
    QStringList texts;
    QString file;
    bool written = false;
    withWindow([&](TPrintSelectForm *w) {
        w->show();
        w->AlleGleise->setChecked(true);
        w->eMaxRows->setText("8"); // several sheets
        // The test reads the file requests, the progress flag and the messages from watch.
        FileFirstResponder watch;
        // The EPS print's output is the configured PDF path, read once the print is done.
        file = eps ? QString() : m_window.dir->filePath("alle.pdf");
        if (eps) {
            w->meEPSDruck->trigger();
            w->eWerbung->setText(HALTWEISER_SOURCE_DIR "/examples/werbebanner_mannheim.eps");
            // The print-to-file dialog is given the print's own PostScript file and accepted; any
            // other dialog is rejected.
            watch.modalHandlers << [&, w](QDialog *d) {
                auto *dialog = qobject_cast<PrintToFileDialog *>(d);
                if (!dialog)
                    return int(QDialog::Rejected);
                // The print's own PostScript file lives in its private folder.
                dialog->eFileName->setText(w->EpsPostScriptFile());
                return int(QDialog::Accepted);
            };
            // The closing question whether to open the PDF is answered no.
            watch.confirmAnswers << false; // do not open the PDF
            QTest::mouseClick(w->btEPSPrint, Qt::LeftButton);
            // The configured PDF path is read only now, once the print has finished.
            file = Configuration().PDFPath;
        } else {
            watch.fileAnswers << file;
            QTest::mouseClick(w->btPrint, Qt::LeftButton);
        }
        asked = watch.asked;
        progressInFront = watch.progressInFront;
        texts = watch.Texts(MessageResponder::Kind::Information) + watch.Texts(MessageResponder::Kind::Error);
        // A size above zero means something was written; a missing file has size 0.
        written = QFileInfo(file).size() > 0;
        w->hide();
    });
    // Asked once, with no progress box yet; the done message is the only information or error.
    QCOMPARE(asked, 1);
    QVERIFY(!progressInFront);
    QCOMPARE(texts, QStringList{PosterJob::MsgPrintDone()});
    QVERIFY(written);
}

void TestPrintOptions::printerFailuresAreTold_data()
{
    QTest::addColumn<bool>("reachable");
    QTest::addColumn<bool>("accepting");
    QTest::addColumn<bool>("stopped");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("jobs");
    QTest::addColumn<QString>("told");
    // The ready queue takes the job and the done message follows. "jobs" is how many jobs must
    // reach Job().
    QTest::newRow("ready") << true << true << false << "" << int(TJobState::Queued) << 1 << "Druck beendet !";
    // A queue that rejects jobs is reported before anything is sent, so no job is counted.
    QTest::newRow("rejects jobs") << true << false << false << "Wartung" << int(TJobState::Queued) << 0
                                  << "Der Drucker „Plotter“ nimmt keine Aufträge an: Wartung";
    QTest::newRow("stopped queue holds the job")
        << true << true << true << "Papierstau" << int(TJobState::Queued) << 1
        << "Auftrag angehalten: Papierstau\nDer Auftrag wartet im Drucker „Plotter“ und wird gedruckt, sobald der "
           "Drucker wieder läuft. Bitte nicht noch einmal drucken.";
    QTest::newRow("job held") << true << true << false << "" << int(TJobState::Held) << 1
                              << TPrintSelectForm::MsgJobHeld("Plotter", "");
    QTest::newRow("job not taken") << true << true << false << "Filter fehlgeschlagen" << int(TJobState::Missing) << 1
                                   << "Der Drucker „Plotter“ hat den Auftrag nicht angenommen: Filter fehlgeschlagen\n"
                                      "Es wurde nichts gedruckt.";
    // With the print system down, the queue is neither listed nor existing, so no printer is made
    // and nothing is sent.
    QTest::newRow("print system down") << false << true << false << "" << int(TJobState::Queued) << 0
                                       << TPrintSelectForm::MsgPrintSystemDown();
}

void TestPrintOptions::printerFailuresAreTold()
{
    QFETCH(bool, reachable);
    QFETCH(bool, accepting);
    QFETCH(bool, stopped);
    QFETCH(QString, reason);
    QFETCH(int, outcome);
    QFETCH(int, jobs);
    QFETCH(QString, told);
    QTemporaryDir out;
    FakePrintSystem printers(out.path());
    // The reference is kept so the queue's state can be changed after the form has opened with a
    // ready plotter.
    TPrinterState &plotter = printers.Add("Plotter");
    printers.standard = "Plotter";
    QStringList texts;
    bool open = false;
    withWindow([&](TPrintSelectForm *w) {
        // Checked inside a void lambda so that a failing QCOMPARE does not leave the check early.
        [&] { QCOMPARE(w->cbPrinter->currentText(), QString("Plotter")); }();
        // These changes come after the form has opened, so they only take effect when the print is
        // started.
        plotter.Accepting = accepting;
        plotter.Stopped = stopped;
        plotter.Message = reason;
        // An unreachable queue is also marked as missing, with a system error as the reason.
        if (!reachable) {
            plotter.Reachable = false;
            plotter.Exists = false;
            plotter.SystemError = "Verbindung abgelehnt";
        }
        // The data rows store the outcome as an int, which is turned back into the enum here.
        printers.outcome = TJobState::Outcome(outcome);
        m_window.responder->Clear();
        w->show();
        w->btPrint->click();
        texts = shown(m_window.responder);
        // Read inside the window; checked after it closes that the form stays open for another
        // try.
        open = w->isVisible();
    });
    QCOMPARE(texts, QStringList{told});
    QCOMPARE(printers.sent.size(), qsizetype(jobs));
    using K = MessageResponder::Kind;
    // The message kind follows the text: the done message is information, a stopped queue is a
    // warning, everything else an error. Spaces in the row name become underscores in the file
    // name.
    shootMessage(QString("druckfehler_%1").arg(QTest::currentDataTag()).replace(' ', '_'),
                 told == PosterJob::MsgPrintDone() ? K::Information
                 : told.startsWith("Auftrag angehalten") ? K::Warning
                                                         : K::Error,
                 told);
    // Whatever went wrong, the window stays for another try.
    QVERIFY(open);
}

void TestPrintOptions::vanishedPrinterIsNotReplaced()
{
    QTemporaryDir out;
    FakePrintSystem printers(out.path());
    printers.Add("Plotter");
    printers.Add("Buero");
    printers.standard = "Plotter";
    QStringList texts, listed;
    QString chosen;
    withWindow([&](TPrintSelectForm *w) {
        w->show();
        // "Buero" is chosen while it still exists; it is then removed and a new printer "Neu" is
        // added.
        w->cbPrinter->setCurrentText("Buero");
        printers.queues.remove("Buero");
        printers.Add("Neu");
        // Opening the list shows the printers there are now; the chosen one stays chosen.
        w->cbPrinter->showPopup();
        for (int i = 0; i < w->cbPrinter->count(); ++i)
            listed << w->cbPrinter->itemText(i);
        w->cbPrinter->hidePopup();
        m_window.responder->Clear();
        // Printing to the vanished printer shows the missing-printer message, and no job is sent.
        w->btPrint->click();
        texts = shown(m_window.responder);
        chosen = w->cbPrinter->currentText();
    });
    QVERIFY(listed.contains("Neu"));
    QCOMPARE(chosen, QString("Buero"));
    QCOMPARE(texts, QStringList{TPrintSelectForm::MsgPrinterMissing("Buero")});
    // No job must reach the fake, since the vanished queue cannot make a printer.
    QVERIFY(printers.sent.isEmpty());
    shootMessage("druckfehler_drucker_fehlt", MessageResponder::Kind::Error, texts.first());
}

void TestPrintOptions::printerChoiceKeepsItsSettings()
{
    QTemporaryDir out;
    FakePrintSystem printers(out.path());
    printers.Add("Plotter");
    printers.Add("Buero");
    printers.standard = "Plotter";
    QString openedOn, okText;
    withWindow([&](TPrintSelectForm *w) {
        // The printer dialog opens on "Buero"; the handler below reports it as switched to
        // "Plotter" with three copies.
        w->cbPrinter->setCurrentText("Buero");
        m_window.responder->modalHandlers.prepend([&](QDialog *d) {
            auto *dialog = qobject_cast<QPrintDialog *>(d);
            if (!dialog)
                return int(QDialog::Rejected);
            // The queue the dialog's printer belonged to on opening; the second handler overwrites
            // this variable, so the final comparison checks only the PDF case.
            openedOn = printers.QueueOf(*dialog->printer());
            if (auto *buttons = dialog->findChild<QDialogButtonBox *>())
                okText = buttons->button(QDialogButtonBox::Ok)->text().remove('&');
            shootWindow(dialog, "druckerauswahl");
            dialog->hide();
            // The user picks the plotter there and asks for three copies.
            printers.owners[dialog->printer()] = "Plotter";
            dialog->printer()->setCopyCount(3);
            return int(QDialog::Accepted);
        });
        // After the setup dialog the form's printer list follows the choice made there, "Plotter".
        w->btPrinterSetup->click();
        [&] { QCOMPARE(w->cbPrinter->currentText(), QString("Plotter")); }();
        w->btPrint->click();
        // From the PDF printer the dialog opens on printing into a file and keeps what it set too.
        w->cbPrinter->setCurrentText(TPrintSelectForm::PdfPrinterName());
        m_window.responder->modalHandlers.prepend([&](QDialog *d) {
            auto *dialog = qobject_cast<QPrintDialog *>(d);
            if (!dialog)
                return int(QDialog::Rejected);
            // From the PDF printer the dialog's printer is expected to be in PDF output format.
            openedOn = dialog->printer()->outputFormat() == QPrinter::PdfFormat ? "PDF" : "?";
            printers.owners[dialog->printer()] = "Buero";
            // The fake's queues print into files, so the printer needs an output file in the
            // temporary folder.
            dialog->printer()->setOutputFileName(out.filePath("buero.pdf")); // the fake's queues print into files
            dialog->printer()->setCopyCount(2);
            return int(QDialog::Accepted);
        });
        w->btPrinterSetup->click();
        w->btPrint->click();
    });
    // "PDF" here comes from the second dialog only, because each handler overwrites openedOn.
    QCOMPARE(openedOn, QString("PDF"));
    // The OK caption of the first dialog must be set and must not read "Drucken".
    QVERIFY2(!okText.isEmpty() && okText != "Drucken", qPrintable(okText));
    QCOMPARE(printers.sent.size(), 2);
    QCOMPARE(printers.sent[0].queue, QString("Plotter"));
    QCOMPARE(printers.sent[0].copies, 3);
    QCOMPARE(printers.sent[1].queue, QString("Buero"));
    QCOMPARE(printers.sent[1].copies, 2);
}

void TestPrintOptions::sheetThePrinterDoesNotKnow()
{
    QTemporaryDir out;
    FakePrintSystem printers(out.path());
    TPrinterState &office = printers.Add("Buero");
    // "Buero" knows only A4 and A5, so the 1050 × 1380 mm poster sheet is unknown to it.
    office.PageSizes = {QPageSize(QPageSize::A4), QPageSize(QPageSize::A5)};
    printers.standard = "Buero";
    // The exact question the program asks before printing on an unknown sheet.
    const QString question = "Der Drucker „Buero“ kennt kein Format 1050 × 1380 mm. Trotzdem drucken (verkleinert)?";
    QStringList refused, accepted, proof;
    withWindow([&](TPrintSelectForm *w) {
        m_window.responder->Clear();
        // Refused: only the question is shown and no job is sent.
        m_window.responder->confirmAnswers << false;
        w->btPrint->click();
        refused = shown(m_window.responder);
        m_window.responder->Clear();
        m_window.responder->confirmAnswers << true;
        w->btPrint->click();
        accepted = shown(m_window.responder);
        // The proof is A4, which the printer knows: no question.
        m_window.responder->Clear();
        // DIN A4 switches to the proof sheet, which the printer knows, so no question is asked.
        w->cbDinA4->click();
        w->btPrint->click();
        proof = shown(m_window.responder);
    });
    QCOMPARE(refused, QStringList{question});
    shootMessage("druckfehler_format", MessageResponder::Kind::Confirmation, question);
    QCOMPARE(accepted, (QStringList{question, PosterJob::MsgPrintDone()}));
    QCOMPARE(proof, QStringList{PosterJob::MsgPrintDone()});
    // Two jobs: the accepted poster and the proof; the refused print sent none.
    QCOMPARE(printers.sent.size(), 2);
    QCOMPARE(printers.sent[1].page, QPageSize::A4);
    QCOMPARE(printers.sent[1].orientation, QPageLayout::Landscape);
}

void TestPrintOptions::previewPrintsLikeThePrintButton()
{
    QTemporaryDir out;
    FakePrintSystem printers(out.path());
    printers.Add("Plotter");
    printers.Add("Buero");
    printers.standard = "Plotter";
    bool found = false;
    QStringList texts;
    withWindow([&](TPrintSelectForm *w) {
        // The chosen printer and all tracks must carry over to a print started from the preview.
        w->cbPrinter->setCurrentText("Buero");
        w->AlleGleise->setChecked(true);
        m_window.responder->Clear();
        // Prepended so that it handles the preview before the handler that withWindow added.
        m_window.responder->modalHandlers.prepend([&](QDialog *d) {
            if (!qobject_cast<QPrintPreviewDialog *>(d))
                return int(QDialog::Rejected);
            // Every visible print action of the preview is triggered; the test needs at least one.
            for (QAction *a : TPrintSelectForm::PreviewPrintActions(d))
                if (a->isVisible()) {
                    found = true;
                    a->trigger();
                }
            // The dialog's own result is returned, as left by the print that was triggered.
            return d->result();
        });
        w->btPreview->click();
        texts = shown(m_window.responder);
    });
    QVERIFY(found);
    QCOMPARE(texts, QStringList{PosterJob::MsgPrintDone()});
    QCOMPARE(printers.sent.size(), 1);
    QCOMPARE(printers.sent[0].queue, QString("Buero"));
    // The job title names the station and both tracks of the all-tracks print.
    QCOMPARE(printers.sent[0].title, QString("Wagenreihungsplan Mannheim Hbf - Gleis 5, Gleis 7"));
}

QTEST_MAIN(TestPrintOptions)
#include "tst_printoptions.moc"
