/*
 * Qt Test cases for the track, train and waggon model classes. They cover defaults, the reader
 * constructors and SetRawData setters, how day names are stored, the three ways of copying, the
 * column search over a train's objects, the two train comparators, note tidying, and a track's
 * poster fonts and text measuring. Helpers in the anonymous namespace build heap waggons and
 * trains, which the tests hand to AppendWaggon, to a constructor or to Trains rather than deleting
 * them. initTestCase registers the fonts once before any case runs, because the font family and
 * every measured width depend on them. Each name ending in _data fills rows for the slot of the
 * same stem.
 */
#include "TestSupport.h"
#include "model/TORTrack.h"
#include "model/TORTrain.h"
#include "model/TORWaggon.h"
#include "platform/Fonts.h"
#include "platform/Messages.h"

#include <QtTest>

namespace {
// Sets only Type and GridCol, the column that ObjectAtColumn matches exactly; every other field
// keeps the default of a new waggon.
TORWaggon *waggonAt(int col, const QString &type = QStringLiteral("2"))
{
    auto *w = new TORWaggon();
    w->Type = type;
    w->GridCol = col;
    return w;
}

// Sets only the name, note, destination and via texts, the fields the measuring and tidying cases
// vary.
TORTrain *trainWith(const QString &name, const QString &anno, const QString &dest = QString(),
                    const QStringList &via = {})
{
    auto *t = new TORTrain();
    t->Name = name;
    t->Anno = anno;
    t->Dest = dest;
    t->DestVia = via;
    return t;
}
} // namespace

// QtTest runs the private slots in declaration order, with initTestCase before all the others.
class TestModel : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void newObjectsHaveTheirDefaults();
    void setRowsResetsBannerAndReference();
    void readerConstructorsTakeTheirValues();

    void waggonSetRawData_data();
    void waggonSetRawData();
    void trainSetRawDataSetsEveryField();

    void dayNames_data();
    void dayNames();
    void waggonCopyTakesAllButIsNew();

    void headerCopySharesAndNeverFrees();
    void deepCopyLeavesPlaceFieldsAtDefaults();

    void objectAtColumn_data();
    void objectAtColumn();
    void objectAtColumnStopsAtLargerColumn();

    void compareTime_data();
    void compareTime();
    void compareNumber_data();
    void compareNumber();

    void tidyAnno_data();
    void tidyAnno();

    void posterFontsAt96Dpi();
    void measureTextsTakesTheWidestLine();
    void measureTextsUsesSmallerNotesForLongNotes();
};

void TestModel::initTestCase()
{
    // Must run before posterFontsAt96Dpi compares the family name and before any MeasureTexts call
    // measures text.
    Fonts::RegisterFonts();
}

void TestModel::newObjectsHaveTheirDefaults()
{
    TORTrack track;
    // SetRows puts Reference back to this same ruler, while the track reader constructor leaves it
    // empty.
    QCOMPARE(track.Reference, QStringLiteral(" A   B   C   D   E   F"));
    QCOMPARE(track.MaxAnnoWidth, 0);
    QCOMPARE(track.MaxDestWidth, 0);
    QVERIFY(track.Trains.empty());
    QVERIFY(track.No.isEmpty());
    QVERIFY(!track.NeedsRebuild);

    TORTrain train;
    // DeepCopy is expected to return exactly these place defaults, 7 and -1, and the reader
    // constructor maps a stored -1 to 7.
    QCOMPARE(train.TrainBeginIndex, 7);
    QCOMPARE(train.TrainAlignment, -1);
    QCOMPARE(train.TrainTypeIndex, 0);
    QCOMPARE(train.GridRow, 0);
    QVERIFY(train.Waggons().empty());
    // A new train holds its own empty list; only HeaderCopy produces a train whose SharesWaggons
    // is true.
    QVERIFY(!train.SharesWaggons());

    TORWaggon w;
    QVERIFY(!w.IsWaggon);
    QVERIFY(!w.IsNew);
    QCOMPARE(w.Length, 0);
    QCOMPARE(w.DiffWidthIndex, 0);
    QVERIFY(w.From().isEmpty());
    QVERIFY(w.To().isEmpty());
    QVERIFY(w.Graphic == nullptr);
}

