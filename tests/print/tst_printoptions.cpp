#include "TestSupport.h"
#include "WindowFixture.h"
#include "app/TConfiguration.h"
#include "app/TMainForm.h"
#include "app/TORMain.h"
#include "grid/TORDataToGrid.h"
#include "model/TORTrack.h"
#include "model/TORTrain.h"
#include "platform/IniFile.h"
#include "platform/Messages.h"
#include "print/PosterJob.h"
#include "print/TPrintSelectForm.h"
#include "showcase/TORShowCase.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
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
TORTrack *makeTrack(const QString &no, int trains)
{
    auto *t = new TORTrack;
    t->No = no;
    t->Row1 = QStringLiteral("RM;;;Mannheim Hbf");
    for (int i = 0; i < trains; ++i) {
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
    for (const auto &rec : r->records)
        if (rec.kind == K::Error || rec.kind == K::Warning || rec.kind == K::Information || rec.kind == K::Confirmation)
            texts << rec.text;
    return texts;
}

QString pdfText(const QString &file)
{
    QProcess p;
    p.start(QStandardPaths::findExecutable("pdftotext"), {file, "-"});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}
} // namespace

class TestPrintOptions : public QObject {
    Q_OBJECT
private slots:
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

private:
    // Opens the print options on the fixture's active page and runs check inside the window.
    void withWindow(const std::function<void(TPrintSelectForm *)> &check);
    WindowFixture m_window;
};

void TestPrintOptions::scale_data()
{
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
    const double none = qQNaN();
    // More rows fit than there are trains: the width caps the scale at 1050/1065.
    QTest::newRow("20 trains") << "1380" << "1050" << "56" << false << false << 0 << 20 << true
                               << 1050.0 / 1065 * 100 << 30.0 << none;
    // 40 rows fit; 56 trains shrink the poster, which is then centred on the sheet.
    QTest::newRow("56 trains") << "1380" << "1050" << "56" << false << false << 0 << 56 << true
                               << 40.0 / 56 * 100 << -457.0 << (20 + 1050 - 1025.1 * 40 / 56) / 2;
    QTest::newRow("trains per sheet caps the count") << "1380" << "1050" << "42" << false << false << 0 << 60
                                                     << true << 40.0 / 42 * 100 << -19.0
                                                     << (20 + 1050 - 1025.1 * 40 / 42) / 2;
    QTest::newRow("DIN A4") << "210" << "297" << "15" << true << false << 0 << 20 << true
                            << 297.0 / 1065 * 100 << -2000.0 << none;
    QTest::newRow("DIN A4 stretched") << "210" << "297" << "15" << true << false << 90 << 20 << true
                                      << 297.0 / 1065 * 100 * 1.9 << -2000.0 << none;
    // The collective poster counts the rows that fit, limited by the trains per sheet.
    QTest::newRow("collective") << "1380" << "1050" << "7" << false << true << 0 << 0 << true
                                << 1050.0 / 1065 * 100 << 30.0 << none;
    QTest::newRow("decimal comma") << "1380,0" << "1050,0" << "56" << false << false << 0 << 20 << true
                                   << 1050.0 / 1065 * 100 << 30.0 << none;
    QTest::newRow("height unreadable") << "hoch" << "1050" << "56" << false << false << 0 << 20 << false
                                       << 0.0 << none << none;
    QTest::newRow("no trains") << "1380" << "1050" << "56" << false << false << 0 << 0 << false << 0.0
                               << none << none;
    QTest::newRow("rows empty") << "1380" << "1050" << "" << false << false << 0 << 20 << false << 0.0
                                << none << none;
}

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
    s.Header = s.Legend = !dinA4;
    s.Collective = collective;
    s.Stretch = stretch;
    const TScaleResult r = PosterJob::ComputeScale(s, trains, TReportGeometry::Of(s.Header, s.Legend));
    QCOMPARE(r.Ok, ok);
    QVERIFY2(qAbs(r.Scale - scale) < 1e-6, qPrintable(QString::number(r.Scale)));
    QCOMPARE(r.BottomChanged, !qIsNaN(bottom));
    if (r.BottomChanged)
        QCOMPARE(r.BottomMargin, bottom);
    QCOMPARE(r.LeftChanged, !qIsNaN(left));
    if (r.LeftChanged)
        QVERIFY(qAbs(r.LeftMargin - left) < 1e-6);
}

