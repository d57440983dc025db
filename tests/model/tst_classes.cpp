/*
 * Qt Test suite that pins the wagon class table, the pictogram letter/text mapping and ordering,
 * the head-object codes, and the wagon width variants with their preselection. initTestCase points
 * the application directory at a temporary folder holding a minimal Gleisfolge.ini before any test
 * reaches TORMain, and cleanupTestCase resets the singleton and clears that override again.
 * Several tests change shared application state (TORMain::PictoPrios, Configuration()) and restore
 * it afterwards, so later tests see the defaults. Local ScriptedResponder instances capture the
 * message boxes a call would open, so tests can assert on error texts or on their absence.
 */
#include "TestSupport.h"
#include "app/TConfiguration.h"
#include "app/TORMain.h"
#include "model/TORDiffWaggonWidth.h"
#include "model/TORWaggon.h"
#include "model/WaggonClasses.h"
#include "platform/AppPaths.h"
#include "platform/Messages.h"

#include <QListWidget>
#include <QtTest>

#include <map>

class TestClasses : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void classTableOrderAndAlign();
    void classOfType_data();
    void classOfType();

    void symbolText_data();
    void symbolText();
    void symbolLetter_data();
    void symbolLetter();
    void everyPictogramRoundTrips();
    void fillSymbolListOffersAllInOrder();
    void headObjects();

    void sortPictograms_data();
    void sortPictograms();
    void sortWithApplicationPriorities();

    void widthVariants();
    void widthVariantsNeedTheConfiguration();
    void preselection_data();
    void preselection();
    void preselectionWithoutItems();

private:
    ScriptedResponder m_responder; // no box may open, whatever happens
    // Temporary folder used as the application directory for the whole suite; it must stay valid
    // until cleanupTestCase has removed the override.
    QTemporaryDir m_dir;
};

// The ini holds only an empty PREFERENCE section, which is enough for the file to exist when the
// application object is first built from this directory.
void TestClasses::initTestCase()
{
    QVERIFY(m_dir.isValid());
    TestSupport::WriteFile(m_dir, QStringLiteral("Gleisfolge.ini"), "[PREFERENCE]\n");
    TestSupport::UseAppDir(m_dir.path());
}

// Resets the TORMain singleton and passes an empty path to drop the directory override, so nothing
// from this suite survives into code that runs after it.
void TestClasses::cleanupTestCase()
{
    TORMain::ResetForTests();
    AppPaths::SetApplicationDirOverride(QString());
}

// The table has 18 classes but the editor offers 17; the last entry, code k, has an empty
// EditorText, which matches classOfType where k never becomes an editor selection.
void TestClasses::classTableOrderAndAlign()
{
    const auto &classes = WaggonClasses();
    QCOMPARE(int(classes.size()), 18);
    QCOMPARE(EditorClassCount(), 17);
    QString codes;
    for (const WaggonClass &c : classes)
        codes += c.Code;
    QCOMPARE(codes, QStringLiteral("12345678becgda9hik"));
    QCOMPARE(classes[6].EditorText, QStringLiteral("2. Klasse / Restaurant"));
    QCOMPARE(classes[12].EditorText, QStringLiteral("weitere Wagenkategorien"));
    QVERIFY(classes[17].EditorText.isEmpty());
    QString aligning;
    for (const WaggonClass &c : classes) {
        if (c.AlignWhenChosen >= 0)
            aligning += c.Code + QString::number(c.AlignWhenChosen);
    }
    // Each class with AlignWhenChosen >= 0 adds its code followed by the value, so "304060" "71"
    // reads as 3→0, 4→0, 6→0 and 7→1.
    QCOMPARE(aligning, QStringLiteral("304060" "71"));
    // Per-class fields differ: i has a colour key and value numbers 1 and 2 but no short label,
    // while d has no colour key and only a legend key.
    const WaggonClass &i = classes[ClassIndexOfCode("i")];
    QCOMPARE(i.ColourKey, QStringLiteral("CMYK_WAGGONCLASS_i"));
    QCOMPARE(i.ValueNumbers, (QList<int>{1, 2}));
    QVERIFY(i.ShortLabel.isEmpty());
    const WaggonClass &d = classes[ClassIndexOfCode("d")];
    QVERIFY(d.ColourKey.isEmpty());
    QCOMPARE(d.LegendKey, QStringLiteral("d.Kl"));
    QCOMPARE(classes[ClassIndexOfCode("k")].LegendKey, QStringLiteral("k.Kl"));
    QCOMPARE(classes[ClassIndexOfCode("2")].ShortLabel, QStringLiteral("2. Kl"));
}