void TestModel::setRowsResetsBannerAndReference()
{
    TORTrack track;
    track.BannerFile = QStringLiteral("/tmp/banner.bmp");
    track.Reference = QStringLiteral("  X");
    // SetRows clears BannerFile and restores the default ruler even though both were set just
    // before. A caller that needs them must set them again after SetRows.
    QVERIFY(track.SetRows(QStringLiteral("a;b"), QStringLiteral(";;A;"), QStringLiteral("ohne Gleisnummer")));
    QCOMPARE(track.Row1, QStringLiteral("a;b"));
    QCOMPARE(track.Row2, QStringLiteral(";;A;"));
    QCOMPARE(track.No, QStringLiteral("ohne Gleisnummer"));
    QVERIFY(track.BannerFile.isEmpty());
    QCOMPARE(track.Reference, QStringLiteral(" A   B   C   D   E   F"));
}

void TestModel::readerConstructorsTakeTheirValues()
{
    std::vector<TORWaggon *> objects{waggonAt(7), waggonAt(9)};
    auto *train = new TORTrain(QStringLiteral("10.05"), QStringLiteral("ICE"), QStringLiteral("1234"),
                               QStringLiteral("Rheingold"), QStringLiteral("x\n"), QStringLiteral("x"),
                               QStringLiteral("Basel SBB"), {QStringLiteral("Mannheim")}, 5, -1,
                               QStringLiteral("LH1"), true, false, 3, QStringLiteral("IC"),
                               QStringLiteral("2"), QString(), QString(), QString(), QString(), 1,
                               objects);
    // A stored file without TrainBeginIndex hands over -1.
    QCOMPARE(train->TrainBeginIndex, 7);
    QCOMPARE(train->TrainAlignment, 1);
    QCOMPARE(train->TrainTypeIndex, 3);
    QCOMPARE(train->Type2, QStringLiteral("IC"));
    QCOMPARE(train->DestVia, QStringList{QStringLiteral("Mannheim")});
    QVERIFY(train->SecondDestination);
    // The vector passed to the constructor becomes the train's list, so both waggons from waggonAt
    // are counted.
    QCOMPARE(int(train->Waggons().size()), 2);

    TORTrack track(QStringLiteral("r1"), QStringLiteral("r2"), QStringLiteral("Gleis 5"),
                   QStringLiteral("note"), QString(), {train});
    QCOMPARE(track.No, QStringLiteral("Gleis 5"));
    // Unlike a default-built track, this constructor leaves Reference empty instead of filling in
    // the ruler.
    QVERIFY(track.Reference.isEmpty());
    QVERIFY(track.BannerFile.isEmpty());
    QCOMPARE(int(track.Trains.size()), 1);
}

void TestModel::waggonSetRawData_data()
{
    // The rows fix how the class text is split. Type keeps everything up to the first dot plus the
    // two characters after it, or only the first two characters when there is no dot. No gathers
    // just the digits of the rest, so "7.Kl Nr. 2/3" gives "7.Kl" and "23", and "2Kl 4a5" gives
    // "2K" and "45". A text shorter than the class part becomes all Type.
    QTest::addColumn<QString>("classText");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("no");
    QTest::newRow("locomotive letter") << "s" << "s" << "";
    QTest::newRow("class and number") << "2.Kl 21" << "2.Kl" << "21";
    QTest::newRow("class only") << "1.Kl" << "1.Kl" << "";
    QTest::newRow("digits scattered") << "7.Kl Nr. 2/3" << "7.Kl" << "23";
    QTest::newRow("dot at position 3") << "12.Kl 4" << "12.Kl" << "4";
    QTest::newRow("no dot") << "2Kl 4a5" << "2K" << "45";
    QTest::newRow("shorter than the class part") << "1.K" << "1.K" << "";
    QTest::newRow("empty") << "" << "" << "";
}

