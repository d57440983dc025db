/*
 * Exercises reading and writing the program's XML documents: each case builds a document in a
 * fresh folder that also holds a copy of the schema, reads it through `load` into a `LoadResult`,
 * or writes tracks through `save`, then compares fields, bytes and the texts the
 * `ScriptedResponder` of that case collects. `initTestCase` must run first: it writes
 * `Gleisfolge.ini` into a temporary application folder, reads the configuration and creates the
 * `TORDataToGrid` singleton. `init` then resets the default locale and the singleton's showcase
 * before every case, since both are shared state. `save` writes whatever showcase the singleton
 * holds at that moment. Cases are grouped into version helpers, writing, reading, refused files
 * and the schema version check.
 */
#include "TestSupport.h"
#include "app/TConfiguration.h"
#include "app/TORMain.h"
#include "grid/TORDataToGrid.h"
#include "model/TORTrack.h"
#include "model/TORTrain.h"
#include "model/TORWaggon.h"
#include "platform/Messages.h"
#include "showcase/TORShowCase.h"
#include "transfer/TORXML_Data.h"
#include "transfer/Tdm_XML.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <libxml/tree.h>

#include <memory>
#include <unistd.h>

using Kind = MessageResponder::Kind;

namespace {
// The configuration `initTestCase` writes as `Gleisfolge.ini`; every %1 becomes the temporary
// application folder, so the raw, import and export paths all lie inside it. Reals use a comma
// because the suite reads them under the German locale. `REPORTSETTINGS` gives the widths any
// train or wagon falls back to (26.4 long, 13.2 short, and 18.4 and 9.4 for the second length
// variant), while the `AlternateTrainDisplay` entries give TGV trains their own widths and
// splitters, which `trainWidthsFromCatalogue` reads back.
const char *const kIni =
    "[PREFERENCE]\n"
    "Rawdatapath=%1/raw\nImportpath=%1/import\nExportpath=%1/export\nDSpath=%1\nPicturepath=%1\n"
    "[REPORTSETTINGS]\n"
    "SIZE_Wagon_Long_WIDTH=26,4\nSIZE_Wagon_Short_WIDTH=13,2\n"
    "SIZE_Wagon_Long_WIDTH_1=18,4\nSIZE_Wagon_Short_WIDTH_1=9,4\n"
    "TRAINSPLITTER_SHORT=14,4\nTRAINSPLITTER_LONG=28,8\n"
    "[TRAINTYPES]\n"
    "ICE=InterCityExpress\n"
    "IC=InterCity\n"
    "TGV=Train à Grande Vitesse\n"
    "[AlternateTrainDisplay]\n"
    "TGV_SIZE_LONG_WIDTH=18,5\nTGV_SIZE_SHORT_WIDTH=9,5\n"
    "TGV__SHORT_TRAINSPLITTER=10,6\nTGV_LONG_TRAINSPLITTER=20,8\n";

// The one error text `expectRefused` demands for every refused load; only ASCII, so `fromLatin1`
// reads it unchanged.
const char *const kLoadFailed = "Laden der XML-Daten fehlgeschlagen !";
// Appended as the last error when a file's version is newer than the program's; read with
// `fromUtf8` because it holds a non-ASCII letter.
const char *const kNewer =
    "Die Datei benötigt eine aktuellere HLTW-Version um bearbeitet werden zu können !";

// Gives an empty array when the file cannot be opened, so a missing output simply compares as
// empty; `roundTripIsByteIdentical` checks its fixture is not empty for that reason.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True only when the file opened and every byte was written; most callers ignore the result and
// let the later load or comparison reveal a failure.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A document of the current version around the given STRUCTUREDATEN_0 content.
QByteArray document(const QByteArray &structure, const QByteArray &version = "2.0.0.0",
                    const QByteArray &schemaLocation = "haltweis.xsd")
{
    // Builds the bytes by hand instead of through the writer, so reader cases control every
    // element. An empty version leaves the `Version` element out entirely, which `oldTrainNumbers`
    // uses to show a file without one is read as current, and `schemaLocation` lets the refusal
    // cases point the document at other schema files.
    return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
           "<!-- Dies ist eine automatisch erstellte Datei - Bitte nicht aendern -->\n"
           "<Header xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xsi:noNamespaceSchemaLocation=\"" +
           schemaLocation + "\">\n<STRUCTUREDATEN_0>" +
           (version.isEmpty() ? QByteArray() : "<Version>" + version + "</Version>") + structure +
           "</STRUCTUREDATEN_0></Header>\n";
}

QByteArray trackWith(const QByteArray &trains)
{
    // A fixed track header (`Row1` "R1", empty `Row2`, `No` "Gleis 1", reference " A B") followed
    // by the given `TRAIN` elements; cases that need other track fields write their own `TRACK`
    // text.
    return "<TRACK><Row1>R1</Row1><Row2/><No>Gleis 1</No><Annotation/><Reference> A B</Reference>" +
           trains + "</TRACK>";
}

// What a load hands over.
struct LoadResult {
    // False whenever the file was refused, including for a newer version.
    bool loaded = false;
    // Set only when the refusal came from the version check; `newerVersionRefused` expects it true
    // with `loaded` false.
    bool newer = false;
    // The list is owned by the `unique_ptr`, the tracks in it by the destructor below; on a
    // refusal it is an empty list, not null, as `expectRefused` checks.
    std::unique_ptr<QList<TORTrack *>> tracks;
    // Null when the file had no `Showcase` element, as `emptyDocumentLoads` expects.
    std::unique_ptr<TORShowCase> showCase;

    // The list holds raw pointers, so each loaded track is deleted here; the `unique_ptr` then
    // frees the list itself.
    ~LoadResult()
    {
        if (tracks)
            qDeleteAll(*tracks);
    }
    // Returns the index-th train of the track-th track, or null when nothing was loaded or either
    // index lies past the end, so callers can `QVERIFY` the train before reading its fields.
    TORTrain *train(int track = 0, int index = 0) const
    {
        return tracks && track < tracks->size() && index < int(tracks->at(track)->Trains.size())
                   ? tracks->at(track)->Trains[size_t(index)]
                   : nullptr;
    }
};

// Runs one complete read: the `TORXML_Data` object gets the document path and its folder, where
// the schema is looked for, and is queried at once. Its tracks and showcase are taken over so they
// outlive it, and the flags are copied before it is destroyed.
std::unique_ptr<LoadResult> load(const QString &path)
{
    auto r = std::make_unique<LoadResult>();
    TORXML_Data data(nullptr, path, QFileInfo(path).absolutePath());
    r->loaded = data.Loaded();
    r->newer = data.NewerVersion();
    r->tracks.reset(data.TakeTracks());
    r->showCase = data.TakeShowCase();
    return r;
}

// Writes the given tracks together with the showcase the `TORDataToGrid` singleton holds at that
// moment, so cases set it first with `setShowCase` or `SetShowCase`. The caller keeps the tracks
// and frees them afterwards.
bool save(const QString &path, const QList<TORTrack *> &tracks)
{
    TORXML_Data data(nullptr, path, QFileInfo(path).absolutePath(), &tracks);
    return data.Save();
}

// A wagon or, with `isWaggon` false, a symbol in the train's row. `GridRow` is fixed at 2 to match
// the trains of `sampleTracks`; a length of 2 reads back with a long width and 1 with a short one,
// as `writtenDocumentReadsBack` checks.
TORWaggon *makeWaggon(bool isWaggon, const QString &type, int col, int length = 2)
{
    auto *w = new TORWaggon();
    w->IsWaggon = isWaggon;
    w->Type = type;
    w->GridCol = col;
    w->GridRow = 2;
    w->Length = length;
    return w;
}

// Strings the XML layer hands to libxml2 as element text.
const QString kNonLatin = QStringLiteral("Zuschlag 5 € – Ő");
} // namespace

// Each private slot is one case; `QTEST_MAIN` runs `initTestCase` first and `init` before every
// slot. The private helpers build document folders, a sample model and showcases on the shared
// `TORDataToGrid` singleton.
class TestTransfer : public QObject {
    Q_OBJECT

private:
    // Holds `Gleisfolge.ini`; kept for the whole run because the configuration read in
    // `initTestCase` points its paths into it.
    std::unique_ptr<QTemporaryDir> m_app;
    // Parent of every docN folder; `hostileFilesRefused` also puts `secret.txt` and `lax.xsd`
    // here, exactly one level above each document.
    std::unique_ptr<QTemporaryDir> m_work;
    // Only ever grows, so each `newFolder` call gets a distinct docN name and no case sees
    // another's files.
    int m_folderCount = 0;
    // The schema built beside the program; copied into every document folder and used directly by
    // the validation cases.
    QString m_schema = QStringLiteral(HALTWEISER_BIN_DIR "/haltweis.xsd");

    // A fresh document folder with the program's schema beside the documents.
    QString newFolder()
    {
        // The schema copy is needed because a load looks for `haltweis.xsd` in the document's own
        // folder; without it the load is refused, as `missingSchemaRefusedInGerman` shows.
        const QString folder = m_work->filePath(QStringLiteral("doc%1").arg(++m_folderCount));
        QDir().mkpath(folder);
        QFile::copy(m_schema, folder + QStringLiteral("/haltweis.xsd"));
        return folder;
    }
    // The default name matters: warnings and refusal texts quote the file as "t.xml", and several
    // cases match that name.
    QString writeDoc(const QByteArray &bytes, const QString &name = QStringLiteral("t.xml"))
    {
        const QString path = newFolder() + QLatin1Char('/') + name;
        // A failed write is not checked here; the following load then refuses the missing or short
        // file.
        writeBytes(path, bytes);
        return path;
    }

