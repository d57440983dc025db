/*
 * Checks laid-out poster pages for the faults a reader would notice and returns one German line
 * per finding. For each page, checkPage first works out what every item takes on the sheet: labels
 * by their measured text, pictogram glyphs by their narrowed ink, shapes and pictures by their
 * box. It then puts every covering item and every opaque background into a Grid, and walks the
 * items in paint order. Each item gets at most one finding, taken from the first failing check in
 * this order: off the sheet, under the banner, shortened, out of its box, covered, or low
 * contrast.
 */
#include "print/PosterCheck.h"

#include "platform/Fonts.h"

#include <QLocale>
#include <cmath>
#include <vector>

namespace PosterCheck {

// Each sRGB channel is made linear (values up to 0.03928 are divided by 12.92, the rest are raised
// to the power 2.4), then weighted. Example: white gives 1.0 and black gives 0.0.
double RelativeLuminance(const QColor &colour)
{
    const QColor c = colour.toRgb();
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The order of the two colours does not matter, because the lighter one always goes on top.
// Example: white on black gives 1.05 / 0.05 = 21; two equal colours give 1.
double ContrastRatio(const QColor &a, const QColor &b)
{
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

QColor ReadableOn(const QColor &background, const QColor &dark)
{
    const QColor white(Qt::white);
    // White wins only with strictly better contrast; on a tie the dark colour is returned.
    return ContrastRatio(white, background) > ContrastRatio(dark, background) ? white : dark;
}

QString Summary(int findings)
{
    // Only exactly one finding takes the singular; zero reads "0 Hinweise".
    return QStringLiteral("Plakatprüfung: %1 %2")
        .arg(findings)
        .arg(findings == 1 ? QStringLiteral("Hinweis") : QStringLiteral("Hinweise"));
}

namespace {

// Slack for rounding between measuring and painting, in mm.
constexpr double kSlack = 0.3;
// Larger cells mean fewer cells to walk but longer index lists in each.
constexpr double kCell = 16; // mm, side of the buckets that keep the search local

// Pictogram and PictogramField share one name, and Other falls through to the generic "Text".
QString roleName(PageItem::Role role)
{
    switch (role) {
    case PageItem::Title: return QStringLiteral("Überschrift");
    case PageItem::Heading: return QStringLiteral("Spaltenüberschrift");
    case PageItem::Time: return QStringLiteral("Zeit");
    case PageItem::TrainNumber: return QStringLiteral("Zugnummer");
    case PageItem::TrainName: return QStringLiteral("Zugname");
    case PageItem::Notes: return QStringLiteral("Hinweis");
    case PageItem::Destination: return QStringLiteral("Richtung");
    case PageItem::WagonNumber: return QStringLiteral("Wagennummer");
    case PageItem::ClassNumber: return QStringLiteral("Klassenziffer");
    case PageItem::RunningDays: return QStringLiteral("Verkehrstage");
    case PageItem::ExtraDestination: return QStringLiteral("Zusatzziel");
    case PageItem::Pictogram: return QStringLiteral("Piktogramm");
    case PageItem::PictogramField: return QStringLiteral("Piktogramm");
    case PageItem::Body: return QStringLiteral("Wagen");
    case PageItem::Footer: return QStringLiteral("Fußzeile");
    case PageItem::Sector: return QStringLiteral("Sektor");
    case PageItem::Legend: return QStringLiteral("Legende");
    case PageItem::Other: break;
    }
    return QStringLiteral("Text");
}

// The item as the finding names it: its role and, for text, its first line.
QString what(const PageItem &item)
{
    if (item.kind == PageItem::Label) {
        // Only the first line is used, with its whitespace collapsed. Anything longer than 40
        // characters is cut to 39 plus an ellipsis, so the quote never exceeds 40.
        QString text = item.text.section(QLatin1Char('\n'), 0, 0).simplified();
        if (text.size() > 40)
            text = text.left(39) + QChar(0x2026);
        return QStringLiteral("%1 \"%2\"").arg(roleName(item.role), text);
    }
    if (item.kind == PageItem::Picture)
        return QStringLiteral("Bild");
    // A rectangle without a role is called a plain area.
    return item.role == PageItem::Other ? QStringLiteral("Fläche") : roleName(item.role);
}

// The order of the tests matters: a label set in the pictogram font is named as a pictogram, not
// as text.
QString coverName(const PageItem &item)
{
    if (item.kind == PageItem::Picture)
        return QStringLiteral("Bild");
    if (item.role == PageItem::Pictogram || item.role == PageItem::PictogramField)
        return QStringLiteral("Piktogramm");
    if (item.kind == PageItem::Label)
        return QStringLiteral("Text");
    return QStringLiteral("Fläche");
}

// Both sides of the intersection must exceed the slack, so edges that touch or overlap by a
// rounding hair are not reported. Rects that do not meet give an empty intersection, which fails
// the test.
bool overlaps(const QRectF &a, const QRectF &b, double slack)
{
    const QRectF i = a.intersected(b);
    return i.width() > slack && i.height() > slack;
}

// The part of a label's line boxes that carries ink: capitals to a little below the baseline.
QRectF inkRect(const PageItem &item, const QRectF &textRect)
{
    // Point size converted to mm: for example, 10 pt is 3.53 mm, so about 0.71 mm is trimmed from
    // the top and 0.53 mm from the bottom. Neither trim exceeds a third of the height, so at least
    // a third of the height is kept.
    const double em = item.fontPt * 25.4 / 72.0;
    const double h = textRect.height();
    return textRect.adjusted(0, qMin(0.2 * em, h / 3), 0, -qMin(0.15 * em, h / 3));
}

// Spatial buckets over the page. Each cell lists the indices of the items whose extent touches it,
// in ascending order because items are inserted from index 0 up. An item that spans several cells
// is visited once per cell, so callbacks must tolerate repeats; the min and max searches below do.
struct Grid {
    double left = 0, top = 0;
    int columns = 0, rows = 0;
    std::vector<std::vector<int>> cells;

    void init(const QRectF &area)
    {
        left = area.left();
        top = area.top();
        // One more column than the width needs, so that a right edge exactly on the area's border
        // still has a cell. Example: a width of 210 mm gives ceil(13.1) + 1 = 15 columns, bounded
        // to 1..4096.
        columns = qBound(1, int(std::ceil(area.width() / kCell)) + 1, 4096);
        rows = qBound(1, int(std::ceil(area.height() / kCell)) + 1, 4096);
        cells.assign(size_t(columns) * size_t(rows), {});
    }
    void span(const QRectF &r, int &c0, int &c1, int &r0, int &r1) const
    {
        // Clamping maps anything outside the area onto the border cells instead of indexing out of
        // range.
        c0 = qBound(0, int(std::floor((r.left() - left) / kCell)), columns - 1);
        c1 = qBound(0, int(std::floor((r.right() - left) / kCell)), columns - 1);
        r0 = qBound(0, int(std::floor((r.top() - top) / kCell)), rows - 1);
        r1 = qBound(0, int(std::floor((r.bottom() - top) / kCell)), rows - 1);
    }
    void insert(int index, const QRectF &r)
    {
        int c0, c1, r0, r1;
        span(r, c0, c1, r0, r1);
        for (int y = r0; y <= r1; ++y)
            for (int x = c0; x <= c1; ++x)
                cells[size_t(y) * size_t(columns) + size_t(x)].push_back(index);
    }
    template <typename F> void visit(const QRectF &r, F &&f) const
    {
        int c0, c1, r0, r1;
        span(r, c0, c1, r0, r1);
        for (int y = r0; y <= r1; ++y)
            for (int x = c0; x <= c1; ++x)
                for (int index : cells[size_t(y) * size_t(columns) + size_t(x)])
                    f(index);
    }
};

void checkPage(int sheet, const TPosterPage &page, QStringList &out)
{
    const QList<PageItem> &items = page.items;
    // A missing scale counts as 100 %. The sheet is measured in the page's own units: a 420 mm
    // sheet at a scale of 200 is 210 units wide.
    const double scale = page.scale > 0 ? page.scale : 100;
    const QRectF sheetRect(0, 0, page.sizeMm.width() * 100 / scale, page.sizeMm.height() * 100 / scale);
    const QString picto = Fonts::PictogramFamily();

    // What each item takes on the page: text labels by their measured text, the rest by their box.
    const int n = int(items.size());
    std::vector<QRectF> extent(static_cast<size_t>(n));
    std::vector<char> isText(size_t(n), 0), covers(size_t(n), 0), isGround(size_t(n), 0);
    QRectF area = sheetRect;
    for (int i = 0; i < n; ++i) {
        const PageItem &item = items.at(i);
        if (item.kind == PageItem::Label) {
            const QRectF r = LabelTextRect(item);
            // A label without text keeps a null extent and is skipped by every later check.
            if (r.isNull())
                continue;
            extent[size_t(i)] = r;
            if (item.fontFamily == picto) {
                // A pictogram without a field of its own hides what lies under its glyph.
                covers[size_t(i)] = item.role == PageItem::Pictogram;
                // The glyph box is narrowed by 15 % on each side, because pictogram glyphs do not
                // fill their advance width.
                extent[size_t(i)] = inkRect(item, r).adjusted(r.width() * 0.15, 0, -r.width() * 0.15, 0);
            } else {
                isText[size_t(i)] = 1;
            }
        } else if (item.mm.width() > 0 && item.mm.height() > 0) {
            extent[size_t(i)] = item.mm;
            const bool filled = item.kind == PageItem::Picture
                                || (item.brush.isValid() && item.brush.alpha() > 0);
            covers[size_t(i)] = filled;
            // Only a fully opaque rectangle counts as the background for contrast. A translucent
            // fill still hides text, but its colour is not used as the ground.
            isGround[size_t(i)] = item.kind == PageItem::Rect && item.brush.isValid() && item.brush.alpha() == 255;
        }
        if (!extent[size_t(i)].isNull())
            area = area.united(extent[size_t(i)]);
    }
    Grid grid;
    grid.init(area);
    // Text items are never inserted, so visit only ever yields covering items or backgrounds.
    for (int i = 0; i < n; ++i)
        if (covers[size_t(i)] || isGround[size_t(i)])
            grid.insert(i, extent[size_t(i)]);

    auto report = [&](const PageItem &item, const QString &problem) {
        const QString owner = item.owner.isEmpty() ? QString() : item.owner + QStringLiteral(": ");
        out << QStringLiteral("Blatt %1, %2%3 %4").arg(sheet).arg(owner, what(item), problem);
    };
    // The sheet grown outward by the slack on each side, so that rounding at the edges is not
    // reported as lying off the sheet.
    const QRectF sheetInner = sheetRect.adjusted(-kSlack, -kSlack, kSlack, kSlack);
    const QLocale german(QLocale::German, QLocale::Germany);

    for (int i = 0; i < n; ++i) {
        const PageItem &item = items.at(i);
        const QRectF &r = extent[size_t(i)];
        if (r.isNull())
            continue;
        // The sheet and banner checks apply to shapes and pictograms too; the checks that follow
        // apply only to text.
        if (!sheetInner.contains(r)) {
            report(item, QStringLiteral("liegt außerhalb des Blatts"));
            continue;
        }
        // This check uses a much smaller slack than the others, so even a slight overlap with the
        // banner counts.
        if (!page.banner.isNull() && overlaps(r, page.banner, 0.05)) {
            report(item, QStringLiteral("liegt unter dem Werbebanner"));
            continue;
        }
        if (!isText[size_t(i)])
            continue;
        if (item.shortened) {
            report(item, QStringLiteral("gekürzt"));
            continue;
        }
        const QRectF ink = inkRect(item, r);
        // The ink, not the full line box, has to stay inside the box, so line spacing may overhang
        // it.
        if (!item.box.isNull() && !item.box.adjusted(-kSlack, -kSlack, kSlack, kSlack).contains(ink)) {
            report(item, QStringLiteral("ragt aus seinem Feld"));
            continue;
        }
        // Hidden: a shape, picture or pictogram painted later over the text.
        int cover = -1;
        grid.visit(ink, [&](int j) {
            // Only items painted later (higher index) can hide the text. The lowest such index is
            // kept, which is the first cover painted over it.
            if (j > i && covers[size_t(j)] && (cover < 0 || j < cover) && overlaps(ink, extent[size_t(j)], kSlack))
                cover = j;
        });
        if (cover >= 0) {
            report(item, QStringLiteral("verdeckt durch ") + coverName(items.at(cover)));
            continue;
        }
        // Contrast against the topmost shape beneath, sampled across the text; paper is white.
        double worst = 100;
        const double y = ink.center().y();
        // Three points across the ink's middle line, at 10 %, 50 % and 90 % of its width, so that
        // text spanning two backgrounds is judged by the worse of them.
        for (double fx : {0.1, 0.5, 0.9}) {
            const QPointF p(ink.left() + ink.width() * fx, y);
            int ground = -1;
            grid.visit(QRectF(p, QSizeF(0, 0)), [&](int j) {
                // The topmost opaque rectangle painted before the text that contains the point; if
                // there is none, the white paper is used.
                if (j < i && j > ground && isGround[size_t(j)] && extent[size_t(j)].contains(p))
                    ground = j;
            });
            const QColor beneath = ground >= 0 ? items.at(ground).brush : QColor(Qt::white);
            worst = qMin(worst, ContrastRatio(item.fontColor, beneath));
        }
        if (worst < kMinContrast)
            report(item, QStringLiteral("zu kontrastarm (%1:1)").arg(german.toString(worst, 'f', 1)));
    }
}

} // namespace

// Sheets are numbered from 1 across all pages, and every finding goes into one list.
QStringList Check(const QList<TPosterPage> &pages)
{
    QStringList out;
    for (int i = 0; i < pages.size(); ++i)
        checkPage(i + 1, pages.at(i), out);
    return out;
}

} // namespace PosterCheck
