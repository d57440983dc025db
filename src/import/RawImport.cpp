// Raw data import: the exporting system's semicolon file turned into trains on the track
// "ohne Gleisnummer".
#include "import/RawImport.h"
#include "app/TTrainType.h"
#include "model/TORTrack.h"
#include "model/TORTrain.h"
#include "model/TORWaggon.h"
#include "platform/TextCodec.h"

#include <QStringDecoder>
#include <algorithm>
#include <exception>
#include <new>
#include <limits>
#include <vector>

namespace {

const QString kImportTrackName = QStringLiteral("ohne Gleisnummer");
const QLatin1String kRecordEnd("Zugende");

// Position of the first quotation mark, semicolon, apostrophe sequence, or -1. Looks at the
// apostrophes, which are rare, instead of at every character.
int prefixEnd(const QString &line)
{
    int a = line.indexOf(QLatin1Char('\''), 2);
    while (a >= 0) {
        if (line.at(a - 1) == QLatin1Char(';') && line.at(a - 2) == QLatin1Char('"'))
            return a - 2;
        a = line.indexOf(QLatin1Char('\''), a + 1);
    }
    return -1;
}

inline bool isQuote(QChar c) { return c == QLatin1Char('"') || c == QLatin1Char('\''); }
inline bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

inline bool isLocoLetter(QChar c)
{
    return c == QLatin1Char('s') || c == QLatin1Char('q') || c == QLatin1Char('r') ||
           c == QLatin1Char('t') || c == QLatin1Char('v');
}

// The locomotive and head letters written without quotes between two cells, in the order the
// exporter's letters are taken out of an element. "s" stays in its element's text.
struct LocoMark {
    QLatin1String mark;
    QChar letter;
    bool removeFromText;
};
const LocoMark kLocoMarks[] = {
    {QLatin1String(";s;"), QLatin1Char('s'), false},
    {QLatin1String(";q;"), QLatin1Char('q'), true},
    {QLatin1String(";r;"), QLatin1Char('r'), true},
    {QLatin1String(";t;"), QLatin1Char('t'), true},
    {QLatin1String(";v;"), QLatin1Char('v'), true},
};

// Neighbouring heads that the exporter writes the wrong way round, tested in this order.
struct HeadPair {
    char first, second, newFirst, newSecond;
};
const HeadPair kHeadPairs[] = {
    {'t', 'v', 'v', 't'}, {'q', 'v', 'v', 'q'}, {'s', 'v', 's', 't'}, {'t', 's', 'v', 's'},
    {'v', 'r', 'r', 't'}, {'q', 't', 'v', 'q'}, {'r', 'v', 'r', 't'},
};

// One record while it is read: the element texts back to back in one buffer, so that a record
// costs no string per element. Elements are (offset, length) into the buffer until the record
// is complete; then they can be looked at as views.
class RecordText {
public:
    struct Span {
        int offset;
        int length;
    };

    RecordText()
    {
        m_buffer.reserve(4096);
        m_spans.reserve(64);
        m_scratchSpans.reserve(64);
    }

    void Clear()
    {
        m_buffer.clear();
        m_spans.clear();
        m_accStart = 0;
        m_accHasText = false;
    }

    // ---- the accumulator: the text after the last element ----
    bool AccumulatorBlank() const { return !m_accHasText; }
    bool AccumulatorEmpty() const { return int(m_buffer.size()) == m_accStart; }
    void Append(QChar c)
    {
        m_buffer.push_back(c);
        if (!c.isSpace())
            m_accHasText = true;
    }
    // Appends a run of characters and returns where "Zugende" now first stands, or -1. The
    // accumulator held no end mark before, so only the run and the few characters ahead of it
    // can.
    int AppendRun(const QChar *run, int length)
    {
        if (length <= 0)
            return -1;
        const int from = std::max(m_accStart, int(m_buffer.size()) - int(kRecordEnd.size() - 1));
        m_buffer.insert(m_buffer.end(), run, run + length);
        if (!m_accHasText)
            for (int i = 0; i < length && !m_accHasText; ++i)
                m_accHasText = !run[i].isSpace();
        return findRecordEnd(from);
    }
    void TruncateAccumulator(int bufferPos) { m_buffer.resize(bufferPos); }
    // The accumulator becomes the next element; a new, empty one starts.
    void TakeElement()
    {
        m_spans.push_back({m_accStart, int(m_buffer.size()) - m_accStart});
        m_accStart = int(m_buffer.size());
        m_accHasText = false;
    }
    void AppendElement(QStringView text)
    {
        m_buffer.insert(m_buffer.end(), text.begin(), text.end());
        TakeElement();
    }

