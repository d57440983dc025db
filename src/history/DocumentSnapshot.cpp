/*
 * Turns the document (tracks, their trains and row objects, the train store and the order record)
 * into one flat byte array and back. Writer and Reader are two visitors with the same call shape,
 * so each field-list template drives both directions and the read order cannot drift from the
 * write order. Capture writes a magic number, the store's place, the other tracks, then the store
 * and the order record, each behind a presence flag. Read follows that exact order and rejects
 * short or leftover bytes. ReplaceContent runs one track through a write and a read to copy it
 * into an existing object.
 */
#include "history/DocumentSnapshot.h"
#include "model/TORTrack.h"
#include "model/TORTrain.h"
#include "model/TORWaggon.h"
#include "showcase/TORShowCase.h"

#include <cstring>

namespace {

// Marks the layout of a capture; a capture of another layout is not read.
constexpr quint32 kMagic = 0x48575331; // "HWS1"

// Appends plain values; strings as their length and UTF-16 units.
class Writer {
public:
    // Numbers are copied as their raw memory, so a capture carries this machine's byte order and
    // double layout and reads back correctly only where both match.
    explicit Writer(QByteArray &out) : m_out(out) {}
    void operator()(const qint32 &v) { raw(&v, sizeof v); }
    // One byte, 0 or 1; Reader takes any non-zero byte as true.
    void operator()(const bool &v) { const char c = v ? 1 : 0; m_out.append(c); }
    void operator()(const double &v) { raw(&v, sizeof v); }
    // Example: "Ab" becomes a qint32 of 2 followed by 4 bytes, two UTF-16 units; the length counts
    // units, not characters.
    void operator()(const QString &s)
    {
        const qint32 n = qint32(s.size());
        raw(&n, sizeof n);
        raw(s.constData(), size_t(n) * sizeof(QChar));
    }
    void operator()(const QStringList &list)
    {
        const qint32 n = qint32(list.size());
        raw(&n, sizeof n);
        for (const QString &s : list)
            (*this)(s);
    }

private:
    void raw(const void *p, size_t n) { m_out.append(static_cast<const char *>(p), qsizetype(n)); }
    QByteArray &m_out;
};

// Reads what Writer wrote; every count is checked against the bytes that are left.
class Reader {
public:
    explicit Reader(const QByteArray &in) : m_p(in.constData()), m_end(in.constData() + in.size()) {}
    bool ok() const { return m_ok; }
    bool atEnd() const { return m_p == m_end; }
    void operator()(qint32 &v) { raw(&v, sizeof v); }
    void operator()(bool &v)
    {
        char c = 0;
        raw(&c, 1);
        v = c != 0;
    }
    void operator()(double &v) { raw(&v, sizeof v); }
    void operator()(QString &s)
    {
        // The length is checked against two bytes per unit before the resize: with 6 bytes left, a
        // length of 4 fails instead of allocating.
        const qint32 n = count(sizeof(QChar));
        s.resize(n);
        raw(s.data(), size_t(n) * sizeof(QChar));
    }
    void operator()(QStringList &list)
    {
        // Each string takes at least its 4-byte length, which bounds the count before the reserve.
        const qint32 n = count(sizeof(qint32));
        list.clear();
        list.reserve(n);
        for (qint32 i = 0; i < n && m_ok; ++i) {
            QString s;
            (*this)(s);
            list.append(s);
        }
    }
    // A count of items of at least minSize bytes each; 0 (and failure) when it cannot be.
    qint32 count(size_t minSize)
    {
        qint32 n = 0;
        raw(&n, sizeof n);
        // Once a read has failed, every later count also fails and yields 0, so loops driven by a
        // count stop at once.
        if (!m_ok || n < 0 || size_t(n) * minSize > size_t(m_end - m_p)) {
            m_ok = false;
            return 0;
        }
        return n;
    }

private:
    void raw(void *p, size_t n)
    {
        // On a short read the target is zeroed, so every field read after a failure holds 0, false
        // or an empty value, and the failure flag stays set.
        if (!m_ok || size_t(m_end - m_p) < n) {
            m_ok = false;
            std::memset(p, 0, n);
            return;
        }
        std::memcpy(p, m_p, n);
        m_p += n;
    }
    const char *m_p;
    const char *m_end;
    bool m_ok = true;
};

// Each list of fields is written once and serves both directions. A field added to one of these
// classes has to be added here too, or undo would lose it; the size checks below fail the build
// as a reminder. Left out on purpose: a track's measured text widths (the dialogs and the print
// measure them again before they use them) and its rebuild flag of a running batch, which are
// no change of the document, and the grid and graphic pointers, which belong to the window.
template <class V, class Track> void trackFields(V &v, Track &t)
{
    v(t.Row1); v(t.Row2); v(t.No); v(t.Annotation); v(t.BannerFile); v(t.Reference);
}

template <class V, class Train> void trainFields(V &v, Train &t)
{
    v(t.Marker); v(t.Time); v(t.Type); v(t.TrainTypeIndex); v(t.No);
    v(t.Type2); v(t.No2); v(t.Type3); v(t.No3); v(t.Type4); v(t.No4);
    v(t.LH); v(t.Name); v(t.Anno); v(t.AnnoRawData); v(t.Dest); v(t.DestVia);
    v(t.GridRow); v(t.TrainBeginIndex); v(t.TrainAlignment);
    v(t.SecondDestination); v(t.ThirdFourthDestination);
    v(t.LongWidth); v(t.ShortWidth); v(t.ShortSplitter); v(t.LongSplitter);
}

template <class V, class Waggon> void waggonFields(V &v, Waggon &w)
{
    v(w.IsWaggon); v(w.IsNew); v(w.Marked); v(w.No); v(w.Type); v(w.Length);
    v(w.Symbols); v(w.SymbolsRegio); v(w.DiffDest); v(w.GridRow); v(w.GridCol);
    v(w.WaggonAlign); v(w.LongWidth); v(w.ShortWidth); v(w.DiffWidthIndex);
    v(w.AndOr); v(w.Placeholder); v(w.UseLimitation);
}

template <class V, class Record> void showCaseFields(V &v, Record &s)
{
    v(s.PartNumber); v(s.OrderKind); v(s.OrderRangeFrom); v(s.OrderRangeTo);
    v(s.Specimens); v(s.ShowCaseCount); v(s.PaperFormat_Height); v(s.PaperFormat_Width);
    v(s.VisiblePaperFormat_Height); v(s.VisiblePaperFormat_Width); v(s.ExtraOrder);
    v(s.StationName); v(s.OrderOccasion);
}

template <class V, class Row> void showCaseRowFields(V &v, Row &r)
{
    v(r.Gleis); v(r.PaperFormat_Height); v(r.PaperFormat_Width);
    v(r.ShownPaperFormat_Height); v(r.ShownPaperFormat_Width); v(r.ShowCaseType);
    v(r.CountTrackIndicator); v(r.Material); v(r.Order); v(r.Reprint); v(r.SummaryRow);
    v(r.CompleteTrack); v(r.Language);
}

#if defined(__x86_64__) && defined(__linux__)
// These checks run only on 64-bit x86 Linux; other builds compile without the reminder.
static_assert(sizeof(TORTrack) == 208, "TORTrack changed: add the new field to trackFields");
static_assert(sizeof(TORTrain) == 480, "TORTrain changed: add the new field to trainFields");
static_assert(sizeof(TORWaggon) == 288, "TORWaggon changed: add the new field to waggonFields");
static_assert(sizeof(TORShowCase) == 216, "TORShowCase changed: add the new field to showCaseFields");
static_assert(sizeof(TORShowCaseRows) == 136, "TORShowCaseRows changed: add the new field to showCaseRowFields");
#endif

// Track fields come first, then a train count; each train gives its fields and an object count;
// each object gives its fields followed by its From and To texts.
void writeTrack(Writer &w, const TORTrack &track)
{
    trackFields(w, track);
    w(qint32(track.Trains.size()));
    for (const TORTrain *train : track.Trains) {
        trainFields(w, *train);
        w(qint32(train->Waggons().size()));
        for (const TORWaggon *waggon : train->Waggons()) {
            waggonFields(w, *waggon);
            w(waggon->From());
            w(waggon->To());
        }
    }
}

// The smallest number of bytes a train or an object takes in a capture; bounds the counts read.
constexpr size_t kMinTrainBytes = 4;
constexpr size_t kMinWaggonBytes = 4;

void readTrackInto(Reader &r, TORTrack &target)
{
    TORTrack *track = &target;
    // The old trains are freed and CurrentTrain cleared first, since CurrentTrain would otherwise
    // point into freed memory once the list is rebuilt.
    for (TORTrain *t : track->Trains)
        delete t;
    track->Trains.clear();
    track->CurrentTrain = nullptr;
    trackFields(r, *track);
    const qint32 trains = r.count(kMinTrainBytes);
    track->Trains.reserve(size_t(trains));
    for (qint32 i = 0; i < trains && r.ok(); ++i) {
        auto *train = new TORTrain;
        // The train is attached before its fields are read, so when the bytes run out midway the
        // partly read train is still held by the track's list.
        track->Trains.push_back(train);
        trainFields(r, *train);
        const qint32 waggons = r.count(kMinWaggonBytes);
        train->Waggons().reserve(size_t(waggons));
        for (qint32 k = 0; k < waggons && r.ok(); ++k) {
            auto *waggon = new TORWaggon;
            train->AppendWaggon(waggon);
            waggonFields(r, *waggon);
            QString from, to;
            r(from);
            r(to);
            waggon->SetFrom(from);
            waggon->SetTo(to);
        }
    }
}

std::unique_ptr<TORTrack> readTrack(Reader &r)
{
    auto track = std::make_unique<TORTrack>();
    readTrackInto(r, *track);
    return track;
}

} // namespace

