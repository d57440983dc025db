// Poster printing: one track of N trains laid out and written to PDF.
//
// Each size runs in a process of its own so that its peak memory is its own. Per size it prints
// the layout time (symbols and item list), the PDF writing time, the peak resident size, the
// file size, and the time of the poster check over the laid-out items with its share of the
// print (layout + PDF). Targets: a poster of 56 trains in well under a second in a release build
// and under 1 MB; time and memory linear in the trains (compare the N and 2N figures); the check
// (--check adds it to the layout) under 20 % of the print.
//
//   bench_poster                 sizes 56, 112, 200, 400
//   bench_poster --one N [--keep FILE]   one process:
//                                "N layout_ms pdf_ms peak_KiB bytes pages check_ms findings"
//
// Figures on the development machine (release build, fastest of 3; logo and legend included):
//   trains  layout ms  pdf ms  peak KiB  PDF bytes  pages  check ms  % print  findings
//       56       34       39     36852     153962      1       11     15.7         0
//      112       75       55     41256     191847      2       16     12.6         0
//      200      104       83     47004     252189      3       22     11.9         0
//      400      152      142     59772     387142      5       37     12.5         0
#include "BenchSupport.h"
#include "app/TConfiguration.h"
#include "app/TORMain.h"
#include "model/TORTrack.h"
#include "model/TORTrain.h"
#include "model/TORWaggon.h"
#include "platform/AppPaths.h"
#include "platform/Fonts.h"
#include "platform/Messages.h"
#include "print/PosterCheck.h"
#include "print/PosterJob.h"
#include "print/TPrintForm.h"
#include "showcase/TORShowCase.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <random>

namespace {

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

// A busy track: long-distance trains with 8 to 14 wagons, notes, vias and equipment.
TORTrack *makeTrack(int trains)
{
    std::mt19937 rng(7);
    auto pick = [&rng](int n) { return int(rng() % unsigned(n)); };
    static const char *const types[] = {"ICE", "IC", "EC", "RE", "RB"};
    static const char *const stations[] = {"Frankfurt(Main)Hbf", "Stuttgart Hbf", "Köln Hbf", "München Hbf",
                                           "Basel SBB", "Paris Est", "Hamburg-Altona", "Heidelberg Hbf"};
    static const char *const classes[] = {"1", "2", "4", "5", "2"};
    static const char *const symbols[] = {"", "n", "nA", "hf", "k", "o U", "pk", "ax"};
    auto *track = new TORTrack();
    track->SetRows(QStringLiteral("Wagenstandsanzeiger;Fahrplanjahr 2027;RM;Mannheim Hbf;Gleis 5;"),
                   QStringLiteral(";;;;;;A;;;;B;;;;C;;;;D;;;;E;;;;F;;;"), QStringLiteral("Gleis 5"));
    for (int i = 0; i < trains; ++i) {
        auto *train = new TORTrain();
        const int minute = (i * 1440 / trains) % 1440;
        train->Time = QStringLiteral("%1.%2").arg(minute / 60, 2, 10, QLatin1Char('0')).arg(minute % 60, 2, 10, QLatin1Char('0'));
        train->Type = QString::fromLatin1(types[pick(5)]);
        train->No = QString::number(100 + pick(9000));
        train->Anno = pick(3) == 0 ? QStringLiteral("täglich\nReservierung erforderlich") : QString();
        train->Dest = QString::fromUtf8(stations[pick(8)]);
        for (int v = pick(4); v > 0; --v)
            train->DestVia << QString::fromUtf8(stations[pick(8)]);
        train->GridRow = 2 + i;
        const int objects = 8 + pick(7);
        int col = 7;
        for (int o = 0; o < objects; ++o) {
            auto *w = new TORWaggon();
            w->IsWaggon = o > 0 && o + 1 < objects;
            w->Type = w->IsWaggon ? QString::fromLatin1(classes[pick(5)]) : QStringLiteral("&lt;");
            w->No = w->IsWaggon ? QString::number(o + 10) : QString();
            w->Length = w->IsWaggon ? 2 : 1;
            w->Symbols = w->IsWaggon ? QString::fromLatin1(symbols[pick(8)]) : QString();
            w->GridCol = col;
            w->GridRow = train->GridRow;
            col += w->Length;
            train->AppendWaggon(w);
        }
        track->Trains.push_back(train);
    }
    return track;
}

int one(int trains, const QString &keep)
{
    std::unique_ptr<TORTrack> track(makeTrack(trains));
    TORShowCase sc;
    sc.OrderRangeFrom = QStringLiteral("13.12.2026");
    sc.OrderRangeTo = QStringLiteral("12.12.2027");
    TPrintSettings settings;
    // Every train on one sheet, as a station of this size would order it.
    settings.MaxRowsText = QString::number(qMin(trains, 99));
    QElapsedTimer t;
    t.start();
    QList<TPosterPage> pages;
    if (!PosterJob::BuildPages(Configuration(), &sc, settings, {track.get()}, pages))
        return 1;
    const double layoutMs = t.nsecsElapsed() / 1e6;
    t.restart();
    const QStringList findings = PosterCheck::Check(pages);
    const double checkMs = t.nsecsElapsed() / 1e6;
    QTemporaryDir dir;
    const QString file = keep.isEmpty() ? dir.filePath(QStringLiteral("poster.pdf")) : keep;
    t.restart();
    if (!PrintPagesToPdf(pages, file))
        return 1;
    const double pdfMs = t.nsecsElapsed() / 1e6;
    std::printf("%d %.1f %.1f %lld %lld %lld %.1f %lld\n", trains, layoutMs, pdfMs, peakKiB(),
                (long long)QFileInfo(file).size(), (long long)pages.size(), checkMs, (long long)findings.size());
    return 0;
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
    if (args.size() >= 3 && args[1] == QLatin1String("--one"))
        return one(qBound(1, args[2].toInt(), 100000),
                   args.size() >= 5 && args[3] == QLatin1String("--keep") ? args[4] : QString());

    std::printf("%8s %10s %10s %10s %10s %6s %10s %8s %9s\n", "trains", "layout ms", "pdf ms", "peak KiB",
                "PDF bytes", "pages", "check ms", "% print", "findings");
    for (int n : {56, 112, 200, 400}) {
        double bestLayout = 1e18, bestPdf = 1e18;
        QList<QByteArray> f;
        for (int run = 0; run < 3; ++run) {
            QProcess p;
            p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--one"), QString::number(n)});
            if (!p.waitForFinished(600000) || p.exitCode() != 0) {
                std::fprintf(stderr, "run of %d trains failed\n", n);
                return 1;
            }
            const QList<QByteArray> fields = p.readAllStandardOutput().trimmed().split(' ');
            if (fields.size() < 8)
                return 1;
            if (fields[1].toDouble() + fields[2].toDouble() < bestLayout + bestPdf) {
                bestLayout = fields[1].toDouble();
                bestPdf = fields[2].toDouble();
                f = fields;
            }
        }
        const double checkMs = f[6].toDouble();
        std::printf("%8d %10.1f %10.1f %10s %10s %6s %10.1f %8.1f %9s\n", n, bestLayout, bestPdf, f[3].constData(),
                    f[4].constData(), f[5].constData(), checkMs, checkMs * 100 / (bestLayout + bestPdf),
                    f[7].constData());
    }
    return 0;
}
