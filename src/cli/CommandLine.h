#pragma once
#include <QString>
#include <QStringList>

// The headless command line: runs the editor's operations without windows. Messages go to
// standard error, the exit code tells success.
namespace CommandLine {
// True when the arguments ask for the headless mode (any argument does).
bool IsHeadless(int argc, char **argv);
// The one file named without an option, to be opened in the editor; empty otherwise.
QString FileToEdit(int argc, char **argv);
QString HelpText();
// Runs the options; the QApplication exists already. Returns the process exit code.
int Run(const QStringList &arguments);
} // namespace CommandLine