namespace DocumentSnapshot {

QByteArray Capture(const QList<TORTrack *> *tracks, const TORTrack *trainStore,
                   const TORShowCase *showCase)
{
    QByteArray out;
    out.reserve(64 * 1024);
    Writer w(out);
    w(qint32(kMagic));
    // Example: for [A, store, null, B], storeIndex becomes 1 and count becomes 2. Null entries are
    // skipped, and the index is the store's place among the written tracks.
    qint32 storeIndex = -1;
    qint32 count = 0;
    if (tracks)
        for (const TORTrack *t : *tracks) {
            if (t == trainStore)
                storeIndex = count;
            else if (t)
                ++count;
        }
    w(storeIndex);
    w(count);
    if (tracks)
        for (const TORTrack *t : *tracks)
            if (t && t != trainStore)
                writeTrack(w, *t);
    // A presence flag before each optional part lets Read tell a missing store or order record
    // apart from an empty one.
    w(trainStore != nullptr);
    if (trainStore)
        writeTrack(w, *trainStore);
    w(showCase != nullptr);
    if (showCase) {
        showCaseFields(w, *showCase);
        w(qint32(showCase->RowCount()));
        for (const TORShowCaseRows *row : showCase->Rows())
            showCaseRowFields(w, *row);
    }
    return out;
}

// The whole source is written to bytes before target's trains are freed, so target may even be the
// same object as source.
void ReplaceContent(TORTrack &target, const TORTrack &source)
{
    QByteArray bytes;
    Writer w(bytes);
    writeTrack(w, source);
    Reader r(bytes);
    readTrackInto(r, target);
}

bool Read(const QByteArray &bytes, Document &document)
{
    // Starting from an empty document means a failed read leaves nothing of an earlier one.
    document = Document();
    Reader r(bytes);
    qint32 magic = 0;
    r(magic);
    if (!r.ok() || quint32(magic) != kMagic)
        return false;
    r(document.trainStoreIndex);
    // Every track takes at least 4 bytes, which bounds the count.
    const qint32 count = r.count(sizeof(qint32));
    for (qint32 i = 0; i < count && r.ok(); ++i)
        document.tracks.push_back(readTrack(r));
    bool hasStore = false;
    r(hasStore);
    if (hasStore && r.ok())
        document.trainStore = readTrack(r);
    bool hasShowCase = false;
    r(hasShowCase);
    if (hasShowCase && r.ok()) {
        document.showCase = std::make_unique<TORShowCase>();
        showCaseFields(r, *document.showCase);
        const qint32 rows = r.count(sizeof(qint32));
        for (qint32 i = 0; i < rows && r.ok(); ++i)
            showCaseRowFields(r, *document.showCase->AppendRow(new TORShowCaseRows));
    }
    // Leftover bytes also count as failure. The store index may range from -1 to the number of
    // tracks, the last meaning after every other track: with 3 tracks, 3 is accepted and 4
    // rejected. Resetting document releases every object built so far.
    if (!r.ok() || !r.atEnd() || document.trainStoreIndex < -1 ||
        document.trainStoreIndex > qint32(document.tracks.size())) {
        document = Document();
        return false;
    }
    return true;
}

} // namespace DocumentSnapshot
