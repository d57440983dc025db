#include "transfer/Tdm_XML.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlschemas.h>

#include <climits>

namespace {

// A broken file can produce thousands of messages; the box shows the first ones.
constexpr int kMaxMessages = 12;

// Collects what the parser, the schema parser and the validator report. The box shows a German
// sentence first (`lead`, what went wrong for the user); the library's own report follows as the
// technical detail, in its words.
struct ErrorCollector {
    QString lead;
    QStringList lines;
    int dropped = 0;

    void Add(const QString &line)
    {
        if (lines.size() < kMaxMessages)
            lines << line;
        else
            ++dropped;
    }
    void Lead(const QString &text)
    {
        if (lead.isEmpty())
            lead = text;
    }
    QString Text() const
    {
        QString text = lead;
        if (!lines.isEmpty()) {
            if (!text.isEmpty())
                text += QStringLiteral("\n\nEinzelheiten:\n");
            text += lines.join(QLatin1Char('\n'));
        }
        if (dropped > 0)
            text += QStringLiteral("\n… (%1 weitere Meldungen)").arg(dropped);
        return text;
    }
};

// The name of a file as the first line of a message names it.
QString shownName(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    return name.isEmpty() ? path : name;
}

QString domainName(int domain)
{
    switch (domain) {
    case XML_FROM_PARSER: return QStringLiteral("parser");
    case XML_FROM_NAMESPACE: return QStringLiteral("namespace");
    case XML_FROM_IO: return QStringLiteral("I/O");
    case XML_FROM_SCHEMASP: return QStringLiteral("Schemas parser");
    case XML_FROM_SCHEMASV: return QStringLiteral("Schemas validity");
    case XML_FROM_I18N: return QStringLiteral("encoding");
    default: return QStringLiteral("XML");
    }
}

// Built like libxml2's own report: "file:line: domain error : message".
QString formatError(const QString &file, int line, const QString &domain, const QString &message)
{
    QString text;
    if (!file.isEmpty())
        text += file + QLatin1Char(':');
    if (line > 0)
        text += QString::number(line) + QLatin1Char(':');
    if (!text.isEmpty())
        text += QLatin1Char(' ');
    return text + domain + QStringLiteral(" error : ") + message.trimmed();
}

void collectError(void *userData, xmlErrorPtr error)
{
    if (!userData || !error || error->level == XML_ERR_WARNING)
        return;
    auto *collector = static_cast<ErrorCollector *>(userData);
    collector->Add(formatError(error->file ? QString::fromUtf8(error->file) : QString(), error->line,
                               domainName(error->domain),
                               error->message ? QString::fromUtf8(error->message)
                                              : QStringLiteral("unknown error")));
}

// What the SAX hooks of one parse need: where to report, and whether they stopped the parse.
struct ParseState {
    ErrorCollector *collector = nullptr;
    QString url;
    bool refused = false;
};

ParseState *stateOf(void *ctx)
{
    auto *ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    return ctxt ? static_cast<ParseState *>(ctxt->_private) : nullptr;
}

void refuse(void *ctx, const QString &message)
{
    auto *ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    ParseState *state = stateOf(ctx);
    if (state) {
        if (!state->refused && state->collector)
            state->collector->Add(formatError(state->url, xmlSAX2GetLineNumber(ctxt),
                                              domainName(XML_FROM_PARSER), message));
        state->refused = true;
    }
    xmlStopParser(ctxt);
}

// Every external entity, DTD or schema part the library would fetch is refused: only the bytes
// handed to Parse and the schema beside the document are ever read.
xmlParserInputPtr refuseExternalEntity(const char *url, const char *, xmlParserCtxtPtr ctxt)
{
    const QString message = QStringLiteral("Externe Datei „%1“ nicht geladen: externe Entitäten "
                                           "werden nicht gelesen")
                                .arg(QString::fromUtf8(url ? url : ""));
    // Without our state (the schema parser's own reads) the library reports the failure itself.
    if (ctxt && stateOf(ctxt))
        refuse(ctxt, message);
    return nullptr;
}

// The transfer format needs no document type. Entity declarations (internal ones can expand
// exponentially, external ones would read other files) and external subsets stop the parse.
void refusingEntityDecl(void *ctx, const xmlChar *name, int, const xmlChar *, const xmlChar *,
                        xmlChar *)
{
    refuse(ctx, QStringLiteral("Entität „%1“ deklariert: Dokumente mit Entitäten werden nicht "
                               "angenommen")
                    .arg(QString::fromUtf8(reinterpret_cast<const char *>(name))));
}

void refusingInternalSubset(void *ctx, const xmlChar *name, const xmlChar *externalId,
                            const xmlChar *systemId)
{
    if (externalId || systemId) {
        refuse(ctx, QStringLiteral("DOCTYPE „%1“ verweist auf die externe Datei „%2“: externe "
                                   "Entitäten werden nicht gelesen")
                        .arg(QString::fromUtf8(reinterpret_cast<const char *>(name)),
                             QString::fromUtf8(reinterpret_cast<const char *>(
                                 systemId ? systemId : externalId))));
        return;
    }
    xmlSAX2InternalSubset(ctx, name, externalId, systemId);
}

void refusingUnparsedEntityDecl(void *ctx, const xmlChar *name, const xmlChar *, const xmlChar *,
                                const xmlChar *)
{
    refusingEntityDecl(ctx, name, 0, nullptr, nullptr, nullptr);
}

// While a document is read: the refusing entity loader and the collector as the library's
// structured error handler; both are restored afterwards.
class ReadGuard {
public:
    explicit ReadGuard(ErrorCollector &collector) : m_previousLoader(nullptr)
    {
        xmlInitParser();
        m_previousLoader = xmlGetExternalEntityLoader();
        xmlSetExternalEntityLoader(refuseExternalEntity);
        xmlSetStructuredErrorFunc(&collector, collectError);
    }
    ~ReadGuard()
    {
        xmlSetStructuredErrorFunc(nullptr, nullptr);
        xmlSetExternalEntityLoader(m_previousLoader);
    }
    ReadGuard(const ReadGuard &) = delete;
    ReadGuard &operator=(const ReadGuard &) = delete;

private:
    xmlExternalEntityLoader m_previousLoader;
};

// No entity substitution, no DTD loading or default attributes, no network, the library's
// normal size limits (no HUGE), white space kept. Documents read from files are never changed,
// so their short texts may be stored compactly (fewer allocations for large files).
constexpr int kParseOptions = XML_PARSE_NONET;
constexpr int kReadOnlyOptions = kParseOptions | XML_PARSE_COMPACT;

xmlDoc *parseBytes(const QByteArray &bytes, const QString &url, ErrorCollector &collector,
                   int options)
{
    if (bytes.isEmpty()) {
        collector.Lead(QStringLiteral("Die Datei „%1“ ist leer.").arg(shownName(url)));
        return nullptr;
    }
    if (bytes.size() > INT_MAX) {
        collector.Lead(QStringLiteral("Die Datei „%1“ ist zu groß, um gelesen zu werden.")
                           .arg(shownName(url)));
        return nullptr;
    }
    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    if (!ctxt) {
        collector.Lead(QStringLiteral("Die Datei „%1“ konnte nicht gelesen werden: zu wenig "
                                      "Speicher.")
                           .arg(shownName(url)));
        return nullptr;
    }
    ParseState state;
    state.collector = &collector;
    state.url = url;
    ctxt->_private = &state;
    ctxt->sax->entityDecl = refusingEntityDecl;
    ctxt->sax->unparsedEntityDecl = refusingUnparsedEntityDecl;
    ctxt->sax->internalSubset = refusingInternalSubset;

    const QByteArray urlBytes = url.toUtf8();
    xmlDoc *doc = xmlCtxtReadMemory(ctxt, bytes.constData(), int(bytes.size()),
                                    urlBytes.constData(), nullptr, options);
    const bool wellFormed = ctxt->wellFormed != 0 && ctxt->nsWellFormed != 0;
    ctxt->_private = nullptr;
    xmlFreeParserCtxt(ctxt);
    if (doc && (state.refused || !wellFormed)) {
        xmlFreeDoc(doc);
        doc = nullptr;
    }
    if (!doc) {
        if (state.refused)
            collector.Lead(QStringLiteral("Die Datei „%1“ wird nicht gelesen: sie deklariert "
                                          "Entitäten oder verweist auf externe Dateien.")
                               .arg(shownName(url)));
        else
            collector.Lead(QStringLiteral("Die Datei „%1“ ist kein gültiges XML-Dokument.")
                               .arg(shownName(url)));
    }
    return doc;
}

xmlDoc *readFile(const QString &path, ErrorCollector &collector)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        collector.Lead(QStringLiteral("Die Datei „%1“ kann nicht geöffnet werden.").arg(shownName(path)));
        collector.Add(formatError(path, 0, domainName(XML_FROM_IO), file.errorString()));
        return nullptr;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        collector.Lead(QStringLiteral("Die Datei „%1“ kann nicht gelesen werden.").arg(shownName(path)));
        collector.Add(formatError(path, 0, domainName(XML_FROM_IO), file.errorString()));
        return nullptr;
    }
    return parseBytes(bytes, path, collector, kReadOnlyOptions);
}

} // namespace

