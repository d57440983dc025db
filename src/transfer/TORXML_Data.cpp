/*
 * Converts between the track model in memory and the XML transfer document, using libxml2 for the
 * tree and Qt for files and text. For saving, a constructor parses the header text into a new
 * document and WriteModel fills it with tracks, trains, waggons and the show case. Save and
 * SaveCopy then write that one tree through writeDocument. For loading, a constructor reads the
 * file, validates it against a schema in the document's own folder, and ReadModel checks the
 * version and builds the objects, keeping values in range and collecting notes. While this object
 * lives, the Tdm_XML module holds its document as the active export data; the destructor
 * deactivates it, and the caller takes the tracks and show case only after a successful load.
 */
#include "transfer/TORXML_Data.h"
#include "app/TConfiguration.h"
#include "app/TORMain.h"
#include "grid/TORDataToGrid.h"
#include "model/TORTrack.h"
#include "model/TORTrain.h"
#include "model/TORWaggon.h"
#include "platform/AppPaths.h"
#include "platform/LocaleNumbers.h"
#include "platform/Messages.h"
#include "showcase/TORShowCase.h"
#include "transfer/Tdm_XML.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>

#include <libxml/tree.h>
#include <libxml/xmlsave.h>

#include <climits>
#include <cmath>
#include <cstring>

