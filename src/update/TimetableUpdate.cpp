/*
 * Merges a new raw timetable ("next") into a document that was imported from an older one
 * ("base"), in the manner of a three-way merge. Trains are paired base-to-document and
 * base-to-next by type, number and time. For each field, a timetable change is taken only where
 * the user left the field as imported; where the user edited it, the edit stays and the difference
 * is reported as a conflict. Base trains missing from next are removed from the document. Next
 * trains without a base partner are added unless the user already added them by hand. Everything
 * that happened is collected in a Report, which renders itself as a summary, text or HTML.
 */
#include "update/TimetableUpdate.h"
#include "model/TORTrack.h"
#include "model/TORTrain.h"
#include "model/TORWaggon.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <set>

namespace TimetableUpdate {

namespace {

// Name of the track for trains whose marker is empty or "0" (see TrackNameOf). ShowcasePage names
// a track that holds no timetable trains; it is left out of matching and of the unchanged count.
const char *const ImportTrack = "ohne Gleisnummer";
const char *const ShowcasePage = "Vitrinenangabe";

// A control character joins the parts, so type "IC" with number "12" cannot collide with type
// "IC1" with number "2". Surrounding spaces are ignored.
QString shortKey(const TORTrain *t) { return t->Type.trimmed() + QLatin1Char('\x1f') + t->No.trimmed(); }
QString fullKey(const TORTrain *t) { return shortKey(t) + QLatin1Char('\x1f') + t->Time.trimmed(); }

// Pairs trains of a with trains of b: type + number + time first, then type + number in the
// order the trains come (one each: unambiguous; several: the first with the first). Returns,
// for every train of a, the index of its partner in b or -1.
std::vector<int> match(const std::vector<const TORTrain *> &a, const std::vector<const TORTrain *> &b)
{
    // Each key maps to a queue of b indices, so duplicates pair in order of appearance, and each b
    // index is handed out at most once. For example, take a = [IC 12 10:00, IC 12 11:00] and b =
    // [IC 12 10:00, IC 12 11:05]. The first pass pairs the 10:00 trains and marks that b index as
    // taken. The second pass keys only untaken b trains, so 11:00 pairs with 11:05.
    std::vector<int> out(a.size(), -1);
    std::vector<bool> taken(b.size(), false);
    QHash<QString, std::deque<int>> byFull;
    for (size_t j = 0; j < b.size(); ++j)
        byFull[fullKey(b[j])].push_back(int(j));
    for (size_t i = 0; i < a.size(); ++i) {
        auto it = byFull.find(fullKey(a[i]));
        if (it != byFull.end() && !it->empty()) {
            out[i] = it->front();
            taken[size_t(it->front())] = true;
            it->pop_front();
        }
    }
    QHash<QString, std::deque<int>> byShort;
    for (size_t j = 0; j < b.size(); ++j)
        if (!taken[j])
            byShort[shortKey(b[j])].push_back(int(j));
    for (size_t i = 0; i < a.size(); ++i) {
        if (out[i] >= 0)
            continue;
        auto it = byShort.find(shortKey(a[i]));
        if (it != byShort.end() && !it->empty()) {
            out[i] = it->front();
            it->pop_front();
        }
    }
    return out;
}

// Note lines as compared: trimmed, blank lines dropped (the editors tidy them).
QString notesKey(const QString &notes)
{
    QStringList lines;
    for (const QString &l : TORTrain::SplitLines(notes))
        if (!l.trimmed().isEmpty())
            lines << l.trimmed();
    return lines.join(QLatin1Char('\n'));
}

QString viaKey(const QStringList &via)
{
    // Unlike notesKey, blank via lines are kept, and the order of the lines counts.
    QStringList lines;
    for (const QString &l : via)
        lines << l.trimmed();
    return lines.join(QLatin1Char('\n'));
}

// The raw-carried content of a formation: what the timetable can change.
QString formationKey(const TORTrain *t)
{
    // Only the wagon class, number, symbols and different destination enter the key. Settings the
    // user makes, such as widths, SymbolsRegio or the limitation, are excluded, so changing them
    // is not mistaken for an edit of the formation.
    QString key;
    for (const TORWaggon *w : t->Waggons())
        key += w->Type + QLatin1Char('\x1f') + w->No + QLatin1Char('\x1f') + w->Symbols + QLatin1Char('\x1f')
               + w->DiffDest + QLatin1Char('\x1e');
    return key;
}

QString formationText(const TORTrain *t)
{
    QStringList parts;
    for (const TORWaggon *w : t->Waggons()) {
        // Objects that are not wagons show only their type. Regio symbols and the limitation
        // appear in this text even though formationKey ignores them.
        QString p = w->IsWaggon ? (w->Type + QLatin1Char(' ') + w->No).trimmed() : w->Type;
        if (!w->Symbols.isEmpty() || !w->SymbolsRegio.isEmpty())
            p += QStringLiteral(" [") + w->Symbols + w->SymbolsRegio + QLatin1Char(']');
        if (!w->DiffDest.isEmpty())
            p += QStringLiteral(" → ") + w->DiffDest;
        if (w->UseLimitation)
            p += QStringLiteral(" (%1 %2 %3)").arg(w->From(), w->AndOr, w->To()).simplified();
        parts << p;
    }
    return parts.join(QStringLiteral(", "));
}

// The part of two formations that differs, each with "…" where equal objects were left out, so
// that one changed pictogram does not list a whole train twice.
std::pair<QString, QString> formationDifference(const QString &a, const QString &b)
{
    // For example, x = [A, B, C, D] and y = [A, X, C, D] give head 1 and tail 2, so the results
    // are "…, B, …" and "…, X, …". The tail bound stops tail from re-counting items already in
    // head. With x = [A, A] and y = [A], head is 1 and tail is 0, which gives "…, A" against "…,
    // (nichts)".
    const QStringList x = a.split(QStringLiteral(", "), Qt::SkipEmptyParts);
    const QStringList y = b.split(QStringLiteral(", "), Qt::SkipEmptyParts);
    int head = 0;
    while (head < x.size() && head < y.size() && x[head] == y[head])
        ++head;
    int tail = 0;
    while (tail < x.size() - head && tail < y.size() - head && x[x.size() - 1 - tail] == y[y.size() - 1 - tail])
        ++tail;
    auto part = [&](const QStringList &l) {
        QStringList middle = l.mid(head, l.size() - head - tail);
        if (middle.isEmpty())
            middle << QStringLiteral("(nichts)");
        if (head > 0)
            middle.prepend(QStringLiteral("…"));
        if (tail > 0)
            middle.append(QStringLiteral("…"));
        return middle.join(QStringLiteral(", "));
    };
    return {part(x), part(y)};
}

QString label(const TORTrain *t)
{
    // simplified() removes the double spaces left by an empty time, type or number.
    return QStringList{t->Time.trimmed(), t->Type.trimmed(), t->No.trimmed()}.join(QLatin1Char(' ')).simplified();
}

// Everything a train carries, for the report of a train that is gone or new.
QString details(const TORTrain *t)
{
    // Fields that are blank after trimming are left out, so the text lists only what the train
    // actually carries.
    QStringList parts;
    auto add = [&](const QString &name, const QString &value) {
        if (!value.trimmed().isEmpty())
            parts << name + QStringLiteral(": ") + value.trimmed();
    };
    add(QStringLiteral("Zeit"), t->Time);
    add(QStringLiteral("Zug"), (t->Type + QLatin1Char(' ') + t->No).trimmed());
    add(QStringLiteral("weitere Nummern"),
        QStringList{t->Type2, t->No2, t->Type3, t->No3, t->Type4, t->No4}.join(QLatin1Char(' ')).simplified());
    add(QStringLiteral("LH"), t->LH);
    add(QStringLiteral("Name"), t->Name);
    add(QStringLiteral("Bemerkungen"), notesKey(t->Anno).replace(QLatin1Char('\n'), QStringLiteral(" / ")));
    add(QStringLiteral("Ziel"), t->Dest);
    add(QStringLiteral("über"), t->DestVia.join(QStringLiteral(", ")));
    add(QStringLiteral("Wagenreihung"), formationText(t));
    if (t->TrainAlignment == 1)
        parts << QStringLiteral("Rechtes Zugende ist relevant");
    return parts.join(QStringLiteral("; "));
}

bool isTimeSorted(const std::vector<TORTrain *> &trains)
{
    // Trains that CompareTime rates as equal count as in order. An empty track or a track with one
    // train counts as sorted.
    for (size_t i = 1; i < trains.size(); ++i)
        if (TORTrain::CompareTime(trains[i - 1], trains[i]) > 0)
            return false;
    return true;
}

// dd.MM.yyyy of a date written d.M.yyyy; the text itself when it is no date.
QString normalDate(const QString &text)
{
    // Normalising the format makes single-digit days and months compare equal to their two-digit
    // forms.
    const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("d.M.yyyy"));
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : text.trimmed();
}

// The wagon settings raw data never carry go from the old wagon to its successor.
void carrySettings(const TORWaggon &from, TORWaggon &to)
{
    // From and To are copied through their accessors.
    to.SymbolsRegio = from.SymbolsRegio;
    to.WaggonAlign = from.WaggonAlign;
    to.DiffWidthIndex = from.DiffWidthIndex;
    to.LongWidth = from.LongWidth;
    to.ShortWidth = from.ShortWidth;
    to.SetFrom(from.From());
    to.SetTo(from.To());
    to.AndOr = from.AndOr;
    to.UseLimitation = from.UseLimitation;
    to.Placeholder = from.Placeholder;
}

// Replaces the train's formation by the timetable's; wagons still there (same class and number)
// keep their settings.
void takeFormation(TORTrain &train, const TORTrain &next)
{
    // The new wagons are copied first, while the old ones are still there to match against. Each
    // old wagon passes on its settings at most once, so two wagons with the same class and number
    // pair in order. Objects that are not wagons, and wagons without a number, keep the settings
    // of the copy.
    std::vector<TORWaggon *> fresh;
    std::vector<bool> used(train.Waggons().size(), false);
    for (const TORWaggon *nw : next.Waggons()) {
        TORWaggon *copy = nw->Copy();
        // Marked is cleared, so no copied wagon comes in marked.
        copy->Marked = false;
        if (copy->IsWaggon && !copy->No.isEmpty()) {
            const auto &old = train.Waggons();
            for (size_t k = 0; k < old.size(); ++k)
                if (!used[k] && old[k]->IsWaggon && old[k]->Type == copy->Type && old[k]->No == copy->No) {
                    carrySettings(*old[k], *copy);
                    used[k] = true;
                    break;
                }
        }
        fresh.push_back(copy);
    }
    train.ClearWaggons();
    for (TORWaggon *w : fresh)
        train.AppendWaggon(w);
}

// A document train together with the track holding it. The index into doc equals the index into
// docTrains.
struct Place {
    TORTrack *track;
    TORTrain *train;
};

} // namespace