void TestPrintOptions::everyPageKeepsTheScaleOfItsTrack()
{
    // The second track has fewer trains: its poster is scaled up on its own.
    const QList<TORTrack *> tracks = {makeTrack("Gleis 5", 30), makeTrack("Gleis 7", 9)};
    QVERIFY(m_window.Start(tracks, true, false));
    TPrintSettings s;
    s.HeightText = QStringLiteral("1380");
    s.WidthText = QStringLiteral("3000");
    s.MaxRowsText = QStringLiteral("20");
    s.CommittedMaxRows = 20;
    QList<TPosterPage> pages;
    QList<TScaleResult> scales;
    QVERIFY(PosterJob::BuildPages(Configuration(), nullptr, s, tracks, pages, &scales));
    QCOMPARE(scales.size(), pages.size());
    const TReportGeometry g = TReportGeometry::Of(s.Header, s.Legend);
    const double full = PosterJob::ComputeScale(s, 30, g).Scale, short9 = PosterJob::ComputeScale(s, 9, g).Scale;
    QVERIFY(full < short9);
    // The sheets of the first track, then those of the second, each with its track's scale.
    qsizetype second = 0;
    while (second < scales.size() && scales[second].Scale == full)
        ++second;
    QVERIFY(second >= 1 && second < scales.size());
    for (qsizetype i = second; i < scales.size(); ++i)
        QCOMPARE(scales[i].Scale, short9);
    const QList<TEpsPlacement> placements = PosterJob::EpsPlacements(Configuration(), s, scales);
    QCOMPARE(placements.size(), pages.size());
    QCOMPARE(placements.first().Scale, full);
    QCOMPARE(placements.last().Scale, short9);
    m_window.Stop();
}

void TestPrintOptions::collectiveTracksFollowTheMarkedOrderRows()
{
    QList<TORTrack *> tracks = {makeTrack("Gleis 1", 1), makeTrack("Gleis 2", 1), makeTrack("Gleis 2a", 1)};
    TORShowCase sc;
    for (const char *gleis : {"2a", "3", "1", "2"}) {
        auto *row = new TORShowCaseRows;
        row->Gleis = QString::fromLatin1(gleis);
        row->CompleteTrack = QByteArray(gleis) != "2";
        sc.AppendRow(row);
    }
    const QList<TORTrack *> list = PosterJob::CollectiveTracks(&sc, tracks);
    QCOMPARE(list, (QList<TORTrack *>{tracks[2], tracks[0]}));
    QVERIFY(PosterJob::CollectiveTracks(nullptr, tracks).isEmpty());
    qDeleteAll(tracks);
}

void TestPrintOptions::withWindow(const std::function<void(TPrintSelectForm *)> &check)
{
    QVERIFY(m_window.Start({makeTrack("Gleis 5", 20), makeTrack("Gleis 7", 3)}, true, false));
    TORDataToGrid::Instance().ShowCase()->StationName = QStringLiteral("Mannheim Hbf");
    bool ran = false;
    m_window.responder->modalHandlers << [&](QDialog *d) {
        auto *w = qobject_cast<TPrintSelectForm *>(d);
        if (w) {
            ran = true;
            check(w);
        }
        return int(QDialog::Rejected);
    };
    m_window.form->Action(QStringLiteral("Print"))->trigger();
    QVERIFY(ran);
    m_window.Stop();
}

void TestPrintOptions::openingResetsTheOptions()
{
    QVERIFY(m_window.Start({makeTrack("Gleis 5", 20)}, true, false));
    int opened = 0;
    auto check = [&](QDialog *d) {
        auto *w = qobject_cast<TPrintSelectForm *>(d);
        if (!w)
            return 0;
        ++opened;
        [&] {
            QCOMPARE(w->windowTitle().left(25), QStringLiteral("Report Voreinstellungen: "));
            QCOMPARE(w->lTrack->text(), QStringLiteral("Gleis 5"));
            QCOMPARE(w->eHoehe->text(), QStringLiteral("1380"));
            QCOMPARE(w->eBreite->text(), QStringLiteral("1050"));
            QCOMPARE(w->eMaxRows->text(), QStringLiteral("56"));
            QVERIFY(w->cbHeader->isChecked() && w->cbLegende->isChecked() && !w->cbDinA4->isChecked());
            QVERIFY(!w->TTrackStretch->isEnabled());
            QVERIFY(!w->SammelHWS1->isChecked());
            QCOMPARE(w->cbPrinter->currentText(), TPrintSelectForm::PdfPrinterName());
            // The language is the one of the last print.
            QCOMPARE(w->languageButtons->checkedId(), opened == 1 ? 0 : 3);
            QCOMPARE(w->Settings().Language, opened == 1 ? 0 : 3);
        }();
        // Changes of one opening are gone at the next, except the language.
        w->cbDinA4->setChecked(true);
        w->SammelHWS1->setChecked(true);
        w->eMaxRows->setText(QStringLiteral("9"));
        w->languageButtons->button(3)->click();
        return 0;
    };
    m_window.responder->modalHandlers << check << check;
    m_window.form->Action(QStringLiteral("Print"))->trigger();
    m_window.form->Action(QStringLiteral("Print"))->trigger();
    QCOMPARE(opened, 2);
    m_window.Stop();
}

