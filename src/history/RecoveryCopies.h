#pragma once
#include <QDateTime>
#include <QList>
#include <QString>

class TORTrack;

// Recovery copies of documents with unsaved changes: transfer files in the user's data folder,
// each with a small note naming the document it belongs to. Written atomically, so a crash
// while writing leaves the previous copy.
namespace RecoveryCopies {

// <user data folder>/haltweiser/Wiederherstellung
QString Folder();
// Milliseconds between two copies: two minutes, or HALTWEISER_RECOVERY_SECONDS (1 to 3600).
int IntervalMs();
// The copy for a document: named after the document and a key of its full path. A document
// never saved (an import) is named by the session instead.
QString CopyPathFor(const QString &documentPath, const QString &sessionKey);

// Writes the tracks (not the train store) and the order record as a transfer file and the
// note beside it; false with the reason. No message is shown.
bool Write(const QString &copyPath, const QString &documentPath, const QList<TORTrack *> &tracks,
           QString &reason);

struct Copy {
    QString path;     // the recovery copy
    QString document; // the document it belongs to; empty when it was never saved
    QDateTime written;
};
// The copies newer than their documents (or whose document was never saved or is gone),
// newest first; not those of an editor that is still running.
QList<Copy> Pending();
// Removes a copy and its note.
void Remove(const QString &copyPath);
// Renames a copy that cannot be read so that it is neither offered again nor lost; returns its
// new path (empty when even that failed).
QString SetAside(const QString &copyPath);

} // namespace RecoveryCopies
