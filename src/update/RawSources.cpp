/*
 * Remembers, per document, the absolute path of a raw file in the user's native settings. Remember
 * writes the path and Of reads it back under the same key.
 */
#include "update/RawSources.h"
#include <QFileInfo>
#include <QSettings>

namespace RawSources {
namespace {
QSettings settings()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("haltweiser"),
                     QStringLiteral("haltweiser"));
}

// A document's key: its absolute path, with "/" (a group separator to QSettings) kept out.
QString key(const QString &document)
{
    // Relative names are made absolute first, so one file gets one key. Hex-encoding the UTF-8
    // path leaves only hex digits, so the key never contains a separator.
    QString path = QFileInfo(document).absoluteFilePath();
    return QStringLiteral("Rohdatenbasis/") + QString::fromLatin1(path.toUtf8().toHex());
}
} // namespace

QString Of(const QString &document)
{
    if (document.isEmpty())
        return QString();
    return settings().value(key(document)).toString();
}

void Remember(const QString &document, const QString &rawFile)
{
    if (document.isEmpty() || rawFile.isEmpty())
        return;
    QSettings s = settings();
    s.setValue(key(document), QFileInfo(rawFile).absoluteFilePath());
}
} // namespace RawSources