// Rows pin which class a free-text type resolves to. The precedence is not plain table order: "d9"
// yields 9 although d comes earlier in the table, while "ab" yields b and "ih" yields h. Matching
// is case-sensitive, and when nothing matches the editor falls back to d.
void TestClasses::classOfType_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("code");       // "" when nothing matches
    QTest::addColumn<QString>("editorCode"); // what the wagon editor selects
    QTest::newRow("1") << "1" << "1" << "1";
    QTest::newRow("d") << "d" << "d" << "d";
    QTest::newRow("h") << "h" << "h" << "h";
    QTest::newRow("imported 1.Kl") << "1.Kl" << "1" << "1";
    QTest::newRow("imported 2.Kl") << "2.Kl" << "2" << "2";
    QTest::newRow("imported 7.Kl") << "7.Kl" << "7" << "7";
    QTest::newRow("imported e.Kl") << "e.Kl" << "e" << "e";
    QTest::newRow("imported a.Kl") << "a.Kl" << "a" << "a";
    QTest::newRow("short label") << "3. Kl" << "3" << "3";
    QTest::newRow("first code in order wins") << "1./2" << "1" << "1";
    QTest::newRow("b before a") << "ab" << "b" << "b";
    QTest::newRow("h before i") << "ih" << "h" << "h";
    QTest::newRow("9 before d") << "d9" << "9" << "9";
    QTest::newRow("k has no editor item") << "k" << "" << "d";
    QTest::newRow("k.Kl") << "k.Kl" << "" << "d";
    QTest::newRow("upper case is another letter") << "B" << "" << "d";
    QTest::newRow("empty") << "" << "" << "d";
}

// ClassIndexOfType returns a negative index on no match, hence the empty-code mapping;
// EditorClassIndexOfType is indexed directly, so it must return a valid index for every row,
// including the empty type.
void TestClasses::classOfType()
{
    QFETCH(QString, type);
    QFETCH(QString, code);
    QFETCH(QString, editorCode);
    const int i = ClassIndexOfType(type);
    QCOMPARE(i < 0 ? QString() : WaggonClasses()[i].Code, code);
    QCOMPARE(WaggonClasses()[EditorClassIndexOfType(type)].Code, editorCode);
}

// Only single, case-sensitive letters map to a text; the daily marker U and multi-letter input
// give an empty string.
void TestClasses::symbolText_data()
{
    QTest::addColumn<QString>("letter");
    QTest::addColumn<QString>("text");
    QTest::newRow("p") << "p" << "BordRestaurant";
    QTest::newRow("A") << "A" << "BordBistro";
    QTest::newRow("n") << "n" << QString::fromUtf8("Plätze für Behinderte");
    QTest::newRow("brace") << "{" << "Gruppenreservierungen";
    QTest::newRow("Z") << "Z" << "Doppelstockwagen";
    QTest::newRow("daily marker is no pictogram") << "U" << "";
    QTest::newRow("case matters") << "P" << "";
    QTest::newRow("two letters") << "pA" << "";
    QTest::newRow("empty") << "" << "";
}

// Fresh responder per row: an unknown letter must return an empty text without opening any
// message.
void TestClasses::symbolText()
{
    QFETCH(QString, letter);
    ScriptedResponder responder;
    QTEST(TORMain::Instance().SymbolText(letter), "text");
    QVERIFY(responder.records.isEmpty());
}

// The reverse lookup needs an exact match: no case folding and no trimming of trailing blanks.
void TestClasses::symbolLetter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("letter");
    QTest::newRow("BordBistro") << "BordBistro" << "A";
    QTest::newRow("Autotransport") << "Autotransport" << "b";
    QTest::newRow("ic:kurier") << "ic:kurier" << "a";
    QTest::newRow("case-sensitive") << "bordbistro" << "";
    QTest::newRow("no trimming") << "BordBistro " << "";
    QTest::newRow("unknown") << "Speisewagen" << "";
    QTest::newRow("empty") << "" << "";
}

