/*
 * Turns the print dialog's settings and the selected tracks into laid-out poster pages, and paints
 * those pages onto a printer or PDF device. ComputeScale works out each poster's scale and margins
 * from the typed sheet size and the report's fixed bands. BuildPages first refuses a configuration
 * that failed to load, reserves room above the EPS banner, then runs one TPrintForm per track (or
 * a single one for the collective poster). It gathers the pages together with the scale of each
 * page. EpsPlacement and BannerRect place the banner from its BoundingBox comment, and PaintPages
 * sets each sheet's layout and paints the page items onto it.
 */
#include "print/PosterJob.h"

#include "app/TConfiguration.h"
#include "app/TORMain.h"
#include "model/TORTrack.h"
#include "platform/LocaleNumbers.h"
#include "platform/Messages.h"
#include "platform/PostScriptPrinter.h"
#include "platform/PrintSystem.h"
#include "showcase/TORShowCase.h"

#include <QDir>
#include <QFile>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <cmath>

namespace PosterJob {

// Each message text is built once on first use and returned by reference.
const QString &MsgNoPage()
{
    static const QString s = QStringLiteral("Keine Aktive Seite - Druck ist nicht möglich !");
    return s;
}
const QString &MsgNoCollectiveTracks()
{
    static const QString s = QStringLiteral("ERROR: Keine Gleise für den Sammelhaltweiser ausgewählt!");
    return s;
}
const QString &MsgCollectiveFailed()
{
    static const QString s = QStringLiteral("ERROR: Sammelhaltweiser konnte nicht erzeugt werden !");
    return s;
}
const QString &MsgBadSizes()
{
    static const QString s = QStringLiteral("ERROR: Breite,Höhe oder Zuganzahl wurde nicht richtig eingegeben !");
    return s;
}
const QString &MsgPrintFailed()
{
    static const QString s = QStringLiteral("ERROR: Fehler beim Drucken! - Druckoptionen werden geschlossen!");
    return s;
}
const QString &MsgPrintDone()
{
    static const QString s = QStringLiteral("Druck beendet !");
    return s;
}

const QString &MsgNoPrinterDriver()
{
    static const QString s = QStringLiteral("ERROR: Druckertreiber nicht korrekt installiert");
    return s;
}
const QString &MsgOpenEpsPdf()
{
    static const QString s = QStringLiteral("Soll die erstellte EPS-PDF-Datei geöffnet werden?");
    return s;
}

QString MsgConfigurationIncomplete(const TConfiguration &cfg)
{
    // The text of the configuration failure comes first, followed by the instruction to fix the
    // value and reload.
    return ConfigurationFailureText(cfg, TORMain::Instance().ConfigurationPath())
           + QStringLiteral("\nSo wird nicht gedruckt: bitte den Wert berichtigen und die Ini-Datei neu laden.");
}

QString PdfPrinterName() { return QStringLiteral("PDF-Datei (Haltweiser)"); }

QStringList InstalledPrinters()
{
    // The PDF target always comes first, then the PostScript printer, then the system's printers;
    // duplicates are not removed.
    QStringList names{PdfPrinterName()};
    // The PostScript printer needs Ghostscript, as a driver would need its filter.
    if (PostScriptPrinter::Installed(PostScriptPrinter::Library()))
        names << PostScriptPrinter::Name();
    names << PrintSystem::Instance().Printers();
    return names;
}

TEpsPlacement EpsPlacement(const TConfiguration &cfg, const TPrintSettings &settings, const TScaleResult &scale)
{
    TEpsPlacement p;
    // The centring margin from ComputeScale is used only when it was computed; otherwise the
    // form's default margin applies.
    p.LeftMargin = scale.LeftChanged ? scale.LeftMargin : TPrintForm::MarginLeft;
    double h = 0;
    // A sheet height that cannot be read becomes 0, which puts the banner's base line at the top
    // of the sheet.
    p.SheetHeight = LocaleNumbers::StrToFloatAnySeparator(settings.HeightText, h) ? h : 0;
    p.Scale = scale.Scale;
    p.EpsLeft = cfg.Real(QStringLiteral("EPS_LEFT"));
    p.EpsTop = cfg.Real(QStringLiteral("EPS_TOP"));
    p.EpsScale1 = cfg.Real(QStringLiteral("EPS_SCALE1"));
    p.EpsScale2 = cfg.Real(QStringLiteral("EPS_SCALE2"));
    return p;
}

namespace {
// The bounding box (llx, lly, urx, ury) of an EPS file, from its header comment.
bool boundingBox(const QString &file, QRectF &box)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // Only the first 64 KiB are searched, since the header comments stand at the start of the
    // file.
    const QByteArray head = f.read(64 * 1024);
    static const QByteArray key("%%BoundingBox:");
    // Every occurrence of the key is tried in turn. One that names fewer than four numbers, such
    // as "(atend)", or gives an empty box is skipped, and the first valid box wins.
    for (qsizetype at = head.indexOf(key); at >= 0; at = head.indexOf(key, at + 1)) {
        qsizetype end = head.indexOf('\n', at);
        if (end < 0)
            end = head.size();
        const QList<QByteArray> parts = head.mid(at + key.size(), end - at - key.size()).simplified().split(' ');
        if (parts.size() < 4)
            continue;
        double v[4];
        bool ok = true;
        for (int i = 0; i < 4 && ok; ++i)
            v[i] = parts.at(i).toDouble(&ok);
        if (ok && v[2] > v[0] && v[3] > v[1]) {
            box = QRectF(QPointF(v[0], v[1]), QPointF(v[2], v[3]));
            return true;
        }
    }
    return false;
}
} // namespace

