/*
 * Qt Test suite for the poster legend built by TORLegendeContainer. Each test builds a track of
 * trains and wagons, or a bare legend item, and checks the result: which entries appear and in
 * what order, their texts in one to three languages and how they wrap, where groups and swatches
 * are laid out, how entries are packed into columns, and which messages appear for bad settings.
 * The last tests print whole posters through TPrintForm and check the legend there, and one reads
 * a printed PDF back. initTestCase must run first: it registers the fonts and fills the temporary
 * directory and m_cfg that every later test reads, and cleanupTestCase resets the TORMain
 * singleton afterwards.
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
#include "print/TORLegendeContainer.h"
#include "print/TPrintForm.h"
#include "showcase/TORShowCase.h"
#include "transfer/TORXML_Data.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>
#include <memory>

using Item = TORLegendeContainerLegendItem;

namespace {

// Factor between the configuration's layout units and the millimetres in PageItem::mm: configured
// values are divided by it before being compared with laid-out positions, and positions are
// multiplied by it to compare them in layout units.
constexpr double kUnitsPerMm = 9.45;

// Builds a heap wagon with IsWaggon set; it is handed to trackOf, which appends it to a train.
// limitation sets UseLimitation, which the limitation test uses to get the weekday-limitation
// entry without a "U" among the symbols.
TORWaggon *wagon(const QString &type, const QString &symbols = QString(), bool limitation = false)
{
    auto *w = new TORWaggon;
    w->IsWaggon = true;
    w->Type = type;
    w->Symbols = symbols;
    w->UseLimitation = limitation;
    return w;
}

// A track of one train of the given type with the given objects.
std::unique_ptr<TORTrack> trackOf(const QString &trainType, const QList<TORWaggon *> &objects)
{
    // The rows and the platform text are fixed for every test; only the train type and the objects
    // vary.
    auto track = std::make_unique<TORTrack>();
    track->SetRows(QStringLiteral("Mannheim;x;y;Mannheim Hbf"), QString(), QStringLiteral("Gleis 5"));
    // MakeTrain sets the time and number; the train type given to trackOf then overwrites Type.
    TORTrain *train = TestSupport::MakeTrain(QStringLiteral("10.00"), QStringLiteral("1"), {});
    train->Type = trainType;
    for (TORWaggon *w : objects)
        train->AppendWaggon(w);
    track->Trains.push_back(train);
    return track;
}

// Keeps the list order, so a QCOMPARE on the result checks the order of the entries as well as
// which ones exist.
QStringList keys(const QList<Item> &items)
{
    QStringList out;
    for (const Item &item : items)
        out << item.Key;
    return out;
}

// Returns a pointer into the list that was passed in, or nullptr when no entry has that key;
// callers keep the list alive while they use the pointer.
const Item *find(const QList<Item> &items, const QString &key)
{
    for (const Item &item : items)
        if (item.Key == key)
            return &item;
    return nullptr;
}

// The entry's text, line by line: the labels of a line joined by blanks, in their order.
QStringList lines(const Item &item)
{
    // QMap sorts by top, so lines come out from top to bottom, and labels on one line keep their
    // order in Texts; grouping uses exact double equality, so parts of one line must share exactly
    // the same top.
    QMap<double, QList<PageItem>> byTop;
    for (const PageItem &label : item.Texts)
        byTop[label.mm.top()] << label;
    QStringList out;
    for (const QList<PageItem> &line : byTop) {
        QStringList parts;
        for (const PageItem &label : line)
            parts << label.text;
        out << parts.join(QLatin1Char(' '));
    }
    return out;
}

// simplified() trims the text and turns every run of whitespace into one blank, so joined wrapped
// pieces compare equal to the unwrapped text, even when an input such as "Ef  Gh" holds a double
// blank.
QString collapsed(const QString &text) { return text.simplified(); }

// Positions come from divisions by kUnitsPerMm, so they are compared with a tolerance of 1e-6
// instead of exactly.
bool near(double a, double b) { return qAbs(a - b) < 1e-6; }

} // namespace

// Test object whose private slots QTest runs in declaration order, between initTestCase and
// cleanupTestCase.
class TestLegend : public QObject {
    Q_OBJECT

private:
    // Holds the shipped files for the whole run; samplePoster also copies the example document
    // into it and writes its PDF there.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Configuration read once in initTestCase; tests that change geometry work on a copy (cfg =
    // m_cfg), so the change does not leak into later tests.
    TConfiguration m_cfg;

    const IniFile *ini() const { return TORMain::Instance().Ini.get(); }
    // Reads a real value from the configuration in layout units; most callers divide it by
    // kUnitsPerMm to compare it with millimetre positions.
    double k(const char *key) const { return m_cfg.Real(QLatin1String(key)); }

    // Builds a legend with the shared configuration unless a modified copy is passed, the
    // singleton's ini and the poster's train-type colour function. The language argument runs from
    // 1 (German) to 4 (German, English and French), as the separators rows show. Create's result
    // is not checked here; noConfiguration checks it.
    std::unique_ptr<TORLegendeContainer> legend(TORTrack *track, int language, const TConfiguration *cfg = nullptr)
    {
        auto c = std::make_unique<TORLegendeContainer>(cfg ? *cfg : m_cfg, ini(), &TPrintForm::TrainTypeColour);
        c->Create(track, language);
        return c;
    }

    // The legend item whose caption (symbol label) is text, among the laid-out items.
    QList<PageItem> laidOut(const TORLegendeContainer &c, const QString &text) const
    {
        // Searches the laid-out Items, not the per-group lists, so the size of the result tells
        // how often a caption was placed on the page.
        QList<PageItem> out;
        for (const PageItem &item : c.Items)
            if (item.kind == PageItem::Label && item.text == text)
                out << item;
        return out;
    }

private slots:
    void initTestCase()
    {
        // Fonts must be registered before anything is measured, because text widths, and with them
        // line breaks and positions, depend on them.
        QVERIFY(Fonts::RegisterFonts());
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        TestSupport::UseShippedFiles(*m_dir);
        ScriptedResponder messages;
        QVERIFY(ReadConfiguration(m_cfg));
        // Opened documents take their wagon widths from the program's configuration.
        QVERIFY(ReadConfiguration(Configuration()));
    }

    void cleanupTestCase()
    {
        // Resets the singleton whose ini the tests read and clears the application directory
        // override, so nothing is left behind after the run.
        TORMain::ResetForTests();
        AppPaths::SetApplicationDirOverride(QString());
    }

    // One train type, first and second class, the pictograms "a" and "B".
    void entryOrder()
    {
        // "ICE 2" gives the key "ICE" and the two class-2 wagons give a single "2.Kl"; "a" appears
        // in two wagons but gives one entry. Lower-case pictograms become "_klein" keys and
        // upper-case ones "_gross" keys.
        auto track = trackOf("ICE 2", {wagon("2", "a"), wagon("1", "B a"), wagon("2")});
        ScriptedResponder messages;
        auto c = legend(track.get(), 1);
        // A normal build shows no message at all.
        QCOMPARE(messages.Texts(), QStringList());
        QCOMPARE(keys(c->TrainTypes), QStringList{"ICE"});
        QCOMPARE(keys(c->Classes), (QStringList{"1.Kl", "2.Kl"}));
        // The wagon number comes first; then by priority, B (8) before a (17).
        QCOMPARE(keys(c->Symbols), (QStringList{"i_klein", "B_gross", "a_klein"}));
        // The weekday entries appear even though no wagon asks for them.
        QCOMPARE(keys(c->Others), (QStringList{"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"}));
        QCOMPARE(c->TrainTypes.first().German, QString("InterCityExpress"));
        QCOMPARE(c->TrainTypes.first().SymbolColour, TPrintForm::TrainTypeColour("ICE"));
        QCOMPARE(c->Symbols.at(1).SymbolText, QString("B"));
        QCOMPARE(c->Symbols.at(2).German, QString("ic:kurier"));

        // Each group in a column of its own, one step to the right of the previous one.
        const double left = k("INITIAL_POSITION_LEFT") / kUnitsPerMm;
        const double step = k("COLUMN_SPACE_RIGHT") / kUnitsPerMm;
        const double top = k("INITIAL_POSITION_DOWN") / kUnitsPerMm;
        // The first caption of each group: train type, class, wagon number and weekday.
        const QString captions[] = {"ICE", "1. Klasse", "Wagennummer", "Mo"};
        const double between = k("IN_BETWEEN_SPACE") / kUnitsPerMm;
        // Class and symbol captions stand IN_BETWEEN_SPACE to the right of their column, after the
        // swatch or pictogram; for column 2 the expected left is left + 2 * step + between.
        const double lefts[] = {0, between, between, 0};
        const double tops[] = {-3, 1, 1, -2}; // layout units off the entry's line
        for (int column = 0; column < 4; ++column) {
            const QList<PageItem> found = laidOut(*c, captions[column]);
            QCOMPARE(found.size(), 1);
            QVERIFY2(near(found.first().mm.left(), left + column * step + lefts[column]),
                     qPrintable(captions[column]));
            QVERIFY2(near(found.first().mm.top(), top + tops[column] / kUnitsPerMm), qPrintable(captions[column]));
        }
    }

    // The ini is the singleton's shared file, so the old priority is written back before the
    // QCOMPARE; a failing compare returns early and would otherwise leave the changed priority for
    // the tests that follow.
    void symbolOrderFollowsPriorities()
    {
        // With "a" given a lower priority than "B", the order turns round.
        IniFile &file = *TORMain::Instance().Ini;
        // "0" is the fallback when no priority is set; whatever is read is restored unchanged.
        const QString old = file.ReadString("SYMBOLS", "a", "0");
        // Priority 1 is below the 8 of "B", and lower values come first, so "a" now precedes "B".
        QVERIFY(file.WriteString("SYMBOLS", "a", "1"));
        auto track = trackOf("ICE", {wagon("1", "B a")});
        auto c = legend(track.get(), 1);
        QVERIFY(file.WriteString("SYMBOLS", "a", old));
        QCOMPARE(keys(c->Symbols), (QStringList{"i_klein", "a_klein", "B_gross"}));
    }

    // The class key is the first non-blank character of the type plus ".Kl": " 12" gives "1.Kl"
    // and imported "b.Kl" stays "b.Kl". The rows with an empty list are types that get no class
    // entry at all.
    void classKeys_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("classes");
        QTest::newRow("ICE 3 end car") << "v" << QStringList();
        QTest::newRow("locomotive") << "s" << QStringList();
        QTest::newRow("power car") << "q" << QStringList();
        QTest::newRow("regional head") << "Ä" << QStringList();
        QTest::newRow("blank") << "  " << QStringList();
        QTest::newRow("arrow") << "<" << QStringList();
        QTest::newRow("first character") << " 12" << QStringList{"1.Kl"};
        QTest::newRow("imported text") << "b.Kl" << QStringList{"b.Kl"};
        QTest::newRow("k") << "k" << QStringList{"k.Kl"};
        QTest::newRow("double deck") << "i" << QStringList{"i.Kl"};
    }

    void classKeys()
    {
        QFETCH(QString, type);
        QFETCH(QStringList, classes);
        // Built directly instead of with wagon(), so only Type is set; the resulting key depends
        // on the type alone.
        auto *head = new TORWaggon;
        head->Type = type;
        auto track = trackOf("RE", {head});
        auto c = legend(track.get(), 1);
        QCOMPARE(keys(c->Classes), classes);
    }

    // Train-type keys are made of the type's letters only: "ICE 4/5" and "I C E" both give "ICE",
    // so they merge into one entry, and "123" has no letters and gives none.
    void trainTypeKeys()
    {
        auto track = trackOf("ICE 4/5", {});
        TORTrain *more = TestSupport::MakeTrain("11.00", "2", {});
        more->Type = "123";           // no letters: no entry
        track->Trains.push_back(more);
        TORTrain *again = TestSupport::MakeTrain("12.00", "3", {});
        again->Type = "I C E";        // the same letters once more
        track->Trains.push_back(again);
        auto c = legend(track.get(), 1);
        QCOMPARE(keys(c->TrainTypes), QStringList{"ICE"});
    }

    // Rows cover each language setting; the keys b.Kl, e.Kl, p_klein and A_gross show only their
    // German text even when all three languages are asked for, and the weekday row uses German
    // with French.
    void separators_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("German") << 1 << "1.Kl" << "1. Klasse";
        QTest::newRow("German/English") << 2 << "1.Kl" << "1. Klasse / 1st class";
        QTest::newRow("German/French") << 3 << "1.Kl" << "1. Klasse / 1re classe";
        QTest::newRow("three") << 4 << "1.Kl" << "1. Klasse / 1st class / 1re classe";
        QTest::newRow("German only: b") << 4 << "b.Kl" << "BordRestaurant";
        QTest::newRow("German only: e") << 4 << "e.Kl" << "BordBistro";
        QTest::newRow("German only: p") << 4 << "p_klein" << "BordRestaurant";
        QTest::newRow("German only: A") << 4 << "A_gross" << "BordBistro";
        QTest::newRow("train type") << 4 << "EC" << "EuroCity";
        QTest::newRow("weekday") << 3 << "Sa" << "Samstag / samedi";
    }

    void separators()
    {
        QFETCH(int, language);
        QFETCH(QString, key);
        QFETCH(QString, text);
        // The one track holds every key the rows look up: an EC train, a class-1 wagon with "p"
        // and "A", and wagons of classes "b" and "e".
        auto track = trackOf("EC", {wagon("1", "p A"), wagon("b"), wagon("e")});
        auto c = legend(track.get(), language);
        // All four groups are joined so that each key can be found whatever group it falls into.
        const QList<Item> all = c->TrainTypes + c->Classes + c->Symbols + c->Others;
        const Item *item = find(all, key);
        QVERIFY(item);
        // At the default width every one of these texts fits on a single line.
        QCOMPARE(item->LineCount, 1);
        QCOMPARE(lines(*item), QStringList{text});
        // German upright, the translations in italics.
        for (const PageItem &label : item->Texts)
            QCOMPARE(label.italic, label.mm.left() > 0);
    }

    void headerLabels_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("German") << 1 << QStringList{"Zeichenerklärung", "T", "Standort"};
        QTest::newRow("English") << 2
                                 << QStringList{"Zeichenerklärung", "Key to symbols", "T", "Standort", "/",
                                                "You are here"};
        QTest::newRow("French") << 3
                                << QStringList{"Zeichenerklärung", "Légende", "T", "Standort", "/", "Vous êtes ici"};
        QTest::newRow("three") << 4
                               << QStringList{"Zeichenerklärung", "Key to symbols / Légende", "T", "Standort", "/",
                                              "You are here", "/", "Vous êtes ici"};
    }

    void headerLabels()
    {
        QFETCH(int, language);
        QFETCH(QStringList, texts);
        // The third argument colours the "T" mark, as the last compare checks.
        const QList<PageItem> items = TORLegendeContainer::HeaderItems(language, Qt::black, Qt::red);
        QStringList found;
        for (const PageItem &item : items)
            found << item.text;
        QCOMPARE(found, texts);
        // The translations follow "Standort" on its line, from left to right.
        for (int i = 4; i < items.size(); ++i) {
            QCOMPARE(items.at(i).mm.top(), items.at(3).mm.top());
            QVERIFY(items.at(i).mm.left() > items.at(i - 1).mm.left());
        }
        QCOMPARE(items.at(found.indexOf("T")).fontColor, QColor(Qt::red));
    }

    // A text too long for one line continues, language after language, on the next lines.
    void longTextWraps()
    {
        // An item built by hand without a container: BreakText fills Texts and LineCount from
        // Language, LanguageWidth and the three texts.
        Item item;
        item.Language = 4;
        item.LanguageWidth = 60;
        item.German = "Doppelstockwagen mit Fahrradabteil und Mehrzweckbereich 1./2. Klasse";
        item.English = "Double-deck coach with bicycle compartment and multi-purpose area 1st/2nd class";
        item.French = "Voiture à deux niveaux avec compartiment vélos et espace polyvalent 1re/2e classe";
        QVERIFY(item.BreakText());
        const QStringList text = lines(item);
        // At a width of 60 the three long texts need at least four lines.
        QVERIFY(text.size() >= 4);
        QCOMPARE(item.LineCount, text.size());
        // The wrapped pieces, joined and collapsed, give the three texts separated by " / ", so
        // wrapping drops and repeats no word.
        QCOMPARE(collapsed(text.join(' ')), item.German + " / " + item.English + " / " + item.French);

        // LineStep is in layout units; dividing it gives the millimetre distance between line
        // tops.
        const double step = Item::LineStep / kUnitsPerMm;
        // Lines are a text line apart, not printed over each other.
        QFont face("Ferno Sans Cond");
        // The font is set at 11 pt and 96 dpi, scaled by 100 for precision: 11 * 96 / 72 * 100 =
        // 1466.67, rounded to 1467 pixels; the measured height is divided by 100 again before
        // being turned into millimetres.
        face.setPixelSize(qRound(11 * 96.0 / 72 * 100));
        QVERIFY(step >= QFontMetricsF(face).height() / 100 * Item::MmPerPixel);
        bool switchedWithinLine = false;
        QMap<double, double> lineEnd;
        for (const PageItem &label : item.Texts) {
            // The line index comes from the top; the next check requires every top to be an exact
            // multiple of the step.
            const int line = qRound(label.mm.top() / step);
            QVERIFY(near(label.mm.top(), line * step));
            QVERIFY(line < item.LineCount);
            // Parts of a line follow each other without overlapping.
            QVERIFY(label.mm.left() + 1e-6 >= lineEnd.value(line, 0));
            // A label starting right of 0 continues a line that an earlier language began, so the
            // languages share lines.
            if (label.mm.left() > 0)
                switchedWithinLine = true;
            // The end of the label is measured with TextPixels, which takes italics into account,
            // the way the layout measures it.
            lineEnd[line] = label.mm.left()
                            + Item::TextPixels(label.text, label.italic) * Item::MmPerPixel;
        }
        QVERIFY(switchedWithinLine);
        // No line runs past LanguageWidth.
        for (double end : lineEnd)
            QVERIFY2(end <= item.LanguageWidth + 1e-6, qPrintable(QString::number(end)));
    }

    // At a width of 0.1 every word gets its own line: German alone gives "Ab" and "Cd", and all
    // three languages give five lines, each " /" staying on the last line of its language. At 500
    // everything fits on one line.
    void lineCountAtTheExtremes_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("count");
        // A word wider than a whole line gets a line of its own; the separator stays with its word.
        QTest::newRow("narrow, three languages") << 0.1 << 4 << 5;
        QTest::newRow("narrow, German") << 0.1 << 1 << 2;
        QTest::newRow("wide") << 500.0 << 4 << 1;
    }

    void lineCountAtTheExtremes()
    {
        QFETCH(double, width);
        QFETCH(int, language);
        QFETCH(int, count);
        Item item;
        item.Language = language;
        item.LanguageWidth = width;
        item.German = "Ab Cd";
        item.English = "Ef  Gh";
        item.French = "Ij";
        QVERIFY(item.BreakText());
        QCOMPARE(item.LineCount, count);
        QCOMPARE(lines(item).size(), count);
        if (count == 5)
            QCOMPARE(lines(item), (QStringList{"Ab", "Cd /", "Ef", "Gh /", "Ij"}));
    }

    // A wrapped entry pushes the next one down by its extra lines.
    void wrappedEntryMovesTheNextDown()
    {
        // "g" (10) comes before "8" (12); its text wraps in three languages.
        auto track = trackOf("ICE", {wagon("8"), wagon("g")});
        // The same track is laid out once in German only and once in all three languages, so the
        // effect of wrapping can be compared.
        auto one = legend(track.get(), 1);
        auto three = legend(track.get(), 4);
        QCOMPARE(keys(three->Classes), (QStringList{"g.Kl", "8.Kl"}));
        QCOMPARE(one->Classes.first().LineCount, 1);
        const int count = three->Classes.first().LineCount;
        QVERIFY(count > 1);

        // Class swatches are the rectangles wider than 6 mm; this leaves out the 3.5 mm white
        // squares that some swatches carry.
        auto swatchTops = [](const TORLegendeContainer &c) {
            QList<double> tops;
            for (const PageItem &item : c.Items)
                if (item.kind == PageItem::Rect && item.mm.width() > 6)
                    tops << item.mm.top();
            return tops;
        };
        const QList<double> oneTops = swatchTops(*one), threeTops = swatchTops(*three);
        QCOMPARE(oneTops.size(), 2);
        QCOMPARE(threeTops.size(), 2);
        // Entries of one line advance by LINESPACE_WAGGONTYPE_ONE_LINE.
        QVERIFY(near(oneTops[1] - oneTops[0], k("LINESPACE_WAGGONTYPE_ONE_LINE") / kUnitsPerMm));
        // Advance of a wrapped entry in layout units: with count = 3 it is 30 +
        // LINESPACE_WAGGONTYPE_MULTI_LINE + 10 + 2 * (LineStep - DesignLineStep); it is then
        // divided by kUnitsPerMm.
        const double advance = count * 10 + k("LINESPACE_WAGGONTYPE_MULTI_LINE") + (count * 5 - 5)
                               + (count - 1) * (Item::LineStep - Item::DesignLineStep);
        QVERIFY(near(threeTops[1] - threeTops[0], advance / kUnitsPerMm));

        // The next entry's text starts below the last line of the wrapped one.
        const double column = (k("INITIAL_POSITION_LEFT") + k("COLUMN_SPACE_RIGHT") + k("IN_BETWEEN_SPACE")) / kUnitsPerMm;
        double lastLine = 0, nextText = 1e9;
        for (const PageItem &label : three->Items) {
            // Only 11 pt labels within half a column step of the class text column are kept, so
            // swatch marks and labels of other columns are left out.
            if (label.kind != PageItem::Label || label.fontPt != 11 || label.mm.left() < column - 1e-6
                || label.mm.left() > column + k("COLUMN_SPACE_RIGHT") / kUnitsPerMm / 2)
                continue;
            // Labels above the second swatch belong to the wrapped first entry; the lowest of them
            // is its last line.
            if (label.mm.top() < threeTops[1])
                lastLine = qMax(lastLine, label.mm.top());
            else
                nextText = qMin(nextText, label.mm.top());
        }
        QVERIFY(nextText < 1e9);
        QVERIFY(nextText >= lastLine + Item::LineStep / kUnitsPerMm - 1e-6);
    }

    // A "U" among the symbols, or UseLimitation, adds the limitation entry at the end of Others;
    // with neither there is none. "U" never becomes an ordinary symbol entry.
    void limitation_data()
    {
        QTest::addColumn<QString>("symbols");
        QTest::addColumn<bool>("inUse");
        QTest::addColumn<bool>("entry");
        QTest::newRow("marker in the symbols") << "a U" << false << true;
        QTest::newRow("limitation in use") << "a" << true << true;
        QTest::newRow("neither") << "a" << false << false;
    }

    void limitation()
    {
        QFETCH(QString, symbols);
        QFETCH(bool, inUse);
        QFETCH(bool, entry);
        auto track = trackOf("ICE", {wagon("1", symbols, inUse)});
        auto c = legend(track.get(), 4);
        QVERIFY(!find(c->Symbols, "U_gross"));
        // c->X and c->Y are compared with configured values directly, so here everything stays in
        // layout units.
        const double step = k("COLUMN_SPACE_RIGHT");
        // The weekdays fill the fourth column, three steps to the right of the first.
        const double weekdays = k("INITIAL_POSITION_LEFT") + 3 * step;
        if (!entry) {
            QCOMPARE(c->Others.last().Key, QString("So"));
            // Without the mark, X is still at the weekday column.
            QCOMPARE(c->X, weekdays);
            return;
        }
        const Item &u = c->Others.last();
        QCOMPARE(u.Key, QString("U_gross"));
        QCOMPARE(collapsed(lines(u).join(' ')),
                 QString("verkehrt nicht täglich / does not run daily / ne circule pas tous les jours"));
        const QList<PageItem> mark = laidOut(*c, "U");
        QCOMPARE(mark.size(), 1);
        QCOMPARE(mark.first().fontFamily, Fonts::PictogramFamily());
        QCOMPARE(mark.first().fontPt, 30.0);
        QCOMPARE(mark.first().fontColor, m_cfg.Color("CMYK_TRAFFICRED"));
        // The mark closes its column: the next would start a wider step to the right, at the top.
        QCOMPARE(c->X, weekdays + step + 50);
        QCOMPARE(c->Y, k("INITIAL_POSITION_DOWN"));
    }

    // Colours are written as "key#number", and the number is passed to Color as its second
    // argument. Widths and heights of the overlay are shares of the swatch, so "3" has a
    // half-width overlay over its full height, while "h" and "i" have a full-width overlay over
    // half the height.
    void classSwatches_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("fill");        // colour key#value number of the swatch
        QTest::addColumn<QString>("overlay");     // key#value number of a shape on it, "" = none
        QTest::addColumn<double>("overlayWidth"); // share of the swatch
        QTest::addColumn<double>("overlayHeight");
        QTest::addColumn<QString>("square");      // pictogram on a white square, "" = none
        QTest::addColumn<double>("squareHeight");
        QTest::addColumn<QString>("digit");
        QTest::newRow("1") << "1" << "CMYK_WAGGONCLASS_1#0" << "" << 0.0 << 0.0 << "" << 0.0 << "1";
        QTest::newRow("2") << "2" << "CMYK_WAGGONCLASS_2#0" << "" << 0.0 << 0.0 << "" << 0.0 << "2";
        QTest::newRow("3") << "3" << "CMYK_WAGGONCLASS_3#2" << "CMYK_WAGGONCLASS_3#1" << 0.5 << 1.0 << "" << 0.0 << "";
        QTest::newRow("4") << "4" << "CMYK_WAGGONCLASS_4#2" << "CMYK_WAGGONCLASS_4#1" << 0.5 << 1.0 << "p" << 3.5 << "";
        QTest::newRow("5") << "5" << "CMYK_WAGGONCLASS_5#0" << "" << 0.0 << 0.0 << "m" << 3.5 << "";
        QTest::newRow("6") << "6" << "CMYK_WAGGONCLASS_6#2" << "CMYK_WAGGONCLASS_6#1" << 0.5 << 1.0 << "" << 0.0 << "";
        QTest::newRow("7") << "7" << "CMYK_WAGGONCLASS_7#2" << "CMYK_WAGGONCLASS_7#1" << 0.5 << 1.0 << "p" << 3.5 << "";
        QTest::newRow("8") << "8" << "CMYK_WAGGONCLASS_8#0" << "" << 0.0 << 0.0 << "" << 0.0 << "";
        QTest::newRow("a") << "a" << "CMYK_GREY#0" << "" << 0.0 << 0.0 << "b" << 3.5 << "";
        QTest::newRow("b") << "b" << "CMYK_WAGGONCLASS_b#0" << "" << 0.0 << 0.0 << "p" << 3.55 << "";
        QTest::newRow("c") << "c" << "CMYK_WAGGONCLASS_c#0" << "" << 0.0 << 0.0 << "l" << 3.5 << "";
        QTest::newRow("d") << "d" << "CMYK_ORANGE#0" << "" << 0.0 << 0.0 << "" << 0.0 << "";
        QTest::newRow("e") << "e" << "CMYK_WAGGONCLASS_e#0" << "" << 0.0 << 0.0 << "A" << 3.5 << "";
        QTest::newRow("g") << "g" << "CMYK_WAGGONCLASS_g#0" << "" << 0.0 << 0.0 << "y" << 3.55 << "";
        QTest::newRow("k") << "k" << "CMYK_WAGGONCLASS_k#0" << "" << 0.0 << 0.0 << "" << 0.0 << "";
        QTest::newRow("h") << "h" << "CMYK_WAGGONCLASS_h#0" << "CMYK_WAGGONCLASS_h#0" << 1.0 << 0.5 << "" << 0.0 << "2";
        QTest::newRow("i") << "i" << "CMYK_WAGGONCLASS_i#2" << "CMYK_WAGGONCLASS_i#1" << 1.0 << 0.5 << "" << 0.0 << "";
    }

    void classSwatches()
    {
        QFETCH(QString, type);
        QFETCH(QString, fill);
        QFETCH(QString, overlay);
        QFETCH(double, overlayWidth);
        QFETCH(double, overlayHeight);
        QFETCH(QString, square);
        QFETCH(double, squareHeight);
        QFETCH(QString, digit);
        // Splits for example "CMYK_WAGGONCLASS_3#2" into the key "CMYK_WAGGONCLASS_3" and the
        // number 2.
        auto colour = [&](const QString &keyNo) {
            return m_cfg.Color(keyNo.section('#', 0, 0), keyNo.section('#', 1).toInt());
        };
        auto track = trackOf("ICE", {wagon(type)});
        auto c = legend(track.get(), 1);
        QCOMPARE(c->Classes.size(), 1);
        const QList<PageItem> &items = c->Classes.first().Symbols;
        const double w = k("WAGGON_LEGENDE_WIDTH"), h = k("WAGGON_LEGENDE_HEIGHT");
        QVERIFY(!items.isEmpty());
        QCOMPARE(items.first().kind, PageItem::Rect);
        // The swatch sits at the origin of the entry's symbols and is compared with the configured
        // size without conversion.
        QCOMPARE(items.first().mm, QRectF(0, 0, w, h));
        QCOMPARE(items.first().brush, colour(fill));
        // next walks the items in their expected order: swatch, optional overlay, optional square
        // with its pictogram, optional digit.
        int next = 1;
        if (!overlay.isEmpty()) {
            QCOMPARE(items.at(next).mm, QRectF(0, 0, w * overlayWidth, h * overlayHeight));
            QCOMPARE(items.at(next).brush, colour(overlay));
            ++next;
        }
        if (!square.isEmpty()) {
            QCOMPARE(items.at(next).brush, QColor(Qt::white));
            QVERIFY(!items.at(next).pen.isValid());
            QCOMPARE(items.at(next).mm.size(), QSizeF(3.5, squareHeight));
            QCOMPARE(items.at(next + 1).text, square);
            QCOMPARE(items.at(next + 1).fontFamily, Fonts::PictogramFamily());
            QCOMPARE(items.at(next + 1).fontPt, 10.0);
            next += 2;
        }
        if (!digit.isEmpty()) {
            QCOMPARE(items.at(next).text, digit);
            // Readable on its swatch: white on the dark classes, black on yellow.
            QVERIFY(PosterCheck::ContrastRatio(items.at(next).fontColor, items.first().brush)
                    >= PosterCheck::kMinContrast);
            QVERIFY(items.at(next).bold);
            ++next;
        }
        // Only "i" carries its (empty) number label besides.
        QCOMPARE(items.size(), next + (type == "i" ? 1 : 0));
    }

    // "C" gets a grey shape and an extra "~" label, "f" an extra "_" label and no shape, and "h"
    // only its own label; the extra labels are traffic red and the pictogram itself black.
    void symbolMarks_data()
    {
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<bool>("greyShape");
        QTest::newRow("comfort") << "C" << QStringList{"C", "~"} << true;
        QTest::newRow("non-smoking") << "f" << QStringList{"f", "_"} << false;
        QTest::newRow("plain") << "h" << QStringList{"h"} << false;
    }

    void symbolMarks()
    {
        QFETCH(QString, symbol);
        QFETCH(QStringList, labels);
        QFETCH(bool, greyShape);
        auto track = trackOf("ICE", {wagon("2", symbol)});
        auto c = legend(track.get(), 1);
        // The two entries are the wagon number and the one symbol, and the symbol comes last.
        QCOMPARE(c->Symbols.size(), 2);
        const QList<PageItem> &items = c->Symbols.last().Symbols;
        QStringList found;
        for (const PageItem &item : items) {
            if (item.kind == PageItem::Label) {
                found << item.text;
                QCOMPARE(item.fontFamily, Fonts::PictogramFamily());
                QCOMPARE(item.fontColor, item.text == symbol ? m_cfg.Color("CMYK_BLACK") : m_cfg.Color("CMYK_TRAFFICRED"));
            }
        }
        QCOMPARE(found, labels);
        QCOMPARE(items.first().kind == PageItem::Rect, greyShape);
        if (greyShape)
            QCOMPARE(items.first().brush, m_cfg.Color("CMYK_GREY"));
    }

    // THA and MET show their name and two pictogram marks, and the marks replace the entry's
    // texts; a plain type has only its name and keeps its texts.
    void brandMarks_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("marks");
        QTest::newRow("THA") << "THA" << QStringList{"THA", "O", "P"};
        QTest::newRow("MET") << "MET" << QStringList{"MET", "R", "Q"};
        QTest::newRow("plain") << "IC" << QStringList{"IC"};
    }

    void brandMarks()
    {
        QFETCH(QString, type);
        QFETCH(QStringList, marks);
        auto track = trackOf(type, {});
        auto c = legend(track.get(), 4);
        QCOMPARE(c->TrainTypes.size(), 1);
        const Item &item = c->TrainTypes.first();
        QStringList found;
        for (const PageItem &label : item.Symbols)
            found << label.text;
        QCOMPARE(found, marks);
        // The mark stands where the name would, in place of it.
        QCOMPARE(item.Texts.isEmpty(), marks.size() > 1);
        if (marks.size() > 1) {
            const double between = k("IN_BETWEEN_SPACE") / kUnitsPerMm;
            // The first mark after the name stands IN_BETWEEN_SPACE from the entry's left,
            // converted to millimetres, and the last one takes the train type's colour.
            QVERIFY(near(item.Symbols.at(1).mm.left(), between));
            QCOMPARE(item.Symbols.last().fontColor, TPrintForm::TrainTypeColour(type));
        }
    }

    // Pack reorders items so that their line counts fill columns of quantity lines. For quantity 3
    // and counts 2, 2, 1, item 0 leaves one line free; item 1 needs two and does not fit, item 2
    // fills the gap, giving 0, 2, 1. For quantity 4 and counts 3, 2, 1, 1 the result is 0, 2, 1,
    // 3.
    void packing_data()
    {
        QTest::addColumn<int>("quantity");
        QTest::addColumn<QList<int>>("counts");
        QTest::addColumn<QList<int>>("order"); // indexes of the input after packing
        QTest::newRow("fits as it is") << 3 << QList<int>{1, 1, 1, 1} << QList<int>{0, 1, 2, 3};
        QTest::newRow("a later one fills the gap") << 3 << QList<int>{2, 2, 1} << QList<int>{0, 2, 1};
        QTest::newRow("the first that fits") << 4 << QList<int>{3, 2, 1, 1} << QList<int>{0, 2, 1, 3};
        QTest::newRow("nothing fits") << 3 << QList<int>{2, 2, 2} << QList<int>{0, 1, 2};
        // An entry taller than a column fits nowhere: the shorter ones go first.
        QTest::newRow("taller than a column") << 2 << QList<int>{5, 1, 1} << QList<int>{1, 2, 0};
    }

    void packing()
    {
        QFETCH(int, quantity);
        QFETCH(QList<int>, counts);
        QFETCH(QList<int>, order);
        QList<Item> items;
        for (int i = 0; i < counts.size(); ++i) {
            Item item;
            item.Key = QString::number(i);
            item.LineCount = counts.at(i);
            items << item;
        }
        // Pack is static and reorders the list in place; only the keys are read back.
        TORLegendeContainer::Pack(items, quantity);
        QList<int> found;
        for (const Item &item : items)
            found << item.Key.toInt();
        QCOMPARE(found, order);
    }

    void columnQuantities()
    {
        // A copy limits train types and wagon types to two entries per column without changing
        // m_cfg.
        TConfiguration cfg = m_cfg;
        cfg.Geometry["COLUMN_QUANTITY_TRAINTYPE"] = 2;
        cfg.Geometry["COLUMN_QUANTITY_WAGGONTYPE"] = 2;
        auto track = trackOf("ICE", {wagon("1"), wagon("2"), wagon("8")});
        for (const char *type : {"IC", "EC"}) {
            TORTrain *t = TestSupport::MakeTrain("11.00", "2", {});
            t->Type = type;
            track->Trains.push_back(t);
        }
        auto c = legend(track.get(), 1, &cfg);
        const double left = k("INITIAL_POSITION_LEFT"), step = k("COLUMN_SPACE_RIGHT");
        const double top = k("INITIAL_POSITION_DOWN");
        auto at = [&](const QString &caption) {
            const QList<PageItem> found = laidOut(*c, caption);
            // A missing caption yields (-1, -1), so the compare fails instead of reading an empty
            // list; positions are turned back into layout units and compared rounded.
            return found.isEmpty() ? QPointF(-1, -1) : found.first().mm.topLeft() * kUnitsPerMm;
        };
        const double between = k("IN_BETWEEN_SPACE");
        // Two train types fill a column (ICE 1, EC 3); the third (IC 4) opens the next; the
        // classes follow.
        QCOMPARE(qRound(at("ICE").x()), qRound(left));
        QCOMPARE(qRound(at("EC").x()), qRound(left));
        QCOMPARE(qRound(at("IC").x()), qRound(left + step));
        QCOMPARE(qRound(at("IC").y()), qRound(top - 3));
        QCOMPARE(qRound(at("1. Klasse").x()), qRound(left + 2 * step + between));
        QCOMPARE(qRound(at("2. Klasse").x()), qRound(left + 2 * step + between));
        QCOMPARE(qRound(at("Gepäckwagen").x()), qRound(left + 3 * step + between));
        QCOMPARE(qRound(at("Gepäckwagen").y()), qRound(top + 1));
        QCOMPARE(qRound(at("Wagennummer").x()), qRound(left + 4 * step + between));
    }

    void emptyTrack()
    {
        // No trains: only the wagon number and the weekdays, without empty columns before them.
        TORTrack track;
        ScriptedResponder messages;
        auto c = legend(&track, 2);
        QCOMPARE(messages.Texts(), QStringList());
        QCOMPARE(keys(c->Symbols), QStringList{"i_klein"});
        const QList<PageItem> number = laidOut(*c, "i");
        QCOMPARE(number.size(), 1);
        // The wagon number starts at the initial left position, so the empty train-type and class
        // groups take no column.
        QCOMPARE(qRound(number.first().mm.left() * kUnitsPerMm), qRound(k("INITIAL_POSITION_LEFT")));
    }

    // Column quantities of zero or below give no message; a text width of zero gives the one
    // MsgMaxLengthFailed message.
    void badSettings_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<double>("value");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("no column height") << "COLUMN_QUANTITY_TRAINTYPE" << 0.0 << QStringList();
        QTest::newRow("negative column height") << "COLUMN_QUANTITY_SYMBOLTYPE" << -3.0 << QStringList();
        QTest::newRow("no text width") << "LANGUAGE_WIDTH" << 0.0
                                       << QStringList{TORLegendeContainer::MsgMaxLengthFailed()};
    }

    void badSettings()
    {
        QFETCH(QString, key);
        QFETCH(double, value);
        QFETCH(QStringList, messages);
        TConfiguration cfg = m_cfg;
        cfg.Geometry[key] = value;
        auto track = trackOf("ICE", {wagon("1", "a B"), wagon("2")});
        ScriptedResponder responder;
        auto c = legend(track.get(), 4, &cfg);
        // Said once, not once per entry.
        QCOMPARE(responder.Texts(), messages);
        QCOMPARE(keys(c->Classes), (QStringList{"1.Kl", "2.Kl"}));
        // Every text is still there.
        const Item *first = find(c->Classes, "1.Kl");
        QCOMPARE(collapsed(lines(*first).join(' ')), QString("1. Klasse / 1st class / 1re classe"));
        if (!messages.isEmpty())
            QCOMPARE(first->LineCount, 3);
    }

    void noConfiguration()
    {
        auto track = trackOf("ICE", {wagon("1")});
        ScriptedResponder messages;
        // No ini is given; Create fails, shows the one build-failed information message and lays
        // out nothing.
        TORLegendeContainer c(m_cfg, nullptr);
        QVERIFY(!c.Create(track.get(), 1));
        QCOMPARE(messages.Texts(MessageResponder::Kind::Information),
                 QStringList{TORLegendeContainer::MsgBuildFailed()});
        QVERIFY(c.Items.isEmpty());
    }

    void collectivePosterExplainsEveryTrack()
    {
        auto first = trackOf("ICE", {wagon("1")});
        auto second = trackOf("RE", {wagon("h", "h")});
        TPrintOptions options;
        // The collective list holds both tracks, so printing the first track must also explain the
        // RE train and the "h" wagon and symbol of the second.
        options.Collective = {first.get(), second.get()};
        TORShowCase showCase;
        TPrintForm form(m_cfg, &showCase, options);
        QVERIFY(form.Print(first.get()));
        QStringList texts;
        for (const PageItem &item : form.Pages.first().items)
            texts << item.text;
        for (const char *expected : {"ICE", "RE", "1. Klasse", "Doppelstockwagen 2. Klasse", "Fahrrad-Beförderung"})
            QVERIFY2(texts.contains(QString::fromUtf8(expected)), expected);
    }

    // The sample station's poster: the legend lies inside its band in every language, and
    // with the legend switched off there is none.
    void samplePoster()
    {
        const QString xml = m_dir->filePath("mannheim_hbf.xml");
        // QFile::copy does not overwrite an existing file, so a copy left from an earlier run is
        // removed first.
        QFile::remove(xml);
        QVERIFY(QFile::copy(QStringLiteral(HALTWEISER_SOURCE_DIR "/examples/mannheim_hbf.xml"), xml));
        ScriptedResponder messages;
        TORXML_Data data(nullptr, xml, m_dir->path());
        QVERIFY(data.Loaded());
        // The tracks are taken over by this test and deleted by Cleanup below.
        std::unique_ptr<QList<TORTrack *>> tracks(data.TakeTracks());
        std::unique_ptr<TORShowCase> showCase = data.TakeShowCase();
        QVERIFY(tracks);
        // Deletes the tracks when the test returns, including the early return of a failed
        // QVERIFY; it is declared after the list, so it is destroyed before the list itself is
        // freed.
        struct Cleanup {
            QList<TORTrack *> *list;
            ~Cleanup() { qDeleteAll(*list); }
        } cleanup{tracks.get()};
        // The first track that has trains is printed.
        TORTrack *printed = nullptr;
        for (TORTrack *t : *tracks)
            if (!printed && !t->Trains.empty())
                printed = t;
        QVERIFY(printed);

        // What the track uses, read from the document itself.
        QSet<QString> classKeys;
        QString symbols;
        for (const TORTrain *train : printed->Trains)
            for (const TORWaggon *w : train->Waggons()) {
                if (w->IsWaggon)
                    classKeys.insert(w->Type.trimmed().left(1) + ".Kl");
                for (const QChar ch : w->Symbols + w->SymbolsRegio)
                    if (!ch.isSpace() && ch != 'U' && ch != 'Z' && !symbols.contains(ch))
                        symbols += ch;
            }
        // The sample must use enough classes and symbols for the bounds checked below to mean
        // something.
        QVERIFY(classKeys.size() > 3);
        QVERIFY(symbols.size() > 5);

        // Every language setting of the print options is laid out; setting 3 is the one read back
        // as all three languages.
        for (int language = 0; language < 4; ++language) {
            TPrintOptions options;
            options.Language = language;
            TPrintForm form(m_cfg, showCase.get(), options);
            QVERIFY(form.Print(printed));
            QCOMPARE(messages.Texts(), QStringList());
            const TPosterPage &page = form.Pages.first();
            // The legend band is at the bottom of the page, above the bottom margin; items above
            // it are not checked.
            const double bandTop = options.Height - TPrintForm::MarginBottom - TPrintForm::LegendHeight;
            const double bandBottom = bandTop + TPrintForm::LegendHeight;
            const double bandRight = TPrintForm::MarginLeft + TPrintForm::BandWidth;
            int legendLabels = 0;
            for (const PageItem &item : page.items) {
                if (item.mm.top() < bandTop)
                    continue;
                double right = item.mm.right(), bottom = item.mm.bottom();
                if (item.kind == PageItem::Label) {
                    ++legendLabels;
                    QFont font(item.fontFamily);
                    // Labels are measured with their own font at the same 100-fold scale as in
                    // longTextWraps, so the check covers the printed text and not just the label's
                    // rectangle.
                    font.setPixelSize(qRound(item.fontPt * 96 / 72 * 100));
                    font.setBold(item.bold);
                    font.setItalic(item.italic);
                    const QFontMetricsF metrics(font);
                    right = item.mm.left() + metrics.horizontalAdvance(item.text) / 100 * Item::MmPerPixel;
                    bottom = item.mm.top() + metrics.height() / 100 * Item::MmPerPixel;
                }
                QVERIFY2(right <= bandRight && bottom <= bandBottom, qPrintable(item.text));
            }
            // A lower bound: every class and symbol entry must have put more than two labels on
            // the page.
            QVERIFY(legendLabels > 2 * (classKeys.size() + symbols.size()));

            // Print the three languages and read the PDF back.
            if (language != 3)
                continue;
            const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
            // QSKIP ends the whole test function, so without pdftotext the check of the
            // switched-off legend below does not run either.
            if (pdftotext.isEmpty())
                QSKIP("pdftotext is not installed");
            const QString file = m_dir->filePath("legend.pdf");
            QVERIFY(PrintPagesToPdf(form.Pages.mid(0, 1), file));
            QProcess p;
            // "-raw" keeps the text in the order it was written, and "-" sends it to standard
            // output.
            p.start(pdftotext, {"-raw", file, "-"});
            QVERIFY(p.waitForFinished(60000));
            // Compatibility forms undo the ligatures the PDF writer set ("ﬃ" in "Office").
            const QString text = collapsed(QString::fromUtf8(p.readAllStandardOutput())
                                               .normalized(QString::NormalizationForm_KC));
            QVERIFY(text.contains("Zeichenerklärung"));
            QVERIFY(text.contains("Key to symbols / Légende"));
            QStringList entries(classKeys.begin(), classKeys.end());
            for (const QChar ch : symbols)
                entries << QString(ch) + (ch.isLower() || ch == '{' || ch == '}' ? "_klein" : "_gross");
            for (const QString &key : entries) {
                // These keys print only their German text, as in separators, so only that is
                // expected.
                const bool germanOnly = QStringList{"b.Kl", "e.Kl", "p_klein", "A_gross"}.contains(key);
                QStringList expected{ini()->ReadString("LANGUAGE_DE", key, QString())};
                if (!germanOnly)
                    expected << ini()->ReadString("LANGUAGE_EN", key, QString())
                             << ini()->ReadString("LANGUAGE_FR", key, QString());
                QVERIFY2(!expected.first().isEmpty(), qPrintable(key));
                QVERIFY2(text.contains(expected.join(" / ")), qPrintable(key + ": " + expected.join(" / ")));
            }
        }

        // Switched off: a narrow band without labels.
        TPrintOptions off;
        // With the legend switched off, neither the header nor any entry caption may be printed.
        off.Legend = false;
        TPrintForm form(m_cfg, showCase.get(), off);
        QVERIFY(form.Print(printed));
        for (const PageItem &item : form.Pages.first().items)
            QVERIFY(item.text != "Zeichenerklärung" && item.text != "Wagennummer");
    }
};

// Creates the application object that the Qt tests need and runs every private slot of TestLegend.
QTEST_MAIN(TestLegend)
#include "tst_legend.moc"
