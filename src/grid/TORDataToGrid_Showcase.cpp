// The page "Vitrinenangabe": a fixed form that summarises the showcase order record, and the
// record created from the header line of a raw data import.
#include "app/TORMain.h"
#include "grid/TORDataToGrid.h"
#include "platform/HtmlGrid.h"
#include "platform/LocaleNumbers.h"
#include "showcase/TORShowCase.h"

#include <QPalette>

namespace {

constexpr int kRows = 30;
constexpr int kCols = 10;
constexpr int kFirstEntryRow = 13;

QColor blue() { return QColor(Qt::blue); }

// The form's basic look of a row: bold 10 pt, a blue first column, button face elsewhere.
void formatRow(HtmlGrid *grid, int row)
{
    const QColor buttonFace = grid->palette().color(QPalette::Button);
    for (int col = 0; col < kCols; ++col) {
        grid->SetCellFontSize(col, row, 10);
        grid->SetCellBold(col, row, true);
        if (col == 0) {
            grid->SetCellColor(col, row, blue());
            grid->SetCellFontColor(col, row, Qt::white);
        } else {
            grid->SetCellColor(col, row, buttonFace);
        }
    }
}

// An order-entry row (rows 13 on), also used for rows the grid grows by when an order has more
// entries than the form has rows.
void formatEntryRow(HtmlGrid *grid, int row)
{
    formatRow(grid, row);
    // Case kind and number of copies each span two columns.
    grid->MergeCells(5, row, 2, 1);
    grid->MergeCells(7, row, 2, 1);
}

const HtmlGridText kFixedTexts[] = {
    // Cells do not wrap: long captions carry their own line breaks.
    {0, 0, 1, 3, "Art der\r\nBestellung:"},
    {1, 0, 7, 1, "(leer)"},
    {1, 2, 7, 1, "zusätzl. Sammel-HLW mit allen Zügen von allen Gleisen"},
    {1, 3, 1, 1, "(x)"},
    {2, 3, 3, 1, "Exemplar(e) über je"},
    {5, 3, 1, 1, "(x)"},
    {6, 3, 3, 1, "Vitrine(n)"},
    {2, 4, 3, 1, "Papierformat:"},
    {2, 5, 1, 1, "Höhe:"},
    {3, 5, 1, 1, "(h)"},
    {4, 5, 1, 1, "Breite:"},
    {5, 5, 1, 1, "(b)"},
    {6, 4, 3, 1, "davon sichtbar:"},
    {6, 5, 1, 1, "Höhe:"},
    {7, 5, 1, 1, "(h)"},
    {8, 5, 1, 1, "Breite:"},
    {9, 5, 1, 1, "(b)"},
    {0, 7, 1, 1, "Bestell-Nr.:"},
    {1, 7, 1, 1, "(Nummer)"},
    {3, 7, 3, 1, "Gültigkeitszeitraum:"},
    {6, 7, 1, 1, "(leer)"},
    {7, 7, 1, 1, " bis "},
    {8, 7, 1, 1, "(leer)"},
    {0, 10, 1, 3, "Gleis -\r\nNummer"},
    {1, 10, 2, 2, "geliefertes\r\nPapierformat (in cm)"},
    {1, 12, 1, 1, "Höhe"},
    {2, 12, 1, 1, "Breite"},
    {3, 10, 2, 2, "davon sichtbares\r\nFormat (in cm)"},
    {3, 12, 1, 1, "Höhe"},
    {4, 12, 1, 1, "Breite"},
    {5, 10, 2, 3,
     "Vitrinenart\r\n(1:Einzelvitrine,\r\n2:Doppelvitrine,\r\n3:Dreifachvitrine,\r\n4:Vierfachvitrine)"},
    {7, 10, 2, 3, "Anzahl der Haltweiser"},
    {9, 10, 1, 3, "Einzelnes Gleis\r\nnachbestellen\r\n( x = Ja )"},
};

QString real(double value) { return LocaleNumbers::FloatToStr(value); }

// Cells are HTML fragments: typed text shows as typed, "<" and "&" included.
QString plain(const QString &text) { return HtmlGrid::Escaped(text); }

} // namespace

