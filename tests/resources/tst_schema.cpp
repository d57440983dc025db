// The schema that stands beside the program (and is copied beside every saved document) must
// accept everything the program writes and every older document it can still read, and must
// reject documents whose structure the reader would misread.
#include "Version.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QtTest>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlschemas.h>
#include <libxml/xmlversion.h>

namespace {

#if LIBXML_VERSION >= 21200
using ErrorPtr = const xmlError *;
#else
using ErrorPtr = xmlErrorPtr;
#endif

// Collects libxml2's messages instead of letting them go to stderr.
void CollectError(void *userData, ErrorPtr error)
{
    // Each message is appended to the QStringList passed as userData, trimmed so that the joined
    // report carries no trailing line ends. A call without a list, error or message text adds
    // nothing.
    if (userData && error && error->message)
        static_cast<QStringList *>(userData)->append(QString::fromUtf8(error->message).trimmed());
}

// No network, no entity substitution, no external DTD: the same restrictions as the program.
constexpr int kParseOptions = XML_PARSE_NONET;

// The opening of every built document: the ISO-8859-1 declaration, the fixed comment line, and the
// Header root with its xsi schema-location attribute. Header is left open, so callers append the
// content and the closing tag.
const QByteArray kHeaderStart =
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
    "<!-- Dies ist eine automatisch erstellte Datei - Bitte nicht aendern -->\n"
    "<Header xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xsi:noNamespaceSchemaLocation=\"haltweis.xsd\">\n";

// Wraps the content in STRUCTUREDATEN_0 after a Version element and closes the root. For example,
// Document(QByteArray()) gives a structure that holds only its version.
QByteArray Document(const QByteArray &structureContent)
{
    return kHeaderStart + "<STRUCTUREDATEN_0><Version>2.0.0.0</Version>" + structureContent
        + "</STRUCTUREDATEN_0></Header>\n";
}

// A TRACK with its leading values in a fixed order (Row1, an empty Row2, No, an empty Annotation,
// a Reference with inner spaces), followed by the given trains.
QByteArray Track(const QByteArray &trains)
{
    return "<TRACK><Row1>a;b;c;Bonn Hbf</Row1><Row2/><No>Gleis 1</No><Annotation/>"
           "<Reference> A   B</Reference>" + trains + "</TRACK>";
}

// Values come before wagons, because the schema checks the order of children (see the "train
// values out of order" row).
QByteArray Train(const QByteArray &values, const QByteArray &wagons = QByteArray())
{
    return "<TRAIN>" + values + wagons + "</TRAIN>";
}

// A fully populated wagon, including the nested TrainLimit. Rows that need a valid wagon use it so
// that only their own defect can make the document invalid.
const QByteArray kWagon =
    "<WAGGON><IsWaggon>true</IsWaggon><No>3</No><Type>2</Type><Length>2</Length><Symbols/>"
    "<SymbolsRegio/><DiffDest/><GridCol>7</GridCol><GridRow>2</GridRow><TrainLimit><From>0</From>"
    "<AndOr/><To>0</To><Placeholder/><UseLimitation>false</UseLimitation></TrainLimit>"
    "<WaggonAlign>0</WaggonAlign><DiffWidthIndex>0</DiffWidthIndex></WAGGON>";

// Walks the siblings starting at first and returns the trimmed text of the first comment node. It
// returns an empty string when no comment is among them. The content from libxml2 is freed once it
// has been copied into the QString.
QString FirstCommentAmong(xmlNodePtr first)
{
    for (xmlNodePtr n = first; n; n = n->next)
        if (n->type == XML_COMMENT_NODE) {
            xmlChar *text = xmlNodeGetContent(n);
            const QString s = QString::fromUtf8(reinterpret_cast<const char *>(text)).trimmed();
            xmlFree(text);
            return s;
        }
    return QString();
}

// Pre-order walk over node, its following siblings and all their descendants, collecting the
// untrimmed text content of each element called name in document order. Called with the root
// element, this covers the whole tree.
QStringList ElementTexts(xmlNodePtr node, const char *name)
{
    QStringList out;
    for (xmlNodePtr n = node; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE)
            continue;
        if (xmlStrEqual(n->name, BAD_CAST name)) {
            xmlChar *text = xmlNodeGetContent(n);
            out << QString::fromUtf8(reinterpret_cast<const char *>(text));
            xmlFree(text);
        }
        out << ElementTexts(n->children, name);
    }
    return out;
}

} // namespace

