#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

// The Ghostscript interpreter library, loaded at run time from a file name (never linked, so the
// program starts without it) and driven through its published gsapi_* entry points.
namespace Ghostscript {
// Codes of our own for a library that cannot be used; the interpreter's are small negatives.
constexpr int NotLoaded = -10000;
constexpr int MissingEntryPoint = -10001;

// Loads the library, creates an instance, initialises it with the arguments (the first one is
// the program name), exits and deletes the instance, and unloads the library again. The result
// is the first non-zero code of creation, initialisation and exit, or 0. The interpreter's own
// output goes to standard error, so a command line's standard output stays clean.
int Run(const QString &libraryFile, const QList<QByteArray> &args);
} // namespace Ghostscript
