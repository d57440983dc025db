/*
 * Tests TimetableUpdate::Apply, which carries the changes between an old and a new raw timetable
 * into a document the user has already edited by hand. Records are built as text, parsed by
 * RawImport, and one copy of the old timetable is spread over per-track lists the way a
 * distribution would leave it. The fixture makes its edits and calls Apply once in initTestCase,
 * and the slots that follow only inspect the shared document and report. stationAndFit builds its
 * own document, so its checks do not depend on the shared state.
 */
#include "import/RawImport.h"
#include "model/TORTrack.h"
#include "model/TORTrain.h"
#include "model/TORWaggon.h"
#include "update/TimetableUpdate.h"

#include <QtTest>
#include <memory>

using namespace TimetableUpdate;

namespace {

const char *const kHeaderOld = "Wagenstandsanzeiger;Fahrplanjahr 2025;RM;Mannheim Hbf;gültig vom 15.06.2025 bis 13.12.2025;";
const char *const kHeaderNew = "Wagenstandsanzeiger;Fahrplanjahr 2026;RM;Mannheim Hbf;gültig vom 14.12.2025 bis 12.12.2026;";
// Second input line, after the header, giving the sector letters A to F spaced four cells apart;
// parse sends it unchanged with every timetable.
const char *const kSectors = ";;;;;;A;;;;B;;;;C;;;;D;;;;E;;;;F;;;";

// One train record as the test writes it. The last cell of objects is read as the wagon number:
// "1.Kl 11" gives wagon "11", and "C\n1.Kl 11" adds the pictogram "C".
struct Rec {
    QString track, time, type, no, name;
    QStringList notes;
    QString dest;
    QStringList vias;
    QStringList objects; // cell contents: "class" or "pictograms\nclass"
};

QString recordText(const Rec &r)
{
    // Type and number share one quoted cell, split by a newline, so a single record spans several
    // physical lines once parse splits it.
    QString s = QStringLiteral("\"%1\";'%2';\"%3\n%4\"").arg(r.track, r.time, r.type, r.no);
    s += QStringLiteral(";\"%1|%2\"").arg(r.name, r.notes.join(QLatin1Char('\n')));
    // The destination and each via get a fixed code after "|"; the tests never check the codes.
    QStringList dest{r.dest + QStringLiteral("|8000001")};
    for (const QString &v : r.vias)
        dest << v + QStringLiteral("|8000002");
    s += QStringLiteral(";\"%1\"").arg(dest.join(QLatin1Char('\n')));
    for (const QString &o : r.objects)
        s += QStringLiteral(";\"%1\"").arg(o);
    // Every record ends with a "Zugende" cell, after the wagon cells.
    return s + QStringLiteral(";\"Zugende\"");
}

std::unique_ptr<TORTrack> parse(const char *header, const std::vector<Rec> &records)
{
    QStringList lines{QString::fromUtf8(header), QString::fromLatin1(kSectors)};
    for (const Rec &r : records)
        lines += recordText(r).split(QLatin1Char('\n'));
    RawImport::Result result = RawImport::ParseLines(lines, RawImport::Options());
    // Only the track is kept from the result; the tests assert that it is non-null before using
    // it.
    return std::move(result.track);
}

// The base timetable: two trains share the number 600 on different times.
std::vector<Rec> baseRecords()
{
    // Both 600 records match in type, number and destination and differ only in time, so they can
    // be told apart by time alone.
    return {
        {"1", "08.00", "ICE", "100", "", {"Mo-Fr"}, "Basel SBB", {"Karlsruhe Hbf"}, {"C\n1.Kl 11", "2.Kl 21"}},
        {"1", "09.00", "IC", "200", "", {"täglich"}, "Köln Hbf", {}, {"s", "2.Kl 21"}},
        {"2", "10.00", "RE", "300", "", {}, "Stuttgart Hbf", {}, {"h.Kl 1", "Z\nh.Kl 2"}},
        {"2", "11.00", "ICE", "400", "", {}, "München Hbf", {}, {"1.Kl 11"}},
        {"3", "12.00", "IC", "500", "", {}, "Hamburg Hbf", {}, {"2.Kl 22"}},
        {"3", "13.00", "RE", "600", "", {}, "Heilbronn Hbf", {}, {"h.Kl 1"}},
        {"3", "18.00", "RE", "600", "", {}, "Heilbronn Hbf", {}, {"h.Kl 1"}},
    };
}

// The next timetable: what changed is said beside each train.
std::vector<Rec> nextRecords()
{
    std::vector<Rec> r = baseRecords();
    r[1].notes = QStringList{"Sa, So"};                          // the user edited the notes too
    r[1].dest = QStringLiteral("Köln Messe/Deutz");                // arrives
    r[2].time = QStringLiteral("10.05");                           // retimed
    r[2].objects << QStringLiteral("h.Kl 3");                      // one more wagon
    r[3].track = QStringLiteral("3");                              // moved to track 3
    // The next file puts the early 600 on track 4, while the user has it on Gleis 5; the fixture
    // expects this to be reported as a conflict.
    r[5].track = QStringLiteral("4");                              // the user moved it to track 5
    r[6].time = QStringLiteral("18.10");                           // the second 600 retimed
    r.erase(r.begin() + 4);                                        // 500 is gone
    // The name contains markup so the HTML report can be checked for escaping.
    r.push_back({"2", "09.30", "S", "700", "<b>Rhein</b>", {}, "Mainz Hbf", {}, {"h.Kl 1"}});
    return r;
}

// The document as the distribution leaves it: every train on the track of its record.
struct Document {
    QList<TORTrack *> tracks;
    // Deletes the tracks only; the trains stay in the tracks' Trains lists.
    ~Document() { qDeleteAll(tracks); }
    TORTrack *track(const QString &name) const
    {
        for (TORTrack *t : tracks)
            if (t->No == name)
                return t;
        return nullptr;
    }
    // With an empty time the first train matching type and number wins, so the two 600s must be
    // looked up by time.
    TORTrain *train(const QString &type, const QString &no, const QString &time = QString()) const
    {
        for (TORTrack *t : tracks)
            for (TORTrain *x : t->Trains)
                if (x->Type == type && x->No == no && (time.isEmpty() || x->Time == time))
                    return x;
        return nullptr;
    }
    QString trackOf(const TORTrain *train) const
    {
        for (TORTrack *t : tracks)
            if (std::find(t->Trains.begin(), t->Trains.end(), train) != t->Trains.end())
                return t->No;
        return QString();
    }
    int count() const
    {
        int n = 0;
        for (TORTrack *t : tracks)
            n += int(t->Trains.size());
        return n;
    }
};

void distribute(Document &doc, TORTrack &imported)
{
    for (TORTrain *t : imported.Trains) {
        // Record track "1" becomes the document track the tests call "Gleis 1".
        const QString name = TrackNameOf(t->Marker);
        TORTrack *target = doc.track(name);
        if (!target) {
            target = new TORTrack;
            // A new track takes the header rows of the imported file, and its name comes from the
            // marker.
            target->SetRows(imported.Row1, imported.Row2, name);
            doc.tracks.append(target);
        }
        // Trains in the document carry no marker, as they would after a real distribution.
        t->Marker.clear();
        target->Trains.push_back(t);
    }
    // Emptying the imported list leaves the moved trains held only by the document tracks.
    imported.Trains.clear();
}

TORWaggon *waggon(TORTrain *t, const QString &no)
{
    for (TORWaggon *w : t->Waggons())
        if (w->No == no)
            return w;
    return nullptr;
}

QStringList numbers(const TORTrack *t)
{
    QStringList out;
    for (const TORTrain *x : t->Trains)
        out << x->No;
    return out;
}

} // namespace