namespace {

// The schema used when a document names none that can be used; it is always looked up in the
// document's own folder.
const char *const kSchemaFileName = "haltweis.xsd";
// The XML Schema instance namespace, in which the reader looks for the noNamespaceSchemaLocation
// attribute of the root element.
const char *const kXsiNamespace = "http://www.w3.org/2001/XMLSchema-instance";
// Shared by writer and reader: writeTrain stores a blank time as this text, and readTime turns it
// back into an empty time.
const char *const kNoTimeText = "99.99";

// What the model can hold. Every track grid has 100 columns and the objects of a train stand
// from column 7 on; a train cannot begin anywhere else.
constexpr int kGridColumns = 100;
// Together with kGridColumns this gives the range 7 to 99 that a stored TrainBeginIndex must lie
// in.
constexpr int kFirstObjectColumn = 7;
// Grid positions of trains and objects are set again whenever a page is built; a stored one
// only has to be a harmless number.
constexpr int kMaxStoredPosition = 1 << 20;
// Copies and display cases of an order: far more than any station orders, far from overflow.
constexpr int kMaxCopies = 9999;
// Upper bound for ShowCaseType in ReadShowCaseRow; anything outside 0 to 4 becomes 0 and is noted.
constexpr int kMaxShowCaseType = 4; // single to quadruple case; 0 when not given
constexpr double kMaxPaperSize = 100000; // in the unit typed (mm or cm): far beyond any poster
constexpr int kMaxNotes = 12;           // lines of the warning about replaced values

// The message texts are kept in functions so that each failure path shows the same wording.
QString msgCreateFailed() { return QStringLiteral("Anlegen der XML-Daten fehlgeschlagen !"); }
QString msgSaveFailed() { return QStringLiteral("Speichern der XML-Daten fehlgeschlagen !"); }
QString msgLoadFailed() { return QStringLiteral("Laden der XML-Daten fehlgeschlagen !"); }
QString msgNewerVersion()
{
    return QStringLiteral(
        "Die Datei benötigt eine aktuellere HLTW-Version um bearbeitet werden zu können !");
}

// libxml2 takes names and content as unsigned char pointers; this cast spares a reinterpret_cast
// at every call.
const xmlChar *X(const char *text) { return reinterpret_cast<const xmlChar *>(text); }

// Matches elements only, by exact and case-sensitive name, so text, comment and CDATA nodes never
// match.
bool named(const xmlNode *node, const char *name)
{
    return node->type == XML_ELEMENT_NODE &&
           std::strcmp(reinterpret_cast<const char *>(node->name), name) == 0;
}

// ---- writing ----

// Characters XML 1.0 cannot carry at all (control characters, U+FFFE/U+FFFF, broken surrogate
// pairs) would make the saved file unreadable; they are left out. Everything else outside
// Latin-1 is written by the library as a character reference.
bool xmlCharAllowed(const QString &s, int i)
{
    // Works on single UTF-16 code units, so a pair is judged by looking at its neighbour rather
    // than as one character.
    const char16_t c = s.at(i).unicode();
    // Below 0x20 only tab, line feed and carriage return are allowed.
    if (c < 0x20)
        return c == 0x09 || c == 0x0A || c == 0x0D;
    if (c == 0xFFFE || c == 0xFFFF)
        return false;
    // A high surrogate is kept only when a low one follows, and a low one only when a high one
    // precedes it; a lone half at either end of the text is left out.
    if (QChar::isHighSurrogate(c))
        return i + 1 < s.size() && QChar::isLowSurrogate(s.at(i + 1).unicode());
    if (QChar::isLowSurrogate(c))
        return i > 0 && QChar::isHighSurrogate(s.at(i - 1).unicode());
    return true;
}

// Returns the UTF-8 bytes with disallowed code units removed; for example "A", U+0001, "B" gives
// "AB".
QByteArray toXmlText(const QString &s)
{
    // The first scan finds out whether anything has to go, so the common clean text is converted
    // without building a copy.
    for (int i = 0; i < s.size(); ++i) {
        if (!xmlCharAllowed(s, i)) {
            QString clean;
            clean.reserve(s.size());
            for (int j = 0; j < s.size(); ++j)
                if (xmlCharAllowed(s, j))
                    clean.append(s.at(j));
            return clean.toUtf8();
        }
    }
    return s.toUtf8();
}

// Appends <name>text</name>; an empty text gives the empty element <name/>.
bool addText(xmlNode *parent, const char *name, const QString &text)
{
    // Stays empty as an element even when the text was not empty but every character was removed.
    xmlNode *node;
    if (text.isEmpty()) {
        node = xmlNewTextChild(parent, nullptr, X(name), nullptr);
    } else {
        const QByteArray bytes = toXmlText(text);
        // A null content makes libxml2 write the empty element form, the same as for an empty
        // text.
        node = xmlNewTextChild(parent, nullptr, X(name),
                               bytes.isEmpty() ? nullptr : X(bytes.constData()));
    }
    return node != nullptr;
}

bool addAscii(xmlNode *parent, const char *name, const char *text)
{
    return xmlNewTextChild(parent, nullptr, X(name), X(text)) != nullptr;
}

bool addInt(xmlNode *parent, const char *name, int value)
{
    // Sixteen bytes hold any 32-bit value, which takes at most eleven characters with its sign.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", value);
    return addAscii(parent, name, buffer);
}

bool addReal(xmlNode *parent, const char *name, double value)
{
    // Written with the local decimal separator; ReadReal accepts either separator, so files move
    // between systems.
    return addText(parent, name, LocaleNumbers::FloatToStr(value));
}

bool writeWaggon(xmlNode *trainNode, const TORWaggon *w)
{
    // A failed child aborts the whole waggon, and the caller then aborts the train and the save.
    xmlNode *node = xmlNewChild(trainNode, nullptr, X("WAGGON"), nullptr);
    if (!node)
        return false;
    // The && chain stops at the first element that could not be added.
    bool ok = addAscii(node, "IsWaggon", w->IsWaggon ? "true" : "false") &&
              addText(node, "No", w->No) && addText(node, "Type", w->Type) &&
              addInt(node, "Length", w->Length) && addText(node, "Symbols", w->Symbols) &&
              addText(node, "SymbolsRegio", w->SymbolsRegio) &&
              addText(node, "DiffDest", w->DiffDest) && addInt(node, "GridCol", w->GridCol) &&
              addInt(node, "GridRow", w->GridRow);
    if (!ok)
        return false;
    // From, AndOr, To, Placeholder and UseLimitation go inside TrainLimit; WaggonAlign and
    // DiffWidthIndex are added to the waggon itself after it.
    xmlNode *limit = xmlNewChild(node, nullptr, X("TrainLimit"), nullptr);
    return limit && addText(limit, "From", TORWaggon::FullDayName(w->From())) &&
           addText(limit, "AndOr", w->AndOr) &&
           addText(limit, "To", TORWaggon::FullDayName(w->To())) &&
           addText(limit, "Placeholder", w->Placeholder) &&
           addAscii(limit, "UseLimitation", w->UseLimitation ? "true" : "false") &&
           addInt(node, "WaggonAlign", w->WaggonAlign) &&
           addInt(node, "DiffWidthIndex", w->DiffWidthIndex);
}

bool writeTrain(xmlNode *trackNode, TORTrain *t)
{
    xmlNode *node = xmlNewChild(trackNode, nullptr, X("TRAIN"), nullptr);
    if (!node)
        return false;
    // A train without time is stored as "99.99"; the open document keeps its blank time, so a
    // save changes neither what the grid shows nor where a sort puts the train.
    QString time = t->Time.trimmed();
    if (time.isEmpty())
        time = QString::fromLatin1(kNoTimeText);
    QString via;
    // Every line gets a CRLF after it, the last one too; reading splits the text back into lines
    // with TORTrain::SplitLines.
    for (const QString &line : t->DestVia)
        via += line + QStringLiteral("\r\n");
    // The two destination flags are written as "-1" or "0"; textToBool reads any nonzero integer
    // as true, so "-1" comes back as true.
    const bool ok =
        addText(node, "Time", time) && addText(node, "Type", t->Type) &&
        addText(node, "No", t->No) && addText(node, "Name", t->Name) &&
        addText(node, "Anno", t->Anno) && addText(node, "AnnoRawData", t->AnnoRawData) &&
        addText(node, "Dest", t->Dest) && addText(node, "DestVia", via) &&
        addInt(node, "GridRow", t->GridRow) && addInt(node, "TrainBeginIndex", t->TrainBeginIndex) &&
        addText(node, "LH", t->LH) &&
        addAscii(node, "SecondDestination", t->SecondDestination ? "-1" : "0") &&
        addAscii(node, "ThirdFourthDestination", t->ThirdFourthDestination ? "-1" : "0") &&
        addInt(node, "TrainTypeIndex", t->TrainTypeIndex) && addText(node, "Type2", t->Type2) &&
        addText(node, "No2", t->No2) && addText(node, "Type3", t->Type3) &&
        addText(node, "No3", t->No3) && addText(node, "Type4", t->Type4) &&
        addText(node, "No4", t->No4) && addInt(node, "TrainAlignment", t->TrainAlignment);
    if (!ok)
        return false;
    // A null waggon fails the save instead of being skipped, so no train is ever written partly.
    for (const TORWaggon *w : t->Waggons())
        if (!w || !writeWaggon(node, w))
            return false;
    return true;
}

bool writeTrack(xmlNode *structure, const TORTrack *track)
{
    xmlNode *node = xmlNewChild(structure, nullptr, X("TRACK"), nullptr);
    if (!node)
        return false;
    if (!(addText(node, "Row1", track->Row1) && addText(node, "Row2", track->Row2) &&
          addText(node, "No", track->No) && addText(node, "Annotation", track->Annotation) &&
          addText(node, "Reference", track->Reference)))
        return false;
    // Trains are written in list order; the reader appends them in the same order.
    for (TORTrain *t : track->Trains)
        if (!t || !writeTrain(node, t))
            return false;
    return true;
}

bool writeShowCase(xmlNode *structure, const TORShowCase *sc)
{
    xmlNode *node = xmlNewChild(structure, nullptr, X("Showcase"), nullptr);
    if (!node)
        return false;
    // An empty station name or order occasion is written as a placeholder text; on reading, only
    // the occasion, material and language get a default back, so a blank station name comes back
    // as "Bahnhofsname".
    if (!(addText(node, "OrderRangeFrom", sc->OrderRangeFrom) &&
          addText(node, "OrderRangeTo", sc->OrderRangeTo) &&
          addText(node, "StationName", sc->StationName.isEmpty() ? QStringLiteral("Bahnhofsname")
                                                                 : sc->StationName) &&
          addText(node, "OrderOccasion", sc->OrderOccasion.isEmpty()
                                             ? QStringLiteral("Fahrplanwechsel")
                                             : sc->OrderOccasion)))
        return false;
    // Each show case row becomes one ShowcaseRows child of the Showcase element, after its own
    // header fields.
    for (const TORShowCaseRows *r : sc->Rows()) {
        if (!r)
            return false;
        xmlNode *row = xmlNewChild(node, nullptr, X("ShowcaseRows"), nullptr);
        if (!row)
            return false;
        // Order and CompleteTrack are written as "1" or "0"; ReadShowCaseRow reads any non-empty
        // value except "0" as an order, but only "1" as a complete track.
        if (!(addText(row, "Gleis", r->Gleis) &&
              addReal(row, "PaperFormat_Height", r->PaperFormat_Height) &&
              addReal(row, "PaperFormat_Width", r->PaperFormat_Width) &&
              addReal(row, "ShownPaperFormat_Height", r->ShownPaperFormat_Height) &&
              addReal(row, "ShownPaperFormat_Width", r->ShownPaperFormat_Width) &&
              addInt(row, "ShowCaseType", r->ShowCaseType) &&
              addInt(row, "CountTrackIndicator", r->CountTrackIndicator) &&
              addText(row, "Material", r->Material.isEmpty() ? QStringLiteral("BLF") : r->Material) &&
              addAscii(row, "Order", r->Order ? "1" : "0") &&
              addAscii(row, "CompleteTrack", r->CompleteTrack ? "1" : "0") &&
              addText(row, "Language", r->Language.isEmpty() ? QStringLiteral("DE") : r->Language)))
            return false;
    }
    return true;
}

// ---- reading ----

// UTF-8 as libxml2 hands it over. QString::fromUtf8 would drop a leading U+FEFF; a text keeps
// it, so that opening and saving never change what was written.
QString fromUtf8Kept(QByteArrayView bytes)
{
    // Stateless decodes each call on its own, and ConvertInitialBom makes the decoder hand a
    // leading byte order mark back as a character instead of dropping it.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                       QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

// The text of an element: its text and CDATA children joined; null when it has none.
QString textOf(const xmlNode *node)
{
    // Fast path for the usual single text or CDATA child, without copying into a joined buffer.
    const xmlNode *child = node->children;
    if (child && !child->next && (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE))
        return child->content ? fromUtf8Kept(reinterpret_cast<const char *>(child->content))
                              : QString();
    // Mixed content, such as text broken by a comment, is joined from its text and CDATA pieces in
    // document order.
    QByteArray joined;
    for (; child; child = child->next)
        if ((child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) && child->content)
            joined += reinterpret_cast<const char *>(child->content);
    // Without any text child the byte array stays null, so the caller gets a null string and
    // ReadText keeps its default.
    return joined.isNull() ? QString() : fromUtf8Kept(joined);
}

// The platform's boolean conversion: any integer (0 false), or true/false in any case.
bool textToBool(const QString &text, bool &value)
{
    // The words are compared after trimming and without regard to case, so " TRUE " is accepted.
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
        value = true;
        return true;
    }
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
        value = false;
        return true;
    }
    // Otherwise an integer: "0" gives false, and "-1" or any other number gives true; any other
    // text is an error for ReadFlag.
    int number = 0;
    if (!LocaleNumbers::StrToInt(t, number))
        return false;
    value = number != 0;
    return true;
}

// 7.5 -> 07.05; "99.99" (no time) and a blank text -> empty. A missing part becomes "00"
// rather than "0", so that a time read, saved and read again stays the same ("7" -> 00.07).
QString readTime(const QString &text)
{
    // A trimmed copy decides the no-time cases only; the split below works on the untrimmed text.
    const QString trimmedText = text.trimmed();
    if (trimmedText.isEmpty() || trimmedText == QLatin1String(kNoTimeText))
        return QString();
    // Without a dot the whole text is taken as the part after it, so "7" becomes "00.07" and not
    // "07.00".
    const int dot = text.indexOf(QLatin1Char('.'));
    QString before = dot >= 0 ? text.left(dot) : QString();
    QString after = dot >= 0 ? text.mid(dot + 1) : text;
    // A part of one character gets a leading zero and an empty one becomes "00"; parts of two or
    // more characters stay as they are.
    auto pad = [](QString &part) {
        const QString trimmed = part.trimmed();
        if (trimmed.isEmpty())
            part = QStringLiteral("00");
        else if (trimmed.size() < 2)
            part = QLatin1Char('0') + trimmed;
    };
    pad(before);
    pad(after);
    return before + QLatin1Char('.') + after;
}

