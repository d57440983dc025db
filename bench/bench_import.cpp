// Raw data import against a floor: reading the same file and splitting it into lines.
//
// Writes raw files of 10,000 and 20,000 records (the same kinds of trains as
// tools/make_raw_data.py), then measures, each in a fresh child process so that peak memory
// (VmHWM) belongs to one operation only; the fastest of several runs counts:
//   floor   the whole file read, decoded as UTF-8 and split at its line feeds
//   import  TORMain::ImportRawData (reading, parsing, trains and objects)
// Targets: import time <= 5 x floor, and twice the records take <= 2.2 x the time. Both are
// judged on CPU time, which other work on the machine disturbs least; wall time is shown too.
//
//   bench_import [--records N] [--runs R]    (N and 2N records, default 10000; R runs each, default 9)
#include "app/TConfiguration.h"
#include "app/TORMain.h"
#include "model/TORTrack.h"
#include "model/TORTrain.h"
#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <ctime>
#include <cstdio>
#include <random>
#include <vector>

namespace {

// The configuration the child reads. main replaces every %1 with the temporary directory, so all
// data paths point into it. Sizes are written with decimal commas, and the child sets a German
// locale.
const char *const kIni =
    "[PREFERENCE]\n"
    "Rawdatapath=%1\nImportpath=%1/import\nExportpath=%1/export\nDSpath=%1\nPicturepath=%1\n"
    "[REPORTSETTINGS]\n"
    "SIZE_Wagon_Long_WIDTH=26,4\nSIZE_Wagon_Short_WIDTH=13,2\n"
    "TRAINSPLITTER_SHORT=14,4\nTRAINSPLITTER_LONG=28,8\n"
    "[TRAINTYPES]\n"
    "ICE=InterCityExpress\nEC=EuroCity\nIC=InterCity\nTGV=Train à Grande Vitesse\n"
    "NJ=Nightjet\nRE=Regional-Express\nRB=Regionalbahn\nS=S-Bahn\n"
    "[AlternateTrainDisplay]\n"
    "TGV_SIZE_LONG_WIDTH=18,4\nTGV_SIZE_SHORT_WIDTH=9,4\n";

// ---- raw file writer ----

class RawWriter {
public:
    // The output depends only on the seed, so equal seeds give byte-identical files. main seeds
    // with 20250615 + n, so the two sizes differ.
    explicit RawWriter(unsigned seed) : m_rng(seed) {}

    // Writes two header lines, then one record per train. The times are drawn over the 1440
    // minutes of a day and sorted, so the records ascend by time. The reserve assumes about 420
    // characters per record.
    QString File(int records)
    {
        QString out;
        out.reserve(records * 420);
        out += QStringLiteral("Wagenstandsanzeiger;Fahrplanjahr 2025;RM;Mannheim Hbf;"
                              "gültig vom 15.06.2025 bis 13.12.2025;\r\n");
        out += QStringLiteral(";;;;;;A;;;;B;;;;C;;;;D;;;;E;;;;F;;;\r\n");
        std::vector<int> minutes(records);
        for (int &m : minutes)
            m = pick(24 * 60);
        std::sort(minutes.begin(), minutes.end());
        for (int m : minutes)
            Record(out, m);
        return out;
    }

private:
    std::mt19937 m_rng;

    // A value in [0, n) taken by modulo; n must be positive.
    int pick(int n) { return int(m_rng() % unsigned(n)); }
    // Picks one entry of a fixed array, whose size is deduced by the template, and decodes it as
    // UTF-8 for the names with umlauts.
    template <size_t N> QString any(const char *const (&list)[N]) { return QString::fromUtf8(list[pick(int(N))]); }

    // Hashes each UTF-16 unit as h = (h * 131 + c) % 99991, then prefixes "80" to the five
    // zero-padded digits. For example, "A" gives 65, so "8000065". Equal names always get equal
    // codes.
    static QString code(const QString &name)
    {
        uint h = 0;
        for (QChar c : name)
            h = (h * 131 + c.unicode()) % 99991;
        return QStringLiteral("80%1").arg(h, 5, 10, QLatin1Char('0'));
    }