// Example: a box of (0,0)–(500,100), both EPS scales 1, scale 100, sheet height 1000, EPS_TOP 900,
// left margin 20 and EPS_LEFT 10 give sx = sy = 1, base 900 and left 30, so the result runs from
// (30, 800) to (530, 900). A blank file name or an unreadable box gives a null rect.
QRectF BannerRect(const QString &bannerFile, const TEpsPlacement &p)
{
    QRectF box;
    if (bannerFile.trimmed().isEmpty() || !boundingBox(bannerFile, box))
        return QRectF();
    // The banner's base line lies EPS_TOP thousandths of the sheet down; its units grow with the
    // poster's scale. The file's y axis points up.
    const double sx = p.EpsScale1 * p.Scale / 100, sy = p.EpsScale2 * p.Scale / 100;
    const double base = p.SheetHeight * p.EpsTop / 1000;
    const double left = p.LeftMargin + p.EpsLeft;
    return QRectF(QPointF(left + box.left() * sx, base - box.bottom() * sy),
                  QPointF(left + box.right() * sx, base - box.top() * sy));
}

QList<TEpsPlacement> EpsPlacements(const TConfiguration &cfg, const TPrintSettings &settings,
                                   const QList<TScaleResult> &pageScales)
{
    QList<TEpsPlacement> placements;
    placements.reserve(pageScales.size());
    for (const TScaleResult &scale : pageScales) {
        placements << EpsPlacement(cfg, settings, scale);
        // Unlike EpsPlacement, a page whose scale failed gets a scale of 0 here.
        placements.last().Scale = scale.Ok ? scale.Scale : 0;
    }
    return placements;
}

namespace {
// Rounds half to even, as the printer settings have always been rounded.
double roundEven(double v) { return std::nearbyint(v); }
} // namespace

