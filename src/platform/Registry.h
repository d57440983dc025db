#pragma once
#include <QString>
#include <QStringList>

// Read-only access to the registry below the local-machine root, in the shape of the Windows
// calls: open a key, name a sub-key by its index into a buffer of limited size, read a text value
// of limited size, close the key. Handles are opaque; 0 is never a valid one.
class Registry {
public:
    using Key = quintptr;
    virtual ~Registry() = default;
    // 0 when the key does not exist. path is Windows-style ("SOFTWARE\GPL Ghostscript").
    virtual Key OpenKey(const QString &path) = 0;
    // The name of the sub-key at index; false when there is none or the name needs more than
    // bufferChars characters including the terminating zero.
    virtual bool EnumKey(Key key, int index, int bufferChars, QString &name) = 0;
    // A text value; false when missing or longer than bufferBytes bytes including the zero.
    virtual bool ReadText(Key key, const QString &valueName, int bufferBytes, QString &value) = 0;
    virtual void CloseKey(Key key) = 0;

    // The registry in force: the system's unless a test installed another. Not owned.
    static Registry &Instance();
    static void SetInstance(Registry *registry); // nullptr restores the system's
};

// A registry held in memory: keys by full path, each with its sub-keys in insertion order and its
// text values. Counts the keys still open, so a caller that forgets to close shows up.
class MemoryRegistry : public Registry {
public:
    void AddValue(const QString &keyPath, const QString &valueName, const QString &value);
    void AddKey(const QString &keyPath);

    Key OpenKey(const QString &path) override;
    bool EnumKey(Key key, int index, int bufferChars, QString &name) override;
    bool ReadText(Key key, const QString &valueName, int bufferBytes, QString &value) override;
    void CloseKey(Key key) override;
    int OpenKeys() const { return m_open.size(); }

private:
    struct Node {
        QString path;
        QStringList children;                // names, in order of creation
        QList<QPair<QString, QString>> values;
    };
    Node *node(const QString &path, bool create);
    QList<Node> m_nodes;
    QList<Key> m_open;                        // index + 1 of each open key's node
};

// The registry of this machine. On Windows the real one; elsewhere it presents the Ghostscript
// library found among the system's libraries as SOFTWARE\GPL Ghostscript\<version>\GS_DLL, which
// is all the program asks the registry for.
class SystemRegistry : public MemoryRegistry {
public:
    SystemRegistry();
#ifdef Q_OS_WIN
    Key OpenKey(const QString &path) override;
    bool EnumKey(Key key, int index, int bufferChars, QString &name) override;
    bool ReadText(Key key, const QString &valueName, int bufferBytes, QString &value) override;
    void CloseKey(Key key) override;
#endif
    // The Ghostscript library this machine's registry names (GS_DLL of the first version under
    // AFPL or GPL Ghostscript), whatever registry the program reads through; empty when none.
    // What a printer driver of the system would use.
    static QString GhostscriptDll();
    // The Ghostscript library among the folders given (highest version first) and its version
    // as the file name tells it ("10.00" for libgs.so.10.00); empty when there is none.
    static QString FindGhostscriptLibrary(const QStringList &folders, QString *version = nullptr);
};