// initTestCase parses the schema once into m_schema, which every validation of every row reuses;
// cleanupTestCase frees it.
class TestSchema : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void acceptsWrittenAndOlderDocuments_data();
    void acceptsWrittenAndOlderDocuments();
    void rejectsMalformedStructure_data();
    void rejectsMalformedStructure();
    void carriesProgramVersion();
    void fixturesAreLatin1WithEscapedArrow();

private:
    // Validates a parsed document; false with the messages in errors when it does not validate.
    bool validate(xmlDocPtr doc, QStringList &errors);
    // Parses the bytes and then validates them. A document that is not well-formed gives a null
    // doc, so the result is false and errors holds only the parser's messages.
    bool validateBytes(const QByteArray &bytes, QStringList &errors);

    // The schema beside the test executable. It is set in initTestCase and read again as plain XML
    // by carriesProgramVersion.
    QString m_schemaPath;
    // Null until initTestCase parses the schema successfully; it is freed in cleanupTestCase.
    xmlSchemaPtr m_schema = nullptr;
};

void TestSchema::initTestCase()
{
    // The schema is looked up in the application directory, where it stands beside the program.
    m_schemaPath = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("haltweis.xsd"));
    QVERIFY2(QFile::exists(m_schemaPath), qPrintable(m_schemaPath));

    QStringList errors;
    // The global handler points at the local errors list, so it must be removed (as it is after
    // the parse) before this function returns; otherwise libxml2 would keep a pointer to a
    // destroyed list.
    xmlSetStructuredErrorFunc(&errors, CollectError);
    xmlSchemaParserCtxtPtr pctx = xmlSchemaNewParserCtxt(QFile::encodeName(m_schemaPath).constData());
    QVERIFY(pctx);
    xmlSchemaSetParserStructuredErrors(pctx, CollectError, &errors);
    // The parser context is only needed for parsing: it is freed right away, while the parsed
    // schema stays in m_schema.
    m_schema = xmlSchemaParse(pctx);
    xmlSchemaFreeParserCtxt(pctx);
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    // On failure, every collected message becomes the failure text.
    QVERIFY2(m_schema, qPrintable(errors.join(QLatin1Char('\n'))));
}

void TestSchema::cleanupTestCase()
{
    // initTestCase may have failed before parsing, leaving the pointer null.
    if (m_schema)
        xmlSchemaFree(m_schema);
    m_schema = nullptr;
}

// Takes over doc and frees it on every path once it is non-null. Only a return code of 0 counts as
// valid; positive codes (invalid) and negative codes (internal error) both give false.
bool TestSchema::validate(xmlDocPtr doc, QStringList &errors)
{
    if (!doc)
        return false;
    // A fresh validation context per document, bound to the shared schema, so that messages from
    // one row never mix with another's.
    xmlSchemaValidCtxtPtr vctx = xmlSchemaNewValidCtxt(m_schema);
    if (!vctx) {
        xmlFreeDoc(doc);
        errors << QStringLiteral("no validation context");
        return false;
    }
    // Validation messages go straight to errors through the context, so no global handler is
    // installed here.
    xmlSchemaSetValidStructuredErrors(vctx, CollectError, &errors);
    const int rc = xmlSchemaValidateDoc(vctx, doc);
    xmlSchemaFreeValidCtxt(vctx);
    xmlFreeDoc(doc);
    return rc == 0;
}

// The encoding argument is null, so the ISO-8859-1 named in the declaration decides how bytes are
// read. "document.xml" only names the input in messages.
bool TestSchema::validateBytes(const QByteArray &bytes, QStringList &errors)
{
    xmlSetStructuredErrorFunc(&errors, CollectError);
    xmlDocPtr doc = xmlReadMemory(bytes.constData(), int(bytes.size()), "document.xml", nullptr,
                                  kParseOptions);
    // Removed before validating, because the handler points at the caller's list.
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    return validate(doc, errors);
}