class TestTimetableUpdate : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TORTrack> m_base, m_next;
    // Shared by all slots: initTestCase fills and updates it once, and every later slot reads the
    // same result.
    Document m_doc;
    Report m_report;

private slots:
    // One edited document, updated once; the tests look at the result from several sides.
    void initTestCase()
    {
        m_base = parse(kHeaderOld, baseRecords());
        m_next = parse(kHeaderNew, nextRecords());
        QVERIFY(m_base && m_next);
        QCOMPARE(int(m_base->Trains.size()), 7);
        // A second parse of the old file, because distribute moves its trains away, while m_base
        // must keep all seven for Apply.
        std::unique_ptr<TORTrack> imported = parse(kHeaderOld, baseRecords());
        distribute(m_doc, *imported);

        // The user's edits.
        TORTrain *t100 = m_doc.train("ICE", "100");
        t100->Name = QStringLiteral("Rheinblick");
        t100->Anno = QStringLiteral("Mo-Fr\nnicht 24.12.\n");
        waggon(t100, "11")->Symbols = QStringLiteral("CI");
        m_doc.train("IC", "200")->Anno = QStringLiteral("täglich außer Sa\n");
        TORTrain *t300 = m_doc.train("RE", "300");
        // Alignment, begin index and the wagon limitation are not in the raw records, so only the
        // document can hold them.
        t300->TrainAlignment = 1;
        t300->TrainBeginIndex = 9;
        TORWaggon *limited = waggon(t300, "1");
        limited->UseLimitation = true;
        limited->SetFrom(QStringLiteral("Montag"));
        limited->AndOr = QStringLiteral("bis");
        limited->SetTo(QStringLiteral("Freitag"));
        m_doc.train("ICE", "400")->Dest = QStringLiteral("München Hbf (tief)");
        m_doc.train("IC", "500")->Name = QStringLiteral("Alster");
        // The early 600 is taken off Gleis 3 and put on a new Gleis 5 track with the old header
        // rows, as a user's move.
        TORTrain *early600 = m_doc.train("RE", "600", "13.00");
        auto &track3 = m_doc.track("Gleis 3")->Trains;
        track3.erase(std::find(track3.begin(), track3.end(), early600));
        auto *track5 = new TORTrack;
        track5->SetRows(m_base->Row1, m_base->Row2, QStringLiteral("Gleis 5"));
        track5->Trains.push_back(early600);
        m_doc.tracks.append(track5);
        auto *byHand = new TORTrain;
        byHand->Time = QStringLiteral("14.00");
        byHand->Type = QStringLiteral("IC");
        byHand->No = QStringLiteral("999");
        m_doc.track("Gleis 1")->Trains.push_back(byHand);
        // Seven distributed trains plus the one added by hand.
        QCOMPARE(m_doc.count(), 8);

        Inputs in;
        in.tracks = &m_doc.tracks;
        in.base = m_base.get();
        in.next = m_next.get();
        // The validity range matches the old file's header; the new range shows up only in a
        // report note.
        in.validFrom = QStringLiteral("15.06.2025");
        in.validTo = QStringLiteral("13.12.2025");
        m_report = Apply(in);
    }

    void editsTheTimetableLeftAloneSurvive()
    {
        TORTrain *t100 = m_doc.train("ICE", "100");
        QVERIFY(t100);
        QCOMPARE(t100->Name, QStringLiteral("Rheinblick"));
        QCOMPARE(t100->Anno, QStringLiteral("Mo-Fr\nnicht 24.12.\n"));
        QCOMPARE(waggon(t100, "11")->Symbols, QStringLiteral("CI"));
        QCOMPARE(m_doc.trackOf(t100), QStringLiteral("Gleis 1"));
        QVERIFY(m_doc.train("IC", "999")); // added by hand
        // Settings the raw data never carry stay with their train, and with a wagon still there
        // when the formation changed.
        TORTrain *t300 = m_doc.train("RE", "300");
        QCOMPARE(t300->TrainAlignment, 1);
        QCOMPARE(t300->TrainBeginIndex, 9);
        const TORWaggon *limited = waggon(t300, "1");
        QVERIFY(limited && limited->UseLimitation);
        // The expected "MobisFr" means From() and To() give "Mo" and "Fr" for what was set as
        // "Montag" and "Freitag".
        QCOMPARE(limited->From() + limited->AndOr + limited->To(), QStringLiteral("MobisFr"));
        // The pictogram of wagon 2 in the records survives next to the newly added wagon 3.
        QCOMPARE(waggon(t300, "2")->Symbols, QStringLiteral("Z"));
    }

    void timetableChangesArrive()
    {
        QCOMPARE(m_doc.train("IC", "200")->Dest, QStringLiteral("Köln Messe/Deutz"));
        TORTrain *t300 = m_doc.train("RE", "300");
        QCOMPARE(t300->Time, QStringLiteral("10.05"));
        QCOMPARE(int(t300->Waggons().size()), 3);
        QVERIFY(waggon(t300, "3"));
        // The move arrives, and the user's destination travels with the train.
        TORTrain *t400 = m_doc.train("ICE", "400");
        QCOMPARE(m_doc.trackOf(t400), QStringLiteral("Gleis 3"));
        QCOMPARE(t400->Dest, QStringLiteral("München Hbf (tief)"));
        // Repeated number: the later 600 is retimed, the earlier keeps its time.
        QVERIFY(m_doc.train("RE", "600", "18.10"));
        QVERIFY(m_doc.train("RE", "600", "13.00"));
        QVERIFY(!m_doc.train("RE", "600", "18.00"));
        // Gone and new; the new train takes its place on a track sorted by time.
        QVERIFY(!m_doc.train("IC", "500"));
        // On Gleis 2, 700 at 09.30 comes before 300, retimed to 10.05, so the new train goes in by
        // time and is not appended.
        QCOMPARE(numbers(m_doc.track("Gleis 2")), (QStringList{"700", "300"}));
        // On Gleis 3 only 400 (11.00) and the late 600 (18.10) are left: 500 is gone, and the
        // early 600 stays on Gleis 5.
        QCOMPARE(numbers(m_doc.track("Gleis 3")), (QStringList{"400", "600"}));
        // Headers the user left take the new file's.
        QCOMPARE(m_doc.track("Gleis 1")->Row1, QString::fromUtf8(kHeaderNew));
    }

    void conflictsKeepTheEditAndAreReported()
    {
        QCOMPARE(m_doc.train("IC", "200")->Anno, QStringLiteral("täglich außer Sa\n"));
        // The track conflict keeps the user's Gleis 5 and does not follow the file's track 4.
        QCOMPARE(m_doc.trackOf(m_doc.train("RE", "600", "13.00")), QStringLiteral("Gleis 5"));
        QStringList conflicts;
        // Conflicts are gathered from both the changed and the conflict lists, then sorted so the
        // order of the report does not matter.
        for (const TrackReport &t : m_report.tracks)
            for (const auto *list : {&t.changed, &t.conflicts})
                for (const TrainEntry &e : *list)
                    for (const FieldChange &c : e.conflicts)
                        conflicts << t.track + QLatin1Char('|') + e.label + QLatin1Char('|') + c.field + QLatin1Char('|')
                                         + c.oldValue + QLatin1Char('|') + c.newValue;
        conflicts.sort();
        // Each entry is track, label, field, the document's value and the new file's value; the
        // note is compared without its trailing newline.
        QCOMPARE(conflicts, (QStringList{"Gleis 1|09.00 IC 200|Bemerkungen|täglich außer Sa|Sa, So",
                                         "Gleis 5|13.00 RE 600|Gleis|Gleis 5|Gleis 4"}));
    }

    void reportAccountsForEveryTrain()
    {
        // Apply started from eight trains: 100, 300, 400 and the late 600 changed, 700 is new, 500
        // is gone, 200 and the early 600 conflict, and 999 and one untouched train stay unchanged.
        QCOMPARE(m_report.Summary(), QStringLiteral("4 geändert, 1 neu, 1 entfallen, 2 Konflikte, 2 unverändert"));
        // Nothing is lost without a word: before = after - new + gone.
        QCOMPARE(m_doc.count(), 8 - m_report.gone + m_report.added);
        const TrackReport *track3 = nullptr;
        for (const TrackReport &t : m_report.tracks)
            if (t.track == QLatin1String("Gleis 3"))
                track3 = &t;
        QVERIFY(track3);
        QCOMPARE(int(track3->gone.size()), 1);
        // The gone entry keeps the user's name "Alster" as well as the raw destination.
        QVERIFY(track3->gone[0].details.contains(QStringLiteral("Alster")));
        QVERIFY(track3->gone[0].details.contains(QStringLiteral("Hamburg Hbf")));
        QCOMPARE(int(track3->moved.size()), 1);
        // 400 is listed on its new track with the track it came from.
        QCOMPARE(track3->moved[0].movedFrom, QStringLiteral("Gleis 2"));
        QCOMPARE(m_report.ChangedTracks(), (QStringList{"Gleis 1", "Gleis 2", "Gleis 3"}));
        QCOMPARE(m_report.notes.size(), 1);
        // The one note names the validity range of the new file.
        QVERIFY(m_report.notes[0].contains(QStringLiteral("14.12.2025 bis 12.12.2026")));

        const QString text = m_report.Text();
        QVERIFY(text.startsWith(m_report.Summary() + QLatin1Char('\n')));
        QVERIFY(text.contains(QStringLiteral("Ziel: Köln Hbf → Köln Messe/Deutz")));
        // A formation change names what differs; the wagon that keeps its limitation is left out.
        QVERIFY2(text.contains(QStringLiteral("Wagenreihung: …, (nichts) → …, h.Kl 3")), qPrintable(text));
        // Texts from the files are data in the HTML.
        const QString html = m_report.Html();
        QVERIFY(html.contains(QStringLiteral("&lt;b&gt;Rhein&lt;/b&gt;")));
        // The markup in 700's name must arrive escaped and never as a live tag.
        QVERIFY(!html.contains(QStringLiteral("<b>Rhein")));
    }

    void stationAndFit()
    {
        QVERIFY(StationMismatch(*m_base, *m_next).isEmpty());
        // A file with the same layout but another station, used both for the mismatch check and as
        // an unrelated base.
        std::unique_ptr<TORTrack> other =
            parse("Wagenstandsanzeiger;Fahrplanjahr 2026;TPL;Plochingen;gültig vom 14.12.2025 bis 12.12.2026;",
                  {{"1", "08.00", "RE", "1", "", {}, "Ulm Hbf", {}, {"h.Kl 1"}}});
        QVERIFY(StationMismatch(*m_base, *other).contains(QStringLiteral("TPL")));

        // A base the document does not come from: most trains unknown, a note says so, and the
        // base's trains are not taken for removed.
        Document doc;
        std::unique_ptr<TORTrack> imported = parse(kHeaderOld, baseRecords());
        distribute(doc, *imported);
        Inputs in;
        in.tracks = &doc.tracks;
        in.base = other.get();
        in.next = other.get();
        // Base and next are the same file, so nothing changes between them; the test checks only
        // how badly the document fits that base.
        const Report r = Apply(in);
        QCOMPARE(doc.count(), 7);
        // No document train matches a base train, so none of the seven are counted as gone and the
        // document keeps all of them.
        QCOMPARE(r.baseMatched, 0);
        QCOMPARE(r.notes.size(), 1);
        QVERIFY(r.notes[0].contains(QStringLiteral("passen schlecht")));
    }
};

QTEST_GUILESS_MAIN(TestTimetableUpdate)
#include "tst_timetableupdate.moc"