// Ok stays false when height, width or the maximum row count cannot be read, when a size is not
// finite, when the row height is not positive, or when no train is to be shown.
TScaleResult ComputeScale(const TPrintSettings &settings, int trainCount, const TReportGeometry &report)
{
    TScaleResult result;
    double h = 0, w = 0;
    int n = 0;
    // A sheet size may be typed with a comma or a point, whatever the locale.
    const bool okH = LocaleNumbers::StrToFloatAnySeparator(settings.HeightText, h);
    const bool okW = LocaleNumbers::StrToFloatAnySeparator(settings.WidthText, w);
    const bool okN = LocaleNumbers::StrToInt(settings.MaxRowsText.trimmed(), n);
    if (!okH || !okW || !okN || !std::isfinite(h) || !std::isfinite(w) || report.Row <= 0)
        return result;
    const double available =
        h - report.Legend - report.Header - report.Footer - report.Top - report.Bottom - report.Banner;
    // Rows that fit, rounded half to even. Example: 2000 available with a row height of 100 gives
    // 20.
    const double fit = std::fabs(roundEven(available / report.Row));
    // The collective poster fills every row that fits (capped at a million), while a single track
    // shows its trains; both are capped by the typed maximum. Example: 10 trains with a maximum of
    // 30 gives 10.
    const int count = qMin(settings.Collective ? int(qMin(fit, 1e6)) : trainCount, n);
    if (count <= 0)
        return result;
    // The rows are stretched so that the count fills the height of the fitting rows. Example: 20
    // fitting rows / 10 trains × 100 gives a scale of 200.
    double scale = fit / count * 100;
    const double k0 = 2 - scale / 100;
    // When the scaled page is wider than the sheet, the width decides the scale instead.
    if (report.PageWidth * scale / 100 > w) {
        scale = w / report.PageWidth * 100;
        const double k = 2 - scale / 100;
        if (k * h > 0) {
            result.BottomChanged = true;
            // DIN A4 gets the fixed value -2000. Otherwise, for example, k = 0.5 with h = 3000
            // gives round(0.5 × 1500) + 50 = 800; at k ≤ 0, such as a scale of 200 or more, the
            // margin is left unchanged.
            result.BottomMargin = settings.DinA4 ? -2000 : roundEven(k * (h - k * h)) + 50;
        }
    } else {
        // Half the room left beside the scaled row width, so that the band sits centred.
        const double m = (report.Left + w - report.RowWidth * scale / 100) / 2;
        if (m > 0 && k0 * h > 0) {
            result.LeftChanged = true;
            result.LeftMargin = m;
            if (!settings.DinA4) {
                result.BottomChanged = true;
                result.BottomMargin = roundEven(k0 * (h - k0 * h)) + 50;
            }
        }
    }
    if (settings.Stretch != 0)
        scale *= 1 + settings.Stretch / 100.0;
    result.Ok = true;
    result.Scale = scale;
    return result;
}

QList<TORTrack *> CollectiveTracks(const TORShowCase *showCase, const QList<TORTrack *> &tracks)
{
    // The order follows the showcase rows. A track matched by several complete rows is listed more
    // than once, and a null showcase gives an empty list.
    QList<TORTrack *> list;
    if (!showCase)
        return list;
    for (const TORShowCaseRows *row : showCase->Rows()) {
        if (!row || !row->CompleteTrack)
            continue;
        const QString name = QStringLiteral("Gleis ") + row->Gleis;
        for (TORTrack *track : tracks)
            if (track && track->No == name)
                list << track;
    }
    return list;
}

QImage Logo(const TConfiguration &cfg)
{
    if (!cfg.Picturepath.isEmpty()) {
        const QDir folder(cfg.Picturepath);
        // The names are tried in this order, and the first file that loads wins.
        for (const char *name : {"Logo.png", "Logo.jpg", "Logo.bmp", "logo.png", "logo.jpg", "logo.bmp"}) {
            const QImage picture(folder.filePath(QLatin1String(name)));
            if (!picture.isNull())
                return picture;
        }
    }
    // The mark of the program's icon, drawn for the header's 2:1 logo box.
    static QImage mark;
    // The fallback mark is drawn once, on the first call that needs it, and the cached image is
    // returned after that.
    if (mark.isNull()) {
        QImage image(1400, 700, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(10, 30, 110));
        p.drawRoundedRect(QRectF(20, 20, 1360, 660), 60, 60);
        p.setPen(Qt::white);
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setBold(true);
        f.setPixelSize(190);
        p.setFont(f);
        p.drawText(QRectF(20, 70, 1360, 260), Qt::AlignCenter, QStringLiteral("Haltweiser"));
        const QColor wagons[] = {QColor(255, 221, 0), QColor(0, 155, 70), QColor(0, 155, 70), QColor(215, 25, 32)};
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 4; ++i) {
            p.setBrush(wagons[i]);
            p.drawRect(QRectF(190 + i * 260, 400, 240, 110));
        }
        p.setBrush(Qt::white);
        p.drawRect(QRectF(150, 550, 1100, 18));
        p.end();
        mark = image;
    }
    return mark;
}