QString TrackNameOf(const QString &marker)
{
    // For example, " 3 " gives "Gleis 3", while "" or "0" gives the import track.
    const QString m = marker.trimmed();
    if (m.isEmpty() || m == QLatin1String("0"))
        return QString::fromUtf8(ImportTrack);
    return QStringLiteral("Gleis ") + m;
}

QString StationOf(const QString &row1)
{
    // Takes the third ';'-separated field. For example, "a;b;X;c" gives "X". A row with fewer than
    // three fields gives an empty string.
    const QStringList fields = row1.split(QLatin1Char(';'));
    return fields.size() > 2 ? fields[2].trimmed() : QString();
}

QString StationMismatch(const TORTrack &base, const TORTrack &next)
{
    const QString a = StationOf(base.Row1), b = StationOf(next.Row1);
    // Names are compared case-insensitively, and two missing stations also count as equal. In the
    // message, the new station comes first and the old one second.
    if (a.compare(b, Qt::CaseInsensitive) == 0)
        return QString();
    return QStringLiteral("Die neuen Rohdaten gehören zu einem anderen Bahnhof (%1 statt %2).")
        .arg(b.isEmpty() ? QStringLiteral("ohne Angabe") : b, a.isEmpty() ? QStringLiteral("ohne Angabe") : a);
}

