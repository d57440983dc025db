#pragma once
#include <QDate>
#include <QString>

class HtmlGrid;
class TORShowCase;
class TORShowCaseRows;

// The order tables and the order request document, without any window: the order window shows
// the tables and exports the document, a batch run can build both the same way.
namespace ShowcaseOrder {

constexpr int kColumns = 13;
constexpr int kHeaderRows = 4;
// The texts of the order kinds, reasons, case kinds, languages and materials as the record keeps them.
extern const char *const kLanguages[4]; // "DE", "DE/EN", "DE/FR", "DE/EN/FR"
QString OccasionText(int index);        // 0 "Fahrplanwechsel", 1 "EVU", 2 "Sonstiges"
// The reason's item for a stored text: 0 for "" and "Fahrplanwechsel", 1 "EVU", 2 "Sonstiges",
// -1 for any other text (the choice stays as it is).
int OccasionIndex(const QString &occasion);

// Empties an order grid to its four header rows and writes its header; collective: the grid of
// the collective entry (red, without the track column).
void BuildHeader(HtmlGrid *grid, bool collective);
// Appends one data row for the entry; the entry is the row's cell object.
void AddRow(HtmlGrid *grid, TORShowCaseRows *entry);
// The one-column list of the tracks that go onto the collective poster ("Gleise:").
void BuildTrackList(HtmlGrid *list, const TORShowCase *record);
// Sorts the entries and fills both order grids: "0" into the collective grid, the rest into the
// track grid.
void FillGrids(TORShowCase *record, HtmlGrid *trackGrid, HtmlGrid *completeTrackGrid);

// The order request document, one line, from the stored header values and the three tables.
QString RequestDocument(const TORShowCase &record, const QString &completeTable,
                        const QString &trackTable, const QString &trackListTable);
// The document of a record with tables built for it, as the order window shows them (for runs
// without the window).
QString RequestDocumentOf(TORShowCase *record);
// Writes the document with CR LF; characters beyond ASCII go in as numeric references, so that
// the file reads the same in the system's code page and in every browser. False on failure.
bool SaveRequestDocument(const QString &fileName, const QString &document);

// Validity dates: the locale's short date form, always with a four-digit year (a two-digit year
// is ambiguous in an order kept for years).
QString DateText(const QDate &date);
QDate ParseDate(const QString &text); // invalid when the text is no date

} // namespace ShowcaseOrder