void TestClasses::symbolLetter()
{
    QFETCH(QString, text);
    ScriptedResponder responder;
    QTEST(TORMain::Instance().SymbolLetter(text), "letter");
}

// Every one of the 28 letters in the offer order maps to a non-empty, distinct text that maps back
// to the same letter, so the two lookups are inverse over the whole set.
void TestClasses::everyPictogramRoundTrips()
{
    const QString order = PictogramOfferOrder();
    QCOMPARE(order.size(), 28);
    QCOMPARE(int(Pictograms().size()), 28);
    QSet<QString> texts;
    for (const QChar c : order) {
        const QString text = TORMain::Instance().SymbolText(QString(c));
        QVERIFY2(!text.isEmpty(), qPrintable(QString(c)));
        texts.insert(text);
        QCOMPARE(TORMain::Instance().SymbolLetter(text), QString(c));
    }
    QCOMPARE(texts.size(), 28);
}

// FillSymbolList drops the existing "old" entry, stores each letter under Qt::UserRole and shows
// its text, follows the offer order below, and returns false for a null list.
void TestClasses::fillSymbolListOffersAllInOrder()
{
    QListWidget list;
    list.addItem(QStringLiteral("old"));
    QVERIFY(TORMain::Instance().FillSymbolList(&list));
    const QString order = QStringLiteral("pADlymxBnocgfdhbaCGHIJkew{}Z");
    QCOMPARE(list.count(), order.size());
    for (int i = 0; i < list.count(); ++i) {
        const QString letter(order.at(i));
        QCOMPARE(list.item(i)->data(Qt::UserRole).toString(), letter);
        QCOMPARE(list.item(i)->text(), TORMain::Instance().SymbolText(letter));
    }
    QCOMPARE(list.item(0)->text(), QStringLiteral("BordRestaurant"));
    QCOMPARE(list.item(27)->text(), QStringLiteral("Doppelstockwagen"));
    QVERIFY(TORMain::Instance().FillSymbolList(&list));
    QCOMPARE(list.count(), 28); // filling again does not add up
    QVERIFY(!TORMain::Instance().FillSymbolList(nullptr));
}

// Head-object codes include Ü and Ä, so the expected string is built with fromUtf8; lookups in
// both directions are case-sensitive.
void TestClasses::headObjects()
{
    QString codes;
    for (const HeadObject &h : HeadObjects())
        codes += h.Code;
    QCOMPARE(codes, QString::fromUtf8("sqrtvÜÄ"));
    QCOMPARE(HeadObjectText("s"), QStringLiteral("normale Lok"));
    QCOMPARE(HeadObjectText(QString::fromUtf8("Ä")), QStringLiteral("Regio-Kopf rechts"));
    QCOMPARE(HeadObjectCode("ICE 3-Kopf links"), QStringLiteral("t"));
    QVERIFY(HeadObjectCode("ice 3-kopf links").isEmpty());
    QVERIFY(HeadObjectText(">").isEmpty());
}

// Worked example: "pxlmA" has priorities 5,1,3,3,2, so ascending order gives x1 A2 l3 m3 p5 =
// "xAlmp". Four or fewer letters stay as given. The sort is stable: in "mlpAf" A precedes f and m
// precedes l. With keepMarker a trailing " U" is set aside and not counted, so "pxlm U" still has
// only four letters; without it, U sorts as a letter with priority 9.
void TestClasses::sortPictograms_data()
{
    QTest::addColumn<QString>("symbols");
    QTest::addColumn<bool>("keepMarker");
    QTest::addColumn<QString>("expected");
    // Priorities below: p 5, x 1, l 3, m 3, A 2, U 9, f 2, c 7.
    QTest::newRow("five letters sorted") << "pxlmA" << true << "xAlmp";
    QTest::newRow("four letters keep their order") << "pxlm" << true << "pxlm";
    QTest::newRow("equal priorities keep their order") << "mlpAf" << true << "Afmlp";
    QTest::newRow("trimmed") << "  pxlmA " << true << "xAlmp";
    QTest::newRow("four with marker not sorted") << "pxlm U" << true << "pxlm U";
    QTest::newRow("marker stays at the end") << "pxlmA U" << true << "xAlmp U";
    QTest::newRow("regional: U is a letter") << "UpxlmA" << false << "xAlmpU";
    QTest::newRow("already sorted") << "xAlmc" << true << "xAlmc";
    QTest::newRow("empty") << "" << true << "";
}