void TestModel::waggonSetRawData()
{
    QFETCH(QString, classText);
    TORWaggon w;
    // No is preset so that the rows expecting an empty number show SetRawData overwriting it
    // rather than keeping the old value.
    w.No = QStringLiteral("old");
    QVERIFY(w.SetRawData(QStringLiteral("pA"), QStringLiteral("Z"), 26.4, 13.2, 2, nullptr, true,
                         QStringLiteral("Chur"), classText));
    QTEST(w.Type, "type");
    QTEST(w.No, "no");
    QCOMPARE(w.Symbols, QStringLiteral("pA"));
    QCOMPARE(w.SymbolsRegio, QStringLiteral("Z"));
    QCOMPARE(w.LongWidth, 26.4);
    QCOMPARE(w.ShortWidth, 13.2);
    QCOMPARE(w.Length, 2);
    QVERIFY(w.IsWaggon);
    QCOMPARE(w.DiffDest, QStringLiteral("Chur"));
}

void TestModel::trainSetRawDataSetsEveryField()
{
    TORTrain t;
    // Every argument is a distinct value, so any two fields swapped inside SetRawData would make
    // one comparison below fail.
    QVERIFY(t.SetRawData("12", "10.05", "ICE", 4, "1234", "T2", "N2", "T3", "N3", "T4", "N4", "LH",
                         "Rheingold", "x\ny\n", "x;y", "Basel", {"Mannheim", "Karlsruhe"}, 1.5, 2.5,
                         3.5, 4.5));
    QCOMPARE(t.Marker, QStringLiteral("12"));
    QCOMPARE(t.Time, QStringLiteral("10.05"));
    QCOMPARE(t.Type, QStringLiteral("ICE"));
    QCOMPARE(t.TrainTypeIndex, 4);
    QCOMPARE(t.No, QStringLiteral("1234"));
    // The six extra type and number fields are compared as one concatenation, so a swapped pair
    // such as Type2 and No2 still changes the result.
    QCOMPARE(t.Type2 + t.No2 + t.Type3 + t.No3 + t.Type4 + t.No4, QStringLiteral("T2N2T3N3T4N4"));
    QCOMPARE(t.LH, QStringLiteral("LH"));
    QCOMPARE(t.Name, QStringLiteral("Rheingold"));
    QCOMPARE(t.Anno, QStringLiteral("x\ny\n"));
    QCOMPARE(t.AnnoRawData, QStringLiteral("x;y"));
    QCOMPARE(t.Dest, QStringLiteral("Basel"));
    QCOMPARE(t.DestVia, (QStringList{"Mannheim", "Karlsruhe"}));
    QCOMPARE(t.LongWidth, 1.5);
    QCOMPARE(t.ShortWidth, 2.5);
    QCOMPARE(t.ShortSplitter, 3.5);
    QCOMPARE(t.LongSplitter, 4.5);
}

void TestModel::dayNames_data()
{
    // SetFrom and SetTo keep only the first two characters of what they are given, so "<Keine
    // Angabe>" is stored as "<K" and "montag" as "mo". FullDayName maps back only the seven
    // capitalised two-letter forms, and returns "0" for everything else, including "0" itself and
    // the empty text.
    QTest::addColumn<QString>("assigned");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("fullName");
    QTest::newRow("Montag") << "Montag" << "Mo" << "Montag";
    QTest::newRow("Di") << "Di" << "Di" << "Dienstag";
    QTest::newRow("Mittwoch") << "Mittwoch" << "Mi" << "Mittwoch";
    QTest::newRow("Donnerstag") << "Donnerstag" << "Do" << "Donnerstag";
    QTest::newRow("Freitag") << "Freitag" << "Fr" << "Freitag";
    QTest::newRow("Samstag") << "Samstag" << "Sa" << "Samstag";
    QTest::newRow("Sonntag") << "Sonntag" << "So" << "Sonntag";
    QTest::newRow("zero") << "0" << "0" << "0";
    QTest::newRow("no day box item") << "<Keine Angabe>" << "<K" << "0";
    QTest::newRow("lower case") << "montag" << "mo" << "0";
    QTest::newRow("empty") << "" << "" << "0";
}

