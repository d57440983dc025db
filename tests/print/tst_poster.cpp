/*
 * Checks the poster layout that TPrintForm produces by printing small generated tracks and
 * comparing the resulting page items, in millimetres, with values derived from the configuration
 * and report settings. Helpers build tracks of trains with two wagons each, k reads a layout
 * setting the same way the print does, and print runs one form and hands back its pages.
 * initTestCase has to run first: it registers the fonts, copies the shipped files into a temporary
 * folder and reads the configuration that every case shares. Cases that change the shared settings
 * file or the application instance put them back before their checks, so later cases still see the
 * shipped values.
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
#include "platform/LocaleNumbers.h"
#include "platform/Messages.h"
#include "print/TPrintForm.h"
#include "showcase/TORShowCase.h"
#include "transfer/TORXML_Data.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>
#include <memory>

namespace {

// Every expected position is one of these margins plus an offset measured inside the printed area.
constexpr double kLeft = 20, kTop = 5;       // page margins
// Height of the full header band and of one train row in mm: the first row starts at 5 + 116.4 =
// 121.4 mm, and the footer of a one-train track at 147.86 mm.
constexpr double kHeader = 116.4, kRow = 26.46;

// Collects every label whose text matches exactly, in page order, and returns an empty list when
// none does, so callers that take first() rely on the text being printed.
QList<PageItem> labels(const QList<PageItem> &items, const QString &text)
{
    QList<PageItem> found;
    for (const PageItem &item : items)
        if (item.kind == PageItem::Label && item.text == text)
            found << item;
    return found;
}

// A tolerance of 0.01 mm for positions that pass through a division by 9.45 or 10 and so are not
// exact doubles.
bool near(double a, double b) { return qAbs(a - b) < 0.01; }

} // namespace

class TestPoster : public QObject {
    Q_OBJECT

private:
    // Holds the shipped files as well as the logo and PDF files the cases write, and lives as long
    // as the test object so those paths stay valid.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Read once in initTestCase and passed to each form; labelPoolGrows works on a copy so this
    // one keeps the shipped label count.
    TConfiguration m_cfg;
    // Supplies the order range that the header prints as its validity line.
    TORShowCase m_showCase;

    // The report's own settings come from the file when printing starts, the rest from the
    // configuration read at start-up.
    double k(const char *key) const
    {
        const QString name = QLatin1String(key);
        // Keys listed as report settings are read fresh from the REPORTSETTINGS section of the
        // instance's settings file, as the print reads them when it starts; every other key comes
        // from m_cfg.
        if (!TPrintForm::ReportSettingKeys().contains(name))
            return m_cfg.Real(name);
        // A missing key reads as the default "0" and so gives 0.
        double value = 0;
        const QString text = TORMain::Instance().Ini->ReadString("REPORTSETTINGS", name, "0");
        // Either decimal separator is accepted; an unreadable value aborts the whole run, because
        // every expectation built on it would be wrong.
        if (!LocaleNumbers::StrToFloatAnySeparator(text.trimmed(), value))
            qFatal("report setting %s unreadable", key);
        return value;
    }

    TORWaggon *waggon(const QString &type, int length, int variant = 0, int col = 7) const
    {
        // Wagons get colour 7 and the long and short widths of their width variant: variant 0 uses
        // the plain width keys, any other variant the _1 keys, matching the DiffWidthIndex set
        // below.
        auto *w = new TORWaggon(true, QString(), type, length, QString(), QString(), QString(), 0, col,
                                k(variant ? "SIZE_Wagon_Long_WIDTH_1" : "SIZE_Wagon_Long_WIDTH"),
                                k(variant ? "SIZE_Wagon_Short_WIDTH_1" : "SIZE_Wagon_Short_WIDTH"));
        w->DiffWidthIndex = variant;
        w->SetFrom(QStringLiteral("0"));
        w->SetTo(QStringLiteral("0"));
        return w;
    }

    TORTrain *train(const QString &time, const QString &type, const QString &no) const
    {
        // Every generated train gets one via station, a destination whose quoted word is printed
        // as a separate pictogram label, and a first and a second class wagon of length 2.
        auto *t = new TORTrain;
        t->Time = time;
        t->Type = type;
        t->No = no;
        t->DestVia = QStringList{QStringLiteral("Mainz")};
        t->Dest = QStringLiteral("Frankfurt \"Flug\"");
        t->AppendWaggon(waggon(QStringLiteral("1. Kl"), 2));
        t->AppendWaggon(waggon(QStringLiteral("2. Kl"), 2));
        return t;
    }

    std::unique_ptr<TORTrack> track(const QString &no, int trains) const
    {
        auto t = std::make_unique<TORTrack>();
        // The fourth semicolon field is the station name that the footer prints, as the header and
        // sampleStationPdf cases read it back; the other fields are not checked.
        t->SetRows(QStringLiteral("Mannheim;x;y;Mannheim Hbf"), QString(), QString());
        t->No = no;
        // Train i leaves at (5 + i).05 with number 100 + i: the first two are 05.05 with 100 and
        // 06.05 with 101, printed as "05:05" and " 100".
        for (int i = 0; i < trains; ++i)
            t->Trains.push_back(train(QStringLiteral("%1.05").arg(5 + i, 2, 10, QLatin1Char('0')),
                                      QStringLiteral("ICE"), QString::number(100 + i)));
        return t;
    }

    QList<TPosterPage> print(TORTrack *t, const TPrintOptions &options, bool *ok = nullptr)
    {
        // A fresh form for each call, so no layout state carries over between prints; the pages
        // are returned even when Print fails, and ok tells the caller which happened.
        TPrintForm form(m_cfg, &m_showCase, options);
        const bool result = form.Print(t);
        if (ok)
            *ok = result;
        return form.Pages;
    }

    // A train that runs under four type and number pairs.
    static void giveFourNumbers(TORTrain *tr)
    {
        // Four number lines switch the row to the smaller 14 pt type and, in labelPoolGrows, make
        // that row need nine labels.
        tr->Type2 = "IC"; tr->No2 = "2";
        tr->Type3 = "EC"; tr->No3 = "3";
        tr->Type4 = "RE"; tr->No4 = "4";
    }

private slots:
    void initTestCase()
    {
        // The pictogram font lies beside the built program.
        QVERIFY(Fonts::RegisterFonts());
        // UseShippedFiles works in this folder, and later cases write their logo and PDF files
        // into it as well.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        TestSupport::UseShippedFiles(*m_dir);
        ScriptedResponder messages;
        QVERIFY(ReadConfiguration(m_cfg));
        // The transfer reader takes the wagon widths from the program's configuration, as after
        // start-up; unread, every wagon of an opened document would be 0 mm wide.
        QVERIFY(ReadConfiguration(Configuration()));
        // The header's validity line is these two fields joined by " - ", as the header case
        // expects.
        m_showCase.OrderRangeFrom = QStringLiteral("01.01.2026");
        m_showCase.OrderRangeTo = QStringLiteral("31.12.2026");
    }

    void cleanupTestCase()
    {
        // Drops the application instance and the folder override so nothing still points into the
        // temporary folder once it is removed.
        TORMain::ResetForTests();
        AppPaths::SetApplicationDirOverride(QString());
    }

    void header_data()
    {
        // Language 0 prints German only, 1 and 2 add English or French, and 3 prints all three
        // with a French title whose left edge depends on the length of the track name.
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("trackName");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<double>("frenchLeft"); // 0 = no French title
        QTest::newRow("German") << 0 << "Gleis 5" << QStringList{"Zeit", "Zug", "Hinweis", "Richtung"} << 0.0;
        QTest::newRow("English") << 1 << "Gleis 5"
                                 << QStringList{"Coach sequence indicator", "Platform 5", "Time", "Direction"} << 0.0;
        QTest::newRow("French") << 2 << "Gleis 5"
                                << QStringList{"Voie 5", "Horaire", "Observations"} << 0.0;
        // 229.3 mm is the French title's offset for a two-character number; with "Gleis 12" it
        // moves 88 units, 88 / 9.45 = 9.31 mm, to 238.61 mm.
        QTest::newRow("three, two characters") << 3 << "Gleis 5"
                                               << QStringList{"Platform 5", "Voie 5", "Time / Horaire"} << 229.3;
        // " 12" is one character longer than " 5": the French part moves 88 layout units.
        QTest::newRow("three, three characters") << 3 << "Gleis 12"
                                                 << QStringList{"Platform 12", "Voie 12"} << 229.3 + 88 / 9.45;
    }
    void header()
    {
        QFETCH(int, language);
        QFETCH(QString, trackName);
        QFETCH(QStringList, texts);
        QFETCH(double, frenchLeft);
        // One train fits on one page, so the footer follows the single row.
        auto t = track(trackName, 1);
        TPrintOptions options;
        options.Language = language;
        const QList<TPosterPage> pages = print(t.get(), options);
        QCOMPARE(pages.size(), 1);
        const QList<PageItem> &items = pages.first().items;
        // With default options the sheet is 1050 by 1380 mm.
        QCOMPARE(pages.first().sizeMm, QSizeF(1050, 1380));

        const QList<PageItem> title = labels(items, "Wagenreihungsplan");
        QCOMPARE(title.size(), 1);
        // The 72 pt title starts 39 mm below the top margin.
        QCOMPARE(title.first().mm.topLeft(), QPointF(kLeft, kTop + 39));
        QCOMPARE(title.first().fontPt, 72.0);
        const QList<PageItem> name = labels(items, trackName);
        QCOMPARE(name.size(), 1);
        QVERIFY(near(name.first().mm.left(), kLeft + 222.8));
        QVERIFY(name.first().bold);
        const QList<PageItem> validity = labels(items, "01.01.2026 - 31.12.2026");
        QCOMPARE(validity.size(), 1);
        QCOMPARE(validity.first().mm.left(), kLeft + 545);
        // Each heading of the chosen language must appear exactly once, so mixed layouts do not
        // print a heading twice.
        for (const QString &text : texts)
            QVERIFY2(labels(items, text).size() == 1, qPrintable(text));
        // The second language is set in italics, the German in upright type.
        if (language > 0)
            QVERIFY(labels(items, texts.last()).first().italic);
        QVERIFY(!labels(items, "Zeit").first().italic);
        const QList<PageItem> french = labels(items, "Diagramm de composition des trains");
        // Rows with 0 skip the French title position; for German the title is checked absent
        // below.
        if (frenchLeft > 0) {
            QCOMPARE(french.size(), 1);
            QVERIFY(near(french.first().mm.left(), kLeft + frenchLeft));
        }
        if (language == 0) {
            QVERIFY(labels(items, "Coach sequence indicator").isEmpty());
            QVERIFY(french.isEmpty());
        }
        // The station name closes the track in the footer.
        QCOMPARE(labels(items, "Mannheim Hbf").size(), 1);
    }

    void withoutHeader()
    {
        auto t = track("Gleis 5", 1);
        TPrintOptions options;
        options.Header = false;
        const QList<PageItem> items = print(t.get(), options).first().items;
        const PageItem title = labels(items, "Wagenreihungsplan").first();
        QCOMPARE(title.mm.top(), kTop);
        QCOMPARE(title.fontPt, 24.0);
        QVERIFY(labels(items, "01.01.2026 - 31.12.2026").isEmpty());
        QVERIFY(labels(items, "Mannheim Hbf").isEmpty());
        // Every heading sits on the raised bar, inside the 36 mm band.
        for (const char *heading : {"Zeit", "Zug", "Hinweis", "Richtung"})
            QCOMPARE(labels(items, heading).first().mm.top(), kTop + 20);
        // The first row follows the short header.
        QCOMPARE(labels(items, "05:05").first().mm.top(), kTop + 36);
    }

    void sectorStrip()
    {
        auto t = track("Gleis 5", 1);
        // The letters sit at character positions 1 and 5 of the reference string, each position
        // one short splitter step wide: A at kLeft + step + LABEL_POS_LEFT_UPPER, B four steps
        // further right.
        t->Reference = QStringLiteral(" A   B");
        const QList<PageItem> items = print(t.get(), TPrintOptions()).first().items;
        const double step = k("TRAINSPLITTER_SHORT");
        // Both offsets must be non-zero, otherwise a label that lost its offset would still pass
        // the position checks.
        QVERIFY(k("LABEL_POS_LEFT_UPPER") > 0 && k("LABEL_POS_TOP_BOTTOM") > 0);
        const QList<PageItem> a = labels(items, "A"), b = labels(items, "B");
        QCOMPARE(a.size(), 2); // header and footer
        QCOMPARE(b.size(), 2);
        QVERIFY(near(a[0].mm.left(), kLeft + 1 * step + k("LABEL_POS_LEFT_UPPER")));
        QVERIFY(near(a[0].mm.top(), kTop + k("LABEL_POS_TOP_UPPER")));
        QVERIFY(near(b[0].mm.left(), kLeft + 5 * step + k("LABEL_POS_LEFT_UPPER")));
        QCOMPARE(a[0].fontColor, QColor(Qt::white));
        // With one train the footer strip starts one row below the header band, at 5 + 116.4 +
        // 26.46 = 147.86 mm.
        const double footerTop = kTop + kHeader + kRow;
        QVERIFY(near(a[1].mm.top(), footerTop + k("LABEL_POS_TOP_BOTTOM")));
        // Each letter sits on a 13 mm night-blue square in both strips, so two letters in two
        // strips give four squares.
        int squares = 0;
        for (const PageItem &item : items)
            if (item.kind == PageItem::Rect && item.brush == m_cfg.Color("CMYK_NIGHTBLUE")
                && item.mm.size() == QSizeF(13, 13))
                ++squares;
        QCOMPARE(squares, 4);
    }

    void trainRow()
    {
        auto t = track("Gleis 5", 2);
        // The second train's time is unknown, so its time cell stays empty; its extra type and
        // number pair gives it a second number line.
        t->Trains[1]->Time = QStringLiteral("99.99");
        t->Trains[1]->Type2 = QStringLiteral("RE");
        t->Trains[1]->No2 = QStringLiteral("4711");
        const QList<PageItem> items = print(t.get(), TPrintOptions()).first().items;
        const double rowTop = kTop + kHeader;

        const PageItem time = labels(items, "05:05").first();
        QCOMPARE(time.mm, QRectF(kLeft, rowTop, 36, 27));
        QCOMPARE(time.fontPt, 32.0);
        QVERIFY(labels(items, "06:05").isEmpty());
        QVERIFY(labels(items, "99:99").isEmpty());

        // One number line: letters bold, the rest (blank included) regular, 27 pt, in the type's colour.
        const PageItem ice = labels(items, "ICE").first();
        const PageItem no = labels(items, " 100").first();
        // Layout units become mm by dividing by 9.45: the type column starts 344 units, about
        // 36.40 mm, right of the margin and 8 units below the row top.
        QVERIFY(near(ice.mm.left(), kLeft + 344 / 9.45));
        QVERIFY(near(ice.mm.top(), rowTop + 8 / 9.45));
        QVERIFY(ice.bold);
        QVERIFY(!no.bold);
        QCOMPARE(ice.fontPt, 27.0);
        QCOMPARE(ice.fontColor, TORMain::Instance().TrainTypeColour("ICE"));
        QVERIFY(no.mm.left() > ice.mm.left());
        // Two lines stay at 27 pt, the second 90 units lower.
        const PageItem re = labels(items, "RE").first();
        QCOMPARE(re.fontPt, 27.0);
        // The second row starts kRow lower, and its second line sits 8 + 90 = 98 units below that
        // row's top.
        QVERIFY(near(re.mm.top(), rowTop + kRow + 98 / 9.45));

        // Via line regular on the first label; destination bold on the fourth, with the airport.
        const PageItem via = labels(items, "Mainz").first();
        const PageItem dest = labels(items, "Frankfurt").first();
        QVERIFY(!via.bold);
        QVERIFY(dest.bold);
        QVERIFY(near(via.mm.top(), rowTop + 3 / 9.45));
        QVERIFY(near(dest.mm.top(), rowTop + 168 / 9.45));
        QCOMPARE(dest.mm.left(), via.mm.left());
        // The quoted airport marker becomes its own label in the pictogram font, raised by
        // KORREKTUR_FLUG units against the destination line.
        const PageItem plane = labels(items, "z").first();
        QCOMPARE(plane.fontFamily, Fonts::PictogramFamily());
        QVERIFY(near(plane.mm.top(), rowTop + (168 - k("KORREKTUR_FLUG")) / 9.45));
        QVERIFY(plane.mm.left() > dest.mm.left());
        // The "Richtung" heading stands over the destination column.
        QVERIFY(near(labels(items, "Richtung").first().mm.left(), dest.mm.left()));
    }

    void fourNumbers()
    {
        auto t = track("Gleis 5", 1);
        TORTrain *tr = t->Trains[0];
        giveFourNumbers(tr);
        const QList<PageItem> items = print(t.get(), TPrintOptions()).first().items;
        const PageItem first = labels(items, "ICE").first(), last = labels(items, "RE").first();
        QCOMPARE(first.fontPt, 14.0);
        QVERIFY(near(last.mm.top() - first.mm.top(), 3 * 55 / 9.45));
    }

    void wagons_data()
    {
        // -1 aligns the train left and 1 right; beginIndex is the slot where the first wagon
        // starts, and slot 7 with left alignment is the reference position with no shift.
        QTest::addColumn<int>("alignment");
        QTest::addColumn<int>("beginIndex");
        QTest::addColumn<double>("shift"); // mm the first wagon moves right
        QTest::newRow("left aligned at the first slot") << -1 << 7 << 0.0;
        // Settings with the WIN7 suffix are in tenths of a millimetre, hence the division by 10;
        // starting at slot 9 moves the train two short steps to the right.
        QTest::newRow("two short slots later") << -1 << 9 << 2 * k("TRAINSPLITTER_SHORT_WIN7") / 10;
        // The variant wagon is narrower; right alignment keeps the train's right end.
        QTest::newRow("right aligned") << 1 << 7
                                       << (k("TRAINSPLITTER_LONG_WIN7") - k("TRAINSPLITTER_LONG_1_WIN7")) / 10;
    }
    void wagons()
    {
        QFETCH(int, alignment);
        QFETCH(int, beginIndex);
        QFETCH(double, shift);
        auto t = track("Gleis 5", 1);
        TORTrain *tr = t->Trains[0];
        // The generated wagons are replaced by a full-width first class wagon and a second class
        // wagon of the narrower variant.
        tr->ClearWaggons();
        tr->AppendWaggon(waggon("1. Kl", 2));
        tr->AppendWaggon(waggon("2. Kl", 2, 1));
        tr->TrainAlignment = alignment;
        tr->TrainBeginIndex = beginIndex;
        const QList<PageItem> items = print(t.get(), TPrintOptions()).first().items;
        // A zero correction would make the check blind to the correction being left out.
        QVERIFY(k("KORREKTUR_WIN7_STARTTRAIN_LEFT") > 0);
        const double rowTop = kTop + kHeader;
        // Start of the first slot: the margin, plus the start position and its correction in
        // tenths of a mm, plus the alignment shift from the data row.
        const double slotLeft = kLeft + (k("POSITION_StartTrain_LEFT") + k("KORREKTUR_WIN7_STARTTRAIN_LEFT")) / 10 + shift;
        const double slotTop = rowTop + (k("POSITION_StartTrain_TOP") + k("KORREKTUR_WIN7_STARTTRAIN_TOP")) / 10;
        // Finds a wagon body by its class fill colour and takes the first match; when no body has
        // that colour the empty rectangle fails the checks.
        auto body = [&](const QColor &fill) {
            for (const PageItem &item : items)
                if (item.kind == PageItem::Rect && item.brush == fill)
                    return item.mm;
            return QRectF();
        };
        const QRectF first = body(m_cfg.Color("CMYK_WAGGONCLASS_1"));
        QVERIFY(near(first.left(), slotLeft + k("BACKGROUNDWAGON_SHAPE_LEFT_LONG")));
        QVERIFY(near(first.top(), slotTop + k("BACKGROUNDWAGON_SHAPE_TOP_LONG")));
        QVERIFY(near(first.width(), k("SIZE_Wagon_Long_WIDTH")));
        // The next object starts one long slot later.
        const QRectF second = body(m_cfg.Color("CMYK_WAGGONCLASS_2"));
        QVERIFY(near(second.left(), slotLeft + k("TRAINSPLITTER_LONG_WIN7") / 10 + k("BACKGROUNDWAGON_SHAPE_LEFT_LONG")));
        QVERIFY(labels(items, "1").size() >= 1); // class number rides along
    }

    void notesAndColumns_data()
    {
        // A short note fits the narrow notes column and leaves the destination column wide; a note
        // too long for it widens the notes from 529 to 992 and narrows the destination limit from
        // 396 to 211.
        QTest::addColumn<QString>("note");
        QTest::addColumn<double>("notesWidth");
        QTest::addColumn<double>("destLimit");
        QTest::newRow("short note") << "Bordrestaurant" << 529.0 << 396.0;
        QTest::newRow("long note") << QString("Dieser Zug verkehrt nicht an Sonn- und Feiertagen sowie am 24.12. und 31.12. "
                                              "und hält zusätzlich in allen Unterwegsbahnhöfen")
                                   << 992.0 << 211.0;
    }
    void notesAndColumns()
    {
        QFETCH(QString, note);
        QFETCH(double, notesWidth);
        QFETCH(double, destLimit);
        auto t = track("Gleis 5", 1);
        t->Trains[0]->Anno = note;
        TPrintForm form(m_cfg, &m_showCase, TPrintOptions());
        QVERIFY(form.Print(t.get()));
        QCOMPARE(form.NotesWidth, notesWidth);
        QCOMPARE(form.DestLimit, destLimit);
        const QList<PageItem> &items = form.Pages.first().items;
        PageItem memo;
        // The memo is the 14 pt label with a width whose text starts the note; the last such item
        // wins.
        for (const PageItem &item : items)
            if (item.kind == PageItem::Label && note.startsWith(item.text) && !item.text.isEmpty()
                && item.fontPt == 14 && item.mm.width() > 0)
                memo = item;
        QVERIFY(!memo.text.isEmpty());
        // Cut to the note limit, measured at 96 dpi.
        QFont font("Ferno Sans Cond");
        // 14 pt at 96 dpi is 14 × 96 / 72 = 18.67, rounded to 19 pixels, the size the note limit
        // is measured at.
        font.setPixelSize(qRound(14 * 96.0 / 72.0));
        QVERIFY(QFontMetrics(font).horizontalAdvance(memo.text) <= form.NoteLimit);
        // Only the short note is printed whole; the long one is cut.
        QCOMPARE(memo.text == note, notesWidth == 529.0);
        // The note starts 1 unit below the row top.
        QVERIFY(near(memo.mm.top(), kTop + kHeader + 1 / 9.45));
    }

    void destinations_data()
    {
        QTest::addColumn<bool>("second");
        QTest::addColumn<bool>("thirdFourth");
        QTest::addColumn<QStringList>("via");
        QTest::addColumn<QString>("dest");
        // text|bold|top in layout units; "+" marks a spare label behind the row's own label
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("pictogram");
        QTest::newRow("normal: three via lines, bold destination")
            << false << false << QStringList{"Mainz", "Darmstadt", "Bensheim", "Weinheim"} << "Basel \"Stadion\""
            << QStringList{"Mainz|0|3", "Darmstadt|0|58", "Bensheim|0|113", "Basel|1|168"} << "9";
        // Lines 1 and 3 carry the destinations; a marker on line 0 stays as it is.
        QTest::newRow("second destination")
            << true << false << QStringList{"Köln \"Flug\"", "Hamburg \"Stadion\"", "Basel", "Zürich"} << "Wien"
            << QStringList{"Köln \"Flug\"|0|3", "Hamburg|1|58", "Basel|0|113", "Zürich|1|168"} << "9";
        // With third and fourth destinations two labels share each line: the bold one follows the
        // regular one on the same top, pushed right by the width of the text before it.
        QTest::newRow("third and fourth destination")
            << false << true << QStringList{"Köln", "Dortmund \"Flug\"", "Basel", "Chur"} << "Wien"
            << QStringList{"Köln|0|3", "+Dortmund|1|3", "Basel|0|58", "+Chur|1|58"} << "z";
    }
    void destinations()
    {
        QFETCH(bool, second);
        QFETCH(bool, thirdFourth);
        QFETCH(QStringList, via);
        QFETCH(QString, dest);
        QFETCH(QStringList, expected);
        QFETCH(QString, pictogram);
        auto t = track("Gleis 5", 1);
        TORTrain *tr = t->Trains[0];
        tr->SecondDestination = second;
        tr->ThirdFourthDestination = thirdFourth;
        tr->DestVia = via;
        tr->Dest = dest;
        TPrintForm form(m_cfg, &m_showCase, TPrintOptions());
        QVERIFY(form.Print(t.get()));
        const QList<PageItem> &items = form.Pages.first().items;
        const double rowTop = kTop + kHeader;
        // DestLeft is in layout units, like the expected tops.
        const double destLeft = kLeft + form.DestLeft / 9.45;
        QFont regular("Ferno Sans Cond");
        regular.setPixelSize(qRound(14 * 96.0 / 72.0));
        QString previous;
        for (const QString &e : expected) {
            const QStringList f = e.split('|');
            const bool spare = f[0].startsWith('+');
            const QString text = spare ? f[0].mid(1) : f[0];
            const QList<PageItem> found = labels(items, text);
            QVERIFY2(found.size() == 1, qPrintable(text));
            QCOMPARE(found.first().bold, f[1] == "1");
            QVERIFY2(near(found.first().mm.top(), rowTop + f[2].toDouble() / 9.45), qPrintable(text));
            // A spare label starts three times the preceding text's pixel advance, divided by
            // 9.45, right of the column; every other label starts at the column itself.
            const double left = spare ? destLeft + 3 * QFontMetrics(regular).horizontalAdvance(previous) / 9.45 : destLeft;
            QVERIFY2(near(found.first().mm.left(), left), qPrintable(text));
            previous = text;
        }
        const QList<PageItem> pictos = labels(items, pictogram);
        QCOMPARE(pictos.size(), 1);
        QCOMPARE(pictos.first().fontFamily, Fonts::PictogramFamily());
        QCOMPARE(pictos.first().fontPt, 14.0);
        // "Wien" is only the destination of a normal train.
        QVERIFY(labels(items, "Wien").isEmpty());
    }

    void nameAndNotes_data()
    {
        QTest::addColumn<QString>("anno");
        QTest::addColumn<double>("pt");
        QTest::addColumn<double>("notesTop");
        // A name with one note line keeps 14 pt and puts the notes 55 units down; four note lines
        // drop both to 12 pt and start the notes 5 units higher.
        QTest::newRow("name and one line") << "Bordbistro" << 14.0 << 55.0;
        QTest::newRow("name and four lines") << "a\nb\nc\nd" << 12.0 << 50.0;
    }
    void nameAndNotes()
    {
        QFETCH(QString, anno);
        QFETCH(double, pt);
        QFETCH(double, notesTop);
        auto t = track("Gleis 5", 1);
        t->Trains[0]->Name = QStringLiteral("Rheingold");
        t->Trains[0]->Anno = anno;
        const QList<PageItem> items = print(t.get(), TPrintOptions()).first().items;
        const PageItem name = labels(items, "Rheingold").first();
        QCOMPARE(name.fontPt, pt);
        QCOMPARE(name.fontColor, TORMain::Instance().TrainTypeColour("ICE"));
        // The name starts 86.1 mm right of the margin and takes the colour of the train type.
        QVERIFY(near(name.mm.left(), kLeft + 86.1));
        const PageItem notes = labels(items, anno).first();
        QCOMPARE(notes.fontPt, pt);
        QVERIFY(near(notes.mm.top(), kTop + kHeader + notesTop / 9.45));
        // The notes box is 193 units, about 20.42 mm, high in both cases.
        QVERIFY(near(notes.mm.height(), 193 / 9.45));
    }

    void logo()
    {
        // A 40 by 20 picture is enough, since the logo takes the configured rectangle whatever its
        // own size.
        QImage picture(40, 20, QImage::Format_RGB32);
        picture.fill(Qt::red);
        const QString file = m_dir->filePath("logo.png");
        QVERIFY(picture.save(file));
        auto t = track("Gleis 5", 1);
        TPrintOptions options;
        options.LogoFile = file;
        const QList<PageItem> items = print(t.get(), options).first().items;
        QList<QRectF> pictures;
        for (const PageItem &item : items)
            if (item.kind == PageItem::Picture)
                pictures << item.mm;
        // Exactly one picture, placed by the four logo settings measured from the margins.
        QCOMPARE(pictures, QList<QRectF>{QRectF(kLeft + k("LABEL_Logo_Bahn_Left"), kTop + k("LABEL_Logo_Bahn_Top"),
                                                k("LABEL_Logo_Bahn_Width"), k("LABEL_Logo_Bahn_Height"))});
        // Without a header no picture is printed, even though a logo file is set.
        options.Header = false;
        const QList<PageItem> plain = print(t.get(), options).first().items;
        for (const PageItem &item : plain)
            QVERIFY(item.kind != PageItem::Picture);
    }

    void pageBreaks_data()
    {
        QTest::addColumn<int>("trains");
        QTest::addColumn<int>("perSheet");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QList<int>>("rows");
        // Header, three rows and the footer that closes every sheet.
        const double threeRows = 5 + 116.4 + 3 * 26.46 + 26.46 + 10 + 162.9 + 1;
        // Five trains at two per sheet split as 2, 2, 1; four trains fill exactly two sheets and
        // leave no empty third one.
        QTest::newRow("trains per sheet") << 5 << 2 << 1380.0 << 100.0 << QList<int>{2, 2, 1};
        // The sheet-length rows allow 56 trains per sheet, so only the height limits them;
        // threeRows adds up to 401.14 mm, and the 50 % row halves it to 200.57 mm.
        QTest::newRow("exactly full") << 4 << 2 << 1380.0 << 100.0 << QList<int>{2, 2};
        // 5 + 116.4 + 3 rows + footer + 10 + 162.9 mm: the fourth row goes to the next sheet.
        QTest::newRow("sheet length") << 4 << 56 << threeRows << 100.0 << QList<int>{3, 1};
        // Printed at half size, half the sheet holds the same rows.
        QTest::newRow("sheet length at 50 %") << 4 << 56 << threeRows / 2 << 50.0 << QList<int>{3, 1};
    }
    void pageBreaks()
    {
        QFETCH(int, trains);
        QFETCH(int, perSheet);
        QFETCH(double, height);
        QFETCH(double, scale);
        QFETCH(QList<int>, rows);
        auto t = track("Gleis 5", trains);
        TPrintOptions options;
        options.TrainsPerSheet = perSheet;
        options.Height = height;
        options.Scale = scale;
        const QList<TPosterPage> pages = print(t.get(), options);
        QList<int> counted;
        // Every generated time ends in ":05", so counting those labels counts the rows on each
        // sheet.
        for (const TPosterPage &page : pages) {
            int n = 0;
            for (const PageItem &item : page.items)
                if (item.kind == PageItem::Label && item.text.endsWith(":05"))
                    ++n;
            counted << n;
            // Every sheet carries the legend.
            QCOMPARE(labels(page.items, "Zeichenerklärung").size(), 1);
        }
        QCOMPARE(counted, rows);
        // The title appears on the first sheet and the station footer on the last.
        QCOMPARE(labels(pages.first().items, "Wagenreihungsplan").size(), 1);
        QCOMPARE(labels(pages.last().items, "Mannheim Hbf").size(), 1);
    }

    void collective()
    {
        auto a = track("Gleis 5", 2), b = track("Gleis 7", 3);
        TPrintOptions options;
        // With no single track, Collective lists the tracks to print one after another, and
        // TrainLimit caps each track at two rows.
        options.Collective = {a.get(), b.get()};
        options.TrainLimit = 2;
        const QList<TPosterPage> pages = print(nullptr, options);
        QCOMPARE(pages.size(), 1);
        const QList<PageItem> &items = pages.first().items;
        const QList<PageItem> titles = labels(items, "Wagenreihungsplan");
        // Titles come in page order; the second header starts 116.4 + 2 × 26.46 + 26.46 = 195.78
        // mm below the first.
        QCOMPARE(titles.size(), 2);
        // The second header follows the first track's two rows and footer on the same sheet.
        QVERIFY(near(titles[1].mm.top() - titles[0].mm.top(), kHeader + 2 * kRow + 26.46));
        QCOMPARE(labels(items, "Gleis 5").size(), 1);
        QCOMPARE(labels(items, "Gleis 7").size(), 1);
        QCOMPARE(labels(items, " 102").size(), 0); // the third train of Gleis 7 is over the limit
        // " 101" is the second train of each track, so it appears twice.
        QCOMPARE(labels(items, " 101").size(), 2);
        QCOMPARE(labels(items, "Mannheim Hbf").size(), 2);
    }

    void timeText_data()
    {
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("shown");
        // Only the first dot becomes a colon; a lone dot and the unknown time 99.99 give an empty
        // cell, and a colon is kept as it is.
        QTest::newRow("dot") << "05.05" << "05:05";
        QTest::newRow("only the first dot") << "5.5.1" << "5:5.1";
        QTest::newRow("no time") << "." << "";
        QTest::newRow("unknown time") << "99.99" << "";
        QTest::newRow("colon kept") << "12:30" << "12:30";
    }
    void timeText()
    {
        QFETCH(QString, time);
        QFETCH(QString, shown);
        auto t = track("Gleis 5", 1);
        t->Trains[0]->Time = time;
        const QList<PageItem> items = print(t.get(), TPrintOptions()).first().items;
        const double rowTop = kTop + kHeader;
        QString found = "<none>";
        for (const PageItem &item : items)
            if (item.kind == PageItem::Label && item.mm == QRectF(kLeft, rowTop, 36, 27))
                found = item.text;
        QCOMPARE(found, shown);
    }

    void sheetTooShort()
    {
        // Not even one row fits between the header and the legend.
        auto t = track("Gleis 5", 1);
        TPrintOptions options;
        // By the sum in pageBreaks_data one row needs 5 + 116.4 + 26.46 + 26.46 + 10 + 162.9 + 1 =
        // 348.22 mm, more than 300.
        options.Height = 300;
        ScriptedResponder messages;
        TPrintForm form(m_cfg, &m_showCase, options);
        QVERIFY(!form.Print(t.get()));
        QVERIFY(form.Pages.isEmpty());
        // The failure is reported with exactly one message, and no pages are kept.
        QCOMPARE(messages.Texts(), QStringList{TPrintForm::MsgInitFailed()});
    }

    void badReportSetting()
    {
        IniFile &ini = *TORMain::Instance().Ini;
        const QString kept = ini.ReadString("REPORTSETTINGS", "LABEL_POS_TOP_UPPER", "0");
        // An unreadable number in a report setting makes the print fail before any page is made.
        ini.WriteString("REPORTSETTINGS", "LABEL_POS_TOP_UPPER", "neun");
        auto t = track("Gleis 5", 1);
        ScriptedResponder messages;
        TPrintForm form(m_cfg, &m_showCase, TPrintOptions());
        const bool ok = form.Print(t.get());
        // The old value goes back before the checks, since a failed check returns from the case
        // and would leave the setting unreadable for later cases.
        ini.WriteString("REPORTSETTINGS", "LABEL_POS_TOP_UPPER", kept);
        QVERIFY(!ok);
        QVERIFY(form.Pages.isEmpty());
        QCOMPARE(messages.Texts(), QStringList{TPrintForm::MsgInitFailed()});
    }

    void noTrack()
    {
        ScriptedResponder messages;
        // With neither a track nor a collective list nothing is printed, and the message about the
        // missing track is shown.
        QVERIFY(print(nullptr, TPrintOptions()).isEmpty());
        QCOMPARE(messages.Texts(), QStringList{TPrintForm::MsgColumnsNoTrack()});
    }

    void labelPoolGrows()
    {
        auto t = track("Gleis 5", 2);
        TORTrain *tr = t->Trains[1];
        giveFourNumbers(tr);
        TConfiguration cfg = m_cfg;
        cfg.DYN_LABEL_COUNT = 5; // the first row needs 3, the second 9
        ScriptedResponder messages;
        // The pool grows in the middle of the print, which goes on and is whole.
        TPrintForm form(cfg, &m_showCase, TPrintOptions());
        QVERIFY(form.Print(t.get()));
        QVERIFY(!form.Pages.isEmpty());
        // The pool has grown from 5 to 10 labels, enough for the nine of the second row, without
        // any message.
        QCOMPARE(cfg.DYN_LABEL_COUNT, 10);
        QCOMPARE(messages.Texts(), QStringList());
        // The grown count has been written to the configuration file, read back here through a new
        // IniFile.
        const IniFile stored(TORMain::Instance().ConfigurationPath());
        QCOMPARE(stored.ReadString("REPORTSETTINGS", "DYN_LABEL_COUNT", QString()), QString("10"));
        // Leave the shipped value for the other cases.
        IniFile ini(TORMain::Instance().ConfigurationPath());
        ini.WriteString("REPORTSETTINGS", "DYN_LABEL_COUNT", QString::number(m_cfg.DYN_LABEL_COUNT));
        QVERIFY(ini.UpdateFile());
        // The instance is reset only after the file holds the shipped count again.
        TORMain::ResetForTests();
    }

    void labelPoolGrowsWhenTheFileCannotBeWritten()
    {
        // A folder that is a file: nobody can write there, not even the administrator.
        QTemporaryDir dir;
        const QString blocker = dir.filePath("schreibgeschuetzt");
        QFile block(blocker);
        QVERIFY(block.open(QIODevice::WriteOnly));
        block.close();
        // No file can be created below this path while the blocker is a plain file.
        const QString file = blocker + "/Gleisfolge.ini";
        // The instance's settings file is swapped for one at the unwritable path, and the original
        // is moved aside to be put back before the checks.
        std::unique_ptr<IniFile> kept = std::move(TORMain::Instance().Ini);
        TORMain::Instance().Ini = std::make_unique<IniFile>(file);
        auto t = track("Gleis 5", 2);
        giveFourNumbers(t->Trains[1]);
        TConfiguration cfg = m_cfg;
        cfg.DYN_LABEL_COUNT = 5;
        ScriptedResponder messages;
        TPrintForm form(cfg, &m_showCase, TPrintOptions());
        const bool printed = form.Print(t.get());
        // The pages are copied before the second print.
        const QList<TPosterPage> pages = form.Pages;
        // Once the file can be written, the next print stores the grown count, and says nothing.
        const QStringList told = messages.Texts(MessageResponder::Kind::Warning);
        messages.Clear();
        // Turning the blocker into a directory makes the path writable for the second print.
        QFile::remove(blocker);
        QDir(dir.path()).mkdir("schreibgeschuetzt");
        TPrintForm again(cfg, &m_showCase, TPrintOptions());
        const bool printedAgain = again.Print(t.get());
        // The original settings file is put back before any check can return early.
        TORMain::Instance().Ini = std::move(kept);
        QVERIFY(printed);
        QVERIFY(!pages.isEmpty());
        QCOMPARE(cfg.DYN_LABEL_COUNT, 10);
        // The warning names the grown count and the path that could not be written.
        QCOMPARE(told, QStringList{TPrintForm::MsgPoolNotStored(10, file)});
        QVERIFY(told.first().contains("nicht"));
        QVERIFY(printedAgain);
        QCOMPARE(messages.Texts(), QStringList());
        QCOMPARE(IniFile(file).ReadString("REPORTSETTINGS", "DYN_LABEL_COUNT", QString()), QString("10"));
    }

    void pdf()
    {
        // Text extraction needs the external pdftotext tool on the search path; without it the
        // case is skipped.
        const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
        if (pdftotext.isEmpty())
            QSKIP("pdftotext is not installed");
        auto t = track("Gleis 5", 3);
        const QList<TPosterPage> pages = print(t.get(), TPrintOptions());
        const QString file = m_dir->filePath("poster.pdf");
        QVERIFY(PrintPagesToPdf(pages, file));
        QProcess p;
        p.start(pdftotext, {file, "-"});
        // Waits up to 60 seconds for the extraction to finish.
        QVERIFY(p.waitForFinished(60000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        // Train numbers are searched without their leading blank, since the extracted text is
        // matched by substring.
        for (const char *expected : {"Wagenreihungsplan", "Gleis 5", "ICE", "101", "Frankfurt", "Mainz",
                                     "05:05", "01.01.2026 - 31.12.2026", "Mannheim Hbf"})
            QVERIFY2(text.contains(QLatin1String(expected)), expected);
    }

    void sampleStationPdf()
    {
        const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
        if (pdftotext.isEmpty())
            QSKIP("pdftotext is not installed");
        // The transfer reader wants the schema beside the document.
        const QString xml = m_dir->filePath("mannheim_hbf.xml");
        // A copy left by an earlier run is removed first, since QFile::copy does not overwrite an
        // existing file.
        QFile::remove(xml);
        QVERIFY(QFile::copy(QStringLiteral(HALTWEISER_SOURCE_DIR "/examples/mannheim_hbf.xml"), xml));
        ScriptedResponder messages;
        TORXML_Data data(nullptr, xml, m_dir->path());
        QVERIFY(data.Loaded());
        // The reader hands over the track list and the show case; the list belongs to the
        // unique_ptr, while the tracks in it are deleted by hand below.
        std::unique_ptr<QList<TORTrack *>> tracks(data.TakeTracks());
        std::unique_ptr<TORShowCase> showCase = data.TakeShowCase();
        QVERIFY(tracks);
        TORTrack *printed = nullptr;
        // The first track that has trains and is not named Zugspeicher is printed.
        for (TORTrack *t : *tracks)
            if (!printed && !t->Trains.empty() && t->No != "Zugspeicher")
                printed = t;
        QVERIFY(printed);
        TPrintForm form(m_cfg, showCase.get(), TPrintOptions());
        const bool ok = form.Print(printed);
        const QString file = m_dir->filePath("sample.pdf");
        const bool written = PrintPagesToPdf(form.Pages, file);
        // The expected strings are taken from the first train and its track before the tracks are
        // deleted, with the time's dot turned into a colon as on the poster.
        const TORTrain *first = printed->Trains.front();
        const QString no = first->No.trimmed(), dest = first->Dest.trimmed();
        const QString time = QString(first->Time).replace('.', ':');
        const QString station = printed->Row1.split(';').value(3);
        const QString trackName = printed->No;
        // The tracks are freed before any check, so a failed check cannot leave them allocated.
        qDeleteAll(*tracks);
        QVERIFY(ok);
        QVERIFY(written);
        QCOMPARE(messages.Texts(), QStringList());
        QProcess p;
        p.start(pdftotext, {file, "-"});
        QVERIFY(p.waitForFinished(60000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        QStringList expected{"Wagenreihungsplan", trackName, no, dest.left(8), station, time};
        // The validity line is expected only when the document carried a show case.
        if (showCase)
            expected << showCase->OrderRangeFrom + " - " + showCase->OrderRangeTo;
        // Empty expectations, such as a missing fourth row field, are passed over.
        for (const QString &e : expected)
            QVERIFY2(e.isEmpty() || text.contains(e), qPrintable(e));
    }
};

// Creates the application object and runs every private slot in declaration order.
QTEST_MAIN(TestPoster)
#include "tst_poster.moc"
