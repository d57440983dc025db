// What the cells of a train row show: the train columns as HTML fragments and the row objects
// in the formation columns, coloured by wagon class.
#include "grid/TORDataToGrid.h"
#include "app/TConfiguration.h"
#include "app/TORMain.h"
#include "model/TORTrack.h"
#include "model/TORTrain.h"
#include "model/TORWaggon.h"
#include "platform/HtmlGrid.h"

#include <QTabWidget>
#include <climits>
#include <exception>
#include <vector>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kF8 = QStringLiteral("<font face=\"Arial\" size=\"8pt\">");
const QString kF7 = QStringLiteral("<font face=\"Arial\" size=\"7pt\">");
const QString kFontEnd = QStringLiteral("</font>");
const QString kBoldF8 = QStringLiteral("<b><font face=\"Arial\" size=\"8pt\">");
const QString kBoldF8End = QStringLiteral("</font></b>");

constexpr int kObjectColWidth = 50;

// Blanks and control characters at both ends go; everything else (also a non-breaking space)
// is kept, so imported texts come out as they were typed.
QString Trim(const QString &s)
{
    int first = 0;
    int last = s.size() - 1;
    while (first <= last && s.at(first).unicode() <= 0x20)
        ++first;
    while (last >= first && s.at(last).unicode() <= 0x20)
        --last;
    return s.mid(first, last - first + 1);
}

// Cell texts end every line with CR LF.
QString Lines(const QStringList &lines)
{
    QString out;
    for (const QString &line : lines)
        out += line + kCrLf;
    return out;
}

bool Contains(const QString &type, const char *code)
{
    return type.contains(QLatin1String(code));
}

// The look of a wagon cell for one orientation: background, whether it is hatched, and the
// picture slot of a two-class wagon (0: none).
struct WaggonLook {
    QColor Background;
    bool Hatched = false;
    int PictureSlot = 0;
};

QColor Col(const char *key, int valueNo = 0)
{
    return Configuration().Color(QLatin1String(key), valueNo);
}

// First matching test on Type wins ("12" is class 1). Mixed classes read their two colours as
// value numbers 1 and 2; single-colour keys as value number 0.
WaggonLook LookOf(const QString &type, int align)
{
    const bool second = align == 2;
    WaggonLook look;
    if (Contains(type, "1")) {
        look.Background = Col("CMYK_WAGGONCLASS_1");
    } else if (Contains(type, "2")) {
        look.Background = Col("CMYK_WAGGONCLASS_2");
    } else if (Contains(type, "3")) {
        look.Hatched = true;
        look.Background = second ? Col("CMYK_WAGGONCLASS_2") : Col("CMYK_WAGGONCLASS_1");
        look.PictureSlot = second ? 2 : 1;
    } else if (Contains(type, "4")) {
        look.Hatched = true;
        look.Background = second ? Col("CMYK_WAGGONCLASS_b") : Col("CMYK_WAGGONCLASS_1");
        look.PictureSlot = second ? 3 : 4;
    } else if (Contains(type, "5")) {
        look.Background = Col("CMYK_WAGGONCLASS_5");
    } else if (Contains(type, "6")) {
        look.Hatched = true;
        look.Background = second ? Col("CMYK_WAGGONCLASS_8") : Col("CMYK_WAGGONCLASS_2");
        look.PictureSlot = second ? 5 : 6;
    } else if (Contains(type, "7")) {
        look.Hatched = true;
        look.Background = Col("CMYK_WAGGONCLASS_7", second ? 2 : 1);
        look.PictureSlot = second ? 7 : 8;
    } else if (Contains(type, "8")) {
        look.Background = Col("CMYK_WAGGONCLASS_8");
    } else if (Contains(type, "9")) {
        look.Background = Col("CMYK_WAGGONCLASS_9");
    } else if (Contains(type, "a")) {
        look.Background = Col("CMYK_GREY");
    } else if (Contains(type, "b")) {
        look.Background = Col("CMYK_WAGGONCLASS_b");
    } else if (Contains(type, "c")) {
        look.Background = Col("CMYK_WAGGONCLASS_c");
    } else if (Contains(type, "d")) {
        look.Background = Col("CMYK_ORANGE");
    } else if (Contains(type, "e")) {
        look.Background = Col("CMYK_WAGGONCLASS_e");
    } else if (Contains(type, "k") || Contains(type, "g")) {
        look.Background = Col("CMYK_WAGGONCLASS_g");
    } else if (Contains(type, "h")) {
        look.Background = Col("CMYK_WAGGONCLASS_h");
    } else if (Contains(type, "i")) {
        // The regional two-class wagon has one picture only; its second orientation shows the
        // bare hatch.
        look.Hatched = true;
        if (!second) {
            look.Background = Col("CMYK_WAGGONCLASS_i", 1);
            look.PictureSlot = 9;
        }
    } else {
        look.Background = Col("CMYK_GREY");
    }
    return look;
}

