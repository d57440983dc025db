#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The Ghostscript interpreter library, loaded at run time from a file name (never linked, so the
// program starts without it) and driven through its published gsapi_* entry points.
//
// Each job runs in the small helper process haltweiser-gs beside the program: the interpreter
// may run PostScript from outside (a banner), so a job gets a temporary folder of its own, may
// read and write only the files it is given, and is ended after a time limit. The window keeps
// painting meanwhile (user input waits until the job is done).
namespace Ghostscript {
// Codes of our own for a library that cannot be used; the interpreter's are small negatives.
constexpr int NotLoaded = -10000;
constexpr int MissingEntryPoint = -10001;
constexpr int TimedOut = -10002;
constexpr int HelperMissing = -10003;
constexpr int Failed = -1; // the interpreter reported an error

struct Job {
    QStringList ReadFiles;   // the only files the job may read (beside Ghostscript's own)
    QStringList WriteFiles;  // the only files it may write
    QString TempFolder;      // its temporary folder (TMPDIR); empty: the library's default
    int TimeoutSeconds = 0;  // 0: TimeoutSeconds()
};

// Seconds a job may take: HALTWEISER_GHOSTSCRIPT_TIMEOUT when set to a positive number, else 120.
int TimeoutSeconds();
// The helper program that runs the jobs.
QString HelperProgram();

// Creates an instance, initialises it with the arguments (the first one is the program name),
// exits and deletes it. The result is 0 when every call returned 0, else one of the codes
// above. With a job, -dSAFER and permissions for exactly its files are added and the run is
// ended after its time limit. The interpreter's errors go to standard error; its greeting and
// font loading notes are dropped, so a command line's output stays clean.
int Run(const QString &libraryFile, const QList<QByteArray> &args);
int Run(const QString &libraryFile, const QList<QByteArray> &args, const Job &job);

// Whether a line of the interpreter's output is only chatter (greeting, font loading, page
// counting), not worth the user's attention.
bool IsChatter(const QByteArray &line);
} // namespace Ghostscript
