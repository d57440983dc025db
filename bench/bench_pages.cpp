// Time and memory of building one track page with many trains.
//
//   bench_pages            runs 1000 and 2000 trains, each in a fresh process, and compares them
//   bench_pages --size N   builds one page of N trains and prints "N <ms> <bytes of RSS growth>"
//
// Each size runs in its own process so that memory freed by an earlier run cannot hide the
// growth of a later one.
#include "app/TConfiguration.h"
#include "app/TORMain.h"
#include "grid/TORDataToGrid.h"
#include "model/TORTrack.h"
#include "model/TORTrain.h"
#include "model/TORWaggon.h"
#include "platform/AppPaths.h"
#include "platform/HtmlGrid.h"
#include "platform/Messages.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTabWidget>
#include <QTextStream>

#include <cstdio>

namespace {

long long rssBytes()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith("VmRSS:")) {
            const QList<QByteArray> parts = line.simplified().split(' ');
            return parts.size() >= 2 ? parts.at(1).toLongLong() * 1024 : 0;
        }
    }
    return 0;
}

TORWaggon *object(const QString &type, bool waggon, int number)
{
    auto *w = new TORWaggon;
    w->Type = type;
    w->IsWaggon = waggon;
    if (waggon) {
        w->No = QString::number(number);
        w->Symbols = number % 3 == 0 ? QStringLiteral("BKW") : QStringLiteral("Ba");
        if (number % 5 == 0)
            w->DiffDest = QStringLiteral("München Hbf");
    }
    return w;
}

// An intercity-like train: locomotive, first class, restaurant, second class, a two-class wagon,
// a direction arrow; notes, via stations and a destination in the usual lengths.
TORTrain *makeTrain(int n)
{
    auto *t = new TORTrain;
    t->Time = QStringLiteral("%1.%2").arg(5 + n % 18, 2, 10, QLatin1Char('0')).arg(n % 60, 2, 10, QLatin1Char('0'));
    t->Type = n % 4 == 0 ? QStringLiteral("ICE") : QStringLiteral("IC");
    t->No = QString::number(500 + n);
    if (n % 7 == 0) {
        t->Type2 = QStringLiteral("RE");
        t->No2 = QString::number(4000 + n);
    }
    if (n % 3 == 0)
        t->Name = QStringLiteral("Bodensee");
    t->Anno = QStringLiteral("nicht 24., 31. Dez\nMo - Fr\n");
    t->Dest = n % 2 ? QStringLiteral("Hamburg-Altona") : QStringLiteral("Basel SBB");
    t->DestVia = {QStringLiteral("Mannheim"), QStringLiteral("Köln"), QStringLiteral("Dortmund")};
    t->Marker = QString::number(n % 12);
    int no = 1;
    t->AppendWaggon(object(QStringLiteral("s"), false, 0));
    for (const char *cls : {"1", "1", "d", "2", "2", "2", "3", "2", "2", "2"})
        t->AppendWaggon(object(QString::fromLatin1(cls), true, no++));
    t->AppendWaggon(object(QStringLiteral(">"), false, 0));
    return t;
}

struct Run {
    qint64 ms = 0;
    long long bytes = 0;
};

// Builds all pages (the track, the summary page and the train store) and lays the track out.
Run buildPage(int trains)
{
    auto *track = new TORTrack;
    track->SetRows(QStringLiteral("Bahnhof;Frankfurt(Main) Hbf;Gleis 7;"), QString(),
                   QStringLiteral("Gleis 7"));
    for (int i = 0; i < trains; ++i)
        track->Trains.push_back(makeTrain(i));
    TORDataToGrid &presenter = TORDataToGrid::Instance();
    presenter.SetTrackList(new QList<TORTrack *>{track});

    QTabWidget pc;
    pc.resize(1600, 900);
    const long long before = rssBytes();
    QElapsedTimer timer;
    timer.start();
    const bool ok = presenter.BuildTrackPages(&pc, 2);
    pc.setCurrentIndex(0);
    pc.show();
    QCoreApplication::processEvents();
    Run run;
    run.ms = timer.elapsed();
    run.bytes = rssBytes() - before;
    if (!ok)
        std::fprintf(stderr, "building the pages failed\n");
    TORMain::Instance().ClearAllPages(&pc);
    presenter.ClearTrackList();
    return run;
}

int runOne(int trains)
{
    buildPage(20); // fonts, styles and caches are set up once, outside the measurement
    // Memory from the first build (later ones reuse freed memory); time as the best of three,
    // since the machine is shared and a single run is noisy.
    Run run = buildPage(trains);
    for (int i = 0; i < 2; ++i)
        run.ms = qMin(run.ms, buildPage(trains).ms);
    std::printf("%d %lld %lld\n", trains, static_cast<long long>(run.ms), run.bytes);
    return 0;
}

bool measure(const QString &program, int trains, Run &run)
{
    QProcess p;
    p.start(program, {QStringLiteral("--size"), QString::number(trains)});
    if (!p.waitForFinished(600000) || p.exitCode() != 0) {
        std::fprintf(stderr, "run with %d trains failed: %s\n", trains,
                     p.readAllStandardError().constData());
        return false;
    }
    const QList<QByteArray> parts = p.readAllStandardOutput().trimmed().split('\n').last().split(' ');
    if (parts.size() != 3)
        return false;
    run.ms = parts.at(1).toLongLong();
    run.bytes = parts.at(2).toLongLong();
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ConsoleResponder responder; // no box may wait for an answer here
    Messages::SetResponder(&responder);
    // Built into <build>/bench; the configuration and the wagon pictures stand in <build>/bin.
    const QDir here(QCoreApplication::applicationDirPath());
    if (!here.exists(QStringLiteral("Gleisfolge.ini")) &&
        QFile::exists(here.filePath(QStringLiteral("../bin/Gleisfolge.ini"))))
        AppPaths::SetApplicationDirOverride(QDir::cleanPath(here.filePath(QStringLiteral("../bin"))));
    if (TORMain::Instance().ConfigurationFound())
        ReadConfiguration(Configuration());

    const QStringList args = app.arguments();
    const int sizeAt = args.indexOf(QStringLiteral("--size"));
    if (sizeAt >= 0 && sizeAt + 1 < args.size())
        return runOne(args.at(sizeAt + 1).toInt());

    Run small, large;
    if (!measure(app.applicationFilePath(), 1000, small) ||
        !measure(app.applicationFilePath(), 2000, large))
        return 1;
    for (const auto &[trains, run] : {std::pair<int, Run>{1000, small}, {2000, large}})
        std::printf("%5d trains: %6lld ms  %8.3f ms/row  %8.1f KB/row\n", trains,
                    static_cast<long long>(run.ms), double(run.ms) / trains,
                    double(run.bytes) / 1024.0 / trains);
    const double ratio = small.ms > 0 ? double(large.ms) / double(small.ms) : 0.0;
    std::printf("time 2000/1000: %.2f (target <= 2.2)\n", ratio);
    const bool linear = ratio <= 2.2;
    const bool lean = double(large.bytes) / 1024.0 / 2000 < 50.0 &&
                      double(small.bytes) / 1024.0 / 1000 < 50.0;
    std::printf("%s\n", linear && lean ? "OK" : "TARGET MISSED");
    return linear && lean ? 0 : 2;
}