// The classes drawn in two halves, whose orientation matters: "3", "4", "6", "7" (and "i",
// which has a single orientation), decided by the same test order as the colours.
bool IsTwoClassType(const QString &type)
{
    for (const char *code : {"1", "2"})
        if (Contains(type, code))
            return false;
    for (const char *code : {"3", "4"})
        if (Contains(type, code))
            return true;
    if (Contains(type, "5"))
        return false;
    for (const char *code : {"6", "7"})
        if (Contains(type, code))
            return true;
    for (const char *code : {"8", "9", "a", "b", "c", "d", "e", "k", "g", "h"})
        if (Contains(type, code))
            return false;
    return Contains(type, "i");
}

void PaintWaggon(const TORDataToGrid &presenter, HtmlGrid *grid, int col, int row, const QString &type,
                 int align)
{
    const WaggonLook look = LookOf(type, align);
    grid->SetCellColor(col, row, look.Background);
    grid->SetCellBrushStyle(col, row, look.Hatched ? Qt::VerPattern : Qt::SolidPattern);
    const QImage *picture = look.PictureSlot ? presenter.Picture(look.PictureSlot) : nullptr;
    if (picture)
        grid->SetCellPicture(col, row, picture, true, look.PictureSlot == 9 ? 0 : 1);
    else
        grid->RemoveCellPicture(col, row);
}

// "Mo bis Fr": the running limitation as the cell shows it.
QString LimitationText(const TORWaggon &w)
{
    if (!w.UseLimitation)
        return QString();
    const QString from = TORWaggon::FullDayName(w.From());
    if (from == QLatin1String("0"))
        return QString();
    QString text = from.left(2) + QLatin1Char(' ');
    const QString to = TORWaggon::FullDayName(w.To());
    if (to != QLatin1String("0"))
        text += w.AndOr + QLatin1Char(' ') + to.left(2);
    return text;
}

// Writes one object's text into its cell; a two-column object is a merged block, whose right
// half shows the same text.
void WriteObjectCell(HtmlGrid *grid, int col, int row, const QString &text, int length)
{
    grid->SetCell(col, row, text);
    grid->SetColWidth(col, kObjectColWidth);
    if (length == 2) {
        grid->SetColWidth(col + 1, kObjectColWidth);
        grid->MergeCells(col, row, 2, 1);
    }
}

bool IsOneColumnObject(const QString &type)
{
    static const QStringList codes = {QStringLiteral("t"),    QStringLiteral("v"),
                                      QStringLiteral(">"),    QStringLiteral("&lt;"),
                                      QString(QChar(0x00C4)), QString(QChar(0x00DC))};
    return codes.contains(type);
}

} // namespace

