/*
 * Supplies the registry in force and two implementations of it. Instance returns whatever
 * SetInstance installed; otherwise it returns one SystemRegistry, built on first use. The memory
 * registry keeps a flat list of nodes, looked up by backslash path without regard to case. Its
 * handles are each node's list index plus one. Off Windows the machine registry is such a memory
 * registry, filled at construction with the Ghostscript library found on disk. On Windows the four
 * calls go to the Win32 registry below HKEY_LOCAL_MACHINE.
 */
#include "platform/Registry.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QVersionNumber>

#ifdef Q_OS_WIN
#include <string>
#include <windows.h>
#endif

namespace {
Registry *g_registry = nullptr;

// Makes paths comparable: forward slashes become backslashes and trailing backslashes go, so
// "SOFTWARE/GPL Ghostscript/" and "SOFTWARE\GPL Ghostscript" name one key.
QString normalPath(const QString &path)
{
    QString p = path;
    p.replace(QLatin1Char('/'), QLatin1Char('\\'));
    while (p.endsWith(QLatin1Char('\\')))
        p.chop(1);
    return p;
}
} // namespace

Registry &Registry::Instance()
{
    if (g_registry)
        return *g_registry;
    // Built on the first call that finds no installed registry; off Windows, building it searches
    // the library folders.
    static SystemRegistry system;
    return system;
}

void Registry::SetInstance(Registry *registry) { g_registry = registry; }

// ---- in memory ----

MemoryRegistry::Node *MemoryRegistry::node(const QString &path, bool create)
{
    const QString p = normalPath(path);
    // Matches without regard to case, as Windows registry key names do.
    for (Node &n : m_nodes)
        if (n.path.compare(p, Qt::CaseInsensitive) == 0)
            return &n;
    if (!create || p.isEmpty())
        return nullptr;
    const int cut = p.lastIndexOf(QLatin1Char('\\'));
    // The parent is created first, recursively, so adding "A\B\C" also creates "A" and "A\B", each
    // listed as its parent's child.
    if (cut > 0) {
        node(p.left(cut), true);
        // The parent may have moved while the list grew; look it up again.
        node(p.left(cut), false)->children << p.mid(cut + 1);
    }
    m_nodes.append(Node{p, {}, {}});
    return &m_nodes.last();
}

void MemoryRegistry::AddKey(const QString &keyPath) { node(keyPath, true); }

void MemoryRegistry::AddValue(const QString &keyPath, const QString &valueName, const QString &value)
{
    node(keyPath, true)->values.append({valueName, value});
}

Registry::Key MemoryRegistry::OpenKey(const QString &path)
{
    const Node *n = node(path, false);
    if (!n)
        return 0;
    // The first node gets handle 1, so 0 stays free to mean failure. Each open appends one entry,
    // so a key opened twice needs two closes before OpenKeys is back to its count.
    const Key key = Key(n - m_nodes.constData()) + 1;
    m_open << key;
    return key;
}

bool MemoryRegistry::EnumKey(Key key, int index, int bufferChars, QString &name)
{
    // Only handles still listed in m_open are used, so a closed or unknown handle never indexes
    // m_nodes.
    if (!m_open.contains(key) || index < 0)
        return false;
    const Node &n = m_nodes.at(int(key) - 1);
    // The limit counts the terminating zero, as the Windows call does: a 10-letter name needs
    // bufferChars of at least 11.
    if (index >= n.children.size() || n.children.at(index).size() + 1 > bufferChars)
        return false;
    name = n.children.at(index);
    return true;
}

bool MemoryRegistry::ReadText(Key key, const QString &valueName, int bufferBytes, QString &value)
{
    if (!m_open.contains(key))
        return false;
    for (const auto &v : m_nodes.at(int(key) - 1).values)
        if (v.first.compare(valueName, Qt::CaseInsensitive) == 0) {
            // The size is counted in local 8-bit bytes plus the zero, as the ANSI read on Windows
            // counts it: a 4-byte value needs bufferBytes of 5.
            if (v.second.toLocal8Bit().size() + 1 > bufferBytes)
                return false;
            value = v.second;
            return true;
        }
    // A missing value and a buffer that is too small both return false and leave value as it was.
    return false;
}

// Removes one entry only, so a key opened twice still counts as open once.
void MemoryRegistry::CloseKey(Key key) { m_open.removeOne(key); }

// ---- this machine ----