namespace {
TPrintOptions optionsFor(const TPrintSettings &settings, const TScaleResult &scale)
{
    TPrintOptions options;
    options.Language = settings.Language;
    options.Header = settings.Header;
    options.Legend = settings.Legend;
    options.DinA4 = settings.DinA4;
    LocaleNumbers::StrToFloatAnySeparator(settings.HeightText, options.Height);
    LocaleNumbers::StrToFloatAnySeparator(settings.WidthText, options.Width);
    LocaleNumbers::StrToInt(settings.MaxRowsText.trimmed(), options.TrainsPerSheet);
    // When the scale failed, the report is laid out at 100 %.
    options.Scale = scale.Ok && scale.Scale > 0 ? scale.Scale : 100;
    options.LogoFile = settings.LogoFile;
    if (settings.LogoFile.isEmpty())
        options.LogoImage = Logo(Configuration());
    // The computed margin is a distance on the sheet; the report lays out before the printer scales.
    if (scale.LeftChanged)
        options.LeftMargin = scale.LeftMargin * 100 / options.Scale;
    return options;
}
} // namespace

bool BuildPages(TConfiguration &cfg, const TORShowCase *showCase, const TPrintSettings &settings,
                const QList<TORTrack *> &tracks, QList<TPosterPage> &pages, QList<TScaleResult> *pageScales)
{
    // Both outputs are cleared first, so a failure never leaves pages from an earlier call behind.
    pages.clear();
    if (pageScales)
        pageScales->clear();
    // A reading that stopped at a bad value left colours, priorities and train types behind:
    // such a poster would look printed but be wrong.
    if (!cfg.FailedKey.isEmpty()) {
        Messages::Error(MsgConfigurationIncomplete(cfg));
        return false;
    }
    TReportGeometry geometry = TReportGeometry::Of(settings.Header, settings.Legend);
    // Room for the banner, so that rows and legend stay clear of it (at the full scale; the
    // report moves the legend up by what it really takes).
    auto bannerFor = [&](const TScaleResult &scale) {
        if (settings.BannerFile.trimmed().isEmpty())
            return QRectF();
        TEpsPlacement placement = EpsPlacement(cfg, settings, scale);
        placement.Scale = scale.Ok && scale.Scale > 0 ? scale.Scale : 100;
        const QRectF sheet = BannerRect(settings.BannerFile, placement);
        const double f = 100 / placement.Scale;
        return sheet.isNull() ? QRectF() : QRectF(sheet.left() * f, sheet.top() * f, sheet.width() * f, sheet.height() * f);
    };
    if (!settings.BannerFile.trimmed().isEmpty()) {
        TScaleResult full;
        full.Ok = true;
        full.Scale = 100;
        const QRectF banner = bannerFor(full);
        double h = 0;
        if (!banner.isNull() && LocaleNumbers::StrToFloatAnySeparator(settings.HeightText, h))
            geometry.Banner = qMax(0.0, h - banner.top() + TPrintForm::BannerGap - geometry.Bottom);
    }
    if (settings.Collective) {
        if (tracks.isEmpty()) {
            Messages::Error(MsgNoCollectiveTracks());
            return false;
        }
        // The collective poster asks for no train count, because ComputeScale fills every row that
        // fits. Bad sizes are reported, yet printing goes on at 100 %.
        const TScaleResult scale = ComputeScale(settings, 0, geometry);
        if (!scale.Ok)
            Messages::Error(MsgBadSizes());
        TPrintOptions options = optionsFor(settings, scale);
        options.Banner = bannerFor(scale);
        options.Collective = tracks;
        options.TrainLimit = settings.CommittedMaxRows;
        TPrintForm form(cfg, showCase, options);
        // One form prints all the collective tracks, starting from the first.
        if (!form.Print(tracks.first()))
            return false;
        pages = form.Pages;
        if (pageScales)
            *pageScales = QList<TScaleResult>(pages.size(), scale);
        return !pages.isEmpty();
    }
    for (TORTrack *track : tracks) {
        if (!track)
            continue;
        // Each track gets its own scale from its own number of trains.
        const TScaleResult scale = ComputeScale(settings, int(track->Trains.size()), geometry);
        // An empty track still gets its poster (header and legend); only bad fields are an error.
        if (!scale.Ok && !track->Trains.empty())
            Messages::Error(MsgBadSizes());
        TPrintOptions options = optionsFor(settings, scale);
        options.Banner = bannerFor(scale);
        TPrintForm form(cfg, showCase, options);
        // A failure on any track discards the pages of earlier tracks as well.
        if (!form.Print(track)) {
            pages.clear();
            if (pageScales)
                pageScales->clear();
            return false;
        }
        pages += form.Pages;
        if (pageScales)
            *pageScales += QList<TScaleResult>(form.Pages.size(), scale);
    }
    return !pages.isEmpty();
}