QString TORDataToGrid::BuildCellHtml(int kind, bool flag, const QString &s1, const QString &s2,
                                     const QString &s3, const QString &s4, const QString &s5,
                                     const QString &s6, const QString &s7, const QString &s8,
                                     const QString &s9)
{
    // Every text is data: it is escaped where it goes into the fragment, so that a name, a note or
    // a station shows exactly as written ("Basel <SBB>", "<5 Min") and never turns into markup.
    const auto E = [](const QString &text) { return HtmlGrid::Escaped(text); };
    const auto T = [&E](const QString &text) { return E(Trim(text)); };
    try {
        switch (kind) {
        case 0: {
            const int blank = s1.indexOf(QLatin1Char(' '));
            if (blank >= 0 && blank < s1.size() - 1) {
                // A two-word destination stands bold on two lines under the via stations.
                return Lines({kF8 + T(s2) + kFontEnd,
                              kBoldF8 + E(s1.left(blank)) + kBoldF8End,
                              kBoldF8 + E(s1.mid(blank + 1)) + kBoldF8End});
            }
            if (!Trim(s1).isEmpty())
                return Lines({kF8 + T(s2) + kFontEnd, kBoldF8 + T(s1) + kBoldF8End});
            // No destination: two via stations per line.
            const QStringList vias = TORTrain::SplitLines(s2);
            QString joined;
            for (int i = 0; i < vias.size(); ++i)
                joined += E(vias.at(i)) + (i % 2 == 0 ? QStringLiteral(" ") : kCrLf);
            return Lines({kF8 + joined + kFontEnd});
        }
        case 1: {
            if (flag) {
                return Lines({kF7 + T(s5) + kFontEnd + QStringLiteral("&nbsp;") + kF7 + E(s9) + kFontEnd,
                              QStringLiteral("<font face=\"Ferno\" size=\"7pt\">") + T(s2) + kFontEnd,
                              kF7 + T(s4) + kFontEnd});
            }
            // The arrows' codes stand as the cells have always shown them (the left one is
            // stored escaped already); the editing code recognises them so.
            const QString type = Trim(s1);
            const bool arrow = type == QLatin1String("&lt;") || type == QLatin1String(">");
            return Lines({QStringLiteral("<font face=\"Ferno\" size=\"15pt\">") + (arrow ? type : E(type))
                          + kFontEnd});
        }
        case 2:
            return Lines({QStringLiteral("<font face=\"Arial\" size=\"8pt\"><b>") + T(s1)
                              + QStringLiteral("</b>&nbsp;") + T(s2) + kFontEnd,
                          kF8 + T(s3) + QStringLiteral("&nbsp;") + T(s4) + kFontEnd,
                          kF8 + T(s5) + QStringLiteral("&nbsp;") + T(s6) + kFontEnd,
                          kF8 + T(s7) + QStringLiteral("&nbsp;") + T(s8) + kFontEnd});
        case 3:
            return Lines({QStringLiteral("<font face=\"Arial\" size=\"10pt\">") + T(s1) + kFontEnd});
        case 4: {
            QStringList lines{kF8 + T(s1) + kFontEnd};
            // Every note line keeps its own line feed; an empty note still gives one line.
            const QString notes = T(s2) + QLatin1Char('\n');
            int start = 0;
            while (start < notes.size()) {
                const int lf = notes.indexOf(QLatin1Char('\n'), start);
                lines.append(kF8 + notes.mid(start, lf - start + 1) + kFontEnd);
                start = lf + 1;
            }
            return Lines(lines);
        }
        default:
            return QString();
        }
    } catch (...) {
        return QString();
    }
}

void TORDataToGrid::WriteTrainColumns(HtmlGrid *grid, int row, TORTrain *train, bool singleRow)
{
    if (!grid || !train || row < 0 || row >= grid->RowCount())
        return;
    grid->SetRowHeight(row, RowHeight);

    grid->SetCell(1, row, BuildCellHtml(3, false, train->Time));
    grid->SetCellColor(1, row, Configuration().Color(QStringLiteral("CMYK_GREY")));

    grid->SetCell(2, row, BuildCellHtml(2, false, train->Type, train->No, train->Type2, train->No2,
                                        train->Type3, train->No3, train->Type4, train->No4));

    if (singleRow && Trim(train->Name).isEmpty())
        grid->SetCell(3, row, HtmlGrid::Escaped(train->Anno));
    else
        grid->SetCell(3, row, BuildCellHtml(4, false, train->Name, train->Anno));

    const QString vias = train->DestVia.isEmpty() ? QString() : train->DestVia.join(kCrLf);
    grid->SetCell(5, row, BuildCellHtml(0, false, train->Dest, vias));

    // A redrawn row was cleared with its merges; merging again is harmless for a fresh row.
    grid->MergeCells(3, row, 2, 1);
    grid->MergeCells(5, row, 2, 1);
}