Tdm_XML &Tdm_XML::Instance()
{
    static Tdm_XML module;
    return module;
}

Tdm_XML::~Tdm_XML()
{
    if (m_exportData)
        xmlFreeDoc(m_exportData);
    if (m_schema)
        xmlFreeDoc(m_schema);
}

void Tdm_XML::ActivateExportData(xmlDoc *doc)
{
    if (m_exportData && m_exportData != doc)
        xmlFreeDoc(m_exportData);
    m_exportData = doc;
}

void Tdm_XML::DeactivateExportData(xmlDoc *doc)
{
    if (doc && m_exportData == doc) {
        xmlFreeDoc(m_exportData);
        m_exportData = nullptr;
    }
}

void Tdm_XML::ActivateSchema(xmlDoc *doc)
{
    if (m_schema && m_schema != doc)
        xmlFreeDoc(m_schema);
    m_schema = doc;
}

void Tdm_XML::DeactivateSchema() { ActivateSchema(nullptr); }

xmlDoc *Tdm_XML::Parse(const QByteArray &bytes, const QString &url, QString &message)
{
    ErrorCollector collector;
    xmlDoc *doc = nullptr;
    {
        ReadGuard guard(collector);
        doc = parseBytes(bytes, url, collector, kParseOptions);
    }
    message = doc ? QString() : collector.Text();
    return doc;
}

