/*
 * Exercises the raw-data import of TORMain from file bytes to trains: LoadTextLines turns bytes of
 * any Unicode form or Windows-1252 into lines, ReadRecord gathers the cells of one record up to
 * its "Zugende" mark, and ParseRawLines or ImportRawData build a TORTrack of trains and their
 * objects. initTestCase writes a Gleisfolge.ini with a small train-type catalogue into a temporary
 * folder once and reads it as the configuration, so width and index expectations come from that
 * file. Helpers wrap record text in the two header lines and flatten trains and objects into
 * strings, so whole imports can be compared. Damaged, truncated, random and generated files check
 * that what is read stays whole, what is skipped is reported once, and refusals keep the previous
 * raw lines.
 */
#include "TestSupport.h"
#include "app/TConfiguration.h"
#include "app/TORMain.h"
#include "grid/TORDataToGrid.h"
#include "model/TORTrack.h"
#include "model/TORTrain.h"
#include "model/TORWaggon.h"
#include "platform/Messages.h"
#include "platform/TextCodec.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QtTest>
#include <memory>

using Kind = MessageResponder::Kind;

namespace {
// Configuration for every test; each %1 becomes the temporary folder. Decimals are written with a
// comma. The order of [TRAINTYPES] gives the catalogue indexes the tests expect (ICE 0, TGV 2),
// and the [AlternateTrainDisplay] keys give TGV its own widths.
const char *const kIni =
    "[PREFERENCE]\n"
    "Rawdatapath=%1/raw\nImportpath=%1/import\nExportpath=%1/export\nDSpath=%1\nPicturepath=%1\n"
    "[REPORTSETTINGS]\n"
    "SIZE_Wagon_Long_WIDTH=26,4\nSIZE_Wagon_Short_WIDTH=13,2\n"
    "TRAINSPLITTER_SHORT=14,4\nTRAINSPLITTER_LONG=28,8\n"
    "[TRAINTYPES]\n"
    "ICE=InterCityExpress\n"
    "IC=InterCity\n"
    "TGV=Train à Grande Vitesse\n"
    "RE=Regional-Express\n"
    "[AlternateTrainDisplay]\n"
    "TGV_SIZE_LONG_WIDTH=18,4\nTGV_SIZE_SHORT_WIDTH=9,4\n"
    "TGV__SHORT_TRAINSPLITTER=10,6\nTGV_LONG_TRAINSPLITTER=20,8\n";

// The two header lines of a raw file, kept by the import as Row1 and Row2 and as RawHeader1 and
// RawHeader2. kHeader1 holds non-ASCII text and is read as UTF-8 below.
const char *const kHeader1 = "Wagenstandsanzeiger;Fahrplanjahr 2025;RM;Mannheim Hbf;gültig ab 15.06.2025;";
const char *const kHeader2 = ";;;;;;A;;;;B;;;;C;;;;D;;;;E;;;;F;;;";

// The two header lines and the given record text, as the file's lines.
QStringList withHeader(const QString &records)
{
    QStringList lines{QString::fromUtf8(kHeader1), QString::fromLatin1(kHeader2)};
    // Splitting an empty text would add one empty line, so no records means the two header lines
    // only.
    if (!records.isEmpty())
        lines += records.split(QLatin1Char('\n'));
    return lines;
}

// A record with the usual first cells and the given object cells (text after the destination).
QString recordWith(const QString &type, const QString &objects)
{
    // The type cell breaks across two lines, so each record from this helper takes two file lines;
    // the notes cell "|" is empty and %2 goes between destination and end mark.
    return QStringLiteral("\"3\";'08.14';\"%1\n1093\";\"|\";\"Basel SBB|8500010\"%2;\"Zugende\"")
        .arg(type, objects);
}

// One object as "Type:No:Symbols:DiffDest:Length" with a leading "*" for non-wagons.
QString describe(const TORWaggon *w)
{
    // A second-class wagon 21 without pictograms or own destination gives "2.Kl:21:::2"; the
    // letter s gives "*s::::0".
    return (w->IsWaggon ? QString() : QStringLiteral("*")) +
           QStringList{w->Type, w->No, w->Symbols, w->DiffDest, QString::number(w->Length)}
               .join(QLatin1Char(':'));
}

QStringList describe(const TORTrain *t)
{
    QStringList out;
    for (const TORWaggon *w : t->Waggons())
        out << describe(w);
    return out;
}

QString sourceFile(const char *relative)
{
    // The macro is pasted into the literal, so sample files and the generator script come from the
    // source tree, not the build folder.
    return QStringLiteral(HALTWEISER_SOURCE_DIR "/") + QLatin1String(relative);
}

QByteArray readSource(const char *relative)
{
    QFile f(sourceFile(relative));
    // An unreadable file gives empty bytes, which the callers' train counts then reject.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The file's lines as the exporter writes them.
QByteArray fileOf(const QString &records)
{
    // withHeader splits at every LF, so breaks inside cells become CR LF here as well.
    return withHeader(records).join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

QByteArray withMark(const char *mark, int markSize, QStringConverter::Encoding encoding,
                    const QByteArray &utf8)
{
    // Encodes the UTF-8 text in the given form and puts the mark bytes in front; a mark size of 0
    // gives the form without a mark.
    QStringEncoder enc(encoding);
    return QByteArray(mark, markSize) + QByteArray(enc.encode(QString::fromUtf8(utf8)));
}

// Everything the import reads into a train, one text per train, to compare two imports.
QStringList trainTexts(const TORTrack &track)
{
    // Header fields, via stations and objects of each train joined by '#', so two imports compare
    // with one QCOMPARE and a difference points at the train.
    QStringList out;
    for (const TORTrain *t : track.Trains)
        out << QStringList{t->Marker, t->Time, t->Type, t->No, t->Name, t->Anno, t->Dest,
                           t->DestVia.join(QLatin1Char('|')), describe(t).join(QLatin1Char('|'))}
                   .join(QLatin1Char('#'));
    return out;
}
} // namespace

// One temporary folder and configuration serve every test, since only initTestCase sets them up;
// parse and import results share the application singleton.
class TestRawImport : public QObject {
    Q_OBJECT

private:
    // Created once and kept for all tests; files written into it overwrite each other by name.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Answers every box no test is looking at; a test that looks installs its own.
    std::unique_ptr<ScriptedResponder> m_quiet;

    // Parsing writes RawLines, RawHeader1 and RawHeader2 into this singleton, so tests that check
    // them set them first.
    TORMain &app() { return TORMain::Instance(); }

    // Parses the lines directly, without writing a file or decoding bytes.
    std::unique_ptr<TORTrack> parse(const QString &records)
    {
        return app().ParseRawLines(withHeader(records));
    }

    std::unique_ptr<TORTrack> importBytes(const QByteArray &bytes, bool *ok = nullptr)
    {
        // Each call rewrites the same raw.csv; the track is expected to be null whenever
        // ImportRawData returns false.
        const QString path = TestSupport::WriteFile(*m_dir, QStringLiteral("raw.csv"), bytes);
        std::unique_ptr<TORTrack> track;
        const bool result = app().ImportRawData(path, track);
        if (ok)
            *ok = result;
        return track;
    }

private slots:
    void initTestCase()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_quiet = std::make_unique<ScriptedResponder>();
        TestSupport::UseGermanLocale();
        // The ini goes into the folder before UseAppDir points there, and the TGV lookup shows the
        // catalogue was read.
        TestSupport::WriteFile(*m_dir, QStringLiteral("Gleisfolge.ini"),
                               QString::fromUtf8(kIni).arg(m_dir->path()).toUtf8());
        TestSupport::UseAppDir(m_dir->path());
        QVERIFY(ReadConfiguration(Configuration()));
        QVERIFY(app().FindTrainType(QStringLiteral("TGV")));
    }

    // ---- train header values ----

    void trainHeader_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("marker");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("no");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("anno");
        QTest::addColumn<QString>("dest");
        QTest::addColumn<QStringList>("via");

        // Destination with its code, one wagon and the end mark, shared by most rows below.
        const QString tail = QStringLiteral("\"Basel SBB|8500010\";\"2.Kl 21\";\"Zugende\"");
        QTest::newRow("track number and time")
            << QStringLiteral("\"12\";'10.05';\"ICE\n1234\";\"|\";") + tail << "12" << "10.05"
            << "ICE" << "1234" << "" << "" << "Basel SBB" << QStringList();
        // A marker without digits, or an empty one, is expected as "0".
        QTest::newRow("prefix without digits")
            << QStringLiteral("\"Gl\";'10.05';\"ICE\n1234\";\"|\";") + tail << "0" << "10.05"
            << "ICE" << "1234" << "" << "" << "Basel SBB" << QStringList();
        QTest::newRow("empty prefix")
            << QStringLiteral("\"\";'10.05';\"ICE\n1234\";\"|\";") + tail << "0" << "10.05"
            << "ICE" << "1234" << "" << "" << "Basel SBB" << QStringList();
        // Lines of the number cell after the type are joined without separator: "1234" and "5"
        // give "12345".
        QTest::newRow("number over two lines")
            << QStringLiteral("\"7\";'10.05';\"ICE\n1234\n5\";\"|\";") + tail << "7" << "10.05"
            << "ICE" << "12345" << "" << "" << "Basel SBB" << QStringList();
        // Text before the bar is the name, the rest the notes; the notes keep their line breaks
        // but lose leading spaces, so "  Mo-Fr" becomes "Mo-Fr".
        QTest::newRow("name and notes over three lines")
            << QStringLiteral("\"7\";'10.05';\"IC\n2013\";\"Rheingold|x\nfährt nicht am 24.12.\n"
                              "  Mo-Fr\";") + tail
            << "7" << "10.05" << "IC" << "2013" << "Rheingold"
            << "x\nfährt nicht am 24.12.\nMo-Fr" << "Basel SBB" << QStringList();
        QTest::newRow("name only")
            << QStringLiteral("\"7\";'10.05';\"IC\n2013\";\"Rheingold|\";") + tail << "7"
            << "10.05" << "IC" << "2013" << "Rheingold" << "" << "Basel SBB" << QStringList();
        QTest::newRow("notes cell closed on the next line")
            << QStringLiteral("\"7\";'10.05';\"IC\n2013\";\"|\n\";") + tail << "7" << "10.05"
            << "IC" << "2013" << "" << "" << "Basel SBB" << QStringList();
        // Each via line is "station|code"; only the station is kept, and the first line of the
        // cell is the destination, not a via station.
        QTest::newRow("via stations with their codes")
            << QStringLiteral("\"4\";'06.03';\"ICE\n371\";\"|Mo-Fr\";\"Basel SBB|8500010\n"
                              "Karlsruhe Hbf|8000191\nOffenburg|8000290\";\"2.Kl 21\";\"Zugende\"")
            << "4" << "06.03" << "ICE" << "371" << "" << "Mo-Fr" << "Basel SBB"
            << QStringList{"Karlsruhe Hbf", "Offenburg"};
        // A via line without code keeps its text and lends nothing to the next one.
        QTest::newRow("via station without code")
            << QStringLiteral("\"4\";'06.03';\"ICE\n371\";\"|\";\"Basel SBB|8500010\n"
                              "Karlsruhe Hbf\nOffenburg|8000290\";\"2.Kl 21\";\"Zugende\"")
            << "4" << "06.03" << "ICE" << "371" << "" << "" << "Basel SBB"
            << QStringList{"Karlsruhe Hbf", "Offenburg"};
        // A destination cell of one line names no via station, not the destination again.
        QTest::newRow("destination alone")
            << QStringLiteral("\"4\";'06.03';\"ICE\n371\";\"|\";") + tail << "4" << "06.03"
            << "ICE" << "371" << "" << "" << "Basel SBB" << QStringList();
        // An apostrophe inside a cell opened by a quotation mark is a character of the cell.
        QTest::newRow("apostrophe in a via station")
            << QStringLiteral("\"6\";'12.40';\"EC\n57\";\"|\";\"Bologna Centrale|8300001\n"
                              "Reggio nell'Emilia|8300002\nParma|8300003\";\"2.Kl 21\";\"Zugende\"")
            << "6" << "12.40" << "EC" << "57" << "" << "" << "Bologna Centrale"
            << QStringList{"Reggio nell'Emilia", "Parma"};
        QTest::newRow("apostrophes in name and notes")
            << QStringLiteral("\"6\";'12.40';\"EC\n57\";\"Sant'Ambrogio|nach L'Aquila\nMo-Fr\";")
                   + tail
            << "6" << "12.40" << "EC" << "57" << "Sant'Ambrogio" << "nach L'Aquila\nMo-Fr"
            << "Basel SBB" << QStringList();
        // A cell opened by an apostrophe ends at the next apostrophe, so the quotation mark inside
        // belongs to the time.
        QTest::newRow("time in apostrophes holding a quotation mark")
            << QStringLiteral("\"6\";'12\"40';\"EC\n57\";\"|\";") + tail << "6" << "12\"40"
            << "EC" << "57" << "" << "" << "Basel SBB" << QStringList();
        // The destination cell closes before the line break and the next line starts with the
        // separator; the record reads the same as on one line.
        QTest::newRow("destination closed on its own line")
            << QStringLiteral("\"4\";'06.03';\"ICE\n371\";\"|\";\"Basel SBB|8500010\"\n"
                              ";\"2.Kl 21\";\"Zugende\"")
            << "4" << "06.03" << "ICE" << "371" << "" << "" << "Basel SBB" << QStringList();
    }