namespace {
// Where each object of a train stands and how many columns it takes: a wagon right behind an
// ICE 3 head ("t") or right in front of an end car ("v") takes one column, other wagons and
// locomotives two, heads and arrows one. Worked out before anything is drawn, so that the grid
// can be given its final width at once.
struct Placement {
    int col = 0;
    int length = 1;
};

std::vector<Placement> PlaceObjects(const TORTrain &train)
{
    const std::vector<TORWaggon *> &objects = train.Waggons();
    const int count = int(objects.size());
    std::vector<Placement> out(static_cast<size_t>(count));
    qint64 col = train.TrainBeginIndex;
    bool afterT = false;
    for (int i = 0; i < count; ++i) {
        const TORWaggon *w = objects.at(size_t(i));
        out[size_t(i)].col = int(qMin<qint64>(col, INT_MAX / 2));
        int length = 1;
        if (w && w->IsWaggon) {
            const TORWaggon *next = i + 1 < count ? objects.at(size_t(i + 1)) : nullptr;
            if (afterT)
                afterT = false;
            else if (!(next && next->Type == QLatin1String("v")))
                length = 2;
        } else if (w) {
            if (IsOneColumnObject(w->Type))
                afterT = w->Type == QLatin1String("t");
            else {
                length = 2;
                afterT = false;
            }
        }
        out[size_t(i)].length = length;
        col += length;
    }
    return out;
}
} // namespace

int TORDataToGrid::FormationEnd(const TORTrain *train)
{
    if (!train)
        return 0;
    const std::vector<Placement> places = PlaceObjects(*train);
    if (places.empty())
        return train->TrainBeginIndex;
    return places.back().col + places.back().length;
}

bool TORDataToGrid::FillWaggonCells(int rowOffset, int trainIndex, TORTrain *train, HtmlGrid *grid)
{
    try {
        if (!train || !grid)
            return false;
        const int row = trainIndex + rowOffset;
        if (row < 0 || row >= grid->RowCount())
            return false;
        // A begin index outside the grid's reach (a damaged file) draws nothing rather than
        // sizing the grid after it.
        if (train->TrainBeginIndex < 0 || train->TrainBeginIndex > MaxGridColumns)
            return false;

        const std::vector<TORWaggon *> &objects = train->Waggons();
        const int count = int(objects.size());
        const std::vector<Placement> places = PlaceObjects(*train);
        if (count > 0) {
            const int end = places.back().col + places.back().length;
            if (end > MaxGridColumns)
                return false;
            // A long formation must not run off the grid and leave objects without a position:
            // the grid grows, once, by what the last object needs.
            if (end > grid->ColCount())
                grid->SetColCount(end);
        }
        grid->SetRowHeight(row, RowHeight);
        bool afterU = false;
        const QString headLeftRegio(QChar(0x00DC));  // "Ü"
        const QString headRightRegio(QChar(0x00C4)); // "Ä"

        for (int i = 0; i < count; ++i) {
            TORWaggon *w = objects.at(size_t(i));
            if (!w)
                return false;
            const int col = places[size_t(i)].col;
            w->GridRow = row;
            w->GridCol = col;
            w->Length = places[size_t(i)].length;
            const TORWaggon *next = i + 1 < count ? objects.at(size_t(i + 1)) : nullptr;

            if (w->IsWaggon) {
                if (IsTwoClassType(w->Type) && w->WaggonAlign == 0)
                    AutoAlignWaggon(grid, train, i, w);
                PaintWaggon(*this, grid, col, row, w->Type, w->WaggonAlign);
                const QString text = BuildCellHtml(1, true, QString(), w->Symbols + w->SymbolsRegio,
                                                   QString(), w->No, w->DiffDest, QString(),
                                                   QString(), QString(), LimitationText(*w));
                if (w->Length == 2) {
                    if ((next && next->Type == headRightRegio) || afterU)
                        w->DiffWidthIndex = 1;
                    afterU = false;
                }
                WriteObjectCell(grid, col, row, text, w->Length);
            } else {
                const QString text = BuildCellHtml(1, false, w->Type);
                if (IsOneColumnObject(w->Type))
                    afterU = w->Type == headLeftRegio;
                WriteObjectCell(grid, col, row, text, w->Length);
            }
        }
        return true;
    } catch (...) {
        return false;
    }
}