// One row per document given as raw bytes, so that the Latin-1 encoding of the fixtures reaches
// the parser unchanged.
void TestSchema::acceptsWrittenAndOlderDocuments_data()
{
    QTest::addColumn<QByteArray>("document");

    const QDir data(QStringLiteral(HALTWEISER_TEST_DATA));
    for (const char *name : {"transfer_minimal.xml", "transfer_full.xml", "transfer_old.xml"}) {
        QFile f(data.filePath(QString::fromLatin1(name)));
        // A missing fixture fails the data function instead of silently dropping its row.
        QVERIFY2(f.open(QIODevice::ReadOnly), name);
        QTest::newRow(name) << f.readAll();
    }

    // What a new document holds right after it is created, before anything is written into it.
    QTest::newRow("root only") << (kHeaderStart + "</Header>\n");
    // A structure holding only its Version element, with no tracks.
    QTest::newRow("structure without tracks") << Document(QByteArray());
    // The schema must allow the Version element to be absent, and a track with no trains.
    QTest::newRow("no version element")
        << (kHeaderStart + "<STRUCTUREDATEN_0>" + Track(QByteArray()) + "</STRUCTUREDATEN_0></Header>");
    // Older documents may lack anything the reader has a default for.
    QTest::newRow("train and wagon with few values")
        << Document(Track(Train("<Time>7.5</Time><Type>IC</Type>",
                                "<WAGGON><Type>&amp;lt;</Type><Length>1</Length></WAGGON><WAGGON/>")));
    // Empty elements where numbers are expected, an uppercase TRUE, a padded "-1" and a "+3" must
    // pass. So must a comma as the decimal mark, and the word "ja" in the showcase's Order,
    // although the same word in a train flag is rejected below.
    QTest::newRow("empty numbers and flags, reals with comma")
        << Document(Track(Train("<GridRow/><TrainBeginIndex></TrainBeginIndex><SecondDestination>TRUE"
                                "</SecondDestination><ThirdFourthDestination> -1 </ThirdFourthDestination>"
                                "<TrainTypeIndex>+3</TrainTypeIndex>"))
                    + "<Showcase><ShowcaseRows><PaperFormat_Height>29,7</PaperFormat_Height>"
                      "<Order>ja</Order></ShowcaseRows></Showcase>");
    // CR, LF, tabs and spaces between elements are accepted, and so is a track holding only No.
    QTest::newRow("any whitespace between elements")
        << Document("\n  <TRACK>\r\n\t<No>1</No>\n  <TRAIN>\n <Time>1</Time>\n" + kWagon
                    + "\n</TRAIN>\n</TRACK>\n");
}

// On failure, all messages joined with line breaks are the report.
void TestSchema::acceptsWrittenAndOlderDocuments()
{
    QFETCH(QByteArray, document);
    QStringList errors;
    QVERIFY2(validateBytes(document, errors), qPrintable(errors.join(QLatin1Char('\n'))));
}

// The second column is text that some message must contain. An empty text only requires that some
// message was produced.
void TestSchema::rejectsMalformedStructure_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("expectedInMessage");

    // A valid train reused by several rows, so that each row breaks exactly one rule.
    const QByteArray train = Train("<Time>08.00</Time><Type>RE</Type>", kWagon);
    // An unknown element after the track, directly in the structure.
    QTest::newRow("unknown element in structure")
        << Document(Track(train) + "<Bahnsteig/>") << QStringLiteral("Bahnsteig");
    QTest::newRow("unknown element in wagon")
        << Document(Track(Train("<Time>1</Time>", "<WAGGON><IsWaggon>true</IsWaggon><Farbe>rot</Farbe></WAGGON>")))
        << QStringLiteral("Farbe");
    // A TRAIN directly in the structure, without its enclosing TRACK.
    QTest::newRow("train outside a track") << Document(train) << QStringLiteral("TRAIN");
    // A wagon is only accepted inside a train.
    QTest::newRow("wagon directly in a track")
        << Document("<TRACK><No>1</No>" + kWagon + "</TRACK>") << QStringLiteral("WAGGON");
    // Nesting that runs the wrong way round: a track inside a train.
    QTest::newRow("track inside a train")
        << Document(Track(Train("<Time>1</Time>" + Track(QByteArray())))) << QStringLiteral("TRACK");
    // The root has another name.
    QTest::newRow("wrong root")
        << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<Kopf><STRUCTUREDATEN_0/></Kopf>")
        << QStringLiteral("Kopf");
    // The structure element alone, without the Header root.
    QTest::newRow("structure as root")
        << QByteArray("<?xml version=\"1.0\"?><STRUCTUREDATEN_0><Version>2.0.0.0</Version></STRUCTUREDATEN_0>")
        << QStringLiteral("STRUCTUREDATEN_0");
    // Header in a default namespace does not match, since the documents use no namespace.
    QTest::newRow("root in a namespace")
        << QByteArray("<?xml version=\"1.0\"?><Header xmlns=\"urn:haltweiser\"/>") << QStringLiteral("Header");
    // The structure element may occur at most once.
    QTest::newRow("two structure elements")
        << (kHeaderStart + "<STRUCTUREDATEN_0/><STRUCTUREDATEN_0/></Header>") << QStringLiteral("STRUCTUREDATEN_0");
    // The Showcase element may occur at most once.
    QTest::newRow("two showcases")
        << Document("<Showcase/><Showcase/>") << QStringLiteral("Showcase");
    // Type before Time: the order of train values is enforced, and the message names the element
    // that came out of order.
    QTest::newRow("train values out of order")
        << Document(Track(Train("<Type>RE</Type><Time>08.00</Time>"))) << QStringLiteral("Time");
    // A word where an integer is expected.
    QTest::newRow("text in an integer")
        << Document(Track(Train("<Time>1</Time><GridRow>zwei</GridRow>"))) << QStringLiteral("GridRow");
    // The same word the showcase Order accepts is rejected in a train flag.
    QTest::newRow("word in a train flag")
        << Document(Track(Train("<SecondDestination>ja</SecondDestination>")))
        << QStringLiteral("SecondDestination");
    // Value elements take no attributes.
    QTest::newRow("attribute on a value element")
        << Document(Track(Train("<Time zone=\"MEZ\">1</Time>"))) << QStringLiteral("zone");
    // The mismatched end tag makes parsing fail, so only parser messages exist and no schema
    // message can be expected.
    QTest::newRow("not well-formed")
        << Document("<TRACK><No>1</TRACK>") << QString();
}

