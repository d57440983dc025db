#pragma once
#include "print/TOREPS.h"
#include "print/TPrintForm.h"

#include <QImage>
#include <QPageLayout>
#include <QRectF>
#include <QList>
#include <functional>
#include <QString>

class QPagedPaintDevice;
class TORShowCase;
class TORTrack;
struct TConfiguration;

// The choices of the print options window, as the window holds them: the sheet fields are read
// when the scale is computed, so a value typed but not yet confirmed counts there too.
struct TPrintSettings {
    QString HeightText = QStringLiteral("1380");   // mm
    QString WidthText = QStringLiteral("1050");    // mm
    QString MaxRowsText = QStringLiteral("56");    // trains per sheet as typed
    int CommittedMaxRows = 56;                     // as confirmed by leaving the field
    bool Header = true;
    bool Legend = true;
    bool DinA4 = false;
    int Stretch = 0;                               // percent, 0..90
    int Language = 0;                              // 0 German .. 3 German/English/French
    bool Collective = false;
    QString LogoFile;
    QString BannerFile;     // EPS banner printed over the poster; empty without one
};

// The band heights and margins of the report in millimetres, as the scale computation needs them.
struct TReportGeometry {
    double Legend = 0, Header = 0, Footer = 0, Row = 0;
    double Top = 0, Bottom = 0, Left = 0;
    double PageWidth = 0;   // designed page width
    double RowWidth = 0;    // width of the train row band
    double Banner = 0;      // sheet height kept free for an EPS banner
    static TReportGeometry Of(bool header, bool legend);
};

struct TScaleResult {
    bool Ok = false;
    double Scale = 0;           // percent, stretch included
    double BottomMargin = 0;    // mm; only meaningful when BottomChanged
    bool BottomChanged = false;
    double LeftMargin = 0;      // mm on the sheet; only meaningful when LeftChanged
    bool LeftChanged = false;
};

namespace PosterJob {

const QString &MsgNoPage();
const QString &MsgNoCollectiveTracks();
const QString &MsgCollectiveFailed();
const QString &MsgBadSizes();
const QString &MsgPrintFailed();
const QString &MsgPrintDone();
const QString &MsgNoPrinterDriver();
const QString &MsgOpenEpsPdf();
// A configuration whose reading stopped at a value: names the key, and that nothing is printed.
QString MsgConfigurationIncomplete(const TConfiguration &cfg);

// Scale (percent) at which the poster of trainCount trains (collective: as many as fit) fills the
// sheet, capped by the sheet width; unreadable fields or no trains give Ok false and scale 0.
TScaleResult ComputeScale(const TPrintSettings &settings, int trainCount, const TReportGeometry &report);

// The rectangle (mm on the sheet) an EPS banner of that bounding box takes with the placement; null
// when the file has no readable bounding box.
QRectF BannerRect(const QString &bannerFile, const TEpsPlacement &placement);

// The program's own printer that writes a PDF file.
QString PdfPrinterName();
// The printers a print can choose: the PDF printer, the PostScript file printer when Ghostscript
// is there for it, and the system's.
QStringList InstalledPrinters();

// Where the banner of a run goes: the report's left margin (the designed one unless the scale
// computation set one), the sheet height as typed, the final scale, and the configuration's
// EPS_LEFT, EPS_TOP, EPS_SCALE1 and EPS_SCALE2.
TEpsPlacement EpsPlacement(const TConfiguration &cfg, const TPrintSettings &settings, const TScaleResult &scale);
// The banner's placement for every page, each after the scale of its own track.
QList<TEpsPlacement> EpsPlacements(const TConfiguration &cfg, const TPrintSettings &settings,
                                   const QList<TScaleResult> &pageScales);

// Tracks of the collective poster: for each order row marked for it, in the order of the rows,
// every track named "Gleis " + the row's track.
QList<TORTrack *> CollectiveTracks(const TORShowCase *showCase, const QList<TORTrack *> &tracks);

// Lays out the posters: with settings.Collective one poster of the collective tracks, otherwise one
// poster per track, each starting on a new sheet. Messages go through the Messages service.
// False when nothing could be laid out or the print was cancelled; pages is then empty.
// pageScales, when given, receives the scale each page was laid out with (tracks differ).
bool BuildPages(TConfiguration &cfg, const TORShowCase *showCase, const TPrintSettings &settings,
                const QList<TORTrack *> &tracks, QList<TPosterPage> &pages,
                QList<TScaleResult> *pageScales = nullptr);

// The header's logo: Logo.png (or .jpg, .bmp) in the configured picture folder, else the
// program's own mark.
QImage Logo(const TConfiguration &cfg);

// The sheet of a page for a printer: a standard size by its name (A4 landscape for the proof),
// any other as a custom size.
QPageLayout SheetLayout(const QSizeF &sizeMm);

// Paints the pages onto a printer or PDF writer, one sheet per page, each at its scale.
// progress(done, total) is called after each page and may return false to stop.
bool PaintPages(QPagedPaintDevice &device, const QList<TPosterPage> &pages,
                const std::function<bool(int, int)> &progress = {});

} // namespace PosterJob