Report Apply(const Inputs &in)
{
    Report report;
    // When any input is missing, the report stays empty and the document is untouched.
    if (!in.tracks || !in.base || !in.next)
        return report;
    QList<TORTrack *> &tracks = *in.tracks;

    // Where every train of the document stands now.
    std::vector<Place> doc;
    // The document's trains are collected once, before any change, so the indices from match()
    // keep pointing at the right Place.
    for (TORTrack *t : tracks)
        if (t && t->No != QLatin1String(ShowcasePage))
            for (TORTrain *train : t->Trains)
                doc.push_back({t, train});
    std::vector<const TORTrain *> docTrains, baseTrains(in.base->Trains.begin(), in.base->Trains.end()),
        nextTrains(in.next->Trains.begin(), in.next->Trains.end());
    for (const Place &p : doc)
        docTrains.push_back(p.train);

    // The base trains are the common pivot: one matching finds what the user did to each train,
    // the other finds what the new timetable did.
    const std::vector<int> baseToDoc = match(baseTrains, docTrains);
    const std::vector<int> baseToNext = match(baseTrains, nextTrains);
    std::vector<bool> nextMatched(nextTrains.size(), false);
    std::vector<bool> docFromBase(docTrains.size(), false);
    // Next trains left unmarked are new in the timetable. Document trains left unmarked were added
    // by hand.
    for (size_t i = 0; i < baseTrains.size(); ++i) {
        if (baseToNext[i] >= 0)
            nextMatched[size_t(baseToNext[i])] = true;
        if (baseToDoc[i] >= 0)
            docFromBase[size_t(baseToDoc[i])] = true;
    }
    report.baseTrains = int(baseTrains.size());
    // baseMatched feeds the note, written further down, saying the old raw data fit the document
    // badly.
    report.baseMatched = int(std::count_if(baseToDoc.begin(), baseToDoc.end(), [](int x) { return x >= 0; }));

    // Sortedness is recorded before anything moves. Only these tracks are re-sorted at the end, so
    // a track the user ordered by hand keeps that order.
    std::set<TORTrack *> sortedBefore;
    for (TORTrack *t : tracks)
        if (t && isTimeSorted(t->Trains))
            sortedBefore.insert(t);

    std::map<QString, TrackReport> byTrack;
    std::vector<QString> trackOrder;
    // A std::map keeps references to its entries stable while new tracks are added. trackOrder
    // remembers the order in which track names were first reported.
    auto trackReport = [&](const QString &name) -> TrackReport & {
        auto it = byTrack.find(name);
        if (it == byTrack.end()) {
            trackOrder.push_back(name);
            it = byTrack.emplace(name, TrackReport()).first;
            it->second.track = name;
        }
        return it->second;
    };
    auto findTrack = [&](const QString &name) -> TORTrack * {
        for (TORTrack *t : tracks)
            if (t && t->No == name)
                return t;
        return nullptr;
    };
    // A missing track is made as the distribution makes it, with the new file's header.
    auto trackFor = [&](const QString &name) -> TORTrack * {
        // A created track is counted as sorted, so the trains put on it end up in time order. It
        // is appended to the document's list.
        if (TORTrack *t = findTrack(name))
            return t;
        auto *created = new TORTrack;
        created->SetRows(in.next->Row1, in.next->Row2, name);
        tracks.append(created);
        sortedBefore.insert(created);
        return created;
    };
    // CurrentTrain is cleared so the old track does not keep pointing at a train it no longer
    // holds. The train goes to the end of the new track, and the final sort places it.
    auto moveTrain = [&](TORTrain *train, TORTrack *from, TORTrack *to) {
        auto &v = from->Trains;
        v.erase(std::remove(v.begin(), v.end(), train), v.end());
        if (from->CurrentTrain == train)
            from->CurrentTrain = nullptr;
        to->Trains.push_back(train);
    };

    // Gone trains are unlinked now but deleted only after all reporting is done. Their report
    // entries keep only label and details text.
    std::vector<TORTrain *> goneTrains;
    std::set<const TORTrain *> touched; // trains with changes, conflicts, or new
    for (size_t i = 0; i < baseTrains.size(); ++i) {
        if (baseToDoc[i] < 0)
            continue; // removed by the user for good: that stays so
        Place &place = doc[size_t(baseToDoc[i])];
        TORTrain *mine = place.train;
        const TORTrain *base = baseTrains[i];
        // A train that the new timetable dropped is removed even if the user edited it.
        if (baseToNext[i] < 0) {
            TrainEntry e;
            e.label = label(mine);
            e.details = details(mine);
            trackReport(place.track->No).gone.push_back(e);
            ++report.gone;
            auto &v = place.track->Trains;
            v.erase(std::remove(v.begin(), v.end(), mine), v.end());
            if (place.track->CurrentTrain == mine)
                place.track->CurrentTrain = nullptr;
            goneTrains.push_back(mine);
            continue;
        }
        const TORTrain *next = nextTrains[size_t(baseToNext[i])];
        TrainEntry e;
        // Three-way per field: the user's edit wins over an unchanged timetable, the
        // timetable's change over an unedited field, and where both differ the edit stays.
        auto field = [&](const QString &name, const QString &d, const QString &b, const QString &n,
                         const std::function<void()> &take) {
            // For example, with base 10:00, next 10:10 and document 10:00, the train takes 10:10.
            // If the document shows 10:05, there is a conflict and 10:05 stays. If the document
            // already shows 10:10, nothing is recorded.
            if (n == b || n == d)
                return;
            if (d == b) {
                e.changes.push_back({name, d, n});
                take();
            } else {
                e.conflicts.push_back({name, d, n});
            }
        };
        // The label is taken before any change, so a renamed or retimed train can be reported as
        // "old → new".
        const QString labelBefore = label(mine);
        field(QStringLiteral("Zeit"), mine->Time.trimmed(), base->Time.trimmed(), next->Time.trimmed(),
              [&] { mine->Time = next->Time; });
        // Taking a new type also takes the type index, widths and splitters from the next train.
        field(QStringLiteral("Zuggattung"), mine->Type.trimmed(), base->Type.trimmed(), next->Type.trimmed(), [&] {
            mine->Type = next->Type;
            mine->TrainTypeIndex = next->TrainTypeIndex;
            mine->LongWidth = next->LongWidth;
            mine->ShortWidth = next->ShortWidth;
            mine->ShortSplitter = next->ShortSplitter;
            mine->LongSplitter = next->LongSplitter;
        });
        field(QStringLiteral("Zugnummer"), mine->No.trimmed(), base->No.trimmed(), next->No.trimmed(),
              [&] { mine->No = next->No; });
        field(QStringLiteral("Name"), mine->Name.trimmed(), base->Name.trimmed(), next->Name.trimmed(),
              [&] { mine->Name = next->Name; });
        // Notes are compared tidied but taken whole, together with their raw form.
        field(QStringLiteral("Bemerkungen"), notesKey(mine->Anno), notesKey(base->Anno), notesKey(next->Anno), [&] {
            mine->Anno = next->Anno;
            mine->AnnoRawData = next->AnnoRawData;
        });
        field(QStringLiteral("Ziel"), mine->Dest.trimmed(), base->Dest.trimmed(), next->Dest.trimmed(),
              [&] { mine->Dest = next->Dest; });
        field(QStringLiteral("über"), viaKey(mine->DestVia), viaKey(base->DestVia), viaKey(next->DestVia),
              [&] { mine->DestVia = next->DestVia; });
        {
            // The formation is merged by the same three-way rule, on formationKey. The report
            // shows only the differing middle part of the formation text.
            const QString d = formationKey(mine), b = formationKey(base), n = formationKey(next);
            if (n != b && n != d) {
                if (d == b) {
                    const QString before = formationText(mine);
                    takeFormation(*mine, *next);
                    const auto diff = formationDifference(before, formationText(mine));
                    e.changes.push_back({QStringLiteral("Wagenreihung"), diff.first, diff.second});
                } else {
                    const auto diff = formationDifference(formationText(mine), formationText(next));
                    e.conflicts.push_back({QStringLiteral("Wagenreihung"), diff.first, diff.second});
                }
            }
        }
        // The track: the timetable's move arrives unless the user put the train elsewhere.
        const QString baseTrack = TrackNameOf(base->Marker), nextTrack = TrackNameOf(next->Marker);
        TORTrack *finalTrack = place.track;
        // For example, base marker 3 and next marker 4. A train still on "Gleis 3" moves to "Gleis
        // 4". A train the user put on "Gleis 5" stays there, and the move is reported as a
        // conflict.
        if (nextTrack != baseTrack && nextTrack != place.track->No) {
            if (place.track->No == baseTrack) {
                finalTrack = trackFor(nextTrack);
                e.movedFrom = place.track->No;
                e.changes.push_back({QStringLiteral("Gleis"), place.track->No, nextTrack});
                moveTrain(mine, place.track, finalTrack);
            } else {
                e.conflicts.push_back({QStringLiteral("Gleis"), place.track->No, nextTrack});
            }
        }
        e.label = label(mine);
        if (e.label != labelBefore)
            e.label = labelBefore + QStringLiteral(" → ") + e.label;
        e.train = mine;
        // The entry is reported on the track where the train ends up.
        TrackReport &r = trackReport(finalTrack->No);
        report.conflicts += int(e.conflicts.size());
        // A moved train is listed under "moved" at its destination and under "movedAway" at its
        // origin. Its "Gleis" change also puts it into "changed".
        if (!e.movedFrom.isEmpty()) {
            e.movedTo = finalTrack->No;
            r.moved.push_back(e);
            // The track it left changes too (the reference stays valid: std::map).
            trackReport(e.movedFrom).movedAway.push_back(e);
        }
        // report.changed counts trains, while report.conflicts counts fields. An entry with both
        // changes and conflicts goes only into "changed".
        if (!e.changes.empty()) {
            ++report.changed;
            r.changed.push_back(e);
        } else if (!e.conflicts.empty()) {
            r.conflicts.push_back(e);
        }
        if (!e.changes.empty() || !e.conflicts.empty())
            touched.insert(mine);
    }

    // Trains the user added by hand stay; one the timetable now brings as well is not doubled.
    std::vector<const TORTrain *> handAdded;
    for (size_t k = 0; k < docTrains.size(); ++k)
        if (!docFromBase[k])
            handAdded.push_back(docTrains[k]);
    std::vector<const TORTrain *> fresh;
    for (size_t j = 0; j < nextTrains.size(); ++j)
        if (!nextMatched[j])
            fresh.push_back(nextTrains[j]);
    // A new timetable train whose keys match a hand-added train is skipped. It counts neither as
    // added nor as gone.
    const std::vector<int> freshToHand = match(fresh, handAdded);
    for (size_t j = 0; j < fresh.size(); ++j) {
        if (freshToHand[j] >= 0)
            continue;
        const TORTrain *n = fresh[j];
        // The document gets its own deep copy, so it does not share wagons with the next track.
        TORTrain *copy = n->DeepCopy();
        for (TORWaggon *w : copy->Waggons())
            w->Marked = false;
        const QString name = TrackNameOf(n->Marker);
        TORTrack *target = trackFor(name);
        // On a track of its own the train needs no marker to be sent there.
        copy->Marker = name == QLatin1String(ImportTrack) ? n->Marker : QString();
        target->Trains.push_back(copy);
        TrainEntry e;
        e.label = label(copy);
        e.details = details(copy);
        e.train = copy;
        trackReport(name).added.push_back(e);
        touched.insert(copy);
        ++report.added;
    }

    // A track sorted by time stays so (stable: equal times keep the user's order).
    for (TORTrack *t : tracks)
        if (t && sortedBefore.count(t) && !isTimeSorted(t->Trains))
            std::stable_sort(t->Trains.begin(), t->Trains.end(),
                             [](const TORTrain *a, const TORTrain *b) { return TORTrain::CompareTime(a, b) < 0; });

    // Unchanged: every train of the document the update left as it was, hand-added ones too.
    for (TORTrack *t : tracks) {
        if (!t || t->No == QLatin1String(ShowcasePage))
            continue;
        // Hand-added trains and trains without differences count as unchanged. Moved, added and
        // edited trains do not.
        const int same = int(std::count_if(t->Trains.begin(), t->Trains.end(),
                                           [&](const TORTrain *x) { return touched.count(x) == 0; }));
        // A track with no trains and no reported change gets no report entry.
        if (same > 0 || byTrack.count(t->No))
            trackReport(t->No).unchanged = same;
        report.unchanged += same;
    }

    // Headers the user left as imported take the new file's.
    for (TORTrack *t : tracks) {
        // Only headers still exactly equal to the base file's are replaced. A header the user
        // edited stays.
        if (!t)
            continue;
        if (t->Row1 == in.base->Row1)
            t->Row1 = in.next->Row1;
        if (t->Row2 == in.base->Row2)
            t->Row2 = in.next->Row2;
    }

    // The validity period of the new file against the order record's.
    static const QRegularExpression dateRe(QStringLiteral("\\b(\\d{1,2}\\.\\d{1,2}\\.\\d{4})\\b"));
    // Every d.M.yyyy date in the new header is collected. The first two are read as the start and
    // end of validity.
    QStringList dates;
    for (auto it = dateRe.globalMatch(in.next->Row1); it.hasNext();)
        dates << normalDate(it.next().captured(1));
    // The note is written only when the header has two dates and the showcase gives at least one
    // bound.
    if (dates.size() >= 2 && !(in.validFrom.trimmed().isEmpty() && in.validTo.trimmed().isEmpty())
        && (dates[0] != normalDate(in.validFrom) || dates[1] != normalDate(in.validTo)))
        report.notes << QStringLiteral("Der Gültigkeitszeitraum der neuen Rohdaten (%1 bis %2) weicht von dem der "
                                       "Vitrinenangabe ab (%3 bis %4).")
                            .arg(dates[0], dates[1], in.validFrom.trimmed(), in.validTo.trimmed());
    // For example, 10 base trains with 4 matched gives 8 < 10, so the note is written. With 5
    // matched, 10 < 10 is false, and it is not.
    if (report.baseTrains > 0 && report.baseMatched * 2 < report.baseTrains)
        report.notes << QStringLiteral("Die alten Rohdaten passen schlecht zum Dokument: nur %1 von %2 Zügen gefunden.")
                            .arg(report.baseMatched)
                            .arg(report.baseTrains);

    // Each gone train is deleted here, after its last use as a pointer.
    for (TORTrain *t : goneTrains)
        delete t;

    // Tracks in the document's order, new ones after them.
    for (TORTrack *t : tracks)
        if (t && byTrack.count(t->No))
            report.tracks.push_back(byTrack[t->No]);
    // Names with no track in the list are appended in first-mention order.
    for (const QString &name : trackOrder)
        if (!findTrack(name))
            report.tracks.push_back(byTrack[name]);
    return report;
}