    // A small model: one track with a timeless train, odd texts and every flag set, plus the
    // presenter's train store (holding one train), which is never written. Free it with
    // freeTracks: the store is the presenter's.
    QList<TORTrack *> sampleTracks()
    {
        // The two blanks are written as the no-time value 99.99 while staying blank in the model.
        // The name holds &, < and > to check escaping, the annotation's line breaks are written as
        // they stand, and each `DestVia` entry is followed by a CR LF.
        auto *t = new TORTrain();
        t->Time = QStringLiteral("  ");
        t->Type = QStringLiteral("ICE");
        t->No = QStringLiteral("123");
        t->Name = QStringLiteral("Müller & <Söhne>");
        t->Anno = QStringLiteral("Zeile 1\nZeile 2\n");
        t->Dest = kNonLatin;
        t->DestVia = QStringList{QStringLiteral("Köln"), QStringLiteral("Bonn")};
        t->GridRow = 2;
        t->TrainBeginIndex = 8;
        t->SecondDestination = true;
        t->TrainTypeIndex = 0;
        t->Type4 = QStringLiteral("EC");
        t->TrainAlignment = 1;
        // The type is the literal five characters "&lt;", not a decoded "<"; the writer escapes
        // its ampersand to "&amp;lt;" and reading returns the same five characters.
        TORWaggon *arrow = makeWaggon(false, QStringLiteral("&lt;"), 7, 1);
        // Variant 1 selects the second length sizes, so this length-1 symbol reads back with
        // `ShortWidth` 9.4 from `SIZE_Wagon_Short_WIDTH_1`.
        arrow->DiffWidthIndex = 1;
        t->AppendWaggon(arrow);
        TORWaggon *w = makeWaggon(true, QStringLiteral("2"), 8);
        w->No = QStringLiteral("21");
        // `SetFrom` gets a full day name and `SetTo` a two-letter one; both are written as full
        // names ("Montag", "Freitag") and both read back as two-letter forms ("Mo", "Fr").
        w->SetFrom(QStringLiteral("Montag"));
        w->SetTo(QStringLiteral("Fr"));
        w->AndOr = QStringLiteral("bis");
        w->UseLimitation = true;
        w->WaggonAlign = 2;
        t->AppendWaggon(w);

        // Reference " A   B" keeps its inner blanks through writing and reading.
        auto *track = new TORTrack(QStringLiteral("Kopf"), QString(), QStringLiteral("Gleis 1"),
                                   QString(), QStringLiteral(" A   B"), {t});
        // The store is appended to the returned list so `save` sees it and the cases can check it
        // is left out of the file; it is seeded with one train when empty, so leaving it out is
        // visible rather than trivially true.
        TORTrack *store = TORDataToGrid::Instance().TrainStore();
        if (store->Trains.empty())
            store->Trains.push_back(new TORTrain());
        return {track, store};
    }

    // The store is removed before deleting because the singleton owns it; deleting it here would
    // leave the presenter with a dangling track. Clearing the list makes a second call harmless.
    static void freeTracks(QList<TORTrack *> &tracks)
    {
        tracks.removeAll(TORDataToGrid::Instance().TrainStore());
        qDeleteAll(tracks);
        tracks.clear();
    }

    // Replaces the presenter's showcase, which `save` writes after the tracks. Passing empty
    // station and occasion makes the writer put in its defaults "Bahnhofsname" and
    // "Fahrplanwechsel", as `writtenDocument` expects.
    void setShowCase(const QString &station, const QString &occasion)
    {
        auto sc = std::make_unique<TORShowCase>();
        sc->OrderRangeFrom = QStringLiteral("13.12.2026");
        sc->OrderRangeTo = QStringLiteral("12.12.2027");
        sc->StationName = station;
        sc->OrderOccasion = occasion;
        sc->Specimens = 5; // never written
        auto *row = new TORShowCaseRows();
        row->Gleis = QStringLiteral("1");
        // The fractional sizes check the decimal separator: under the German locale 29.7 is
        // written "29,7" and 0.5 as "0,5".
        row->PaperFormat_Height = 29.7;
        row->PaperFormat_Width = 42;
        row->ShownPaperFormat_Height = 27.5;
        row->ShownPaperFormat_Width = 0.5;
        row->ShowCaseType = 2;
        row->CountTrackIndicator = 3;
        row->Order = true;
        row->CompleteTrack = false;
        sc->AppendRow(row);
        // Ownership passes to the singleton, which keeps this showcase until `init` sets it back
        // to null before the next case.
        TORDataToGrid::Instance().SetShowCase(std::move(sc));
    }

    // Shared checks for a refused read: not loaded, not flagged newer, an empty track list, no
    // showcase, exactly the generic `kLoadFailed` error and one information text that is not
    // blank, which carries the detail the refusal cases then examine.
    static void expectRefused(const ScriptedResponder &r, const LoadResult &result)
    {
        QVERIFY(!result.loaded);
        QVERIFY(!result.newer);
        QVERIFY(result.tracks && result.tracks->isEmpty());
        QVERIFY(!result.showCase);
        const QStringList errors = r.Texts(Kind::Error);
        QCOMPARE(errors, QStringList{QString::fromLatin1(kLoadFailed)});
        QCOMPARE(r.Texts(Kind::Information).size(), 1);
        QVERIFY(!r.Texts(Kind::Information).first().trimmed().isEmpty());
    }

    // Empty when `xmllint` cannot be found on the search path; `savedFilesValidate` then skips
    // only its command-line part.
    static QString xmllint()
    {
        return QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    }

private slots:
    void initTestCase()
    {
        m_app = std::make_unique<QTemporaryDir>();
        m_work = std::make_unique<QTemporaryDir>();
        QVERIFY(m_app->isValid() && m_work->isValid());
        QVERIFY(QFileInfo::exists(m_schema));
        TestSupport::UseGermanLocale();
        TestSupport::WriteFile(*m_app, QStringLiteral("Gleisfolge.ini"),
                               QString::fromUtf8(kIni).arg(m_app->path()).toUtf8());
        TestSupport::UseAppDir(m_app->path());
        QVERIFY(ReadConfiguration(Configuration()));
        QVERIFY(TORMain::Instance().FindTrainType(QStringLiteral("TGV")));
        QCOMPARE(TORMain::Instance().Version, QStringLiteral("2.0.0.0"));
        ScriptedResponder quiet; // the presenter may miss its pictures here
        // Creating the singleton here, under the quiet responder, keeps its start-up messages out
        // of the responders of whichever case would otherwise touch it first.
        TORDataToGrid::Instance();
    }

    // `realsAcrossLocales` changes the default locale, and a showcase set by one case would
    // otherwise be written into the next case's files.
    void init()
    {
        TestSupport::UseGermanLocale();
        TORDataToGrid::Instance().SetShowCase(nullptr);
    }

    // ---- version helpers ----

    void versions_data()
    {
        // "call" chooses `CompareVersions(a, b)` or `CheckFileVersion(a)`; "errors" lists the
        // exact error texts expected, in order.
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("expected");
        QTest::addColumn<QStringList>("errors");

        // The two wordings of each message differ only in the phrase about the version numbers;
        // which one a row expects depends on where the failure is found, as the rows record.
        const QString sep1 = QStringLiteral("Fehler beim Vergleichen der Versionsnummern (OR-0060)!\nFalsches Format.");
        const QString sep2 = QStringLiteral("Fehler beim Vergleichen von 2 Versionsnummern (OR-0060)!\nFalsches Format.");
        const QString num1 = QStringLiteral("Fehler beim Vergleichen der Versionsnummern (OR-0059)!");
        const QString num2 = QStringLiteral("Fehler beim Vergleichen von 2 Versionsnummern (OR-0059)!");
        const QString norm = QStringLiteral("Fehler beim Normalisieren der Versionsnummer (OR-0061)!");
        const QStringList none;

        QTest::newRow("1.3.4.1 is old") << "compare" << "1.3.4.2" << "1.3.4.1" << -1 << none;
        QTest::newRow("1.3.4.2 is not old") << "compare" << "1.3.4.2" << "1.3.4.2" << 0 << none;
        QTest::newRow("1.10.0.0 is not old") << "compare" << "1.3.4.2" << "1.10.0.0" << 6995998 << none;
        QTest::newRow("blanks around") << "compare" << " 1.3.4.2 " << "\t1.3.4.3 " << 1 << none;
        QTest::newRow("any separator") << "compare" << "1-3-4-2" << "1,3 4/5" << 3 << none;
        // Every failure returns −1 together with one error: a wrong number of parts gives OR-0060,
        // a letter, an empty part or a fifth part gives OR-0059, and a total above the int range
        // gives OR-0061.
        QTest::newRow("second text short") << "compare" << "1.3.4.2" << "1.3.4" << -1 << QStringList{sep2};
        QTest::newRow("first text short") << "compare" << "1.3" << "1.3.4.2" << -1 << QStringList{sep1};
        QTest::newRow("second text letters") << "compare" << "1.3.4.2" << "1.3.x.2" << -1 << QStringList{num2};
        QTest::newRow("first text letters") << "compare" << "a.3.4.2" << "1.3.4.2" << -1 << QStringList{num2};
        QTest::newRow("empty part") << "compare" << "1.3.4.2" << "1..4.2" << -1 << QStringList{num2};
        QTest::newRow("fifth part") << "compare" << "1.3.4.2" << "1.3.4.2.7" << -1 << QStringList{num2};
        QTest::newRow("major 3 in comparison") << "compare" << "1.3.4.2" << "3.0.0.0" << -1 << QStringList{norm};

        QTest::newRow("same as program") << "check" << "2.0.0.0" << "" << 0 << none;
        QTest::newRow("old file") << "check" << "1.3.4.1" << "" << 2000000000 - 1003004001 << none;
        QTest::newRow("newer file") << "check" << "2.0.0.1" << "" << -1 << none;
        QTest::newRow("newer minor") << "check" << "2.1.0.0" << "" << -1000000 << none;
        QTest::newRow("major 3 refused") << "check" << "3.0.0.0" << "" << -1 << QStringList{norm};
        // 99999999999 does not fit an int, so the part itself is unreadable (OR-0059) before any
        // total is formed.
        QTest::newRow("huge part refused") << "check" << "1.3.4.99999999999" << "" << -1 << QStringList{num1};
        QTest::newRow("check short") << "check" << "2.0" << "" << -1 << QStringList{sep1};
        QTest::newRow("check letters") << "check" << "2.0.0.beta" << "" << -1 << QStringList{num1};
        // An empty text has no separators at all, so it counts as the wrong format.
        QTest::newRow("check empty") << "check" << "" << "" << -1 << QStringList{sep1};
    }

