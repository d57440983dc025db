/*
 * Turns one or more tracks into poster pages, each a list of positioned items: a header band per
 * track, one row band per train, a footer band, and the legend, which is added only when a page is
 * closed. Print drives the run: it rebuilds the wagon graphics, builds the legend, reads the
 * report settings and checks the page length, then for each track sets the column widths, builds
 * the header and footer once and appends them and the train rows to pages. Append, Fits, NewPage
 * and FinishPage share the running state m_y, m_pageOpen and m_rowsOnPage, and the pages in Pages.
 * PrintPagesToPdf paints finished pages into a PDF.
 */
#include "print/TPrintForm.h"
#include "print/PosterJob.h"
#include "print/TORLegendeContainer.h"

#include "app/TConfiguration.h"
#include "app/TORMain.h"
#include "model/TORTrack.h"
#include "model/TORTrain.h"
#include "model/TORWaggon.h"
#include "platform/Fonts.h"
#include "platform/IniFile.h"
#include "platform/LocaleNumbers.h"
#include "platform/Messages.h"
#include "platform/OutputFile.h"
#include "showcase/TORShowCase.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QDir>
#include <QPdfWriter>
#include <QSaveFile>

namespace {

// Font families for the titles, the body texts, the column headings and the sector letters and
// footer texts.
const QString kHeadFont = QStringLiteral("Ferno Head Light");
const QString kTextFont = QStringLiteral("Ferno Sans Cond");
const QString kHeadingFont = QStringLiteral("Ferno Sans Alternate");
const QString kArial = QStringLiteral("Arial");

// Row label positions are layout units; items are millimetres.
double mm(double layoutUnits) { return layoutUnits / kLayoutUnitsPerMm; }
// A measured pixel (96 dpi) in layout units.
constexpr double kPixelToLayout = 0.26455 * 9.45;

// Left edge of the notes column in mm; kNotesLeft is the same edge in layout units, the unit in
// which the column limits and DestLeft are computed.
constexpr double kNotesLeftMm = 86.1;
const double kNotesLeft = kNotesLeftMm * kLayoutUnitsPerMm;

// Sizes the font in pixels at 96 dpi, so widths measured with it are screen pixels: 14 pt gives
// round(14 * 96 / 72) = 19 px. The qMax keeps at least 1 px for zero or tiny sizes.
QFont measureFont(const QString &family, double points, bool bold)
{
    QFont f(family);
    f.setPixelSize(qMax(1, qRound(points * 96.0 / 72.0)));
    f.setBold(bold);
    return f;
}

// Whole-pixel advance of the text in that font; callers convert it with 0.26455 mm per pixel or a
// layout factor.
double textWidth(const QString &text, const QFont &font)
{
    return QFontMetrics(font).horizontalAdvance(text);
}

// A width and height of 0 give a zero-size rectangle; boldness is set after MakeLabel because that
// call does not take it.
PageItem label(double leftMm, double topMm, const QString &text, const QString &family, double pt,
               const QColor &colour, bool bold = false, double widthMm = 0, double heightMm = 0)
{
    PageItem item = PageItem::MakeLabel(QRectF(leftMm, topMm, widthMm, heightMm), text, family, pt, colour);
    item.bold = bold;
    return item;
}

// A destination line's airport or stadium marker: removed from the text, named by its pictogram.
QChar takeMarker(QString &text)
{
    static const QString flug = QStringLiteral("\"Flug\"");
    static const QString stadion = QStringLiteral("\"Stadion\"");
    QChar pictogram;
    if (text.contains(flug)) {
        text.remove(flug);
        pictogram = QLatin1Char('z');
    } else if (text.contains(stadion)) {
        text.remove(stadion);
        pictogram = QLatin1Char('9');
    }
    if (!pictogram.isNull())
        text = text.trimmed();
    return pictogram;
}

// The same test as takeMarker without changing the text; the third/fourth-destination layout uses
// it to drop an own line that carries a marker.
bool hasMarker(const QString &text)
{
    return text.contains(QStringLiteral("\"Flug\"")) || text.contains(QStringLiteral("\"Stadion\""));
}

// Runs of letters and runs of everything else, in order.
QStringList letterRuns(const QString &line)
{
    QStringList runs;
    auto isLetter = [](QChar c) {
        return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
    };
    for (int i = 0; i < line.size();) {
        const bool letters = isLetter(line.at(i));
        int j = i;
        while (j < line.size() && isLetter(line.at(j)) == letters)
            ++j;
        runs << line.mid(i, j - i);
        i = j;
    }
    return runs;
}

// Height of one painted line of the label's font, in mm.
double lineHeightMm(const PageItem &item)
{
    // Measures at 20 pixels per mm and divides back, so the result is in mm with sub-pixel
    // precision.
    constexpr double ppm = 20;
    return QFontMetricsF(LabelFont(item, ppm)).lineSpacing() / ppm;
}

// Width of the label's text as painted, in mm.
double paintedWidthMm(const PageItem &item)
{
    constexpr double ppm = 20;
    return QFontMetricsF(LabelFont(item, ppm)).horizontalAdvance(item.text) / ppm;
}

// The smallest size notes shrink to before they are cut: still legible from the platform.
constexpr double kMinNotePt = 9;
// The single ellipsis character that ends shortened notes.
const QString kEllipsis = QString(QChar(0x2026));

} // namespace