void TestModel::dayNames()
{
    QFETCH(QString, assigned);
    QFETCH(QString, stored);
    QFETCH(QString, fullName);
    TORWaggon w;
    w.SetFrom(assigned);
    w.SetTo(assigned);
    QCOMPARE(w.From(), stored);
    QCOMPARE(w.To(), stored);
    QCOMPARE(TORWaggon::FullDayName(w.From()), fullName);
    // A copy takes the day through its full name: anything that is no day becomes "0".
    std::unique_ptr<TORWaggon> copy(w.Copy());
    // For a non-day the full name is "0", so a waggon stored as "mo" comes back as "0" in its copy
    // rather than "mo".
    QCOMPARE(copy->From(), fullName.left(2));
    QCOMPARE(copy->To(), fullName.left(2));
}

void TestModel::waggonCopyTakesAllButIsNew()
{
    // The constructor sets part of the fields and the lines below set the rest, so every copied
    // field differs from a new waggon's default.
    TORWaggon w(true, "21", "2", 1, "pA", "Z", "Chur", 4, 9, 26.4, 13.2);
    w.IsNew = true;
    w.Marked = true;
    w.WaggonAlign = 2;
    w.DiffWidthIndex = 1;
    w.SetFrom("Mo");
    w.AndOr = "bis";
    w.SetTo("Fr");
    w.Placeholder = "U";
    w.UseLimitation = true;
    std::unique_ptr<TORWaggon> c(w.Copy());
    // IsNew was true on the original but is false on the copy, while every other field set above
    // carries over.
    QVERIFY(!c->IsNew);
    QVERIFY(c->IsWaggon);
    QVERIFY(c->Marked);
    QCOMPARE(c->No, QStringLiteral("21"));
    QCOMPARE(c->Type, QStringLiteral("2"));
    QCOMPARE(c->Length, 1);
    QCOMPARE(c->Symbols, QStringLiteral("pA"));
    QCOMPARE(c->SymbolsRegio, QStringLiteral("Z"));
    QCOMPARE(c->DiffDest, QStringLiteral("Chur"));
    QCOMPARE(c->GridRow, 4);
    QCOMPARE(c->GridCol, 9);
    QCOMPARE(c->WaggonAlign, 2);
    QCOMPARE(c->LongWidth, 26.4);
    QCOMPARE(c->ShortWidth, 13.2);
    QCOMPARE(c->DiffWidthIndex, 1);
    QCOMPARE(c->From(), QStringLiteral("Mo"));
    QCOMPARE(c->AndOr, QStringLiteral("bis"));
    QCOMPARE(c->To(), QStringLiteral("Fr"));
    QCOMPARE(c->Placeholder, QStringLiteral("U"));
    QVERIFY(c->UseLimitation);
}

void TestModel::headerCopySharesAndNeverFrees()
{
    auto source = std::make_unique<TORTrain>();
    source->Marker = "3";
    source->Time = "10.05";
    source->Name = "Rheingold";
    source->GridRow = 4;
    source->TrainBeginIndex = 9;
    source->TrainAlignment = 1;
    source->LongSplitter = 2.5;
    source->AppendWaggon(waggonAt(9));
    source->AppendWaggon(waggonAt(11));

    // HeaderCopy copies the place fields GridRow, TrainBeginIndex and TrainAlignment as well. Its
    // waggon list is the source's own vector, as the address comparison below shows, not a list of
    // copies.
    TORTrain *copy = source->HeaderCopy();
    QVERIFY(copy->SharesWaggons());
    QCOMPARE(&copy->Waggons(), &source->Waggons());
    QCOMPARE(copy->Marker, QStringLiteral("3"));
    QCOMPARE(copy->Time, QStringLiteral("10.05"));
    QCOMPARE(copy->Name, QStringLiteral("Rheingold"));
    QCOMPARE(copy->GridRow, 4);
    QCOMPARE(copy->TrainBeginIndex, 9);
    QCOMPARE(copy->TrainAlignment, 1);
    QCOMPARE(copy->LongSplitter, 2.5);
    // The search on the copy finds the very object held by the source, not an equal copy of it.
    QCOMPARE(copy->ObjectAtColumn(11), source->Waggons()[1]);

    copy->ClearWaggons(); // must not touch the source's objects
    delete copy;
    // The source still holds both waggons after the copy was cleared and deleted, so neither
    // ClearWaggons nor the destructor reached the shared list.
    QCOMPARE(int(source->Waggons().size()), 2);
    // Reading the objects after the copy is gone would trip the sanitizer if they were freed.
    QCOMPARE(source->Waggons()[0]->GridCol, 9);
    QCOMPARE(source->Waggons()[1]->GridCol, 11);
}