void TestPrintOptions::modeSwitches()
{
    withWindow([](TPrintSelectForm *w) {
        w->cbDinA4->click();
        QCOMPARE(w->eHoehe->text(), QStringLiteral("210"));
        QCOMPARE(w->eBreite->text(), QStringLiteral("297"));
        QCOMPARE(w->eMaxRows->text(), QStringLiteral("15"));
        QVERIFY(!w->eHoehe->isEnabled() && !w->eBreite->isEnabled());
        QVERIFY(!w->cbHeader->isChecked() && !w->cbLegende->isChecked());
        QVERIFY(w->TTrackStretch->isEnabled());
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
        QVERIFY(!w->cbLegende->isChecked());
        // The legend does the same from the proof mode.
        w->cbDinA4->click();
        w->cbLegende->click();
        QVERIFY(!w->cbDinA4->isChecked());
        QCOMPARE(w->eBreite->text(), QStringLiteral("1050"));
    });
}

void TestPrintOptions::trainsPerSheetIsCheckedWhenLeft()
{
    QStringList texts;
    withWindow([&](TPrintSelectForm *w) {
        w->show();
        w->eMaxRows->setFocus();
        w->eMaxRows->selectAll();
        QTest::keyClicks(w->eMaxRows, "7");
        // Typed but not confirmed: the scale reads the field, the collective limit keeps 56.
        QCOMPARE(w->Settings().MaxRowsText.trimmed(), QStringLiteral("7"));
        QCOMPARE(w->CommittedMaxRows(), 56);
        QMetaObject::invokeMethod(w->eMaxRows, "editingFinished");
        QCOMPARE(w->CommittedMaxRows(), 7);
        w->eMaxRows->clear();
        QMetaObject::invokeMethod(w->eMaxRows, "editingFinished");
        QCOMPARE(w->eMaxRows->text(), QStringLiteral("0"));
        QCOMPARE(w->CommittedMaxRows(), 7);
        texts = shown(m_window.responder);
        w->hide();
    });
    QCOMPARE(texts, QStringList{"Keine gültige Zahl!"});
}

void TestPrintOptions::noPageNoWindow()
{
    QVERIFY(m_window.Start({}, true, false));
    m_window.form->PageControl()->clear();
    m_window.form->Action(QStringLiteral("Print"))->trigger();
    QCOMPARE(m_window.responder->Texts(), QStringList{PosterJob::MsgNoPage()});
    // The order page prints nothing and says nothing.
    m_window.Stop();
    QVERIFY(m_window.Start({makeTrack("Gleis 1", 1)}, true, false));
    QTabWidget *pages = m_window.form->PageControl();
    for (int i = 0; i < pages->count(); ++i)
        if (pages->tabText(i) == QLatin1String(TORDataToGrid::ShowcasePageName))
            pages->setCurrentIndex(i);
    m_window.responder->Clear();
    m_window.form->Action(QStringLiteral("Print"))->trigger();
    QCOMPARE(m_window.responder->Texts(), QStringList());
    QCOMPARE(m_window.responder->records.size(), 0);
    m_window.Stop();
}

void TestPrintOptions::emptyCollectiveListEndsThePrint()
{
    bool closed = false;
    withWindow([&](TPrintSelectForm *w) {
        w->SammelHWS1->setChecked(true);
        m_window.responder->Clear();
        w->show();
        w->btPrint->click();
        closed = !w->isVisible();
        QCOMPARE(shown(m_window.responder),
                 (QStringList{PosterJob::MsgNoCollectiveTracks(), PosterJob::MsgPrintFailed()}));
    });
    QVERIFY(closed);
}