// Each message is built once as a function-local static and returned by reference, so callers may
// keep the reference.
const QString &TPrintForm::MsgInitFailed()
{
    static const QString t = QStringLiteral("Fehler beim Initialisieren des Drucks (OR-0057)!");
    return t;
}
const QString &TPrintForm::MsgColumnsFailed()
{
    static const QString t = QStringLiteral("Fehler beim Setzen der Hinweis- und Richtungsfelder (OR-0055)!");
    return t;
}
const QString &TPrintForm::MsgColumnsNoTrack()
{
    static const QString t = QStringLiteral("Fehler beim Setzen der Hinweis- und Richtungsfelder (OR-0056)!\n"
                                            "Gleis kann nicht ermittelt werden.");
    return t;
}
const QString &TPrintForm::MsgCutDestFailed()
{
    static const QString t = QStringLiteral("Fehler beim Ermitteln der Maximallänge (OR-0056)!");
    return t;
}
const QString &TPrintForm::MsgCutNameFailed()
{
    static const QString t = QStringLiteral("Fehler beim Ermitteln der Maximallänge  (OR-0057)!");
    return t;
}
const QString &TPrintForm::MsgCutNoteFailed()
{
    static const QString t = QStringLiteral("Fehler beim Ermitteln der Maximallänge  (OR-0058)!");
    return t;
}
const QString &TPrintForm::MsgNumbersFailed()
{
    static const QString t = QStringLiteral("Fehler beim Setzen von Zugname und Zugnummer (OR-0063)!");
    return t;
}
// Inserts the new label count and the file path with native separators.
QString TPrintForm::MsgPoolNotStored(int newCount, const QString &file)
{
    return QStringLiteral("Eine Zugzeile brauchte mehr Textfelder als vorbereitet. Die Anzahl wurde für "
                          "diesen Druck auf %1 erhöht, der Druck ist vollständig. Die neue Anzahl konnte nicht "
                          "in „%2“ gespeichert werden und gilt nur, bis das Programm beendet wird.")
        .arg(newCount)
        .arg(QDir::toNativeSeparators(file));
}

namespace {
// A grown count that the configuration file could not take yet; written at the next print.
bool g_poolCountUnsaved = false;

// Writes the count under REPORTSETTINGS and updates the file. Without a configuration file it
// returns false and leaves the flag as it was; otherwise the flag records whether UpdateFile
// failed.
bool storePoolCount(int count)
{
    IniFile *ini = TORMain::Instance().Ini.get();
    if (!ini)
        return false;
    ini->WriteString(QStringLiteral("REPORTSETTINGS"), QStringLiteral("DYN_LABEL_COUNT"), QString::number(count));
    g_poolCountUnsaved = !ini->UpdateFile();
    return !g_poolCountUnsaved;
}
} // namespace

// Keeps references to the configuration and options; showCase may be null, which Print checks
// before reading the validity range.
TPrintForm::TPrintForm(TConfiguration &cfg, const TORShowCase *showCase, const TPrintOptions &options)
    : m_cfg(cfg), m_showCase(showCase), m_options(options)
{
}

// Releases the wagon graphics that a run may have left.
TPrintForm::~TPrintForm() { m_graphics.Free(); }

// A text that fits is returned whole. Otherwise a binary search finds the longest prefix whose
// pixel width stays within limit: mid rounds up, so lo always fits and the range shrinks every
// pass. With 10 characters of which 6 fit, lo ends at 6. When not even the first character fits,
// the result is empty.
QString TPrintForm::CutToWidth(const QString &text, const QFont &font, double limit)
{
    const QFontMetrics metrics(font);
    if (metrics.horizontalAdvance(text) <= limit)
        return text;
    // Widths grow with the prefix, so the longest fitting prefix is found by halving.
    int lo = 0, hi = text.size();
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (metrics.horizontalAdvance(text.left(mid)) <= limit)
            lo = mid;
        else
            hi = mid - 1;
    }
    return text.left(lo);
}

// A blank type gives black without asking the main object.
QColor TPrintForm::TrainTypeColour(const QString &type)
{
    if (type.trimmed().isEmpty())
        return Qt::black;
    return TORMain::Instance().TrainTypeColour(type);
}

// Built once on first call; these keys are all the settings ReadReportSettings loads.
const QStringList &TPrintForm::ReportSettingKeys()
{
    static const QStringList keys = [] {
        QStringList out;
        for (const char *key :
             {"TRAINSPLITTER_SHORT", "TRAINSPLITTER_LONG", "TRAINSPLITTER_SHORT_1", "TRAINSPLITTER_LONG_1",
              "TRAINSPLITTER_SHORT_WIN7", "TRAINSPLITTER_LONG_WIN7", "TRAINSPLITTER_SHORT_1_WIN7",
              "TRAINSPLITTER_LONG_1_WIN7", "POSITION_StartTrain_LEFT", "POSITION_StartTrain_TOP",
              "KORREKTUR_STADION", "KORREKTUR_FLUG", "KORREKTUR_WIN7_STARTTRAIN_TOP",
              "KORREKTUR_WIN7_STARTTRAIN_LEFT", "LABEL_Logo_Bahn_Top", "LABEL_Logo_Bahn_Left",
              "LABEL_Logo_Bahn_Height", "LABEL_Logo_Bahn_Width", "DESTSIZE_1", "DESTCOUNT_1", "DESTSIZE_2",
              "DESTCOUNT_2", "DESTSIZE_3", "DESTCOUNT_3", "MEMOSIZE_1", "MEMOCOUNT_1", "MEMOSIZE_2",
              "MEMOCOUNT_2", "MEMOSIZE_3", "MEMOCOUNT_3", "LABEL_POS_LEFT_UPPER", "LABEL_POS_TOP_UPPER",
              "SHAPE_POS_LEFT_UPPER", "SHAPE_POS_TOP_UPPER", "LABEL_POS_LEFT_BOTTOM", "LABEL_POS_TOP_BOTTOM",
              "SHAPE_POS_LEFT_BOTTOM", "SHAPE_POS_TOP_BOTTOM"})
            out << QLatin1String(key);
        return out;
    }();
    return keys;
}

