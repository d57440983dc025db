// The grid presenter: track list, wagon pictures and the pages of the track grids.
#include "grid/TORDataToGrid.h"
#include "app/TConfiguration.h"
#include "model/TORTrack.h"
#include "model/TORTrain.h"
#include "platform/AppPaths.h"
#include "platform/HtmlGrid.h"
#include "platform/Messages.h"
#include "showcase/TORShowCase.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <exception>
#include <vector>

namespace {
std::unique_ptr<TORDataToGrid> &slot()
{
    static std::unique_ptr<TORDataToGrid> s;
    return s;
}

// Slot order of the two-class wagon pictures.
const char *const kPictureFiles[9] = {
    "\\Graphics\\Yellow_Green_100x50px.bmp", "\\Graphics\\Green_Yellow_100x50px.bmp",
    "\\Graphics\\Red_Yellow_100x50px.bmp",   "\\Graphics\\Yellow_Red_100x50px.bmp",
    "\\Graphics\\Grey_Green_100x50px.bmp",   "\\Graphics\\Green_Grey_100x50px.bmp",
    "\\Graphics\\Red_Green_100x50px.bmp",    "\\Graphics\\Green_Red_100x50px.bmp",
    "\\Graphics\\Yellow_Green_Regio_100x50px.bmp"};

constexpr int kGridCols = TORDataToGrid::GridColumns;
constexpr int kFirstSectorCol = 7;   // character 1 of Reference stands in this column
constexpr int kSectorFormatCols = 50; // grey, bold columns of the sector row
constexpr int kFirstTrainRow = 2;
constexpr int kObjectColWidth = 50;

// Moves the first page with this caption to the end of the page control.
void moveToEnd(QTabWidget *pageControl, const QString &caption)
{
    for (int i = 0; i < pageControl->count(); ++i) {
        if (pageControl->tabText(i) == caption) {
            if (i != pageControl->count() - 1)
                pageControl->tabBar()->moveTab(i, pageControl->count() - 1);
            return;
        }
    }
}

// Where a new track page goes: before the summary page and the train store when they are the
// last two pages (where they are kept), else at the end. Added at the end, the two would be
// moved behind it, which shifts every page.
int newPageIndex(QTabWidget *pageControl, const QString &caption)
{
    const int count = pageControl->count();
    if (caption == QLatin1String(TORDataToGrid::ShowcasePageName) ||
        caption == QLatin1String(TORDataToGrid::TrainStoreName) || count < 2)
        return count;
    if (pageControl->tabText(count - 2) == QLatin1String(TORDataToGrid::ShowcasePageName) &&
        pageControl->tabText(count - 1) == QLatin1String(TORDataToGrid::TrainStoreName))
        return count - 2;
    return count;
}

// Building the pages of a whole document. Qt's tab bar lays out every visible tab after each
// insert, item views leave posted events and timers that each later one searches, and looking
// for the special pages after every new page would do the same: each would make building a
// document quadratic in its number of tracks. So while a document's pages are built, new tabs
// (but the first) stay hidden and are shown together at the end, the page control does not
// repaint, pending events run every few pages, and the special pages are only looked for once
// one of them exists.
class PageBuild {
public:
    // countAdds: the pages are counted as they are added (nobody calls PageFilled).
    explicit PageBuild(QTabWidget *pageControl, bool countAdds = false)
        : m_pageControl(pageControl), m_noSpecialPage(pageControl->count() == 0),
          m_updates(pageControl->updatesEnabled()), m_countAdds(countAdds)
    {
        if (m_updates)
            m_pageControl->setUpdatesEnabled(false);
        m_previous = s_current;
        s_current = this;
    }
    ~PageBuild()
    {
        s_current = m_previous;
        if (!m_hidden.isEmpty()) {
            QTabBar *bar = m_pageControl->tabBar();
            for (int i = 0; i < m_pageControl->count(); ++i)
                if (m_hidden.contains(m_pageControl->widget(i)))
                    bar->setTabVisible(i, true);
            bar->updateGeometry(); // the tab widget places its tab bar anew
        }
        if (m_updates)
            m_pageControl->setUpdatesEnabled(true);
    }
    PageBuild(const PageBuild &) = delete;
    PageBuild &operator=(const PageBuild &) = delete;