    // Appends ';' and one quoted object. With a destination it writes "dest|code", a symbols line
    // (possibly empty), then the class. With only symbols it writes the symbols line, then the
    // class. Otherwise it writes the class alone.
    void wagon(QString &out, const QString &cls, const QString &symbols = QString(),
               const QString &dest = QString())
    {
        out += QStringLiteral(";\"");
        if (!dest.isEmpty())
            out += dest + QLatin1Char('|') + code(dest) + QStringLiteral("\r\n") + symbols +
                   QStringLiteral("\r\n");
        else if (!symbols.isEmpty())
            out += symbols + QStringLiteral("\r\n");
        out += cls + QLatin1Char('"');
    }
    // A locomotive is a quoted single letter, and bare() writes the letter unquoted.
    void loco(QString &out, char letter) { out += QStringLiteral(";\"%1\"").arg(QLatin1Char(letter)); }
    void bare(QString &out, char letter) { out += QStringLiteral(";%1").arg(QLatin1Char(letter)); }

    // Writes one record line. It holds a quoted sector number (empty in 1 of 50 records), then the
    // time as 'HH.MM' with a leading apostrophe. Next come the type and number on two lines, then
    // the name and notes after '|', then the destination with its code and vias. The objects for
    // the kind and a closing "Zugende" field follow.
    void Record(QString &out, int minutes)
    {
        static const char *const stations[] = {
            "Hamburg Hbf", "Berlin Hbf", "Dresden Hbf", "Essen Hbf", "Dortmund Hbf",
            "Frankfurt(Main)Hbf", "Darmstadt Hbf", "Mainz Hbf", "Kassel Hbf", "Hannover Hbf",
            "Köln Hbf", "Düsseldorf Hbf", "Koblenz Hbf", "Leipzig Hbf", "München Hbf",
            "Augsburg Hbf", "Nürnberg Hbf", "Würzburg Hbf", "Karlsruhe Hbf", "Heidelberg Hbf",
            "Freiburg(Breisgau) Hbf", "Offenburg", "Saarbrücken Hbf", "Stuttgart Hbf", "Ulm Hbf",
            "Basel SBB", "Zürich HB", "Chur", "Wien Hbf", "Paris Est"};
        static const char *const notes[] = {
            "täglich", "Mo-Fr", "Sa, So", "nicht 24., 25., 31.XII.", "fährt nicht am 24.12.",
            "Mo-Sa, nicht 1.V.", "verkehrt bis 12.12.", "nicht an Feiertagen"};
        static const char *const names[] = {"Rheingold", "Karwendel", "Bodensee", "Kurpfalz"};
        static const char *const firstPictos[] = {"", "", "C", "f", "I", "n"};
        static const char *const secondPictos[] = {"", "", "", "f", "o", "h", "n", "k", "e"};

        // kind is one of 23 weighted cases. 0 to 2 is ICE with power cars, 3 to 6 ICE in units, 7
        // to 10 IC and 11 to 12 EC. 13 is TGV, 14 to 21 regional (RE, RB or S, equally likely),
        // and 22 the night train. The two ICE ranges share the type but get different objects.
        const int kind = pick(23);
        QString type;
        if (kind < 3) type = QStringLiteral("ICE");
        else if (kind < 7) type = QStringLiteral("ICE");
        else if (kind < 11) type = QStringLiteral("IC");
        else if (kind < 13) type = QStringLiteral("EC");
        else if (kind < 14) type = QStringLiteral("TGV");
        else if (kind < 22) type = QString::fromLatin1(std::vector<const char *>{"RE", "RB", "S"}[pick(3)]);
        else type = QStringLiteral("NJ");

        const QString dest = any(stations);
        // The arg calls fill %1 to %5 in order. For example, minutes = 495 gives "08.15".
        out += QStringLiteral("\"%1\";'%2.%3';\"%4\r\n%5\";\"")
                   .arg(pick(50) == 0 ? QString() : QString::number(1 + pick(10)))
                   .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                   .arg(minutes % 60, 2, 10, QLatin1Char('0'))
                   .arg(type)
                   .arg(100 + pick(99900));
        if (pick(7) == 0)
            out += any(names);
        out += QLatin1Char('|');
        // Drawn from {0, 0, 1, 1, 2, 3}: a third of the trains have no note and a third have one.
        // The notes are separated by CRLF.
        const int noteCount = std::vector<int>{0, 0, 1, 1, 2, 3}[pick(6)];
        for (int i = 0; i < noteCount; ++i)
            out += (i ? QStringLiteral("\r\n") : QString()) + any(notes);
        out += QStringLiteral("\";\"") + dest + QLatin1Char('|') + code(dest);
        // Zero to four vias, each on its own line after the destination. The same station may
        // repeat.
        const int vias = pick(5);
        for (int i = 0; i < vias; ++i) {
            const QString via = any(stations);
            out += QStringLiteral("\r\n") + via + QLatin1Char('|') + code(via);
        }
        out += QLatin1Char('"');

        if (kind < 3) { // ICE with power cars
            loco(out, 'q');
            for (int i = 0; i < 3; ++i) wagon(out, QStringLiteral("1.Kl %1").arg(11 + i), any(firstPictos));
            wagon(out, QStringLiteral("b.Kl 14"), QStringLiteral("p"));
            for (int i = 0, n = 5 + pick(4); i < n; ++i) wagon(out, QStringLiteral("2.Kl %1").arg(21 + i), any(secondPictos));
            bare(out, 'r');
        } else if (kind < 7) { // ICE 3, sometimes two units
            // Three in ten of these trains get two units. The second unit is preceded by 'v' and
            // its wagon numbers are 30 higher.
            const int units = pick(10) < 3 ? 2 : 1;
            for (int u = 0; u < units; ++u) {
                if (u) bare(out, 'v');
                loco(out, 't');
                wagon(out, QStringLiteral("1.Kl %1").arg(30 * u + 1), QStringLiteral("C"));
                wagon(out, QStringLiteral("1.Kl %1").arg(30 * u + 2), QStringLiteral("I"));
                wagon(out, QStringLiteral("e.Kl %1").arg(30 * u + 3), QStringLiteral("A"));
                for (int i = 0, n = 3 + pick(3); i < n; ++i) wagon(out, QStringLiteral("2.Kl %1").arg(30 * u + 5 + i), any(secondPictos));
            }
            bare(out, 'v');
        } else if (kind < 13) { // IC / EC with a locomotive
            loco(out, 's');
            for (int i = 0, n = 3 + pick(4); i < n; ++i) wagon(out, QStringLiteral("2.Kl %1").arg(21 + i), any(secondPictos));
            wagon(out, QStringLiteral("7.Kl 9"), QStringLiteral("A"));
            wagon(out, QStringLiteral("1.Kl 11"), any(firstPictos));
            // EC trains get two more wagons with their own destination, which exercises the
            // three-line object form.
            if (type == QLatin1String("EC"))
                for (int i = 0; i < 2; ++i) wagon(out, QStringLiteral("2.Kl %1").arg(261 + i), QStringLiteral("k"), QStringLiteral("Chur"));
        } else if (kind < 14) { // TGV
            loco(out, 'q');
            for (int i = 0; i < 3; ++i) wagon(out, QStringLiteral("1.Kl %1").arg(1 + i), any(firstPictos));
            wagon(out, QStringLiteral("e.Kl 4"), QStringLiteral("A"));
            for (int i = 0; i < 4; ++i) wagon(out, QStringLiteral("2.Kl %1").arg(5 + i), any(secondPictos));
            loco(out, 'r');
        } else if (kind < 22) { // regional
            // Only RE gets a locomotive. The first regional wagon uses class letter 'i' and the
            // rest 'h'.
            if (type == QLatin1String("RE")) loco(out, 's');
            for (int i = 0, n = 2 + pick(5); i < n; ++i)
                wagon(out, QStringLiteral("%1.Kl %2").arg(QLatin1Char(i ? 'h' : 'i')).arg(i + 1), QStringLiteral("Z"));
        } else { // night train
            loco(out, 's');
            wagon(out, QStringLiteral("c.Kl 130"), QStringLiteral("l"), QStringLiteral("Wien Hbf"));
            wagon(out, QStringLiteral("c.Kl 131"), QStringLiteral("ly"));
            for (int i = 0; i < 3; ++i) wagon(out, QStringLiteral("5.Kl %1").arg(140 + i), QStringLiteral("m"));
            for (int i = 0; i < 2; ++i) wagon(out, QStringLiteral("2.Kl %1").arg(150 + i), QStringLiteral("x"));
        }
        out += QStringLiteral(";\"Zugende\"\r\n");
    }
};

// ---- measuring ----

double cpuMs()
{
    // CPU time of all threads of this process, so time spent waiting for the disk or for other
    // processes is not counted.
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// The key is passed without its colon, which is appended here. value(0) yields an empty array when
// the line has no field, so the result becomes 0 instead of failing.
long statusKb(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Child: runs the operation once; prints wall ms, CPU ms, the peak resident growth over the size
// before it (KB) and a check value (trains * 1e6 + objects, or the line count).
int runChild(const QString &mode, const QString &file, const QString &appDir)
{
    // Sets the same German locale as the application, points the application directory at the
    // temporary directory where main wrote the configuration, and resets the singleton before
    // reading. An incomplete configuration is only reported, and the run goes on.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    AppPaths::SetApplicationDirOverride(appDir);
    TORMain::ResetForTests();
    if (!ReadConfiguration(Configuration()))
        std::fprintf(stderr, "configuration incomplete\n");
    TORMain &app = TORMain::Instance();

    // One run per process, so that neither the heap nor the peak carries anything over from an
    // earlier run. Wall time and the process's CPU time are both taken; on a machine shared
    // with other work the CPU time is the steadier of the two.
    app.RawLines.clear();
    QElapsedTimer timer;
    struct Times {
        double wall, cpu;
    };
    // In floor mode the result is the line count. Records end with CRLF, so each line keeps its
    // '\r', and the split also yields one empty string after the last line feed. N records
    // therefore give N + 3 lines.
    auto once = [&](long &result) -> Times {
        Times t{};
        if (mode == QLatin1String("floor")) {
            QStringList lines;
            const double cpu0 = cpuMs();
            timer.start();
            QFile f(file);
            if (f.open(QIODevice::ReadOnly))
                lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
            t = {timer.nsecsElapsed() / 1e6, cpuMs() - cpu0};
            result = lines.size();
            return t;
        }
        // In import mode the result packs trains * 1,000,000 + objects. For example, 10,000 trains
        // with 98,000 objects give 10,000,098,000. main unpacks it with / and % 1,000,000, so the
        // object count must stay below one million.
        std::unique_ptr<TORTrack> track;
        const double cpu0 = cpuMs();
        timer.start();
        app.ImportRawData(file, track);
        t = {timer.nsecsElapsed() / 1e6, cpuMs() - cpu0};
        long objects = 0;
        for (const TORTrain *tr : track->Trains)
            objects += long(tr->Waggons().size());
        result = long(track->Trains.size()) * 1000000 + objects;
        return t;
    };

    // The figure is the peak after the run minus the resident size just before it, so it excludes
    // most of what the configuration and start-up already held.
    const long before = statusKb("VmRSS");
    long result = 0;
    const Times t = once(result);
    const long peak = statusKb("VmHWM") - before;
    // Four space-separated fields; measure rejects any other count.
    std::printf("%.3f %.3f %ld %ld\n", t.wall, t.cpu, peak, result);
    return 0;
}

// ok stays false on a default Measure, which measure returns for any failed run.
struct Measure {
    double ms = 0;
    double cpuMs = 0;
    long peakKb = 0;
    long result = 0;
    bool ok = false;
};

// The fastest of several runs, each in a fresh process: the slower ones mostly measure the
// neighbours. The peak is the largest seen.
Measure measure(const QString &mode, const QString &file, const QString &appDir, int runs)
{
    Measure best;
    for (int run = 0; run < runs; ++run) {
        QProcess p;
        p.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--child"), mode, file, appDir});
        // A child that runs past ten minutes or exits non-zero discards all runs of this mode,
        // including earlier successful ones.
        if (!p.waitForFinished(600000) || p.exitCode() != 0)
            return Measure();
        const QList<QByteArray> parts = p.readAllStandardOutput().trimmed().split(' ');
        if (parts.size() != 4)
            return Measure();
        const double ms = parts[0].toDouble();
        const double cpu = parts[1].toDouble();
        // The fastest wall and CPU times are kept separately, so they may come from different
        // runs.
        if (!best.ok || ms < best.ms)
            best.ms = ms;
        if (!best.ok || cpu < best.cpuMs)
            best.cpuMs = cpu;
        best.peakKb = std::max(best.peakKb, parts[2].toLong());
        // The result of the last run is kept. Every run reads the same file, so the value should
        // not change between runs.
        best.result = parts[3].toLong();
        best.ok = true;
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication qapp(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // The child form is exactly: --child, mode, file, application directory.
    if (args.size() == 5 && args.at(1) == QLatin1String("--child"))
        return runChild(args.at(2), args.at(3), args.at(4));

    int records = 10000;
    // Requiring an index above 0 skips the program name. A missing value keeps the default, and
    // values below 1, including text that is not a number, become 1.
    const int at = args.indexOf(QStringLiteral("--records"));
    if (at > 0 && at + 1 < args.size())
        records = std::max(1, args.at(at + 1).toInt());
    int runs = 9;
    const int atRuns = args.indexOf(QStringLiteral("--runs"));
    if (atRuns > 0 && atRuns + 1 < args.size())
        runs = std::max(1, args.at(atRuns + 1).toInt());

    QTemporaryDir dir;
    if (!dir.isValid())
        return 2;
    {
        QFile ini(dir.filePath(QStringLiteral("Gleisfolge.ini")));
        if (!ini.open(QIODevice::WriteOnly))
            return 2;
        // Written as UTF-8 because one train-type name has a non-ASCII letter.
        ini.write(QString::fromUtf8(kIni).arg(dir.path()).toUtf8());
    }

    struct Row {
        int records;
        qint64 bytes;
        Measure floor, import;
    };
    std::vector<Row> rows;
    // Measures N and 2N records, each file written with its own seed. The size reported is the
    // UTF-8 file's size in bytes.
    for (int n : {records, 2 * records}) {
        const QString file = dir.filePath(QStringLiteral("raw_%1.csv").arg(n));
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly))
            return 2;
        f.write(RawWriter(20250615u + unsigned(n)).File(n).toUtf8());
        f.close();
        // For each size the floor runs before the import, each in `runs` fresh processes.
        Row row{n, QFileInfo(file).size(), measure(QStringLiteral("floor"), file, dir.path(), runs),
                measure(QStringLiteral("import"), file, dir.path(), runs)};
        // Every record is one train, so the unpacked train count must equal the records written.
        // Any mismatch or failed measurement ends the program with exit code 1.
        if (!row.floor.ok || !row.import.ok || row.import.result / 1000000 != n) {
            std::printf("measurement of %d records failed (trains: %ld)\n", n,
                        row.import.result / 1000000);
            return 1;
        }
        rows.push_back(row);
    }

    std::printf("times in ms, fastest of %d runs in fresh processes; memory: peak resident growth (VmHWM) in KB\n", runs);
    std::printf("%8s %8s %9s %9s %6s %9s %9s %6s %9s %9s %6s %8s\n", "records", "file KB",
                "floor", "import", "ratio", "floor", "import", "ratio", "floor", "import",
                "ratio", "objects");
    std::printf("%8s %8s %9s %9s %6s %9s %9s %6s %9s %9s %6s %8s\n", "", "", "cpu", "cpu", "",
                "wall", "wall", "", "KB", "KB", "", "");
    bool met = true;
    for (const Row &r : rows) {
        // The denominators are held at 0.001 ms and 1 KB, so a floor that measures zero cannot
        // divide by zero.
        const double cpuRatio = r.import.cpuMs / std::max(r.floor.cpuMs, 0.001);
        const double wallRatio = r.import.ms / std::max(r.floor.ms, 0.001);
        const double memRatio = double(r.import.peakKb) / std::max(r.floor.peakKb, 1L);
        std::printf("%8d %8lld %9.1f %9.1f %6.2f %9.1f %9.1f %6.2f %9ld %9ld %6.2f %8ld\n",
                    r.records, r.bytes / 1024, r.floor.cpuMs, r.import.cpuMs, cpuRatio,
                    r.floor.ms, r.import.ms, wallRatio, r.floor.peakKb, r.import.peakKb,
                    memRatio, r.import.result % 1000000);
        // Only the CPU ratio decides the five-times target; the wall and memory ratios are shown
        // only.
        if (cpuRatio > 5.0)
            met = false;
    }
    // rows holds exactly two entries here, because the loop either pushes both or returns. For
    // example, 300 ms for N and 640 ms for 2N give 2.13, which is within 2.2.
    const double scale = rows[1].import.cpuMs / std::max(rows[0].import.cpuMs, 0.001);
    const double wallScale = rows[1].import.ms / std::max(rows[0].import.ms, 0.001);
    std::printf("import time %d / %d records: cpu %.2f, wall %.2f (target <= 2.2)\n",
                rows[1].records, rows[0].records, scale, wallScale);
    std::printf("import cpu time <= 5 x floor: %s\n", met ? "yes" : "no");
    if (scale > 2.2)
        met = false;
    std::printf("%s\n", met ? "targets met" : "targets MISSED");
    // Exit code 0 means the targets were met, 1 a missed target or failed measurement, and 2 a
    // problem with the temporary directory or a file.
    return met ? 0 : 1;
}