void TestModel::deepCopyLeavesPlaceFieldsAtDefaults()
{
    TORTrain source;
    source.Marker = "3";
    source.GridRow = 4;
    source.TrainBeginIndex = 9;
    source.TrainAlignment = 1;
    source.Time = "10.05";
    source.Type = "ICE";
    source.TrainTypeIndex = 2;
    source.No4 = "77";
    source.Anno = "x\n";
    source.DestVia = {"Mannheim"};
    source.SecondDestination = true;
    source.ThirdFourthDestination = true;
    source.ShortWidth = 1.25;
    TORWaggon *w = waggonAt(9);
    w->IsNew = true;
    w->SetFrom("Mo");
    source.AppendWaggon(w);

    // DeepCopy does the opposite of HeaderCopy for the place fields. Marker, GridRow,
    // TrainBeginIndex and TrainAlignment come back at a new train's defaults, while time, numbers,
    // notes, destinations, flags and widths are copied.
    std::unique_ptr<TORTrain> copy(source.DeepCopy());
    QVERIFY(copy->Marker.isEmpty());
    QCOMPARE(copy->GridRow, 0);
    QCOMPARE(copy->TrainBeginIndex, 7);
    QCOMPARE(copy->TrainAlignment, -1);
    QCOMPARE(copy->Time, QStringLiteral("10.05"));
    QCOMPARE(copy->Type, QStringLiteral("ICE"));
    QCOMPARE(copy->TrainTypeIndex, 2);
    QCOMPARE(copy->No4, QStringLiteral("77"));
    QCOMPARE(copy->Anno, QStringLiteral("x\n"));
    QCOMPARE(copy->DestVia, QStringList{"Mannheim"});
    QVERIFY(copy->SecondDestination);
    QVERIFY(copy->ThirdFourthDestination);
    QCOMPARE(copy->ShortWidth, 1.25);
    QVERIFY(!copy->SharesWaggons());
    QCOMPARE(int(copy->Waggons().size()), 1);
    // The waggon is a new object that keeps its column and day but has IsNew cleared, the same
    // result TORWaggon::Copy gives.
    TORWaggon *cw = copy->Waggons()[0];
    QVERIFY(cw != w);
    QCOMPARE(cw->GridCol, 9);
    QCOMPARE(cw->From(), QStringLiteral("Mo"));
    QVERIFY(!cw->IsNew);
}

void TestModel::objectAtColumn_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("expectedCol"); // -1: none
    // With waggons at columns 7, 9 and 11, only an exact GridCol match returns an object: 8 falls
    // in a gap, and 6 and 12 lie outside.
    QTest::newRow("before the first") << 6 << -1;
    QTest::newRow("first") << 7 << 7;
    QTest::newRow("gap") << 8 << -1;
    QTest::newRow("middle") << 9 << 9;
    QTest::newRow("last") << 11 << 11;
    QTest::newRow("after the last") << 12 << -1;
}

void TestModel::objectAtColumn()
{
    QFETCH(int, column);
    QFETCH(int, expectedCol);
    TORTrain t;
    for (int c : {7, 9, 11})
        t.AppendWaggon(waggonAt(c));
    TORWaggon *w = t.ObjectAtColumn(column);
    if (expectedCol < 0) {
        QVERIFY(w == nullptr);
    } else {
        QVERIFY(w != nullptr);
        QCOMPARE(w->GridCol, expectedCol);
    }
}

void TestModel::objectAtColumnStopsAtLargerColumn()
{
    // The objects are meant to be in ascending columns; an object behind a larger column is
    // out of reach of the search.
    TORTrain t;
    for (int c : {7, 9, 8})
        t.AppendWaggon(waggonAt(c));
    QVERIFY(t.ObjectAtColumn(8) == nullptr);
    // 9 is still found, because the search stops only on a column larger than the one sought.
    QCOMPARE(t.ObjectAtColumn(9)->GridCol, 9);
}