// Letters, digits and the parts around "/" of the train numbers kept by older files.
QString lettersOf(const QString &x)
{
    // Drops every digit and every "/" and keeps all else, inner spaces too: "IC 12/ICE 34" gives
    // "IC ICE".
    QString out;
    for (const QChar c : x.trimmed())
        if (c != QLatin1Char('/') && !(c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            out += c;
    return out.trimmed();
}

QString digitsOf(const QString &x)
{
    // Keeps only ASCII digits, so "IC 12/ICE 34" gives "1234"; callers cut at "/" first when the
    // parts must stay apart.
    QString out;
    for (const QChar c : x.trimmed())
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            out += c;
    return out;
}

QString firstOf(const QString &x)
{
    // Without a "/", indexOf returns -1 and left(-1) returns the whole text, so firstOf("IC 12")
    // is "IC 12".
    const QString t = x.trimmed();
    return t.left(t.indexOf(QLatin1Char('/'))).trimmed();
}

QString restOf(const QString &x)
{
    // Without a "/", mid(0) returns the whole text; with one, "IC 12/ICE 34" gives "ICE 34".
    const QString t = x.trimmed();
    return t.mid(t.indexOf(QLatin1Char('/')) + 1).trimmed();
}

} // namespace

// The header values of one TRAIN while it is read; the train is built from them at the end.
struct TrainValues {
    QString time, type, no, name, anno, annoRawData, dest, lh;
    QString type2, no2, type3, no3, type4, no4;
    QStringList destVia;
    int gridRow = 0;
    // -1 in these three fields means the file did not give the value; ReadTrain keeps it and later
    // steps treat it as "not given".
    int trainBeginIndex = -1;
    int trainTypeIndex = -1;
    int trainAlignment = -1;
    bool secondDestination = false;
    bool thirdFourthDestination = false;
};

// Files older than 1.3.4.2 kept several train numbers in Type, No and LH, letters and digits
// mixed, several numbers joined by "/"; they are spread over the number fields.
void RedistributeOldTrainNumbers(TrainValues &v)
{
    // The fields are copied first, so the branches below work on the file's values while v is
    // being changed.
    const QString type = v.type, no = v.no, lh = v.lh;
    const QString slash(QLatin1Char('/'));
    QString TA, NA, T2A, TB, NB, RB, TC, NC, RC;

    // TA and NA take the first number from Type; with a "/", the part after it is kept whole as
    // T2A for the second number.
    TA = lettersOf(type);
    if (type.contains(slash)) {
        NA = digitsOf(firstOf(type));
        T2A = restOf(type);
    } else {
        NA = digitsOf(type);
    }

    // From No: with a "/" the digits before it and the rest after it; without one, its digits go
    // to NB when Type gave something, and to NA otherwise.
    TB = lettersOf(no);
    if (no.contains(slash)) {
        NB = digitsOf(firstOf(no));
        RB = restOf(no);
    } else if (!TB.isEmpty() || !NA.isEmpty()) {
        NB = digitsOf(no);
    } else {
        NA = digitsOf(no);
    }

    // LH is split the same way; without a "/" its digits fill the next free place, which is NC,
    // T2A or NA depending on what came before.
    TC = lettersOf(lh);
    if (lh.contains(slash)) {
        NC = digitsOf(firstOf(lh));
        RC = restOf(lh);
    } else {
        if (!TB.isEmpty() || !NA.isEmpty()) {
            if (!TC.isEmpty() || !T2A.isEmpty())
                NC = digitsOf(lh);
            else
                T2A = digitsOf(lh);
        }
        if (TB.isEmpty() && NA.isEmpty())
            NA = digitsOf(lh);
    }

    // Worked example: Type "IC", No "123", LH "" gives TA "IC" and NA "123", so the train becomes
    // type "IC", number "123", and no other field changes.
    if (!TA.isEmpty() || !NA.isEmpty()) {
        v.type = TA;
        v.no = NA;
        if (!T2A.isEmpty())
            v.no2 = T2A;
    }

    // Worked example: Type "IC 2021", No "ICE 600" and empty second fields give type "IC" and
    // number "2021" first, then type2 "ICE" and no2 "600" here.
    if (!TB.isEmpty() || !NB.isEmpty()) {
        // The part from No goes to the first of the second or third fields that is still empty,
        // counting those the file already gave.
        if (!v.type2.isEmpty() || !v.no2.isEmpty()) {
            v.type3 = TB;
            v.no3 = NB;
            if (!RB.isEmpty())
                v.no4 = RB;
        } else if (!TB.isEmpty() || !no.isEmpty()) {
            v.type2 = TB;
            v.no2 = NB;
            if (!RB.isEmpty())
                v.no3 = RB;
        } else {
            v.no = NB;
            if (!RB.isEmpty())
                v.no2 = RB;
        }
    }

    // The part from LH goes to the first empty slot among the second, third and fourth numbers;
    // when all three are in use it is not written.
    if (!TC.isEmpty() || !NC.isEmpty()) {
        if (!v.type2.isEmpty() || !v.no2.isEmpty()) {
            if (!v.type3.isEmpty() || !v.no3.isEmpty()) {
                if (v.type4.isEmpty() && v.no4.isEmpty()) {
                    v.type4 = TC;
                    v.no4 = NC;
                }
            } else {
                v.type3 = TC;
                v.no3 = NC;
                if (!RC.isEmpty())
                    v.no4 = RC;
            }
        } else {
            v.type2 = TC;
            v.no2 = NC;
            if (!RC.isEmpty())
                v.no3 = RC;
        }
    }
}

// Holds one document's state for either mode: saveTracks is set when saving, and tracks and
// showCase when loading.
struct TORXML_Data::Private {
    QWidget *owner = nullptr;
    QString folder;
    QString fileName;                         // full path of the document
    // Borrowed from the presenter for the whole life of the save object; the tracks are never
    // deleted here.
    const QList<TORTrack *> *saveTracks = nullptr; // save mode, not owned
    // Owns the read tracks and their trains until TakeTracks releases the list; FreeTracks deletes
    // whatever is still held.
    std::unique_ptr<QList<TORTrack *>> tracks;     // load mode, owned until taken
    std::unique_ptr<TORShowCase> showCase;
    // Set only after the module has taken the document as export data; the destructor hands this
    // pointer back to the module.
    xmlDoc *doc = nullptr; // the data module's document while this object uses it
    bool created = false;
    bool written = false;
    bool oldFile = false;
    // Set by any waggon read without a DiffWidthIndex and never cleared during the read; ReadTrain
    // then gives each such waggon a variant.
    bool waggonsWithoutVariant = false;
    QString readError; // what made reading fail, for the message box
    QString where;     // the record being read ("Gleis „1“"), for the notes
    QStringList notes; // values the reader had to replace, for one warning after reading
    // Notes beyond kMaxNotes are only counted here, so the warning stays short and still tells how
    // many were left out.
    int droppedNotes = 0;

    ~Private() { FreeTracks(); }
    // Deletes the tracks but leaves the pointer null, so callers that go on reading must create a
    // new list.
    void FreeTracks()
    {
        if (tracks)
            qDeleteAll(*tracks);
        tracks.reset();
    }

    // Keeps only the first error in the form "file:line: text"; later failures while unwinding do
    // not overwrite it. Always returns false, so readers can return its result.
    bool Fail(const xmlNode *node, const QString &text)
    {
        if (readError.isEmpty())
            readError = QStringLiteral("%1:%2: %3")
                            .arg(QFileInfo(fileName).fileName())
                            .arg(node ? xmlGetLineNo(node) : 0)
                            .arg(text);
        return false;
    }
    bool ReadInt(const xmlNode *node, int &value)
    {
        const QString text = textOf(node);
        // A blank element leaves the value untouched, so the caller's default stands, for example
        // -1 for TrainBeginIndex.
        if (text.trimmed().isEmpty()) // blank as the schema allows it: not given
            return true;
        // On a parse failure the value may not be used; the caller returns at once and the whole
        // load fails.
        if (!LocaleNumbers::StrToInt(text, value))
            return Fail(node, QStringLiteral("„%1“ ist kein gültiger Ganzzahlwert für <%2>.")
                                  .arg(text, QString::fromUtf8(reinterpret_cast<const char *>(node->name))));
        return true;
    }
    bool ReadReal(const xmlNode *node, double &value)
    {
        const QString text = textOf(node);
        if (text.trimmed().isEmpty()) // blank as the schema allows it: not given
            return true;
        // Stored files carry the decimal separator of the system that wrote them.
        if (!LocaleNumbers::StrToFloatAnySeparator(text, value))
            return Fail(node, QStringLiteral("„%1“ ist kein gültiger Zahlenwert für <%2>.")
                                  .arg(text, QString::fromUtf8(reinterpret_cast<const char *>(node->name))));
        return true;
    }
    // Accepts the same texts as textToBool; a blank element keeps the default, as ReadInt does.
    bool ReadFlag(const xmlNode *node, bool &value)
    {
        const QString text = textOf(node);
        if (text.trimmed().isEmpty()) // blank as the schema allows it: not given
            return true;
        if (!textToBool(text, value))
            return Fail(node, QStringLiteral("„%1“ ist kein gültiger Wahrheitswert für <%2>.")
                                  .arg(text, QString::fromUtf8(reinterpret_cast<const char *>(node->name))));
        return true;
    }
    // A value the model cannot hold was replaced: noted with its place in the file.
    void Note(const xmlNode *node, const QString &text)
    {
        // With 12 notes already kept, the 13th and every later one only raise droppedNotes.
        if (notes.size() >= kMaxNotes) {
            ++droppedNotes;
            return;
        }
        // Notes with a node carry its line number in the file; renames made after reading have no
        // node and show only the record.
        if (node)
            notes << QStringLiteral("Zeile %1 (%2): %3").arg(xmlGetLineNo(node)).arg(where, text);
        else
            notes << QStringLiteral("%1: %2").arg(where, text);
    }
    // Keeps an integer when it lies in [low, high]; otherwise replaces it by `fallback` and, for
    // values the user sees, notes it.
    void Bound(const xmlNode *node, int &value, int low, int high, int fallback,
               const QString &what)
    {
        // The bounds are inclusive; with low -1 and high INT_MAX only values below -1 are
        // replaced.
        if (value >= low && value <= high)
            return;
        // An empty label replaces the value without a note, for fields that are set again when a
        // page is built.
        if (!what.isEmpty())
            Note(node, QStringLiteral("%1 %2 liegt außerhalb von %3 bis %4; %5 wird verwendet.")
                           .arg(what, QString::number(value), QString::number(low),
                                QString::number(high), QString::number(fallback)));
        value = fallback;
    }
    void BoundReal(const xmlNode *node, double &value, const QString &what)
    {
        // NaN and infinities fail isfinite and are replaced by 0 like any size outside 0 to
        // 100000.
        if (std::isfinite(value) && value >= 0 && value <= kMaxPaperSize)
            return;
        Note(node, QStringLiteral("%1 %2 liegt außerhalb von 0 bis %3; 0 wird verwendet.")
                       .arg(what, LocaleNumbers::FloatToStr(value),
                            LocaleNumbers::FloatToStr(kMaxPaperSize)));
        value = 0;
    }
    // Empty when nothing was replaced, which the loading constructor uses to decide whether to
    // warn at all.
    QString NotesText() const
    {
        if (notes.isEmpty())
            return QString();
        QString text = QStringLiteral("Beim Lesen von „%1“ wurde Folgendes angepasst:\n")
                           .arg(QFileInfo(fileName).fileName()) +
                       notes.join(QLatin1Char('\n'));
        // Example: 15 replaced values give 12 lines and then "… (3 weitere)".
        if (droppedNotes > 0)
            text += QStringLiteral("\n… (%1 weitere)").arg(droppedNotes);
        return text;
    }
    void RenameReservedTracks();

    // An empty element leaves the value unchanged, so model defaults survive fields that are blank
    // in the file.
    static void ReadText(const xmlNode *node, QString &value)
    {
        const QString text = textOf(node);
        if (!text.isEmpty())
            value = text;
    }

    // The widths come from the configuration: index 0 takes the standard sizes, and any other
    // index takes the "_1" sizes.
    void ApplyVariant(TORWaggon *w) const
    {
        const TConfiguration &cfg = Configuration();
        const bool standard = w->DiffWidthIndex == 0;
        w->LongWidth = cfg.Real(standard ? QStringLiteral("SIZE_Wagon_Long_WIDTH")
                                         : QStringLiteral("SIZE_Wagon_Long_WIDTH_1"));
        w->ShortWidth = cfg.Real(standard ? QStringLiteral("SIZE_Wagon_Short_WIDTH")
                                          : QStringLiteral("SIZE_Wagon_Short_WIDTH_1"));
    }

    TORWaggon *ReadWaggon(const xmlNode *node);
    TORTrain *ReadTrain(const xmlNode *node);
    TORTrack *ReadTrack(const xmlNode *node);
    bool ReadShowCase(const xmlNode *node);
    bool ReadShowCaseRow(const xmlNode *node);
};

TORWaggon *TORXML_Data::Private::ReadWaggon(const xmlNode *node)
{
    // Locals start with defaults so that a missing element gives the same waggon as one that is
    // blank.
    bool isWaggon = false;
    QString no, type, symbols, symbolsRegio, diffDest, from, to, andOr, placeholder;
    bool fromSet = false, toSet = false;
    // -1 for diffWidthIndex means no variant is given; ReadTrain settles it once the train type is
    // known.
    int length = 0, gridCol = 0, gridRow = 0, waggonAlign = 0, diffWidthIndex = -1;
    bool hasVariant = false, useLimitation = false;

    for (const xmlNode *c = node->children; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE)
            continue;
        if (named(c, "IsWaggon")) {
            const QString t = textOf(c);
            // Any non-empty text other than exactly "false" makes a waggon, so "true", "1" and
            // "TRUE" all count.
            isWaggon = !t.isEmpty() && t != QLatin1String("false");
        } else if (named(c, "No")) {
            ReadText(c, no);
        } else if (named(c, "Type")) {
            ReadText(c, type);
        } else if (named(c, "Length")) {
            if (!ReadInt(c, length))
                return nullptr;
        } else if (named(c, "Symbols")) {
            ReadText(c, symbols);
        } else if (named(c, "SymbolsRegio")) {
            ReadText(c, symbolsRegio);
        } else if (named(c, "DiffDest")) {
            ReadText(c, diffDest);
        } else if (named(c, "GridCol")) {
            if (!ReadInt(c, gridCol))
                return nullptr;
        } else if (named(c, "GridRow")) {
            if (!ReadInt(c, gridRow))
                return nullptr;
        } else if (named(c, "TrainLimit")) {
            for (const xmlNode *l = c->children; l; l = l->next) {
                if (named(l, "From")) {
                    ReadText(l, from);
                    // The day is passed on only when present, so a missing From or To leaves the
                    // waggon's own default.
                    fromSet = !from.isEmpty();
                } else if (named(l, "AndOr")) {
                    ReadText(l, andOr);
                } else if (named(l, "To")) {
                    ReadText(l, to);
                    toSet = !to.isEmpty();
                } else if (named(l, "Placeholder")) {
                    ReadText(l, placeholder);
                } else if (named(l, "UseLimitation")) {
                    if (!ReadFlag(l, useLimitation))
                        return nullptr;
                }
            }
        } else if (named(c, "WaggonAlign")) {
            if (!ReadInt(c, waggonAlign))
                return nullptr;
        } else if (named(c, "DiffWidthIndex")) {
            // Checked before ReadInt because a blank value must not set hasVariant: the waggon
            // then counts as having no variant.
            if (!textOf(c).trimmed().isEmpty()) {
                if (!ReadInt(c, diffWidthIndex))
                    return nullptr;
                hasVariant = true;
            }
        }
    }

    // Length and position are set again when the page is built; the orientation is seen.
    Bound(node, length, 0, 2, 0, QString());
    // Positions outside 0 to 2^20 become 0 without a note, since the page sets them again when it
    // is built.
    Bound(node, gridCol, 0, kMaxStoredPosition, 0, QString());
    Bound(node, gridRow, 0, kMaxStoredPosition, 0, QString());
    // Only the orientation is shown to the user, so only its replacement is noted.
    Bound(node, waggonAlign, 0, 2, 0, QStringLiteral("Wagenausrichtung (WaggonAlign)"));

    // The two trailing zeros are constructor arguments this reader does not take from the file.
    auto *w = new TORWaggon(isWaggon, no, type, length, symbols, symbolsRegio, diffDest, gridRow,
                            gridCol, 0, 0);
    w->WaggonAlign = waggonAlign;
    w->AndOr = andOr;
    w->Placeholder = placeholder;
    w->UseLimitation = useLimitation;
    if (fromSet)
        w->SetFrom(from);
    if (toSet)
        w->SetTo(to);
    // Stored even when it is -1, so the train loop in ReadTrain can find the waggons still without
    // a variant.
    w->DiffWidthIndex = diffWidthIndex;
    if (hasVariant)
        ApplyVariant(w);
    else
        waggonsWithoutVariant = true; // settled per train once its type is known
    return w;
}