// With a configuration file every value comes from it, and a missing key reads as "0"; the
// configuration's own value is used only when there is no file. One value that does not parse ends
// the read with false and leaves the settings partly filled; Print then reports an initialisation
// error.
bool TPrintForm::ReadReportSettings()
{
    // Read afresh at every print, so an edited file takes effect without a restart.
    m_settings.clear();
    const IniFile *ini = TORMain::Instance().Ini.get();
    for (const QString &key : ReportSettingKeys()) {
        double value = m_cfg.Real(key);
        if (ini) {
            const QString text = ini->ReadString(QStringLiteral("REPORTSETTINGS"), key, QStringLiteral("0"));
            if (!LocaleNumbers::StrToFloatAnySeparator(text.trimmed(), value))
                return false;
        }
        m_settings.insert(key, value);
    }
    return true;
}

// Both failures show their message here, so Print only skips the track.
bool TPrintForm::SetColumnWidths(TORTrack *track)
{
    if (!track) {
        Messages::Error(MsgColumnsNoTrack());
        return false;
    }
    if (!track->MeasureTexts()) {
        Messages::Error(MsgColumnsFailed());
        return false;
    }
    // The widest note, in pixels, sets how the row is shared between notes and destinations. Below
    // the lower bound the notes get their minimum and the destinations their maximum; above the
    // upper bound the reverse. In between the notes limit follows the measurement and the
    // destinations get the remainder: m = 300 gives NoteLimit 300, NotesWidth 300 × 0.26455 × 9.45
    // ≈ 750 units and DestLimit ≈ 308.6.
    const double m = track->MaxAnnoWidth;
    if (m < 211.68021168) {
        NoteLimit = 211;
        NotesWidth = 529;
        DestLimit = 396;
    } else if (m < 396.9003969) {
        NoteLimit = m;
        NotesWidth = m * kPixelToLayout;
        DestLimit = 608.58060858 - m;
    } else {
        NoteLimit = 396;
        NotesWidth = 992;
        DestLimit = 211;
    }
    // Destinations start 30 layout units after the notes column.
    DestLeft = kNotesLeft + NotesWidth + 30;
    return true;
}

bool TPrintForm::Print(TORTrack *firstTrack)
{
    // A run always starts with no pages; a collective run prints its tracks in the given order,
    // otherwise only firstTrack.
    Pages.clear();
    QList<TORTrack *> tracks = m_options.Collective;
    if (tracks.isEmpty())
        tracks << firstTrack;
    if (!tracks.first()) {
        Messages::Error(MsgColumnsNoTrack());
        return false;
    }
    // Start of printing: the symbols of the printed trains and the run's fixed texts.
    m_graphics.Free();
    if (m_cfg.Geometry.isEmpty()) {
        // Without geometry no symbol can be built; say so once, not once per wagon.
        Messages::Error(TORGraphicContainer::MsgNoIni());
    } else {
        for (TORTrack *track : tracks)
            if (track)
                for (TORTrain *train : track->Trains)
                    for (TORWaggon *object : train->Waggons())
                        m_graphics.Create(object, m_cfg);
    }
    // The legend is built before the settings are read and checked, so an aborted run has still
    // built it.
    BuildLegend(tracks);
    if (!ReadReportSettings()) {
        Messages::Error(MsgInitFailed());
        return false;
    }
    // An image given directly wins over the logo file; neither gives a null image and no logo.
    m_logo = !m_options.LogoImage.isNull() ? m_options.LogoImage
             : m_options.LogoFile.isEmpty() ? QImage() : QImage(m_options.LogoFile);
    if (m_showCase)
        m_validity = m_showCase->OrderRangeFrom + QStringLiteral(" - ") + m_showCase->OrderRangeTo;
    // Page length scales inversely with the scale: a height of 1189 at scale 50 gives 2378.
    const double scale = m_options.Scale > 0 ? m_options.Scale : 100;
    m_pageLength = m_options.Height * 100 / scale;
    // At least one row must fit between the header and the footer, or the paging loop could never
    // place a train.
    if (BandsBottom() - MarginTop - HeaderHeight() - FooterHeight < RowHeight) {
        Messages::Error(MsgInitFailed());
        return false;
    }
    // Per-run flags start cleared; a count that could not be saved last time is written again now.
    m_pageOpen = false;
    m_poolExhausted = false;
    m_poolNotStored = false;
    if (g_poolCountUnsaved)
        storePoolCount(m_cfg.DYN_LABEL_COUNT);
    bool ok = true;
    const bool collective = !m_options.Collective.isEmpty();

    // A track whose column widths fail is skipped and the others are still printed.
    for (int t = 0; t < tracks.size() && ok; ++t) {
        TORTrack *track = tracks.at(t);
        if (!SetColumnWidths(track))
            continue;
        // The footer closes the sheet of a single track; collective tracks follow on one sheet.
        if (!m_pageOpen || (!collective && t > 0))
            NewPage();
        QList<PageItem> header;
        HeaderRecord(track, header);
        QList<PageItem> footer;
        Footer(track, footer);
        // A header is kept with the first row of its track and room for the footer.
        if (!Fits(HeaderHeight() + (track->Trains.empty() ? 0 : RowHeight) + FooterHeight) && m_y > MarginTop + 1e-6)
            NewPage();
        Append(header, HeaderHeight());
        m_rowsOnPage = 0;

        const int count = int(track->Trains.size());
        // A negative TrainLimit prints all trains; FirstTrain below 0 counts as 0, and a
        // FirstTrain at or past the limit prints no rows.
        const int limit = m_options.TrainLimit < 0 ? count : qMin(count, m_options.TrainLimit);
        for (int index = qMax(0, m_options.FirstTrain); index < limit; ++index) {
            QList<PageItem> row;
            TORTrain *train = track->Trains[size_t(index)];
            // TrainRow stamps every item of the row with this owner, so it must be set first.
            m_owner = RowOwner(track, train);
            // A failed row ends this track's rows but still prints its footer; only an exhausted
            // label pool cancels the whole run.
            if (!TrainRow(train, row)) {
                if (m_poolExhausted) {
                    ok = false;
                }
                break;
            }
            // A sheet that is full ends with the footer's sector strip; the next one starts
            // with the header again, so every sheet names its track and sectors.
            if ((m_options.TrainsPerSheet > 0 && m_rowsOnPage >= m_options.TrainsPerSheet)
                || !Fits(RowHeight + FooterHeight)) {
                Append(footer, FooterHeight);
                NewPage();
                Append(header, HeaderHeight());
            }
            Append(row, RowHeight);
            ++m_rowsOnPage;
        }
        if (!ok)
            break;
        // The footer always follows the track's rows, on a new page when it does not fit.
        if (!Fits(FooterHeight))
            NewPage();
        Append(footer, FooterHeight);
    }
    // The last page gets its legend here, as earlier ones got theirs in NewPage.
    if (m_pageOpen)
        FinishPage();
    m_graphics.Free();
    if (m_poolNotStored) {
        const IniFile *ini = TORMain::Instance().Ini.get();
        Messages::Warning(MsgPoolNotStored(m_cfg.DYN_LABEL_COUNT,
                                           ini ? ini->FileName() : TORMain::Instance().ConfigurationPath()));
    }
    // A cancelled print prints nothing: half a poster would be taken for a whole one.
    if (!ok)
        Pages.clear();
    return ok;
}

