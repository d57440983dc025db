#include "history/RecoveryCopies.h"
#include "transfer/TORXML_Data.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <algorithm>
#include <QHash>
#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace {
QString notePath(const QString &copyPath) { return copyPath + QStringLiteral(".info"); }
QString lockPath(const QString &copyPath) { return copyPath + QStringLiteral(".lock"); }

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

// The locks this editor holds on its own copies, by copy path. A lock is the kernel's, on an
// open file: it goes with the process however that ends, so a copy whose lock can be taken
// belongs to no running editor (a process id in a note may long belong to another process).
QHash<QString, int> &heldLocks()
{
    static QHash<QString, int> locks;
    return locks;
}

#ifdef Q_OS_UNIX
int openLockFile(const QString &copyPath)
{
    return ::open(QFile::encodeName(lockPath(copyPath)).constData(),
                  O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}
#endif

// Takes the lock of the copy for this editor; false when another editor holds it.
bool holdLock(const QString &copyPath)
{
    if (heldLocks().contains(copyPath))
        return true;
#ifdef Q_OS_UNIX
    const int fd = openLockFile(copyPath);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    heldLocks().insert(copyPath, fd);
#else
    heldLocks().insert(copyPath, -1);
#endif
    return true;
}

void releaseLock(const QString &copyPath)
{
    const int fd = heldLocks().take(copyPath);
#ifdef Q_OS_UNIX
    if (fd >= 0)
        ::close(fd);
#else
    Q_UNUSED(fd);
#endif
}

// True while another running editor holds the copy: its unsaved work, not a crash's.
bool heldElsewhere(const QString &copyPath)
{
    if (heldLocks().contains(copyPath))
        return false;
#ifdef Q_OS_UNIX
    if (!QFileInfo::exists(lockPath(copyPath)))
        return false;
    const int fd = openLockFile(copyPath);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd); // closing gives up the lock just taken
    return held;
#else
    return false;
#endif
}

// The folder must be our own: a symbolic link there would have the copies written (and the
// permissions changed) wherever it points.
bool linkedFolder(const QString &folder, QString *which)
{
    QStringList dirs{folder};
    if (QDir::cleanPath(folder) == QDir::cleanPath(RecoveryCopies::Folder()))
        dirs << QFileInfo(QDir::cleanPath(folder)).path(); // our "haltweiser" folder above it
    for (const QString &dir : dirs) {
        if (QFileInfo(QDir::cleanPath(dir)).isSymLink()) {
            if (which)
                *which = QDir::cleanPath(dir);
            return true;
        }
    }
    return false;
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
    QString link;
    if (linkedFolder(folder, &link)) {
        reason = QStringLiteral("der Ordner „%1“ ist eine symbolische Verknüpfung; dorthin wird "
                                "nichts geschrieben")
                     .arg(QDir::toNativeSeparators(link));
        return false;
    }
    if (!QDir().mkpath(folder)) {
        reason = QStringLiteral("der Ordner „%1“ kann nicht angelegt werden").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    // Only the user may read the copies: they hold the whole document.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Held from the first copy on, so that no other editor takes the copy for a crash's.
    if (!holdLock(copyPath)) {
        reason = QStringLiteral("die Sicherung „%1“ gehört einem anderen laufenden Haltweiser")
                     .arg(QDir::toNativeSeparators(copyPath));
        return false;
    }
    TORXML_Data data(nullptr, copyPath, folder + QLatin1Char('/'), &tracks);
    if (!data.SaveCopy(copyPath, reason))
        return false;
    QSaveFile note(notePath(copyPath));
    if (!note.open(QIODevice::WriteOnly)) {
        reason = note.errorString();
        return false;
    }
    // Absolute, so that the next start finds the document whatever folder it starts in.
    const QString document = documentPath.isEmpty() ? QString() : QFileInfo(documentPath).absoluteFilePath();
    note.write(QByteArray(kDocumentKey) + document.toUtf8() + "\n" + kProcessKey +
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
    if (linkedFolder(Folder(), nullptr))
        return out; // never written there, and not read either
    const QDir dir(Folder());
    const QFileInfoList files =
        dir.entryInfoList({QStringLiteral("*.xml")}, QDir::Files | QDir::NoSymLinks, QDir::Time);
    for (const QFileInfo &info : files) {
        const Note note = readNote(info.absoluteFilePath());
        if (heldElsewhere(info.absoluteFilePath()))
            continue; // another editor's unsaved work
        Copy c{info.absoluteFilePath(), note.document, info.lastModified()};
        const QFileInfo doc(c.document);
        // A relative path (an older note) says nothing sure about the document: offered.
        if (!c.document.isEmpty() && doc.isAbsolute() && doc.isFile() && doc.lastModified() >= c.written)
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
    releaseLock(copyPath);
    QFile::remove(lockPath(copyPath));
}

QString SetAside(const QString &copyPath)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmss"));
    const QString target = copyPath + QStringLiteral(".unlesbar_") + stamp;
    if (!QFile::rename(copyPath, target))
        return QString();
    QFile::rename(notePath(copyPath), target + QStringLiteral(".info"));
    releaseLock(copyPath);
    QFile::remove(lockPath(copyPath));
    return target;
}

} // namespace RecoveryCopies
