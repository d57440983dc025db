#pragma once
#include <QString>
#include <QStringList>

// The transfer and raw data files last opened or saved, newest first, kept in the user's own
// settings (not in the program's configuration file beside it).
namespace RecentFiles {
constexpr int MaxEntries = 8;
QStringList List();
// Puts the file first (once); the oldest entries beyond MaxEntries go.
void Add(const QString &path);
void Remove(const QString &path);
// Removes every entry whose file no longer exists; returns how many went.
int RemoveMissing();
// True for a transfer file (opened as such), false for raw data.
bool IsTransferFile(const QString &path);
} // namespace RecentFiles
