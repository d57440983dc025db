// Costs that must grow linearly with the input: a poster of one train with thousands of row
// objects, and reopening a remark line of thousands of dates in the remarks editor.
//
//   bench_costs                      both, at two sizes each, every size in a process of its own
//   bench_costs --print N            one process: "N layout_ms pdf_ms peak_KiB"
//   bench_costs --remark N           one process: "N replay_ms"
//
// Targets (release build): 10,000 objects in one train laid out and written in under 2 s; a
// remark of 8,000 dates replayed in under 1 s; doubling the size at most about doubles the time.
// Times are the process's CPU time (wall-clock time in brackets): on a shared machine the wall
// clock mostly measures the other processes.
#include "BenchSupport.h"
#include "dialogs/TRemarkControl.h"
#include "model/TORTrack.h"
#include "model/TORTrain.h"
#include "model/TORWaggon.h"
#include "platform/Fonts.h"
#include "print/PosterJob.h"
#include "print/TPrintForm.h"
#include "showcase/TORShowCase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>
#include <memory>

namespace {

// CPU time of this process in milliseconds.
double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

long long peakKiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

// One train of the given number of objects (a locomotive, wagons of several classes with
// numbers and pictograms, an arrow at the end) on a track of its own.
TORTrack *hugeTrain(int objects)
{
    static const char *const classes[] = {"1", "2", "4", "5", "2", "d"};
    auto *track = new TORTrack();
    track->SetRows(QStringLiteral("Wagenstandsanzeiger;Fahrplanjahr 2027;RM;Mannheim Hbf;Gleis 5;"),
                   QStringLiteral(";;;;;;A;;;;B;;;;C;;;;D;;;;E;;;;F;;;"), QStringLiteral("Gleis 5"));
    auto *train = new TORTrain();
    train->Time = QStringLiteral("08.15");
    train->Type = QStringLiteral("IC");
    train->No = QStringLiteral("2012");
    train->Dest = QStringLiteral("Stuttgart Hbf");
    train->GridRow = 2;
    int col = 7;
    for (int o = 0; o < objects; ++o) {
        auto *w = new TORWaggon();
        w->IsWaggon = o > 0 && o + 1 < objects;
        w->Type = w->IsWaggon ? QString::fromLatin1(classes[o % 6]) : QStringLiteral("&lt;");
        w->No = w->IsWaggon ? QString::number(o % 400 + 1) : QString();
        w->Symbols = w->IsWaggon && o % 3 == 0 ? QStringLiteral("nA") : QString();
        w->Length = w->IsWaggon ? 2 : 1;
        w->GridCol = col;
        w->GridRow = 2;
        col += w->Length;
        train->AppendWaggon(w);
    }
    track->Trains.push_back(train);
    return track;
}

int printOne(int objects)
{
    std::unique_ptr<TORTrack> track(hugeTrain(objects));
    TORShowCase sc;
    sc.OrderRangeFrom = QStringLiteral("13.12.2026");
    sc.OrderRangeTo = QStringLiteral("12.12.2027");
    TPrintSettings settings;
    QElapsedTimer t;
    t.start();
    double cpu = cpuMs();
    QList<TPosterPage> pages;
    if (!PosterJob::BuildPages(Configuration(), &sc, settings, {track.get()}, pages))
        return 1;
    const double layoutMs = cpuMs() - cpu;
    QTemporaryDir dir;
    cpu = cpuMs();
    if (!PrintPagesToPdf(pages, dir.filePath(QStringLiteral("zug.pdf"))))
        return 1;
    const double pdfMs = cpuMs() - cpu;
    std::printf("%d %.1f %.1f %lld %.1f\n", objects, layoutMs, pdfMs, peakKiB(), t.nsecsElapsed() / 1e6);
    return 0;
}

// "nicht 01., 03., 06.Jan, ..." with the given number of dates, as the editor writes it.
QString longRemark(int dates)
{
    QDate day(2026, 1, 1);
    QString text = QStringLiteral("nicht ");
    for (int i = 0; i < dates; ++i, day = day.addDays(1 + i % 2)) {
        const QDate next = day.addDays(1 + (i + 1) % 2);
        const bool sameMonth = i + 1 < dates && next.month() == day.month();
        if (i > 0)
            text += QStringLiteral(", ");
        text += sameMonth ? QStringLiteral("%1.").arg(day.day(), 2, 10, QLatin1Char('0'))
                          : TRemarkControl::DateToken(day);
    }
    return text;
}

int remarkOne(int dates)
{
    const QString remark = longRemark(dates);
    TRemarkControl control;
    QElapsedTimer t;
    t.start();
    const double cpu = cpuMs();
    const bool ok = control.Replay(remark);
    const double ms = cpuMs() - cpu;
    if (!ok || control.Text != remark) {
        std::fprintf(stderr, "the remark did not replay as written\n");
        return 1;
    }
    std::printf("%d %.1f %.1f\n", dates, ms, t.nsecsElapsed() / 1e6);
    return 0;
}

QList<QByteArray> runChild(const QStringList &args)
{
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), args);
    if (!p.waitForFinished(900000) || p.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(args.join(QLatin1Char(' '))),
                     p.readAllStandardError().constData());
        return {};
    }
    return p.readAllStandardOutput().trimmed().split(' ');
}

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::UseOffscreen();
    QApplication app(argc, argv);
    Fonts::RegisterFonts();
    if (!BenchSupport::Prepare()) {
        std::fprintf(stderr, "Gleisfolge.ini not read\n");
        return 1;
    }
    const QStringList args = app.arguments();
    if (args.size() >= 3 && args[1] == QLatin1String("--print"))
        return printOne(qBound(2, args[2].toInt(), 1000000));
    if (args.size() >= 3 && args[1] == QLatin1String("--remark"))
        return remarkOne(qBound(1, args[2].toInt(), 1000000));

    bool met = true;
    std::printf("%8s %10s %10s %10s %12s\n", "objects", "layout ms", "pdf ms", "peak KiB", "(wall ms)");
    double last = 0;
    for (int n : {5000, 10000}) {
        const QList<QByteArray> f = runChild({QStringLiteral("--print"), QString::number(n)});
        if (f.size() < 5)
            return 1;
        const double total = f[1].toDouble() + f[2].toDouble();
        std::printf("%8d %10s %10s %10s %12s\n", n, f[1].constData(), f[2].constData(), f[3].constData(),
                    f[4].constData());
        if (n == 10000)
            met = met && total < 2000 && (last <= 0 || total / last < 2.6);
        last = total;
    }
    std::printf("%8s %10s %12s\n", "dates", "replay ms", "(wall ms)");
    last = 0;
    for (int n : {4000, 8000}) {
        const QList<QByteArray> f = runChild({QStringLiteral("--remark"), QString::number(n)});
        if (f.size() < 3)
            return 1;
        std::printf("%8d %10s %12s\n", n, f[1].constData(), f[2].constData());
        if (n == 8000)
            met = met && f[1].toDouble() < 1000 && (last <= 0 || f[1].toDouble() / last < 2.6);
        last = f[1].toDouble();
    }
    std::printf("%s\n", met ? "OK" : "TARGET MISSED");
    return met ? 0 : 2;
}
