// Undo history: what a snapshot of the document costs, and what 50 steps hold in memory.
//
// For a station of 60 and of 1,000 trains (20 tracks, 6 to 14 row objects per train) it prints,
// fastest of several runs:
//   capture   the whole document as bytes (done after every command)
//   compare   two captures compared (tells whether the command changed anything)
//   record    capture + a new step in the history (the state left is compressed)
//   read      a capture read back into new tracks, trains and objects
//   undo      the main window's undo: state read back, pages rebuilt, page and selection restored
//   memory    the history after 50 steps, each moving one wagon of a different train
// Target: capture and record of 60 trains well under 10 ms (nothing a user notices after a
// command); undo of 60 trains under 100 ms; 50 steps of 1,000 trains within the history's
// budget (UndoHistory::MemoryBudget), so that at least 50 steps are always kept.
//
//   bench_history [--runs R]
//
// Figures on the development machine (release build, 2 cores shared with other builds):
//      60 trains: capture 0.17 ms (65 KiB), compare 0.001 ms, record 0.34 ms, read 0.17 ms,
//                 undo 25 ms, 50 steps 0.4 MiB
//   1,000 trains: capture 2.7 ms (1019 KiB), compare 0.03 ms, record 5.7 ms, read 2.9 ms,
//                 undo 59 ms, 50 steps 5.4 MiB (of a 96 MiB budget)
#include "BenchSupport.h"
#include "app/TConfiguration.h"
#include "app/TMainForm.h"
#include "app/TORMain.h"
#include "grid/TORDataToGrid.h"
#include "history/DocumentSnapshot.h"
#include "history/UndoHistory.h"
#include "model/TORTrack.h"
#include "model/TORTrain.h"
#include "model/TORWaggon.h"
#include "platform/AppPaths.h"
#include "platform/Messages.h"
#include "showcase/TORShowCase.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTabWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>