// Takes the first type/number pair that is not blank after trimming: track "Gleis 5", time "12.30"
// and pair ICE/571 give "Gleis 5, 12.30 ICE 571". Without a track the result starts with ", ".
QString TPrintForm::RowOwner(const TORTrack *track, const TORTrain *train)
{
    QString number;
    const QString pairs[4][2] = {{train->Type, train->No}, {train->Type2, train->No2},
                                 {train->Type3, train->No3}, {train->Type4, train->No4}};
    for (const auto &p : pairs)
        if (number.isEmpty())
            number = (p[0].trimmed() + QLatin1Char(' ') + p[1].trimmed()).trimmed();
    return QStringLiteral("%1, %2 %3").arg(track ? track->No : QString(), train->Time.trimmed(), number).trimmed();
}

// An open page is closed first so that it receives its legend; the new page starts at the top
// margin with no rows.
void TPrintForm::NewPage()
{
    if (m_pageOpen)
        FinishPage();
    TPosterPage page;
    page.sizeMm = QSizeF(m_options.Width, m_options.Height);
    page.scale = m_options.Scale > 0 ? m_options.Scale : 100;
    page.banner = m_options.Banner;
    Pages.append(page);
    m_pageOpen = true;
    m_y = MarginTop;
    m_rowsOnPage = 0;
}

// The legend sits above the bottom margin with the height chosen by the Legend option. When the
// banner overlaps the band column, the legend's bottom moves up to BannerGap above the banner's
// top.
double TPrintForm::LegendTop() const
{
    const double height = m_options.Legend ? LegendHeight : LegendOffHeight;
    double bottom = m_pageLength - MarginBottom;
    // The banner is printed over the sheet afterwards: the legend moves up to stay clear of it.
    const QRectF band(m_options.LeftMargin, 0, BandWidth, m_pageLength);
    if (!m_options.Banner.isNull() && m_options.Banner.intersects(band))
        bottom = qMin(bottom, m_options.Banner.top() - BannerGap);
    return bottom - height;
}

// Legend items are copied, shifted from band coordinates to the page and tagged as the legend;
// each gets the whole legend rectangle as its box. With the legend off, nothing is added but the
// page is still closed.
void TPrintForm::FinishPage()
{
    QList<PageItem> legend;
    LegendBand(legend);
    const double height = m_options.Legend ? LegendHeight : LegendOffHeight;
    const double top = LegendTop();
    const QRectF box(m_options.LeftMargin, top, BandWidth, height);
    for (PageItem item : legend) {
        item.Translate(m_options.LeftMargin, top);
        item.role = PageItem::Legend;
        item.owner = QStringLiteral("Legende");
        item.box = box;
        Pages.last().items.append(item);
    }
    m_pageOpen = false;
}

// The small tolerance lets a band that fits exactly count as fitting despite rounding.
bool TPrintForm::Fits(double height) const
{
    return m_y + height <= BandsBottom() + 1e-6;
}

// Needs an open page, since it appends to Pages.last(). Items are copied and shifted by the left
// margin and the running m_y; m_y then advances by the band's nominal height, whatever the items'
// own extents.
void TPrintForm::Append(const QList<PageItem> &band, double height)
{
    QList<PageItem> &items = Pages.last().items;
    items.reserve(items.size() + band.size());
    for (PageItem item : band) {
        item.Translate(m_options.LeftMargin, m_y);
        items.append(item);
    }
    m_y += height;
}