bool TORDataToGrid::BuildShowcaseGrid(HtmlGrid *grid)
{
    if (!grid)
        return false;
    try {
        grid->SetRowCount(kRows);
        grid->SetColCount(kCols);
        const QColor window = grid->palette().color(QPalette::Base);

        for (int row = 0; row < kRows; ++row) {
            formatRow(grid, row);
            for (int col = 0; col < kCols; ++col) {
                if (row == 8 || row == 9) {
                    grid->SetCellColor(col, row, window);
                    grid->SetCellFontColor(col, row, Qt::black);
                } else if (row >= 10 && row <= 12) {
                    grid->SetCellColor(col, row, blue());
                    grid->SetCellFontColor(col, row, Qt::white);
                    grid->SetCellFontSize(col, row, 7);
                    grid->SetCellAlignment(col, row, Qt::AlignCenter);
                }
            }
        }

        grid->SetColWidth(0, 110);
        for (int col : {1, 2})
            grid->SetColWidth(col, 80);
        for (int col : {3, 5})
            grid->SetColWidth(col, 50);
        for (int col : {6, 8})
            grid->SetColWidth(col, 90);
        grid->SetColWidth(9, 100);
        grid->SetRowHeight(10, RowHeight);

        grid->SetTexts(kFixedTexts);

        // Every entry row shows the case kind (5-6) and the copies (7-8) joined. Two-row
        // blocks, one per row, would each replace the block of the row above.
        for (int row = kFirstEntryRow; row < kRows; ++row)
            formatEntryRow(grid, row);
        return true;
    } catch (...) {
        return false;
    }
}

bool TORDataToGrid::FillShowcaseGrid(HtmlGrid *grid)
{
    TORShowCase *sc = m_showCase.get();
    if (!sc)
        return true;
    if (!grid)
        return false;
    try {
        if (grid->ColCount() < kCols)
            grid->SetColCount(kCols);
        if (grid->RowCount() < kFirstEntryRow)
            grid->SetRowCount(kFirstEntryRow);

        grid->SetCell(1, 7, plain(sc->PartNumber));
        grid->SetCell(1, 3, QString::number(sc->Specimens));
        grid->SetCell(3, 5, real(sc->PaperFormat_Height));
        grid->SetCell(5, 5, real(sc->PaperFormat_Width));
        grid->SetCell(5, 3, QString::number(sc->ShowCaseCount));
        grid->SetCell(1, 0, plain(sc->OrderKind));
        grid->SetCell(7, 5, real(sc->VisiblePaperFormat_Height));
        grid->SetCell(9, 5, real(sc->VisiblePaperFormat_Width));
        grid->SetCell(8, 2, sc->ExtraOrder ? QStringLiteral("Ja") : QStringLiteral("Nein"));
        grid->SetCell(6, 7, plain(sc->OrderRangeFrom));
        grid->SetCell(8, 7, plain(sc->OrderRangeTo));

        for (int row = kFirstEntryRow; row < grid->RowCount(); ++row)
            for (int col : {0, 1, 2, 3, 4, 5, 7, 9})
                grid->SetCell(col, row, QString());

        // An order with more entries than the form has rows: the form grows, so that every
        // entry stays visible and can be edited from here.
        const int needed = kFirstEntryRow + sc->RowCount();
        if (needed > grid->RowCount()) {
            const int first = grid->RowCount();
            grid->SetRowCount(needed);
            for (int row = first; row < needed; ++row)
                formatEntryRow(grid, row);
        }

        for (int i = 0; i < sc->RowCount(); ++i) {
            const TORShowCaseRows *entry = sc->RowAt(i);
            if (!entry)
                continue;
            const int row = kFirstEntryRow + i;
            grid->SetCell(0, row, plain(entry->Gleis));
            grid->SetCell(1, row, real(entry->PaperFormat_Height));
            grid->SetCell(2, row, real(entry->PaperFormat_Width));
            grid->SetCell(3, row, real(entry->ShownPaperFormat_Height));
            grid->SetCell(4, row, real(entry->ShownPaperFormat_Width));
            grid->SetCell(5, row, QString::number(entry->ShowCaseType));
            grid->SetCell(7, row, QString::number(entry->CountTrackIndicator));
            grid->SetCell(9, row, entry->Reprint ? QStringLiteral("x") : QString());
        }
        return true;
    } catch (...) {
        return false;
    }
}

void TORDataToGrid::CreateShowcaseFromHeader(const QString &headerText)
{
    try {
        // Fields end with ";": what follows the last one is not a field.
        QStringList fields = headerText.split(QLatin1Char(';'));
        fields.removeLast();
        if (fields.size() < 3)
            return;
        QString station = fields.at(2);
        if (TORMain::Instance().LookupStation(station) == QLatin1String("0"))
            station.clear();
        auto sc = std::make_unique<TORShowCase>();
        sc->StationName = station;
        sc->OrderRangeFrom = QStringLiteral("0");
        sc->OrderRangeTo = QStringLiteral("0");
        sc->OrderOccasion = QStringLiteral("0");
        m_showCase = std::move(sc);
    } catch (...) {
    }
}