void TestModel::compareTime_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("expected");
    // Times compare as case-insensitive text, not as numbers. So "10.00" sorts before "9.30"
    // because '1' is less than '9', "99.99" sorts after any real time, and the empty text sorts
    // first.
    QTest::newRow("earlier") << "05.05" << "10.00" << -1;
    QTest::newRow("later") << "23.59" << "10.00" << 1;
    QTest::newRow("equal") << "10.05" << "10.05" << 0;
    QTest::newRow("no time sorts last") << "23.59" << "99.99" << -1;
    QTest::newRow("case-insensitive") << "ab" << "AB" << 0;
    QTest::newRow("text, not numbers") << "10.00" << "9.30" << -1;
    QTest::newRow("empty first") << "" << "00.00" << -1;
}

void TestModel::compareTime()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, expected);
    TORTrain ta, tb;
    ta.Time = a;
    tb.Time = b;
    QCOMPARE(TORTrain::CompareTime(&ta, &tb), expected);
    // Each row is also checked with the arguments swapped, so the comparator must return exactly
    // -1, 0 or 1 and be antisymmetric.
    QCOMPARE(TORTrain::CompareTime(&tb, &ta), -expected);
}

void TestModel::compareNumber_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("expected");
    // The rows spell out the ordering. Trimmed integers compare by value: "100" beats "20", "007"
    // equals "7", and "3000000000" shows the range is wider than 32 bits. A blank number or one
    // containing a slash ties with anything. An integer sorts before a non-integer such as "12a"
    // or "RE 5", and two non-integers compare as case-insensitive text.
    QTest::newRow("numeric, not text") << "100" << "20" << 1;
    QTest::newRow("smaller") << "5" << "1234" << -1;
    QTest::newRow("trimmed") << " 5 " << "5" << 0;
    QTest::newRow("leading zeros") << "007" << "7" << 0;
    QTest::newRow("negative") << "-3" << "2" << -1;
    QTest::newRow("blank") << "" << "5" << 0;
    QTest::newRow("only blanks") << "   " << "5" << 0;
    QTest::newRow("slash") << "12/14" << "5" << 0;
    QTest::newRow("slash against text") << "abc" << "1/2" << 0;
    QTest::newRow("text after integer") << "12a" << "99999" << 1;
    QTest::newRow("integer before text") << "5" << "RE 5" << -1;
    QTest::newRow("two texts by text") << "abc" << "ABD" << -1;
    QTest::newRow("beyond 32 bits") << "3000000000" << "5" << 1;
}

void TestModel::compareNumber()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, expected);
    TORTrain ta, tb;
    ta.No = a;
    tb.No = b;
    QCOMPARE(TORTrain::CompareNumber(&ta, &tb), expected);
    // The swapped call must give the negated result; for ties this means 0 in both orders.
    QCOMPARE(TORTrain::CompareNumber(&tb, &ta), -expected);
}

void TestModel::tidyAnno_data()
{
    QTest::addColumn<QString>("anno");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    // Lines are trimmed, blank ones dropped, CR LF turned into LF, and every kept line ends with a
    // newline. With a non-blank name only the first four kept lines remain; a name of blanks
    // counts as none.
    QTest::newRow("blank lines dropped, lines trimmed") << "a\n\n  b  \n \n" << "" << "a\nb\n";
    QTest::newRow("last line gets a break") << "a\nb" << "" << "a\nb\n";
    QTest::newRow("CR LF") << "a\r\nb\r\n" << "" << "a\nb\n";
    QTest::newRow("named: four lines at most") << "1\n2\n3\n4\n5\n6" << "Rheingold" << "1\n2\n3\n4\n";
    QTest::newRow("blank lines do not count") << "1\n\n2\n\n3\n4\n" << "Rheingold" << "1\n2\n3\n4\n";
    QTest::newRow("no name: all lines") << "1\n2\n3\n4\n5\n6" << "" << "1\n2\n3\n4\n5\n6\n";
    QTest::newRow("blank name: all lines") << "1\n2\n3\n4\n5" << "   " << "1\n2\n3\n4\n5\n";
    QTest::newRow("nothing") << "" << "Rheingold" << "";
    QTest::newRow("only blanks") << "  \n\t\n" << "" << "";
}