QString Report::Summary() const
{
    // "Konflikt" is used only when the count is exactly 1.
    return QStringLiteral("%1 geändert, %2 neu, %3 entfallen, %4 %5, %6 unverändert")
        .arg(changed)
        .arg(added)
        .arg(gone)
        .arg(conflicts)
        .arg(conflicts == 1 ? QStringLiteral("Konflikt") : QStringLiteral("Konflikte"))
        .arg(unchanged);
}

QStringList Report::ChangedTracks() const
{
    // Lists the tracks whose HasChanges holds, in report order.
    QStringList out;
    for (const TrackReport &t : tracks)
        if (t.HasChanges())
            out << t.track;
    return out;
}

namespace {
QString changeText(const FieldChange &c)
{
    auto shown = [](const QString &v) {
        return v.isEmpty() ? QStringLiteral("(leer)") : QString(v).replace(QLatin1Char('\n'), QStringLiteral(" / "));
    };
    return QStringLiteral("%1: %2 → %3").arg(c.field, shown(c.oldValue), shown(c.newValue));
}

QString conflictText(const FieldChange &c)
{
    auto shown = [](const QString &v) {
        return v.isEmpty() ? QStringLiteral("(leer)") : QString(v).replace(QLatin1Char('\n'), QStringLiteral(" / "));
    };
    return QStringLiteral("%1: bleibt %2 (neue Rohdaten: %3)").arg(c.field, shown(c.oldValue), shown(c.newValue));
}

// Each group of a track as (heading, lines).
std::vector<std::pair<QString, QStringList>> groups(const TrackReport &t)
{
    // Always yields five groups in a fixed order, some possibly empty. Text prints no line for an
    // empty group, and Html skips it.
    std::vector<std::pair<QString, QStringList>> out;
    QStringList lines;
    for (const TrainEntry &e : t.added)
        lines << e.label + QStringLiteral(" — ") + e.details;
    out.emplace_back(QStringLiteral("Neu"), lines);
    lines.clear();
    for (const TrainEntry &e : t.gone)
        lines << e.label + QStringLiteral(" — ") + e.details;
    out.emplace_back(QStringLiteral("Entfallen"), lines);
    lines.clear();
    for (const TrainEntry &e : t.changed) {
        QStringList parts;
        for (const FieldChange &c : e.changes)
            parts << changeText(c);
        lines << e.label + QStringLiteral(" — ") + parts.join(QStringLiteral("; "));
    }
    out.emplace_back(QStringLiteral("Geändert"), lines);
    lines.clear();
    // The same two lists are searched as in the dialog, because changed entries can also carry
    // conflicts.
    for (const auto *list : {&t.changed, &t.conflicts})
        for (const TrainEntry &e : *list)
            for (const FieldChange &c : e.conflicts)
                lines << e.label + QStringLiteral(" — ") + conflictText(c);
    out.emplace_back(QStringLiteral("Konflikte"), lines);
    lines.clear();
    // The destination's entries read "von" plus the origin, and the origin's entries read "nach"
    // plus the destination.
    for (const TrainEntry &e : t.moved)
        lines << e.label + QStringLiteral(" — von ") + e.movedFrom;
    for (const TrainEntry &e : t.movedAway)
        lines << e.label + QStringLiteral(" — nach ") + e.movedTo;
    out.emplace_back(QStringLiteral("Verschoben"), lines);
    return out;
}
} // namespace