void TORDataToGrid::AutoAlignWaggon(HtmlGrid *grid, TORTrain *train, int index, TORWaggon *waggon)
{
    try {
        if (!train || !waggon)
            return;
        struct Rule {
            const char *code;
            QStringList left;
            QStringList right;
        };
        static const Rule rules[] = {
            {"3", {QStringLiteral("2")}, {QStringLiteral("1")}},
            {"4", {QStringLiteral("b"), QStringLiteral("e")}, {QStringLiteral("1")}},
            {"6", {QStringLiteral("2")}, {QStringLiteral("2")}},
            {"7", {QStringLiteral("b"), QStringLiteral("e")}, {QStringLiteral("2")}},
        };
        // The last matching row supplies the texts; a wagon of no row (class "i") gets none.
        const Rule *rule = nullptr;
        for (const Rule &r : rules)
            if (Contains(waggon->Type, r.code))
                rule = &r;

        const std::vector<TORWaggon *> &objects = train->Waggons();
        const int count = int(objects.size());
        auto matches = [&](int neighbour, const QStringList &texts) {
            if (!rule || neighbour < 0 || neighbour >= count || !objects.at(size_t(neighbour)))
                return false;
            const QString &type = objects.at(size_t(neighbour))->Type;
            for (const QString &t : texts)
                if (type.contains(t))
                    return true;
            return false;
        };

        bool turned = false;
        if (count > 1) {
            if (index <= 0)
                turned = matches(index + 1, rule ? rule->right : QStringList());
            else if (index >= count - 1)
                turned = matches(index - 1, rule ? rule->left : QStringList());
            else
                turned = matches(index - 1, rule ? rule->left : QStringList())
                         || matches(index + 1, rule ? rule->right : QStringList());
        }
        waggon->WaggonAlign = turned ? 2 : 1;

        if (grid && waggon->GridRow >= 0 && waggon->GridRow < grid->RowCount()
            && waggon->GridCol >= 0 && waggon->GridCol < grid->ColCount())
            PaintWaggon(*this, grid, waggon->GridCol, waggon->GridRow, waggon->Type, waggon->WaggonAlign);
    } catch (...) {
    }
}

void TORDataToGrid::ToggleWaggonAlign(int row, int col, HtmlGrid *grid, QTabWidget *pageControl)
{
    try {
        TORTrack *track = nullptr;
        if (pageControl) {
            grid = TORMain::Instance().CurrentGrid(pageControl);
            track = TORMain::Instance().ActiveTrack(pageControl);
        } else if (grid && m_trackList) {
            for (TORTrack *t : *m_trackList)
                if (t && t->Grid == grid) {
                    track = t;
                    break;
                }
        }
        if (!grid || !track || row < 0 || row >= grid->RowCount() || col < 0 || col >= grid->ColCount())
            return;

        // The right half of a two-column object belongs to the object on its left. The block
        // itself says where it starts; comparing texts alone would also send a click on a wagon
        // to an identical neighbour.
        if (grid->IsMergedCell(col, row)) {
            const QRect block = grid->MergedRect(col, row);
            if (block.x() < col)
                col = block.x();
        }

        for (TORTrain *train : track->Trains) {
            if (!train)
                continue;
            for (TORWaggon *w : train->Waggons()) {
                if (!w || !w->IsWaggon || w->GridRow != row || w->GridCol != col)
                    continue;
                bool inGroup = false;
                for (const char *code : {"3", "4", "6", "7"})
                    if (Contains(w->Type, code)) {
                        inGroup = true;
                        break;
                    }
                if (!inGroup)
                    continue;
                w->WaggonAlign = w->WaggonAlign == 1 ? 2 : 1;
                PaintWaggon(*this, grid, col, row, w->Type, w->WaggonAlign);
            }
        }
        grid->viewport()->update();
    } catch (...) {
    }
}