void TestModel::tidyAnno()
{
    QFETCH(QString, anno);
    QFETCH(QString, name);
    TORTrain t;
    t.Anno = anno;
    t.Name = name;
    t.TidyAnno();
    QTEST(t.Anno, "expected");
    // A second call must leave the result unchanged.
    t.TidyAnno();
    QTEST(t.Anno, "expected"); // tidying twice changes nothing
}

void TestModel::posterFontsAt96Dpi()
{
    // NoteFont takes points and returns a pixel size at 96 dpi: 12 pt times 96/72 is 16 px, and 14
    // pt is 18.67, which rounds to 19. ViaFont matches the 14 pt note size.
    QCOMPARE(TORTrack::NoteFont(12).pixelSize(), 16);
    QCOMPARE(TORTrack::NoteFont(14).pixelSize(), 19);
    QCOMPARE(TORTrack::ViaFont().pixelSize(), 19);
    QVERIFY(TORTrack::DestinationFont().bold());
    QVERIFY(!TORTrack::ViaFont().bold());
    QCOMPARE(TORTrack::NoteFont(14).family(), QStringLiteral("Ferno Sans Cond"));
}

void TestModel::measureTextsTakesTheWidestLine()
{
    ScriptedResponder responder;
    TORTrack track;
    track.MaxAnnoWidth = 999;
    track.MaxDestWidth = 999;
    // With no trains both widths drop to 0 from 999, so each call measures from scratch rather
    // than only raising the stored maximum.
    QVERIFY(track.MeasureTexts());
    QCOMPARE(track.MaxAnnoWidth, 0);
    QCOMPARE(track.MaxDestWidth, 0);

    track.Trains.push_back(trainWith("", "Mo-Fr\n", "Basel"));
    QVERIFY(track.MeasureTexts());
    const int shortNote = track.MaxAnnoWidth;
    const int shortDest = track.MaxDestWidth;
    // Exact pixel widths depend on the registered font, so only positive values and their relative
    // order are checked.
    QVERIFY(shortNote > 0);
    QVERIFY(shortDest > 0);

    // A longer line in a second train, a longer via station in a third.
    track.Trains.push_back(trainWith("", "x\nfährt nicht am 24.12. und 31.12.\n", "Basel"));
    // A long via station raises MaxDestWidth just as Dest does.
    track.Trains.push_back(trainWith("", "", "Basel", {"Frankfurt (Main) Flughafen Fernbahnhof"}));
    QVERIFY(track.MeasureTexts());
    QVERIFY(track.MaxAnnoWidth > shortNote);
    QVERIFY(track.MaxDestWidth > shortDest);
    // The responder must have recorded nothing across all three measurements.
    QVERIFY(responder.records.isEmpty());
}

void TestModel::measureTextsUsesSmallerNotesForLongNotes()
{
    const QString notes = QStringLiteral("verkehrt nicht am 24.12.\nb\nc\nd\n");
    // Four note lines alone fit at 14 pt; with a name they are five lines and drop to 12 pt.
    TORTrack plain;
    plain.Trains.push_back(trainWith("", notes));
    TORTrack named;
    named.Trains.push_back(trainWith("Rheingold", notes));
    QVERIFY(plain.MeasureTexts());
    QVERIFY(named.MeasureTexts());
    // The same four note lines get 14 pt alone and 12 pt when the name adds a fifth line.
    QCOMPARE(TORTrack::NotePointSize(*plain.Trains[0]), 14);
    QCOMPARE(TORTrack::NotePointSize(*named.Trains[0]), 12);
    // The same text measured in the smaller font gives the smaller maximum width.
    QVERIFY(named.MaxAnnoWidth < plain.MaxAnnoWidth);
    // The name itself is not a note line.
    TORTrack nameOnly;
    nameOnly.Trains.push_back(trainWith("Ein sehr langer Zugname ohne Hinweise", ""));
    QVERIFY(nameOnly.MeasureTexts());
    // Without note lines the note width stays 0 however long the name is.
    QCOMPARE(nameOnly.MaxAnnoWidth, 0);
}

QTEST_MAIN(TestModel)
#include "tst_model.moc"
