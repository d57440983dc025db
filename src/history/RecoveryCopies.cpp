#include "history/RecoveryCopies.h"
#include "transfer/TORXML_Data.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <algorithm>
#ifdef Q_OS_UNIX
#include <cerrno>
#include <signal.h>
#endif

namespace {
QString notePath(const QString &copyPath) { return copyPath + QStringLiteral(".info"); }

const char *const kDocumentKey = "Dokument=";
const char *const kProcessKey = "Prozess=";

struct Note {
    QString document;
    qint64 process = 0;
};

// What a copy's note says; empty when there is none.
Note readNote(const QString &copyPath)
{
    Note note;
    QFile f(notePath(copyPath));
    // A note is two short lines; a bigger file is no note of ours.
    if (!f.open(QIODevice::ReadOnly) || f.size() > 64 * 1024)
        return note;
    const QString text = QString::fromUtf8(f.readAll());
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String(kDocumentKey)))
            note.document = line.mid(int(qstrlen(kDocumentKey))).trimmed();
        else if (line.startsWith(QLatin1String(kProcessKey)))
            note.process = line.mid(int(qstrlen(kProcessKey))).trimmed().toLongLong();
    }
    return note;
}

// True while the editor that writes the copy still runs: its copy is no crash's.
bool writerRuns(qint64 process)
{
#ifdef Q_OS_UNIX
    if (process <= 0 || process == QCoreApplication::applicationPid())
        return false;
    return ::kill(pid_t(process), 0) == 0 || errno == EPERM;
#else
    Q_UNUSED(process);
    return false;
#endif
}
} // namespace

namespace RecoveryCopies {

QString Folder()
{
    // The generic folder with our own name below it: the editor and the tools agree on it
    // whatever the application calls itself.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(base).filePath(QStringLiteral("haltweiser/Wiederherstellung"));
}

int IntervalMs()
{
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("HALTWEISER_RECOVERY_SECONDS", &ok);
    if (ok && seconds >= 1 && seconds <= 3600)
        return seconds * 1000;
    return 2 * 60 * 1000;
}

QString CopyPathFor(const QString &documentPath, const QString &sessionKey)
{
    const QString full = documentPath.isEmpty() ? QString() : QFileInfo(documentPath).absoluteFilePath();
    const QString key = full.isEmpty() ? QStringLiteral("session:") + sessionKey : full;
    const QByteArray hash =
        QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex().left(10);
    QString base = full.isEmpty() ? QStringLiteral("Unbenannt") : QFileInfo(full).completeBaseName();
    // Only what is safe in any file name; the hash keeps names apart.
    for (QChar &c : base)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_')))
            c = QLatin1Char('_');
    return QDir(Folder()).filePath(base.left(60) + QLatin1Char('-') + QString::fromLatin1(hash) +
                                   QStringLiteral(".xml"));
}

bool Write(const QString &copyPath, const QString &documentPath, const QList<TORTrack *> &tracks,
           QString &reason)
{
    const QString folder = QFileInfo(copyPath).absolutePath();
    if (!QDir().mkpath(folder)) {
        reason = QStringLiteral("der Ordner „%1“ kann nicht angelegt werden").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    // Only the user may read the copies: they hold the whole document.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    TORXML_Data data(nullptr, copyPath, folder + QLatin1Char('/'), &tracks);
    if (!data.SaveCopy(copyPath, reason))
        return false;
    QSaveFile note(notePath(copyPath));
    if (!note.open(QIODevice::WriteOnly)) {
        reason = note.errorString();
        return false;
    }
    note.write(QByteArray(kDocumentKey) + documentPath.toUtf8() + "\n" + kProcessKey +
               QByteArray::number(QCoreApplication::applicationPid()) + "\n");
    if (!note.commit()) {
        reason = note.errorString();
        return false;
    }
    return true;
}

QList<Copy> Pending()
{
    QList<Copy> out;
    const QDir dir(Folder());
    const QFileInfoList files =
        dir.entryInfoList({QStringLiteral("*.xml")}, QDir::Files | QDir::NoSymLinks, QDir::Time);
    for (const QFileInfo &info : files) {
        const Note note = readNote(info.absoluteFilePath());
        if (writerRuns(note.process))
            continue; // another editor's unsaved work
        Copy c{info.absoluteFilePath(), note.document, info.lastModified()};
        const QFileInfo doc(c.document);
        if (!c.document.isEmpty() && doc.isFile() && doc.lastModified() >= c.written)
            continue; // the document was saved after the copy: nothing to recover
        out << c;
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const Copy &a, const Copy &b) { return a.written > b.written; });
    return out;
}

void Remove(const QString &copyPath)
{
    if (copyPath.isEmpty())
        return;
    QFile::remove(copyPath);
    QFile::remove(notePath(copyPath));
}

QString SetAside(const QString &copyPath)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmss"));
    const QString target = copyPath + QStringLiteral(".unlesbar_") + stamp;
    if (!QFile::rename(copyPath, target))
        return QString();
    QFile::rename(notePath(copyPath), target + QStringLiteral(".info"));
    return target;
}

} // namespace RecoveryCopies
