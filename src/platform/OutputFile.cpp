/*
 * Writes files the user named through a QSaveFile, so the target is replaced only when every step
 * succeeded and the rename commits. MayWrite is the interactive gate: it refuses a symbolic link
 * with an error and asks before an existing file is replaced, both through the Messages responder.
 * Write never shows a message; it reports a failure only through reason and leaves the previous
 * file in place. CopyFrom streams another file into Write.
 */
#include "platform/OutputFile.h"

#include "platform/Messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace OutputFile {

const QString &MsgOverwrite()
{
    static const QString s = QStringLiteral("Die Datei existiert bereits. \nMöchten Sie die Datei überschreiben?");
    return s;
}

namespace {
QString linkReason(const QString &file)
{
    return QStringLiteral("„%1“ ist eine symbolische Verknüpfung; sie wird nicht überschrieben.")
        .arg(QDir::toNativeSeparators(file));
}
} // namespace

bool MayWrite(const QString &file)
{
    const QFileInfo info(file);
    if (info.isSymLink()) {
        Messages::Error(linkReason(file));
        return false;
    }
    // A missing file needs no question; for an existing one the installed responder answers, so
    // ConsoleResponder answers No unless configured otherwise.
    return !info.exists() || Messages::Confirm(MsgOverwrite());
}

bool Write(const QString &file, const std::function<bool(QIODevice &)> &writer, QString *reason)
{
    auto fail = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return false;
    };
    // Checked here as well, so a caller that skips MayWrite still never writes to a link.
    if (QFileInfo(file).isSymLink())
        return fail(linkReason(file));
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return fail(out.errorString());
    if (!writer(out)) {
        // After cancelWriting, nothing replaces the target; a writer that gave up without a device
        // error is reported with the fixed text.
        out.cancelWriting();
        return fail(out.error() != QFileDevice::NoError ? out.errorString() : QStringLiteral("abgebrochen"));
    }
    // A write the writer did not check (a full disk, a file size limit) shows here at the latest.
    if (!out.flush() || out.error() != QFileDevice::NoError) {
        // The reason is kept before cancelWriting, so the one reported is the one the flush gave.
        const QString why = out.errorString();
        out.cancelWriting();
        return fail(why);
    }
    if (!out.commit())
        return fail(out.errorString());
    return true;
}

bool CopyFrom(const QString &file, const QString &source, QString *reason)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        if (reason)
            *reason = in.errorString();
        return false;
    }
    return Write(
        file,
        [&in](QIODevice &out) {
            // 64 KiB per piece; left uninitialised because read fills the part that is then
            // written.
            QByteArray buffer(1 << 16, Qt::Uninitialized);
            for (;;) {
                // A negative count is a read error and aborts the copy; zero is the end of the
                // source and lets Write flush and commit.
                const qint64 n = in.read(buffer.data(), buffer.size());
                if (n < 0)
                    return false;
                if (n == 0)
                    return true;
                if (out.write(buffer.constData(), n) != n)
                    return false;
            }
        },
        reason);
}

} // namespace OutputFile