// With the header off, the title shrinks from 72 to 24 pt and the bar moves from 95 to 15 mm;
// logo, validity and language lines are left out.
void TPrintForm::HeaderRecord(TORTrack *track, QList<PageItem> &band)
{
    const QColor black = m_cfg.Color(QStringLiteral("CMYK_BLACK"));
    const QColor grey = m_cfg.Color(QStringLiteral("CMYK_LIGHTGREY"));
    const bool on = m_options.Header;
    const double titlePt = on ? 72 : 24;
    const double titleTop = on ? 39 : 0;
    const double barTop = on ? 95 : 15;
    band << PageItem::MakeRect(QRectF(0, barTop, BandWidth, 19.6), grey);
    band << label(0, titleTop, QStringLiteral("Wagenreihungsplan"), kHeadFont, titlePt, black);
    band << label(222.8, titleTop, track->No, kHeadFont, titlePt, black, true);
    if (on) {
        band << label(545, 50, m_validity, kTextFont, 40, black, false, 148);
        if (!m_logo.isNull()) {
            PageItem logo;
            logo.kind = PageItem::Picture;
            logo.mm = QRectF(Setting(QStringLiteral("LABEL_Logo_Bahn_Left")),
                             Setting(QStringLiteral("LABEL_Logo_Bahn_Top")),
                             Setting(QStringLiteral("LABEL_Logo_Bahn_Width")),
                             Setting(QStringLiteral("LABEL_Logo_Bahn_Height")));
            logo.picture = m_logo;
            band << logo;
        }
    }

    // Column headings on the grey bar; without the header they move up with the bar.
    const double headingTop = on ? 96 : 20;
    const double destLeftMm = mm(DestLeft);
    band << label(2.6, headingTop, QStringLiteral("Zeit"), kHeadingFont, 26, black, true)
         << label(37.0, headingTop, QStringLiteral("Zug"), kHeadingFont, 26, black, true)
         << label(kNotesLeftMm, headingTop, QStringLiteral("Hinweis"), kHeadingFont, 26, black, true)
         << label(destLeftMm, headingTop, QStringLiteral("Richtung"), kHeadingFont, 26, black, true);
    // Language 1 adds English, 2 French, 3 both; any other value adds no second heading line.
    QStringList second;
    switch (m_options.Language) {
    case 1: second = {QStringLiteral("Time"), QStringLiteral("Train"), QStringLiteral("Notes"), QStringLiteral("Direction")}; break;
    case 2: second = {QStringLiteral("Horaire"), QStringLiteral("Train"), QStringLiteral("Observations"), QStringLiteral("Direction")}; break;
    case 3: second = {QStringLiteral("Time / Horaire"), QStringLiteral("Train / Train"),
                      QStringLiteral("Notes / Observations"), QStringLiteral("Direction / Direction")}; break;
    default: break;
    }
    if (!second.isEmpty()) {
        const double top = on ? 107.0 : 28.0;
        const double lefts[] = {2.6, 37.0, kNotesLeftMm, destLeftMm};
        for (int i = 0; i < 4; ++i) {
            band << label(lefts[i], top, second.at(i), kHeadingFont, 14, black);
            band.last().italic = true;
        }
    }
    if (on)
        LanguageLines(track, band);
    SectorStrip(track, band, true);
    // Items without an owner role become title items, and labels without a box get the whole
    // header band as their box.
    for (PageItem &item : band) {
        item.owner = track->No;
        if (item.role == PageItem::Other)
            item.role = PageItem::Title;
        if (item.box.isNull() && item.kind == PageItem::Label)
            item.box = QRectF(0, 0, BandWidth, HeaderHeight());
    }
}

// n is the track number from its first blank on, blank included: "Gleis 12" gives " 12"; a number
// without a blank gives an empty n.
void TPrintForm::LanguageLines(TORTrack *track, QList<PageItem> &band)
{
    const QColor black = m_cfg.Color(QStringLiteral("CMYK_BLACK"));
    const int blank = track->No.indexOf(QLatin1Char(' '));
    const QString n = blank < 0 ? QString() : track->No.mid(blank);
    const double pt = 38;
    // The track word follows its title at the title's measured width.
    auto italic = [&](double left, double top, const QString &text, bool bold) {
        band << label(left, top, text, kHeadFont, pt, black, bold);
        band.last().italic = true;
    };
    auto pair = [&](double left, double top, const QString &title, const QString &word) {
        italic(left, top, title, false);
        QFont font = measureFont(kHeadFont, pt, false);
        font.setItalic(true);
        // The bold track word starts after the title and one space, at the measured italic pixel
        // width converted to mm.
        italic(left + textWidth(title + QLatin1Char(' '), font) * 0.26455, top, word + n, true);
    };
    const QString english = QStringLiteral("Coach sequence indicator");
    const QString french = QStringLiteral("Diagramm de composition des trains");
    switch (m_options.Language) {
    case 1:
        pair(0, 71.4, english, QStringLiteral("Platform"));
        break;
    case 2:
        pair(0, 71.7, french, QStringLiteral("Voie"));
        break;
    case 3: {
        pair(0, 71.4, english, QStringLiteral("Platform"));
        // With both languages, every character of n beyond two moves the French part right by 88
        // layout units: " 12" has three characters and moves it by mm(88).
        const double shift = mm(88.0 * qMax(0, int(n.size()) - 2));
        italic(218.4 + shift, 71.4, QStringLiteral("/"), false);
        italic(229.3 + shift, 71.4, french, false);
        italic(438.0 + shift, 71.4, QStringLiteral("Voie") + n, true);
        break;
    }
    default:
        break;
    }
}