TORTrain *TORXML_Data::Private::ReadTrain(const xmlNode *node)
{
    TrainValues v;
    // Starts as the train element so that a note about the begin column points at the train when
    // the file has no TrainBeginIndex.
    const xmlNode *beginNode = node;
    std::vector<TORWaggon *> waggons;
    // Frees the waggons read so far; before the train is built, this vector is their only owner.
    auto fail = [&waggons]() -> TORTrain * {
        qDeleteAll(waggons);
        return nullptr;
    };

    for (const xmlNode *c = node->children; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE)
            continue;
        const char *n = reinterpret_cast<const char *>(c->name);
        bool ok = true;
        if (std::strcmp(n, "WAGGON") == 0) {
            TORWaggon *w = ReadWaggon(c);
            if (!w)
                return fail();
            waggons.push_back(w);
        } else if (std::strcmp(n, "Time") == 0) {
            const QString t = textOf(c);
            if (!t.isEmpty())
                v.time = readTime(t);
        } else if (std::strcmp(n, "Type") == 0) {
            ReadText(c, v.type);
        } else if (std::strcmp(n, "No") == 0) {
            ReadText(c, v.no);
        } else if (std::strcmp(n, "Name") == 0) {
            ReadText(c, v.name);
        } else if (std::strcmp(n, "Anno") == 0) {
            ReadText(c, v.anno);
        } else if (std::strcmp(n, "AnnoRawData") == 0) {
            ReadText(c, v.annoRawData);
        } else if (std::strcmp(n, "Dest") == 0) {
            ReadText(c, v.dest);
        } else if (std::strcmp(n, "DestVia") == 0) {
            const QString t = textOf(c);
            if (!t.isEmpty())
                v.destVia = TORTrain::SplitLines(t);
        } else if (std::strcmp(n, "GridRow") == 0) {
            ok = ReadInt(c, v.gridRow);
        } else if (std::strcmp(n, "TrainBeginIndex") == 0) {
            ok = ReadInt(c, v.trainBeginIndex);
            // The begin column's own line is kept for the note, as it is usually more precise than
            // the train's line.
            beginNode = c;
        } else if (std::strcmp(n, "LH") == 0) {
            ReadText(c, v.lh);
        } else if (std::strcmp(n, "SecondDestination") == 0) {
            ok = ReadFlag(c, v.secondDestination);
        } else if (std::strcmp(n, "ThirdFourthDestination") == 0) {
            ok = ReadFlag(c, v.thirdFourthDestination);
        } else if (std::strcmp(n, "TrainTypeIndex") == 0) {
            ok = ReadInt(c, v.trainTypeIndex);
        } else if (std::strcmp(n, "Type2") == 0) {
            ReadText(c, v.type2);
        } else if (std::strcmp(n, "No2") == 0) {
            ReadText(c, v.no2);
        } else if (std::strcmp(n, "Type3") == 0) {
            ReadText(c, v.type3);
        } else if (std::strcmp(n, "No3") == 0) {
            ReadText(c, v.no3);
        } else if (std::strcmp(n, "Type4") == 0) {
            ReadText(c, v.type4);
        } else if (std::strcmp(n, "No4") == 0) {
            ReadText(c, v.no4);
        } else if (std::strcmp(n, "TrainAlignment") == 0) {
            ok = ReadInt(c, v.trainAlignment);
        }
        if (!ok)
            return fail();
    }

    // Runs before the range checks and the catalogue lookup, so a type moved out of a mixed field
    // is the one used to find the widths.
    if (oldFile)
        RedistributeOldTrainNumbers(v);

    // -1 is the reader's "not given", which the train turns into the first object column. Any
    // other column outside the grid would place the objects nowhere (or overflow counting them).
    if (v.trainBeginIndex != -1)
        Bound(beginNode, v.trainBeginIndex, kFirstObjectColumn, kGridColumns - 1,
              kFirstObjectColumn, QStringLiteral("Anfangsspalte (TrainBeginIndex)"));
    // Example: a TrainBeginIndex of 120 is noted and becomes 7; -1 is left as it is, for the train
    // to settle.
    Bound(node, v.gridRow, 0, kMaxStoredPosition, 0, QString());
    // Values below -1 become -1 without a note; every non-negative index is kept as it is.
    Bound(node, v.trainTypeIndex, -1, INT_MAX, -1, QString()); // -1: not in the catalogue
    // Only -1 and 1 are allowed; a value of 0 or 2 is noted and becomes -1.
    if (v.trainAlignment != -1 && v.trainAlignment != 1) {
        Note(node, QStringLiteral("Zugausrichtung (TrainAlignment) %1 ist weder -1 noch 1; -1 wird "
                                  "verwendet.")
                       .arg(v.trainAlignment));
        v.trainAlignment = -1;
    }

    // The train takes the waggons out of the vector, so from here they are freed with the train
    // and not by fail.
    auto *train = new TORTrain(v.time, v.type, v.no, v.name, v.anno, v.annoRawData, v.dest,
                               v.destVia, v.gridRow, v.trainBeginIndex, v.lh, v.secondDestination,
                               v.thirdFourthDestination, v.trainTypeIndex, v.type2, v.no2, v.type3,
                               v.no3, v.type4, v.no4, v.trainAlignment, std::move(waggons));

    // Drawing widths are not stored: from the catalogue entry of the type, as for an import.
    if (const TTrainType *entry = TORMain::Instance().FindTrainType(train->Type)) {
        train->LongWidth = entry->LongWidth;
        train->ShortWidth = entry->ShortWidth;
        train->ShortSplitter = entry->ShortSplitter;
        train->LongSplitter = entry->LongSplitter;
    } else {
        const TConfiguration &cfg = Configuration();
        train->LongWidth = cfg.Real(QStringLiteral("SIZE_Wagon_Long_WIDTH"));
        train->ShortWidth = cfg.Real(QStringLiteral("SIZE_Wagon_Short_WIDTH"));
        train->ShortSplitter = cfg.Real(QStringLiteral("TRAINSPLITTER_SHORT"));
        train->LongSplitter = cfg.Real(QStringLiteral("TRAINSPLITTER_LONG"));
    }

    // Files without length variants: TGV wagons get the second variant, all others the first.
    if (waggonsWithoutVariant) {
        // A waggon that got its variant from the file is skipped; for the rest, one train type
        // takes index 1 and every other type takes 0.
        const bool tgv = train->Type == QLatin1String("TGV");
        for (TORWaggon *w : train->Waggons()) {
            if (w->DiffWidthIndex != -1)
                continue;
            w->DiffWidthIndex = tgv ? 1 : 0;
            ApplyVariant(w);
        }
    }
    return train;
}

