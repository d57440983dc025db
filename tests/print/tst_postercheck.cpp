/*
 * Tests the poster layout checker and the poster page builder together with the Qt Test framework.
 * initTestCase copies the shipped files into a temporary directory and reads the configuration,
 * which must happen before any helper builds waggons, because waggon widths come from m_cfg. The
 * helpers build tracks, trains and waggons in memory, and build() turns them into pages through
 * PosterJob::BuildPages. Most tests then pass those pages to PosterCheck::Check and compare its
 * German findings, or pick labels by role with labelsOf. findsEachFlaw skips the builder and hands
 * Check small hand-made sheets, so each kind of finding is pinned to exact geometry.
 */
#include "TestSupport.h"
#include "app/TConfiguration.h"
#include "app/TORMain.h"
#include "model/TORTrack.h"
#include "model/TORTrain.h"
#include "model/TORWaggon.h"
#include "platform/AppPaths.h"
#include "platform/Fonts.h"
#include "platform/IniFile.h"
#include "platform/Messages.h"
#include "print/PosterCheck.h"
#include "print/PosterJob.h"
#include "print/TPrintForm.h"
#include "showcase/TORShowCase.h"
#include "transfer/TORXML_Data.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>
#include <memory>

namespace {

// Example EPS banner from the source tree; the banner tests put it into
// TPrintSettings::BannerFile.
const QString kBanner = QStringLiteral(HALTWEISER_SOURCE_DIR "/examples/werbebanner_mannheim.eps");

// Makes a 12 pt Arial label. Its fixed owner is why every expected label finding carries "Gleis 1,
// 04.58 RB 18301" after the sheet prefix.
PageItem text(const QRectF &mm, const QString &t, const QColor &colour = Qt::black)
{
    PageItem item = PageItem::MakeLabel(mm, t, QStringLiteral("Arial"), 12, colour);
    item.owner = QStringLiteral("Gleis 1, 04.58 RB 18301");
    return item;
}

// Returns the labels of one role in page order. Labels with empty text are skipped, so the tests
// count only text that is really printed.
QList<PageItem> labelsOf(const TPosterPage &page, PageItem::Role role)
{
    QList<PageItem> found;
    for (const PageItem &item : page.items)
        if (item.kind == PageItem::Label && item.role == role && !item.text.isEmpty())
            found << item;
    return found;
}

} // namespace

class TestPosterCheck : public QObject {
    Q_OBJECT

private:
    // Holds the temporary directory for the whole run: the shipped files go there once, and each
    // sample row copies its XML there again.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Read once in initTestCase; waggon() takes its widths from here, so it cannot be used
    // earlier.
    TConfiguration m_cfg;
    // Show case handed to every build() call, with an order range set for the year 2026.
    TORShowCase m_showCase;

    // Returns a heap waggon that the caller passes on through AppendWaggon. A nonzero variant
    // picks the "_1" width keys and records itself in DiffWidthIndex.
    TORWaggon *waggon(const QString &type, int length, const QString &no, int variant = 0) const
    {
        auto *w = new TORWaggon(true, QString(), type, length, QString(), QString(), QString(), 0, 7,
                                m_cfg.Real(variant ? "SIZE_Wagon_Long_WIDTH_1" : "SIZE_Wagon_Long_WIDTH"),
                                m_cfg.Real(variant ? "SIZE_Wagon_Short_WIDTH_1" : "SIZE_Wagon_Short_WIDTH"));
        w->DiffWidthIndex = variant;
        w->No = no;
        // From and To start as "0"; runningDaysReadable overwrites them with weekday names to get
        // a running-days label.
        w->SetFrom(QStringLiteral("0"));
        w->SetTo(QStringLiteral("0"));
        return w;
    }

    // Each train heads for Frankfurt via Mainz and carries two waggons of length 2, numbered "1"
    // and "2", before any test adds more.
    TORTrain *train(const QString &time, const QString &type, const QString &no) const
    {
        auto *t = new TORTrain;
        t->Time = time;
        t->Type = type;
        t->No = no;
        t->DestVia = QStringList{QStringLiteral("Mainz")};
        t->Dest = QStringLiteral("Frankfurt");
        t->AppendWaggon(waggon(QStringLiteral("1. Kl"), 2, QStringLiteral("1")));
        t->AppendWaggon(waggon(QStringLiteral("2. Kl"), 2, QStringLiteral("2")));
        return t;
    }