    static PageBuild *Current(const QTabWidget *pageControl)
    {
        return s_current && s_current->m_pageControl == pageControl ? s_current : nullptr;
    }
    bool NoSpecialPage() const { return m_noSpecialPage; }
    void PageAdded(QWidget *page, const QString &caption)
    {
        if (caption == QLatin1String(TORDataToGrid::TrainStoreName) ||
            caption == QLatin1String(TORDataToGrid::ShowcasePageName))
            m_noSpecialPage = false;
        // A new page stands at the end, or just before the special pages.
        int index = -1;
        for (int i = m_pageControl->count() - 1; i >= 0 && i >= m_pageControl->count() - 3; --i)
            if (m_pageControl->widget(i) == page)
                index = i;
        if (index < 0)
            index = m_pageControl->indexOf(page);
        if (index > 0) {
            m_pageControl->tabBar()->setTabVisible(index, false);
            m_hidden.insert(page);
        }
        if (m_countAdds)
            PageFilled();
    }
    // Every few pages the events the new grids posted and the timers they started (their delayed
    // layouts) run, so that Qt's lists of both stay short; user input waits.
    void PageFilled()
    {
        if (++m_filled % kPagesBetweenEvents == 0)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

private:
    static constexpr int kPagesBetweenEvents = 16;
    static PageBuild *s_current;
    PageBuild *m_previous = nullptr;
    QTabWidget *m_pageControl;
    int m_filled = 0;
    bool m_noSpecialPage;
    bool m_updates;
    bool m_countAdds;
    QSet<const QWidget *> m_hidden;
};
PageBuild *PageBuild::s_current = nullptr;

// Column 2 holds up to four "type number" lines, the first bold: wide enough for the longest of
// the track and never narrower than a full seven-digit number.
int numberColumnWidth(const TORTrack &track)
{
    QFont plain(QStringLiteral("Arial"));
    plain.setPointSize(8);
    QFont bold = plain;
    bold.setBold(true);
    const QFontMetrics plainMetrics(plain), boldMetrics(bold);
    const auto pair = [](const QString &type, const QString &no) {
        return type.trimmed() + QLatin1Char(' ') + no.trimmed();
    };
    int widest = boldMetrics.horizontalAdvance(QStringLiteral("IC E 1234567"));
    for (const TORTrain *t : track.Trains) {
        if (!t)
            continue;
        widest = qMax(widest, boldMetrics.horizontalAdvance(pair(t->Type, t->No)));
        for (const QString &line : {pair(t->Type2, t->No2), pair(t->Type3, t->No3), pair(t->Type4, t->No4)})
            widest = qMax(widest, plainMetrics.horizontalAdvance(line));
    }
    constexpr int kCellMargins = 12; // the text's margins in the cell
    return qMax(65, widest + kCellMargins);
}

} // namespace

TORDataToGrid::PageBatch::PageBatch(QTabWidget *pageControl)
    : m_build(pageControl && !PageBuild::Current(pageControl) ? new PageBuild(pageControl, true) : nullptr)
{
}

TORDataToGrid::PageBatch::~PageBatch() { delete static_cast<PageBuild *>(m_build); }

TORDataToGrid &TORDataToGrid::Instance()
{
    if (!slot())
        slot().reset(new TORDataToGrid());
    return *slot();
}

void TORDataToGrid::ResetForTests() { slot().reset(); }

TORDataToGrid::TORDataToGrid() : m_trainStore(std::make_unique<TORTrack>())
{
    m_trainStore->SetRows(QString(), QString::fromLatin1(TrainStoreRow2),
                          QString::fromLatin1(TrainStoreName));
    CreateTrackList();
    LoadPictures();
}

TORDataToGrid::~TORDataToGrid() { ClearTrackList(); }

// ---- track list ----

void TORDataToGrid::SetTrackList(QList<TORTrack *> *list)
{
    try {
        // Setting the list that is already current must not free it.
        if (!list || list != m_trackList.get()) {
            ClearTrackList();
            m_trackList.reset(list ? list : new QList<TORTrack *>());
        }
        if (!m_trackList->contains(m_trainStore.get()))
            m_trackList->append(m_trainStore.get());
    } catch (...) {
        Messages::Error(QStringLiteral("Fehler beim Setzen der Gleisliste (OR-1353)!"));
    }
}

void TORDataToGrid::ClearTrackList()
{
    if (!m_trackList)
        return;
    try {
        m_trackList->removeAll(m_trainStore.get());
        QList<TORTrack *> tracks = *m_trackList;
        m_trackList->clear();
        m_trackList.reset();
        qDeleteAll(tracks);
    } catch (...) {
        Messages::Error(QStringLiteral("Fehler beim Löschen der Gleisliste (OR-1364)!"));
    }
}

void TORDataToGrid::CreateTrackList()
{
    try {
        ClearTrackList();
        m_trackList = std::make_unique<QList<TORTrack *>>();
        m_trackList->append(m_trainStore.get());
    } catch (...) {
        Messages::Error(QStringLiteral("Fehler beim Anlegen der Gleisliste (OR-1376)!"));
    }
}

void TORDataToGrid::SetShowCase(std::unique_ptr<TORShowCase> showCase)
{
    m_showCase = std::move(showCase);
}

// ---- wagon pictures ----

const QImage *TORDataToGrid::Picture(int slot) const
{
    if (slot < 1 || slot > 9)
        return nullptr;
    return m_pictures[slot - 1].get();
}

bool TORDataToGrid::LoadPictures()
{
    bool ok = true;
    try {
        for (int i = 0; i < 9 && ok; ++i) {
            auto image = std::make_unique<QImage>();
            if (!image->load(AppPaths::BesideExecutable(QString::fromLatin1(kPictureFiles[i]))) ||
                image->isNull())
                ok = false;
            else
                m_pictures[i] = std::move(image);
        }
    } catch (...) {
        ok = false;
    }
    if (!ok) {
        // Half a set would colour some two-class wagons and not others: none at all.
        for (auto &picture : m_pictures)
            picture.reset();
        Messages::Error(QStringLiteral("Fehler beim Laden der Waggon-Bitmaps !"));
    }
    return ok;
}

// ---- pages ----

bool TORDataToGrid::BuildTrackPages(QTabWidget *pageControl, int mode)
{
    if (!m_trackList || !pageControl)
        return false;
    try {
        bool ok = true;
        HtmlGrid *lastGrid = nullptr;
        // A copy: building never changes the list, but a track must not be skipped if it did.
        const QList<TORTrack *> tracks = *m_trackList;
        PageBuild build(pageControl);
        for (TORTrack *track : tracks) {
            if (!track)
                continue;
            if (mode == 1 && track->No.trimmed().toUpper() ==
                                 QString::fromLatin1(ImportTrackName).toUpper())
                CreateShowcaseFromHeader(track->Row1);
            HtmlGrid *grid = CreateTrackPage(pageControl, track->No);
            if (!grid)
                return false;
            track->Grid = grid;
            ok = FillHeaderRow(0, grid, track->Row1) && ok;
            grid->AddRow();
            grid->SetColWidth(0, 30);
            ok = FillSectorRow(track) && ok;
            ok = FillTrainRows(track) && ok;
            lastGrid = grid;
            build.PageFilled();
        }
        if (!CreateTrackPage(pageControl, QString::fromLatin1(ShowcasePageName)))
            return false;
        if (lastGrid)
            lastGrid->SelectCell(0, 0);
        return ok;
    } catch (...) {
        return false;
    }
}

HtmlGrid *TORDataToGrid::CreateTrackPage(QTabWidget *pageControl, const QString &caption)
{
    if (!pageControl)
        return nullptr;
    try {
        auto *page = new QWidget;
        auto *layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        const int index = newPageIndex(pageControl, caption);
        const bool beforeSpecialPages = index < pageControl->count();
        pageControl->insertTab(index, page, caption);

        // The summary page and then the train store always stay the last two pages.
        PageBuild *build = PageBuild::Current(pageControl);
        if ((!build || !build->NoSpecialPage()) && !beforeSpecialPages) {
            moveToEnd(pageControl, QString::fromLatin1(ShowcasePageName));
            moveToEnd(pageControl, QString::fromLatin1(TrainStoreName));
        }
        if (build)
            build->PageAdded(page, caption);
        if (caption == QLatin1String(TrainStoreName))
            pageControl->tabBar()->setTabTextColor(pageControl->indexOf(page), Qt::red);

        auto *grid = new HtmlGrid(page);
        grid->setObjectName(QStringLiteral("Grid"));
        layout->addWidget(grid);
        grid->SetHintsForLargeText(true);
        grid->SetRowCount(0);
        // Object columns are 50 pixels wide; as the default width, a formation of thousands of
        // objects costs no resize per column.
        if (caption != QLatin1String(ShowcasePageName))
            grid->SetDefaultColWidth(kObjectColWidth);
        grid->SetColCount(kGridCols);
        grid->SetFixedRows(0);
        grid->SetFixedCols(0);
        // The main window connects its context menu to every grid.
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        grid->SetDisjointSelection(true);
        grid->raise();

        if (caption == QLatin1String(ShowcasePageName)) {
            BuildShowcaseGrid(grid);
            FillShowcaseGrid(grid);
            grid->hide();
        }
        return grid;
    } catch (...) {
        return nullptr;
    }
}

bool TORDataToGrid::FillHeaderRow(int row, HtmlGrid *grid, const QString &text)
{
    if (!grid || row < 0)
        return false;
    try {
        if (grid->RowCount() <= row)
            grid->SetRowCount(row + 1);
        // The fields are gathered first so that the grid grows once, not field by field.
        std::vector<std::pair<int, QString>> cells;
        int col = 0;
        QString field;
        for (int i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c != QLatin1Char(';')) {
                field += c;
                continue;
            }
            // A field of blanks only is kept and runs on into the next one.
            if (!field.trimmed().isEmpty()) {
                cells.emplace_back(col++, field);
                field.clear();
            }
            cells.emplace_back(col++, QString());
        }
        // The text after the last separator is a field too (the validity line of a raw export
        // stands there); losing it would hide what the user imported.
        if (!field.trimmed().isEmpty())
            cells.emplace_back(col++, field);
        if (col > grid->ColCount())
            grid->SetColCount(col);
        for (const auto &cell : cells)
            grid->SetCell(cell.first, row, HtmlGrid::Escaped(cell.second));
        return true;
    } catch (...) {
        return false;
    }
}