void TestClasses::sortPictograms()
{
    QFETCH(QString, symbols);
    QFETCH(bool, keepMarker);
    QFETCH(QString, expected);
    const std::map<QChar, int> prio{{'p', 5}, {'x', 1}, {'l', 3}, {'m', 3},
                                    {'A', 2}, {'U', 9}, {'f', 2}, {'c', 7}};
    // Letters missing from the table get priority 0, which would place them first.
    auto priority = [&](QChar c) {
        const auto it = prio.find(c);
        return it == prio.end() ? 0 : it->second;
    };
    QCOMPARE(SortPictogramLetters(symbols, priority, keepMarker), expected);
}

// Same sorting, but priorities come from the application's PictoPrios through PriorityOfLetter.
// The list is saved and restored because TORMain is a singleton shared by the other tests. The
// two-argument calls show that keeping the " U" marker is the default.
void TestClasses::sortWithApplicationPriorities()
{
    TORMain &app = TORMain::Instance();
    const auto saved = app.PictoPrios;
    app.PictoPrios.clear();
    for (const auto &[letter, prio] : {std::pair<char, qint16>{'U', 9}, {'p', 5}, {'A', 2},
                                       {'l', 3}, {'m', 3}, {'x', 1}}) {
        PictoPrio p;
        p.Letter = letter;
        p.Priority = prio;
        app.PictoPrios.push_back(p);
    }
    auto priority = [](QChar c) { return TORMain::Instance().PriorityOfLetter(c); };
    QCOMPARE(SortPictogramLetters(QStringLiteral("pxlmA"), priority), QStringLiteral("xAlmp"));
    QCOMPARE(SortPictogramLetters(QStringLiteral("pxlmA U"), priority), QStringLiteral("xAlmp U"));
    QCOMPARE(SortPictogramLetters(QStringLiteral("pxlA"), priority), QStringLiteral("pxlA"));
    app.PictoPrios = saved;
}

namespace {
// Long variants use XML indexes 0 and 1, and so do short ones; each *_Text is the label offered to
// the user and each Geometry entry is the matching width.
TConfiguration sampleConfiguration()
{
    TConfiguration cfg;
    cfg.SIZE_Wagon_Long_WIDTH_Text = QStringLiteral("26,4 m");
    cfg.SIZE_Wagon_Short_WIDTH_Text = QStringLiteral("13,2 m");
    cfg.SIZE_Wagon_Long_WIDTH_1_Text = QStringLiteral("18,4 m");
    cfg.SIZE_Wagon_Short_WIDTH_1_Text = QStringLiteral("9,4 m");
    cfg.SIZE_Wagon_Long_WIDTH_XML = 0;
    cfg.SIZE_Wagon_Short_WIDTH_XML = 0;
    cfg.SIZE_Wagon_Long_WIDTH_1_XML = 1;
    cfg.SIZE_Wagon_Short_WIDTH_1_XML = 1;
    cfg.Geometry.insert(QStringLiteral("SIZE_Wagon_Long_WIDTH"), 250.5);
    cfg.Geometry.insert(QStringLiteral("SIZE_Wagon_Short_WIDTH"), 125.0);
    cfg.Geometry.insert(QStringLiteral("SIZE_Wagon_Long_WIDTH_1"), 180.0);
    cfg.Geometry.insert(QStringLiteral("SIZE_Wagon_Short_WIDTH_1"), 90.0);
    return cfg;
}
} // namespace

