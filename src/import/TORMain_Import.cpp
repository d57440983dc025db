// Raw data import: the exporting system's semicolon file turned into trains on the track
// "ohne Gleisnummer".
#include "app/TConfiguration.h"
#include "app/TORMain.h"
#include "model/TORTrack.h"
#include "model/TORTrain.h"
#include "model/TORWaggon.h"
#include "platform/Messages.h"
#include "platform/TextCodec.h"

#include <QFile>
#include <QFileInfo>
#include <exception>

namespace {

const QString kImportTrackName = QStringLiteral("ohne Gleisnummer");
const QLatin1String kRecordEnd("Zugende");
const QLatin1String kPrefixEnd("\";'");

inline bool isQuote(QChar c) { return c == QLatin1Char('"') || c == QLatin1Char('\''); }
inline bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// The element text gathered while reading a record, with what the reader asks of it answered
// without rescanning: whether it holds anything but blanks, and whether it just got "Zugende".
class Accumulator {
public:
    Accumulator() { m_text.reserve(256); }
    void Append(QChar c)
    {
        m_text.append(c);
        if (!c.isSpace())
            m_hasText = true;
    }
    bool IsBlank() const { return !m_hasText; }
    // Before this character went in the text did not hold the end mark, so only the tail can.
    bool EndsRecord() const
    {
        return m_text.size() >= kRecordEnd.size() && m_text.endsWith(kRecordEnd);
    }
    void ChopRecordEnd() { m_text.chop(kRecordEnd.size()); }
    bool IsEmpty() const { return m_text.isEmpty(); }
    // Hands the text over as an element and starts afresh.
    QString Take()
    {
        // An exact copy, so that the buffer keeps its capacity for the next element.
        QString out(m_text.constData(), m_text.size());
        m_text.resize(0);
        m_hasText = false;
        return out;
    }

private:
    QString m_text;
    bool m_hasText = false;
};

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
    const char *first, *second, *newFirst, *newSecond;
};
const HeadPair kHeadPairs[] = {
    {"t", "v", "v", "t"}, {"q", "v", "v", "q"}, {"s", "v", "s", "t"}, {"t", "s", "v", "s"},
    {"v", "r", "r", "t"}, {"q", "t", "v", "q"}, {"r", "v", "r", "t"},
};

// Letters of an element that stand for a locomotive or head come out as elements of their own
// right after it (s, q, r, t, v). Built into a new list so that the step stays linear.
QStringList insertLocomotiveLetters(const QStringList &elements)
{
    QStringList out;
    out.reserve(elements.size() + 4);
    if (!elements.isEmpty())
        out.append(elements.first());
    for (int k = 1; k < elements.size(); ++k) {
        QString x = elements.at(k);
        QString letters;
        for (const LocoMark &m : kLocoMarks) {
            const int pos = x.indexOf(m.mark);
            if (pos < 0)
                continue;
            if (m.removeFromText)
                x.remove(pos + 1, 1);
            letters.append(m.letter);
        }
        out.append(x);
        for (QChar letter : letters)
            out.append(QString(letter));
    }
    return out;
}

// Separators go, line breaks become value separators; the notes (element 3) keep their
// semicolons because the name is cut off at one of them later.
QString cleanElement(const QString &text, bool isNotes)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == QLatin1Char('$'))
            out.append(QLatin1Char(';'));
        else if (isNotes || c != QLatin1Char(';'))
            out.append(c);
    }
    return out;
}

void swapHeadPairs(QStringList &elements)
{
    int i = 1;
    while (i < elements.size() - 1) {
        bool replaced = false;
        for (const HeadPair &p : kHeadPairs) {
            if (elements.at(i) == QLatin1String(p.first) &&
                elements.at(i + 1) == QLatin1String(p.second)) {
                elements[i] = QLatin1String(p.newFirst);
                elements[i + 1] = QLatin1String(p.newSecond);
                replaced = true;
                break;
            }
        }
        i += replaced ? 2 : 1;
    }
}

// Removes the blanks that follow each line break.
QString notesToLines(const QString &notes)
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

} // namespace

bool TORMain::LoadTextLines(const QString &fileName, QStringList &lines)
{
    lines.clear();
    const QFileInfo info(fileName);
    if (info.isDir())
        return false;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    file.close();

    const QString text = TextCodec::decodeAuto(bytes);
    const int n = text.size();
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
    // A final line break opens no further line.
    if (start < n)
        lines.append(text.mid(start));
    return true;
}