void TestPrintOptions::printToPdfFile()
{
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        QSKIP("pdftotext is not installed");
    QString file;
    QStringList texts;
    withWindow([&](TPrintSelectForm *w) {
        file = m_window.dir->filePath("gleis5.pdf");
        m_window.responder->Clear();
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
        m_window.responder->confirmAnswers << false;
        const QDateTime before = QFileInfo(file).lastModified();
        w->btPrint->click();
        // Refused, the print is called off: the question only, no "Druck beendet !".
        QCOMPARE(shown(m_window.responder).size(), 1);
        QCOMPARE(QFileInfo(file).lastModified(), before);
        // Cancelling the file dialog is no finished print either.
        m_window.responder->Clear();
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
        w->eMaxRows->setText(QStringLiteral("8"));
        m_window.responder->modalHandlers.prepend([&](QDialog *d) {
            auto *preview = qobject_cast<QPrintPreviewDialog *>(d);
            if (!preview)
                return 0;
            title = preview->windowTitle();
            auto *widget = preview->findChild<QPrintPreviewWidget *>();
            if (widget) {
                widget->updatePreview();
                pages = widget->pageCount();
            }
            return 0;
        });
        w->ShowPreview();
    });
    QCOMPARE(title, QStringLiteral("Vorschau"));
    QCOMPARE(pages, 3); // 20 trains, 8 per sheet
}

void TestPrintOptions::findingsAreListedBeforePrinting()
{
    const QString section = QStringLiteral("CMYK_RGB_COLORS"), key = QStringLiteral("CMYK_TRAINTYPE_ICE");
    QStringList summaries, lists;
    QStringList firstAsked, secondAsked, cleanAsked;
    bool cancelledWrote = true, anywayWrote = false;
    withWindow([&](TPrintSelectForm *w) {
        // The user's own pale yellow for the train type: kept, but the check names it.
        IniFile *ini = TORMain::Instance().Ini.get();
        QVERIFY(ini);
        const QString own = ini->ReadString(section, key, QString());
        ini->WriteString(section, key, QStringLiteral("0-0-100-0"));
        auto answer = [&](int result) {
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
                lists << buttons.join('|');
                return result;
            };
        };
        const QString file = m_window.dir->filePath("pruefung.pdf");
        m_window.responder->Clear();
        m_window.responder->modalHandlers << answer(QDialog::Rejected);
        m_window.responder->fileAnswers << file;
        w->btPrint->click();
        firstAsked = shown(m_window.responder);
        cancelledWrote = QFileInfo::exists(file);
        m_window.responder->fileAnswers.clear();

        m_window.responder->Clear();
        m_window.responder->modalHandlers << answer(QDialog::Accepted);
        m_window.responder->fileAnswers << file;
        w->btPrint->click();
        secondAsked = shown(m_window.responder);
        anywayWrote = QFileInfo::exists(file);

        ini->WriteString(section, key, own);
        m_window.responder->Clear();
        m_window.responder->fileAnswers << m_window.dir->filePath("sauber.pdf");
        w->btPrint->click();
        cleanAsked = shown(m_window.responder);
    });
    QCOMPARE(summaries.size(), 2);
    QVERIFY2(summaries.first().startsWith("Plakatprüfung: ") && summaries.first().endsWith(" Hinweise"),
             qPrintable(summaries.first()));
    QVERIFY2(lists.first().startsWith("Blatt 1, Gleis 5, 06.00 ICE 500: Zugnummer \"ICE\" zu kontrastarm"),
             qPrintable(lists.first()));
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
    const size_t types = TORMain::Instance().TrainTypes.size();
    QVERIFY(types > 0);
    const QString ini = TORMain::Instance().ConfigurationPath();
    QFile f(ini);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QByteArray text = f.readAll();
    f.close();
    QVERIFY(text.contains("\nSIZE_Wagon_Long_WIDTH=34,4"));
    QVERIFY(text.contains("\nICE=InterCityExpress"));
    text.replace("\nSIZE_Wagon_Long_WIDTH=34,4", "\nSIZE_Wagon_Long_WIDTH=35,5");
    text.replace("\nICE=InterCityExpress", "\nICE=Intercity-Express");
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
    f.close();
    m_window.responder->modalHandlers << [](QDialog *d) {
        if (auto *w = qobject_cast<TPrintSelectForm *>(d))
            w->IniReload->trigger();
        return 0;
    };
    m_window.form->Action(QStringLiteral("Print"))->trigger();
    QCOMPARE(Configuration().Real("SIZE_Wagon_Long_WIDTH"), 35.5);
    // The catalogue is replaced, not appended to: the changed entry is the one found.
    QCOMPARE(TORMain::Instance().TrainTypes.size(), types);
    QCOMPARE(TORMain::Instance().FindTrainType("ICE")->LongName, QStringLiteral("Intercity-Express"));
    m_window.Stop();
}

QTEST_MAIN(TestPrintOptions)
#include "tst_printoptions.moc"