    // One responder per row, so a row sees only the errors its own call reports.
    void versions()
    {
        QFETCH(QString, call);
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, expected);
        QFETCH(QStringList, errors);
        ScriptedResponder r;
        const TORMain &app = TORMain::Instance();
        const int result = call == QLatin1String("check") ? app.CheckFileVersion(a)
                                                          : app.CompareVersions(a, b);
        QCOMPARE(result, expected);
        QCOMPARE(r.Texts(Kind::Error), errors);
    }

    void versionNumber_data()
    {
        QTest::addColumn<QList<int>>("parts");
        QTest::addColumn<int>("expected");
        QTest::newRow("1.3.4.2") << QList<int>{1, 3, 4, 2} << 1003004002;
        QTest::newRow("2.0.0.0") << QList<int>{2, 0, 0, 0} << 2000000000;
        QTest::newRow("1.10.0.0") << QList<int>{1, 10, 0, 0} << 1010000000;
        QTest::newRow("wide part") << QList<int>{1, 1234, 0, 0} << -1; // 11234000000
        QTest::newRow("largest") << QList<int>{2, 147, 483, 647} << 2147483647;
        QTest::newRow("one more") << QList<int>{2, 147, 483, 648} << -1;
        QTest::newRow("major 3") << QList<int>{3, 0, 0, 0} << -1;
    }

    // Any negative result must come with exactly the OR-0061 error, and any valid result with
    // none.
    void versionNumber()
    {
        QFETCH(QList<int>, parts);
        QFETCH(int, expected);
        ScriptedResponder r;
        QCOMPARE(TORMain::Instance().VersionNumber(parts[0], parts[1], parts[2], parts[3]), expected);
        QCOMPARE(r.Texts(Kind::Error),
                 expected < 0 ? QStringList{QStringLiteral("Fehler beim Normalisieren der Versionsnummer (OR-0061)!")}
                              : QStringList());
    }

    // ---- writing ----

    void headerText()
    {
        // `HeaderText` is a whole empty document: declaration, comment and an empty `Header`
        // naming the schema; `emptyDocumentLoads` reads exactly these bytes.
        QCOMPARE(TORXML_Handle::HeaderText(),
                 QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                                "<!-- Dies ist eine automatisch erstellte Datei - Bitte nicht aendern -->\n"
                                "<Header xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                                "xsi:noNamespaceSchemaLocation=\"haltweis.xsd\">\n</Header>\n"));
    }

    // The whole file, byte for byte: order, encodings, defaults, escaping, no indentation.
    void writtenDocument()
    {
        // The responder must stay empty: a successful save reports nothing.
        ScriptedResponder r;
        QList<TORTrack *> tracks = sampleTracks();
        // Empty station and occasion, so the writer's defaults appear in the expected bytes below.
        setShowCase(QString(), QString());
        const QString path = newFolder() + QStringLiteral("/out.xml");
        QVERIFY(save(path, tracks));
        QVERIFY(r.records.isEmpty());
        // The file says "no time" (below); the document keeps its blank time as it was.
        QCOMPARE(tracks[0]->Trains[0]->Time, QString("  "));
        // The store still holds its one train, yet the file below has a single `TRACK`: the store
        // was left out, not emptied.
        QCOMPARE(tracks[1]->Trains.size(), size_t(1));
        freeTracks(tracks);

        // The expected bytes fix several rules at once. There is no indentation and no line break
        // between elements. Texts are ISO-8859-1 bytes (\xfc, \xf6), with numeric references for
        // anything outside it. Empty strings become self-closed elements. `IsWaggon` and
        // `UseLimitation` are written as true/false, `SecondDestination` as -1/0 and `Order` as
        // 1/0. `Specimens` is absent, and `Material` and `Language` get BLF and DE.
        const QByteArray expected =
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
            "<!-- Dies ist eine automatisch erstellte Datei - Bitte nicht aendern -->\n"
            "<Header xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
            "xsi:noNamespaceSchemaLocation=\"haltweis.xsd\">\n"
            "<STRUCTUREDATEN_0><Version>2.0.0.0</Version>"
            "<TRACK><Row1>Kopf</Row1><Row2/><No>Gleis 1</No><Annotation/><Reference> A   B</Reference>"
            "<TRAIN><Time>99.99</Time><Type>ICE</Type><No>123</No>"
            "<Name>M\xfcller &amp; &lt;S\xf6hne&gt;</Name><Anno>Zeile 1\nZeile 2\n</Anno><AnnoRawData/>"
            "<Dest>Zuschlag 5 &#8364; &#8211; &#336;</Dest>"
            "<DestVia>K\xf6ln&#13;\nBonn&#13;\n</DestVia><GridRow>2</GridRow>"
            "<TrainBeginIndex>8</TrainBeginIndex><LH/><SecondDestination>-1</SecondDestination>"
            "<ThirdFourthDestination>0</ThirdFourthDestination><TrainTypeIndex>0</TrainTypeIndex>"
            "<Type2/><No2/><Type3/><No3/><Type4>EC</Type4><No4/><TrainAlignment>1</TrainAlignment>"
            "<WAGGON><IsWaggon>false</IsWaggon><No/><Type>&amp;lt;</Type><Length>1</Length>"
            "<Symbols/><SymbolsRegio/><DiffDest/><GridCol>7</GridCol><GridRow>2</GridRow>"
            "<TrainLimit><From>0</From><AndOr/><To>0</To><Placeholder/>"
            "<UseLimitation>false</UseLimitation></TrainLimit><WaggonAlign>0</WaggonAlign>"
            "<DiffWidthIndex>1</DiffWidthIndex></WAGGON>"
            "<WAGGON><IsWaggon>true</IsWaggon><No>21</No><Type>2</Type><Length>2</Length>"
            "<Symbols/><SymbolsRegio/><DiffDest/><GridCol>8</GridCol><GridRow>2</GridRow>"
            "<TrainLimit><From>Montag</From><AndOr>bis</AndOr><To>Freitag</To><Placeholder/>"
            "<UseLimitation>true</UseLimitation></TrainLimit><WaggonAlign>2</WaggonAlign>"
            "<DiffWidthIndex>0</DiffWidthIndex></WAGGON></TRAIN></TRACK>"
            "<Showcase><OrderRangeFrom>13.12.2026</OrderRangeFrom><OrderRangeTo>12.12.2027</OrderRangeTo>"
            "<StationName>Bahnhofsname</StationName><OrderOccasion>Fahrplanwechsel</OrderOccasion>"
            "<ShowcaseRows><Gleis>1</Gleis><PaperFormat_Height>29,7</PaperFormat_Height>"
            "<PaperFormat_Width>42</PaperFormat_Width><ShownPaperFormat_Height>27,5</ShownPaperFormat_Height>"
            "<ShownPaperFormat_Width>0,5</ShownPaperFormat_Width><ShowCaseType>2</ShowCaseType>"
            "<CountTrackIndicator>3</CountTrackIndicator><Material>BLF</Material><Order>1</Order>"
            "<CompleteTrack>0</CompleteTrack><Language>DE</Language></ShowcaseRows></Showcase>"
            "</STRUCTUREDATEN_0></Header>\n";
        // Compared as raw bytes, so any change to element order, escaping or number format shows
        // up here.
        QCOMPARE(readAll(path), expected);
    }

    // What was written comes back; the stored defaults replace empty texts.
    void writtenDocumentReadsBack()
    {
        // Same model and showcase as `writtenDocument`, so the file read here is the one whose
        // bytes that case pins down.
        ScriptedResponder r;
        QList<TORTrack *> tracks = sampleTracks();
        setShowCase(QString(), QString());
        const QString path = newFolder() + QStringLiteral("/out.xml");
        QVERIFY(save(path, tracks));
        // Freed before loading, so everything checked below comes from the file alone.
        freeTracks(tracks);

        const auto result = load(path);
        QVERIFY(result->loaded);
        QVERIFY(r.records.isEmpty());
        QCOMPARE(result->tracks->size(), 1); // no train store
        const TORTrack *track = result->tracks->at(0);
        QCOMPARE(track->Row1, QStringLiteral("Kopf"));
        QCOMPARE(track->Reference, QStringLiteral(" A   B"));
        // `BannerFile` is never written, so it reads back empty.
        QVERIFY(track->BannerFile.isEmpty());
        const TORTrain *t = result->train();
        QVERIFY(t);
        QCOMPARE(t->Time, QString()); // "99.99" is no time
        QCOMPARE(t->Name, QStringLiteral("Müller & <Söhne>"));
        QCOMPARE(t->Anno, QStringLiteral("Zeile 1\nZeile 2\n"));
        QCOMPARE(t->Dest, kNonLatin);
        QCOMPARE(t->DestVia, (QStringList{QStringLiteral("Köln"), QStringLiteral("Bonn")}));
        QCOMPARE(t->TrainBeginIndex, 8);
        QVERIFY(t->SecondDestination);
        QVERIFY(!t->ThirdFourthDestination);
        QCOMPARE(t->Type4, QStringLiteral("EC"));
        QCOMPARE(t->TrainAlignment, 1);
        QCOMPARE(t->Waggons().size(), size_t(2));
        const TORWaggon *arrow = t->Waggons()[0];
        // "&amp;lt;" in the file comes back as the literal "&lt;", not as "<".
        QCOMPARE(arrow->Type, QStringLiteral("&lt;"));
        QVERIFY(!arrow->IsWaggon);
        QCOMPARE(arrow->DiffWidthIndex, 1);
        QCOMPARE(arrow->ShortWidth, 9.4); // short wagon of the second length variant
        const TORWaggon *w = t->Waggons()[1];
        QVERIFY(w->IsWaggon);
        // The full day name written for `From` reads back in its two-letter form.
        QCOMPARE(w->From(), QStringLiteral("Mo"));
        QCOMPARE(w->To(), QStringLiteral("Fr"));
        QCOMPARE(w->AndOr, QStringLiteral("bis"));
        QVERIFY(w->UseLimitation);
        QCOMPARE(w->WaggonAlign, 2);
        // Length 2 with variant 0 takes the first long width, `SIZE_Wagon_Long_WIDTH` 26.4.
        QCOMPARE(w->LongWidth, 26.4);

        QVERIFY(result->showCase);
        const TORShowCase &sc = *result->showCase;
        // The defaults written for empty texts now read as ordinary values; nothing marks them as
        // having been empty.
        QCOMPARE(sc.StationName, QStringLiteral("Bahnhofsname"));
        QCOMPARE(sc.OrderOccasion, QStringLiteral("Fahrplanwechsel"));
        QCOMPARE(sc.OrderRangeTo, QStringLiteral("12.12.2027"));
        // The presenter's showcase had 5 specimens, but the count is not written, so the read
        // showcase keeps 0.
        QCOMPARE(sc.Specimens, 0);
        QCOMPARE(sc.RowCount(), 1);
        const TORShowCaseRows *row = sc.RowAt(0);
        // Each read row points back at the showcase that holds it.
        QCOMPARE(row->Owner, result->showCase.get());
        QCOMPARE(row->PaperFormat_Height, 29.7);
        QCOMPARE(row->ShownPaperFormat_Width, 0.5);
        QCOMPARE(row->ShowCaseType, 2);
        QCOMPARE(row->CountTrackIndicator, 3);
        QCOMPARE(row->Material, QStringLiteral("BLF"));
        QCOMPARE(row->Language, QStringLiteral("DE"));
        QVERIFY(row->Order);
        QVERIFY(!row->CompleteTrack);
    }

    // A file opened and saved, opened and saved again, is the same byte for byte; the program's
    // own fixture comes out exactly as it went in.
    void roundTripIsByteIdentical_data()
    {
        // `sameAsFixture` is false for the old, indented fixture: the writer adds no indentation
        // and upgrades the old fields, so only the second save must equal the first.
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<bool>("sameAsFixture");
        QTest::newRow("full") << "transfer_full.xml" << true;
        QTest::newRow("minimal") << "transfer_minimal.xml" << true;
        QTest::newRow("old, indented") << "transfer_old.xml" << false;
    }

    void roundTripIsByteIdentical()
    {
        QFETCH(QString, fixture);
        QFETCH(bool, sameAsFixture);
        ScriptedResponder r;
        const QByteArray original = readAll(QStringLiteral(HALTWEISER_TEST_DATA "/") + fixture);
        QVERIFY(!original.isEmpty());
        const QString source = writeDoc(original);
        const QString first = QFileInfo(source).absolutePath() + QStringLiteral("/first.xml");
        const QString second = QFileInfo(source).absolutePath() + QStringLiteral("/second.xml");

        // Two passes: the fixture to `first.xml`, then `first.xml` to `second.xml`. The showcase
        // read each time is handed to the presenter because `save` writes the presenter's
        // showcase, not one taken from the tracks.
        for (const auto &[from, to] : {std::pair{source, first}, std::pair{first, second}}) {
            auto result = load(from);
            // On failure the message lists every text reported so far, which usually names the
            // rejected element.
            QVERIFY2(result->loaded, qPrintable(r.Texts().join(QLatin1Char('\n'))));
            TORDataToGrid::Instance().SetShowCase(std::move(result->showCase));
            // The tracks stay owned by `result`, which frees them when the loop moves on.
            QVERIFY(save(to, *result->tracks));
        }
        QVERIFY(r.records.isEmpty());
        // Writing what was just read must reach a fixed point after a single save.
        QCOMPARE(readAll(second), readAll(first));
        if (sameAsFixture)
            QCOMPARE(readAll(first), original);
    }

    // Every saved file passes the schema, in process and with the command-line validator.
    void savedFilesValidate()
    {
        ScriptedResponder r;
        QList<TORTrack *> tracks = sampleTracks();
        // Non-empty station and occasion this time, so the showcase is validated with real values
        // instead of written defaults.
        setShowCase(QStringLiteral("RM"), QStringLiteral("EVU"));
        const QString path = newFolder() + QStringLiteral("/valid.xml");
        QVERIFY(save(path, tracks));
        freeTracks(tracks);

        QString message;
        // Null on failure, with the reason in `message`; the same string then receives any
        // validation message.
        xmlDoc *doc = Tdm_XML::ReadFile(path, message);
        QVERIFY2(doc, qPrintable(message));
        const bool valid = Tdm_XML::Validate(doc, m_schema, message);
        // Freed before the check below, since a failing `QVERIFY2` returns at once and would
        // otherwise leak the document.
        xmlFreeDoc(doc);
        QVERIFY2(valid, qPrintable(message));

        const QString lint = xmllint();
        // The in-process validation has already passed when this skip happens, so only the second
        // opinion is lost.
        if (lint.isEmpty())
            QSKIP("xmllint is not installed");
        QProcess p;
        p.start(lint, {QStringLiteral("--noout"), QStringLiteral("--schema"), m_schema, path});
        // Waits at most 30 seconds; a nonzero exit code fails the case and shows `xmllint`'s error
        // output.
        QVERIFY(p.waitForFinished(30000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    }

    // Control characters cannot stand in XML at all; they are left out instead of making the
    // saved file unreadable.
    void controlCharactersDoNotBreakTheFile()
    {
        ScriptedResponder r;
        QList<TORTrack *> tracks = sampleTracks();
        // The control characters 0x01 and 0x1F, the noncharacter U+FFFE and a lone high surrogate
        // U+D800 are all dropped, leaving "ABC". The literal is split because B and C are hex
        // digits and would otherwise extend the escapes.
        tracks[0]->Trains[0]->Name = QStringLiteral("A\x01" "B\x1f" "C") + QChar(0xFFFE) + QChar(0xD800);
        const QString path = newFolder() + QStringLiteral("/ctl.xml");
        QVERIFY(save(path, tracks));
        freeTracks(tracks);
        const auto result = load(path);
        QVERIFY(result->loaded);
        QCOMPARE(result->train()->Name, QStringLiteral("ABC"));
    }

    void writingNeedsATrackList()
    {
        ScriptedResponder r;
        const QString path = newFolder() + QStringLiteral("/none.xml");
        // With a null track list the error is reported while the object is built, before `Save` is
        // called.
        TORXML_Data data(nullptr, path, QFileInfo(path).absolutePath(), nullptr);
        QCOMPARE(r.Texts(Kind::Error), QStringList{QStringLiteral("Speichern der XML-Daten fehlgeschlagen !")});
        // `Save` then returns false and creates no file.
        QVERIFY(!data.Save());
        QVERIFY(!QFileInfo::exists(path));
    }

    // A save that fails keeps the previous file as it was.
    void failedSaveKeepsTheOldFile_data()
    {
        // "how" chooses the obstacle and "message" the single error expected: a target that is a
        // folder, or a read-only folder, fails while saving, while a path running through a
        // regular file fails already while creating.
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("message");
        QTest::newRow("target is a folder") << "dir" << "Speichern der XML-Daten fehlgeschlagen !";
        QTest::newRow("folder is a file") << "file" << "Anlegen der XML-Daten fehlgeschlagen !";
        QTest::newRow("read-only folder") << "readonly" << "Speichern der XML-Daten fehlgeschlagen !";
    }

    void failedSaveKeepsTheOldFile()
    {
        QFETCH(QString, how);
        QFETCH(QString, message);
        const QString folder = newFolder();
        QString target = folder + QStringLiteral("/x.xml");
        const QByteArray old = "old content";
        // The target name itself is a directory that holds a file.
        if (how == QLatin1String("dir")) {
            QVERIFY(QDir().mkdir(target));
            writeBytes(target + QStringLiteral("/inside.txt"), old);
        } else if (how == QLatin1String("file")) {
            writeBytes(folder + QStringLiteral("/blocker"), old);
            target = folder + QStringLiteral("/blocker/x.xml");
        } else {
            // The super-user ignores directory permissions, so the read-only case cannot fail for
            // it.
            if (geteuid() == 0)
                QSKIP("the super-user may write into read-only folders");
            writeBytes(target, old);
            // Read and execute only: the existing `x.xml` stays readable, but no file can be
            // created or renamed in the folder.
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        }
        ScriptedResponder r;
        QList<TORTrack *> tracks = sampleTracks();
        const bool saved = save(target, tracks);
        freeTracks(tracks);
        // Write permission is restored before any check, because a failing check returns at once
        // and `QTemporaryDir` could then not remove the folder.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY(!saved);
        QCOMPARE(r.Texts(Kind::Error), QStringList{message});
        // Each case first checks the bytes it put in place. The count then sees `haltweis.xsd` in
        // every folder, plus `blocker` or the old `x.xml`; in the dir case `x.xml` is a folder and
        // is not counted, giving 1. A leftover temporary file would raise the count.
        if (how == QLatin1String("dir"))
            QCOMPARE(readAll(target + QStringLiteral("/inside.txt")), old);
        else if (how == QLatin1String("file"))
            QCOMPARE(readAll(folder + QStringLiteral("/blocker")), old);
        else
            QCOMPARE(readAll(target), old);
        // No temporary file is left behind.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot).size(),
                 how == QLatin1String("file") ? 2 : (how == QLatin1String("dir") ? 1 : 2));
    }

    void saveOverwritesAndCreatesFolders()
    {
        ScriptedResponder r;
        // Neither `a` nor `b` exists yet; the save has to create both levels, and writing needs no
        // schema beside the file.
        const QString folder = newFolder() + QStringLiteral("/a/b");
        const QString target = folder + QStringLiteral("/x.xml");
        QList<TORTrack *> tracks = sampleTracks();
        QVERIFY(save(target, tracks));
        const QByteArray first = readAll(target);
        // Changing one train number must change the bytes of the second save, proving the file was
        // really replaced.
        tracks[0]->Trains[0]->No = QStringLiteral("999");
        QVERIFY(save(target, tracks));
        freeTracks(tracks);
        QVERIFY(readAll(target) != first);
        QVERIFY(readAll(target).contains("<No>999</No>"));
        QVERIFY(r.records.isEmpty());
    }

    // ---- reading ----

    void timeOnReading_data()
    {
        // A stored time is split at the dot, and each part is trimmed and padded to two digits
        // when shorter, so "7.5" becomes "07.05". A text without a dot counts as minutes ("7"
        // becomes "00.07"), longer parts stay as they are, and "99.99" or a blank text means no
        // time and reads as empty.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("time");
        QTest::newRow("short parts padded") << "7.5" << "07.05";
        QTest::newRow("kept") << "12.30" << "12.30";
        QTest::newRow("no time") << "99.99" << "";
        QTest::newRow("no time with blanks") << " 99.99 " << "";
        QTest::newRow("hour only padded") << "10.5" << "10.05";
        QTest::newRow("without dot") << "7" << "00.07";
        QTest::newRow("empty hour") << ".30" << "00.30";
        QTest::newRow("empty minutes") << "7." << "07.00";
        QTest::newRow("blank") << "   " << "";
        QTest::newRow("long parts kept") << "123.4567" << "123.4567";
        QTest::newRow("blank part") << " 7. 5" << "07.05";
        QTest::newRow("empty element") << "" << "";
    }

    void timeOnReading()
    {
        QFETCH(QString, stored);
        QFETCH(QString, time);
        ScriptedResponder r;
        const QString path = writeDoc(document(trackWith(
            "<TRAIN><Time>" + stored.toLatin1() + "</Time><Type>IC</Type></TRAIN>")));
        const auto result = load(path);
        QVERIFY(result->loaded);
        QCOMPARE(result->train()->Time, time);

        // Saved and read again, the time stays as it is.
        const QString again = QFileInfo(path).absolutePath() + QStringLiteral("/again.xml");
        QVERIFY(save(again, *result->tracks));
        const auto reread = load(again);
        QVERIFY(reread->loaded);
        QCOMPARE(reread->train()->Time, time);
        QVERIFY(r.records.isEmpty());
    }

    // Missing elements and empty ones leave the defaults.
    void readerDefaults()
    {
        ScriptedResponder r;
        // The track has no header elements at all, and the values are missing, empty or odd on
        // purpose.
        const QString path = writeDoc(document(
            "<TRACK><TRAIN><Time>8.15</Time><DestVia></DestVia><TrainBeginIndex/><TrainAlignment> </TrainAlignment>"
            "<WAGGON><IsWaggon>TRUE</IsWaggon></WAGGON><WAGGON><IsWaggon/><Length>1</Length>"
            "<TrainLimit><From>Sonntag</From></TrainLimit><DiffWidthIndex>0</DiffWidthIndex></WAGGON>"
            "</TRAIN></TRACK>"
            "<Showcase><OrderOccasion/><ShowcaseRows><Material/><Order/><CompleteTrack> 1 </CompleteTrack>"
            "<Language></Language></ShowcaseRows><ShowcaseRows><Order>ja</Order><CompleteTrack>true</CompleteTrack>"
            "</ShowcaseRows></Showcase>"));
        const auto result = load(path);
        QVERIFY(result->loaded);
        const TORTrack *track = result->tracks->at(0);
        QCOMPARE(track->Reference, QString()); // no sector letters
        QCOMPARE(track->No, QString());
        const TORTrain *t = result->train();
        QCOMPARE(t->Time, QStringLiteral("08.15"));
        // An empty `TrainBeginIndex` falls back to 7, the lowest allowed begin column.
        QCOMPARE(t->TrainBeginIndex, 7);
        // A missing `TrainTypeIndex` reads as −1, and the blank `TrainAlignment` is −1 as well.
        QCOMPARE(t->TrainTypeIndex, -1);
        QCOMPARE(t->TrainAlignment, -1);
        QVERIFY(t->DestVia.isEmpty());
        QVERIFY(!t->SecondDestination);
        QCOMPARE(t->Waggons().size(), size_t(2));
        // Anything but exactly "false" is a wagon; an empty element is none.
        QVERIFY(t->Waggons()[0]->IsWaggon);
        QVERIFY(!t->Waggons()[1]->IsWaggon);
        // Only the second wagon carries a `TrainLimit`; its "Sonntag" reads back as "So".
        QCOMPARE(t->Waggons()[0]->From(), QString());
        QCOMPARE(t->Waggons()[1]->From(), QStringLiteral("So"));
        // Variant 0 with length 1 gives the first short width, 13.2.
        QCOMPARE(t->Waggons()[1]->ShortWidth, 13.2);
        QVERIFY(!t->Waggons()[0]->UseLimitation);

        QVERIFY(result->showCase);
        const TORShowCase &sc = *result->showCase;
        // The empty `OrderOccasion` takes the written default, while the missing `StationName`
        // stays empty.
        QCOMPARE(sc.OrderOccasion, QStringLiteral("Fahrplanwechsel"));
        QCOMPARE(sc.StationName, QString());
        QCOMPARE(sc.OrderRangeFrom, QString());
        QCOMPARE(sc.RowCount(), 2);
        // Defaults fill only elements that are present and empty: row 0's empty `Material` and
        // `Language` become BLF and DE, while row 1 lacks them and keeps empty texts.
        QCOMPARE(sc.RowAt(0)->Material, QStringLiteral("BLF"));
        QCOMPARE(sc.RowAt(0)->Language, QStringLiteral("DE"));
        // The flags read as these rows record: an empty `Order` is false, " 1 " for
        // `CompleteTrack` is true, "ja" for `Order` is true and "true" for `CompleteTrack` is
        // false.
        QVERIFY(!sc.RowAt(0)->Order);
        QVERIFY(sc.RowAt(0)->CompleteTrack);
        QCOMPARE(sc.RowAt(1)->Material, QString()); // missing: empty
        QCOMPARE(sc.RowAt(1)->Language, QString());
        QVERIFY(sc.RowAt(1)->Order);
        QVERIFY(!sc.RowAt(1)->CompleteTrack);
    }

    // A value that does not convert fails the whole read; nothing is handed over.
    void unreadableValueFailsTheLoad_data()
    {
        // An empty train column selects the second row's case, in which the showcase carries the
        // text "viel" as a paper height instead.
        QTest::addColumn<QByteArray>("train");
        QTest::newRow("integer too large") << QByteArray("<GridRow>99999999999</GridRow>");
        QTest::newRow("real is text") << QByteArray();
    }

    void unreadableValueFailsTheLoad()
    {
        QFETCH(QByteArray, train);
        ScriptedResponder r;
        const QByteArray showcase = train.isEmpty()
                                        ? "<Showcase><ShowcaseRows><PaperFormat_Height>viel</PaperFormat_Height></ShowcaseRows></Showcase>"
                                        : QByteArray();
        const auto result = load(writeDoc(document(trackWith("<TRAIN>" + train + "</TRAIN>") + showcase)));
        // One unconvertible value discards the whole read, tracks and showcase alike.
        expectRefused(r, *result);
    }

    // Numbers the model cannot hold are replaced when reading, each named in one warning; a
    // begin index beyond the grid would otherwise size a grid of a billion columns.
    void outOfRangeValuesReplaced_data()
    {
        // "field" names the member to read, "expected" its value after reading (a double so ints
        // and reals fit one column) and "warning" a part of the single warning, or empty for none.
        QTest::addColumn<QByteArray>("structure");
        QTest::addColumn<QString>("field");
        QTest::addColumn<double>("expected");
        QTest::addColumn<QString>("warning"); // a part of the warning; empty: no warning
        auto train = [](const QByteArray &values, const QByteArray &waggon = QByteArray()) {
            // A train with a valid time, the given values and at most one wagon.
            return trackWith("<TRAIN><Time>8.15</Time>" + values +
                             (waggon.isEmpty() ? QByteArray() : "<WAGGON>" + waggon + "</WAGGON>") +
                             "</TRAIN>");
        };
        auto row = [](const QByteArray &values) {
            return "<Showcase><ShowcaseRows><Gleis>1</Gleis>" + values + "</ShowcaseRows></Showcase>";
        };
        const QString begin = QStringLiteral("Anfangsspalte (TrainBeginIndex)");
        // `TrainBeginIndex` must lie within 7..99; the warning names the field, the stored value,
        // the range and the replacement 7.
        QTest::newRow("begin index of a billion")
            << train("<TrainBeginIndex>1000000000</TrainBeginIndex>") << "begin" << 7.0
            << begin + QStringLiteral(" 1000000000 liegt außerhalb von 7 bis 99; 7 wird verwendet.");
        QTest::newRow("begin index at the int limit")
            << train("<TrainBeginIndex>2147483647</TrainBeginIndex>") << "begin" << 7.0 << begin;
        QTest::newRow("begin index in the train columns")
            << train("<TrainBeginIndex>3</TrainBeginIndex>") << "begin" << 7.0 << begin;
        QTest::newRow("negative begin index")
            << train("<TrainBeginIndex>-2147483648</TrainBeginIndex>") << "begin" << 7.0 << begin;
        // 99, the upper end of the range, is kept without a warning.
        QTest::newRow("begin index in the last column")
            << train("<TrainBeginIndex>99</TrainBeginIndex>") << "begin" << 99.0 << QString();
        // −1 means "not given" and becomes 7 without a warning.
        QTest::newRow("begin index not given (-1)")
            << train("<TrainBeginIndex>-1</TrainBeginIndex>") << "begin" << 7.0 << QString();
        // An out-of-range `TrainAlignment` becomes −1, and the wagon's `WaggonAlign` becomes 0;
        // both with a warning.
        QTest::newRow("train alignment")
            << train("<TrainAlignment>2147483647</TrainAlignment>") << "alignment" << -1.0
            << QStringLiteral("Zugausrichtung (TrainAlignment) 2147483647");
        QTest::newRow("wagon orientation")
            << train(QByteArray(), "<IsWaggon>true</IsWaggon><Type>3</Type><WaggonAlign>-7</WaggonAlign>")
            << "waggonAlign" << 0.0 << QStringLiteral("Wagenausrichtung (WaggonAlign) -7");
        // Set again when the page is built: replaced without a word.
        QTest::newRow("wagon length")
            << train(QByteArray(), "<IsWaggon>true</IsWaggon><Length>2147483647</Length>")
            << "length" << 0.0 << QString();
        // Like the length, a wagon column out of range becomes 0 silently.
        QTest::newRow("wagon column")
            << train(QByteArray(), "<IsWaggon>true</IsWaggon><GridCol>2147483647</GridCol>")
            << "gridCol" << 0.0 << QString();
        // A negative train row also becomes 0 silently.
        QTest::newRow("train row") << train("<GridRow>-5</GridRow>") << "gridRow" << 0.0 << QString();
        // Showcase row counts and kinds out of range become 0 with a warning, and so do a paper
        // size of nan or 1e300.
        QTest::newRow("copies of a row")
            << row("<CountTrackIndicator>2147483647</CountTrackIndicator>") << "count" << 0.0
            << QStringLiteral("Anzahl (CountTrackIndicator) 2147483647");
        QTest::newRow("kind of case") << row("<ShowCaseType>9</ShowCaseType>") << "caseType" << 0.0
                                      << QStringLiteral("Vitrinenart (ShowCaseType) 9");
        QTest::newRow("paper height not a number")
            << row("<PaperFormat_Height>nan</PaperFormat_Height>") << "height" << 0.0
            << QStringLiteral("Papierhöhe (PaperFormat_Height)");
        QTest::newRow("paper width beyond any poster")
            << row("<PaperFormat_Width>1e300</PaperFormat_Width>") << "width" << 0.0
            << QStringLiteral("Papierbreite (PaperFormat_Width)");
        // `Specimens` belongs to the showcase itself, not to a row, so no row wrapper is used.
        QTest::newRow("copies of the additional order")
            << QByteArray("<Showcase><Specimens>-3</Specimens></Showcase>") << "specimens" << 0.0
            << QStringLiteral("Exemplare (Specimens) -3");
        // A comma real and a case type of 4 are within range and pass unchanged with no warning.
        QTest::newRow("plain values stay")
            << row("<PaperFormat_Height>118,9</PaperFormat_Height><ShowCaseType>4</ShowCaseType>")
            << "height" << 118.9 << QString();
    }

    void outOfRangeValuesReplaced()
    {
        QFETCH(QByteArray, structure);
        QFETCH(QString, field);
        QFETCH(double, expected);
        QFETCH(QString, warning);
        ScriptedResponder r;
        const auto result = load(writeDoc(document(structure)));
        QVERIFY2(result->loaded, qPrintable(r.Texts().join(QLatin1Char('\n'))));
        const TORTrain *t = result->train();
        const TORWaggon *w = t && !t->Waggons().empty() ? t->Waggons().front() : nullptr;
        const TORShowCase *sc = result->showCase.get();
        const TORShowCaseRows *row = sc && sc->RowCount() > 0 ? sc->RowAt(0) : nullptr;
        // Starts at −999 so a field name matching no branch fails the comparison instead of
        // passing by chance.
        double value = -999;
        if (field == QLatin1String("begin")) value = t->TrainBeginIndex;
        else if (field == QLatin1String("alignment")) value = t->TrainAlignment;
        else if (field == QLatin1String("gridRow")) value = t->GridRow;
        else if (field == QLatin1String("waggonAlign")) value = w->WaggonAlign;
        else if (field == QLatin1String("length")) value = w->Length;
        else if (field == QLatin1String("gridCol")) value = w->GridCol;
        else if (field == QLatin1String("count")) value = row->CountTrackIndicator;
        else if (field == QLatin1String("caseType")) value = row->ShowCaseType;
        else if (field == QLatin1String("height")) value = row->PaperFormat_Height;
        else if (field == QLatin1String("width")) value = row->PaperFormat_Width;
        else if (field == QLatin1String("specimens")) value = sc->Specimens;
        QCOMPARE(value, expected);

        // Replacements are reported as warnings, never errors, and the load itself succeeds.
        QVERIFY(r.Texts(Kind::Error).isEmpty());
        const QStringList warnings = r.Texts(Kind::Warning);
        if (warning.isEmpty()) {
            QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
        } else {
            QCOMPARE(warnings.size(), 1);
            // The warning opens with a line naming the file as `writeDoc` wrote it, then lists
            // each change with its line in the file.
            QVERIFY2(warnings.first().startsWith(QStringLiteral("Beim Lesen von „t.xml“ wurde Folgendes angepasst:\nZeile ")),
                     qPrintable(warnings.first()));
            QVERIFY2(warnings.first().contains(warning), qPrintable(warnings.first()));
        }
    }

    // "Zugspeicher" and "Vitrinenangabe" name the train store and the summary page; a track of
    // the file with such a name is read under a name of its own, with its trains.
    void reservedTrackNamesRenamed()
    {
        ScriptedResponder r;
        // A track with the given name whose trains are numbered from 1.
        auto track = [](const QByteArray &no, int trains) {
            QByteArray xml = "<TRACK><No>" + no + "</No>";
            for (int i = 0; i < trains; ++i)
                xml += "<TRAIN><No>" + QByteArray::number(i + 1) + "</No></TRAIN>";
            return xml + "</TRACK>";
        };
        // Reserved names are matched after trimming but with case, so "zugspeicher" stays.
        // "Zugspeicher (Gleis)" is already taken, so the first track becomes "Zugspeicher (Gleis
        // 2)", while " Vitrinenangabe " gets the plain suffix.
        const auto result = load(writeDoc(document(
            track("Zugspeicher", 2) + track("Zugspeicher (Gleis)", 1) + track(" Vitrinenangabe ", 1) +
            track("Gleis 1", 1) + track("zugspeicher", 1))));
        QVERIFY(result->loaded);
        QStringList names;
        for (const TORTrack *t : *result->tracks)
            names << t->No;
        QCOMPARE(names, (QStringList{QStringLiteral("Zugspeicher (Gleis 2)"),
                                     QStringLiteral("Zugspeicher (Gleis)"),
                                     QStringLiteral("Vitrinenangabe (Gleis)"), QStringLiteral("Gleis 1"),
                                     QStringLiteral("zugspeicher")}));
        // Renaming keeps the trains: the first track still has both of its trains.
        QCOMPARE(result->tracks->at(0)->Trains.size(), size_t(2));
        const QStringList warnings = r.Texts(Kind::Warning);
        // All renames are gathered into a single warning.
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.first().contains(QStringLiteral(
                     "Gleis „Zugspeicher“: der Name ist der Seite „Zugspeicher“ vorbehalten; das "
                     "Gleis heißt jetzt „Zugspeicher (Gleis 2)“.")),
                 qPrintable(warnings.first()));
        QVERIFY(warnings.first().contains(QStringLiteral("„Vitrinenangabe (Gleis)“")));
        QVERIFY(r.Texts(Kind::Error).isEmpty());
    }

    // Only the presenter's own train store stays out of the file: any other track is written
    // with its trains, whatever its name.
    void onlyTheTrainStoreIsLeftOut()
    {
        ScriptedResponder r;
        QList<TORTrack *> tracks = sampleTracks();
        // A file track that carries exactly the store's name, with train 4712, which must be
        // written.
        auto *named = new TORTrack(QString(), QString(), QString::fromLatin1(TORDataToGrid::TrainStoreName),
                                   QString(), QString(), {new TORTrain()});
        named->Trains.front()->No = QStringLiteral("4712");
        tracks.insert(1, named);
        // The presenter's own store gets train 4711, which must not reach the file.
        TORDataToGrid::Instance().TrainStore()->Trains.front()->No = QStringLiteral("4711");
        const QString path = newFolder() + QStringLiteral("/store.xml");
        QVERIFY(save(path, tracks));
        freeTracks(tracks);
        const QByteArray xml = readAll(path);
        // Two tracks: the sample track and its namesake of the store; the store itself is left out
        // even though a track with its name is written.
        QCOMPARE(xml.count("<TRACK>"), 2);
        QVERIFY(xml.contains("<No>4712</No>"));
        QVERIFY(!xml.contains("<No>4711</No>"));
    }

    // A text that begins with U+FEFF keeps it: opening and saving change nothing.
    void leadingByteOrderMarkKept()
    {
        ScriptedResponder r;
        const QString name = QChar(0xFEFF) + QStringLiteral("Zug");
        const QString dest = QString(QChar(0xFEFF)) + QChar(0xFEFF) + QStringLiteral("Ziel");
        // The U+FEFF characters arrive as character references, so they are text of the elements
        // and not a byte order mark of the file.
        const auto result = load(writeDoc(document(trackWith(
            "<TRAIN><Name>&#xFEFF;Zug</Name><Dest>&#xFEFF;&#xFEFF;Ziel</Dest>"
            "<DestVia>&#xFEFF;K\xf6ln</DestVia></TRAIN>"))));
        QVERIFY(result->loaded);
        QCOMPARE(result->train()->Name, name);
        QCOMPARE(result->train()->Dest, dest);
        QCOMPARE(result->train()->DestVia, QStringList{QChar(0xFEFF) + QStringLiteral("Köln")});

        // Saved into a fresh folder and read again, they must still lead the texts.
        const QString path = newFolder() + QStringLiteral("/bom.xml");
        QVERIFY(save(path, *result->tracks));
        const auto again = load(path);
        QVERIFY(again->loaded);
        QCOMPARE(again->train()->Name, name);
        QCOMPARE(again->train()->Dest, dest);
        QVERIFY(r.records.isEmpty());
    }

    // The box that tells why a file was refused begins in German; the parser's own report may
    // follow as the detail.
    void refusalsSpeakGerman_data()
    {
        // "lead" is what the first line of the information text must begin with.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("lead");
        QTest::newRow("not XML") << QByteArray("Gleis;Zeit\n1;7.05\n")
                                 << QStringLiteral("Die Datei „t.xml“ ist kein gültiges XML-Dokument.");
        // The first 200 bytes of a valid document, cut off inside it.
        QTest::newRow("cut off") << document(trackWith("<TRAIN>")).left(200)
                                 << QStringLiteral("Die Datei „t.xml“ ist kein gültiges XML-Dokument.");
        // An empty file gets its own message, not the invalid-XML one.
        QTest::newRow("empty") << QByteArray() << QStringLiteral("Die Datei „t.xml“ ist leer.");
        QTest::newRow("entity declared")
            << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE Header [<!ENTITY e \"x\">]>\n<Header/>")
            << QStringLiteral("Die Datei „t.xml“ wird nicht gelesen: sie deklariert Entitäten oder "
                              "verweist auf externe Dateien.");
        QTest::newRow("not valid against the schema")
            << document(trackWith("<TRAIN><Unbekannt/></TRAIN>"))
            << QStringLiteral("Die Datei „t.xml“ entspricht nicht dem XML-Schema „haltweis.xsd“.");
        // Here the file is well-formed, but the number does not convert; the detail then begins
        // with the file name and a colon.
        QTest::newRow("unreadable number")
            << document(trackWith("<TRAIN><GridRow>99999999999</GridRow></TRAIN>"))
            << QStringLiteral("t.xml:");
    }

    void refusalsSpeakGerman()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, lead);
        ScriptedResponder r;
        const auto result = load(writeDoc(bytes));
        expectRefused(r, *result);
        // Only the first line must be German; the parser's own report may follow on the lines
        // after it.
        const QString text = r.Texts(Kind::Information).first();
        const QString first = text.section(QLatin1Char('\n'), 0, 0);
        QVERIFY2(first.startsWith(lead), qPrintable(text));
        // The first line is German: no English words of the parser in it.
        for (const char *english : {"error", "failed", "Document", "parser", "declared"})
            QVERIFY2(!first.contains(QLatin1String(english)), qPrintable(text));
    }

    void missingSchemaRefusedInGerman()
    {
        ScriptedResponder r;
        // Made directly rather than by `newFolder`, so no schema lies beside the document.
        const QString folder = m_work->filePath(QStringLiteral("ohneschema"));
        QDir().mkpath(folder);
        const QString path = folder + QStringLiteral("/t.xml");
        writeBytes(path, document(QByteArray()));
        const auto result = load(path);
        expectRefused(r, *result);
        // The text names the expected schema's full path in native separators.
        QVERIFY2(r.Texts(Kind::Information).first().startsWith(
                     QStringLiteral("Das XML-Schema „%1“ kann nicht gelesen werden.")
                         .arg(QDir::toNativeSeparators(folder + QStringLiteral("/haltweis.xsd")))),
                 qPrintable(r.Texts(Kind::Information).first()));
    }

    // Widths come from the catalogue (or the report settings); the stored type index stays.
    void trainWidthsFromCatalogue()
    {
        ScriptedResponder r;
        // The TGV train stores a type index of 16, beyond the three configured types, yet the
        // index is kept as read; XYZ is not in the catalogue at all.
        const auto result = load(writeDoc(document(trackWith(
            "<TRAIN><Type>TGV</Type><TrainTypeIndex>16</TrainTypeIndex></TRAIN>"
            "<TRAIN><Type>XYZ</Type></TRAIN>"))));
        QVERIFY(result->loaded);
        const TORTrain *tgv = result->train(0, 0);
        // Widths and splitters of the TGV train come from the `AlternateTrainDisplay` entries.
        QCOMPARE(tgv->LongWidth, 18.5);
        QCOMPARE(tgv->ShortWidth, 9.5);
        QCOMPARE(tgv->ShortSplitter, 10.6);
        QCOMPARE(tgv->LongSplitter, 20.8);
        QCOMPARE(tgv->TrainTypeIndex, 16);
        const TORTrain *other = result->train(0, 1);
        // An unknown type falls back to the `REPORTSETTINGS` values.
        QCOMPARE(other->LongWidth, 26.4);
        QCOMPARE(other->ShortWidth, 13.2);
        QCOMPARE(other->ShortSplitter, 14.4);
        QCOMPARE(other->LongSplitter, 28.8);
    }

    // Wagons without a stored length variant: TGV wagons take the second, all others the first.
    void lengthVariants()
    {
        ScriptedResponder r;
        // Two wagons without a stored `DiffWidthIndex`, of lengths 2 and 1.
        const QByteArray plain = "<WAGGON><IsWaggon>true</IsWaggon><Length>2</Length></WAGGON>"
                                 "<WAGGON><IsWaggon>true</IsWaggon><Length>1</Length></WAGGON>";
        const auto result = load(writeDoc(document(trackWith(
            "<TRAIN><Type>TGV</Type>" + plain + "</TRAIN>"
            "<TRAIN><Type>ICE</Type>" + plain +
            "<WAGGON><Length>2</Length><DiffWidthIndex>1</DiffWidthIndex></WAGGON></TRAIN>"))));
        QVERIFY(result->loaded);
        const TORTrain *tgv = result->train(0, 0);
        // In the TGV train the missing index becomes 1, giving 18.4 long and 9.4 short.
        QCOMPARE(tgv->Waggons()[0]->DiffWidthIndex, 1);
        QCOMPARE(tgv->Waggons()[0]->LongWidth, 18.4);
        QCOMPARE(tgv->Waggons()[1]->DiffWidthIndex, 1);
        QCOMPARE(tgv->Waggons()[1]->ShortWidth, 9.4);
        const TORTrain *ice = result->train(0, 1);
        // In any other train it becomes 0, giving 26.4 and 13.2.
        QCOMPARE(ice->Waggons()[0]->DiffWidthIndex, 0);
        QCOMPARE(ice->Waggons()[0]->LongWidth, 26.4);
        QCOMPARE(ice->Waggons()[1]->DiffWidthIndex, 0);
        QCOMPARE(ice->Waggons()[1]->ShortWidth, 13.2);
        // A stored variant is kept even in such a file.
        QCOMPARE(ice->Waggons()[2]->DiffWidthIndex, 1);
        QCOMPARE(ice->Waggons()[2]->LongWidth, 18.4);
    }

    // Files older than 1.3.4.2 spread their several numbers over the number fields.
    void oldTrainNumbers_data()
    {
        // Each row gives the file version, five stored texts and the nine fields expected after
        // reading, in the orders noted beside the columns.
        QTest::addColumn<QString>("version");
        QTest::addColumn<QStringList>("stored");   // Type, No, LH, Type2, No2
        QTest::addColumn<QStringList>("expected"); // Type, No, Type2, No2, Type3, No3, Type4, No4, LH

        // "ICE 123/456" in `Type` is split: the letters stay the type, 123 becomes `No` and 456
        // becomes `No2`.
        QTest::newRow("ICE 123/456")
            << "1.3.4.1" << QStringList{"ICE 123/456", "", "", "", ""}
            << QStringList{"ICE", "123", "", "456", "", "", "", "", ""};
        QTest::newRow("type and number apart")
            << "1.3.4.1" << QStringList{"ICE", "591", "", "", ""}
            << QStringList{"ICE", "591", "", "", "", "", "", "", ""};
        // The stored `LH` text is kept in `LH`, while its letters and number also fill `Type2` and
        // `No2`.
        QTest::newRow("letters in LH")
            << "1.3.4.1" << QStringList{"ICE", "591", "EC 7", "", ""}
            << QStringList{"ICE", "591", "EC", "7", "", "", "", "", "EC 7"};
        QTest::newRow("numbers in No")
            << "1.3.4.1" << QStringList{"ICE", "591/593", "", "", ""}
            << QStringList{"ICE", "", "", "591", "", "593", "", "", ""};
        QTest::newRow("numbers in No and LH")
            << "1.3.4.1" << QStringList{"IC", "2013/2015", "EC 7", "", ""}
            << QStringList{"IC", "7", "", "2013", "", "2015", "EC", "", "EC 7"};
        QTest::newRow("LH with several numbers")
            << "1.0.0.0" << QStringList{"RE 4711", "", "RB 12/14", "", ""}
            << QStringList{"RE", "4711", "RB", "12", "", "14", "", "", "RB 12/14"};
        QTest::newRow("number in LH after a second type")
            << "1.3.4.1" << QStringList{"ICE 1/2", "", "33", "", ""}
            << QStringList{"ICE", "1", "", "2", "", "33", "", "", "33"};
        // A `No` with letters of its own goes into the third and fourth places: `Type3` "IC",
        // `No3` "5", `No4` "6".
        QTest::newRow("No with letters goes third")
            << "1.3.4.1" << QStringList{"ICE 1/2", "IC 5/6", "", "", ""}
            << QStringList{"ICE", "1", "", "2", "IC", "5", "", "6", ""};
        QTest::newRow("current file untouched")
            << "1.3.4.2" << QStringList{"ICE 123/456", "", "EC 7", "", ""}
            << QStringList{"ICE 123/456", "", "", "", "", "", "", "", "EC 7"};
        QTest::newRow("no version read as current")
            << "" << QStringList{"ICE 123/456", "", "", "", ""}
            << QStringList{"ICE 123/456", "", "", "", "", "", "", "", ""};
    }

    void oldTrainNumbers()
    {
        QFETCH(QString, version);
        QFETCH(QStringList, stored);
        QFETCH(QStringList, expected);
        ScriptedResponder r;
        // Builds one element from plain ASCII text; an empty value gives an empty element.
        auto el = [](const char *name, const QString &v) {
            return "<" + QByteArray(name) + ">" + v.toLatin1() + "</" + QByteArray(name) + ">";
        };
        const QByteArray train = "<TRAIN>" + el("Type", stored[0]) + el("No", stored[1]) +
                                 el("LH", stored[2]) + el("Type2", stored[3]) + el("No2", stored[4]) +
                                 "</TRAIN>";
        // An empty version leaves the `Version` element out, as `document` does.
        const auto result = load(writeDoc(document(trackWith(train), version.toLatin1())));
        QVERIFY(result->loaded);
        const TORTrain *t = result->train();
        const QStringList actual{t->Type, t->No, t->Type2, t->No2, t->Type3, t->No3, t->Type4, t->No4, t->LH};
        QCOMPARE(actual, expected);
    }

    // The old indented fixture must read without any message, with numbers split and length
    // variants chosen; its showcase still keeps the sizes and counts on the showcase itself.
    void oldFixture()
    {
        ScriptedResponder r;
        const auto result = load(writeDoc(readAll(QStringLiteral(HALTWEISER_TEST_DATA "/transfer_old.xml"))));
        QVERIFY(result->loaded);
        QVERIFY(r.records.isEmpty());
        const TORTrain *ice = result->train(0, 0);
        // The stored time is padded as in `timeOnReading`.
        QCOMPARE(ice->Time, QStringLiteral("08.05"));
        QCOMPARE(ice->Type, QStringLiteral("ICE"));
        QCOMPARE(ice->No, QStringLiteral("123"));
        QCOMPARE(ice->No2, QStringLiteral("456"));
        QCOMPARE(ice->Waggons()[0]->DiffWidthIndex, 0);
        const TORTrain *tgv = result->train(0, 2);
        QCOMPARE(tgv->Waggons()[0]->DiffWidthIndex, 1);
        QCOMPARE(tgv->Waggons()[1]->LongWidth, 18.4);
        QCOMPARE(result->showCase->StationName, QStringLiteral("Göttingen"));
        QCOMPARE(result->showCase->Specimens, 2);
        QCOMPARE(result->showCase->ShowCaseCount, 3);
        QCOMPARE(result->showCase->PaperFormat_Height, 118.9);
        QCOMPARE(result->showCase->VisiblePaperFormat_Width, 80.0);
    }

    // Reals are written with the locale's separator and read with either.
    void realsAcrossLocales_data()
    {
        // `writeGerman` chooses the locale for writing; the read then happens under the other
        // locale.
        QTest::addColumn<bool>("writeGerman");
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("comma file read under C") << true << QByteArray("29,7");
        QTest::newRow("point file read in German") << false << QByteArray("29.7");
    }

    void realsAcrossLocales()
    {
        QFETCH(bool, writeGerman);
        QFETCH(QByteArray, stored);
        ScriptedResponder r;
        // Set before anything is written; `init` restores the German locale for the next case.
        QLocale::setDefault(writeGerman ? QLocale(QLocale::German, QLocale::Germany) : QLocale::c());
        setShowCase(QStringLiteral("RM"), QStringLiteral("EVU"));
        QList<TORTrack *> tracks = sampleTracks();
        const QString path = newFolder() + QStringLiteral("/reals.xml");
        QVERIFY(save(path, tracks));
        freeTracks(tracks);
        // The file holds the writer's separator: a comma under German, a point under C.
        QVERIFY(readAll(path).contains("<PaperFormat_Height>" + stored + "</PaperFormat_Height>"));

        QLocale::setDefault(writeGerman ? QLocale::c() : QLocale(QLocale::German, QLocale::Germany));
        const auto result = load(path);
        QVERIFY(result->loaded);
        // Either separator reads back as 29.7.
        QCOMPARE(result->showCase->RowAt(0)->PaperFormat_Height, 29.7);
        QCOMPARE(result->showCase->RowAt(0)->ShownPaperFormat_Height, 27.5);
        QVERIFY(r.records.isEmpty());
    }

    // The sample station's documents: the imported day and a file of an older version.
    void exampleDocuments()
    {
        ScriptedResponder r;
        const QString folder = newFolder();
        // The copies go into a `newFolder` folder so the schema lies beside them.
        for (const char *name : {"mannheim_hbf.xml", "mannheim_hbf_alt.xml"})
            QVERIFY(QFile::copy(QStringLiteral(HALTWEISER_SOURCE_DIR "/examples/") + QLatin1String(name),
                                folder + QLatin1Char('/') + QLatin1String(name)));
        const auto current = load(folder + QStringLiteral("/mannheim_hbf.xml"));
        QVERIFY(current->loaded);
        QVERIFY(!current->tracks->isEmpty());
        // The current sample holds more than 50 trains on its first track.
        QVERIFY(current->tracks->at(0)->Trains.size() > 50);
        QCOMPARE(current->showCase->StationName, QStringLiteral("RM"));
        QCOMPARE(current->showCase->OrderRangeFrom, QStringLiteral("13.12.2026"));

        const auto old = load(folder + QStringLiteral("/mannheim_hbf_alt.xml"));
        QVERIFY(old->loaded);
        QVERIFY(r.records.isEmpty());
        // The old file's combined numbers are split as in `oldTrainNumbers`.
        const TORTrain *ice = old->train(0, 0);
        QCOMPARE(ice->Time, QStringLiteral("06.03"));
        QCOMPARE((QStringList{ice->Type, ice->No, ice->No2}),
                 (QStringList{QStringLiteral("ICE"), QStringLiteral("591"), QStringLiteral("593")}));
        const TORTrain *tgv = old->train(0, 1);
        // Every wagon of the second train gets the second length variant.
        for (const TORWaggon *w : tgv->Waggons())
            QCOMPARE(w->DiffWidthIndex, 1);
        const TORTrain *ic = old->train(0, 2);
        QCOMPARE((QStringList{ic->Type, ic->No2, ic->No3}),
                 (QStringList{QStringLiteral("IC"), QStringLiteral("2013"), QStringLiteral("2015")}));
        const TORTrain *ec = old->train(0, 3);
        QCOMPARE((QStringList{ec->Type, ec->No, ec->Type2, ec->No2}),
                 (QStringList{QStringLiteral("EC"), QStringLiteral("7"), QStringLiteral("RJ"), QStringLiteral("64")}));
        QCOMPARE(old->showCase->RowAt(0)->PaperFormat_Height, 118.9);
    }

    void emptyDocumentLoads()
    {
        ScriptedResponder r;
        // The header bytes alone form a valid document without tracks, version or showcase;
        // `toLatin1` matches the declared encoding.
        const auto result = load(writeDoc(TORXML_Handle::HeaderText().toLatin1()));
        QVERIFY(result->loaded);
        QVERIFY(result->tracks->isEmpty());
        QVERIFY(!result->showCase);
        QVERIFY(r.records.isEmpty());
    }

    // ---- refused files ----

    void newerVersionRefused_data()
    {
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<QStringList>("errors");
        const QString newer = QString::fromUtf8(kNewer);
        QTest::newRow("2.0.0.1") << QByteArray("2.0.0.1") << QStringList{newer};
        QTest::newRow("3.0.0.0")
            << QByteArray("3.0.0.0")
            << QStringList{QStringLiteral("Fehler beim Normalisieren der Versionsnummer (OR-0061)!"),
                           QStringLiteral("Fehler beim Normalisieren der Versionsnummer (OR-0061)!"), newer};
        QTest::newRow("letters only")
            << QByteArray("neu")
            << QStringList{QStringLiteral("Fehler beim Vergleichen von 2 Versionsnummern (OR-0059)!"),
                           QStringLiteral("Fehler beim Vergleichen der Versionsnummern (OR-0059)!"), newer};
        QTest::newRow("two parts")
            << QByteArray("2.0")
            << QStringList{QStringLiteral("Fehler beim Vergleichen von 2 Versionsnummern (OR-0060)!\nFalsches Format."),
                           QStringLiteral("Fehler beim Vergleichen der Versionsnummern (OR-0060)!\nFalsches Format."),
                           newer};
    }

    void newerVersionRefused()
    {
        QFETCH(QByteArray, version);
        QFETCH(QStringList, errors);
        ScriptedResponder r;
        const auto result = load(writeDoc(document(trackWith("<TRAIN><Type>ICE</Type></TRAIN>"), version)));
        QVERIFY(!result->loaded);
        // A newer file is refused like any other, but with `newer` set.
        QVERIFY(result->newer);
        QVERIFY(result->tracks && result->tracks->isEmpty());
        QVERIFY(!result->showCase);
        QCOMPARE(r.Texts(Kind::Error), errors);
    }

    void hostileFilesRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // The body uses &e;, so any row whose entity were expanded would place the target file's
        // text into a track name.
        const QByteArray body = "<Header><STRUCTUREDATEN_0><Version>2.0.0.0</Version><TRACK><No>&e;</No></TRACK></STRUCTUREDATEN_0></Header>";
        // A file URL of `secret.txt`, which `hostileFilesRefused` writes before every row.
        const QByteArray secret = "file://" + m_work->filePath(QStringLiteral("secret.txt")).toUtf8();
        QTest::newRow("external entity")
            << "<?xml version=\"1.0\"?>\n<!DOCTYPE Header [<!ENTITY e SYSTEM \"" + secret + "\">]>\n" + body;
        QTest::newRow("external entity in /etc")
            << "<?xml version=\"1.0\"?>\n<!DOCTYPE Header [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>\n" + body;
        QTest::newRow("parameter entity")
            << "<?xml version=\"1.0\"?>\n<!DOCTYPE Header [<!ENTITY % p SYSTEM \"" + secret + "\"> %p;]>\n" + body;
        QTest::newRow("external subset")
            << "<?xml version=\"1.0\"?>\n<!DOCTYPE Header SYSTEM \"" + secret + "\">\n" + body;
        // l0 holds 20 characters and each of the 12 levels repeats the one before ten times, so
        // &l12; would expand to 20·10^12 characters; the timer in the case shows this never
        // happens.
        QByteArray laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE Header [<!ENTITY l0 \"hahahahahahahahahaha\">";
        for (int i = 1; i <= 12; ++i)
            laughs += QStringLiteral("<!ENTITY l%1 \"&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;\">")
                          .arg(i).arg(i - 1).toLatin1();
        laughs += "]>\n<Header><STRUCTUREDATEN_0><TRACK><No>&l12;</No></TRACK></STRUCTUREDATEN_0></Header>";
        QTest::newRow("billion laughs") << laughs;
        QTest::newRow("invalid against the schema")
            << document(trackWith("<TRAIN><Unbekannt>1</Unbekannt></TRAIN>"));
        // `Time` placed after `No` breaks the element sequence.
        QTest::newRow("elements out of order") << document(trackWith("<TRAIN><No>1</No><Time>7.5</Time></TRAIN>"));
        QTest::newRow("flag not a number") << document(trackWith("<TRAIN><SecondDestination>ja</SecondDestination></TRAIN>"));
        QTest::newRow("wrong root") << QByteArray("<?xml version=\"1.0\"?><Kopf/>");
        const QByteArray full = readAll(QStringLiteral(HALTWEISER_TEST_DATA "/transfer_full.xml"));
        // The first half of the full fixture, cut wherever the middle falls.
        QTest::newRow("truncated") << full.left(full.size() / 2);
        QTest::newRow("not XML") << QByteArray("Gleis;Zeit;Zug\n1;7.05;ICE 123\n");
        QTest::newRow("empty file") << QByteArray();
        // The explicit size of 6 keeps the leading NUL byte, which would otherwise end the literal
        // at once.
        QTest::newRow("binary") << QByteArray("\x00\xff\xfe\x01<\x02", 6);
        // The schema rows point outside the document folder, where `lax.xsd` accepting anything
        // lies one level up; the document still holds an unknown element, so it could only pass if
        // that other schema were read.
        QTest::newRow("schema up the tree")
            << document(trackWith("<TRAIN><Unbekannt/></TRAIN>"), "2.0.0.0", "../lax.xsd");
        QTest::newRow("schema far away")
            << document(trackWith("<TRAIN><Unbekannt/></TRAIN>"), "2.0.0.0", "../../etc/x.xsd");
        QTest::newRow("schema on the net")
            << document(trackWith("<TRAIN><Unbekannt/></TRAIN>"), "2.0.0.0", "http://example.invalid/lax.xsd");
    }

    void hostileFilesRefused()
    {
        QFETCH(QByteArray, bytes);
        // Rewritten for every row so the entity rows always have a file to point at.
        writeBytes(m_work->filePath(QStringLiteral("secret.txt")), "GEHEIM-4711");
        // A schema that accepts anything, where only a careless reader would look.
        writeBytes(m_work->filePath(QStringLiteral("lax.xsd")),
                   "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:element name=\"Header\"/></xs:schema>");
        // The document lands in a docN folder directly under `m_work`, so "../lax.xsd" seen from
        // it names the lax schema.
        const QString path = writeDoc(bytes);
        ScriptedResponder r;
        QElapsedTimer timer;
        timer.start();
        const auto result = load(path);
        // Five seconds bounds any entity expansion or network wait.
        QVERIFY(timer.elapsed() < 5000);
        expectRefused(r, *result);
        // No reported text may quote the secret file's content or a system file's content.
        for (const QString &text : r.Texts())
            QVERIFY2(!text.contains(QLatin1String("GEHEIM")) && !text.contains(QLatin1String("root:")),
                     qPrintable(text));
    }

    // The schema location counts only as a file name in the document's own folder.
    void schemaLocationReducedToItsName()
    {
        // Only the last name of the location, `haltweis.xsd`, is used and found beside the
        // document, so the location neither fails the load nor produces a message.
        ScriptedResponder r;
        const auto result = load(writeDoc(document(trackWith("<TRAIN><Type>ICE</Type></TRAIN>"),
                                                   "2.0.0.0", "http://example.invalid/schemas/haltweis.xsd")));
        QVERIFY(result->loaded);
        QVERIFY(r.records.isEmpty());
    }

    // Two scopes, each with its own responder, so each refusal is checked against its own messages
    // only: first a folder without a schema, then a document path that does not exist.
    void missingSchemaOrFile()
    {
        {
            ScriptedResponder r;
            const QString folder = m_work->filePath(QStringLiteral("noschema"));
            QDir().mkpath(folder);
            const QString path = folder + QStringLiteral("/t.xml");
            writeBytes(path, document(QByteArray()));
            const auto result = load(path);
            expectRefused(r, *result);
        }
        {
            ScriptedResponder r;
            const auto result = load(newFolder() + QStringLiteral("/fehlt.xml"));
            expectRefused(r, *result);
        }
    }

    // ---- schema version ----

    void schemaMatchesVersion_data()
    {
        QTest::addColumn<QByteArray>("schema");
        QTest::addColumn<bool>("matches");
        const QByteArray head = "<?xml version=\"1.0\"?>\n<!-- 1.0.0.0 -->\n<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">";
        QTest::newRow("program version") << head + "<!-- 2.0.0.0 --><!-- x --></xs:schema>" << true;
        QTest::newRow("version with blanks") << head + "\n  <!--\n 2.0.0.0  -->\n</xs:schema>" << true;
        QTest::newRow("older version") << head + "<!-- 1.3.4.2 --></xs:schema>" << false;
        QTest::newRow("empty comment") << head + "<!----></xs:schema>" << false;
        QTest::newRow("no comment") << head + "<xs:element name=\"Header\"/></xs:schema>" << true;
        // The only comment here follows an element and is still checked, so "1.0" does not match.
        QTest::newRow("comment after an element")
            << head + "<xs:element name=\"Header\"/><!-- 1.0 --></xs:schema>" << false;
        QTest::newRow("not XML") << QByteArray("<!-- 2.0.0.0 --> <xs:schema") << false;
    }

    void schemaMatchesVersion()
    {
        QFETCH(QByteArray, schema);
        QFETCH(bool, matches);
        ScriptedResponder r;
        const QString path = writeDoc(schema, QStringLiteral("own.xsd"));
        // A mismatch is a plain false; the check below demands that no row report an error.
        QCOMPARE(TORXML_Handle::SchemaMatchesVersion(path), matches);
        QVERIFY(r.Texts(Kind::Error).isEmpty());
    }

    void programSchemaMatchesAndMissingSchemaIsReported()
    {
        ScriptedResponder r;
        QVERIFY(TORXML_Handle::SchemaMatchesVersion(m_schema));
        // A schema file that does not exist gives false and exactly this one error.
        QVERIFY(!TORXML_Handle::SchemaMatchesVersion(m_work->filePath(QStringLiteral("nix/haltweis.xsd"))));
        QCOMPARE(r.Texts(Kind::Error),
                 QStringList{QStringLiteral("Es wurde keine passendes XML-Schema gefunden. haltweis.xsd  "
                                            "befindet nicht im richtigen Verzeichnis !")});
    }
};

// Builds the application object and runs the slots; the moc include is needed because the
// `Q_OBJECT` class is declared in this source file.
QTEST_MAIN(TestTransfer)
#include "tst_transfer.moc"
