/*
 * Wraps file-system chores in Qt calls: the executable's folder (with an override that tests may
 * set), joining Windows-style relative paths onto it, the backup folder, creating folders, copying
 * without overwrite, clearing write protection and reading a file's date.
 */
#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// Empty means no override; only SetApplicationDirOverride changes it.
QString g_appDirOverride;
}

namespace AppPaths {

QString ApplicationDir()
{
    if (!g_appDirOverride.isEmpty())
        return g_appDirOverride;
    return QCoreApplication::applicationDirPath();
}

void SetApplicationDirOverride(const QString &dir) { g_appDirOverride = dir; }

QString Join(const QString &dir, const QString &windowsStylePath)
{
    // Both parts get forward slashes, then the folder's trailing slashes and the path's leading
    // ones are dropped, so exactly one slash joins them. "C:\App\" and "\Graphics\1.bmp" give
    // "C:/App/Graphics/1.bmp" before conversion to native separators. An empty folder returns the
    // path alone.
    QString rel = windowsStylePath;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString base = dir;
    base.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (base.endsWith(QLatin1Char('/')) && base.size() > 1)
        base.chop(1);
    while (rel.startsWith(QLatin1Char('/')))
        rel.remove(0, 1);
    const QString joined = base.isEmpty() ? rel : base + QLatin1Char('/') + rel;
    return QDir::toNativeSeparators(joined);
}

QString BesideExecutable(const QString &windowsStylePath)
{
    return Join(ApplicationDir(), windowsStylePath);
}

QString BackupDir()
{
    const QByteArray env = qgetenv("HALTWEISER_BACKUP_DIR");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
#ifdef Q_OS_WIN
    return QStringLiteral("C:\\Temp");
#else
    return QDir::tempPath() + QStringLiteral("/Temp");
#endif
}

bool ForceDirectories(const QString &dir)
{
    // A blank name fails at once; mkpath also returns true when the folder already exists.
    if (dir.trimmed().isEmpty())
        return false;
    QString d = dir;
    d.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir().mkpath(d);
}

bool CopyNoOverwrite(const QString &from, const QString &to)
{
    // An existing target makes the call fail before any copy is tried.
    if (QFileInfo::exists(to))
        return false;
    return QFile::copy(from, to);
}

bool ClearReadOnly(const QString &file)
{
    QFile f(file);
    // Adds write permission for owner and user to the current permissions and returns whether
    // setPermissions succeeded.
    return f.setPermissions(f.permissions() | QFileDevice::WriteOwner | QFileDevice::WriteUser);
}

QDateTime FileDate(const QString &file)
{
    QFileInfo fi(file);
    return fi.exists() ? fi.lastModified() : QDateTime();
}

} // namespace AppPaths