TORTrack *TORXML_Data::Private::ReadTrack(const xmlNode *node)
{
    QString row1, row2, no, annotation, reference;
    std::vector<TORTrain *> trains;
    where = QStringLiteral("Gleis ohne Nummer");
    // Until a No element has been read, notes from this track's trains are labelled "Gleis ohne
    // Nummer", so a No after the trains leaves them unlabelled.
    for (const xmlNode *c = node->children; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE)
            continue;
        if (named(c, "TRAIN")) {
            TORTrain *t = ReadTrain(c);
            if (!t) {
                qDeleteAll(trains);
                return nullptr;
            }
            trains.push_back(t);
        } else if (named(c, "Row1")) {
            ReadText(c, row1);
        } else if (named(c, "Row2")) {
            ReadText(c, row2);
        } else if (named(c, "No")) {
            // Duplicate No elements: the last one wins, and notes from then on use its value.
            ReadText(c, no);
            where = QStringLiteral("Gleis „%1“").arg(no);
        } else if (named(c, "Annotation")) {
            ReadText(c, annotation);
        } else if (named(c, "Reference")) {
            ReadText(c, reference);
        }
    }
    // An empty track element still becomes a track with empty fields; only a failed train makes
    // the track fail.
    return new TORTrack(row1, row2, no, annotation, reference, std::move(trains));
}

