// Banner merge: time and peak memory of TOREPS::MergeBanner for banners of growing size on a
// growing number of pages.
//
// Each case runs in a fresh child process, so that the peak resident memory (VmHWM) belongs to
// that one merge. Target: the peak stays within a small multiple of the banner (here: below
// the banner's size plus 64 MB of program), whatever the number of pages.
//
//   bench_eps_merge [--banner-mb N ...] [--pages P ...]   (default: 20 and 200 MB, 1 and 10 pages)
//
// Release build on the 2-core machine (disk at about 70 MB/s, other builds running):
//    banner MB  pages    seconds      peak MB    output MB
//           20      1       0.43         15.9         20.0
//           20     10       3.56         15.9        200.0
//          200      1       4.07         15.9        200.0
//          200     10      39.91         16.0       2000.0
// (Holding both files and a banner copy per page in memory took 1.33 GB and 19 s for one page of
// the 200 MB banner, over 6 GB for ten.)
#include "print/TOREPS.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

namespace {
qint64 peakKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

// One merge in this process: prints "seconds peak-kB".
int child(const QString &banner, const QString &postScript, const QString &out)
{
    TOREPS eps(banner, postScript, out, QString(), QStringLiteral("0"));
    QElapsedTimer clock;
    clock.start();
    if (!eps.MergeBanner(banner, postScript, out))
        return 1;
    std::printf("%.2f %lld\n", clock.elapsed() / 1000.0, peakKb());
    return 0;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 5 && args.at(1) == QLatin1String("--child"))
        return child(args.at(2), args.at(3), args.at(4));

    QList<int> sizes, pageCounts;
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--banner-mb"))
            sizes << args.at(++i).toInt();
        else if (args.at(i) == QLatin1String("--pages"))
            pageCounts << args.at(++i).toInt();
    }
    if (sizes.isEmpty())
        sizes = {20, 200};
    if (pageCounts.isEmpty())
        pageCounts = {1, 10};

    QTemporaryDir dir;
    std::printf("%10s %6s %10s %12s %12s\n", "banner MB", "pages", "seconds", "peak MB", "output MB");
    for (const int mb : sizes) {
        // A banner of PostScript-like text lines.
        const QString banner = dir.filePath(QStringLiteral("banner.eps"));
        {
            QFile f(banner);
            if (!f.open(QIODevice::WriteOnly))
                return 1;
            const QByteArray line = "0.25 0.5 0.75 setrgbcolor 10 20 moveto 30 40 lineto stroke % Banner\r\n";
            const qint64 size = qint64(mb) << 20;
            QByteArray block;
            while (block.size() < (1 << 20))
                block += line;
            for (qint64 written = 0; written < size; written += block.size())
                f.write(block);
        }
        for (const int pages : pageCounts) {
            QByteArray ps = "%!PS-Adobe-3.0\r\n";
            for (int p = 1; p <= pages; ++p)
                ps += "%%Page: " + QByteArray::number(p) + " " + QByteArray::number(p)
                      + "\r\n%%EndPageSetup\r\n0 0 moveto showpage\r\n";
            const QString postScript = dir.filePath(QStringLiteral("plakat.ps"));
            QFile f(postScript);
            if (!f.open(QIODevice::WriteOnly))
                return 1;
            f.write(ps);
            f.close();
            const QString out = dir.filePath(QStringLiteral("merged.ps"));
            QProcess p;
            p.start(app.applicationFilePath(), {QStringLiteral("--child"), banner, postScript, out});
            p.waitForFinished(-1);
            const QList<QByteArray> figures = p.readAllStandardOutput().trimmed().split(' ');
            if (p.exitCode() != 0 || figures.size() != 2) {
                std::printf("%10d %6d   merge failed\n", mb, pages);
                continue;
            }
            std::printf("%10d %6d %10s %12.1f %12.1f\n", mb, pages, figures.at(0).constData(),
                        figures.at(1).toDouble() / 1024, QFile(out).size() / 1048576.0);
            QFile::remove(out);
        }
    }
    return 0;
}