// Every non-blank character of the reference gets a 13 mm square and a white letter on it; blanks
// still take their slot, because the position uses the character index: with step 40 and start
// 100, index 2 sits at 180 plus the offset. The upper strip moves up by 80 when the header is off.
void TPrintForm::SectorStrip(TORTrack *track, QList<PageItem> &band, bool upper)
{
    const QColor blue = m_cfg.Color(QStringLiteral("CMYK_NIGHTBLUE"));
    const double step = Setting(QStringLiteral("TRAINSPLITTER_SHORT"));
    const double start = Setting(QStringLiteral("POSITION_StartTrain_LEFT"));
    const char *suffix = upper ? "UPPER" : "BOTTOM";
    auto key = [&](const char *name) {
        return Setting(QStringLiteral("%1_%2").arg(QLatin1String(name), QLatin1String(suffix)));
    };
    const double lift = upper && !m_options.Header ? 80 : 0;
    const double shapeLeft = key("SHAPE_POS_LEFT"), shapeTop = key("SHAPE_POS_TOP") - lift;
    const double labelLeft = key("LABEL_POS_LEFT"), labelTop = key("LABEL_POS_TOP") - lift;
    const QString &ref = track->Reference;
    for (int i = 0; i < ref.size(); ++i) {
        if (ref.at(i) == QLatin1Char(' '))
            continue;
        const QRectF square(i * step + start + shapeLeft, shapeTop, 13, 13);
        band << PageItem::MakeRect(square, blue, blue);
        band.last().role = PageItem::Sector;
        band << label(i * step + start + labelLeft, labelTop, QString(ref.at(i)), kArial, 24, Qt::white);
        band.last().role = PageItem::Sector;
        band.last().box = square;
    }
}

// Doubles the label count, 0 becoming 1 (32 gives 64); the row goes on with the larger count even
// when it could not be saved.
bool TPrintForm::GrowPool()
{
    // The row gets its labels at once, so this print is whole; the larger count is kept in the
    // configuration file for the next start when the file can be written (an installed program's
    // own file often cannot), and the user is told at the end of the print when it could not.
    const int grown = qMax(1, m_cfg.DYN_LABEL_COUNT * 2);
    m_cfg.DYN_LABEL_COUNT = grown;
    if (!storePoolCount(grown))
        m_poolNotStored = true;
    return true;
}

