#pragma once
#include <QList>
#include <QString>
#include <memory>

class QWidget;
class TORShowCase;
class TORTrack;
typedef struct _xmlDoc xmlDoc;

// The transfer data file: an ISO-8859-1 XML document with root "Header", validated against the
// schema "haltweis.xsd" beside it. libxml2 does the parsing, validation and writing; no external
// entity is ever loaded and the network is never used.

// Shared helpers of the readers and writers.
class TORXML_Handle {
public:
    virtual ~TORXML_Handle() = default;
    // The text of a new, empty document (declaration, comment, Header element).
    static QString HeaderText();
    // True when the schema file's first comment below its root equals the program version (or it
    // has no comment); false with its message when the file is missing.
    static bool SchemaMatchesVersion(const QString &schemaPath);
};

// Reads or writes one transfer file. Load mode parses and validates the whole file first and
// hands the result over only when everything succeeded, so a failed open loses nothing; save
// mode writes a temporary file beside the target and renames it over the target.
class TORXML_Data : public TORXML_Handle {
public:
    // Save mode: builds the document from the track list (the train store is never written) and
    // the presenter's order record. Call Save() to write it.
    TORXML_Data(QWidget *owner, const QString &fileName, const QString &folder,
                const QList<TORTrack *> *tracks);
    // Load mode: reads and validates the file at once (messages as the program shows them).
    TORXML_Data(QWidget *owner, const QString &fileName, const QString &folder);
    ~TORXML_Data() override;

    // Save mode: creates the folder if needed and writes the file; false (with the program's
    // message) when anything failed; the previous file is then untouched.
    bool Save();
    // Save mode: writes the same document to another file (a backup), without any message;
    // false with the reason. Links at that path are refused.
    bool SaveCopy(const QString &path, QString &reason);
    // Save mode: the document was built completely and can be written.
    bool Built() const;

    // Load mode results.
    bool Loaded() const { return m_loaded; }         // parsed, valid, version accepted, read
    bool NewerVersion() const { return m_newer; }   // refused: written by a newer program
    // The tracks read (owned by the caller afterwards; without the train store).
    QList<TORTrack *> *TakeTracks();
    // The order record read, or null when the file has none.
    std::unique_ptr<TORShowCase> TakeShowCase();

    bool WriteModel();
    bool ReadModel();

private:
    struct Private;
    std::unique_ptr<Private> d;
    bool m_saving = false;
    bool m_loaded = false;
    bool m_newer = false;
};
