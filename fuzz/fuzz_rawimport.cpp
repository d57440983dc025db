// libFuzzer harness: every input is a raw data file, read the way the import reads it (decoded,
// parsed into a track of trains) but without the application object or any window. Besides
// crashes it checks what the import promises, and aborts so that libFuzzer keeps the input:
//  - a file is either refused with a message or gives a track with at least one train;
//  - the decoded lines, written back as UTF-8, decode to the same lines and give the same trains;
//  - every skipped record lies inside the file, in order, and the message about them stays short.
#include "app/TTrainType.h"
#include "import/RawImport.h"
#include "model/TORTrack.h"
#include "model/TORTrain.h"
#include "model/TORWaggon.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void fail(const char *what)
{
    std::fprintf(stderr, "fuzz_rawimport: %s\n", what);
    std::abort();
}

// A small catalogue: one type with its own widths, one with the general ones.
const TTrainType *findType(const QString &type)
{
    static const TTrainType ice{0, QStringLiteral("ICE"), QStringLiteral("InterCityExpress"),
                                26.4, 13.2, 14.4, 28.8};
    static const TTrainType tgv{1, QStringLiteral("TGV"), QStringLiteral("TGV"), 18.4, 9.4,
                                10.6, 20.8};
    if (type == ice.ShortName)
        return &ice;
    if (type == tgv.ShortName)
        return &tgv;
    return nullptr;
}

RawImport::Options options()
{
    RawImport::Options o;
    o.findTrainType = findType;
    o.longWidth = 26.4;
    o.shortWidth = 13.2;
    o.shortSplitter = 14.4;
    o.longSplitter = 28.8;
    return o;
}

// One line per train: what the parser made of it, to compare two readings.
QStringList summary(const TORTrack &track)
{
    QStringList out;
    for (const TORTrain *t : track.Trains) {
        QStringList objects;
        for (const TORWaggon *w : t->Waggons())
            objects << w->Type + QLatin1Char(':') + w->No + QLatin1Char(':') + w->Symbols +
                           QLatin1Char(':') + w->DiffDest;
        out << QStringList{t->Marker, t->Time, t->Type, t->No, t->Name, t->Anno, t->Dest,
                           t->DestVia.join(QLatin1Char('|')), objects.join(QLatin1Char('|'))}
                   .join(QLatin1Char('#'));
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const RawImport::Options opts = options();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const RawImport::Result r = RawImport::ParseBytes(bytes, opts);

    if (r.track) {
        if (r.track->Trains.empty())
            fail("a track without trains was accepted");
        if (!r.refusal.isEmpty())
            fail("an accepted file has a refusal");
    } else if (r.refusal.isEmpty()) {
        fail("a file was refused without a message");
    }

    int previous = 0;
    for (const RawImport::SkippedRecord &s : r.skipped) {
        if (s.firstLine <= previous || s.lastLine < s.firstLine || s.lastLine > r.lines.size())
            fail("a skipped record lies outside the file or out of order");
        previous = s.lastLine;
    }
    if (r.unendedLine < 0 || r.unendedLine > r.lines.size() ||
        (r.unendedLine > 0 && r.unendedLine <= previous))
        fail("the unended rest lies outside the file");
    if (r.Notice().size() > 2000)
        fail("the message about skipped records is too long");

    // The same text written back as UTF-8 must read the same, unless it starts with a U+FEFF
    // that would then be taken for the file's byte-order mark.
    if (!r.lines.isEmpty() && r.lines.first().startsWith(QChar(0xFEFF)))
        return 0;
    QByteArray utf8;
    for (const QString &line : r.lines)
        utf8 += line.toUtf8() + '\n';
    const RawImport::Result again = RawImport::ParseBytes(utf8, opts);
    if (again.lines != r.lines) {
        // For triage: HALTWEISER_FUZZ_DUMP=1 shows the first line that differs.
        if (qEnvironmentVariableIsSet("HALTWEISER_FUZZ_DUMP")) {
            for (int i = 0; i < std::max(r.lines.size(), again.lines.size()); ++i) {
                if (r.lines.value(i) == again.lines.value(i))
                    continue;
                std::fprintf(stderr, "line %d of %d/%d:\n", i, int(r.lines.size()),
                             int(again.lines.size()));
                for (const QString &l : {r.lines.value(i), again.lines.value(i)}) {
                    for (QChar c : l)
                        std::fprintf(stderr, "%04x ", unsigned(c.unicode()));
                    std::fprintf(stderr, "\n");
                }
                break;
            }
        }
        fail("the decoded lines do not decode to themselves");
    }
    if (bool(again.track) != bool(r.track))
        fail("the same lines are refused once and accepted once");
    if (r.track && summary(*again.track) != summary(*r.track))
        fail("the same lines give other trains");
    return 0;
}
