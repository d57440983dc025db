#pragma once
// The raw data parser as plain functions of a file's bytes or lines: no window, no application
// object. TORMain's import methods wrap these for the program.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TORTrack;
class TORTrain;
struct TTrainType;

namespace RawImport {

// What the parser needs from the program's configuration.
struct Options {
    // The catalogue entry of a train type, or null; when empty every type is unknown.
    std::function<const TTrainType *(const QString &type)> findTrainType;
    // Widths and splitters of a train whose type the catalogue does not know.
    double longWidth = 0;
    double shortWidth = 0;
    double shortSplitter = 0;
    double longSplitter = 0;
};

// A record that did not become a train, by its lines counted from 1 as an editor shows them.
struct SkippedRecord {
    int firstLine;
    int lastLine;
};

struct Result {
    // The track "ohne Gleisnummer" with the trains; none when the file was refused.
    std::unique_ptr<TORTrack> track;
    // Why the file was refused (German, for the user); empty when it was read.
    QString refusal;
    // The file's lines as decoded (ParseBytes only).
    QStringList lines;
    std::vector<SkippedRecord> skipped;
    // The first non-blank line (from 1) after the last record that no "Zugende" ends, or 0.
    int unendedLine = 0;
    // The one message about what was left out (skipped records, an unended rest), or "".
    QString Notice() const;
};

// The file's text split at CR LF, LF or CR. A byte-order mark (UTF-8, UTF-16, UTF-32) decides the
// encoding; otherwise each line is UTF-8 when valid there, else Windows-1252, so that one stray
// byte spoils no more than its own line.
QStringList DecodeLines(const QByteArray &bytes);

// Reads the records of the lines into a new track. Never refuses: a file of the two header
// lines gives a track without trains. Records too short for a train are skipped and listed.
Result ParseLines(const QStringList &lines, const Options &options);

// Decodes and reads a whole file; refuses a file that yields no train. Hand the bytes over with
// std::move when they are not needed afterwards: they are dropped once decoded.
Result ParseBytes(QByteArray bytes, const Options &options);

// The element list of the record that starts at firstLine (from 0); false when the file ends
// first.
bool ReadRecord(int firstLine, const QStringList &lines, QStringList &elements);
// Appends the train of a record's elements to the track; the record's last line (from 0), or -1
// when the elements are too few for a train.
int BuildTrain(TORTrack *track, const QStringList &elements, const Options &options);
void BuildObjects(TORTrain *train, const QStringList &elements);
QStringList SplitAtSemicolons(const QString &text);
int CountSemicolons(const QString &text);

} // namespace RawImport