bool TORMain::ImportRawData(const QString &fileName, std::unique_ptr<TORTrack> &importTrack)
{
    importTrack.reset();
    if (fileName.isEmpty() || !QFileInfo::exists(fileName))
        return false;
    QStringList lines;
    if (!LoadTextLines(fileName, lines)) {
        Messages::Warning(QStringLiteral("Fehler beim Öffenen der Rohdaten (OR-0010)!"));
        return false;
    }
    RawLines = std::move(lines);
    importTrack = ParseRawLines(RawLines);
    return importTrack != nullptr;
}

std::unique_ptr<TORTrack> TORMain::ParseRawLines(const QStringList &lines)
{
    RawHeader1 = lines.value(0);
    RawHeader2 = lines.value(1);

    std::unique_ptr<TORTrack> track;
    try {
        track = std::make_unique<TORTrack>();
        track->SetRows(RawHeader1, RawHeader2, kImportTrackName);
    } catch (const std::exception &) {
        return nullptr;
    }

    CurrentTrack = track.get();
    try {
        // Every record starts on the line after the previous one ended; a record that does not
        // move forward would start the same record again, so it ends the import.
        int last = 1;
        QStringList elements;
        while (last < lines.size() - 1) {
            if (!ReadRecord(last + 1, lines, elements))
                break;
            const int ended = BuildTrain(track.get(), elements);
            if (ended <= last)
                break;
            last = ended;
        }
    } catch (const std::exception &) {
        // What was built so far stays.
    }
    // A scratch cursor: the track is handed to the caller, who may keep it or drop it.
    CurrentTrack = nullptr;
    return track;
}

bool TORMain::ReadRecord(int firstLine, const QStringList &lines, QStringList &elements)
{
    elements.clear();
    if (firstLine < 0)
        return false;

    Accumulator acc;
    int quotes = 0;
    for (int j = firstLine; j < lines.size(); ++j) {
        const QString &line = lines.at(j);
        // A line break inside a record separates the values of a multi-line cell.
        if (!acc.IsBlank())
            acc.Append(QLatin1Char('$'));

        int start = 0;
        const int prefix = line.indexOf(kPrefixEnd);
        if (prefix >= 0) {
            // The quoted track number, ";" and the apostrophe that opens the time cell.
            start = prefix + 2;
            for (int i = 0; i < prefix + 2; ++i)
                if (isAsciiDigit(line.at(i)))
                    acc.Append(line.at(i));
            elements.append(acc.IsEmpty() ? QStringLiteral("0") : acc.Take());
        }

        const int n = line.size();
        const QChar *data = line.constData();
        for (int i = start; i < n; ++i) {
            if (quotes == 2) {
                elements.append(acc.Take());
                quotes = 0;
            }
            const QChar c = data[i];
            if (isQuote(c)) {
                ++quotes;
                continue;
            }
            acc.Append(c);
            if (c == QLatin1Char('e') && acc.EndsRecord()) {
                acc.ChopRecordEnd();
                elements.append(acc.Take());
                elements.append(QString::number(j));

                elements = insertLocomotiveLetters(elements);
                for (int k = 1; k < elements.size(); ++k)
                    elements[k] = cleanElement(elements.at(k), k == 3);
                swapHeadPairs(elements);
                return true;
            }
        }
    }
    elements.clear();
    return false;
}