bool TORDataToGrid::FillSectorRow(TORTrack *track)
{
    if (!track || !track->Grid)
        return false;
    try {
        HtmlGrid *grid = track->Grid;
        if (grid->RowCount() < 2)
            grid->SetRowCount(2);
        const QString &ref = track->Reference;
        int last = -1;
        for (int i = 0; i < ref.size(); ++i)
            if (ref.at(i) != QLatin1Char(' '))
                last = i;
        if (last + kFirstSectorCol + 1 > grid->ColCount())
            grid->SetColCount(last + kFirstSectorCol + 1);
        for (int i = 0; i <= last; ++i) {
            if (ref.at(i) != QLatin1Char(' '))
                grid->SetCell(i + kFirstSectorCol, 1, HtmlGrid::Escaped(QString(ref.at(i))));
        }
        return true;
    } catch (...) {
        return false;
    }
}

bool TORDataToGrid::FillTrainRows(TORTrack *track)
{
    if (!track || !track->Grid)
        return false;
    try {
        HtmlGrid *grid = track->Grid;
        grid->SetRowCount(kFirstTrainRow); // drops every train row, keeps the two header rows
        // Every train row has the same height: as the default it costs nothing, where setting
        // it row by row made the view recompute all row positions each time. The two header
        // rows keep theirs.
        const int headerHeight0 = grid->RowHeightAt(0);
        const int headerHeight1 = grid->RowHeightAt(1);
        grid->SetDefaultRowHeight(RowHeight);
        grid->SetRowHeight(0, headerHeight0);
        grid->SetRowHeight(1, headerHeight1);
        // The widest formation sizes the grid once, instead of every long train growing it.
        int width = grid->ColCount();
        for (const TORTrain *train : track->Trains)
            if (train && train->TrainBeginIndex >= 0 && train->TrainBeginIndex <= MaxGridColumns)
                width = qMax(width, qMin(FormationEnd(train), MaxGridColumns));
        if (width > grid->ColCount())
            grid->SetColCount(width);
        // All train rows at once: the view updates its merged cells on every row insertion,
        // which made one row at a time quadratic on long tracks.
        grid->SetRowCount(kFirstTrainRow + int(track->Trains.size()));
        const QColor grey = Configuration().Color(QStringLiteral("CMYK_GREY"));
        int n = 0;
        for (TORTrain *train : track->Trains) {
            if (!train)
                return false;
            if (n == 0) {
                // The same for every train; doing it once keeps large tracks fast.
                grid->SetCellColor(1, 0, grey);
                grid->SetCellColor(1, 1, grey);
                for (int c = 0; c < kSectorFormatCols; ++c) {
                    grid->SetCellColor(c, 1, grey);
                    grid->SetCellFontSize(c, 1, 11);
                    grid->SetCellBold(c, 1, true);
                    grid->SetColWidth(c, 50);
                }
                grid->SetColWidth(2, numberColumnWidth(*track));
            }
            const int row = kFirstTrainRow + n;
            train->GridRow = row;
            grid->SetCellObject(0, row, train);
            // The import's track number stays with the train until the train is on its track,
            // so that every redraw shows it again and the direct transfer can read it.
            WriteMarker(grid, row, train);
            // Also sets the row height and joins columns 3-4 and 5-6; joining them a second
            // time here would make the view drop and re-add both blocks, a linear search each.
            WriteTrainColumns(grid, row, train, false);
            if (!FillWaggonCells(kFirstTrainRow, n, train, grid))
                return false;
            ++n;
        }
        return true;
    } catch (...) {
        return false;
    }
}

void TORDataToGrid::WriteMarker(HtmlGrid *grid, int row, const TORTrain *train)
{
    if (!grid || !train)
        return;
    const QString marker = train->Marker.trimmed();
    if (!marker.isEmpty() && marker != QLatin1String("0"))
        grid->SetCell(0, row, HtmlGrid::Escaped(train->Marker));
}

void TORDataToGrid::ReadSectorRow(TORTrack *track)
{
    if (!track || !track->Grid)
        return;
    try {
        HtmlGrid *grid = track->Grid;
        if (grid->RowCount() < 2)
            return;
        QString reference;
        for (int col = kFirstSectorCol; col < grid->ColCount(); ++col) {
            const QString cell = HtmlGrid::PlainText(grid->Cell(col, 1));
            if (cell.isEmpty()) {
                reference += QLatin1Char(' ');
                continue;
            }
            // One letter per column: a longer entry keeps its first character only.
            const QString letter = cell.left(1).toUpper();
            reference += letter;
            if (cell != letter || grid->Cell(col, 1) != HtmlGrid::Escaped(letter))
                grid->SetCell(col, 1, HtmlGrid::Escaped(letter));
        }
        track->Reference = reference;
    } catch (...) {
    }
}
