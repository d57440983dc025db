#pragma once
#include "print/PageItems.h"
#include "print/TORGraphicContainer.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>
#include <functional>

struct TConfiguration;
class TORShowCase;
class TORTrack;
class TORTrain;

// What the print options hand to the poster report.
struct TPrintOptions {
    int Language = 0;          // 0 German, 1 German/English, 2 German/French, 3 all three
    bool Header = true;
    bool Legend = true;
    bool DinA4 = false;
    double Height = 1380;      // sheet, mm
    double Width = 1050;
    int TrainsPerSheet = 56;
    double Scale = 100;        // percent the printer enlarges or shrinks the designed poster by
    QList<TORTrack *> Collective; // tracks of the collective poster; empty = one track
    int FirstTrain = 0;
    int TrainLimit = -1;       // trains per track; negative = every train
    QString LogoFile;          // picture of the header's logo; none when empty or unreadable
    QImage LogoImage;          // the logo itself; when given, LogoFile is not read
    double LeftMargin = 20;    // designed mm before the bands; the print options centre the poster
    QRectF Banner;             // where the EPS banner will lie (designed mm); null without one
};

// One printed sheet: its items in the report's designed millimetres (page origin top left).
struct TPosterPage {
    QSizeF sizeMm;             // the sheet (H x W as width x height: W wide, H long)
    double scale = 100;        // percent applied when painting
    QList<PageItem> items;
    QRectF banner;             // where the EPS banner will lie (designed mm); null without one
};

// The poster report: lays out tracks band by band into pages of items. Needs no window.
class TPrintForm {
public:
    TPrintForm(TConfiguration &cfg, const TORShowCase *showCase, const TPrintOptions &options);
    ~TPrintForm();
    TPrintForm(const TPrintForm &) = delete;
    TPrintForm &operator=(const TPrintForm &) = delete;

    // Lays out the track (or, with a collective list, every listed track). False when the print
    // was cancelled (Pages is then empty) or could not start.
    bool Print(TORTrack *track);

    QList<TPosterPage> Pages;

    // Band heights (mm) as designed.
    static constexpr double BandWidth = 1025.1;
    static constexpr double RowHeight = 26.46;
    static constexpr double FooterHeight = 26.46;
    static constexpr double LegendHeight = 162.9;
    static constexpr double LegendOffHeight = 10;
    static constexpr double MarginTop = 5, MarginBottom = 10, MarginLeft = 20;
    static constexpr double PageWidth = 1065;   // designed page width
    static constexpr double HeaderOnHeight = 116.4, HeaderOffHeight = 36;
    static constexpr double BannerGap = 3;     // mm kept free above the EPS banner
    double HeaderHeight() const { return m_options.Header ? HeaderOnHeight : HeaderOffHeight; }

    // Column limits of the current track, as computed for the notes and destinations.
    double NoteLimit = 0;     // measured pixels
    double DestLimit = 0;     // measured pixels
    double NotesWidth = 0;    // layout units
    double DestLeft = 0;      // layout units (row band)

    // The report settings as read when printing started (0 for a key the file lacks).
    double Setting(const QString &key) const { return m_settings.value(key, 0.0); }
    static const QStringList &ReportSettingKeys();

    // Cuts text to its longest prefix that measures at most limit pixels in the font.
    static QString CutToWidth(const QString &text, const QFont &font, double limit);
    // Colour of a train type (the catalogue's), black when the type is empty.
    static QColor TrainTypeColour(const QString &type);

    static const QString &MsgInitFailed();
    static const QString &MsgColumnsFailed();
    static const QString &MsgColumnsNoTrack();
    static const QString &MsgCutDestFailed();
    static const QString &MsgCutNameFailed();
    static const QString &MsgCutNoteFailed();
    static const QString &MsgNumbersFailed();
    static QString MsgPoolNotStored(int newCount, const QString &file);

private:
    struct Page;
    bool SetColumnWidths(TORTrack *track);
    void HeaderRecord(TORTrack *track, QList<PageItem> &band);
    void LanguageLines(TORTrack *track, QList<PageItem> &band);
    void SectorStrip(TORTrack *track, QList<PageItem> &band, bool upper);
    bool TrainRow(TORTrain *train, QList<PageItem> &band);
    void Footer(TORTrack *track, QList<PageItem> &band);
    void LegendBand(QList<PageItem> &band);
    void BuildLegend(const QList<TORTrack *> &tracks);
    void NewPage();
    void FinishPage();
    bool Fits(double height) const;
    double LegendTop() const;
    double BandsBottom() const { return LegendTop(); }
    static QString RowOwner(const TORTrack *track, const TORTrain *train);
    void Append(const QList<PageItem> &band, double height);
    bool GrowPool();
    bool ReadReportSettings();
    double S(const char *key) const { return Setting(QLatin1String(key)); }

    TConfiguration &m_cfg;
    const TORShowCase *m_showCase;
    TPrintOptions m_options;
    TORGraphicStore m_graphics;
    double m_pageLength = 0;   // designed mm that fit on one sheet
    double m_y = 0;            // next band's top on the current page
    int m_rowsOnPage = 0;
    bool m_pageOpen = false;
    int m_poolUsed = 0;
    bool m_poolExhausted = false;
    bool m_poolNotStored = false;   // the pool grew but the configuration file kept the old count
    QString m_validity;
    QImage m_logo;
    QHash<QString, double> m_settings;
    QList<PageItem> m_legendItems; // the legend's entries, laid out once per print
    QString m_owner;               // the row being laid out, as the poster check names it
};

// Paints the pages into a PDF file, one page per sheet. False when the file cannot be written or
// progress(done, total) asked to stop; a file of that name is then left as it was.
bool PrintPagesToPdf(const QList<TPosterPage> &pages, const QString &fileName,
                     const std::function<bool(int, int)> &progress = {});
