#pragma once
#include <QDateTime>
#include <QString>

// File-system helpers that stand in for the Windows platform calls.
namespace AppPaths {
// The folder of the executable; tests may point it elsewhere.
QString ApplicationDir();
void SetApplicationDirOverride(const QString &dir); // "" restores the real one
// Joins a folder and a path written Windows-style ("\Graphics\1.bmp") with native separators.
QString Join(const QString &dir, const QString &windowsStylePath);
QString BesideExecutable(const QString &windowsStylePath);
// The fixed backup folder: C:\Temp on Windows, <temp>/Temp elsewhere, HALTWEISER_BACKUP_DIR wins.
QString BackupDir();
// Creates the folder and all missing parents; true when it exists afterwards.
bool ForceDirectories(const QString &dir);
// Copies without overwriting an existing target; false when the target exists or copying failed.
bool CopyNoOverwrite(const QString &from, const QString &to);
bool ClearReadOnly(const QString &file);
QDateTime FileDate(const QString &file); // invalid when the file is missing
} // namespace AppPaths