bool TORXML_Data::Private::ReadShowCase(const xmlNode *node)
{
    // Built privately and moved into showCase only on success, so a failed read never leaves half
    // a show case.
    auto sc = std::make_unique<TORShowCase>();
    where = QStringLiteral("Vitrinenangabe");
    for (const xmlNode *c = node->children; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE)
            continue;
        bool ok = true;
        if (named(c, "OrderRangeFrom")) {
            ReadText(c, sc->OrderRangeFrom);
        } else if (named(c, "OrderRangeTo")) {
            ReadText(c, sc->OrderRangeTo);
        } else if (named(c, "StationName")) {
            ReadText(c, sc->StationName);
        } else if (named(c, "OrderOccasion")) {
            const QString t = textOf(c);
            // An empty occasion becomes the same default that writeShowCase writes for it.
            sc->OrderOccasion = t.isEmpty() ? QStringLiteral("Fahrplanwechsel") : t;
        } else if (named(c, "Specimens")) {
            ok = ReadInt(c, sc->Specimens);
            // Bounding runs even after a failed ReadInt; the failure still returns false right
            // below.
            Bound(c, sc->Specimens, 0, kMaxCopies, 0, QStringLiteral("Exemplare (Specimens)"));
        } else if (named(c, "ShowCaseCount")) {
            ok = ReadInt(c, sc->ShowCaseCount);
            Bound(c, sc->ShowCaseCount, 0, kMaxCopies, 0,
                  QStringLiteral("Anzahl der Vitrinen (ShowCaseCount)"));
        } else if (named(c, "PaperFormat_Height")) {
            ok = ReadReal(c, sc->PaperFormat_Height);
            BoundReal(c, sc->PaperFormat_Height, QStringLiteral("Papierhöhe (PaperFormat_Height)"));
        } else if (named(c, "PaperFormat_Width")) {
            ok = ReadReal(c, sc->PaperFormat_Width);
            BoundReal(c, sc->PaperFormat_Width, QStringLiteral("Papierbreite (PaperFormat_Width)"));
        } else if (named(c, "VisiblePaperFormat_Height")) {
            ok = ReadReal(c, sc->VisiblePaperFormat_Height);
            BoundReal(c, sc->VisiblePaperFormat_Height,
                      QStringLiteral("sichtbare Höhe (VisiblePaperFormat_Height)"));
        } else if (named(c, "VisiblePaperFormat_Width")) {
            ok = ReadReal(c, sc->VisiblePaperFormat_Width);
            BoundReal(c, sc->VisiblePaperFormat_Width,
                      QStringLiteral("sichtbare Breite (VisiblePaperFormat_Width)"));
        }
        if (!ok)
            return false;
    }
    // Rows are appended after this by ReadShowCaseRow, which relies on showCase being set here.
    showCase = std::move(sc);
    return true;
}

bool TORXML_Data::Private::ReadShowCaseRow(const xmlNode *node)
{
    // Row labels share the show case's label, so notes say "Vitrinenangabe" with a line number
    // rather than a row number.
    auto row = std::make_unique<TORShowCaseRows>();
    where = QStringLiteral("Vitrinenangabe");
    for (const xmlNode *c = node->children; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE)
            continue;
        bool ok = true;
        if (named(c, "Gleis")) {
            ReadText(c, row->Gleis);
        } else if (named(c, "PaperFormat_Height")) {
            ok = ReadReal(c, row->PaperFormat_Height);
            BoundReal(c, row->PaperFormat_Height, QStringLiteral("Papierhöhe (PaperFormat_Height)"));
        } else if (named(c, "PaperFormat_Width")) {
            ok = ReadReal(c, row->PaperFormat_Width);
            BoundReal(c, row->PaperFormat_Width, QStringLiteral("Papierbreite (PaperFormat_Width)"));
        } else if (named(c, "ShownPaperFormat_Height")) {
            ok = ReadReal(c, row->ShownPaperFormat_Height);
            BoundReal(c, row->ShownPaperFormat_Height,
                      QStringLiteral("sichtbare Höhe (ShownPaperFormat_Height)"));
        } else if (named(c, "ShownPaperFormat_Width")) {
            ok = ReadReal(c, row->ShownPaperFormat_Width);
            BoundReal(c, row->ShownPaperFormat_Width,
                      QStringLiteral("sichtbare Breite (ShownPaperFormat_Width)"));
        } else if (named(c, "ShowCaseType")) {
            ok = ReadInt(c, row->ShowCaseType);
            Bound(c, row->ShowCaseType, 0, kMaxShowCaseType, 0,
                  QStringLiteral("Vitrinenart (ShowCaseType)"));
        } else if (named(c, "CountTrackIndicator")) {
            ok = ReadInt(c, row->CountTrackIndicator);
            Bound(c, row->CountTrackIndicator, 0, kMaxCopies, 0,
                  QStringLiteral("Anzahl (CountTrackIndicator)"));
        } else if (named(c, "Material")) {
            const QString t = textOf(c);
            row->Material = t.isEmpty() ? QStringLiteral("BLF") : t;
        } else if (named(c, "Order")) {
            const QString t = textOf(c);
            // Any non-empty text other than "0" makes an order, matching the "1" or "0" that
            // writeShowCase writes.
            row->Order = !t.isEmpty() && t.trimmed() != QLatin1String("0");
        } else if (named(c, "CompleteTrack")) {
            // Only an exact "1" after trimming counts as complete, so "true" reads as false here.
            row->CompleteTrack = textOf(c).trimmed() == QLatin1String("1");
        } else if (named(c, "Language")) {
            const QString t = textOf(c);
            row->Language = t.isEmpty() ? QStringLiteral("DE") : t;
        }
        if (!ok)
            return false;
    }
    // Ownership of the row passes to the show case.
    showCase->AppendRow(row.release());
    return true;
}

// ---- TORXML_Handle ----

QString TORXML_Handle::HeaderText()
{
    // Encoding ISO-8859-1 and the schema location are set here; the writer keeps this encoding and
    // turns other characters into references.
    return QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
        "<!-- Dies ist eine automatisch erstellte Datei - Bitte nicht aendern -->\n"
        "<Header xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xsi:noNamespaceSchemaLocation=\"haltweis.xsd\">\n"
        "</Header>\n");
}

bool TORXML_Handle::SchemaMatchesVersion(const QString &schemaPath)
{
    // The message is shown before returning, so callers only need to stop on false.
    if (!QFileInfo(schemaPath).isFile()) {
        Messages::Error(QStringLiteral("Es wurde keine passendes XML-Schema gefunden. haltweis.xsd  "
                                       "befindet nicht im richtigen Verzeichnis !"));
        return false;
    }
    // Only read: its mode stays as it is (and a link is never followed to change another file).
    QString message;
    // Reading does not change the schema file; a parse failure leaves doc null and the result
    // false.
    xmlDoc *doc = Tdm_XML::ReadFile(schemaPath, message);
    Tdm_XML &module = Tdm_XML::Instance();
    // Activation and the DeactivateSchema below bracket every path after the read, including a
    // null document.
    module.ActivateSchema(doc);
    bool matches = false;
    if (const xmlNode *root = doc ? xmlDocGetRootElement(doc) : nullptr) {
        // The version is the first comment among the root's direct children; comments nested
        // deeper are not looked at.
        const xmlNode *comment = root->children;
        while (comment && comment->type != XML_COMMENT_NODE)
            comment = comment->next;
        // A schema without a comment counts as matching any program version.
        if (!comment) {
            matches = true;
        } else {
            const QString text =
                QString::fromUtf8(reinterpret_cast<const char *>(comment->content)).trimmed();
            // Both sides are trimmed; an empty comment never matches, even against an empty
            // program version.
            matches = !text.isEmpty() && text == TORMain::Instance().Version.trimmed();
        }
    }
    module.DeactivateSchema();
    return matches;
}

// ---- TORXML_Data ----