    // ---- the complete record ----
    int Count() const { return int(m_spans.size()); }
    QStringView At(int k) const
    {
        const Span &s = m_spans[size_t(k)];
        return QStringView(m_buffer.data() + s.offset, s.length);
    }
    std::vector<QStringView> Views() const
    {
        std::vector<QStringView> out;
        out.reserve(m_spans.size());
        for (int k = 0; k < Count(); ++k)
            out.push_back(At(k));
        return out;
    }

    // Letters written between cells become elements of their own right after the element that
    // holds them (s, q, r, t, v); q, r, t and v leave its text.
    void InsertLocomotiveLetters()
    {
        int first = -1;
        for (int k = 1; k < Count() && first < 0; ++k)
            if (hasLocoMark(m_spans[size_t(k)]))
                first = k;
        if (first < 0)
            return;
        std::vector<Span> &out = m_scratchSpans;
        out.assign(m_spans.begin(), m_spans.begin() + first);
        for (int k = first; k < Count(); ++k) {
            Span x = m_spans[size_t(k)];
            QChar letters[5];
            int count = 0;
            if (hasLocoMark(x)) {
                for (const LocoMark &m : kLocoMarks) {
                    const int pos = QStringView(m_buffer.data() + x.offset, x.length).indexOf(m.mark);
                    if (pos < 0)
                        continue;
                    if (m.removeFromText) {
                        QChar *d = m_buffer.data() + x.offset;
                        std::copy(d + pos + 2, d + x.length, d + pos + 1);
                        --x.length;
                    }
                    letters[count++] = m.letter;
                }
            }
            out.push_back(x);
            for (int i = 0; i < count; ++i) {
                m_buffer.push_back(letters[i]);
                out.push_back({int(m_buffer.size()) - 1, 1});
            }
        }
        m_spans.swap(out);
    }

    // Separators go, line breaks become value separators; the notes (element 3) keep their
    // semicolons because the name is cut off at one of them later. In place: texts only shrink.
    void CleanUp()
    {
        for (int k = 1; k < Count(); ++k) {
            Span &sp = m_spans[size_t(k)];
            const bool notes = k == 3;
            QChar *d = m_buffer.data() + sp.offset;
            int w = 0;
            for (int i = 0; i < sp.length; ++i) {
                const QChar c = d[i];
                if (c == QLatin1Char('$'))
                    d[w++] = QLatin1Char(';');
                else if (notes || c != QLatin1Char(';'))
                    d[w++] = c;
            }
            sp.length = w;
        }
    }

    void SwapHeadPairs()
    {
        int i = 1;
        while (i < Count() - 1) {
            bool replaced = false;
            Span &a = m_spans[size_t(i)];
            Span &b = m_spans[size_t(i + 1)];
            // Only single letters can form a pair; both are rewritten in place.
            if (a.length == 1 && b.length == 1) {
                QChar &ca = m_buffer[size_t(a.offset)];
                QChar &cb = m_buffer[size_t(b.offset)];
                for (const HeadPair &p : kHeadPairs) {
                    if (ca == QLatin1Char(p.first) && cb == QLatin1Char(p.second)) {
                        ca = QLatin1Char(p.newFirst);
                        cb = QLatin1Char(p.newSecond);
                        replaced = true;
                        break;
                    }
                }
            }
            i += replaced ? 2 : 1;
        }
    }

private:
    bool hasLocoMark(const Span &s) const
    {
        const QChar *d = m_buffer.data() + s.offset;
        for (int i = 0; i + 2 < s.length; ++i)
            if (d[i] == QLatin1Char(';') && d[i + 2] == QLatin1Char(';') && isLocoLetter(d[i + 1]))
                return true;
        return false;
    }