// Requires a failing validation with at least one message, and the expected text in the joined
// messages when one is given.
void TestSchema::rejectsMalformedStructure()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, expectedInMessage);
    QStringList errors;
    QVERIFY(!validateBytes(document, errors));
    QVERIFY(!errors.isEmpty());
    if (!expectedInMessage.isEmpty())
        QVERIFY2(errors.join(QLatin1Char('\n')).contains(expectedInMessage), qPrintable(errors.join(QLatin1Char('\n'))));
}

// The program accepts a schema file only when its version comment matches the program: both the
// first comment of the file and the first comment inside its root carry the version.
void TestSchema::carriesProgramVersion()
{
    // The schema is read as plain XML, not as a schema, so that its comments can be reached. The
    // document's children include the comments before the root.
    xmlDocPtr doc = xmlReadFile(QFile::encodeName(m_schemaPath).constData(), nullptr, kParseOptions);
    QVERIFY(doc);
    const QString fileComment = FirstCommentAmong(doc->children);
    xmlNodePtr root = xmlDocGetRootElement(doc);
    // A missing root gives an empty string, which then fails the comparison.
    const QString rootComment = root ? FirstCommentAmong(root->children) : QString();
    // Freed before the comparisons, because a failing QCOMPARE returns from the function at once.
    xmlFreeDoc(doc);
    QCOMPARE(fileComment, QStringLiteral(HALTWEISER_VERSION_TEXT));
    QCOMPARE(rootComment, QStringLiteral(HALTWEISER_VERSION_TEXT));
}

// The fixtures stand for files written by the program: ISO-8859-1 with umlauts, and the left
// arrow's four characters "&lt;" escaped once more by the XML layer.
void TestSchema::fixturesAreLatin1WithEscapedArrow()
{
    // The fullest fixture is the one that holds both an umlaut and the escaped arrow.
    const QString path = QDir(QStringLiteral(HALTWEISER_TEST_DATA)).filePath(QStringLiteral("transfer_full.xml"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The raw bytes are checked before parsing: the declaration and the comment line exactly as
    // the program writes them.
    QVERIFY(bytes.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                             "<!-- Dies ist eine automatisch erstellte Datei - Bitte nicht aendern -->\n"));
    // The umlaut must be a single Latin-1 byte, not UTF-8.
    QVERIFY(bytes.contains("K\xf6ln Hbf"));

    // libxml2 converts the declared ISO-8859-1 to UTF-8, so the fromUtf8 in ElementTexts yields
    // the umlaut correctly.
    xmlDocPtr doc = xmlReadFile(QFile::encodeName(path).constData(), nullptr, kParseOptions);
    QVERIFY(doc);
    xmlNodePtr root = xmlDocGetRootElement(doc);
    const QStringList stations = ElementTexts(root, "StationName");
    const QStringList types = ElementTexts(root, "Type");
    // Freed before comparing, so that a failing check leaves nothing allocated.
    xmlFreeDoc(doc);
    // Exactly one StationName in the whole fixture.
    QCOMPARE(stations, QStringList{QStringLiteral("Köln Hbf")});
    // The file holds the text "&amp;lt;", so a single XML unescaping leaves the four characters
    // "&lt;".
    QVERIFY(types.contains(QStringLiteral("&lt;")));
}

// A QCoreApplication is enough: nothing here needs a GUI, and applicationDirPath locates the
// schema.
QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