TORXML_Data::TORXML_Data(QWidget *owner, const QString &fileName, const QString &folder,
                         const QList<TORTrack *> *tracks)
    : d(std::make_unique<Private>())
{
    // m_saving marks this object as a save document, which Built checks before any write.
    m_saving = true;
    d->owner = owner;
    d->folder = folder;
    // A relative name is placed in the given folder; an absolute name or an empty folder leaves it
    // as given.
    d->fileName = QFileInfo(fileName).isRelative() && !folder.isEmpty()
                      ? QDir(folder).filePath(fileName)
                      : fileName;
    d->saveTracks = tracks;

    // The new document starts as the header text; the previous file stays as it is until Save.
    QString message;
    // The header is Latin-1 text, so toLatin1 gives the exact bytes for the parser.
    xmlDoc *doc = Tdm_XML::Parse(HeaderText().toLatin1(), d->fileName, message);
    if (!doc) {
        Messages::Error(msgCreateFailed());
        return;
    }
    // The module holds the document as export data from now until the destructor.
    Tdm_XML::Instance().ActivateExportData(doc);
    d->doc = doc;
    d->created = true;
    // The model is written into the tree now, so Built already tells whether the whole document
    // could be made.
    d->written = WriteModel();
    if (!d->written)
        Messages::Error(msgSaveFailed());
}

// Loading mode: reads, validates and checks the version before any track is built; on failure the
// messages are shown here and Loaded stays false.
TORXML_Data::TORXML_Data(QWidget *owner, const QString &fileName, const QString &folder)
    : d(std::make_unique<Private>())
{
    m_saving = false;
    d->owner = owner;
    d->folder = folder;
    d->fileName = QFileInfo(fileName).isRelative() && !folder.isEmpty()
                      ? QDir(folder).filePath(fileName)
                      : fileName;
    // An empty list even before reading, so a failure always leaves a list to take.
    d->tracks = std::make_unique<QList<TORTrack *>>();

    const QFileInfo info(d->fileName);
    QString message;
    xmlDoc *doc = nullptr;
    // The path is checked again here because the file may have gone between the dialog and this
    // point.
    if (!info.isFile()) {
        // Opening asks for an existing file; a name that is gone by now is a failed load.
        message = QStringLiteral("Die Datei „%1“ wurde nicht gefunden.").arg(d->fileName);
    } else {
        // Reading needs no write permission; the document's mode is left alone.
        doc = Tdm_XML::ReadFile(d->fileName, message);
    }
    if (doc) {
        // Validated against the schema named in the document, but only as a file name in the
        // document's own folder: nothing elsewhere is ever read.
        QString location;
        // The schema location is read from the xsi attribute of the root element; libxml2
        // allocates the value, so it is freed right after copying.
        if (const xmlNode *root = xmlDocGetRootElement(doc)) {
            if (xmlChar *attr = xmlGetNsProp(root, X("noNamespaceSchemaLocation"), X(kXsiNamespace))) {
                location = QString::fromUtf8(reinterpret_cast<const char *>(attr)).trimmed();
                xmlFree(attr);
            }
        }
        // Only the last path component is kept, after turning backslashes into slashes:
        // "..\sub\x.xsd" gives "x.xsd".
        location.replace(QLatin1Char('\\'), QLatin1Char('/'));
        location = location.mid(location.lastIndexOf(QLatin1Char('/')) + 1);
        // An empty name, "." or ".." falls back to the program's schema name, so the path always
        // names a file in the folder.
        if (location.isEmpty() || location == QLatin1String(".") || location == QLatin1String(".."))
            location = QString::fromLatin1(kSchemaFileName);
        const QString schemaPath = info.absoluteDir().filePath(location);
        // A document that fails validation is freed here and never handed to the module.
        if (!Tdm_XML::Validate(doc, schemaPath, message)) {
            xmlFreeDoc(doc);
            doc = nullptr;
        }
    }
    if (!doc) {
        if (!message.isEmpty())
            Messages::Information(message);
        Messages::Error(msgLoadFailed());
        return;
    }
    // Activated only after validation, so the module never holds a document that failed it.
    Tdm_XML::Instance().ActivateExportData(doc);
    d->doc = doc;
    // m_loaded is set only on full success; TakeTracks and TakeShowCase return nothing without it.
    if (ReadModel()) {
        m_loaded = true;
        if (!d->notes.isEmpty())
            Messages::Warning(d->NotesText());
    } else if (!m_newer) {
        // A newer file has already had its own message from ReadModel, so this branch shows the
        // read error and the general failure only for other causes.
        if (!d->readError.isEmpty())
            Messages::Information(d->readError);
        Messages::Error(msgLoadFailed());
    }
}

// Hands the document back to the module on every path, including a failed construction where
// d->doc is still null.
TORXML_Data::~TORXML_Data()
{
    Tdm_XML::Instance().DeactivateExportData(d->doc);
    d->doc = nullptr;
}

namespace {
// libxml2's write callback: any short write returns -1, which makes libxml2 stop and xmlSaveDoc
// report failure.
int writeToSaveFile(void *context, const char *buffer, int len)
{
    auto *file = static_cast<QSaveFile *>(context);
    return file->write(buffer, len) == len ? len : -1;
}
// The QSaveFile is committed or cancelled by writeDocument, so the library's close callback has
// nothing to do.
int closeNothing(void *) { return 0; }
} // namespace

namespace {
// Writes the document beside `path` and renames it over `path` only when complete; false with
// the reason when anything failed (the previous file is then untouched).
bool writeDocument(xmlDoc *doc, const QString &path, QString &reason)
{
    // A folder at the target path is refused with a readable reason before QSaveFile tries to open
    // it.
    if (QFileInfo(path).isDir()) {
        reason = QStringLiteral("„%1“ ist ein Ordner").arg(QDir::toNativeSeparators(path));
        return false;
    }
    // QSaveFile gives the new file the old one's permissions, but as Qt reports them: with the
    // running user's rights mixed in (root may write anything). The file's own mode is kept.
    const QFileInfo before(path);
    // The mode is taken before writing, since QSaveFile replaces the file with a new one.
    const bool existed = before.exists();
    // The User flags describe the running user's access, not the file's mode, so they are masked
    // out before the mode is put back.
    const QFile::Permissions mode =
        before.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        reason = file.errorString();
        return false;
    }
    bool ok = false;
    // The save context writes in the header's encoding; if it cannot be made, ok stays false and
    // the write is cancelled below.
    if (xmlSaveCtxtPtr save = xmlSaveToIO(writeToSaveFile, closeNothing, &file, "ISO-8859-1", 0)) {
        ok = xmlSaveDoc(save, doc) >= 0;
        // The context is closed even after a failed save, and its result is combined with that of
        // the save.
        ok = xmlSaveClose(save) >= 0 && ok;
    }
    // A write error that QSaveFile recorded counts as failure even when libxml2 saw none.
    ok = ok && file.error() == QFileDevice::NoError;
    // The rename over the target happens only at commit, so every failure before it leaves the old
    // file as it was.
    if (ok && !file.commit()) {
        reason = file.errorString();
        return false;
    }
    // The old mode is put back only over an existing file; a new file keeps the mode it was
    // created with.
    if (ok && existed)
        QFile::setPermissions(path, mode);
    if (!ok) {
        // Prefers the file's own error text; a failure inside libxml2 only gives "Schreibfehler".
        reason = file.error() != QFileDevice::NoError ? file.errorString()
                                                      : QStringLiteral("Schreibfehler");
        file.cancelWriting();
        return false;
    }
    return true;
}
} // namespace

// All four must hold: save mode, a created document, a document pointer, and a completely written
// model.
bool TORXML_Data::Built() const { return m_saving && d->created && d->doc && d->written; }

bool TORXML_Data::Save()
{
    // A document that could not be built completely would replace a good file by a part.
    if (!Built())
        return false;
    // d->fileName is absolute or relative to the document folder, as set by the constructor.
    const QFileInfo target(d->fileName);
    // Without a stored folder, the target's own folder is used, so both checks below concern the
    // same path.
    const QString folder = d->folder.isEmpty() ? target.absolutePath() : d->folder;
    // Both the document folder and the file's folder are created, since a name with subfolders can
    // lie below the document folder.
    if (!AppPaths::ForceDirectories(folder) || !AppPaths::ForceDirectories(target.absolutePath())) {
        Messages::Error(msgCreateFailed());
        return false;
    }
    QString reason;
    if (!writeDocument(d->doc, d->fileName, reason)) {
        Messages::Error(msgSaveFailed());
        return false;
    }
    return true;
}