QPageLayout SheetLayout(const QSizeF &sizeMm)
{
    // A standard sheet goes out under its name, turned as needed: a printer that knows A4 may
    // know no custom 297 x 210 mm.
    const QPageSize::PageSizeId id = QPageSize::id(sizeMm, QPageSize::Millimeter, QPageSize::FuzzyOrientationMatch);
    // Orientation is ignored when matching, so 297 × 210 mm is recognised as A4 and then turned to
    // landscape. A square sheet counts as portrait.
    if (id != QPageSize::Custom && id != QPageSize::LastPageSize)
        return QPageLayout(QPageSize(id),
                           sizeMm.width() > sizeMm.height() ? QPageLayout::Landscape : QPageLayout::Portrait,
                           QMarginsF());
    // No standard size matched: the exact custom size, upright.
    return QPageLayout(QPageSize(sizeMm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                       QPageLayout::Portrait, QMarginsF());
}

bool PaintPages(QPagedPaintDevice &device, const QList<TPosterPage> &pages,
                const std::function<bool(int, int)> &progress)
{
    // With no pages, nothing is begun on the device.
    if (pages.isEmpty())
        return false;
    device.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    for (int i = 0; i < pages.size(); ++i) {
        const TPosterPage &page = pages.at(i);
        QPageLayout layout = SheetLayout(page.sizeMm);
        // The print system takes a system printer's sheets upright and does not turn them: a
        // landscape sheet goes out upright with the poster turned on it, as a driver would.
        auto *printer = dynamic_cast<QPrinter *>(&device);
        const bool turn = printer && printer->outputFormat() == QPrinter::NativeFormat
                          && layout.orientation() == QPageLayout::Landscape;
        if (turn)
            layout.setOrientation(QPageLayout::Portrait);
        // A printer takes its sheet before the first page only; sheets of one print share a size.
        if (i == 0 || !device.pageLayout().pageSize().isEquivalentTo(layout.pageSize())
            || device.pageLayout().orientation() != layout.orientation())
            device.setPageLayout(layout);
        // The painter begins only after the first sheet's layout is set. Each later page needs
        // newPage, and the painter is ended on failure so that the device is not left open.
        if (i == 0) {
            if (!painter.begin(&device))
                return false;
        } else if (!device.newPage()) {
            painter.end();
            return false;
        }
        // Example: 300 dpi at a scale of 200 gives 300 / 25.4 × 2 ≈ 23.6 pixels per mm.
        const double pixelsPerMm = device.logicalDpiX() / 25.4 * page.scale / 100;
        // save and restore keep one page's rotation from carrying into the next.
        painter.save();
        if (turn) {
            // A poster point (x, y) lands at (device width − y, x), so the poster's top runs along
            // the sheet's right edge.
            painter.translate(device.width(), 0);
            painter.rotate(90);
        }
        PaintItems(painter, page.items, pixelsPerMm);
        painter.restore();
        // A false return from the callback cancels the print after the current page.
        if (progress && !progress(i + 1, int(pages.size()))) {
            painter.end();
            return false;
        }
    }
    return painter.end();
}

} // namespace PosterJob

// The band heights come from the form's constants according to the header and legend switches. The
// banner's room is left at its default, and BuildPages fills it in.
TReportGeometry TReportGeometry::Of(bool header, bool legend)
{
    TReportGeometry g;
    g.Legend = legend ? TPrintForm::LegendHeight : TPrintForm::LegendOffHeight;
    g.Header = header ? TPrintForm::HeaderOnHeight : TPrintForm::HeaderOffHeight;
    g.Footer = TPrintForm::FooterHeight;
    g.Row = TPrintForm::RowHeight;
    g.Top = TPrintForm::MarginTop;
    g.Bottom = TPrintForm::MarginBottom;
    g.Left = TPrintForm::MarginLeft;
    g.PageWidth = TPrintForm::PageWidth;
    g.RowWidth = TPrintForm::BandWidth;
    return g;
}