    void trainHeader()
    {
        QFETCH(QString, record);
        auto track = parse(record);
        QVERIFY(track);
        QCOMPARE(int(track->Trains.size()), 1);
        const TORTrain *t = track->Trains.front();
        QTEST(t->Marker, "marker");
        QTEST(t->Time, "time");
        QTEST(t->Type, "type");
        QTEST(t->No, "no");
        QTEST(t->Name, "name");
        QTEST(t->Anno, "anno");
        // The raw notes are expected to equal the notes for every row.
        QTEST(t->AnnoRawData, "anno");
        QTEST(t->Dest, "dest");
        QTEST(t->DestVia, "via");
        // Type2, No4 and LH are expected empty for every row.
        QVERIFY(t->Type2.isEmpty() && t->No4.isEmpty() && t->LH.isEmpty());
    }

    void trainWidthsFromCatalogue_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("index");
        QTest::addColumn<double>("longWidth");
        QTest::addColumn<double>("shortSplitter");
        // Index 2 is TGV's place in [TRAINTYPES]; 18.4 and 10.6 come from the TGV keys of
        // [AlternateTrainDisplay]. ICE has no keys of its own, so it gets the [REPORTSETTINGS]
        // values 26.4 and 14.4; NJ is not in the catalogue and gets -1 with the same general
        // values.
        QTest::newRow("catalogue entry with own widths") << "TGV" << 2 << 18.4 << 10.6;
        QTest::newRow("catalogue entry with general widths") << "ICE" << 0 << 26.4 << 14.4;
        QTest::newRow("unknown type") << "NJ" << -1 << 26.4 << 14.4;
    }

    void trainWidthsFromCatalogue()
    {
        QFETCH(QString, type);
        auto track = parse(recordWith(type, QStringLiteral(";\"2.Kl 21\"")));
        QCOMPARE(int(track->Trains.size()), 1);
        const TORTrain *t = track->Trains.front();
        QTEST(t->TrainTypeIndex, "index");
        QTEST(t->LongWidth, "longWidth");
        QTEST(t->ShortSplitter, "shortSplitter");
        // The first object carries the train's widths.
        QCOMPARE(t->Waggons().front()->LongWidth, t->LongWidth);
        QCOMPARE(t->Waggons().front()->ShortWidth, t->ShortWidth);
    }

    // ---- row objects ----

    void objects_data()
    {
        QTest::addColumn<QString>("cells");
        QTest::addColumn<QStringList>("objects");

        // "2.Kl 21" splits at the space into type and number; an ordinary wagon has length 2.
        QTest::newRow("class text alone") << ";\"2.Kl 21\"" << QStringList{"2.Kl:21:::2"};
        QTest::newRow("pictograms and class")
            << ";\"fh\n2.Kl 22\"" << QStringList{"2.Kl:22:fh::2"};
        // In a three-line cell the first line with a bar is the wagon's own destination, its code
        // dropped, the middle line the pictograms and the last the class and number; an empty
        // middle line gives no pictograms.
        QTest::newRow("own destination, pictograms and class")
            << ";\"Chur|8509000\np\n1.Kl 11\"" << QStringList{"1.Kl:11:p:Chur:2"};
        QTest::newRow("own destination without pictograms")
            << ";\"Chur|8509000\n\n1.Kl 11\"" << QStringList{"1.Kl:11::Chur:2"};
        // A single letter is a non-wagon object: marked with "*", no number, length 0.
        QTest::newRow("locomotive cell")
            << ";\"s\";\"2.Kl 21\"" << QStringList{"*s::::0", "2.Kl:21:::2"};
        QTest::newRow("power car q") << ";\"q\"" << QStringList{"*q::::0"};
        // Only the wagon directly behind a t gets length 1; the next one is back to 2.
        QTest::newRow("wagon after an ICE 3 head is short")
            << ";\"t\";\"1.Kl 1\";\"1.Kl 2\""
            << QStringList{"*t::::0", "1.Kl:1:::1", "1.Kl:2:::2"};
        // An unquoted cell is read after the quoted cell that follows it: q before "1.Kl 11" ends
        // up behind it.
        QTest::newRow("unquoted letter lands after the following cell")
            << ";\"2.Kl 21\";q;\"1.Kl 11\";\"2.Kl 22\""
            << QStringList{"2.Kl:21:::2", "1.Kl:11:::2", "*q::::0", "2.Kl:22:::2"};
        // An unquoted letter just before the end mark has no following cell and stays last.
        QTest::newRow("unquoted end car before the record end")
            << ";\"q\";\"1.Kl 11\";r" << QStringList{"*q::::0", "1.Kl:11:::2", "*r::::0"};
        // The expected order fits both reading rules: each unquoted v moves behind the following
        // "t", and the pair t v is then written as v t (see headPairs), which gives back the end
        // car before the next head.
        QTest::newRow("double ICE 3 with the end car written before the next head")
            << ";\"t\";\"1.Kl 1\";\"2.Kl 5\";v;\"t\";\"1.Kl 31\";v"
            << QStringList{"*t::::0", "1.Kl:1:::1", "2.Kl:5:::2", "*v::::0", "*t::::0",
                           "1.Kl:31:::1", "*v::::0"};
        QTest::newRow("sleeping and couchette cars")
            << ";\"s\";\"Wien Hbf|8100108\nl\nc.Kl 130\";\"m\n5.Kl 140\""
            << QStringList{"*s::::0", "c.Kl:130:l:Wien Hbf:2", "5.Kl:140:m::2"};
        QTest::newRow("no objects") << "" << QStringList();
        // An apostrophe inside a cell opened by a quotation mark opens no apostrophe cell.
        QTest::newRow("apostrophe in a wagon's own destination")
            << ";\"Reggio nell'Emilia|8300002\np\n1.Kl 11\";\"2.Kl 21\""
            << QStringList{"1.Kl:11:p:Reggio nell'Emilia:2", "2.Kl:21:::2"};
    }

    void objects()
    {
        QFETCH(QString, cells);
        // The type is fixed at ICE so only the object cells vary.
        auto track = parse(recordWith(QStringLiteral("ICE"), cells));
        QCOMPARE(int(track->Trains.size()), 1);
        // Nothing stands for the empty text between the last cell and the record end.
        QTEST(describe(track->Trains.front()), "objects");
    }

    void tgvWidthVariant_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("index");
        // Only a type equal to TGV selects the alternate widths (index 1); a type that merely
        // contains TGV gets 0 like any other.
        QTest::newRow("TGV") << "TGV" << 1;
        QTest::newRow("type containing TGV") << "TGV-X" << 0;
        QTest::newRow("ICE") << "ICE" << 0;
    }

    void tgvWidthVariant()
    {
        QFETCH(QString, type);
        QFETCH(int, index);
        // Two letters and two wagons: all four objects, wagon or not, must carry the index.
        auto track = parse(recordWith(type, QStringLiteral(";\"q\";\"1.Kl 1\";\"2.Kl 5\";\"r\"")));
        const TORTrain *t = track->Trains.front();
        QCOMPARE(int(t->Waggons().size()), 4);
        for (const TORWaggon *w : t->Waggons())
            QCOMPARE(w->DiffWidthIndex, index);
    }

    // ---- reading records ----

    void headPairs_data()
    {
        QTest::addColumn<QStringList>("letters");
        QTest::addColumn<QStringList>("expected");
        // Each expected list is what ReadRecord puts between destination and end mark for the
        // given letters.
        QTest::newRow("t v") << QStringList{"t", "v"} << QStringList{"v", "t"};
        QTest::newRow("q v") << QStringList{"q", "v"} << QStringList{"v", "q"};
        QTest::newRow("s v") << QStringList{"s", "v"} << QStringList{"s", "t"};
        QTest::newRow("t s") << QStringList{"t", "s"} << QStringList{"v", "s"};
        QTest::newRow("v r") << QStringList{"v", "r"} << QStringList{"r", "t"};
        QTest::newRow("q t") << QStringList{"q", "t"} << QStringList{"v", "q"};
        QTest::newRow("r v") << QStringList{"r", "v"} << QStringList{"r", "t"};
        QTest::newRow("v t stays") << QStringList{"v", "t"} << QStringList{"v", "t"};
        QTest::newRow("q r stays") << QStringList{"q", "r"} << QStringList{"q", "r"};
        // After a replaced pair the next test starts behind it.
        QTest::newRow("v r v") << QStringList{"v", "r", "v"} << QStringList{"r", "t", "v"};
        // Traced: t v becomes v t, the scan goes on at s, and s v becomes s t, giving v t s t.
        QTest::newRow("t v s v") << QStringList{"t", "v", "s", "v"}
                                 << QStringList{"v", "t", "s", "t"};
    }

    void headPairs()
    {
        QFETCH(QStringList, letters);
        // Every letter is its own quoted cell, so the unquoted-cell rule plays no part and only
        // the pair rule changes the order.
        QString cells;
        for (const QString &l : letters)
            cells += QStringLiteral(";\"%1\"").arg(l);
        const QStringList lines = withHeader(recordWith(QStringLiteral("ICE"), cells));
        QStringList elements;
        QVERIFY(TORMain::ReadRecord(2, lines, elements));
        // Marker, time, type, notes, destination, the letters, the empty rest, the line number.
        QCOMPARE(elements.size(), 5 + letters.size() + 2);
        QTEST(elements.mid(5, letters.size()), "expected");
        // The last element is the 0-based index of the line holding the end mark: two header lines
        // and a record over two lines make 4 lines, so "3".
        QCOMPARE(elements.last(), QString::number(lines.size() - 1));
    }

    void readRecordElements()
    {
        const QStringList lines = withHeader(QStringLiteral(
            "\"12\";'10.05';\"ICE\n1234\";\"Rheingold|x\nMo-Fr\";\"Basel SBB|1\nKarlsruhe Hbf|2\""
            ";\"fh\n2.Kl 22\";q;\"1.Kl 11\";\"Zugende\"\n\"5\";'11.00';\"IC\n1\";\"|\";\"X|1\";\"Zugende\""));
        QStringList elements;
        QVERIFY(TORMain::ReadRecord(2, lines, elements));
        // Line breaks inside a cell become semicolons, the notes element keeps a leading
        // semicolon, the unquoted q comes after "1.Kl 11", then the empty text before the end mark
        // and the end line index 6.
        const QStringList expected{"12",
                                   "10.05",
                                   "ICE;1234",
                                   ";Rheingold|x;Mo-Fr",
                                   "Basel SBB|1;Karlsruhe Hbf|2",
                                   "fh;2.Kl 22",
                                   "1.Kl 11",
                                   "q",
                                   "",
                                   "6"};
        QCOMPARE(elements, expected);
        // The next record starts on the line after.
        QVERIFY(TORMain::ReadRecord(7, lines, elements));
        QCOMPARE(elements.first(), QStringLiteral("5"));
        QCOMPARE(elements.last(), QStringLiteral("8"));
        // Without "Zugende" there is no record.
        QStringList cut = lines.mid(0, 6);
        QVERIFY(!TORMain::ReadRecord(2, cut, elements));
        QVERIFY(elements.isEmpty());
        // A start outside the lines, above or below, gives no record.
        QVERIFY(!TORMain::ReadRecord(99, lines, elements));
        QVERIFY(!TORMain::ReadRecord(-1, lines, elements));
    }

    void splitAndCount_data()
    {
        // Every row fits one rule: both functions work on the text without its last character.
        // "ab;cd;ef" becomes "ab;cd;e", three parts and two semicolons; "a;b;" becomes "a;b"; ""
        // and "x" both leave one empty part.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("count");
        QTest::newRow("empty") << "" << QStringList{""} << 0;
        QTest::newRow("one character") << "x" << QStringList{""} << 0;
        QTest::newRow("semicolon last") << "a;b;" << QStringList{"a", "b"} << 1;
        QTest::newRow("last character dropped") << "ab;cd;ef" << QStringList{"ab", "cd", "e"} << 2;
        QTest::newRow("only a semicolon") << ";" << QStringList{""} << 0;
        QTest::newRow("two semicolons") << ";;" << QStringList{"", ""} << 1;
        QTest::newRow("leading semicolon") << ";Mannheim|1;Karlsruhe|"
                                           << QStringList{"", "Mannheim|1", "Karlsruhe"} << 2;
    }

    void splitAndCount()
    {
        QFETCH(QString, text);
        QTEST(TORMain::SplitAtSemicolons(text), "lines");
        QTEST(TORMain::CountSemicolons(text), "count");
    }

    // ---- the file ----

    void loadTextLines_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        // One text with CR LF and non-ASCII letters, written below in each form.
        const QString text = QStringLiteral("Frankfurt(Main)Süd\r\nGöppingen");
        QByteArray utf16le("\xFF\xFE", 2);
        // UTF-16 by hand after the mark: low byte first for LE, high byte first for BE.
        for (QChar c : text)
            utf16le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        QByteArray utf16be("\xFE\xFF", 2);
        for (QChar c : text)
            utf16be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
        const QStringList both{"Frankfurt(Main)Süd", "Göppingen"};
        QTest::newRow("UTF-16 LE with mark") << utf16le << both;
        QTest::newRow("UTF-16 BE with mark") << utf16be << both;
        QTest::newRow("UTF-8 with mark") << QByteArray("\xEF\xBB\xBF") + text.toUtf8() << both;
        QTest::newRow("UTF-32 LE with mark")
            << withMark("\xFF\xFE\0\0", 4, QStringConverter::Utf32LE, text.toUtf8()) << both;
        QTest::newRow("UTF-32 BE with mark")
            << withMark("\0\0\xFE\xFF", 4, QStringConverter::Utf32BE, text.toUtf8()) << both;
        // One line in Windows-1252 among UTF-8 lines spoils no other line.
        const QStringList three{"Frankfurt(Main)Süd", "Köln", "Göppingen"};
        // Only the middle line is not valid UTF-8 on its own, so only it is decoded as
        // Windows-1252, with or without a UTF-8 mark at the file start.
        QTest::newRow("one Windows-1252 line in UTF-8")
            << QByteArray("Frankfurt(Main)S\xC3\xBC" "d\r\nK\xF6ln\r\nG\xC3\xB6ppingen") << three;
        QTest::newRow("one Windows-1252 line after a UTF-8 mark")
            << QByteArray("\xEF\xBB\xBF" "Frankfurt(Main)S\xC3\xBC" "d\nK\xF6ln\nG\xC3\xB6ppingen")
            << three;
        // A surrogate without its partner cannot be written anywhere; it becomes U+FFFD.
        QTest::newRow("UTF-16 with a lone surrogate")
            << QByteArray("\xFF\xFE" "a\0\x3B\xDC" "b\0\x3D\xD8\x00\xDE", 12)
            << QStringList{QStringLiteral("a\uFFFDb") + QString::fromUcs4(U"\U0001F600", 1)};
        // A surrogate code in UTF-32 is not a character either and is replaced the same way.
        QTest::newRow("UTF-32 with a surrogate code")
            << QByteArray("\0\0\xFE\xFF" "\0\0\0a" "\0\0\xDC\x3B" "\0\0\0b", 16)
            << QStringList{QStringLiteral("a\uFFFDb")};
        // The mark is only taken at the very start of the file; the same bytes at the start of a
        // later line stay as U+FEFF. Each line is decoded on its own, the first as Windows-1252,
        // the second as UTF-8.
        QTest::newRow("U+FEFF inside the text stays")
            << QByteArray("K\xF6ln\n\xEF\xBB\xBF" "G\xC3\xB6ppingen")
            << QStringList{"Köln", QString(QChar(0xFEFF)) + "Göppingen"};
        QTest::newRow("UTF-8") << text.toUtf8() << both;
        // Without any mark a whole Windows-1252 file reads the same as the UTF-8 one.
        QTest::newRow("Windows-1252") << TextCodec::encodeWindows1252(text) << both;
        QTest::newRow("LF") << QByteArray("a\nb") << QStringList{"a", "b"};
        // CR, LF and CR LF each end one line, and a final break adds no empty line.
        QTest::newRow("CR") << QByteArray("a\rb") << QStringList{"a", "b"};
        QTest::newRow("final line break") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
        QTest::newRow("empty lines kept") << QByteArray("a\n\n\r\n") << QStringList{"a", "", ""};
        // CR then CR LF is two breaks, and LF then CR is two as well: a, empty, b, empty, c.
        QTest::newRow("mixed") << QByteArray("a\r\r\nb\n\rc") << QStringList{"a", "", "b", "", "c"};
        // An empty file gives no lines, while a lone break gives one empty line.
        QTest::newRow("empty file") << QByteArray() << QStringList();
        QTest::newRow("only a line break") << QByteArray("\n") << QStringList{""};
    }

    void loadTextLines()
    {
        QFETCH(QByteArray, bytes);
        const QString path = TestSupport::WriteFile(*m_dir, QStringLiteral("lines.txt"), bytes);
        // Seeded with an old entry so every row also checks that the list is replaced, not
        // appended to.
        QStringList lines{"old"};
        QVERIFY(TORMain::LoadTextLines(path, lines));
        QTEST(lines, "lines");
    }

    void headersOnly_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("row1");
        QTest::addColumn<QString>("row2");
        // With fewer than two lines the missing header rows come out empty.
        QTest::newRow("two header lines") << withHeader(QString()) << QString::fromUtf8(kHeader1)
                                          << QString::fromLatin1(kHeader2);
        QTest::newRow("one line") << QStringList{"Kopf;"} << "Kopf;" << "";
        QTest::newRow("no lines") << QStringList() << "" << "";
    }

    void headersOnly()
    {
        QFETCH(QStringList, lines);
        auto track = app().ParseRawLines(lines);
        QVERIFY(track);
        // With no records the track gets the default number text and reference, no trains, and
        // CurrentTrack is expected null.
        QCOMPARE(track->No, QStringLiteral("ohne Gleisnummer"));
        QTEST(track->Row1, "row1");
        QTEST(track->Row2, "row2");
        QTEST(app().RawHeader1, "row1");
        QTEST(app().RawHeader2, "row2");
        QCOMPARE(track->Reference, QString::fromLatin1(TORTrack::DefaultReference));
        QVERIFY(track->Trains.empty());
        QCOMPARE(app().CurrentTrack, nullptr);
    }

    void importKeepsOpenDocument()
    {
        ScriptedResponder responder;
        // The presenter complains here about the wagon pictures missing from the test folder.
        const int tracksBefore = TORDataToGrid::Instance().TrackCount();
        responder.Clear();
        std::unique_ptr<TORTrack> track;
        QVERIFY(app().ImportRawData(sourceFile("examples/plochingen.csv"), track));
        QVERIFY(track);
        QCOMPARE(TORDataToGrid::Instance().TrackCount(), tracksBefore);
        // A good Windows-1252 sample raises no box; on failure the texts shown are printed.
        QVERIFY2(responder.records.isEmpty(), qPrintable(responder.Texts().join(QLatin1Char('|'))));
        // RawLines, the lines of the last import, starts with the two header lines.
        QCOMPARE(app().RawLines.first(), app().RawHeader1);
        QCOMPARE(app().RawLines.at(1), app().RawHeader2);
    }

    void missingAndUnreadableFiles()
    {
        ScriptedResponder responder;
        // Set before the failing imports to show that neither replaces RawLines.
        app().RawLines = QStringList{"vorher"};
        std::unique_ptr<TORTrack> track = std::make_unique<TORTrack>();
        // A missing file fails without any box, and the track passed in is reset to null.
        QVERIFY(!app().ImportRawData(m_dir->filePath(QStringLiteral("fehlt.csv")), track));
        QVERIFY(!track);
        QVERIFY(responder.records.isEmpty());

        // A folder path exists but cannot be read as a file: it gets exactly one warning with the
        // error code.
        QVERIFY(!app().ImportRawData(m_dir->path(), track));
        QVERIFY(!track);
        QCOMPARE(responder.Texts(Kind::Warning),
                 QStringList{QStringLiteral("Fehler beim Öffenen der Rohdaten (OR-0010)!")});
        QCOMPARE(responder.records.size(), 1);
        QCOMPARE(app().RawLines, QStringList{"vorher"});
    }

    // ---- damaged files ----

    void recordsWithoutEnd()
    {
        // The second record never ends: the first stays, the rest is not a train.
        auto track = parse(recordWith(QStringLiteral("ICE"), QStringLiteral(";\"2.Kl 21\"")) +
                           QStringLiteral("\n\"4\";'11.00';\"IC\n2013\";\"|\";\"Chur|1\";\"1.Kl 1\""));
        // Only the first record, train 1093 from recordWith, becomes a train.
        QCOMPARE(int(track->Trains.size()), 1);
        QCOMPARE(track->Trains.front()->No, QStringLiteral("1093"));
    }

    void recordsOnOneLineEach()
    {
        // One line per record, with a type cell that holds no number.
        auto track = parse(QStringLiteral(
            "\"1\";'10.00';\"RE\";\"|\";\"A|1\";\"h.Kl 1\";\"Zugende\"\n"
            "\"2\";'10.10';\"RB\";\"|\";\"B|1\";\"h.Kl 2\";\"Zugende\"\n"
            "\"3\";'10.20';\"S\";\"|\";\"C|1\";\"i.Kl 3\";\"Zugende\""));
        QCOMPARE(int(track->Trains.size()), 3);
        QCOMPARE(track->Trains.at(2)->Marker, QStringLiteral("3"));
        // "h.Kl 2" is read like any class text: type h.Kl, number 2, length 2.
        QCOMPARE(describe(track->Trains.at(1)), QStringList{"h.Kl:2:::2"});
    }

    void shortRecordIsSkipped()
    {
        // A record too short to be a train is left out; the records after it are read.
        auto track = parse(recordWith(QStringLiteral("ICE"), QString()) +
                           QStringLiteral("\n\"Zugende\"\n") +
                           recordWith(QStringLiteral("IC"), QString()));
        // The bare end-mark line between the two records is too short to be a train and is
        // skipped; the IC record after it is still read.
        QCOMPARE(int(track->Trains.size()), 2);
        QCOMPARE(track->Trains.at(1)->Type, QStringLiteral("IC"));
    }

    // What the import leaves out is told in one warning after the trains it did read.
    void skippedRecords_data()
    {
        QTest::addColumn<QString>("records");
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QString>("warning");
        const QString ice = recordWith(QStringLiteral("ICE"), QStringLiteral(";\"2.Kl 21\""));
        const QString ic = recordWith(QStringLiteral("IC"), QStringLiteral(";\"1.Kl 11\""));
        // Each record takes two lines: the type cell holds a line break.
        QTest::newRow("time and end mark only")
            << ice + QStringLiteral("\n\"5\";'10.00';\"Zugende\"\n") + ic
            << QStringList{"1093", "1093"}
            << "2 Züge wurden importiert. 1 unvollständiger Datensatz wurde übersprungen (Zeile 5).";
        QTest::newRow("damaged record over two lines")
            << ice + QStringLiteral("\n\"5\";'10.00';\"ICE\nZugende\"\n") + ic
            << QStringList{"1093", "1093"}
            << "2 Züge wurden importiert. 1 unvollständiger Datensatz wurde übersprungen "
               "(Zeilen 5–6).";
        QTest::newRow("damaged first and last record")
            << QStringLiteral("\"Zugende\"\n") + ice + QStringLiteral("\n\"5\";'10.00';\"Zugende\"")
            << QStringList{"1093"}
            << "1 Zug wurde importiert. 2 unvollständige Datensätze wurden übersprungen "
               "(Zeilen 3, 6).";
        QTest::newRow("blank lines before a damaged record")
            << ice + QStringLiteral("\n\n \n\"5\";'10.00';\"Zugende\"\n") + ic
            << QStringList{"1093", "1093"}
            << "2 Züge wurden importiert. 1 unvollständiger Datensatz wurde übersprungen (Zeile 7).";
        QTest::newRow("rest without end mark")
            << ice + QStringLiteral("\n\n\"4\";'11.00';\"IC\n2013\";\"|\";\"Chur|1\";\"1.Kl 1\"")
            << QStringList{"1093"}
            << "1 Zug wurde importiert. Ab Zeile 6 endet kein Datensatz mehr mit „Zugende“; "
               "der Rest der Datei wurde nicht gelesen.";
        // Trailing blank lines are neither records nor damage, so no box at all.
        QTest::newRow("blank lines at the end") << ice + QStringLiteral("\n\n  \n")
                                                << QStringList{"1093"} << "";
    }

    void skippedRecords()
    {
        QFETCH(QString, records);
        QFETCH(QString, warning);
        ScriptedResponder responder;
        bool ok = false;
        // ok must be true in every row because at least one train is read.
        auto track = importBytes(fileOf(records), &ok);
        QVERIFY(ok);
        QStringList numbers;
        for (const TORTrain *t : track->Trains)
            numbers << t->No;
        QTEST(numbers, "numbers");
        // Either exactly the expected warning or no box at all.
        QCOMPARE(responder.Texts(), warning.isEmpty() ? QStringList() : QStringList{warning});
        // Every box shown is a warning.
        QCOMPARE(responder.Texts(Kind::Warning).size(), responder.records.size());
    }

    void manySkippedRecordsInOneShortMessage()
    {
        QString records = recordWith(QStringLiteral("ICE"), QString());
        for (int i = 0; i < 300; ++i)
            records += QStringLiteral("\n\"5\";'10.00';\"Zugende\"");
        ScriptedResponder responder;
        auto track = importBytes(fileOf(records));
        QCOMPARE(int(track->Trains.size()), 1);
        QStringList lines;
        // Only the first 20 line numbers, 5 to 24, are listed, then an ellipsis, while the count
        // still says 300.
        for (int line = 5; line < 25; ++line)
            lines << QString::number(line);
        QCOMPARE(responder.Texts(Kind::Warning),
                 QStringList{"1 Zug wurde importiert. 300 unvollständige Datensätze wurden "
                             "übersprungen (Zeilen " + lines.join(", ") + ", …)."});
    }

    // A damaged line within the sample: the record is skipped, all the other trains stay.
    void damagedSample()
    {
        const QByteArray full = readSource("examples/mannheim_hbf.csv");
        int pos = 0;
        // 10 is the length of "Zugende", its closing quote and CR LF, so after ten rounds pos is
        // the start of the line after the tenth record.
        for (int i = 0; i < 10; ++i)
            pos = int(full.indexOf("Zugende", pos)) + 10; // behind "Zugende" and CR LF
        // pos > 10 rules out a last search that failed (-1 + 10 = 9), and the three bytes before
        // pos must be quote, CR, LF.
        QVERIFY(pos > 10 && full.mid(pos - 3, 3) == "\"\r\n");
        const QByteArray damaged = full.left(pos) + "\"5\";'10.00';\"Zugende\"\r\n" + full.mid(pos);
        // The 1-based line the inserted record gets: the line feeds before it plus one.
        const int line = int(full.left(pos).count('\n')) + 1;

        auto complete = importBytes(full);
        ScriptedResponder responder;
        bool ok = false;
        auto track = importBytes(damaged, &ok);
        QVERIFY(ok);
        // The damaged file must give the same 60 trains, field for field, as the whole file.
        QCOMPARE(trainTexts(*track), trainTexts(*complete));
        QCOMPARE(responder.Texts(Kind::Warning),
                 QStringList{QStringLiteral("60 Züge wurden importiert. 1 unvollständiger "
                                            "Datensatz wurde übersprungen (Zeile %1).")
                                 .arg(line)});
    }

    // A file that yields no train is refused with its message and replaces nothing.
    void refusedFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        const QString noTrain = QStringLiteral("Die Datei enthält keinen vollständigen Zug.");
        // An empty file and one with only blank or whitespace lines both count as empty.
        QTest::newRow("empty file") << QByteArray() << "Die Datei ist leer.";
        QTest::newRow("blank lines") << QByteArray("\r\n  \r\n\t\n") << "Die Datei ist leer.";
        QTest::newRow("header lines only") << fileOf(QString()) << noTrain;
        QTest::newRow("comma-separated")
            << QByteArray("Zeit,Zug,Ziel\r\n,,\r\n10.05,ICE 1234,Basel SBB\r\n10.10,IC 2013,Chur\r\n")
            << noTrain + " Ab Zeile 3 endet kein Datensatz mehr mit „Zugende“; der Rest der "
                         "Datei wurde nicht gelesen.";
        QTest::newRow("damaged records only")
            << fileOf(QStringLiteral("\"5\";'10.00';\"Zugende\""))
            << noTrain + " 1 unvollständiger Datensatz wurde übersprungen (Zeile 3).";
        // Binary bytes with every "Zugende" taken out; the reason is left empty, so only the start
        // of the message is compared.
        QByteArray binary;
        for (int i = 0; i < 4096; ++i)
            binary.append(char((i * 7919) % 251));
        binary.replace("Zugende", "");
        QTest::newRow("binary") << binary << QString();
        // The first 2000 sample bytes as UTF-32 without a mark are expected to yield no complete
        // train.
        QTest::newRow("UTF-32 without mark")
            << withMark("", 0, QStringConverter::Utf32LE,
                        readSource("examples/mannheim_hbf.csv").left(2000))
            << QString();
    }

    void refusedFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        // Previous raw lines and header, to show that a refused file replaces neither.
        app().RawLines = QStringList{"vorher"};
        app().RawHeader1 = QStringLiteral("Kopf");
        ScriptedResponder responder;
        bool ok = true;
        auto track = importBytes(bytes, &ok);
        QVERIFY(!ok);
        QVERIFY(!track);
        // Exactly one box, and it is the error.
        QCOMPARE(responder.records.size(), 1);
        const QStringList errors = responder.Texts(Kind::Error);
        QCOMPARE(errors.size(), 1);
        if (reason.isEmpty())
            QVERIFY2(errors.first().startsWith(QStringLiteral("Rohdaten nicht importiert: Die Datei "
                                                              "enthält keinen vollständigen Zug.")),
                     qPrintable(errors.first()));
        else
            QCOMPARE(errors.first(), QStringLiteral("Rohdaten nicht importiert: ") + reason);
        QCOMPARE(app().RawLines, QStringList{"vorher"});
        QCOMPARE(app().RawHeader1, QStringLiteral("Kopf"));
    }

    // The same file in every Unicode form with a byte-order mark reads the same.
    void unicodeMarks_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // The same sample behind each mark, so every form must read as the plain UTF-8 file does.
        const QByteArray utf8 = readSource("examples/mannheim_hbf.csv");
        QTest::newRow("UTF-8") << QByteArray("\xEF\xBB\xBF") + utf8;
        QTest::newRow("UTF-16 LE") << withMark("\xFF\xFE", 2, QStringConverter::Utf16LE, utf8);
        QTest::newRow("UTF-16 BE") << withMark("\xFE\xFF", 2, QStringConverter::Utf16BE, utf8);
        QTest::newRow("UTF-32 LE") << withMark("\xFF\xFE\0\0", 4, QStringConverter::Utf32LE, utf8);
        QTest::newRow("UTF-32 BE") << withMark("\0\0\xFE\xFF", 4, QStringConverter::Utf32BE, utf8);
    }

    void unicodeMarks()
    {
        QFETCH(QByteArray, bytes);
        // The unmarked file is the reference; Row1 is compared too because the first header line
        // holds non-ASCII text.
        auto plain = importBytes(readSource("examples/mannheim_hbf.csv"));
        QCOMPARE(int(plain->Trains.size()), 60);
        auto marked = importBytes(bytes);
        QVERIFY(marked);
        QCOMPARE(trainTexts(*marked), trainTexts(*plain));
        QCOMPARE(marked->Row1, plain->Row1);
    }

    // One Windows-1252 byte in a UTF-8 file changes its own line only.
    void strayWindows1252Byte()
    {
        const QByteArray utf8 = readSource("examples/mannheim_hbf.csv");
        // at is the opening quote of the cell, so at + 4 is the hyphen behind bar, M and o.
        const int at = int(utf8.indexOf("\"|Mo-Fr\""));
        QVERIFY(at > 0);
        QByteArray stray = utf8;
        stray.replace(at + 4, 1, "\x96"); // Mo–Fr with the en dash of Windows-1252
        auto plain = importBytes(utf8);
        auto track = importBytes(stray);
        QVERIFY(track);
        const QStringList before = trainTexts(*plain);
        const QStringList after = trainTexts(*track);
        // Exactly one train may differ, and it must be the one whose notes got the byte.
        QCOMPARE(after.size(), before.size());
        int changed = -1;
        for (int i = 0; i < after.size(); ++i) {
            if (after.at(i) == before.at(i))
                continue;
            QCOMPARE(changed, -1);
            changed = i;
        }
        QVERIFY(changed >= 0);
        // Only that line is decoded as Windows-1252, which turns the byte into the en dash.
        QCOMPARE(track->Trains.at(changed)->Anno, QStringLiteral("Mo–Fr"));
        // The header line still reads as UTF-8 and keeps its umlaut.
        QCOMPARE(track->Row1, plain->Row1);
        QVERIFY(track->Row1.contains(QStringLiteral("gültig")));
    }

    void largeRecordsStayFast_data()
    {
        QTest::addColumn<QString>("records");
        QTest::addColumn<int>("trains");
        QTest::addColumn<int>("objects");
        // A quote that never closes: the whole rest of the file is one element.
        QString open = QStringLiteral("\"1\";'10.00';\"ICE\n1\";\"|\";\"A|1\";\"");
        // The open quote swallows 60000 lines that spell "Zug ende" and "Zugend" but never the end
        // mark, so no record ends and no train is expected.
        for (int i = 0; i < 60000; ++i)
            open += QStringLiteral("Zug ende Zugend\n");
        QTest::newRow("unclosed cell over many lines") << open << 0 << 0;
        // Thousands of letters written between cells of one record.
        QString letters = QStringLiteral("\"1\";'10.00';\"ICE\n1\";\"|\";\"A|1\"");
        // 20000 times an unquoted q and a wagon: each q moves behind the following wagon, 40000
        // objects in one record.
        for (int i = 0; i < 20000; ++i)
            letters += QStringLiteral(";q;\"2.Kl 21\"");
        letters += QStringLiteral(";\"Zugende\"");
        QTest::newRow("many unquoted letters") << letters << 1 << 40000;
    }

    void largeRecordsStayFast()
    {
        QFETCH(QString, records);
        QElapsedTimer timer;
        timer.start();
        auto track = parse(records);
        // Both cases must parse within 5000 ms; the elapsed time is printed on failure.
        QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
        QTEST(int(track->Trains.size()), "trains");
        if (!track->Trains.empty())
            QTEST(int(track->Trains.front()->Waggons().size()), "objects");
    }

    void truncatedFiles()
    {
        QFile f(sourceFile("examples/mannheim_hbf.csv"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray full = f.readAll();
        auto complete = importBytes(full);
        QCOMPARE(int(complete->Trains.size()), 60);

        // Cut anywhere: exactly the records whose end mark made it into the file are trains,
        // and they are the same as in the whole file. A cut through a character makes that
        // line read as Windows-1252.
        for (int cut = 0; cut < full.size(); cut += 97) {
            // Cut positions step by 97 bytes from 0 up to the file size.
            const QByteArray part = full.left(cut);
            bool ok = false;
            auto track = importBytes(part, &ok);
            // Counting "Zugende" in the cut bytes gives the number of records that ended; a mark
            // cut in half is not counted.
            const int ends = int(part.count("Zugende"));
            // Before the first record end there is nothing to import.
            QCOMPARE(ok, ends > 0);
            if (!ok)
                continue;
            QVERIFY(track);
            QCOMPARE(int(track->Trains.size()), ends);
            // Numbers and object counts must always match the whole file; the object texts only
            // when the cut left valid UTF-8.
            const bool sameText = TextCodec::isValidUtf8(part);
            for (int i = 0; i < ends; ++i) {
                QCOMPARE(track->Trains.at(i)->No, complete->Trains.at(i)->No);
                QCOMPARE(track->Trains.at(i)->Waggons().size(),
                         complete->Trains.at(i)->Waggons().size());
                if (sameText)
                    QCOMPARE(describe(track->Trains.at(i)), describe(complete->Trains.at(i)));
            }
        }
    }

    void binaryFiles()
    {
        // A fixed seed, so every run feeds the same 40 files.
        QRandomGenerator rng(4711);
        // Pieces of the record syntax, the end mark and single bytes, put together at random in
        // the odd rounds.
        const QByteArray tokens[] = {"\";'", "Zugende", "\"", "'", ";", "\n", "\r\n", ";q;",
                                     ";v;", "|", "$", "12", "\xC3", QByteArray(1, '\0')};
        for (int round = 0; round < 40; ++round) {
            QByteArray bytes;
            // Sizes from 0 to 29999 bytes; even rounds append random bytes, odd rounds random
            // tokens.
            const int size = int(rng.bounded(30000));
            while (bytes.size() < size) {
                if (round % 2 == 0)
                    bytes.append(char(rng.bounded(256)));
                else
                    bytes.append(tokens[rng.bounded(int(std::size(tokens)))]);
            }
            QElapsedTimer timer;
            timer.start();
            ScriptedResponder responder;
            bool ok = false;
            auto track = importBytes(bytes, &ok);
            QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(round)));
            // Imported with trains, or refused with its message.
            QCOMPARE(bool(track), ok);
            if (!ok) {
                // A refusal must come with exactly one error box; track and ok must agree in
                // either case.
                QCOMPARE(responder.Texts(Kind::Error).size(), 1);
                continue;
            }
            QVERIFY(!track->Trains.empty());
            // A track that was accepted holds trains, and every wagon in it has a type.
            for (const TORTrain *t : track->Trains)
                for (const TORWaggon *w : t->Waggons())
                    QVERIFY(!w->Type.isEmpty() || !w->IsWaggon);
        }
    }

    // ---- the sample files ----

    void mannheimSample()
    {
        std::unique_ptr<TORTrack> track;
        QVERIFY(app().ImportRawData(sourceFile("examples/mannheim_hbf.csv"), track));
        QCOMPARE(int(track->Trains.size()), 60);
        // Field 2 of the first header line, counting from 0.
        QCOMPARE(track->Row1.split(QLatin1Char(';')).value(2), QStringLiteral("RM"));
        QCOMPARE(track->Row2, QString::fromLatin1(kHeader2));

        QHash<QString, const TORTrain *> byNumber;
        for (const TORTrain *t : track->Trains) {
            // Type and number are the key; 60 keys below means no two trains share both.
            byNumber.insert(t->Type + QLatin1Char(' ') + t->No, t);
            bool ok = false;
            const int marker = t->Marker.toInt(&ok);
            // Every marker must be a whole number from 0 to 10.
            QVERIFY2(ok && marker >= 0 && marker <= 10, qPrintable(t->Marker));
            QVERIFY(!t->Dest.isEmpty());
            QVERIFY(!t->Waggons().empty());
            for (const TORWaggon *w : t->Waggons()) {
                // Wagons have a class type ending in ".Kl" and a number; other objects are a
                // single letter.
                QVERIFY(w->IsWaggon ? w->Type.endsWith(QLatin1String(".Kl")) && !w->No.isEmpty()
                                    : w->Type.size() == 1);
                // Only TGV trains take the alternate widths.
                QCOMPARE(w->DiffWidthIndex, t->Type == QLatin1String("TGV") ? 1 : 0);
            }
        }
        QCOMPARE(byNumber.size(), 60);

        const TORTrain *rheingold = byNumber.value(QStringLiteral("IC 2013"));
        QVERIFY(rheingold);
        QCOMPARE(rheingold->Name, QStringLiteral("Rheingold"));
        QCOMPARE(rheingold->Anno, QStringLiteral("fährt nicht am 24.12.\nMo-Fr"));
        QCOMPARE(rheingold->DestVia,
                 QStringList({"Karlsruhe Hbf", "Offenburg", "Singen(Hohentwiel)"}));

        const TORTrain *ice1 = byNumber.value(QStringLiteral("ICE 1091"));
        QVERIFY(ice1);
        QCOMPARE(describe(ice1->Waggons().front()), QStringLiteral("*q::::0"));
        QCOMPARE(describe(ice1->Waggons().back()), QStringLiteral("*r::::0"));
        QCOMPARE(ice1->Marker, QStringLiteral("3"));

        // Two ICE 3 units: end car and head meet in the middle.
        const QStringList double3 = describe(byNumber.value(QStringLiteral("ICE 691")));
        QCOMPARE(double3.size(), 17);
        // Positions 8 to 10: the end car of the first unit, the head of the second, then its first
        // wagon with length 1.
        QCOMPARE(double3.mid(8, 3), QStringList({"*v::::0", "*t::::0", "1.Kl:31:C::1"}));

        const TORTrain *night = byNumber.value(QStringLiteral("NJ 40421"));
        QVERIFY(night);
        QCOMPARE(describe(night).mid(0, 4),
                 QStringList({"*s::::0", "c.Kl:130:l:Wien Hbf:2", "c.Kl:131:ly::2",
                              "5.Kl:140:m::2"}));
        // NJ is not in the test catalogue, so its index is -1.
        QCOMPARE(night->TrainTypeIndex, -1);

        const TORTrain *tgv = byNumber.value(QStringLiteral("TGV 9553"));
        QVERIFY(tgv);
        // 18.4 comes from the TGV key of [AlternateTrainDisplay].
        QCOMPARE(tgv->LongWidth, 18.4);

        QCOMPARE(byNumber.value(QStringLiteral("ICE 2019"))->Marker, QStringLiteral("9"));
    }

    void plochingenSampleInWindows1252()
    {
        QFile f(sourceFile("examples/plochingen.csv"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The file must not be valid UTF-8, so the import has to read it as Windows-1252.
        QVERIFY(!TextCodec::isValidUtf8(f.readAll()));

        std::unique_ptr<TORTrack> track;
        QVERIFY(app().ImportRawData(sourceFile("examples/plochingen.csv"), track));
        QCOMPARE(int(track->Trains.size()), 11);
        QCOMPARE(track->Row1.split(QLatin1Char(';')).value(3), QStringLiteral("Plochingen"));
        const TORTrain *re = track->Trains.at(8);
        QCOMPARE(re->Type + QLatin1Char(' ') + re->No, QStringLiteral("RE 19229"));
        // The umlaut and ß in the via stations only come out right when the lines are read as
        // Windows-1252.
        QCOMPARE(re->DestVia, QStringList({"Göppingen", "Süßen"}));
        const TORTrain *ec = track->Trains.at(7);
        QCOMPARE(ec->Name, QStringLiteral("Wörthersee"));
        QCOMPARE(ec->Waggons().back()->DiffDest, QStringLiteral("Klagenfurt Hbf"));
    }

    void generatedFile()
    {
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        // Skipped, not failed, when no interpreter is found.
        if (python.isEmpty())
            QSKIP("python3 is not installed");
        const QString out = m_dir->filePath(QStringLiteral("generated.csv"));
        QProcess p;
        // 250 records encoded as cp1252; the fixed seed makes the file the same on each run.
        p.start(python, {sourceFile("tools/make_raw_data.py"), QStringLiteral("--records"),
                         QStringLiteral("250"), QStringLiteral("--seed"), QStringLiteral("3"),
                         QStringLiteral("--encoding"), QStringLiteral("cp1252"),
                         QStringLiteral("--out"), out});
        // Up to 60 s for the script; a non-zero exit fails the test before the import.
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        std::unique_ptr<TORTrack> track;
        QVERIFY(app().ImportRawData(out, track));
        QCOMPARE(int(track->Trains.size()), 250);
        QString lastTime;
        for (const TORTrain *t : track->Trains) {
            // Trains come in file order, and their time texts must not decrease.
            QVERIFY(t->Time >= lastTime);
            lastTime = t->Time;
            QVERIFY(!t->Type.isEmpty() && !t->No.isEmpty() && !t->Dest.isEmpty());
            // Wagons carry a class type; other objects must be one of the letters s, q, r, t and
            // v.
            for (const TORWaggon *w : t->Waggons())
                QVERIFY(w->IsWaggon ? w->Type.endsWith(QLatin1String(".Kl"))
                                    : QStringLiteral("sqrtv").contains(w->Type));
        }
    }
};

QTEST_MAIN(TestRawImport)
#include "tst_rawimport.moc"