bool TORXML_Data::SaveCopy(const QString &path, QString &reason)
{
    if (!Built()) {
        reason = QStringLiteral("das Dokument wurde nicht vollständig aufgebaut");
        return false;
    }
    // A copy goes into a folder others may write to as well: never through a link placed there.
    if (QFileInfo(path).isSymLink()) {
        // A link at the copy path is refused rather than written through.
        reason = QStringLiteral("„%1“ ist eine Verknüpfung").arg(QDir::toNativeSeparators(path));
        return false;
    }
    // The copy's folder is created on demand; the main form's backup code already creates its
    // backup folder, so this normally finds it present.
    const QString folder = QFileInfo(path).absolutePath();
    if (!AppPaths::ForceDirectories(folder)) {
        reason = QStringLiteral("der Ordner „%1“ kann nicht angelegt werden")
                     .arg(QDir::toNativeSeparators(folder));
        return false;
    }
    return writeDocument(d->doc, path, reason);
}

// Returns a new empty list when nothing was loaded, so the caller always owns a non-null list.
QList<TORTrack *> *TORXML_Data::TakeTracks()
{
    if (!m_loaded || !d->tracks)
        return new QList<TORTrack *>();
    // Ownership of the list and of every track in it passes to the caller; a second call returns a
    // new empty list.
    return d->tracks.release();
}

std::unique_ptr<TORShowCase> TORXML_Data::TakeShowCase()
{
    if (!m_loaded)
        return nullptr;
    // Null when the file had no Showcase element or when loading failed; ownership passes to the
    // caller.
    return std::move(d->showCase);
}

// Rebuilds the structure element from the borrowed track list and the presenter's show case.
bool TORXML_Data::WriteModel()
{
    if (!d->doc || !d->saveTracks)
        return false;
    // The root is the Header element parsed from HeaderText.
    xmlNode *root = xmlDocGetRootElement(d->doc);
    if (!root)
        return false;
    // Built afresh on every call, so that a second call does not write everything twice.
    for (xmlNode *c = root->children; c;) {
        // The next sibling is read before a node is unlinked and freed.
        xmlNode *next = c->next;
        if (named(c, "STRUCTUREDATEN_0")) {
            xmlUnlinkNode(c);
            xmlFreeNode(c);
        }
        c = next;
    }
    // A new structure element is appended, and its first child is the program version, which
    // ReadModel later compares with its own.
    xmlNode *structure = xmlNewChild(root, nullptr, X("STRUCTUREDATEN_0"), nullptr);
    if (!structure || !addText(structure, "Version", TORMain::Instance().Version.trimmed()))
        return false;
    // The train store is never written: its trains stay in memory only. It is recognised as the
    // presenter's own track, not by its name, so that no other track's trains are ever left out.
    const TORTrack *store = TORDataToGrid::Instance().TrainStore();
    // A null track fails the whole save instead of being left out of the file.
    for (const TORTrack *track : *d->saveTracks) {
        if (!track)
            return false;
        if (track == store)
            continue;
        if (!writeTrack(structure, track))
            return false;
    }
    // The show case comes from the presenter, not from this object; without one, no Showcase
    // element is written.
    if (const TORShowCase *sc = TORDataToGrid::Instance().ShowCase())
        if (!writeShowCase(structure, sc))
            return false;
    return true;
}

bool TORXML_Data::ReadModel()
{
    // Every piece of state from a previous read is reset, so a second call starts clean.
    d->FreeTracks();
    d->tracks = std::make_unique<QList<TORTrack *>>();
    d->showCase.reset();
    d->readError.clear();
    d->notes.clear();
    d->droppedNotes = 0;
    d->oldFile = false;
    d->waggonsWithoutVariant = false;
    // Reset here, so it is true only when this read stopped on a newer file.
    m_newer = false;
    if (!d->doc)
        return false;
    const xmlNode *root = xmlDocGetRootElement(d->doc);
    if (!root)
        return false;

    // Only the first structure element is used for the version check.
    const xmlNode *structure = root->children;
    while (structure && !named(structure, "STRUCTUREDATEN_0"))
        structure = structure->next;
    if (structure) {
        const xmlNode *version = structure->children;
        while (version && !named(version, "Version"))
            version = version->next;
        // A missing or empty Version skips both checks: the file is read as current, with neither
        // number redistribution nor a newer-file refusal.
        const QString text = version ? textOf(version) : QString();
        if (!text.isEmpty()) {
            const TORMain &app = TORMain::Instance();
            d->oldFile = app.CompareVersions(QStringLiteral("1.3.4.2"), text) < 0;
            // Negative when the file's number is larger than the program's, or when either text
            // cannot be read; the load is then refused.
            if (app.CheckFileVersion(text) < 0) {
                Messages::Error(msgNewerVersion());
                m_newer = true;
                return false;
            }
        }
    }

    // Tracks and show cases are searched for in every top-level element, not only in the structure
    // element.
    for (const xmlNode *top = root->children; top; top = top->next) {
        if (top->type != XML_ELEMENT_NODE)
            continue;
        // Tracks are appended in document order; the main form later sorts them for the pages.
        for (const xmlNode *c = top->children; c; c = c->next) {
            if (named(c, "TRACK")) {
                TORTrack *track = d->ReadTrack(c);
                if (!track) {
                    d->FreeTracks();
                    d->tracks = std::make_unique<QList<TORTrack *>>();
                    d->showCase.reset();
                    return false;
                }
                d->tracks->append(track);
            } else if (named(c, "Showcase") && !d->showCase) {
                // Only the first Showcase is read; the rows are read after its header fields,
                // since ReadShowCaseRow appends to it.
                bool ok = d->ReadShowCase(c);
                for (const xmlNode *r = c->children; ok && r; r = r->next)
                    if (named(r, "ShowcaseRows"))
                        ok = d->ReadShowCaseRow(r);
                // Any failure drops both tracks and show case, so a load is all or nothing.
                if (!ok) {
                    d->FreeTracks();
                    d->tracks = std::make_unique<QList<TORTrack *>>();
                    d->showCase.reset();
                    return false;
                }
            }
        }
    }
    // Runs after all tracks are known, so a new name can avoid every number the file uses.
    d->RenameReservedTracks();
    return true;
}

// The train store and the summary page are found by their captions. A track of the file with
// one of these names would become a second train store (whose trains are never saved) or a
// second summary page, so it is read under a name of its own.
void TORXML_Data::Private::RenameReservedTracks()
{
    // Both reserved names come from the presenter, so they stay the same as the captions it looks
    // for.
    const QString store = QString::fromLatin1(TORDataToGrid::TrainStoreName);
    const QString summary = QString::fromLatin1(TORDataToGrid::ShowcasePageName);
    auto reserved = [&](const QString &no) {
        const QString t = no.trimmed();
        return t == store || t == summary;
    };
    // Most files have no reserved name, and then nothing else here runs.
    bool any = false;
    for (const TORTrack *t : *tracks)
        any = any || reserved(t->No);
    if (!any)
        return;
    // Every number of the file is collected, trimmed, before any rename, so no new name can repeat
    // one.
    QSet<QString> taken;
    for (const TORTrack *t : *tracks)
        taken.insert(t->No.trimmed());
    for (TORTrack *t : *tracks) {
        if (!reserved(t->No))
            continue;
        const QString base = t->No.trimmed();
        // The first try is "<name> (Gleis)"; if that is taken, "<name> (Gleis 2)", "(Gleis 3)" and
        // so on follow until a free one is found.
        QString name = base + QStringLiteral(" (Gleis)");
        for (int n = 2; taken.contains(name); ++n)
            name = QStringLiteral("%1 (Gleis %2)").arg(base).arg(n);
        taken.insert(name);
        where = QStringLiteral("Gleis „%1“").arg(t->No);
        // Each rename is reported among the load notes, so the user sees why a track has a
        // different name.
        Note(nullptr, QStringLiteral("der Name ist der Seite „%1“ vorbehalten; das Gleis heißt jetzt "
                                     "„%2“.")
                          .arg(base, name));
        t->No = name;
    }
}