QString Report::Text() const
{
    QString out = Summary() + QLatin1Char('\n');
    for (const QString &n : notes)
        out += QStringLiteral("Hinweis: ") + n + QLatin1Char('\n');
    for (const TrackReport &t : tracks) {
        out += QLatin1Char('\n') + t.track + QLatin1Char('\n');
        for (const auto &g : groups(t))
            for (const QString &line : g.second)
                out += QStringLiteral("  ") + g.first + QStringLiteral(": ") + line + QLatin1Char('\n');
        // The unchanged count is printed for every track, even when it is 0.
        out += QStringLiteral("  Unverändert: %1\n").arg(t.unchanged);
    }
    return out;
}

QString Report::Html() const
{
    // Every text taken from the report is HTML-escaped. The group headings are fixed literals and
    // are inserted as they are.
    QString out = QStringLiteral("<!DOCTYPE html>\n<html lang=\"de\"><head><meta charset=\"utf-8\">"
                                 "<title>Änderungen durch neue Rohdaten</title></head><body>\n"
                                 "<h1>Änderungen durch neue Rohdaten</h1>\n<p>")
                  + Summary().toHtmlEscaped() + QStringLiteral("</p>\n");
    for (const QString &n : notes)
        out += QStringLiteral("<p><strong>Hinweis:</strong> ") + n.toHtmlEscaped() + QStringLiteral("</p>\n");
    for (const TrackReport &t : tracks) {
        out += QStringLiteral("<h2>") + t.track.toHtmlEscaped() + QStringLiteral("</h2>\n");
        for (const auto &g : groups(t)) {
            if (g.second.isEmpty())
                continue;
            out += QStringLiteral("<h3>") + g.first + QStringLiteral("</h3>\n<ul>\n");
            for (const QString &line : g.second)
                out += QStringLiteral("<li>") + line.toHtmlEscaped() + QStringLiteral("</li>\n");
            out += QStringLiteral("</ul>\n");
        }
        out += QStringLiteral("<p>Unverändert: %1</p>\n").arg(t.unchanged);
    }
    return out + QStringLiteral("</body></html>\n");
}

} // namespace TimetableUpdate
