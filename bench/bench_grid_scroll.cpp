// Scrolling a large track grid: fills an HtmlGrid with 2,000 train rows of the cells a track page
// holds (times, four-line train numbers, notes, destinations, a dozen coloured wagons, some with
// two-class pictures, locomotive glyphs), shows it at 1200 x 800, then scrolls page by page to the
// bottom and back up, painting after every step.
//
//   bench_grid_scroll [trains]     (default 2000; run with QT_QPA_PLATFORM=offscreen)
//
// Prints the fill time, the time per painted page (first pass: cold caches; second pass: back up),
// the cells' storage per row, the resident memory growth per row and the peak resident size.
#include "platform/HtmlGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Reads one line of the Linux /proc/self/status file and returns its number in KiB. simplified()
// collapses the padding, so "VmRSS:   12345 kB" splits into key, number and unit, and index 1 is
// the number. Callers pass the key with its colon. The result is -1 when the file cannot be opened
// or the key is absent.
long long StatusKiB(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(key)) {
            const QList<QByteArray> parts = line.simplified().split(' ');
            return parts.size() >= 2 ? parts.at(1).toLongLong() : -1;
        }
    }
    return -1;
}

// Font-tag openers shared by the cell texts. Each use is closed by a "</font>" that the caller
// appends, and CRLF ends each line within a cell.
const QString F8 = QStringLiteral("<font face=\"Arial\" size=\"8pt\">");
const QString F7 = QStringLiteral("<font face=\"Arial\" size=\"7pt\">");
const QString CRLF = QStringLiteral("\r\n");
// Name tables indexed by the train number modulo their length (6, 7 and 5 entries). The rows
// repeat in a fixed pattern with no randomness, so every run paints the same content.
const char *const kTypes[] = {"ICE", "IC", "EC", "RE", "RB", "IRE"};
const char *const kPlaces[] = {"Hamburg-Altona", "München Hbf", "Basel SBB", "Köln Hbf",
                               "Frankfurt (Main) Hbf", "Berlin Ostkreuz", "Stuttgart Hbf"};
const char *const kSymbols[] = {"BKW", "Ba", "BKz", "Wv", "Bzk"};

