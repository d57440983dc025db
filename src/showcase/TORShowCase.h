#pragma once
#include <QString>
#include <QtGlobal>
#include <vector>

class TORShowCase;

// The order of the entries by track number: an integer N gives N * 100; otherwise, without
// blanks, the first "a".."z" (either case) becomes "01".."26" in turn and the result is read as
// a number: "12" 1200, "12a" 1201, "3 b" 302, "0" 0. False when the text still is no number
// ("aa", "1-2", "").
bool TrackSortKey(const QString &gleis, qint64 &key);

// One ordered track of the showcase order, or the collective entry (Gleis "0").
class TORShowCaseRows {
public:
    TORShowCase *Owner = nullptr; // the record whose Rows hold this entry
    QString Gleis;                // track number as typed (trimmed); "0" = collective entry
    double PaperFormat_Height = 0;
    double PaperFormat_Width = 0;
    double ShownPaperFormat_Height = 0;
    double ShownPaperFormat_Width = 0;
    qint32 ShowCaseType = 0;        // 1 single ... 4 quadruple case
    qint32 CountTrackIndicator = 0; // copies
    QString Material;               // "BLF" or "Banner"
    bool Order = false;
    bool Reprint = false;
    qint32 SummaryRow = 0;          // summary page row that created the entry; 0 otherwise
    bool CompleteTrack = false;     // goes onto the collective poster
    QString Language;               // "DE", "DE/EN", "DE/FR" or "DE/EN/FR"
};

// The showcase order record of a document: station, validity period, occasion and the entries.
class TORShowCase {
public:
    TORShowCase() = default;
    ~TORShowCase();
    TORShowCase(const TORShowCase &) = delete;
    TORShowCase &operator=(const TORShowCase &) = delete;

    // The entries in list order; owned by the record.
    const std::vector<TORShowCaseRows *> &Rows() const { return m_rows; }
    int RowCount() const { return int(m_rows.size()); }
    TORShowCaseRows *RowAt(int index) const
    {
        return index >= 0 && index < RowCount() ? m_rows[size_t(index)] : nullptr;
    }
    // Takes ownership and makes this record the entry's Owner; returns the entry.
    TORShowCaseRows *AppendRow(TORShowCaseRows *row);
    // Removes and frees the entry; false when it is not one of this record's entries.
    bool RemoveRow(TORShowCaseRows *row);
    bool RemoveRowAt(int index);
    void ClearRows();
    // Orders the entries by their track sort key, keeping the list order of equal keys. Entries
    // whose track number has no key follow all others in their list order.
    void SortRows();
    // The first entry whose track number is gleis, or null.
    TORShowCaseRows *FindRow(const QString &gleis) const;

    QString PartNumber;
    QString OrderKind;
    QString OrderRangeFrom;
    QString OrderRangeTo;
    qint32 Specimens = 0;
    qint32 ShowCaseCount = 0;
    double PaperFormat_Height = 0;
    double PaperFormat_Width = 0;
    double VisiblePaperFormat_Height = 0;
    double VisiblePaperFormat_Width = 0;
    bool ExtraOrder = false;
    QString StationName;
    QString OrderOccasion; // "Fahrplanwechsel", "EVU" or "Sonstiges"; "0" after an import

    void SetStationName(const QString &name) { StationName = name; }
    void SetOrderOccasion(const QString &occasion) { OrderOccasion = occasion; }

private:
    std::vector<TORShowCaseRows *> m_rows;
};