xmlDoc *Tdm_XML::ReadFile(const QString &path, QString &message)
{
    ErrorCollector collector;
    xmlDoc *doc = nullptr;
    {
        ReadGuard guard(collector);
        doc = readFile(path, collector);
    }
    message = doc ? QString() : collector.Text();
    return doc;
}

bool Tdm_XML::Validate(xmlDoc *doc, const QString &schemaPath, QString &message)
{
    ErrorCollector collector;
    bool valid = false;
    {
        ReadGuard guard(collector);
        // Whatever fails in reading the schema, the user is told it is the schema.
        collector.Lead(QStringLiteral("Das XML-Schema „%1“ kann nicht gelesen werden.")
                           .arg(QDir::toNativeSeparators(schemaPath)));
        xmlDoc *schemaDoc = readFile(schemaPath, collector);
        xmlSchemaParserCtxtPtr parser = schemaDoc ? xmlSchemaNewDocParserCtxt(schemaDoc) : nullptr;
        xmlSchemaPtr schema = nullptr;
        if (parser) {
            xmlSchemaSetParserStructuredErrors(parser, collectError, &collector);
            schema = xmlSchemaParse(parser);
            xmlSchemaFreeParserCtxt(parser);
        }
        if (schema && doc) {
            const QString name = doc->URL ? shownName(QString::fromUtf8(
                                                reinterpret_cast<const char *>(doc->URL)))
                                          : QString();
            collector.lead = QStringLiteral("Die Datei „%1“ entspricht nicht dem XML-Schema „%2“.")
                                 .arg(name, shownName(schemaPath));
            xmlSchemaValidCtxtPtr validator = xmlSchemaNewValidCtxt(schema);
            if (validator) {
                xmlSchemaSetValidStructuredErrors(validator, collectError, &collector);
                const int result = xmlSchemaValidateDoc(validator, doc);
                valid = result == 0;
                xmlSchemaFreeValidCtxt(validator);
            }
        }
        if (schema)
            xmlSchemaFree(schema);
        if (schemaDoc)
            xmlFreeDoc(schemaDoc);
    }
    message = valid ? QString() : collector.Text();
    return valid;
}
