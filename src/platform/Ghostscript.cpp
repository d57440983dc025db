/*
 * Runs a Ghostscript job in a separate helper program and waits for it while the window keeps
 * painting. Run builds the helper's command line: the library file, the program name, -dSAFER,
 * file permissions and then the job's arguments. It sets the job's temporary folder in the
 * environment, collects the merged output up to a limit and kills the helper after the time limit.
 * Afterwards it passes the output through IsChatter to standard error and maps the helper's exit
 * to the header's codes.
 */
#include "platform/Ghostscript.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <cstdio>

namespace Ghostscript {

int TimeoutSeconds()
{
    bool ok = false;
    // " 30 " gives 30. An unset, non-numeric, zero or negative value gives 120.
    const int seconds = qEnvironmentVariable("HALTWEISER_GHOSTSCRIPT_TIMEOUT").trimmed().toInt(&ok);
    return ok && seconds > 0 ? seconds : 120;
}

QString HelperProgram()
{
    // Uses the real application folder, not an override set through AppPaths.
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("haltweiser-gs"));
}

bool IsChatter(const QByteArray &line)
{
    static const QRegularExpression chatter(QStringLiteral(
        "^(?:(?:GPL|AFPL|GNU|Artifex) Ghostscript [0-9.]+ \\(\\d{4}-\\d\\d-\\d\\d\\)"
        "|Copyright \\(C\\) .*"
        "|This software is supplied under .*"
        "|see the file COPYING for details\\."
        "|Loading .* font from .*"
        "|Querying operating system for font files.*"
        "|Processing pages \\d+ through \\d+\\."
        "|Page \\d+)\\s*$"));
    // The whole line must match one of the patterns, with trailing blanks allowed. The bytes are
    // read as Latin-1.
    return chatter.match(QString::fromLatin1(line)).hasMatch();
}

namespace {
// Output of a job kept for standard error; a job that prints without end is cut off here.
constexpr qsizetype kOutputLimit = 256 * 1024;

void reportOutput(const QByteArray &output)
{
    QByteArray shown;
    // Splits at LF and drops a CR from each line's end. Blank and chatter lines are skipped, and
    // the rest is written in one piece.
    for (const QByteArray &line : output.split('\n')) {
        QByteArray l = line;
        if (l.endsWith('\r'))
            l.chop(1);
        if (l.trimmed().isEmpty() || IsChatter(l))
            continue;
        shown += l + '\n';
    }
    if (!shown.isEmpty()) {
        std::fwrite(shown.constData(), 1, size_t(shown.size()), stderr);
        std::fflush(stderr);
    }
}

QByteArray permit(const char *kind, const QString &file)
{
    // Gives for example "--permit-file-read=" followed by the file's absolute path in the file
    // system's encoding.
    return QByteArray("--permit-file-") + kind + '=' + QFile::encodeName(QFileInfo(file).absoluteFilePath());
}
} // namespace

int Run(const QString &libraryFile, const QList<QByteArray> &args) { return Run(libraryFile, args, Job()); }

int Run(const QString &libraryFile, const QList<QByteArray> &args, const Job &job)
{
    // Without a program name there is nothing to run.
    if (args.isEmpty())
        return Failed;
    const QString helper = HelperProgram();
    if (!QFileInfo(helper).isExecutable()) {
        const QByteArray note = "Ghostscript: " + QFile::encodeName(helper) + " fehlt oder ist nicht ausführbar.\n";
        std::fwrite(note.constData(), 1, size_t(note.size()), stderr);
        return HelperMissing;
    }

    // The program name first, then the sandbox, then the job's own arguments.
    QList<QByteArray> all{args.first()};
    // -dSAFER goes in only once, even when the caller passed it already.
    if (!args.contains("-dSAFER"))
        all << "-dSAFER";
    for (const QString &f : job.ReadFiles)
        all << permit("read", f);
    for (const QString &f : job.WriteFiles)
        all << permit("write", f);
    all += args.mid(1);
    // The helper gets the library file first, then the Ghostscript arguments.
    QStringList arguments{libraryFile};
    for (const QByteArray &a : all)
        arguments << QFile::decodeName(a);

    QProcess process;
    process.setProgram(helper);
    process.setArguments(arguments);
    // Standard output and error arrive as one stream, which collect reads.
    process.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!job.TempFolder.isEmpty()) {
        // Ghostscript always lets a job use its temporary folder: that is the job's own.
        const QString tmp = QDir::toNativeSeparators(job.TempFolder);
        for (const char *name : {"TMPDIR", "TEMP", "TMP"})
            env.insert(QString::fromLatin1(name), tmp);
    }
    process.setProcessEnvironment(env);

    QByteArray output;
    auto collect = [&] {
        const QByteArray chunk = process.readAll();
        // Each read is cut so that output never grows past kOutputLimit. Later chunks are still
        // read and thrown away, so the helper's pipe keeps draining.
        if (output.size() < kOutputLimit)
            output += chunk.left(kOutputLimit - output.size());
    };
    QEventLoop loop;
    bool timedOut = false;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&process, &QProcess::readyRead, &loop, collect);
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
        // Only a failed start ends the wait here; a crash ends it through finished.
        if (e == QProcess::FailedToStart)
            loop.quit();
    });
    QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        process.kill();
    });
    process.start(QIODevice::ReadOnly);
    // A helper that has not started within 30 seconds counts as missing.
    if (!process.waitForStarted(30000))
        return HelperMissing;
    // The timer starts only once the helper runs. A job's TimeoutSeconds of 0 uses
    // TimeoutSeconds().
    limit.start((job.TimeoutSeconds > 0 ? job.TimeoutSeconds : TimeoutSeconds()) * 1000);
    // Timers and painting go on; clicks and keys wait until the job is over.
    if (process.state() != QProcess::NotRunning)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Reaps the process after a kill; the last collect picks up output not yet read.
    process.waitForFinished(5000);
    collect();
    reportOutput(output);
    if (timedOut)
        return TimedOut;
    if (process.exitStatus() != QProcess::NormalExit)
        return Failed;
    // 100 and 101 are the helper's codes for a library that did not load and for a missing entry
    // point. Any other non-zero code, or a crash, gives Failed.
    switch (process.exitCode()) {
    case 0: return 0;
    case 100: return NotLoaded;
    case 101: return MissingEntryPoint;
    default: return Failed;
    }
}

} // namespace Ghostscript