    // The track is owned by the unique_ptr, while its trains are raw pointers. Train i leaves at 5
    // + i/60 hours and i%60 minutes as "HH.MM", so i = 0 gives "05.00" and i = 61 gives "06.01",
    // and it gets number 100 + i; this is why findings read "05.00 ICE 100".
    std::unique_ptr<TORTrack> track(const QString &no, int trains, const QString &type = QStringLiteral("ICE")) const
    {
        auto t = std::make_unique<TORTrack>();
        t->SetRows(QStringLiteral("Mannheim;x;y;Mannheim Hbf"), QString(), QString());
        t->No = no;
        for (int i = 0; i < trains; ++i)
            t->Trains.push_back(train(QStringLiteral("%1.%2").arg(5 + i / 60, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0')),
                                      type, QString::number(100 + i)));
        return t;
    }

    // A failed BuildPages yields an empty list, so a single QVERIFY(!pages.isEmpty()) in the tests
    // catches both a failure and a run with no output.
    QList<TPosterPage> build(const QList<TORTrack *> &tracks, const TPrintSettings &settings)
    {
        QList<TPosterPage> pages;
        if (!PosterJob::BuildPages(m_cfg, &m_showCase, settings, tracks, pages))
            pages.clear();
        return pages;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(Fonts::RegisterFonts());
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // The shipped files must be in place before either configuration is read below.
        TestSupport::UseShippedFiles(*m_dir);
        ScriptedResponder messages;
        QVERIFY(ReadConfiguration(m_cfg));
        // The global Configuration() is read as well as the member copy m_cfg.
        QVERIFY(ReadConfiguration(Configuration()));
        m_showCase.OrderRangeFrom = QStringLiteral("01.01.2026");
        m_showCase.OrderRangeTo = QStringLiteral("31.12.2026");
    }

    // Resets the TORMain singleton and clears the directory override, since the temporary
    // directory is deleted along with m_dir.
    void cleanupTestCase()
    {
        TORMain::ResetForTests();
        AppPaths::SetApplicationDirOverride(QString());
    }

    // Each kind of flaw on a small hand-made sheet, and a clean one.
    void findsEachFlaw_data()
    {
        // Each row gives the sheet's items, a banner rectangle (null means no banner) and the one
        // expected finding, or an empty string for none.
        QTest::addColumn<QList<PageItem>>("items");
        QTest::addColumn<QRectF>("banner");
        QTest::addColumn<QString>("finding");

        // The number's box matches the white rectangle beneath it exactly, so the first row must
        // give no finding.
        PageItem number = text(QRectF(100, 100, 8, 0), QStringLiteral("2"));
        number.role = PageItem::WagonNumber;
        number.alignment = Qt::AlignHCenter | Qt::AlignTop;
        number.box = QRectF(100, 99.8, 8, 4.4);
        QTest::newRow("clean") << QList<PageItem>{PageItem::MakeRect(QRectF(100, 99.8, 8, 4.4), Qt::white), number}
                               << QRectF() << QString();
        // The pictogram field spans x 102–106.4 and y 100–104.4, right inside the number's box at
        // x 100–108.
        PageItem field = PageItem::MakeRect(QRectF(102, 100, 4.4, 4.4), Qt::white);
        field.role = PageItem::PictogramField;
        QTest::newRow("covered by a pictogram")
            << QList<PageItem>{number, field} << QRectF()
            << QStringLiteral("Blatt 1, Gleis 1, 04.58 RB 18301: Wagennummer \"2\" verdeckt durch Piktogramm");
        // Three lines at 12 pt in a box only 8 mm high; the finding quotes the first line.
        PageItem notes = text(QRectF(50, 50, 40, 0), QStringLiteral("Hinweis 1\nHinweis 2\nHinweis 3"));
        notes.role = PageItem::Notes;
        notes.box = QRectF(50, 49, 40, 8);
        QTest::newRow("notes below their row")
            << QList<PageItem>{notes} << QRectF()
            << QStringLiteral("Blatt 1, Gleis 1, 04.58 RB 18301: Hinweis \"Hinweis 1\" ragt aus seinem Feld");
        // A 15 mm wide box is given to nine digits at 12 pt.
        PageItem wide = text(QRectF(50, 50, 0, 0), QStringLiteral("123456789"));
        wide.role = PageItem::TrainNumber;
        wide.box = QRectF(49.5, 45, 15, 26);
        QTest::newRow("number into the next column")
            << QList<PageItem>{wide} << QRectF()
            << QStringLiteral("Blatt 1, Gleis 1, 04.58 RB 18301: Zugnummer \"123456789\" ragt aus seinem Feld");
        // The ratio is printed with one decimal and a decimal comma, as in German.
        QTest::newRow("light green on white")
            << QList<PageItem>{text(QRectF(50, 50, 0, 0), QStringLiteral("S 3"), QColor(51, 255, 0))} << QRectF()
            << QStringLiteral("Blatt 1, Gleis 1, 04.58 RB 18301: Text \"S 3\" zu kontrastarm (1,4:1)");
        // The grey rectangle spans x 0–300 and y 40–70 and so lies behind the label at (50, 50);
        // the contrast is measured against it, not against white paper.
        QTest::newRow("white on light grey")
            << QList<PageItem>{PageItem::MakeRect(QRectF(0, 40, 300, 30), QColor(217, 217, 217)),
                               text(QRectF(50, 50, 0, 0), QStringLiteral("Erstellt"), Qt::white)}
            << QRectF() << QStringLiteral("Blatt 1, Gleis 1, 04.58 RB 18301: Text \"Erstellt\" zu kontrastarm (1,4:1)");
        QTest::newRow("white on yellow")
            << QList<PageItem>{PageItem::MakeRect(QRectF(45, 45, 30, 30), QColor(255, 230, 0)),
                               text(QRectF(50, 50, 0, 0), QStringLiteral("1"), Qt::white)}
            << QRectF() << QStringLiteral("Blatt 1, Gleis 1, 04.58 RB 18301: Text \"1\" zu kontrastarm (1,3:1)");
        // The sheet is 1050 mm wide, so a label starting at x = 1040 has only 10 mm for
        // "Frankfurt".
        QTest::newRow("text off the sheet")
            << QList<PageItem>{text(QRectF(1040, 50, 0, 0), QStringLiteral("Frankfurt"))} << QRectF()
            << QStringLiteral("Blatt 1, Gleis 1, 04.58 RB 18301: Text \"Frankfurt\" liegt außerhalb des Blatts");
        // The rectangle reaches y = 1390 on a 1380 mm sheet. It has no owner, so the finding stops
        // after "Blatt 1".
        QTest::newRow("shape off the sheet")
            << QList<PageItem>{PageItem::MakeRect(QRectF(100, 1370, 20, 20), Qt::black)} << QRectF()
            << QStringLiteral("Blatt 1, Fläche liegt außerhalb des Blatts");
        // The banner covers x 20–1020 and y 1290–1330, which holds the label at (50, 1300).
        QTest::newRow("under the banner")
            << QList<PageItem>{text(QRectF(50, 1300, 0, 0), QStringLiteral("Großraumwagen"))}
            << QRectF(20, 1290, 1000, 40)
            << QStringLiteral("Blatt 1, Gleis 1, 04.58 RB 18301: Text \"Großraumwagen\" liegt unter dem Werbebanner");
    }
    void findsEachFlaw()
    {
        QFETCH(QList<PageItem>, items);
        QFETCH(QRectF, banner);
        QFETCH(QString, finding);
        TPosterPage page;
        // Same size as one of the noSheetWithoutTrains rows; the off-sheet rows are measured
        // against it.
        page.sizeMm = QSizeF(1050, 1380);
        page.items = items;
        page.banner = banner;
        const QStringList found = PosterCheck::Check({page});
        QCOMPARE(found, finding.isEmpty() ? QStringList() : QStringList{finding});
        // Does not depend on the row; it pins down the summary wording for a count of 3.
        QCOMPARE(PosterCheck::Summary(3), QStringLiteral("Plakatprüfung: 3 Hinweise"));
    }

    // The shipped samples in every language, with and without header and legend, and with the
    // banner: a traveller can read all of it.
    void samplesAreClean_data()
    {
        QTest::addColumn<QString>("sample");
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("header");
        QTest::addColumn<bool>("legend");
        QTest::addColumn<bool>("banner");
        QTest::addColumn<bool>("collective");
        // For each sample: four language rows with header and legend, then rows that vary header,
        // legend, banner and collective printing.
        for (const char *sample : {"mannheim_hbf.xml", "mannheim_hbf_alt.xml"}) {
            for (int language = 0; language < 4; ++language)
                QTest::addRow("%s language %d", sample, language) << sample << language << true << true << false << false;
            QTest::addRow("%s without header", sample) << sample << 3 << false << true << false << false;
            QTest::addRow("%s without legend", sample) << sample << 3 << true << false << false << false;
            QTest::addRow("%s bare", sample) << sample << 0 << false << false << false << false;
            QTest::addRow("%s banner", sample) << sample << 3 << true << true << true << false;
            QTest::addRow("%s collective", sample) << sample << 1 << true << true << false << true;
        }
    }
    void samplesAreClean()
    {
        QFETCH(QString, sample);
        QFETCH(int, language);
        QFETCH(bool, header);
        QFETCH(bool, legend);
        QFETCH(bool, banner);
        QFETCH(bool, collective);
        const QString xml = m_dir->filePath(sample);
        // QFile::copy fails if the target exists, so any copy left by an earlier row is removed
        // first.
        QFile::remove(xml);
        QVERIFY(QFile::copy(QStringLiteral(HALTWEISER_SOURCE_DIR "/examples/") + sample, xml));
        ScriptedResponder messages;
        TORXML_Data data(nullptr, xml, m_dir->path());
        QVERIFY(data.Loaded());
        // TakeTracks hands over both the list and its tracks; the list dies with the unique_ptr,
        // and the tracks are freed by qDeleteAll below.
        std::unique_ptr<QList<TORTrack *>> tracks(data.TakeTracks());
        std::unique_ptr<TORShowCase> showCase = data.TakeShowCase();
        QList<TORTrack *> printed;
        // The collective poster of every track: several sheets, tracks carried over.
        for (TORTrack *t : *tracks)
            if (!t->Trains.empty() && t->No != "Zugspeicher")
                printed << t;
        TPrintSettings settings;
        settings.Language = language;
        settings.Header = header;
        settings.Legend = legend;
        settings.Collective = collective;
        if (banner)
            settings.BannerFile = kBanner;
        QList<TPosterPage> pages;
        // With nothing to print, BuildPages is not called and ok stays false.
        const bool ok = !printed.isEmpty()
                        && PosterJob::BuildPages(m_cfg, showCase.get(), settings, printed, pages);
        const QStringList findings = PosterCheck::Check(pages);
        // Check has already run, and the tracks are freed before the QVERIFYs, so a failing check
        // does not skip the delete.
        qDeleteAll(*tracks);
        QVERIFY(ok);
        QVERIFY(!pages.isEmpty());
        QCOMPARE(findings, QStringList());
        if (banner)
            QVERIFY(!pages.first().banner.isNull());
    }

    // Double-deck wagons keep their number in sight, whatever the upper deck carries.
    void doubleDeckNumbersStayVisible_data()
    {
        // Type h or i, length 2 (long) or 1 (short); variant 1 picks the other widths, as in the
        // "18,4 m" rows.
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("variant");
        QTest::newRow("h long") << "h" << 2 << 0;
        QTest::newRow("h 18,4 m") << "h" << 2 << 1;
        QTest::newRow("h short") << "h" << 1 << 0;
        QTest::newRow("i long") << "i" << 2 << 0;
        QTest::newRow("i 18,4 m") << "i" << 2 << 1;
    }
    void doubleDeckNumbersStayVisible()
    {
        QFETCH(QString, type);
        QFETCH(int, length);
        QFETCH(int, variant);
        auto t = track("Gleis 1", 1, "RB");
        TORTrain *tr = t->Trains.front();
        TORWaggon *w = waggon(type, length, QStringLiteral("27"), variant);
        // Symbols and SymbolsRegio get the same string, so the result does not depend on which of
        // the two the layout reads.
        w->Symbols = QStringLiteral("ABDy");
        w->SymbolsRegio = QStringLiteral("ABDy");
        tr->AppendWaggon(w);
        ScriptedResponder messages;
        const QList<TPosterPage> pages = build({t.get()}, TPrintSettings());
        QVERIFY(!pages.isEmpty());
        QCOMPARE(PosterCheck::Check(pages), QStringList());
        bool seen = false;
        // Passes if any wagon-number label on the first sheet reads "27", the number of the added
        // double-deck waggon.
        for (const PageItem &item : labelsOf(pages.first(), PageItem::WagonNumber))
            seen = seen || item.text == QLatin1String("27");
        QVERIFY(seen);
    }

    // The running days above a green wagon are printed dark on the paper, not white.
    void runningDaysReadable()
    {
        auto t = track("Gleis 1", 1, "RB");
        TORWaggon *w = waggon(QStringLiteral("2. Kl"), 2, QStringLiteral("5"));
        w->SetFrom(QStringLiteral("Mo"));
        w->SetTo(QStringLiteral("Fr"));
        w->AndOr = QStringLiteral("bis");
        t->Trains.front()->AppendWaggon(w);
        ScriptedResponder messages;
        const QList<TPosterPage> pages = build({t.get()}, TPrintSettings());
        QVERIFY(!pages.isEmpty());
        const QList<PageItem> days = labelsOf(pages.first(), PageItem::RunningDays);
        // The two waggons from train() keep "0" for From and To, and the test expects them to add
        // no running-days label with text.
        QCOMPARE(days.size(), 1);
        QCOMPARE(days.first().text, QStringLiteral("Mo bis Fr"));
        QCOMPARE(PosterCheck::Check(pages), QStringList());
    }

    // Notes that need more lines than the row has shrink, then are cut with "…" and reported.
    void longNotesStayInTheirRow_data()
    {
        // lines is the note's line count; cut says whether the note must end in an ellipsis.
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("cut");
        QTest::newRow("four lines fit") << 4 << false;
        QTest::newRow("five lines shrink") << 5 << false;
        QTest::newRow("twelve lines are cut") << 12 << true;
    }
    void longNotesStayInTheirRow()
    {
        QFETCH(int, lines);
        QFETCH(bool, cut);
        // The track has two trains, and only the first gets notes, so the finding names "05.00 ICE
        // 100".
        auto t = track("Gleis 1", 2);
        QStringList anno;
        for (int i = 1; i <= lines; ++i)
            anno << QStringLiteral("Hinweiszeile %1").arg(i);
        t->Trains.front()->Anno = anno.join(QLatin1Char('\n'));
        t->Trains.front()->Name = QStringLiteral("Zugname");
        ScriptedResponder messages;
        const QList<TPosterPage> pages = build({t.get()}, TPrintSettings());
        QVERIFY(!pages.isEmpty());
        const QList<PageItem> notes = labelsOf(pages.first(), PageItem::Notes);
        QCOMPARE(notes.size(), 1);
        const PageItem &memo = notes.first();
        // The text rect, shrunk by 0.5 mm at top and bottom, must fit inside the box.
        QVERIFY(memo.box.contains(LabelTextRect(memo).adjusted(0, 0.5, 0, -0.5)));
        QVERIFY(memo.fontPt >= 9);
        // The font stays at 12 pt only up to four lines: 4 keeps 12, while 5 and 12 shrink but
        // stay at 9 or more.
        QCOMPARE(memo.fontPt < 12, lines > 4);
        // U+2026 is the "…" added when shrinking is not enough.
        QCOMPARE(memo.text.endsWith(QChar(0x2026)), cut);
        const QStringList findings = PosterCheck::Check(pages);
        if (cut)
            QCOMPARE(findings, QStringList{QStringLiteral("Blatt 1, Gleis 1, 05.00 ICE 100: Hinweis \"Hinweiszeile 1\" gekürzt")});
        else
            QCOMPARE(findings, QStringList());
    }

    // A nine-digit train number shrinks into its column.
    void longTrainNumberShrinks()
    {
        auto t = track("Gleis 1", 1);
        t->Trains.front()->No = QStringLiteral("123456789");
        ScriptedResponder messages;
        const QList<TPosterPage> pages = build({t.get()}, TPrintSettings());
        QVERIFY(!pages.isEmpty());
        // The nine digits must fit with no finding, and the number label must still be printed.
        QCOMPARE(PosterCheck::Check(pages), QStringList());
        QVERIFY(!labelsOf(pages.first(), PageItem::TrainNumber).isEmpty());
    }

    // Shipped colours read at least 3:1 on paper; a user's own colour is kept and reported.
    void shippedColoursAreReadable()
    {
        IniFile *ini = TORMain::Instance().Ini.get();
        QVERIFY(ini);
        QStringList pale;
        // mid(15) drops the 15 characters of "CMYK_TRAINTYPE_", so "CMYK_TRAINTYPE_S" asks for the
        // colour of type "S".
        for (const QString &key : ini->ReadSection(QStringLiteral("CMYK_RGB_COLORS")))
            if (key.startsWith(QLatin1String("CMYK_TRAINTYPE_"))) {
                const QColor c = TORMain::Instance().TrainTypeColour(key.mid(15));
                // Collects every shipped train-type colour that reads worse than kMinContrast on
                // white paper.
                if (PosterCheck::ContrastRatio(c, Qt::white) < PosterCheck::kMinContrast)
                    pale << key;
            }
        QCOMPARE(pale, QStringList());

        auto t = track("Gleis 1", 1, "S");
        ScriptedResponder messages;
        QCOMPARE(PosterCheck::Check(build({t.get()}, TPrintSettings())), QStringList());
        // The old value is put back before the asserts, so a failure does not leave the user
        // colour in the ini.
        const QString old = ini->ReadString(QStringLiteral("CMYK_RGB_COLORS"), QStringLiteral("CMYK_TRAINTYPE_S"), QString());
        ini->WriteString(QStringLiteral("CMYK_RGB_COLORS"), QStringLiteral("CMYK_TRAINTYPE_S"), QStringLiteral("80-0-100-0"));
        const QStringList findings = PosterCheck::Check(build({t.get()}, TPrintSettings()));
        ini->WriteString(QStringLiteral("CMYK_RGB_COLORS"), QStringLiteral("CMYK_TRAINTYPE_S"), old);
        QVERIFY(!findings.isEmpty());
        QVERIFY2(findings.first().startsWith(QStringLiteral("Blatt 1, Gleis 1, 05.00 S 100: Zugnummer \"S\" zu kontrastarm")),
                 qPrintable(findings.first()));
    }

    // The banner never lies on the legend, however long the legend is.
    void bannerKeepsClearOfTheLegend()
    {
        // Twelve trains, each with one extra waggon whose type and symbol cycle through the
        // strings below, plus "pym" and a running day, to make the legend as long as it gets.
        auto t = track("Gleis 1", 12);
        // Every pictogram and class the legend can explain: its longest form.
        int i = 0;
        for (TORTrain *tr : t->Trains) {
            TORWaggon *w = waggon(QStringLiteral("123456789abceghi").mid(i % 16, 1), 2, QString());
            w->Symbols = QStringLiteral("ABCDGHIJ").mid(i % 8, 1) + QStringLiteral("pym");
            w->SetFrom(QStringLiteral("Sa"));
            tr->AppendWaggon(w);
            ++i;
        }
        TPrintSettings settings;
        settings.Language = 3;
        settings.BannerFile = kBanner;
        ScriptedResponder messages;
        const QList<TPosterPage> pages = build({t.get()}, settings);
        QVERIFY(!pages.isEmpty());
        for (const TPosterPage &page : pages) {
            QVERIFY(!page.banner.isNull());
            // Only labels may overlap the banner; every other item must keep clear of it. Labels
            // that do overlap are left to Check, which must report nothing.
            for (const PageItem &item : page.items)
                QVERIFY2(!item.mm.intersects(page.banner) || item.kind == PageItem::Label, qPrintable(item.text));
        }
        const QStringList findings = PosterCheck::Check(pages);
        QVERIFY2(findings.isEmpty(), qPrintable(findings.join('\n')));
    }

    // A poster over several sheets carries header and both sector strips on each; a collective
    // sheet names every track it shows.
    void everySheetNamesItsTrack()
    {
        auto a = track("Gleis 5", 5), b = track("Gleis 7", 3), c = track("Gleis 9", 12);
        TPrintSettings settings;
        // Two rows per sheet turn the five trains of track a into three sheets: 2 + 2 + 1.
        settings.MaxRowsText = QStringLiteral("2");
        settings.CommittedMaxRows = 2;
        ScriptedResponder messages;
        const QList<TPosterPage> pages = build({a.get()}, settings);
        QCOMPARE(pages.size(), 3);
        for (const TPosterPage &page : pages) {
            int titles = 0, tracks = 0, sectorA = 0;
            for (const PageItem &item : page.items) {
                // The comparisons add 0 or 1. Each sheet needs one title, one track name and two
                // "A" sectors, one in each strip.
                titles += item.text == QLatin1String("Wagenreihungsplan");
                tracks += item.text == QLatin1String("Gleis 5");
                sectorA += item.role == PageItem::Sector && item.text == QLatin1String("A");
            }
            QCOMPARE(titles, 1);
            QCOMPARE(tracks, 1);
            QCOMPARE(sectorA, 2);
        }
        // A collective build of tracks c and b (12 and 3 trains) on 600 mm high sheets with up to
        // 56 rows.
        settings.Collective = true;
        settings.HeightText = QStringLiteral("600");
        settings.MaxRowsText = QStringLiteral("56");
        settings.CommittedMaxRows = 56;
        const QList<TPosterPage> collective = build({c.get(), b.get()}, settings);
        QVERIFY(collective.size() >= 2);
        for (const TPosterPage &page : collective) {
            QSet<QString> shown, named;
            for (const PageItem &item : page.items) {
                if (item.role == PageItem::Time)
                    shown << item.owner.section(QLatin1Char(','), 0, 0);
                if (item.role == PageItem::Title && item.text.startsWith(QLatin1String("Gleis")))
                    named << item.text;
            }
            QVERIFY(!shown.isEmpty());
            // Each sheet's "Gleis" titles must be exactly the tracks whose rows it shows.
            QCOMPARE(named, shown);
        }
    }

    // Sheet rounding never leaves a sheet of footer and legend alone.
    void noSheetWithoutTrains_data()
    {
        // Sheet height and width as typed text, and the number of trains on one track.
        QTest::addColumn<QString>("height");
        QTest::addColumn<QString>("width");
        QTest::addColumn<int>("trains");
        QTest::newRow("1395 x 1100, 41 trains") << "1395.036" << "1100" << 41;
        QTest::newRow("1380 x 1050, 57 trains") << "1380" << "1050" << 57;
        QTest::newRow("900 x 1050, 30 trains") << "900" << "1050" << 30;
    }
    void noSheetWithoutTrains()
    {
        QFETCH(QString, height);
        QFETCH(QString, width);
        QFETCH(int, trains);
        auto t = track("Gleis 1", trains);
        TPrintSettings settings;
        settings.HeightText = height;
        settings.WidthText = width;
        ScriptedResponder messages;
        const QList<TPosterPage> pages = build({t.get()}, settings);
        QVERIFY(!pages.isEmpty());
        int rows = 0;
        for (const TPosterPage &page : pages) {
            // One Time label per train row, so every sheet needs at least one, and the sum must
            // equal the train count: no train lost or printed twice.
            const int onPage = int(labelsOf(page, PageItem::Time).size());
            QVERIFY2(onPage > 0, "a sheet without trains");
            rows += onPage;
        }
        QCOMPARE(rows, trains);
        QCOMPARE(PosterCheck::Check(pages), QStringList());
    }

    // Station names stay searchable in the PDF: no ligature replaces "ff".
    void pdfTextIsSearchable()
    {
        // Uses the pdftotext tool from PATH and skips the test when it is not installed.
        const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
        if (pdftotext.isEmpty())
            QSKIP("pdftotext is not installed");
        auto t = track("Gleis 1", 1);
        // "Offenburg" and "Affoltern" both hold "ff", the letter pair that must come out of the
        // PDF as plain text.
        t->Trains.front()->Dest = QStringLiteral("Offenburg");
        t->Trains.front()->Anno = QStringLiteral("Halt in Affoltern");
        ScriptedResponder messages;
        const QList<TPosterPage> pages = build({t.get()}, TPrintSettings());
        const QString file = m_dir->filePath("ligatures.pdf");
        QVERIFY(PrintPagesToPdf(pages, file));
        QProcess p;
        // The "-" argument makes pdftotext write the text to standard output.
        p.start(pdftotext, {file, "-"});
        // Waits up to 60 seconds for pdftotext to finish.
        QVERIFY(p.waitForFinished(60000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(out.contains("Offenburg"), qPrintable(out));
        QVERIFY(out.contains("Affoltern"));
    }
};

// The class is declared in this .cpp with Q_OBJECT, so its moc output is included here below the
// generated main.
QTEST_MAIN(TestPosterCheck)
#include "tst_postercheck.moc"