bool TPrintForm::TrainRow(TORTrain *train, QList<PageItem> &band)
{
    // The pool counts the labels of one row; only number runs, pictograms and bold extra
    // destinations take from it.
    m_poolUsed = 0;
    auto takeLabel = [&]() {
        if (m_poolUsed >= m_cfg.DYN_LABEL_COUNT && !GrowPool())
            return false;
        ++m_poolUsed;
        return true;
    };
    const QColor grey = m_cfg.Color(QStringLiteral("CMYK_LIGHTGREY"));
    const QColor black = m_cfg.Color(QStringLiteral("CMYK_BLACK"));
    const QColor typeColour = TrainTypeColour(train->Type);

    band << PageItem::MakeRect(QRectF(0, 0, BandWidth, 0.3), black);
    band << PageItem::MakeRect(QRectF(BandWidth - 0.3, 0, 0.3, RowHeight), grey);

    // Time on its grey box
    band << PageItem::MakeRect(QRectF(0, 0, 36, 27), grey);
    // "." and "99.99" print no time; the first dot becomes a colon, so "12.30" shows as "12:30".
    QString time = train->Time.trimmed();
    if (time == QLatin1String(".") || time == QLatin1String("99.99"))
        time.clear();
    else if (const int dot = time.indexOf(QLatin1Char('.')); dot >= 0)
        time[dot] = QLatin1Char(':');
    PageItem timeLabel = label(0, 0, time, kTextFont, 32, black, false, 36, 27);
    timeLabel.alignment = Qt::AlignCenter;
    timeLabel.role = PageItem::Time;
    timeLabel.box = QRectF(0, 0, 36, RowHeight);
    band << timeLabel;

    // Name and notes
    const int notePt = TORTrack::NotePointSize(*train);
    const QFont noteFont = measureFont(kTextFont, notePt, false);
    const QString name = train->Name;
    const QRectF notesBox(mm(kNotesLeft), 0, mm(NotesWidth), RowHeight);
    if (!name.isEmpty()) {
        PageItem nameLabel = label(mm(kNotesLeft), mm(1), CutToWidth(name, noteFont, NoteLimit), kTextFont,
                                   notePt, train->Type.isEmpty() ? black : typeColour);
        nameLabel.role = PageItem::TrainName;
        nameLabel.box = notesBox;
        band << nameLabel;
    }
    QStringList notes;
    for (const QString &line : TORTrain::SplitLines(train->Anno))
        notes << CutToWidth(line, noteFont, NoteLimit);
    if (!notes.isEmpty()) {
        // The notes go under the name, lower when the note size is not 12, with a shorter box;
        // without a name they start at the top.
        const double top = name.isEmpty() ? 1 : (notePt == 12 ? 50 : 55);
        const double height = name.isEmpty() ? 242 : 193;
        PageItem memo = label(mm(kNotesLeft), mm(top), notes.join(QLatin1Char('\n')), kTextFont, notePt,
                              black, false, mm(NotesWidth), mm(height));
        memo.role = PageItem::Notes;
        memo.box = notesBox;
        // Notes stay in their row: smaller down to a legible size, then the rest is cut off.
        const double room = RowHeight - mm(top);
        while (notes.size() * lineHeightMm(memo) > room && memo.fontPt > kMinNotePt)
            memo.fontPt = qMax(kMinNotePt, memo.fontPt - 0.5);
        const int fit = qMax(1, int(room / lineHeightMm(memo)));
        if (notes.size() > fit) {
            notes = notes.mid(0, fit);
            const double ellipsis = textWidth(kEllipsis, noteFont);
            notes.last() = CutToWidth(notes.last(), noteFont, NoteLimit - ellipsis) + kEllipsis;
            memo.text = notes.join(QLatin1Char('\n'));
            memo.shortened = true;
        }
        band << memo;
    }

    // Train numbers: letter runs bold, the rest regular, one spare label each
    QStringList lines;
    const QString pairs[4][2] = {{train->Type, train->No}, {train->Type2, train->No2},
                                 {train->Type3, train->No3}, {train->Type4, train->No4}};
    for (const auto &p : pairs)
        if (!p[0].trimmed().isEmpty() || !p[1].trimmed().isEmpty())
            lines << (p[0] + QLatin1Char(' ') + p[1]).trimmed();
    const double numberPt = lines.size() <= 2 ? 27 : lines.size() == 3 ? 20 : 14;
    const double lineStep = lines.size() <= 2 ? 90 : lines.size() == 3 ? 70 : 55;
    const double advance = lines.size() <= 2 ? 6 : lines.size() == 3 ? 5 : 3;
    const double numberLeft = mm(344);
    const QRectF numberBox(numberLeft - 0.5, 0, kNotesLeftMm - numberLeft, RowHeight);
    for (int l = 0; l < lines.size(); ++l) {
        double left = 344;
        const double top = 8 + l * lineStep;
        const qsizetype first = band.size();
        // Every run takes a pool label. The next run starts at the run's pixel width in the note
        // font times the line's advance factor, in layout units.
        for (const QString &run : letterRuns(lines.at(l))) {
            if (!takeLabel())
                return false;
            const bool letters = run.at(0).isLetter() && run.at(0).unicode() < 128;
            band << label(mm(left), mm(top), run, kTextFont, numberPt, typeColour, letters);
            band.last().role = PageItem::TrainNumber;
            band.last().box = numberBox;
            left += textWidth(run, noteFont) * advance;
        }
        // A long number shrinks to its column instead of running into the notes.
        if (band.size() > first) {
            const PageItem &last = band.last();
            const double right = last.mm.left() + paintedWidthMm(last);
            const double room = numberBox.right() - 0.5 - numberLeft;
            if (right - numberLeft > room) {
                const double f = room / (right - numberLeft);
                for (qsizetype i = first; i < band.size(); ++i) {
                    PageItem &run = band[i];
                    run.fontPt *= f;
                    run.mm.moveLeft(numberLeft + (run.mm.left() - numberLeft) * f);
                }
            }
        }
    }

    // Destinations
    const double tops[4] = {3, 58, 113, 168};
    const double destWidth = mm(DestLimit * kPixelToLayout);
    const double wagonsLeft = (S("POSITION_StartTrain_LEFT") + S("KORREKTUR_WIN7_STARTTRAIN_LEFT")) / 10;
    // The destination box reaches at least to where the wagons start.
    const QRectF destBox(mm(DestLeft), 0, qMax(destWidth, wagonsLeft - mm(DestLeft)), RowHeight);
    const qsizetype destFirst = band.size();
    const QString pictoFamily = Fonts::PictogramFamily();
    // A null pictogram adds nothing and succeeds. The vertical correction comes from
    // KORREKTUR_FLUG for the airport mark and from KORREKTUR_STADION otherwise.
    auto pictogram = [&](QChar p, double leftLu, double topLu, bool bold, const QColor &colour) {
        if (p.isNull())
            return true;
        if (!takeLabel())
            return false;
        const double lift = Setting(p == QLatin1Char('z') ? QStringLiteral("KORREKTUR_FLUG")
                                                             : QStringLiteral("KORREKTUR_STADION"));
        band << label(mm(leftLu), mm(topLu - lift), QString(p), pictoFamily, 14, colour, bold);
        return true;
    };
    // One destination label, cut to the limit, with the pictogram of its marker behind it.
    auto destLabel = [&](int row, QString text, bool bold, bool markers) {
        QChar p;
        if (markers)
            p = takeMarker(text);
        const QFont font = measureFont(kTextFont, 14, bold);
        text = CutToWidth(text, font, DestLimit);
        if (!text.isEmpty())
            band << label(mm(DestLeft), mm(tops[row]), text, kTextFont, 14, black, bold, destWidth);
        return pictogram(p, DestLeft + 3 * textWidth(text, font), tops[row], bold, black);
    };
    const QStringList &via = train->DestVia;
    auto viaLine = [&](int i) { return i < via.size() ? via.at(i) : QString(); };
    // With a second destination, odd lines are bold and may carry markers; even lines are plain
    // and keep their text as written.
    if (train->SecondDestination) {
        for (int i = 0; i < 4; ++i)
            if (!destLabel(i, viaLine(i), i % 2 == 1, i % 2 == 1))
                return false;
    } else if (train->ThirdFourthDestination) {
        for (int i = 0; i < 4; ++i) {
            QString own = viaLine(2 * i);
            if (hasMarker(own))
                own.clear();
            const QFont font = measureFont(kTextFont, 14, false);
            own = CutToWidth(own, font, DestLimit);
            if (!own.isEmpty())
                band << label(mm(DestLeft), mm(tops[i]), own, kTextFont, 14, black, false, destWidth);
            QString extra = viaLine(2 * i + 1);
            const QChar p = takeMarker(extra);
            if (extra.isEmpty() && p.isNull())
                continue;
            const double extraLeft = DestLeft + 3 * textWidth(own, font);
            const QFont boldFont = measureFont(kTextFont, 14, true);
            if (!extra.isEmpty()) {
                if (!takeLabel())
                    return false;
                band << label(mm(extraLeft), mm(tops[i]), extra, kTextFont, 14, black, true);
            }
            if (!pictogram(p, extraLeft + 3 * textWidth(extra, boldFont), tops[i], true, black))
                return false;
        }
    } else {
        for (int i = 0; i < 3; ++i)
            if (!destLabel(i, viaLine(i), false, true))
                return false;
        if (!destLabel(3, train->Dest, true, true))
            return false;
    }

    // Everything added since destFirst is a destination or, by its font family, a pictogram; all
    // share the destination box.
    for (qsizetype i = destFirst; i < band.size(); ++i) {
        band[i].role = band[i].fontFamily == pictoFamily ? PageItem::Pictogram : PageItem::Destination;
        band[i].box = destBox;
    }

    // Wagons, from the train's first grid column; tenths of a millimetre
    const auto real = [&](const char *key) { return S(key); };
    const double top = (real("POSITION_StartTrain_TOP") + real("KORREKTUR_WIN7_STARTTRAIN_TOP")) / 10;
    double left = (train->TrainBeginIndex - 7) * real("TRAINSPLITTER_SHORT_WIN7")
                  + real("POSITION_StartTrain_LEFT") + real("KORREKTUR_WIN7_STARTTRAIN_LEFT");
    const double shortSlot = real("TRAINSPLITTER_SHORT_WIN7"), shortAlt = real("TRAINSPLITTER_SHORT_1_WIN7");
    const double longSlot = real("TRAINSPLITTER_LONG_WIN7"), longAlt = real("TRAINSPLITTER_LONG_1_WIN7");
    // A right-aligned train keeps its right end where the grid shows it.
    if (train->TrainAlignment == 1)
        for (const TORWaggon *object : train->Waggons())
            if (object->IsWaggon && object->DiffWidthIndex != 0)
                left += object->Length == 1 ? shortSlot - shortAlt : longSlot - longAlt;
    // An object without a graphic still takes its slot, so the ones after it stay in the grid.
    for (const TORWaggon *object : train->Waggons()) {
        if (object->Graphic)
            object->Graphic->Place(band, false, left / 10, top);
        const bool alt = object->IsWaggon && object->DiffWidthIndex != 0;
        left += object->Length == 1 ? (alt ? shortAlt : shortSlot) : (alt ? longAlt : longSlot);
    }
    for (PageItem &item : band)
        item.owner = m_owner;
    return true;
}

