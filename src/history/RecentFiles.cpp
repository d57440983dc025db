/*
 * Keeps the list of recently used file paths under one key of the user's QSettings. List reads it
 * and cleans it. Add, Remove and RemoveMissing each start from List, change that copy and, through
 * store, cut it to MaxEntries and write it back at once. IsTransferFile decides by suffix alone.
 */
#include "history/RecentFiles.h"

#include <QFileInfo>
#include <QSettings>

namespace {
const char *const kKey = "ZuletztGeoeffnet/Dateien";

// The user's settings of the program, the same for the editor and every tool started as it.
QSettings settings()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("haltweiser"),
                     QStringLiteral("haltweiser"));
}

void store(QStringList list)
{
    // Newest entries are at the front, so the oldest are cut from the end.
    while (list.size() > RecentFiles::MaxEntries)
        list.removeLast();
    QSettings s = settings();
    s.setValue(QLatin1String(kKey), list);
    s.sync();
}
} // namespace

namespace RecentFiles {

QStringList List()
{
    QStringList list = settings().value(QLatin1String(kKey)).toStringList();
    // A hand-edited settings file may hold anything: blanks and duplicates are dropped.
    QStringList clean;
    for (const QString &p : list)
        if (!p.trimmed().isEmpty() && !clean.contains(p))
            clean << p;
    while (clean.size() > MaxEntries)
        clean.removeLast();
    return clean;
}

void Add(const QString &path)
{
    if (path.trimmed().isEmpty())
        return;
    // Made absolute so that the same file reached by different relative paths keeps one entry.
    const QString full = QFileInfo(path).absoluteFilePath();
    QStringList list = List();
    list.removeAll(full);
    list.prepend(full);
    store(list);
}

void Remove(const QString &path)
{
    QStringList list = List();
    // The path is compared exactly as given, while Add stores absolute paths.
    if (list.removeAll(path) > 0)
        store(list);
}

int RemoveMissing()
{
    QStringList list = List();
    const int before = int(list.size());
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](const QString &p) { return !QFileInfo(p).isFile(); }),
               list.end());
    if (list.size() != before)
        store(list);
    return before - int(list.size());
}

bool IsTransferFile(const QString &path)
{
    // Case-insensitive: "Plan.XML" counts as a transfer file.
    return QFileInfo(path).suffix().compare(QLatin1String("xml"), Qt::CaseInsensitive) == 0;
}

} // namespace RecentFiles