namespace {

constexpr int kTracks = 20;

// A station of the given size with varied texts and objects (a fixed pattern, no randomness).
QList<TORTrack *> station(int trains)
{
    static const char *const dests[] = {"Frankfurt(Main)Hbf", "Stuttgart Hbf", "Köln Hbf",
                                        "München Hbf", "Basel SBB", "Hamburg-Altona"};
    QList<TORTrack *> list;
    for (int t = 0; t < kTracks; ++t) {
        auto *track = new TORTrack();
        track->SetRows(QStringLiteral("Wagenstandsanzeiger;Fahrplanjahr 2027;RM;Gleis %1;").arg(t + 1),
                       QStringLiteral(";;;;;;A;;;;B;;;;C;;;;D;;;;E;;;;F;;;"),
                       QStringLiteral("Gleis %1").arg(t + 1));
        list << track;
    }
    for (int i = 0; i < trains; ++i) {
        auto *train = new TORTrain();
        const int minute = (i * 1440 / trains) % 1440;
        train->Time = QStringLiteral("%1.%2").arg(minute / 60, 2, 10, QLatin1Char('0')).arg(minute % 60, 2, 10, QLatin1Char('0'));
        train->Type = i % 3 ? QStringLiteral("ICE") : QStringLiteral("RE");
        train->No = QString::number(100 + i * 7);
        train->Anno = i % 4 == 0 ? QStringLiteral("täglich\nnicht 24.12.\n") : QString();
        train->Dest = QString::fromUtf8(dests[i % 6]);
        train->DestVia = {QString::fromUtf8(dests[(i + 1) % 6]), QString::fromUtf8(dests[(i + 2) % 6])};
        train->GridRow = 2 + i / kTracks;
        const int objects = 6 + i % 9;
        int col = 7;
        for (int o = 0; o < objects; ++o) {
            auto *w = new TORWaggon();
            w->IsWaggon = o > 0 && o + 1 < objects;
            w->Type = w->IsWaggon ? QString::number(1 + o % 2) : QStringLiteral("s");
            w->Length = w->IsWaggon ? 2 : 1;
            w->Symbols = o % 3 ? QStringLiteral("nA") : QString();
            w->GridCol = col;
            w->GridRow = train->GridRow;
            col += w->Length;
            train->AppendWaggon(w);
        }
        list[i % kTracks]->Trains.push_back(train);
    }
    return list;
}

double fastestMs(int runs, const std::function<void()> &work)
{
    double best = std::numeric_limits<double>::max();
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        work();
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

QByteArray capture()
{
    const TORDataToGrid &p = TORDataToGrid::Instance();
    return DocumentSnapshot::Capture(p.TrackList(), p.TrainStore(), p.ShowCase());
}

void measure(int trains, int runs)
{
    TORDataToGrid &p = TORDataToGrid::Instance();
    p.SetTrackList(new QList<TORTrack *>(station(trains)));
    auto sc = std::make_unique<TORShowCase>();
    sc->StationName = QStringLiteral("Mannheim Hbf");
    p.SetShowCase(std::move(sc));

    QByteArray bytes;
    const double captureMs = fastestMs(runs, [&]() { bytes = capture(); });
    QByteArray other = capture();
    volatile bool same = false;
    const double compareMs = fastestMs(runs, [&]() { same = bytes == other; });
    const double readMs = fastestMs(runs, [&]() {
        DocumentSnapshot::Document doc;
        DocumentSnapshot::Read(bytes, doc);
    });

    // Steps of the history as the window records them: one wagon moved per command.
    UndoHistory history;
    history.Reset(capture(), {});
    std::vector<TORWaggon *> wagons;
    for (TORTrack *t : *p.TrackList())
        for (TORTrain *train : t->Trains)
            wagons.push_back(train->Waggons().front());
    double recordMs = std::numeric_limits<double>::max();
    for (int step = 0; step < UndoHistory::MinSteps; ++step) {
        wagons[size_t(step * 7) % wagons.size()]->GridCol += 1;
        QElapsedTimer t;
        t.start();
        history.Record(QStringLiteral("Objekt(e) rechts schieben"), capture(), {});
        recordMs = std::min(recordMs, t.nsecsElapsed() / 1e6);
    }
    const qint64 memory = history.MemoryBytes();

    // Undo in the window: pages rebuilt from the state.
    TMainForm form;
    p.BuildTrackPages(form.PageControl(), 2);
    form.PageControl()->setCurrentIndex(0);
    form.WireGrids();
    form.EnableDataMenus();
    for (int step = 0; step < runs + 1; ++step) {
        wagons.clear();
        for (TORTrack *t : *p.TrackList())
            for (TORTrain *train : t->Trains)
                wagons.push_back(train->Waggons().front());
        wagons[size_t(step) % wagons.size()]->GridCol += 1;
        form.CheckpointDocument(QStringLiteral("Objekt(e) rechts schieben"));
    }
    const double undoMs = fastestMs(runs, [&]() { form.UndoExecute(); });

    std::printf("%5d trains: capture %7.2f ms (%6.0f KiB)  compare %6.3f ms  record %7.2f ms  "
                "read %7.2f ms  undo %8.1f ms  memory for %d steps %6.1f MiB (budget %lld MiB)\n",
                trains, captureMs, bytes.size() / 1024.0, compareMs, recordMs, readMs, undoMs,
                UndoHistory::MinSteps, memory / 1048576.0,
                UndoHistory::MemoryBudget / 1048576);
    std::fflush(stdout);
    TORMain::Instance().ClearAllPages(form.PageControl());
    p.SetTrackList(new QList<TORTrack *>());
}

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::UseOffscreen();
    QApplication app(argc, argv);
    BenchSupport::Prepare();

    int runs = 5;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i)
        if (args[i] == QLatin1String("--runs"))
            runs = std::max(1, args[i + 1].toInt());
    for (int trains : {60, 1000})
        measure(trains, runs);
    return 0;
}
