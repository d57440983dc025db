#pragma once
#include <QByteArray>
#include <QList>
#include <memory>
#include <vector>

class TORShowCase;
class TORTrack;

// The whole document as bytes: every track in list order (the train store among them, by its
// place), every train and row object with all their fields, and the order record. Two captures
// of the same document are equal byte for byte, so comparing them tells whether a command
// changed anything. Needs no window; the grids a track points to are not part of it.
namespace DocumentSnapshot {

QByteArray Capture(const QList<TORTrack *> *tracks, const TORTrack *trainStore,
                   const TORShowCase *showCase);

// A document read back from a capture: new objects owned by the caller.
struct Document {
    std::vector<std::unique_ptr<TORTrack>> tracks; // without the train store
    int trainStoreIndex = -1;                      // its place in the list, -1 when not in it
    std::unique_ptr<TORTrack> trainStore;          // its content
    std::unique_ptr<TORShowCase> showCase;         // null when the document had none
};

// False for bytes that are no capture of this program (the document is then left empty).
bool Read(const QByteArray &bytes, Document &document);

// Gives target every field and train of source (a track that has to stay the same object, like
// the train store); target's previous trains are freed, its grid is kept.
void ReplaceContent(TORTrack &target, const TORTrack &source);

} // namespace DocumentSnapshot