int TORMain::BuildTrain(TORTrack *track, const QStringList &elements)
{
    // Marker, time, type, notes, destination and the line number at least.
    if (!track || elements.size() < 6)
        return -1;
    bool ok = false;
    const int endLine = elements.last().toInt(&ok);
    if (!ok)
        return -1;

    const QString &marker = elements.at(0);
    const QString &time = elements.at(1);

    // Type and number were written on two (or more) lines of one cell.
    const QString &typeCell = elements.at(2);
    QString type, no;
    const int typeSep = typeCell.indexOf(QLatin1Char(';'));
    if (typeSep >= 0) {
        type = typeCell.left(typeSep);
        no = typeCell.mid(typeSep + 1);
        const int extra = no.indexOf(QLatin1Char(';'));
        if (extra >= 0)
            no.remove(extra, 1);
    } else {
        no = typeCell.left(typeCell.size() - 1);
    }

    // Name "|" notes; the notes' lines become lines of Anno.
    const QString &noteCell = elements.at(3);
    QString name, notes;
    const int nameSep = noteCell.indexOf(QLatin1Char('|'));
    if (nameSep >= 0) {
        name = noteCell.left(nameSep).trimmed();
        const int semi = name.indexOf(QLatin1Char(';'));
        if (semi >= 0)
            name.remove(semi, 1);
        notes = noteCell.mid(nameSep + 1);
    } else {
        notes = noteCell.left(noteCell.size() - 1);
    }
    if (notes == QLatin1String(";"))
        notes.clear();
    notes = notesToLines(notes);

    // Destination "|" suffix, then one via station per value, each with its own suffix.
    const QString &destCell = elements.at(4);
    QString dest;
    const int destSep = destCell.indexOf(QLatin1Char('|'));
    if (destSep >= 0)
        dest = destCell.left(destSep);
    QStringList via;
    // Without a second value the cell names only the destination, which is no via station.
    const int viaStart = destCell.indexOf(QLatin1Char(';'));
    if (viaStart >= 0) {
        QString viaText = destCell.mid(viaStart);
        viaText.chop(1);
        for (const QString &part : SplitAtSemicolons(viaText)) {
            if (part.trimmed().isEmpty())
                continue;
            const int bar = part.indexOf(QLatin1Char('|'));
            via.append(bar >= 0 ? part.left(bar) : part);
        }
    }

    const TConfiguration &cfg = Configuration();
    double longWidth, shortWidth, shortSplitter, longSplitter;
    if (const TTrainType *entry = FindTrainType(type)) {
        longWidth = entry->LongWidth;
        shortWidth = entry->ShortWidth;
        shortSplitter = entry->ShortSplitter;
        longSplitter = entry->LongSplitter;
    } else {
        longWidth = cfg.Real(QStringLiteral("SIZE_Wagon_Long_WIDTH"));
        shortWidth = cfg.Real(QStringLiteral("SIZE_Wagon_Short_WIDTH"));
        shortSplitter = cfg.Real(QStringLiteral("TRAINSPLITTER_SHORT"));
        longSplitter = cfg.Real(QStringLiteral("TRAINSPLITTER_LONG"));
    }
    const int typeIndex = IndexOfTrainType(type);

    auto train = std::make_unique<TORTrain>();
    const QString none;
    train->SetRawData(marker, time, type, typeIndex, no, none, none, none, none, none, none, none,
                      name, notes, notes, dest, via, longWidth, shortWidth, shortSplitter,
                      longSplitter);
    TORTrain *built = train.release();
    track->Trains.push_back(built);
    track->CurrentTrain = built;
    BuildObjects(built, elements);
    return endLine;
}

void TORMain::BuildObjects(TORTrain *train, const QStringList &elements)
{
    if (!train)
        return;
    const bool tgv = train->Type == QLatin1String("TGV");
    for (int i = 5; i < elements.size() - 1; ++i) {
        const QString &x = elements.at(i);
        // What stands between the last object cell and the record's end is no object.
        if (x.isEmpty())
            continue;

        QString symbols, diffDest, classText;
        bool isWaggon = false;
        int length = 0;
        if (x.size() == 1) {
            classText = x;
        } else {
            isWaggon = true;
            const int d = CountSemicolons(x);
            if (d == 0) {
                classText = x;
            } else if (d == 1) {
                const int sep = x.indexOf(QLatin1Char(';'));
                symbols = x.left(sep);
                classText = x.mid(sep + 1);
            } else {
                const int sep = x.indexOf(QLatin1Char(';'));
                diffDest = x.left(sep);
                const int bar = diffDest.indexOf(QLatin1Char('|'));
                if (bar >= 0)
                    diffDest.truncate(bar);
                const QString rest = x.mid(sep + 1);
                const int sep2 = rest.indexOf(QLatin1Char(';'));
                symbols = rest.left(sep2);
                classText = rest.mid(sep2 + 1);
            }
            // Right behind an ICE 3 head the export lists the short end wagon.
            const QString &before = elements.at(i - 1);
            length = (before.startsWith(QLatin1Char('t')) || before.startsWith(QLatin1Char('v')))
                         ? 1
                         : 2;
        }

        auto *waggon = new TORWaggon();
        waggon->SetRawData(symbols, QString(), train->LongWidth, train->ShortWidth, length,
                           nullptr, isWaggon, diffDest, classText);
        if (tgv)
            waggon->DiffWidthIndex = 1;
        train->AppendWaggon(waggon);
    }
}

QStringList TORMain::SplitAtSemicolons(const QString &text)
{
    QStringList lines;
    QString current;
    // The last character closes the text and is never part of a value.
    for (int i = 0; i + 1 < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char(';')) {
            lines.append(current);
            current.clear();
        } else {
            current.append(c);
        }
    }
    lines.append(current);
    return lines;
}

int TORMain::CountSemicolons(const QString &text)
{
    int count = 0;
    for (int i = 0; i + 1 < text.size(); ++i)
        if (text.at(i) == QLatin1Char(';'))
            ++count;
    return count;
}
