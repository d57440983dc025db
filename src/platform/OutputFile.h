#pragma once
#include <QString>
#include <functional>

class QIODevice;

// The one way the program writes a file the user named (PDF, PostScript, export, picture): the
// whole content goes into a file beside the target, every write and the final rename are
// checked, and only a complete file replaces the previous one. A symbolic link is never written
// through: the program would change a file the user did not name.
namespace OutputFile {
// The question asked before an existing file is replaced (answered No without --yes).
const QString &MsgOverwrite();
// Refuses a symbolic link; asks before an existing file is replaced. False (with a message for
// the link) when the file must not be written.
bool MayWrite(const QString &file);
// writer fills the device and returns false to give up. False (with reason set) when the
// target is a symbolic link, a write or the final rename failed; the previous file then stays.
bool Write(const QString &file, const std::function<bool(QIODevice &)> &writer, QString *reason = nullptr);
// Write with the content of another file, copied in pieces.
bool CopyFrom(const QString &file, const QString &source, QString *reason = nullptr);
} // namespace OutputFile