// Length 1 counts as short and offers only the first short size; lengths 2 and 0 offer both long
// sizes in XML index order. The short second size is never offered here.
void TestClasses::widthVariants()
{
    const TConfiguration cfg = sampleConfiguration();
    TORWaggon shortWaggon;
    shortWaggon.Length = 1;
    QList<WaggonWidthItem> items;
    QVERIFY(WaggonWidthVariants(shortWaggon, cfg, items));
    QCOMPARE(items.size(), 1);
    QCOMPARE(items[0].Text, QStringLiteral("13,2 m"));
    QCOMPARE(items[0].Variant.Width, 125.0);
    QCOMPARE(items[0].Variant.XmlIndex, 0);

    // Imported heads have Length 0 and count as long.
    for (int length : {2, 0}) {
        TORWaggon longWaggon;
        longWaggon.Length = length;
        QVERIFY(WaggonWidthVariants(longWaggon, cfg, items));
        QCOMPARE(items.size(), 2);
        QCOMPARE(items[0].Text, QStringLiteral("26,4 m"));
        QCOMPARE(items[0].Variant.Width, 250.5);
        QCOMPARE(items[0].Variant.XmlIndex, 0);
        QCOMPARE(items[1].Text, QStringLiteral("18,4 m"));
        QCOMPARE(items[1].Variant.Width, 180.0);
        QCOMPARE(items[1].Variant.XmlIndex, 1);
    }
    // Without a configuration argument the program's configuration is used.
    Configuration() = cfg;
    // Only the global copy is changed, so "kurz" appearing proves the overload without a
    // configuration argument reads Configuration(); the global is then reset to a default
    // TConfiguration.
    Configuration().SIZE_Wagon_Short_WIDTH_Text = QStringLiteral("kurz");
    QVERIFY(WaggonWidthVariants(shortWaggon, items));
    QCOMPARE(items[0].Text, QStringLiteral("kurz"));
    Configuration() = TConfiguration();
    TORWaggon longWaggon;
    QVERIFY(WaggonWidthVariants(longWaggon, cfg, items));
    // The record is also known by its name inside the application object.
    TORMain::TORDiffWaggonWidth v = items[1].Variant;
    QCOMPARE(v.XmlIndex, 1);
}

// Removing the second long width's geometry makes a long wagon fail: the call returns false,
// empties the list and reports exactly one error.
void TestClasses::widthVariantsNeedTheConfiguration()
{
    ScriptedResponder responder;
    TConfiguration cfg = sampleConfiguration();
    cfg.Geometry.remove(QStringLiteral("SIZE_Wagon_Long_WIDTH_1"));
    TORWaggon w;
    w.Length = 2;
    // Pre-filled stale entry shows that the failing call clears the output rather than leaving old
    // items behind.
    QList<WaggonWidthItem> items{{QStringLiteral("stale"), {}}};
    QVERIFY(!WaggonWidthVariants(w, cfg, items));
    QVERIFY(items.isEmpty());
    QCOMPARE(responder.Texts(MessageResponder::Kind::Error),
             QStringList{QStringLiteral("Fehler beim Ermitteln der Wagen-Längen !")});
    // The short variant does not need the missing key.
    w.Length = 1;
    QVERIFY(WaggonWidthVariants(w, cfg, items));
}

// The wagon's DiffWidthIndex is resolved to a position in the offered list: 1 for a long wagon
// gives position 1, while an unknown index 7, or index 1 on a short wagon with only one item,
// falls back to position 0.
void TestClasses::preselection_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("diffWidthIndex");
    QTest::addColumn<int>("expected");
    QTest::newRow("standard") << 2 << 0 << 0;
    QTest::newRow("second long size") << 2 << 1 << 1;
    QTest::newRow("unknown index takes the first") << 2 << 7 << 0;
    QTest::newRow("short wagon with index 1") << 1 << 1 << 0;
}

void TestClasses::preselection()
{
    QFETCH(int, length);
    QFETCH(int, diffWidthIndex);
    TORWaggon w;
    w.Length = length;
    w.DiffWidthIndex = diffWidthIndex;
    QList<WaggonWidthItem> items;
    QVERIFY(WaggonWidthVariants(w, sampleConfiguration(), items));
    QTEST(PreselectedWaggonWidth(items, w.DiffWidthIndex), "expected");
}

// An empty list has no position to choose, so the result is -1 and an error message is shown.
void TestClasses::preselectionWithoutItems()
{
    ScriptedResponder responder;
    QCOMPARE(PreselectedWaggonWidth({}, 0), -1);
    QCOMPARE(responder.Texts(MessageResponder::Kind::Error),
             QStringList{QStringLiteral("Fehler beim Ermitteln des XML-Indexes !")});
}

// QTEST_MAIN builds a QApplication when the widgets module is linked, which the QListWidget in
// fillSymbolListOffersAllInOrder requires.
QTEST_MAIN(TestClasses)
#include "tst_classes.moc"
