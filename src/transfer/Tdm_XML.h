#pragma once
#include <QByteArray>
#include <QString>

typedef struct _xmlDoc xmlDoc;

// The XML data module: the transfer document shared by every load and save, and the schema
// document read only for its version comment. It also owns the one way documents are read
// here: fully parsed in memory, no external entity, no document type with entities or an
// external subset, never the network.
class Tdm_XML {
public:
    static Tdm_XML &Instance();
    ~Tdm_XML();
    Tdm_XML(const Tdm_XML &) = delete;
    Tdm_XML &operator=(const Tdm_XML &) = delete;

    // xmldoc_ExportData: the transfer document, or null while inactive. Activating frees the
    // previous document.
    xmlDoc *ExportData() const { return m_exportData; }
    void ActivateExportData(xmlDoc *doc);
    // Frees the document, but only when it is still the given one (a later reader or writer may
    // have taken the module over).
    void DeactivateExportData(xmlDoc *doc);

    // xmldoc_schema: the schema file last read for its version comment.
    xmlDoc *SchemaDoc() const { return m_schema; }
    void ActivateSchema(xmlDoc *doc);
    void DeactivateSchema();

    // Parses the bytes into a tree; url names the document in messages. Null with the parser's
    // message when the text is not well-formed or declares entities or an external subset.
    static xmlDoc *Parse(const QByteArray &bytes, const QString &url, QString &message);
    // Reads the whole file and parses it as above, for reading only: the tree must not be changed.
    static xmlDoc *ReadFile(const QString &path, QString &message);
    // Validates the tree against the schema file (read the same way); false with the parser's
    // or validator's messages.
    static bool Validate(xmlDoc *doc, const QString &schemaPath, QString &message);

private:
    Tdm_XML() = default;
    xmlDoc *m_exportData = nullptr;
    xmlDoc *m_schema = nullptr;
};
