// Timetable update of a large station: an edited document brought up to the next timetable.
//
// Writes a station of N trains and its next timetable with tools/make_raw_data.py (--next),
// builds the document as the distribution leaves it and edits every tenth train, then measures
// the update as the command line runs it: reading both raw files and the three-way merge
// (TimetableUpdate::Apply), fastest of several runs. Target: under one second for 2,000 trains.
// The same for 2N trains shows that the cost grows about linearly.
//
//   bench_update [--records N] [--runs R]    (default 2000 and 5)
#include "BenchSupport.h"
#include "model/TORTrack.h"
#include "model/TORTrain.h"
#include "update/TimetableUpdate.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

bool generate(const QString &out, int records, bool next)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        return false;
    QStringList args{QStringLiteral(HALTWEISER_SOURCE_DIR "/tools/make_raw_data.py"), QStringLiteral("--records"),
                     QString::number(records), QStringLiteral("--tracks"), QStringLiteral("16"),
                     QStringLiteral("--out"), out};
    if (next)
        args << QStringLiteral("--next");
    QProcess p;
    p.start(python, args);
    return p.waitForFinished(300000) && p.exitCode() == 0;
}

std::unique_ptr<TORTrack> read(const QString &file)
{
    std::unique_ptr<TORTrack> track;
    QString notice;
    TORMain::Instance().ImportRawData(file, track, &notice);
    return track;
}

// The document as the distribution leaves it, with every tenth train edited.
QList<TORTrack *> document(TORTrack &imported)
{
    QList<TORTrack *> tracks;
    int i = 0;
    for (TORTrain *t : imported.Trains) {
        const QString name = TimetableUpdate::TrackNameOf(t->Marker);
        TORTrack *target = nullptr;
        for (TORTrack *x : tracks)
            if (x->No == name)
                target = x;
        if (!target) {
            target = new TORTrack;
            target->SetRows(imported.Row1, imported.Row2, name);
            tracks.append(target);
        }
        t->Marker.clear();
        if (++i % 10 == 0) {
            t->Name = QStringLiteral("Bearbeitet");
            t->Anno += QStringLiteral("\nnicht 24.12.");
        }
        target->Trains.push_back(t);
    }
    imported.Trains.clear();
    return tracks;
}

struct Figures {
    qint64 readMs = 0, mergeMs = 0;
    TimetableUpdate::Report report;
};

bool measure(int records, int runs, Figures &best)
{
    QTemporaryDir dir;
    const QString oldFile = dir.filePath(QStringLiteral("alt.csv")), newFile = dir.filePath(QStringLiteral("neu.csv"));
    if (!generate(oldFile, records, false) || !generate(newFile, records, true)) {
        std::fprintf(stderr, "tools/make_raw_data.py could not be run\n");
        return false;
    }
    best.readMs = best.mergeMs = -1;
    for (int run = 0; run < runs; ++run) {
        std::unique_ptr<TORTrack> imported = read(oldFile);
        if (!imported)
            return false;
        QList<TORTrack *> tracks = document(*imported);
        QElapsedTimer timer;
        timer.start();
        std::unique_ptr<TORTrack> base = read(oldFile), next = read(newFile);
        const qint64 readMs = timer.restart();
        if (!base || !next)
            return false;
        TimetableUpdate::Inputs in;
        in.tracks = &tracks;
        in.base = base.get();
        in.next = next.get();
        TimetableUpdate::Report report = TimetableUpdate::Apply(in);
        const qint64 mergeMs = timer.elapsed();
        qDeleteAll(tracks);
        if (best.mergeMs < 0 || readMs + mergeMs < best.readMs + best.mergeMs) {
            best.readMs = readMs;
            best.mergeMs = mergeMs;
            best.report = report;
        }
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::UseOffscreen();
    QCoreApplication app(argc, argv);
    if (!BenchSupport::Prepare())
        return 1;
    const QStringList args = app.arguments();
    int records = 2000, runs = 5;
    const int r = args.indexOf(QStringLiteral("--records"));
    if (r >= 0 && r + 1 < args.size())
        records = qMax(10, args.at(r + 1).toInt());
    const int n = args.indexOf(QStringLiteral("--runs"));
    if (n >= 0 && n + 1 < args.size())
        runs = qMax(1, args.at(n + 1).toInt());

    Figures small, large;
    if (!measure(records, runs, small) || !measure(2 * records, runs, large))
        return 1;
    for (const auto &[count, f] : {std::pair<int, const Figures &>{records, small}, {2 * records, large}})
        std::printf("%6d trains: read both files %5lld ms, merge %5lld ms, total %5lld ms  (%s)\n", count,
                    static_cast<long long>(f.readMs), static_cast<long long>(f.mergeMs),
                    static_cast<long long>(f.readMs + f.mergeMs), qPrintable(f.report.Summary()));
    const qint64 total = small.readMs + small.mergeMs;
    const double growth = double(large.readMs + large.mergeMs) / double(qMax<qint64>(1, total));
    std::printf("target: %d trains under 1000 ms: %s (%lld ms); twice the trains take %.2f x the time\n", records,
                total < 1000 ? "met" : "MISSED", static_cast<long long>(total), growth);
    return total < 1000 ? 0 : 1;
}
