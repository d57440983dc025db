// Transfer file opening and saving against the command-line schema validator.
//
// Builds a station of N trains on 20 tracks through the model, saves it with the transfer
// writer, and measures (fastest of several runs):
//   open     TORXML_Data in load mode: read, parse, validate against haltweis.xsd, build the model
//   save     TORXML_Data in save mode: build the document and write it (temporary file, rename)
//   xmllint  xmllint --noout --schema haltweis.xsd on the same file (parse and validate only)
// Targets: open <= 2 x xmllint, save <= 2 x open; twice the trains should take about twice the
// time (shown as the ratio of the 2N and N figures).
//
// Then a station of many tracks (one train each, every tenth track empty, in shuffled order) is
// opened through the main window as the menu command does: read, pages built, sorted, empty
// tracks dropped. Each size runs in a process of its own; opening a second time also empties
// the pages of the first. Target: twice the tracks take at most 2.5 times as long to open (Qt's
// page control still walks its pages for some steps of each page added or removed).
//
//   bench_transfer [--trains N] [--runs R] [--keep DIR] [--tracks T]
//   (N and 2N trains, default 2500; R runs, default 5; --keep leaves the files in DIR;
//    T and 2T tracks, default 2000)
//   bench_transfer --open-tracks T   one process of the track figures: "T <open ms> <again ms>"
//
// Figures on the development machine (release build, 2 cores shared with other builds, so
// single runs vary by a third), opening tracks in shuffled order:
//   haltweiser --open, whole command   1,000      2,000       4,000 tracks
//     before                           11.5 s     56.7 s      297 s
//     after                             1.4 s      3.1 s      6.7 s
//   this benchmark after (cpu, fastest of 3): open 2,000: 1.7-2.2 s, 4,000: 4.1-5.4 s
//   (x1.8-2.6); opening again (emptying the pages first) x2.4-2.9. What still grows faster than
//   the tracks is Qt's: the tab bar and the page stack walk their pages for each page added
//   or removed, and a raise inside each grid walks the sibling pages.
#include "BenchSupport.h"
#include "app/TConfiguration.h"
#include "app/TMainForm.h"
#include "app/TORMain.h"
#include "grid/TORDataToGrid.h"
#include "model/TORTrack.h"
#include "model/TORTrain.h"
#include "model/TORWaggon.h"
#include "platform/AppPaths.h"
#include "platform/Messages.h"
#include "showcase/TORShowCase.h"
#include "transfer/TORXML_Data.h"

#include <QApplication>
#include <QTabWidget>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <random>
#include <sys/resource.h>
#include <time.h>