QString SystemRegistry::FindGhostscriptLibrary(const QStringList &folders, QString *version)
{
    // Only names that end in a dotted number match; the bare libgs.so and a name like
    // libgs.so.10.tmp are skipped.
    static const QRegularExpression versioned(QStringLiteral("^libgs\\.so\\.(\\d+(?:\\.\\d+)*)$"));
    QString best, bestText;
    QVersionNumber bestVersion;
    // Folders are searched in the given order, and only a strictly better match replaces the best
    // one, so on a full tie the earlier folder wins.
    for (const QString &folder : folders) {
        const QDir dir(folder);
        for (const QFileInfo &fi : dir.entryInfoList({QStringLiteral("libgs.so*")}, QDir::Files)) {
            const QRegularExpressionMatch m = versioned.match(fi.fileName());
            if (!m.hasMatch())
                continue;
            const QVersionNumber v = QVersionNumber::fromString(m.captured(1));
            // libgs.so.10.00 beats its link libgs.so.10: same library, fuller version.
            if (best.isEmpty() || v > bestVersion || (v == bestVersion && m.captured(1).size() > bestText.size())) {
                best = fi.absoluteFilePath();
                bestVersion = v;
                bestText = m.captured(1);
            }
        }
    }
    // version gets the text as written in the file name ("10.00"), not the parsed number, and is
    // left empty when nothing matched.
    if (version)
        *version = bestText;
    return best;
}

QString SystemRegistry::GhostscriptDll()
{
    // Uses its own SystemRegistry rather than Instance, so a registry installed for a test does
    // not change this answer.
    static SystemRegistry system;
    // AFPL is tried before GPL; the first that yields a non-empty GS_DLL is returned.
    for (const char *base : {"SOFTWARE\\AFPL Ghostscript", "SOFTWARE\\GPL Ghostscript"}) {
        const QString path = QLatin1String(base);
        const Key key = system.OpenKey(path);
        if (!key)
            continue;
        QString version, dll;
        // Only the first sub-key is read, however many versions are listed. The name must fit in
        // 255 characters and the value in 4095 bytes.
        if (system.EnumKey(key, 0, 256, version))
            if (const Key sub = system.OpenKey(path + QLatin1Char('\\') + version)) {
                system.ReadText(sub, QStringLiteral("GS_DLL"), 4096, dll);
                system.CloseKey(sub);
            }
        system.CloseKey(key);
        if (!dll.isEmpty())
            return dll;
    }
    return QString();
}

SystemRegistry::SystemRegistry()
{
#ifndef Q_OS_WIN
    QStringList folders;
    // LD_LIBRARY_PATH folders come before the fixed system folders; empty entries, as between
    // "::", are skipped.
    for (const QString &p : qEnvironmentVariable("LD_LIBRARY_PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        folders << p;
    folders << QStringLiteral("/usr/lib/x86_64-linux-gnu") << QStringLiteral("/usr/lib/aarch64-linux-gnu")
            << QStringLiteral("/usr/lib64") << QStringLiteral("/usr/lib") << QStringLiteral("/usr/local/lib");
    QString version;
    const QString library = FindGhostscriptLibrary(folders, &version);
    // The version becomes the sub-key name, where GhostscriptDll's EnumKey at index 0 finds it.
    if (!library.isEmpty())
        AddValue(QStringLiteral("SOFTWARE\\GPL Ghostscript\\") + version, QStringLiteral("GS_DLL"), library);
#endif
}

#ifdef Q_OS_WIN
Registry::Key SystemRegistry::OpenKey(const QString &path)
{
    HKEY key = nullptr;
    // The path is passed as UTF-16 to the wide call, opened for reading only.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, reinterpret_cast<LPCWSTR>(normalPath(path).utf16()), 0, KEY_READ, &key)
        != ERROR_SUCCESS)
        return 0;
    // The HKEY itself serves as the handle.
    return Key(key);
}

bool SystemRegistry::EnumKey(Key key, int index, int bufferChars, QString &name)
{
    if (bufferChars <= 0)
        return false;
    std::wstring buffer(size_t(bufferChars), L'\0');
    // size goes in as the buffer length in characters, zero included, and comes back as the name's
    // length without the zero. Exactly that many characters are taken.
    DWORD size = DWORD(bufferChars);
    if (RegEnumKeyExW(HKEY(key), DWORD(index), buffer.data(), &size, nullptr, nullptr, nullptr, nullptr)
        != ERROR_SUCCESS)
        return false;
    name = QString::fromWCharArray(buffer.data(), int(size));
    return true;
}

bool SystemRegistry::ReadText(Key key, const QString &valueName, int bufferBytes, QString &value)
{
    if (bufferBytes <= 0)
        return false;
    QByteArray buffer(bufferBytes, '\0');
    DWORD size = DWORD(bufferBytes);
    DWORD type = 0;
    // The ANSI call reads in the local code page, matching toLocal8Bit on the way in and
    // fromLocal8Bit below. Only the two string types are accepted.
    if (RegQueryValueExA(HKEY(key), valueName.toLocal8Bit().constData(), nullptr, &type,
                         reinterpret_cast<LPBYTE>(buffer.data()), &size) != ERROR_SUCCESS
        || (type != REG_SZ && type != REG_EXPAND_SZ))
        return false;
    // The text is read up to its first zero byte.
    value = QString::fromLocal8Bit(buffer.constData());
    return true;
}

void SystemRegistry::CloseKey(Key key) { RegCloseKey(HKEY(key)); }
#endif