    // Runs are short, so a plain loop beats a general search here.
    int findRecordEnd(int from) const
    {
        const QChar *d = m_buffer.data();
        const int last = int(m_buffer.size()) - int(kRecordEnd.size());
        for (int i = from; i <= last; ++i) {
            if (d[i] != QLatin1Char('Z'))
                continue;
            int k = 1;
            while (k < kRecordEnd.size() && d[i + k] == QLatin1Char(kRecordEnd.data()[k]))
                ++k;
            if (k == kRecordEnd.size())
                return i;
        }
        return -1;
    }

    std::vector<QChar> m_buffer;
    std::vector<Span> m_spans;
    std::vector<Span> m_scratchSpans;
    int m_accStart = 0;
    bool m_accHasText = false;
};

// Reads the record that starts at firstLine into rec. Returns the line on which it ended, or -1
// when the file ends first.
int readRecord(int firstLine, const QStringList &lines, RecordText &rec)
{
    rec.Clear();
    if (firstLine < 0)
        return -1;
    // quotes counts the marks of the cell being read; open is the mark that opened it, the only
    // one that closes it, so that "Reggio nell'Emilia" stays one cell.
    int quotes = 0;
    QChar open;
    for (int j = firstLine; j < lines.size(); ++j) {
        const QString &line = lines.at(j);
        // A line break inside a record separates the values of a multi-line cell.
        if (!rec.AccumulatorBlank())
            rec.Append(QLatin1Char('$'));

        int start = 0;
        const int prefix = prefixEnd(line);
        if (prefix >= 0) {
            // The quoted track number, ";" and the apostrophe that opens the time cell.
            start = prefix + 2;
            for (int i = 0; i < prefix + 2; ++i)
                if (isAsciiDigit(line.at(i)))
                    rec.Append(line.at(i));
            if (rec.AccumulatorEmpty())
                rec.AppendElement(u"0");
            else
                rec.TakeElement();
        }

        // Characters between marks go in as whole runs; the mark that closes a cell ends the
        // element at the character that follows it.
        const int n = line.size();
        const QChar *data = line.constData();
        int i = start;
        while (i < n) {
            if (quotes == 2) {
                rec.TakeElement();
                quotes = 0;
            }
            int q = i;
            if (quotes == 1)
                while (q < n && data[q] != open)
                    ++q;
            else
                while (q < n && !isQuote(data[q]))
                    ++q;
            const int end = rec.AppendRun(data + i, q - i);
            if (end >= 0) {
                rec.TruncateAccumulator(end);
                rec.TakeElement();
                char16_t digits[16];
                int len = 0;
                for (unsigned v = unsigned(j); len == 0 || v > 0; v /= 10)
                    digits[len++] = char16_t(u'0' + v % 10);
                std::reverse(digits, digits + len);
                rec.AppendElement(QStringView(digits, len));

                rec.InsertLocomotiveLetters();
                rec.CleanUp();
                rec.SwapHeadPairs();
                return j;
            }
            if (q < n) {
                if (quotes == 0)
                    open = data[q];
                ++quotes;
            }
            i = q + 1;
        }
    }
    rec.Clear();
    return -1;
}

// The values of a text cut at every ";", where the last character closes the text and is never
// part of a value.
template <typename F> void forEachSemicolonPart(QStringView text, F &&part)
{
    const int end = std::max(0, int(text.size()) - 1);
    int from = 0;
    for (int i = 0; i < end; ++i) {
        if (text[i] == QLatin1Char(';')) {
            part(text.mid(from, i - from));
            from = i + 1;
        }
    }
    part(text.mid(from, std::max(0, end - from)));
}

// The ";" before the last character.
int countSemicolons(QStringView text)
{
    int count = 0;
    for (int i = 0; i + 1 < text.size(); ++i)
        if (text[i] == QLatin1Char(';'))
            ++count;
    return count;
}

// The text without its first ";".
QString withoutFirstSemicolon(QStringView text)
{
    const int semi = text.indexOf(QLatin1Char(';'));
    if (semi < 0)
        return text.toString();
    QString out;
    out.reserve(text.size() - 1);
    out.append(text.left(semi));
    out.append(text.mid(semi + 1));
    return out;
}

// The notes' values become lines; the blanks that follow each line break go.
QString notesToLines(QStringView notes)
{
    QString out;
    out.reserve(notes.size());
    bool afterBreak = false;
    for (QChar c : notes) {
        if (c == QLatin1Char(';')) {
            out.append(QLatin1Char('\n'));
            afterBreak = true;
        } else if (afterBreak && c == QLatin1Char(' ')) {
            continue;
        } else {
            out.append(c);
            afterBreak = false;
        }
    }
    return out;
}

void buildObjects(TORTrain *train, const std::vector<QStringView> &elements)
{
    if (!train)
        return;
    const bool tgv = train->Type == QLatin1String("TGV");
    const int count = int(elements.size());
    train->Waggons().reserve(train->Waggons().size() + size_t(std::max(0, count - 6)));
    // The class text only lives through SetRawData: one reused buffer serves every object.
    QString classText;
    for (int i = 5; i < count - 1; ++i) {
        const QStringView x = elements[size_t(i)];
        // What stands between the last object cell and the record's end is no object.
        if (x.isEmpty())
            continue;

        QString symbols, diffDest;
        QStringView cls = x;
        bool isWaggon = false;
        int length = 0;
        if (x.size() > 1) {
            isWaggon = true;
            const int d = countSemicolons(x);
            if (d == 1) {
                const int sep = x.indexOf(QLatin1Char(';'));
                symbols = x.left(sep).toString();
                cls = x.mid(sep + 1);
            } else if (d >= 2) {
                const int sep = x.indexOf(QLatin1Char(';'));
                QStringView dest = x.left(sep);
                const int bar = dest.indexOf(QLatin1Char('|'));
                if (bar >= 0)
                    dest = dest.left(bar);
                diffDest = dest.toString();
                const QStringView rest = x.mid(sep + 1);
                const int sep2 = rest.indexOf(QLatin1Char(';'));
                symbols = rest.left(sep2).toString();
                cls = rest.mid(sep2 + 1);
            }
            // Right behind an ICE 3 head the export lists the short end wagon.
            const QStringView before = elements[size_t(i - 1)];
            length = (before.startsWith(QLatin1Char('t')) || before.startsWith(QLatin1Char('v')))
                         ? 1
                         : 2;
        }
        classText.resize(0);
        classText.append(cls);

        auto *waggon = new TORWaggon();
        waggon->SetRawData(symbols, QString(), train->LongWidth, train->ShortWidth, length,
                           nullptr, isWaggon, diffDest, classText);
        if (tgv)
            waggon->DiffWidthIndex = 1;
        train->AppendWaggon(waggon);
    }
}

int buildTrain(const RawImport::Options &options, TORTrack *track,
               const std::vector<QStringView> &elements)
{
    // Marker, time, type, notes, destination and the line number at least.
    if (!track || elements.size() < 6)
        return -1;
    bool ok = false;
    const int endLine = elements.back().toInt(&ok);
    if (!ok)
        return -1;

    const QString marker = elements[0].toString();
    const QString time = elements[1].toString();

    // Type and number were written on two (or more) lines of one cell.
    const QStringView typeCell = elements[2];
    QString type, no;
    const int typeSep = typeCell.indexOf(QLatin1Char(';'));
    if (typeSep >= 0) {
        type = typeCell.left(typeSep).toString();
        no = withoutFirstSemicolon(typeCell.mid(typeSep + 1));
    } else {
        no = typeCell.left(std::max(0, int(typeCell.size()) - 1)).toString();
    }

    // Name "|" notes; the notes' lines become lines of Anno.
    const QStringView noteCell = elements[3];
    QString name;
    QStringView notes;
    const int nameSep = noteCell.indexOf(QLatin1Char('|'));
    if (nameSep >= 0) {
        name = withoutFirstSemicolon(noteCell.left(nameSep).trimmed());
        notes = noteCell.mid(nameSep + 1);
    } else {
        notes = noteCell.left(std::max(0, int(noteCell.size()) - 1));
    }
    if (notes == QLatin1String(";"))
        notes = QStringView();
    const QString anno = notesToLines(notes);

    // Destination "|" suffix, then one via station per value, each with its own suffix.
    const QStringView destCell = elements[4];
    QString dest;
    const int destSep = destCell.indexOf(QLatin1Char('|'));
    if (destSep >= 0)
        dest = destCell.left(destSep).toString();
    QStringList via;
    // Without a second value the cell names only the destination, which is no via station.
    const int viaStart = destCell.indexOf(QLatin1Char(';'));
    if (viaStart >= 0) {
        // The values from that ";" on, without the cell's last character.
        const QStringView viaText = destCell.mid(viaStart).chopped(1);
        via.reserve(int(viaText.count(QLatin1Char(';'))) + 1);
        forEachSemicolonPart(viaText, [&via](QStringView part) {
            if (part.trimmed().isEmpty())
                return;
            const int bar = part.indexOf(QLatin1Char('|'));
            via.append((bar >= 0 ? part.left(bar) : part).toString());
        });
    }

    double longWidth = options.longWidth, shortWidth = options.shortWidth,
           shortSplitter = options.shortSplitter, longSplitter = options.longSplitter;
    const TTrainType *entry = options.findTrainType ? options.findTrainType(type) : nullptr;
    if (entry) {
        longWidth = entry->LongWidth;
        shortWidth = entry->ShortWidth;
        shortSplitter = entry->ShortSplitter;
        longSplitter = entry->LongSplitter;
    }
    // The catalogue position, as IndexOfTrainType gives it, without searching twice.
    const int typeIndex = entry ? entry->Index : -1;

    auto train = std::make_unique<TORTrain>();
    const QString none;
    train->SetRawData(marker, time, type, typeIndex, no, none, none, none, none, none, none, none,
                      name, anno, anno, dest, via, longWidth, shortWidth, shortSplitter,
                      longSplitter);
    TORTrain *built = train.get();
    track->Trains.push_back(built);
    train.release();
    track->CurrentTrain = built;
    buildObjects(built, elements);
    return endLine;
}


std::vector<QStringView> viewsOf(const QStringList &elements)
{
    return std::vector<QStringView>(elements.begin(), elements.end());
}

// Cuts text at CR LF, LF or CR; a final line break opens no further line.
void appendTextLines(const QString &text, QStringList &lines)
{
    const int n = int(text.size());
    const QChar *data = text.constData();
    int start = 0;
    for (int i = 0; i < n; ++i) {
        const QChar c = data[i];
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            continue;
        lines.append(text.mid(start, i - start));
        if (c == QLatin1Char('\r') && i + 1 < n && data[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.mid(start));
}

// A U+FEFF inside the text is a character like any other; only the file's own mark, cut off
// before, says which encoding it is.
constexpr QStringDecoder::Flags kDecoderFlags =
    QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom;

// A surrogate without its partner is no character: it cannot be written as UTF-8 or into a
// transfer file, so it reads as the replacement character.
QString withoutLoneSurrogates(QString text)
{
    const qsizetype n = text.size();
    QChar *d = nullptr;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (!c.isSurrogate())
            continue;
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (!d)
            d = text.data();
        d[i] = QChar(QChar::ReplacementCharacter);
    }
    return text;
}

bool isBlank(const QString &line)
{
    return std::all_of(line.cbegin(), line.cend(), [](QChar c) { return c.isSpace(); });
}

bool allAscii(QByteArrayView bytes)
{
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

} // namespace

namespace RawImport {

QStringList DecodeLines(const QByteArray &bytes)
{
    QStringList lines;
    lines.reserve(qsizetype(std::count(bytes.cbegin(), bytes.cend(), '\n')) + 1);

    // The four-byte marks first: the UTF-32 LE mark begins with the UTF-16 LE one.
    struct Mark {
        QByteArrayView bytes;
        QStringDecoder::Encoding encoding;
    };
    const Mark marks[] = {
        {QByteArrayView("\xFF\xFE\0\0", 4), QStringDecoder::Utf32LE},
        {QByteArrayView("\0\0\xFE\xFF", 4), QStringDecoder::Utf32BE},
        {QByteArrayView("\xFF\xFE", 2), QStringDecoder::Utf16LE},
        {QByteArrayView("\xFE\xFF", 2), QStringDecoder::Utf16BE},
    };
    const QByteArrayView all(bytes);
    for (const Mark &m : marks) {
        if (all.startsWith(m.bytes)) {
            QStringDecoder dec(m.encoding, kDecoderFlags);
            appendTextLines(withoutLoneSurrogates(dec.decode(all.sliced(m.bytes.size()))), lines);
            return lines;
        }
    }

    // UTF-8, with or without its mark, when the whole text is valid: decoded in one piece.
    const QByteArrayView body = all.startsWith("\xEF\xBB\xBF") ? all.sliced(3) : all;
    QStringDecoder utf8(QStringDecoder::Utf8, kDecoderFlags);
    {
        QString text = utf8.decode(body);
        if (!utf8.hasError()) {
            appendTextLines(text, lines);
            return lines;
        }
    }
    // Otherwise line by line: a file of UTF-8 with one stray Windows-1252 byte keeps its other
    // lines, and a Windows-1252 file reads as such.
    const qsizetype n = body.size();
    const char *data = body.data();
    qsizetype start = 0;
    auto take = [&](qsizetype end) {
        const QByteArrayView line(data + start, end - start);
        if (allAscii(line)) {
            lines.append(QString::fromLatin1(line.data(), line.size()));
            return;
        }
        utf8.resetState();
        QString text = utf8.decode(line);
        if (utf8.hasError())
            text = TextCodec::decodeWindows1252(
                QByteArray::fromRawData(line.data(), line.size()));
        lines.append(text);
    };
    for (qsizetype i = 0; i < n; ++i) {
        const char c = data[i];
        if (c != '\n' && c != '\r')
            continue;
        take(i);
        if (c == '\r' && i + 1 < n && data[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        take(n);
    return lines;
}

Result ParseLines(const QStringList &lines, const Options &options)
{
    Result result;
    std::unique_ptr<TORTrack> track;
    try {
        track = std::make_unique<TORTrack>();
        track->SetRows(lines.value(0), lines.value(1), kImportTrackName);
    } catch (const std::exception &) {
        return result;
    }
    try {
        // Every record starts on the line after the previous one ended. A record too short for a
        // train is left out and reported; the records after it are read as usual.
        int last = 1;
        RecordText record;
        while (last < lines.size() - 1) {
            const int ended = readRecord(last + 1, lines, record);
            if (ended < 0) {
                // Text that no "Zugende" closes any more: told, not guessed at.
                for (int k = last + 1; k < lines.size(); ++k) {
                    if (!isBlank(lines.at(k))) {
                        result.unendedLine = k + 1;
                        break;
                    }
                }
                break;
            }
            if (buildTrain(options, track.get(), record.Views()) < 0) {
                // Named from its first line with text, as the user looks for it.
                int first = last + 1;
                while (first < ended && isBlank(lines.at(first)))
                    ++first;
                result.skipped.push_back({first + 1, ended + 1});
            }
            if (ended <= last)
                break;
            last = ended;
        }
    } catch (const std::exception &) {
        // What was built so far stays.
    }
    result.track = std::move(track);
    return result;
}

Result ParseBytes(QByteArray bytes, const Options &options)
{
    Result result;
    try {
        QStringList lines = DecodeLines(bytes);
        // The text lives on in the lines; the bytes need not stay beside the trains.
        bytes = QByteArray();
        result = ParseLines(lines, options);
        result.lines = std::move(lines);
    } catch (const std::bad_alloc &) {
        result = Result();
        result.refusal = QStringLiteral("Die Datei ist zu groß für den freien Speicher.");
        return result;
    }
    if (result.track && !result.track->Trains.empty())
        return result;

    result.track.reset();
    const bool blank = std::all_of(result.lines.cbegin(), result.lines.cend(), isBlank);
    if (blank) {
        result.refusal = QStringLiteral("Die Datei ist leer.");
    } else {
        result.refusal = QStringLiteral("Die Datei enthält keinen vollständigen Zug.");
        const QString notice = result.Notice();
        if (!notice.isEmpty())
            result.refusal += QLatin1Char(' ') + notice;
    }
    return result;
}

QString Result::Notice() const
{
    QStringList parts;
    if (!skipped.empty()) {
        // Enough to find them in an editor; a file with hundreds is damaged as a whole anyway.
        constexpr size_t kShown = 20;
        QStringList where;
        for (size_t i = 0; i < skipped.size() && i < kShown; ++i) {
            const SkippedRecord &s = skipped[i];
            where << (s.firstLine == s.lastLine
                          ? QString::number(s.firstLine)
                          : QStringLiteral("%1–%2").arg(s.firstLine).arg(s.lastLine));
        }
        if (skipped.size() > kShown)
            where << QStringLiteral("…");
        const bool oneLine = skipped.size() == 1 && skipped[0].firstLine == skipped[0].lastLine;
        const QString lineWord = oneLine ? QStringLiteral("Zeile") : QStringLiteral("Zeilen");
        if (skipped.size() == 1)
            parts << QStringLiteral("1 unvollständiger Datensatz wurde übersprungen (%1 %2).")
                         .arg(lineWord, where.join(QStringLiteral(", ")));
        else
            parts << QStringLiteral("%1 unvollständige Datensätze wurden übersprungen (%2 %3).")
                         .arg(QString::number(skipped.size()), lineWord,
                              where.join(QStringLiteral(", ")));
    }
    if (unendedLine > 0)
        parts << QStringLiteral("Ab Zeile %1 endet kein Datensatz mehr mit „Zugende“; "
                                "der Rest der Datei wurde nicht gelesen.")
                     .arg(unendedLine);
    return parts.join(QLatin1Char(' '));
}

bool ReadRecord(int firstLine, const QStringList &lines, QStringList &elements)
{
    elements.clear();
    RecordText record;
    if (readRecord(firstLine, lines, record) < 0)
        return false;
    elements.reserve(record.Count());
    for (int k = 0; k < record.Count(); ++k)
        elements.append(record.At(k).toString());
    return true;
}

int BuildTrain(TORTrack *track, const QStringList &elements, const Options &options)
{
    return buildTrain(options, track, viewsOf(elements));
}

void BuildObjects(TORTrain *train, const QStringList &elements)
{
    buildObjects(train, viewsOf(elements));
}

QStringList SplitAtSemicolons(const QString &text)
{
    QStringList lines;
    forEachSemicolonPart(text, [&lines](QStringView part) { lines.append(part.toString()); });
    return lines;
}

int CountSemicolons(const QString &text) { return countSemicolons(text); }

} // namespace RawImport