// The black rule and the grey bar make the footer's top; the sector strip below uses the BOTTOM
// settings.
void TPrintForm::Footer(TORTrack *track, QList<PageItem> &band)
{
    const QColor black = m_cfg.Color(QStringLiteral("CMYK_BLACK"));
    const QColor grey = m_cfg.Color(QStringLiteral("CMYK_LIGHTGREY"));
    band << PageItem::MakeRect(QRectF(0, 0, BandWidth, 0.5), black);
    band << PageItem::MakeRect(QRectF(0, 1, BandWidth, 19.8), grey);
    // Dark on the light grey bar: white there could hardly be read.
    band << label(2, 14, QStringLiteral("Erstellt mit Haltweiser"), kArial, 14, black);
    if (m_options.Header) {
        // The station is the fourth ';' field of Row1, printed only with the header: "a;b;c;Hbf"
        // gives "Hbf"; fewer fields give an empty label.
        const QStringList fields = track->Row1.split(QLatin1Char(';'));
        PageItem station = label(905.9, 8, fields.size() > 3 ? fields.at(3) : QString(), kArial, 12,
                                 black, false, 118.5, 6);
        station.alignment = Qt::AlignRight | Qt::AlignTop;
        band << station;
    }
    SectorStrip(track, band, false);
    // Unset roles become footer items, and labels without a box get the whole footer band.
    for (PageItem &item : band) {
        item.owner = track->No;
        if (item.role == PageItem::Other)
            item.role = PageItem::Footer;
        if (item.box.isNull() && item.kind == PageItem::Label)
            item.box = QRectF(0, 0, BandWidth, FooterHeight);
    }
}

// The legend counts languages from 1 for German only, so the options' index is raised by one:
// option 1 (English) becomes legend language 2.
void TPrintForm::LegendBand(QList<PageItem> &band)
{
    if (!m_options.Legend)
        return;
    band << TORLegendeContainer::HeaderItems(m_options.Language + 1, m_cfg.Color(QStringLiteral("CMYK_BLACK")),
                                             m_cfg.Color(QStringLiteral("CMYK_TRAFFICRED")));
    band << m_legendItems;
}

// One legend is built per run from all printed tracks. Failures are reported by Create, and
// whatever it had laid out by then is still printed.
void TPrintForm::BuildLegend(const QList<TORTrack *> &tracks)
{
    m_legendItems.clear();
    if (!m_options.Legend)
        return;
    // A collective poster explains what all of its tracks use.
    TORLegendeContainer legend(m_cfg, TORMain::Instance().Ini.get(), &TPrintForm::TrainTypeColour);
    legend.Create(tracks, m_options.Language + 1);
    m_legendItems = legend.Items;
}

// No pages means no file is written and false is returned. Pages are painted at 300 dpi, and the
// progress callback is handed on to the painter.
bool PrintPagesToPdf(const QList<TPosterPage> &pages, const QString &fileName,
                     const std::function<bool(int, int)> &progress)
{
    if (pages.isEmpty())
        return false;
    // A previous poster of that name stays intact until the new one is complete.
    return OutputFile::Write(fileName, [&](QIODevice &out) {
        QPdfWriter writer(&out);
        writer.setCreator(QStringLiteral("Haltweiser"));
        writer.setTitle(QStringLiteral("Wagenreihungsplan"));
        writer.setResolution(300);
        return PosterJob::PaintPages(writer, pages, progress);
    });
}