// A 100 x 50 picture with a 2-pixel white border: the left half is filled with the first colour
// and the right half with the second.
QImage TwoColourPicture(const QColor &left, const QColor &right)
{
    QImage image(100, 50, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.fillRect(QRect(2, 2, 48, 46), left);
    p.fillRect(QRect(50, 2, 48, 46), right);
    return image;
}

// Fills grid row `row` for train n. Column 1 holds the time, column 2 the type and numbers, and
// columns 3 and 5 hold merged cells. Column 7 holds the opening glyph, then come twelve two-column
// wagons from column 9. The closing glyph lands in column 33 (7 + 2 + 12 x 2).
void FillTrain(HtmlGrid &grid, int row, int n, const std::vector<QImage> &pictures)
{
    grid.SetRowHeight(row, 50);
    // The hour is 5 + (n / 60) % 19 and the minute is n % 60, both zero-padded. For example, n =
    // 75 gives "06:15".
    grid.SetCell(1, row, QStringLiteral("<font face=\"Arial\" size=\"10pt\">%1:%2</font>")
                             .arg(5 + n / 60 % 19, 2, 10, QLatin1Char('0'))
                             .arg(n % 60, 2, 10, QLatin1Char('0')));
    grid.SetCellColor(1, row, QColor(0xd0, 0xd0, 0xd0));
    const QString type = QString::fromLatin1(kTypes[n % 6]);
    // A four-line cell. The first line is the bold type with 100 + n. Every fourth train gets a
    // second number on the next line (n = 8 gives "IC 2008"). The last two lines hold only a
    // non-breaking space, and every line ends with CRLF.
    grid.SetCell(2, row, QStringLiteral("<font face=\"Arial\" size=\"8pt\"><b>%1</b>&nbsp;%2</font>")
                                 .arg(type).arg(100 + n)
                             + CRLF + F8 + (n % 4 == 0 ? QStringLiteral("IC&nbsp;%1").arg(2000 + n)
                                                       : QStringLiteral("&nbsp;"))
                             + QStringLiteral("</font>") + CRLF + F8 + QStringLiteral("&nbsp;</font>")
                             + CRLF + F8 + QStringLiteral("&nbsp;</font>") + CRLF);
    grid.SetCell(3, row, F8 + (n % 3 ? QStringLiteral("Rheingold") : QString()) + QStringLiteral("</font>")
                             + CRLF + F8 + QStringLiteral("Bordrestaurant\n</font>") + CRLF);
    // MergeCells is given 2, 1 here, as for each wagon cell, whose loop then advances col by two.
    grid.MergeCells(3, row, 2, 1);
    const QString dest = QString::fromUtf8(kPlaces[n % 7]);
    grid.SetCell(5, row, F8 + QString::fromUtf8(kPlaces[(n + 3) % 7]) + QStringLiteral("</font>") + CRLF
                             + QStringLiteral("<b>") + F8 + dest + QStringLiteral("</font></b>") + CRLF);
    grid.MergeCells(5, row, 2, 1);

    int col = 7;
    grid.SetCell(col, row, QStringLiteral("<font face=\"Ferno\" size=\"15pt\">s</font>") + CRLF);
    grid.MergeCells(col, row, 2, 1);
    col += 2;
    // Every wagon sets the widths of its two columns to 50 pixels. The values do not depend on the
    // row, so repeating them for each train changes nothing.
    const int wagons = 12;
    for (int w = 0; w < wagons; ++w) {
        const QString text = F7 + (w == 5 ? QStringLiteral("Basel") : QString())
            + QStringLiteral("</font>&nbsp;") + F7 + (w % 4 == 0 ? QStringLiteral("Mo bis Fr") : QString())
            + QStringLiteral("</font>") + CRLF + QStringLiteral("<font face=\"Ferno\" size=\"7pt\">")
            + QString::fromLatin1(kSymbols[(n + w) % 5]) + QStringLiteral("</font>") + CRLF + F7
            + QString::number(w + 1 + (n % 2) * 20) + QStringLiteral("</font>") + CRLF;
        grid.SetCell(col, row, text);
        grid.SetColWidth(col, 50);
        grid.SetColWidth(col + 1, 50);
        // Wagons 3 and 8 get yellow with a vertical-line brush and one of the pictures, chosen by
        // (n + w) modulo the picture count. The address points into main's vector, which is
        // neither resized nor destroyed before the grid is deleted.
        if (w == 3 || w == 8) {
            grid.SetCellColor(col, row, QColor(0xff, 0xf0, 0x00));
            grid.SetCellBrushStyle(col, row, Qt::VerPattern);
            grid.SetCellPicture(col, row, &pictures[size_t((n + w) % pictures.size())], true, 1);
        } else {
            // The other wagons are yellow for 0 to 2 and green for 4 to 7 and 9 to 11.
            grid.SetCellColor(col, row, w < 3 ? QColor(0xff, 0xf0, 0x00) : QColor(0x00, 0xa0, 0x50));
        }
        grid.MergeCells(col, row, 2, 1);
        col += 2;
    }
    grid.SetCell(col, row, QStringLiteral("<font face=\"Ferno\" size=\"15pt\">&lt;</font>") + CRLF);
}

// The paint time of each page in milliseconds, in painting order, and the time of the whole pass,
// which includes the scroll-bar steps.
struct Pass {
    std::vector<double> pages;
    double total = 0;
};

// Paints the visible part, times it, then moves the bar by one page step. The loop stops when
// setValue leaves the value unchanged, because the bar is clamped at its end. The end position is
// therefore painted exactly once per pass, and the up pass starts by repainting the bottom page.
Pass Scroll(HtmlGrid &grid, bool down)
{
    Pass pass;
    QScrollBar *bar = grid.verticalScrollBar();
    QElapsedTimer all;
    all.start();
    for (;;) {
        QElapsedTimer page;
        page.start();
        // repaint() paints at once rather than scheduling like update(), so the timer covers the
        // painting itself.
        grid.viewport()->repaint();
        pass.pages.push_back(page.nsecsElapsed() / 1e6);
        const int before = bar->value();
        bar->setValue(down ? before + bar->pageStep() : before - bar->pageStep());
        if (bar->value() == before)
            break;
    }
    pass.total = all.nsecsElapsed() / 1e6;
    return pass;
}

// The mean divides the pass total, scroll steps included, by the page count, while the median and
// max are paint times only. For an even count the median is the upper middle value. The list is
// never empty, because Scroll records at least one page.
void Report(const char *name, const Pass &pass)
{
    std::vector<double> sorted = pass.pages;
    std::sort(sorted.begin(), sorted.end());
    const double mean = pass.total / double(pass.pages.size());
    std::printf("%-22s %4zu pages  total %8.1f ms  per page: mean %6.2f  median %6.2f  max %6.2f ms\n",
                name, pass.pages.size(), pass.total, mean, sorted[sorted.size() / 2], sorted.back());
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // atoi yields 0 for text that is not a number, and qMax then raises the count to one train.
    const int trains = argc > 1 ? qMax(1, atoi(argv[1])) : 2000;

    std::vector<QImage> pictures = {TwoColourPicture(Qt::yellow, Qt::green),
                                    TwoColourPicture(Qt::green, Qt::yellow),
                                    TwoColourPicture(Qt::red, Qt::yellow)};
    // Taken after the pictures are made and before the grid exists, so the growth per row covers
    // the grid and its cells.
    const long long rssBefore = StatusKiB("VmRSS:");
    QElapsedTimer fill;
    fill.start();
    auto *grid = new HtmlGrid;
    grid->SetColCount(100);
    grid->SetRowCount(2);
    grid->SetColWidth(0, 30);
    grid->SetColWidth(2, 65);
    grid->SetHintsForLargeText(true);
    grid->SetDisjointSelection(true);
    // Header row 1: columns divisible by 5 get 'A' + c / 5 (c = 10 gives 'C', c = 35 gives 'H').
    // The other columns get an empty text, because trimmed() drops the space.
    for (int c = 7; c < 40; ++c)
        grid->SetCell(c, 1, QString(QChar(c % 5 == 0 ? 'A' + c / 5 : ' ')).trimmed());
    // AddRow comes before each fill, so train n lands in row 2 + n below the two header rows.
    for (int n = 0; n < trains; ++n) {
        grid->AddRow();
        FillTrain(*grid, 2 + n, n, pictures);
    }
    // Set after filling: the two header rows and columns 0 to 4 stay in place while scrolling.
    grid->SetFixedRows(2);
    grid->SetFixedCols(5);
    const double fillMs = fill.nsecsElapsed() / 1e6;
    const long long rssFilled = StatusKiB("VmRSS:");

    // The first show is handled by processEvents before the down pass, so it is not counted as a
    // page.
    grid->resize(1200, 800);
    grid->show();
    app.processEvents();

    const Pass down = Scroll(*grid, true);
    const Pass up = Scroll(*grid, false);
    // The counts are cumulative over both passes.
    const HtmlGrid::RenderCacheStatistics stats = grid->CacheStatistics();

    std::printf("rows %d, stored cells %d, fill %.1f ms\n", grid->RowCount(),
                grid->StoredCellCount(), fillMs);
    Report("down (cold caches)", down);
    Report("up (warm caches)", up);
    std::printf("text layouts: %d hits, %d misses; pictures: %d hits, %d misses\n", stats.textHits,
                stats.textMisses, stats.pictureHits, stats.pictureMisses);
    // The grid's own storage figure and the RSS growth are both divided by the train count. RSS is
    // read in KiB, hence the factor of 1024 to get bytes.
    std::printf("cell storage %.0f bytes per row; RSS growth while filling %.0f bytes per row\n",
                double(grid->StorageBytes()) / trains,
                double(rssFilled - rssBefore) * 1024.0 / trains);
    std::printf("peak RSS (VmHWM) %lld KiB\n", StatusKiB("VmHWM:"));
    delete grid;
    return 0;
}