namespace {

constexpr int kTracks = 20;

// A station day: trains with the usual header values and 6 to 14 row objects each.
QList<TORTrack *> makeStation(int trains, unsigned seed)
{
    std::mt19937 rng(seed);
    auto pick = [&rng](int n) { return int(rng() % unsigned(n)); };
    static const char *const types[] = {"ICE", "IC", "EC", "TGV", "RE", "RB", "S", "NJ"};
    static const char *const stations[] = {"Frankfurt(Main)Hbf", "Stuttgart Hbf", "Köln Hbf",
                                           "München Hbf", "Basel SBB", "Paris Est", "Hamburg-Altona",
                                           "Heidelberg Hbf", "Kaiserslautern Hbf", "Würzburg Hbf"};
    static const char *const classes[] = {"1", "2", "4", "1.Kl", "2.Kl"};
    static const char *const symbols[] = {"", "n", "nA", "hf", "k", "o U", "pk"};

    QList<TORTrack *> list;
    for (int t = 0; t < kTracks; ++t) {
        auto *track = new TORTrack();
        track->SetRows(QStringLiteral("Wagenstandsanzeiger;Fahrplanjahr 2027;RM;Mannheim Hbf;Gleis %1;").arg(t + 1),
                       QStringLiteral(";;;;;;A;;;;B;;;;C;;;;D;;;;E;;;;F;;;"),
                       QStringLiteral("Gleis %1").arg(t + 1));
        list << track;
    }
    for (int i = 0; i < trains; ++i) {
        auto *train = new TORTrain();
        const int minute = (i * 1440 / std::max(1, trains)) % 1440;
        train->Time = QStringLiteral("%1.%2").arg(minute / 60, 2, 10, QLatin1Char('0')).arg(minute % 60, 2, 10, QLatin1Char('0'));
        train->Type = QString::fromLatin1(types[pick(8)]);
        train->No = QString::number(100 + pick(40000));
        train->Anno = pick(3) == 0 ? QStringLiteral("täglich\nReservierung erforderlich\n") : QString();
        train->AnnoRawData = train->Anno;
        train->Dest = QString::fromUtf8(stations[pick(10)]);
        for (int v = pick(4); v > 0; --v)
            train->DestVia << QString::fromUtf8(stations[pick(10)]);
        train->GridRow = 2 + i / kTracks;
        train->TrainTypeIndex = pick(8);
        const int objects = 6 + pick(9);
        int col = 7;
        for (int o = 0; o < objects; ++o) {
            auto *w = new TORWaggon();
            w->IsWaggon = o > 0 && o + 1 < objects;
            w->Type = w->IsWaggon ? QString::fromLatin1(classes[pick(5)]) : QStringLiteral("&lt;");
            w->No = w->IsWaggon ? QString::number(o + 10) : QString();
            w->Length = w->IsWaggon ? 2 : 1;
            w->Symbols = QString::fromLatin1(symbols[pick(7)]);
            w->GridCol = col;
            w->GridRow = train->GridRow;
            if (pick(10) == 0) {
                w->SetFrom(QStringLiteral("Mo"));
                w->AndOr = QStringLiteral("bis");
                w->SetTo(QStringLiteral("Fr"));
                w->UseLimitation = true;
            }
            col += w->Length;
            train->AppendWaggon(w);
        }
        list[i % kTracks]->Trains.push_back(train);
    }
    return list;
}

void setShowCase()
{
    auto sc = std::make_unique<TORShowCase>();
    sc->OrderRangeFrom = QStringLiteral("13.12.2026");
    sc->OrderRangeTo = QStringLiteral("12.12.2027");
    sc->StationName = QStringLiteral("RM");
    sc->OrderOccasion = QStringLiteral("Fahrplanwechsel");
    for (int t = 0; t < kTracks; ++t) {
        auto *row = new TORShowCaseRows();
        row->Gleis = QString::number(t + 1);
        row->PaperFormat_Height = 118.9;
        row->PaperFormat_Width = 84.1;
        row->ShownPaperFormat_Height = 114;
        row->ShownPaperFormat_Width = 80;
        row->ShowCaseType = 2;
        row->CountTrackIndicator = 1;
        row->Order = true;
        sc->AppendRow(row);
    }
    TORDataToGrid::Instance().SetShowCase(std::move(sc));
}

// Wall time and CPU time of one operation; CPU time is what other work on the machine disturbs
// least, so the targets are judged on it. For xmllint the CPU time is that of the child.
struct Time {
    double wall = std::numeric_limits<double>::max();
    double cpu = std::numeric_limits<double>::max();
};

double processCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

double childCpuMs()
{
    rusage ru{};
    getrusage(RUSAGE_CHILDREN, &ru);
    return (ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1e3 +
           (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e3;
}

// Runs f (which returns success) several times; after is run outside the timing.
template <typename F, typename G> bool bestOf(int runs, bool child, Time &best, F &&f, G &&after)
{
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        const double cpu0 = child ? childCpuMs() : processCpuMs();
        timer.start();
        const bool ok = f();
        const double wall = timer.nsecsElapsed() / 1e6;
        const double cpu = (child ? childCpuMs() : processCpuMs()) - cpu0;
        after();
        if (!ok)
            return false;
        best.wall = std::min(best.wall, wall);
        best.cpu = std::min(best.cpu, cpu);
    }
    return true;
}

struct Figures {
    qint64 bytes = 0;
    Time open, save, lint;
};

bool measure(const QString &folder, const QString &schema, const QString &xmllint, int trains,
             int runs, Figures &f)
{
    const QString path = QDir(folder).filePath(QStringLiteral("station_%1.xml").arg(trains));
    QList<TORTrack *> tracks = makeStation(trains, 4711u + unsigned(trains));
    const bool saved = bestOf(
        runs, false, f.save,
        [&] {
            TORXML_Data data(nullptr, path, folder, &tracks);
            return data.Save();
        },
        [] {});
    qDeleteAll(tracks);
    if (!saved)
        return false;
    f.bytes = QFileInfo(path).size();

    // Opening ends when the model is there; freeing it again is not part of it.
    std::unique_ptr<QList<TORTrack *>> read;
    const bool opened = bestOf(
        runs, false, f.open,
        [&] {
            TORXML_Data data(nullptr, path, folder);
            read.reset(data.TakeTracks());
            return data.Loaded() && read->size() == kTracks;
        },
        [&] {
            if (read)
                qDeleteAll(*read);
            read.reset();
        });
    if (!opened)
        return false;

    if (xmllint.isEmpty())
        return true;
    return bestOf(
        runs, true, f.lint,
        [&] {
            QProcess p;
            p.start(xmllint, {QStringLiteral("--noout"), QStringLiteral("--schema"), schema, path});
            return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit &&
                   p.exitCode() == 0;
        },
        [] {});
}

// A document of `tracks` tracks "Gleis 1" ... in shuffled order; every tenth track has no train.
QByteArray manyTracks(int tracks)
{
    std::vector<int> numbers(static_cast<size_t>(tracks));
    for (int i = 0; i < tracks; ++i)
        numbers[size_t(i)] = i + 1;
    std::shuffle(numbers.begin(), numbers.end(), std::mt19937(4711u));
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                     "<Header xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                     "xsi:noNamespaceSchemaLocation=\"haltweis.xsd\">"
                     "<STRUCTUREDATEN_0><Version>2.0.0.0</Version>";
    for (const int n : numbers) {
        const QByteArray no = QByteArray::number(n);
        xml += "<TRACK><Row1>Wagenstandsanzeiger;RM;Mannheim Hbf;Gleis " + no +
               ";</Row1><Row2/><No>Gleis " + no + "</No><Annotation/><Reference> A   B   C</Reference>";
        if (n % 10 != 0)
            xml += "<TRAIN><Time>08.15</Time><Type>ICE</Type><No>" + no +
                   "</No><Dest>Hamburg-Altona</Dest><TrainBeginIndex>7</TrainBeginIndex>"
                   "<WAGGON><IsWaggon>true</IsWaggon><Type>2</Type><Length>2</Length></WAGGON>"
                   "<WAGGON><IsWaggon>false</IsWaggon><Type>&amp;lt;</Type><Length>1</Length></WAGGON>"
                   "</TRAIN>";
        xml += "</TRACK>";
    }
    xml += "<Showcase><OrderRangeFrom>13.12.2026</OrderRangeFrom><OrderRangeTo>12.12.2027</OrderRangeTo>"
           "<StationName>RM</StationName><OrderOccasion>Fahrplanwechsel</OrderOccasion></Showcase>"
           "</STRUCTUREDATEN_0></Header>\n";
    return xml;
}

// One process of the track figures: opens the document twice through the main window.
int openTracks(int tracks)
{
    QTemporaryDir dir;
    const QString schema = AppPaths::BesideExecutable(QStringLiteral("haltweis.xsd"));
    const QString path = dir.filePath(QStringLiteral("station.xml"));
    QFile file(path);
    if (!dir.isValid() || !QFile::copy(schema, dir.filePath(QStringLiteral("haltweis.xsd"))) ||
        !file.open(QIODevice::WriteOnly) || file.write(manyTracks(tracks)) < 0)
        return 1;
    file.close();
    TMainForm form;
    // CPU time: what other work on the machine disturbs least.
    double cpu = processCpuMs();
    const bool first = form.OpenTransferFile(path);
    const qint64 open = qint64(processCpuMs() - cpu);
    cpu = processCpuMs();
    const bool second = form.OpenTransferFile(path);
    const qint64 again = qint64(processCpuMs() - cpu);
    const int expected = tracks - tracks / 10 + 2; // the summary page and the train store
    if (!first || !second || form.PageControl()->count() != expected) {
        std::fprintf(stderr, "opening %d tracks failed (%d pages)\n", tracks, form.PageControl()->count());
        return 1;
    }
    std::printf("%d %lld %lld\n", tracks, static_cast<long long>(open), static_cast<long long>(again));
    return 0;
}

bool measureTracksOnce(const QString &program, int tracks, qint64 &open, qint64 &again)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QTemporaryDir home; // the main window makes its folders there
    env.insert(QStringLiteral("HOME"), home.path());
    p.setProcessEnvironment(env);
    p.start(program, {QStringLiteral("--open-tracks"), QString::number(tracks)});
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return false;
    const QList<QByteArray> parts = p.readAllStandardOutput().trimmed().split(' ');
    if (parts.size() != 3)
        return false;
    open = parts[1].toLongLong();
    again = parts[2].toLongLong();
    return true;
}

// The fastest of `runs` processes.
bool measureTracks(const QString &program, int tracks, int runs, qint64 &open, qint64 &again)
{
    open = again = std::numeric_limits<qint64>::max();
    for (int i = 0; i < runs; ++i) {
        qint64 o = 0, a = 0;
        if (!measureTracksOnce(program, tracks, o, a))
            return false;
        open = std::min(open, o);
        again = std::min(again, a);
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // The track figures need the main window; it is never shown.
    BenchSupport::UseOffscreen();
    QApplication app(argc, argv);
    BenchSupport::Prepare();
    const QString schema = AppPaths::BesideExecutable(QStringLiteral("haltweis.xsd"));

    int trains = 2500, runs = 5, tracks = 2000;
    QString keep;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--trains"))
            trains = std::max(kTracks, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--runs"))
            runs = std::max(1, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--keep"))
            keep = args[i + 1];
        else if (args[i] == QLatin1String("--tracks"))
            tracks = std::max(10, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--open-tracks"))
            return openTracks(std::max(10, args[i + 1].toInt()));
    }

    QTemporaryDir dir(keep.isEmpty() ? QDir::tempPath() + QStringLiteral("/bench_transfer-XXXXXX")
                                     : QDir(keep).filePath(QStringLiteral("bench_transfer-XXXXXX")));
    dir.setAutoRemove(keep.isEmpty());
    if (!dir.isValid() || !QFile::copy(schema, dir.filePath(QStringLiteral("haltweis.xsd")))) {
        std::fprintf(stderr, "no work folder or no schema at %s\n", qPrintable(schema));
        return 1;
    }
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (xmllint.isEmpty())
        std::fprintf(stderr, "xmllint not found: no comparison with the validator\n");
    setShowCase();

    Figures small, large;
    if (!measure(dir.path(), schema, xmllint, trains, runs, small) ||
        !measure(dir.path(), schema, xmllint, 2 * trains, runs, large)) {
        std::fprintf(stderr, "measuring failed\n");
        return 1;
    }

    std::printf("%6s %7s | %-24s | %-24s | %-24s | %12s %9s\n", "trains", "MB", "open ms (wall / cpu)",
                "save ms (wall / cpu)", "xmllint ms (wall / cpu)", "open/xmllint", "save/open");
    const bool lint = !xmllint.isEmpty();
    for (const auto &[n, f] : {std::pair<int, Figures>{trains, small}, {2 * trains, large}})
        std::printf("%6d %7.2f | %10.1f / %10.1f | %10.1f / %10.1f | %10.1f / %10.1f | %12.2f %9.2f\n",
                    n, f.bytes / 1e6, f.open.wall, f.open.cpu, f.save.wall, f.save.cpu,
                    lint ? f.lint.wall : 0.0, lint ? f.lint.cpu : 0.0,
                    lint ? f.open.cpu / f.lint.cpu : 0.0, f.save.cpu / f.open.cpu);
    std::printf("2x trains (cpu): open x%.2f, save x%.2f, xmllint x%.2f\n",
                large.open.cpu / small.open.cpu, large.save.cpu / small.save.cpu,
                lint ? large.lint.cpu / small.lint.cpu : 0.0);

    const bool openOk = !lint || large.open.cpu <= 2 * large.lint.cpu;
    const bool saveOk = large.save.cpu <= 2 * large.open.cpu;
    std::printf("targets at %d trains (cpu): open <= 2 x xmllint %s, save <= 2 x open %s\n",
                2 * trains, openOk ? "met" : "MISSED", saveOk ? "met" : "MISSED");

    // Many tracks, through the main window, each size in a fresh process.
    qint64 open1 = 0, again1 = 0, open2 = 0, again2 = 0;
    const int trackRuns = std::min(runs, 3);
    if (!measureTracks(app.applicationFilePath(), tracks, trackRuns, open1, again1) ||
        !measureTracks(app.applicationFilePath(), 2 * tracks, trackRuns, open2, again2)) {
        std::fprintf(stderr, "opening many tracks failed\n");
        return 1;
    }
    std::printf("%6s | %12s | %16s\n", "tracks", "open cpu ms", "open again cpu ms");
    std::printf("%6d | %12lld | %16lld\n", tracks, static_cast<long long>(open1),
                static_cast<long long>(again1));
    std::printf("%6d | %12lld | %16lld\n", 2 * tracks, static_cast<long long>(open2),
                static_cast<long long>(again2));
    const double growth = open1 > 0 ? double(open2) / double(open1) : 0.0;
    const double growthAgain = again1 > 0 ? double(again2) / double(again1) : 0.0;
    const bool tracksOk = growth <= 2.5;
    std::printf("2x tracks: open x%.2f (target <= 2.5) %s; open again x%.2f\n", growth,
                tracksOk ? "met" : "MISSED", growthAgain);
    return openOk && saveOk && tracksOk ? 0 : 1;
}
