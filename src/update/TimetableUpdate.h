#pragma once
// Brings new raw data into an edited document: a three-way merge of the document, the raw data
// it was made from (the base) and the new raw data, field by field, with a report of what
// changed. No windows: the caller rebuilds pages and records the undo step.
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

class TORTrack;
class TORTrain;

namespace TimetableUpdate {

struct FieldChange {
    QString field;    // German field name ("Zeit", "Bemerkungen", "Wagenreihung", ...)
    QString oldValue;
    QString newValue;
};

// One train of the report: its label ("10.05 ICE 123") and what happened to it.
struct TrainEntry {
    QString label;
    std::vector<FieldChange> changes;   // changed: document value -> new value
    std::vector<FieldChange> conflicts; // field, the kept document value, the timetable's value
    QString movedFrom;                  // moved: the track it came from
    QString movedTo;                    // moved: the track it went to
    QString details;                    // new and gone trains: all their data as text
    const TORTrain *train = nullptr;    // the train in the document (none for gone trains)
};

struct TrackReport {
    QString track;
    std::vector<TrainEntry> added;
    std::vector<TrainEntry> gone;
    std::vector<TrainEntry> changed;   // trains with changes (they may have conflicts too)
    std::vector<TrainEntry> conflicts; // trains with conflicts only
    std::vector<TrainEntry> moved;     // moved here by the timetable (movedFrom says whence)
    std::vector<TrainEntry> movedAway; // moved from here to another track
    int unchanged = 0;
    bool HasChanges() const
    {
        return !added.empty() || !gone.empty() || !changed.empty() || !moved.empty() || !movedAway.empty();
    }
};

struct Report {
    std::vector<TrackReport> tracks;
    QStringList notes; // validity period, header, base that fits the document badly
    int changed = 0, added = 0, gone = 0, conflicts = 0, unchanged = 0;
    // Trains of the base found in the document, and the base's trains.
    int baseMatched = 0, baseTrains = 0;

    // "12 geändert, 3 neu, 2 entfallen, 1 Konflikt, 458 unverändert"
    QString Summary() const;
    // The names of the tracks whose posters change.
    QStringList ChangedTracks() const;
    QString Text() const;
    QString Html() const; // every text from the files escaped
};

struct Inputs {
    // The document's tracks; the merge changes them and appends new tracks.
    QList<TORTrack *> *tracks = nullptr;
    const TORTrack *base = nullptr; // parsed base raw file ("ohne Gleisnummer", Marker = track)
    const TORTrack *next = nullptr; // parsed new raw file
    // The order record's validity period (dd.mm.yyyy), empty when unknown.
    QString validFrom, validTo;
};

// The station code of a raw header line (its third field).
QString StationOf(const QString &row1);
// A message when the new file is of another station than the base, else "".
QString StationMismatch(const TORTrack &base, const TORTrack &next);

// The merge. Trains gone from the timetable are freed; the report keeps their data.
Report Apply(const Inputs &in);

// The track a raw record names ("Gleis 5"; the import track when it names none).
QString TrackNameOf(const QString &marker);

} // namespace TimetableUpdate
