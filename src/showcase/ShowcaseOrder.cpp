/*
 * Builds the order tables and the one-line HTML order request for a showcase record. FillGrids
 * resets both grids with BuildHeader, sorts the record's entries and passes each to AddRow:
 * entries on track "0" go to the collective grid, all others to the track grid. BuildHeader stores
 * a "collective" property on the grid, and AddRow reads it back to colour its cells red, so
 * BuildHeader must run on a grid before AddRow. RequestDocument joins the three tables with the
 * stored station, period and occasion. SaveRequestDocument writes the result as ASCII.
 */
#include "showcase/ShowcaseOrder.h"
#include "platform/HtmlGrid.h"
#include "platform/LocaleNumbers.h"
#include "platform/OutputFile.h"
#include "showcase/TORShowCase.h"
#include "Version.h"

#include <QLocale>
#include <QSaveFile>

namespace ShowcaseOrder {

// AddRow copies a language into its cell only when it equals one of these four texts exactly; any
// other stored text leaves the cell empty.
const char *const kLanguages[4] = {"DE", "DE/EN", "DE/FR", "DE/EN/FR"};

namespace {

// The position of each text is its index in OccasionText and OccasionIndex, so the order must stay
// as it is.
const char *const kOccasions[3] = {"Fahrplanwechsel", "EVU", "Sonstiges"};

// The fixed texts of the header rows under the title; BuildHeader writes them with SetTexts after
// merging the title row.
const HtmlGridText kHeader[] = {
    {0, 1, 1, 3, "Gleis:"},
    {1, 1, 4, 1, "Aushangformat:"},
    {1, 2, 2, 1, "Gesamtgrösse:"},
    {3, 2, 2, 1, "davon sichtbar:"},
    {1, 3, 1, 1, "Höhe[mm]:"},
    {2, 3, 1, 1, "Breite[mm]:"},
    {3, 3, 1, 1, "Höhe[mm]:"},
    {4, 3, 1, 1, "Breite[mm]:"},
    {5, 1, 1, 2, "Vitrinenart:"},
    {5, 3, 1, 1,
     "<font style=\"font-size:7pt\">Einzelvitrine[1]<br>Doppelvitrine[2]<br>Dreifachvitrine[3]<br>"
     "Vierfachvitrine[4]</font>"},
    {6, 1, 1, 3, "Anzahl:"},
    {7, 1, 2, 2, "Material:"},
    {7, 3, 1, 1, "BLF (hinterleuchtet)"},
    {8, 3, 1, 1, "Banner"},
    {9, 1, 2, 2, "Bestellen:"},
    {9, 3, 1, 1, "Ja"},
    {10, 3, 1, 1, "Nein"},
    {11, 1, 1, 3, "Sammel-HWG:"},
    {12, 1, 1, 3, "Sprache:"},
};

// Column widths; the spans of the header need the rest to show their texts whole.
const int kWidths[kColumns] = {50, 80, 80, 80, 80, 100, 60, 130, 60, 45, 45, 90, 75};

QString real(double value) { return LocaleNumbers::FloatToStr(value); }

QString shortDateFormat()
{
    // A locale short form of "dd.MM.yy" becomes "dd.MM.yyyy".
    QString f = QLocale().dateFormat(QLocale::ShortFormat);
    // Without this check, a form that already has "yyyy" would have both of its "yy" pairs
    // replaced and become "yyyyyyyy".
    if (!f.contains(QLatin1String("yyyy")))
        f.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return f;
}

// A grid that never went through BuildHeader has no such property, and its invalid value reads as
// false.
bool isCollective(const HtmlGrid *grid) { return grid->property("collective").toBool(); }

} // namespace

QString OccasionText(int index)
{
    // An index outside 0..2 gives an empty text.
    return index >= 0 && index < 3 ? QString::fromLatin1(kOccasions[index]) : QString();
}

int OccasionIndex(const QString &occasion)
{
    // An empty stored occasion counts as the first one, so a record that never chose one shows
    // "Fahrplanwechsel".
    if (occasion.isEmpty())
        return 0;
    for (int i = 0; i < 3; ++i)
        if (occasion == QLatin1String(kOccasions[i]))
            return i;
    return -1;
}

void BuildHeader(HtmlGrid *grid, bool collective)
{
    grid->setProperty("collective", collective);
    // Emptying the grid first makes a rebuild drop every earlier data row before the columns and
    // header are set again.
    grid->SetRowCount(0);
    grid->SetColCount(kColumns);
    grid->SetRowCount(kHeaderRows);
    grid->SetFixedRows(kHeaderRows);
    for (int col = 0; col < kColumns; ++col)
        grid->SetColWidth(col, kWidths[col]);
    // The collective entry is always the whole station: its grid has no track column to show.
    if (collective)
        grid->SetColWidth(0, 1);
    // Row 3 holds the four-line list of case kinds, so it needs the extra height.
    grid->SetRowHeight(3, 80);

    grid->SetCell(0, 0, collective
                            ? QStringLiteral("Angaben zum Bestellen eines Sammel-Haltweisers mit allen Gleisen:")
                            : QStringLiteral("Angaben zum Bestellen von Haltweisern für einzelne Gleise:"));
    // The title spans all 13 columns in row 0.
    grid->MergeCells(0, 0, kColumns, 1);
    grid->SetTexts(kHeader);
    for (int row = 0; row < kHeaderRows; ++row)
        for (int col = 0; col < kColumns; ++col) {
            grid->SetCellBold(col, row, true);
            // The title is left-aligned and every other header cell is centred.
            grid->SetCellAlignment(col, row, row == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
            if (collective)
                grid->SetCellFontColor(col, row, Qt::red);
        }
}

void AddRow(HtmlGrid *grid, TORShowCaseRows *entry)
{
    // A null grid or entry adds nothing.
    if (!grid || !entry)
        return;
    // The row index is read before AddRow, so it is the new last row: with only the 4 header rows,
    // the index is 4.
    const int row = grid->RowCount();
    grid->AddRow();
    // Any material other than exactly "Banner" puts its X in the backlit (BLF) column.
    const bool banner = entry->Material == QLatin1String("Banner");
    QString language;
    for (const char *known : kLanguages)
        if (entry->Language == QLatin1String(known))
            language = entry->Language;
    // The cells follow the column order of kHeader, and each yes/no pair (material, order) gets
    // exactly one X.
    const QString cells[kColumns] = {
        HtmlGrid::Escaped(entry->Gleis),
        real(entry->PaperFormat_Height),
        real(entry->PaperFormat_Width),
        real(entry->ShownPaperFormat_Height),
        real(entry->ShownPaperFormat_Width),
        QString::number(entry->ShowCaseType),
        QString::number(entry->CountTrackIndicator),
        banner ? QString() : QStringLiteral("X"),
        banner ? QStringLiteral("X") : QString(),
        entry->Order ? QStringLiteral("X") : QString(),
        entry->Order ? QString() : QStringLiteral("X"),
        entry->CompleteTrack ? QStringLiteral("X") : QString(),
        language,
    };
    const bool collective = isCollective(grid);
    for (int col = 0; col < kColumns; ++col) {
        grid->SetCell(col, row, cells[col]);
        grid->SetCellAlignment(col, row, Qt::AlignCenter);
        if (collective)
            grid->SetCellFontColor(col, row, Qt::red);
    }
    // Column 0 carries the entry itself, so a row can be traced back to its record entry.
    grid->SetCellObject(0, row, entry);
}

void BuildTrackList(HtmlGrid *list, const TORShowCase *record)
{
    list->SetRowCount(0);
    list->SetColCount(1);
    list->SetRowCount(1);
    list->SetFixedRows(1);
    list->SetCell(0, 0, QStringLiteral("Gleise:"));
    list->SetCellBold(0, 0, true);
    list->SetCellAlignment(0, 0, Qt::AlignCenter);
    // Without a record, the list keeps only its "Gleise:" header.
    if (!record)
        return;
    for (const TORShowCaseRows *entry : record->Rows()) {
        // The collective entry and entries not marked CompleteTrack are skipped, so the list names
        // only the tracks that go onto the collective poster.
        if (entry->Gleis == QLatin1String("0") || !entry->CompleteTrack)
            continue;
        const int row = list->RowCount();
        list->AddRow();
        list->SetCell(0, row, HtmlGrid::Escaped(entry->Gleis));
        list->SetCellAlignment(0, row, Qt::AlignCenter);
    }
}

void FillGrids(TORShowCase *record, HtmlGrid *trackGrid, HtmlGrid *completeTrackGrid)
{
    BuildHeader(trackGrid, false);
    BuildHeader(completeTrackGrid, true);
    // Both headers are built before this check, so both grids are reset even when there is no
    // record.
    if (!record)
        return;
    // Sorting first sets the row order of both grids.
    record->SortRows();
    for (TORShowCaseRows *entry : record->Rows())
        AddRow(entry->Gleis == QLatin1String("0") ? completeTrackGrid : trackGrid, entry);
}

QString RequestDocument(const TORShowCase &record, const QString &completeTable,
                        const QString &trackTable, const QString &trackListTable)
{
    // This opens the bold label of the period and occasion lines; the string that follows each use
    // closes the label's font tag.
    const QString opening = QStringLiteral(
        "<div style=\"margin-left:15px; margin-top:5px;\"><font style=\"font-weight:bold; font-size:14pt; text-align:justify;\">");
    const QString rule = QStringLiteral("<div><hr style=\"width: 100%; height: 2px;\" />");
    QString doc;
    doc += QStringLiteral("<html><head><title>Haltweiser - Vitrinen Bestellanforderung</title></head><body>");
    doc += QStringLiteral("<p style=\"font-weight:bold; font-size:16pt; text-align:center; text-decoration:underline;\" >");
    doc += QStringLiteral("Haltweiser Vitrinen-Bestellanforderung</p><div style=\"margin-left:15px; margin-top:5px;\">");
    doc += QStringLiteral("<font style=\"font-weight:bold; font-size:14pt; text-align:justify;\">Bahnhof:&nbsp;&nbsp;</font>");
    // Every stored value is escaped, so markup characters in a station name or date show as text.
    doc += QStringLiteral("<font style=\"text-align:justify;\">") + HtmlGrid::Escaped(record.StationName) +
           QStringLiteral("</font></div>");
    doc += opening;
    doc += QStringLiteral("Zeitraum:&nbsp;&nbsp;</font><font style=\"text-align:justify;\">") +
           HtmlGrid::Escaped(record.OrderRangeFrom) + QStringLiteral("</font><font> bis </font><font>") +
           HtmlGrid::Escaped(record.OrderRangeTo) + QStringLiteral("</font></div>");
    doc += opening;
    doc += QStringLiteral("Bestellart:&nbsp;&nbsp;</font><font style=\"text-align:justify;\" >") +
           HtmlGrid::Escaped(record.OrderOccasion) + QStringLiteral("</font></div><br />");
    doc += QStringLiteral("<br /><br /><br />");
    // The collective table comes first, then the track table, then the track list, with a rule
    // between each.
    doc += completeTable;
    doc += rule + QStringLiteral("<br />");
    doc += trackTable;
    doc += rule + QStringLiteral("<br />");
    doc += trackListTable;
    doc += QLatin1Char(' ') + rule;
    doc += QStringLiteral("<p style=\"font-weight: normal; text-align:center;\">") +
           HtmlGrid::Escaped(QStringLiteral("Erstellt mit Haltweiser " HALTWEISER_VERSION_TEXT)) +
           QStringLiteral("</p>");
    doc += QStringLiteral("<hr style=\"width: 100%; height: 2px;\" /><small></small></div>");
    doc += QStringLiteral("</body></html>");
    // One line: the tables' own line breaks go.
    doc.remove(QLatin1Char('\n'));
    return doc;
}

QString RequestDocumentOf(TORShowCase *record)
{
    // The grids exist only to produce their HTML tables. FillGrids and BuildTrackList accept a
    // null record, but the dereference below requires record to be non-null.
    HtmlGrid trackGrid, completeTrackGrid, trackList;
    FillGrids(record, &trackGrid, &completeTrackGrid);
    BuildTrackList(&trackList, record);
    return RequestDocument(*record, completeTrackGrid.ToHtmlTable(), trackGrid.ToHtmlTable(),
                           trackList.ToHtmlTable());
}

bool SaveRequestDocument(const QString &fileName, const QString &document)
{
    QByteArray bytes;
    // The reserved size is only a first guess; each reference makes the buffer longer.
    bytes.reserve(document.size() + 2);
    // Code points, so that a character beyond the basic plane becomes one reference.
    for (const uint code : document.toUcs4()) {
        if (code < 0x80)
            bytes.append(char(code));
        else
            bytes.append("&#" + QByteArray::number(code) + ';');
    }
    // Removing the newlines in RequestDocument leaves this CR LF as the file's only line break.
    bytes.append("\r\n");
    // The write succeeds only when every byte was written.
    return OutputFile::Write(fileName, [&bytes](QIODevice &out) { return out.write(bytes) == bytes.size(); });
}

QString DateText(const QDate &date) { return QLocale().toString(date, shortDateFormat()); }

QDate ParseDate(const QString &text)
{
    const QString t = text.trimmed();
    // The parse attempts run in order until one gives a valid date: the four-digit form, the
    // locale's own short form (which allows a two-digit year), "dd.MM.yyyy", and ISO. Surrounding
    // spaces were trimmed before the first attempt.
    QDate d = QLocale().toDate(t, shortDateFormat());
    if (!d.isValid())
        d = QLocale().toDate(t, QLocale::ShortFormat);
    if (!d.isValid())
        d = QLocale().toDate(t, QStringLiteral("dd.MM.yyyy"));
    if (!d.isValid())
        d = QDate::fromString(t, Qt::ISODate);
    return d;
}

} // namespace ShowcaseOrder
