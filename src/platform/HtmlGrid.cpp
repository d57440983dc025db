/*
 * Provides a table widget of HTML cells on a QTableView, with its own model and a delegate that
 * paints the cells. Merged blocks live in a map keyed by top row and left column; the map is the
 * reference, and the view's spans only mirror it. The spans are dropped while rows are added and
 * rebuilt by SyncViewSpans before painting, hit tests, selection or cursor moves, or from a queued
 * call. Frozen leading rows and columns are painted over the scrolled content and respected by hit
 * tests, visualRect and scrollTo. Cells go by (col, row), and mouse, key and edit events leave as
 * signals with those coordinates.
 */
#include "platform/HtmlGrid.h"
#include "platform/HtmlGridDelegate.h"
#include "platform/HtmlGridModel.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScrollBar>
#include <QSet>
#include <QTextDocument>
#include <QToolTip>

#include <climits>
#include <map>

namespace {
// Section sizes the headers start with; SetDefaultColWidth and SetDefaultRowHeight change them
// later.
constexpr int kDefaultColWidth = 64;
constexpr int kDefaultRowHeight = 24;

// Remainder of block after taking away cut, when it is one rectangle; otherwise an invalid rect.
// A block that loses a whole band keeps the rest; any other cut breaks it up.
QRect Remainder(const QRect &block, const QRect &cut)
{
    // Example: for a block over columns 0 to 3 of row 0 and a cut over columns 2 to 3, the common
    // part covers the block's full height and ends at its right edge, so columns 0 to 1 remain. A
    // cut through the middle or a corner gives an invalid rect. No overlap returns the block
    // unchanged, and full cover returns an empty rect.
    const QRect common = block.intersected(cut);
    if (common.isEmpty())
        return block;
    const bool fullWidth = common.left() == block.left() && common.right() == block.right();
    const bool fullHeight = common.top() == block.top() && common.bottom() == block.bottom();
    if (fullWidth && fullHeight)
        return QRect();
    if (fullWidth) {
        if (common.top() == block.top())
            return QRect(QPoint(block.left(), common.bottom() + 1), block.bottomRight());
        if (common.bottom() == block.bottom())
            return QRect(block.topLeft(), QPoint(block.right(), common.top() - 1));
        return QRect();
    }
    if (fullHeight) {
        if (common.left() == block.left())
            return QRect(QPoint(common.right() + 1, block.top()), block.bottomRight());
        if (common.right() == block.right())
            return QRect(block.topLeft(), QPoint(common.left() - 1, block.bottom()));
    }
    return QRect();
}

// A valid rect of more than one cell; single cells are never stored as merges.
bool IsBlock(const QRect &r) { return r.isValid() && (r.width() > 1 || r.height() > 1); }

// Line breaks the way the program writes them: CR LF (sometimes a lone LF) between lines and
// after the last one; a remark line may carry its own LF just before its closing tags.
QString NormalizedBreaks(const QString &fragment)
{
    QString s = fragment;
    // CR LF and lone CR all become LF first, so the patterns below only have to handle LF.
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // A break followed only by closing tags and then another break is one break.
    static const QRegularExpression stray(QStringLiteral("\\n((?:[ \\t]*</[A-Za-z]+[ \\t]*>)+)[ \\t]*\\n"));
    // Repeats until nothing changes, since one replacement can bring two breaks next to each other
    // for the next round. Example: "x\n</b>\n" becomes "x</b>\n", which the trailing rule below
    // turns into "x</b>".
    for (;;) {
        const QString before = s;
        s.replace(stray, QStringLiteral("\\1\n"));
        if (s == before)
            break;
    }
    // The break after the last line ends the text; it does not open an empty line.
    static const QRegularExpression trailing(QStringLiteral("\\n((?:[ \\t]*</[A-Za-z]+[ \\t]*>)*)[ \\t]*$"));
    for (;;) {
        const QString before = s;
        s.replace(trailing, QStringLiteral("\\1"));
        if (s == before)
            break;
    }
    return s;
}

QString DecodeEntities(const QString &s)
{
    // Matches numeric entities in decimal or hexadecimal, and named ones made of letters only.
    static const QRegularExpression entity(QStringLiteral("&(#x[0-9A-Fa-f]+|#[0-9]+|[A-Za-z]+);"));
    QString out;
    out.reserve(s.size());
    int last = 0;
    auto it = entity.globalMatch(s);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += s.mid(last, m.capturedStart() - last);
        const QString name = m.captured(1);
        QString replacement;
        bool ok = true;
        if (name.startsWith(QLatin1String("#x"), Qt::CaseInsensitive)) {
            const uint code = name.mid(2).toUInt(&ok, 16);
            // Code 0 and values beyond the Unicode range leave the entity as written, and so does
            // an unknown name: "&#65;" gives "A", while "&copy;" stays "&copy;".
            ok = ok && code > 0 && code <= 0x10FFFF;
            if (ok)
                replacement = QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1);
        } else if (name.startsWith(QLatin1Char('#'))) {
            const uint code = name.mid(1).toUInt(&ok, 10);
            ok = ok && code > 0 && code <= 0x10FFFF;
            if (ok)
                replacement = QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1);
        } else {
            const QString lower = name.toLower();
            // Names compare in any case, and nbsp becomes an ordinary blank.
            if (lower == QLatin1String("nbsp"))
                replacement = QStringLiteral(" ");
            else if (lower == QLatin1String("lt"))
                replacement = QStringLiteral("<");
            else if (lower == QLatin1String("gt"))
                replacement = QStringLiteral(">");
            else if (lower == QLatin1String("amp"))
                replacement = QStringLiteral("&");
            else if (lower == QLatin1String("quot"))
                replacement = QStringLiteral("\"");
            else if (lower == QLatin1String("apos"))
                replacement = QStringLiteral("'");
            else
                ok = false;
        }
        out += ok ? replacement : m.captured(0);
        last = m.capturedEnd();
    }
    out += s.mid(last);
    return out;
}

QString HtmlEscapedAttribute(const QString &s)
{
    // toHtmlEscaped also escapes the double quote, which would otherwise end the attribute value.
    return s.toHtmlEscaped();
}
} // namespace

// Owned by the grid and deleted in its destructor.
struct HtmlGrid::Private {
    HtmlGridDelegate *delegate = nullptr;
    // Merged blocks by (top row, left column).
    std::map<std::pair<int, int>, QRect> merges;
    // Never lower than the height of any stored block: erasing a block leaves it as it is, and
    // only the rebuilds in SetColCount and RemoveRows recompute it. Look-ups for a row start this
    // many rows minus one above it.
    int tallestMerge = 1;
    // The view's own spans are dropped while rows are appended (Qt walks every span on each
    // inserted row, which makes building a page of thousands of merged rows quadratic) and set
    // again from `merges` before anything needs them.
    bool viewSpansStale = false;
    // Rows and columns 0 to n-1 stay at their unscrolled places.
    int fixedRows = 0;
    int fixedCols = 0;
    bool hints = false;
    // While true, changes of the current cell emit no CellSelected.
    bool silentCurrentChange = false;
    // True from a press until after its release has been reported.
    bool mouseActive = false;
    // The cell whose editor is open. The index is persistent, so it follows rows that move during
    // the edit.
    QPersistentModelIndex editing;
};

namespace {
// Rows and columns that come and go move the current cell as a side effect; that is no
// selection of the user's and is not reported as one.
struct SilentCurrent {
    // Saves the old value and restores it when the scope ends, so nested uses (SetRowCount calling
    // RemoveRows) stay silent until the outermost one ends.
    explicit SilentCurrent(bool &flag) : m_flag(flag), m_old(flag) { m_flag = true; }
    ~SilentCurrent() { m_flag = m_old; }
    bool &m_flag;
    bool m_old;
};
} // namespace

void HtmlGrid::AddViewSpan(const QRect &block)
{
    // While the spans are stale, the whole set is rebuilt from merges later, so single changes are
    // not passed on.
    if (!d->viewSpansStale)
        setSpan(block.top(), block.left(), block.height(), block.width());
}

void HtmlGrid::RemoveViewSpan(const QRect &block)
{
    if (!d->viewSpansStale)
        setSpan(block.top(), block.left(), 1, 1);
}

void HtmlGrid::DropViewSpans()
{
    // Nothing is dropped when the spans are already stale or there are no merges, so appending
    // rows to an unmerged grid never schedules a rebuild.
    if (d->viewSpansStale || d->merges.empty())
        return;
    clearSpans();
    d->viewSpansStale = true;
    // The queued call rebuilds the spans after the current event, even if no paint or hit test
    // asks for them first.
    QMetaObject::invokeMethod(this, [this] { SyncViewSpans(); }, Qt::QueuedConnection);
}

void HtmlGrid::SyncViewSpans() const
{
    if (!d->viewSpansStale)
        return;
    d->viewSpansStale = false;
    // Const view overrides call this before they read spans, hence the const_cast.
    auto *self = const_cast<HtmlGrid *>(this);
    self->clearSpans();
    for (const auto &entry : d->merges)
        self->setSpan(entry.second.top(), entry.second.left(), entry.second.height(),
                      entry.second.width());
}

HtmlGrid::HtmlGrid(QWidget *parent)
    : QTableView(parent), m_model(new HtmlGridModel(this)), d(new Private)
{
    setModel(m_model);
    d->delegate = new HtmlGridDelegate(m_model, this);
    setItemDelegate(d->delegate);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // A minimum of 1 pixel lets rows and columns be made as small as the program asks.
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setDefaultSectionSize(kDefaultColWidth);
    verticalHeader()->setDefaultSectionSize(kDefaultRowHeight);
    setWordWrap(false);
    // Contiguous by default; SetDisjointSelection switches to extended selection.
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // Double click opens the program's own dialogs, so in-place editing starts by typing or F2.
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
    setMouseTracking(true);
    // Reports current-cell changes as CellSelected(column, row), unless SilentCurrent or
    // SetSelection have silenced them.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current, const QModelIndex &) {
                if (!d->silentCurrentChange && current.isValid())
                    emit CellSelected(current.column(), current.row());
            });
}

HtmlGrid::~HtmlGrid()
{
    delete d;
}

// ---------------------------------------------------------------- size

int HtmlGrid::RowCount() const { return m_model->rowCount(); }
int HtmlGrid::ColCount() const { return m_model->columnCount(); }

// After rows or columns went away, the merges that reached into them shrink or vanish; the view
// has adjusted its own spans already, but ours are the reference, so they are set anew.
static QRect ShrinkAcross(const QRect &block, int first, int count, bool rows)
{
    // Indexes before the removed range stay, and those after it move back by count; an end inside
    // the range snaps to its edge. Example: rows 2 to 6 with rows 4 and 5 removed become rows 2 to
    // 4. A block lying wholly inside the removed rows ends with its bottom above its top and is
    // dropped as invalid.
    const int lo = rows ? block.top() : block.left();
    const int hi = rows ? block.bottom() : block.right();
    auto map = [&](int i, bool isLow) {
        if (i < first)
            return i;
        if (i >= first + count)
            return i - count;
        return isLow ? first : first - 1;
    };
    const int nlo = map(lo, true);
    const int nhi = map(hi, false);
    if (nhi < nlo)
        return QRect();
    return rows ? QRect(block.left(), nlo, block.width(), nhi - nlo + 1)
                : QRect(nlo, block.top(), nhi - nlo + 1, block.height());
}

void HtmlGrid::SetRowCount(int rows)
{
    const SilentCurrent silent(d->silentCurrentChange);
    rows = qMax(0, rows);
    const int old = RowCount();
    // Shrinking goes through RemoveRows, so merges reaching into removed rows shrink too. Growing
    // drops the view's spans before the model appends rows.
    if (rows < old)
        RemoveRows(rows, old - rows);
    else if (rows > old) {
        DropViewSpans();
        m_model->SetRowCount(rows);
    }
}

void HtmlGrid::SetColCount(int cols)
{
    const SilentCurrent silent(d->silentCurrentChange);
    cols = qMax(0, cols);
    const int old = ColCount();
    if (cols == old)
        return;
    // New columns touch no merge, so the spans stay as they are.
    if (cols > old) {
        m_model->SetColCount(cols);
        return;
    }
    DropViewSpans();
    m_model->SetColCount(cols);
    // Each merge is cut back to the remaining columns; blocks left with one cell or none vanish,
    // and tallestMerge is recomputed from the survivors.
    std::vector<QRect> kept;
    for (const auto &entry : d->merges) {
        const QRect r = ShrinkAcross(entry.second, cols, old - cols, false);
        if (IsBlock(r))
            kept.push_back(r);
    }
    d->merges.clear();
    d->tallestMerge = 1;
    for (const QRect &r : kept) {
        d->merges[{r.top(), r.left()}] = r;
        d->tallestMerge = qMax(d->tallestMerge, r.height());
    }
    // Rebuilt at once, because the merges changed while the spans were dropped.
    SyncViewSpans();
}

void HtmlGrid::AddRow()
{
    const SilentCurrent silent(d->silentCurrentChange);
    DropViewSpans();
    m_model->SetRowCount(RowCount() + 1);
}

void HtmlGrid::RemoveRows(int firstRow, int count)
{
    const SilentCurrent silent(d->silentCurrentChange);
    const int rows = RowCount();
    // An out-of-range start or a count of 0 or less does nothing, and a count running past the end
    // is cut: with 10 rows, first 8 and count 5, rows 8 and 9 go.
    if (firstRow < 0 || firstRow >= rows || count <= 0)
        return;
    count = qMin(count, rows - firstRow);
    DropViewSpans();
    m_model->RemoveRows(firstRow, count);
    std::vector<QRect> kept;
    for (const auto &entry : d->merges) {
        const QRect r = ShrinkAcross(entry.second, firstRow, count, true);
        if (IsBlock(r))
            kept.push_back(r);
    }
    d->merges.clear();
    d->tallestMerge = 1;
    for (const QRect &r : kept) {
        d->merges[{r.top(), r.left()}] = r;
        d->tallestMerge = qMax(d->tallestMerge, r.height());
    }
    SyncViewSpans();
}

bool HtmlGrid::DeleteRow(int row)
{
    // Refuses unless the CanDeleteRow callback is set and agrees for this row.
    if (row < 0 || row >= RowCount() || !CanDeleteRow || !CanDeleteRow(row))
        return false;
    RemoveRows(row, 1);
    return true;
}

void HtmlGrid::SetFixedRows(int rows)
{
    // Only repaints, since paintEvent draws the frozen band and the hit tests read this value
    // directly.
    d->fixedRows = qMax(0, rows);
    viewport()->update();
}

void HtmlGrid::SetFixedCols(int cols)
{
    d->fixedCols = qMax(0, cols);
    viewport()->update();
}

int HtmlGrid::FixedRows() const { return d->fixedRows; }
int HtmlGrid::FixedCols() const { return d->fixedCols; }

// ---------------------------------------------------------------- content

QString HtmlGrid::Cell(int col, int row) const
{
    // Any cell of a merged block reads the text of the block's top-left cell. A cell never written
    // gives an empty string.
    const QRect block = MergedRect(col, row);
    const HtmlGridCell *cell = m_model->CellAt(block.left(), block.top());
    return cell ? cell->text : QString();
}

QString HtmlGrid::Escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

void HtmlGrid::SetCell(int col, int row, const QString &text)
{
    // Writes the named cell itself, not the top-left cell of a block it lies in.
    m_model->Modify(col, row, [&](HtmlGridCell &c) { c.text = text; });
}

void HtmlGrid::ClearRow(int row)
{
    if (row < 0 || row >= RowCount())
        return;
    m_model->ClearRow(row, true);
    const QRect line(0, row, ColCount(), 1);
    std::vector<QRect> blocks;
    // Blocks that reach this row start at most tallestMerge - 1 rows above it, so the scan begins
    // there and stops after the blocks that start in this row. Each block crossing the row is
    // dissolved as a whole, not shrunk.
    auto it = d->merges.lower_bound({row - d->tallestMerge + 1, INT_MIN});
    for (; it != d->merges.end() && it->first.first <= row; ++it) {
        if (it->second.intersects(line))
            blocks.push_back(it->second);
    }
    for (const QRect &b : blocks) {
        d->merges.erase({b.top(), b.left()});
        RemoveViewSpan(b);
    }
}

void HtmlGrid::ClearCell(int col, int row)
{
    m_model->ClearCell(col, row, true);
}

void *HtmlGrid::CellObject(int col, int row) const
{
    const HtmlGridCell *cell = m_model->CellAt(col, row);
    // Null when no cell is stored there.
    return cell ? cell->object : nullptr;
}

void HtmlGrid::SetCellObject(int col, int row, void *object)
{
    m_model->Modify(col, row, [&](HtmlGridCell &c) { c.object = object; });
}

// ---------------------------------------------------------------- look

void HtmlGrid::SetCellColor(int col, int row, const QColor &background)
{
    m_model->Modify(col, row, [&](HtmlGridCell &c) { c.background = background; });
}

QColor HtmlGrid::CellColor(int col, int row) const
{
    const HtmlGridCell *cell = m_model->CellAt(col, row);
    // Invalid when no cell is stored; the HTML export writes no background for an invalid colour.
    return cell ? cell->background : QColor();
}

void HtmlGrid::SetCellBrushStyle(int col, int row, Qt::BrushStyle style)
{
    m_model->Modify(col, row, [&](HtmlGridCell &c) { c.brushStyle = quint8(style); });
}

Qt::BrushStyle HtmlGrid::CellBrushStyle(int col, int row) const
{
    const HtmlGridCell *cell = m_model->CellAt(col, row);
    // A cell never written reports a solid pattern.
    return cell ? Qt::BrushStyle(cell->brushStyle) : Qt::SolidPattern;
}

void HtmlGrid::SetCellFontColor(int col, int row, const QColor &color)
{
    m_model->Modify(col, row, [&](HtmlGridCell &c) { c.fontColor = color; });
}

QColor HtmlGrid::CellFontColor(int col, int row) const
{
    const HtmlGridCell *cell = m_model->CellAt(col, row);
    return cell ? cell->fontColor : QColor();
}

void HtmlGrid::SetCellFontSize(int col, int row, int pointSize)
{
    // Clamped to 0..400; a size of 0 puts no font size into the HTML export.
    const qint16 size = qint16(qBound(0, pointSize, 400));
    m_model->Modify(col, row, [&](HtmlGridCell &c) { c.fontSize = size; });
}

void HtmlGrid::SetCellBold(int col, int row, bool bold)
{
    m_model->Modify(col, row, [&](HtmlGridCell &c) { c.bold = bold; });
}

void HtmlGrid::SetCellAlignment(int col, int row, Qt::Alignment alignment)
{
    m_model->Modify(col, row, [&](HtmlGridCell &c) { c.alignment = quint16(int(alignment)); });
}

void HtmlGrid::SetCellPicture(int col, int row, const QImage *picture, bool transparent,
                              int padding)
{
    // A null picture removes the current one.
    if (!picture) {
        RemoveCellPicture(col, row);
        return;
    }
    const qint16 pad = qint16(qBound(0, padding, 1000));
    m_model->Modify(col, row, [&](HtmlGridCell &c) {
        // The cell keeps the pointer itself, so the image has to stay alive for as long as the
        // cell shows it.
        c.picture = picture;
        c.transparent = transparent;
        c.padding = pad;
    });
}

const QImage *HtmlGrid::CellPicture(int col, int row) const
{
    const HtmlGridCell *cell = m_model->CellAt(col, row);
    return cell ? cell->picture : nullptr;
}

void HtmlGrid::RemoveCellPicture(int col, int row)
{
    // Without a picture there is nothing to reset, and the cell is not touched.
    if (!CellPicture(col, row))
        return;
    m_model->Modify(col, row, [&](HtmlGridCell &c) {
        c.picture = nullptr;
        c.transparent = false;
        c.padding = 0;
    });
}

// ---------------------------------------------------------------- geometry

void HtmlGrid::SetColWidth(int col, int width)
{
    // Columns outside the grid are ignored, and negative widths become 0; SetRowHeight below does
    // the same for rows.
    if (col >= 0 && col < ColCount())
        setColumnWidth(col, qMax(0, width));
}

int HtmlGrid::ColWidth(int col) const { return columnWidth(col); }

void HtmlGrid::SetRowHeight(int row, int height)
{
    if (row >= 0 && row < RowCount())
        setRowHeight(row, qMax(0, height));
}

int HtmlGrid::RowHeightAt(int row) const { return rowHeight(row); }

void HtmlGrid::SetDefaultColWidth(int width)
{
    // At least 1 pixel.
    horizontalHeader()->setDefaultSectionSize(qMax(1, width));
}

void HtmlGrid::SetDefaultRowHeight(int height)
{
    verticalHeader()->setDefaultSectionSize(qMax(1, height));
}

// ---------------------------------------------------------------- merged cells

// The blocks that start in one row never overlap each other there, so ordered by their left
// column their right columns are ordered too: only the last block starting at or before `left`
// and those starting within [left, right] can reach into the columns [left, right]. This keeps
// look-ups logarithmic in the number of blocks, however many objects a row holds.
template <typename Map, typename F>
static void ForBlocksTouching(Map &merges, int tallest, int top, int bottom, int left, int right, F &&f)
{
    // Only blocks whose top row lies from tallest - 1 rows above top down to bottom can reach the
    // range. Example: with tallest 3, a query for row 5 scans top rows 3, 4 and 5.
    for (int t = top - tallest + 1; t <= bottom; ++t) {
        // upper_bound finds the first block after (t, left). The block just before it, when it
        // starts in row t, may still reach into left.
        auto it = merges.upper_bound({t, left});
        if (it != merges.begin()) {
            auto before = std::prev(it);
            if (before->first.first == t)
                it = before;
        }
        // The walk stops at the first block that starts right of `right`. The callback returns
        // false to end the whole search.
        for (; it != merges.end() && it->first.first == t && it->first.second <= right; ++it)
            if (it->second.right() >= left && it->second.bottom() >= top)
                if (!f(it->second))
                    return;
    }
}

void HtmlGrid::MergeCells(int col, int row, int cols, int rows)
{
    // The request is clipped to the grid; nothing happens when it lies wholly outside.
    const QRect request = QRect(col, row, cols, rows).intersected(QRect(0, 0, ColCount(), RowCount()));
    if (request.isEmpty())
        return;
    // Qt refuses overlapping spans: earlier blocks give up the cells the new one takes.
    std::vector<QRect> overlapped;
    ForBlocksTouching(d->merges, d->tallestMerge, request.top(), request.bottom(), request.left(),
                      request.right(), [&](const QRect &b) {
                          overlapped.push_back(b);
                          return true;
                      });
    for (const QRect &b : overlapped) {
        d->merges.erase({b.top(), b.left()});
        RemoveViewSpan(b);
    }
    auto add = [this](const QRect &r) {
        d->merges[{r.top(), r.left()}] = r;
        d->tallestMerge = qMax(d->tallestMerge, r.height());
        AddViewSpan(r);
    };
    // Each overlapped block keeps its remainder when that is still a rectangle of two cells or
    // more, and is dissolved otherwise. Example: a block over columns 0 to 3 of row 0, merged anew
    // at columns 2 to 3, keeps columns 0 to 1.
    for (const QRect &b : overlapped) {
        const QRect rest = Remainder(b, request);
        if (IsBlock(rest))
            add(rest);
    }
    // A 1 by 1 request stores nothing, so MergeCells(c, r, 1, 1) only frees that cell from the
    // blocks around it.
    if (IsBlock(request))
        add(request);
}

void HtmlGrid::SplitCell(int col, int row)
{
    // Works from any cell of the block; a cell in no block is left alone.
    const QRect block = MergedRect(col, row);
    if (!IsBlock(block))
        return;
    d->merges.erase({block.top(), block.left()});
    RemoveViewSpan(block);
}

bool HtmlGrid::IsMergedCell(int col, int row) const
{
    return IsBlock(MergedRect(col, row));
}

QRect HtmlGrid::MergedRect(int col, int row) const
{
    // A cell in no block is its own 1 by 1 rect. The first block found ends the search.
    QRect found(col, row, 1, 1);
    ForBlocksTouching(d->merges, d->tallestMerge, row, row, col, col, [&](const QRect &b) {
        found = b;
        return false;
    });
    return found;
}

// Geometry of the frozen band: rows 0..FixedRows-1 and columns 0..FixedCols-1 always stand at
// their unscrolled places.
static int FrozenExtent(const QHeaderView *header, int fixed)
{
    // Gives the pixel end of the last frozen section, ignoring scroll. A fixed count above the
    // number of sections is capped, and 0 gives 0.
    const int n = qMin(fixed, header->count());
    return n > 0 ? header->sectionPosition(n - 1) + header->sectionSize(n - 1) : 0;
}

// The frozen section at an unscrolled position, -1 if none.
static int FrozenSectionAt(const QHeaderView *header, int fixed, int pos)
{
    const int n = qMin(fixed, header->count());
    for (int i = 0; i < n; ++i) {
        const int size = header->sectionSize(i);
        // Hidden sections of size 0 are never hit.
        if (size > 0 && pos >= header->sectionPosition(i) && pos < header->sectionPosition(i) + size)
            return i;
    }
    return -1;
}

bool HtmlGrid::MouseToCell(const QPoint &viewportPos, int &col, int &row) const
{
    col = -1;
    row = -1;
    const int x = viewportPos.x();
    const int y = viewportPos.y();
    if (x < 0 || y < 0 || x >= viewport()->width() || y >= viewport()->height())
        return false;
    // Inside the frozen band the unscrolled positions decide; elsewhere the view's scrolled rowAt
    // and columnAt do.
    row = y < FrozenExtent(verticalHeader(), d->fixedRows)
        ? FrozenSectionAt(verticalHeader(), d->fixedRows, y)
        : rowAt(y);
    col = x < FrozenExtent(horizontalHeader(), d->fixedCols)
        ? FrozenSectionAt(horizontalHeader(), d->fixedCols, x)
        : columnAt(x);
    // A point outside every section, for example below the last row, gives -1 for both.
    if (row < 0 || col < 0) {
        col = -1;
        row = -1;
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- selection

QRect HtmlGrid::Selection() const
{
    const QModelIndex current = currentIndex();
    const QItemSelection selection = selectionModel()->selection();
    // Without a selection the current cell alone counts, or a null rect when there is none.
    if (selection.isEmpty())
        return current.isValid() ? QRect(current.column(), current.row(), 1, 1) : QRect();
    // Spans make the view select cell by cell, so the range is gathered from the pieces that
    // touch the current cell's piece (with disjoint selection the other blocks stay out).
    std::vector<QRect> pieces;
    pieces.reserve(size_t(selection.size()));
    // The last piece is the start when the current cell lies in none of them.
    int start = int(selection.size()) - 1;
    for (int i = 0; i < selection.size(); ++i) {
        const QItemSelectionRange &r = selection.at(i);
        pieces.emplace_back(r.left(), r.top(), r.width(), r.height());
        if (current.isValid() && r.contains(current))
            start = i;
    }
    QRect range = pieces[size_t(start)];
    std::vector<bool> used(pieces.size(), false);
    used[size_t(start)] = true;
    for (bool grown = true; grown;) {
        grown = false;
        // The reach grows by one cell on each side, so pieces that touch join, diagonally too. The
        // loop repeats until a pass adds nothing.
        const QRect reach = range.adjusted(-1, -1, 1, 1);
        for (size_t i = 0; i < pieces.size(); ++i) {
            if (!used[i] && reach.intersects(pieces[i])) {
                used[i] = true;
                range = range.united(pieces[i]);
                grown = true;
            }
        }
    }
    return range;
}

void HtmlGrid::SetSelection(const QRect &range)
{
    // The range is normalized and clipped to the grid; an empty result changes nothing.
    const QRect r = range.normalized().intersected(QRect(0, 0, ColCount(), RowCount()));
    if (r.isEmpty())
        return;
    // Like the classic grid: the anchor is the top left, the current cell the bottom right.
    d->silentCurrentChange = true;
    // The silent flag is set and reset by hand around these calls, so this programmatic change
    // emits no CellSelected.
    selectionModel()->setCurrentIndex(m_model->index(r.bottom(), r.right()),
                                      QItemSelectionModel::NoUpdate);
    selectionModel()->select(QItemSelection(m_model->index(r.top(), r.left()),
                                            m_model->index(r.bottom(), r.right())),
                             QItemSelectionModel::ClearAndSelect);
    d->silentCurrentChange = false;
}

void HtmlGrid::SelectCell(int col, int row)
{
    if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount())
        return;
    // This is not silenced, unlike SetSelection, so CellSelected is emitted when the current cell
    // changes.
    selectionModel()->setCurrentIndex(m_model->index(row, col), QItemSelectionModel::ClearAndSelect);
}

void HtmlGrid::SetDisjointSelection(bool allowed)
{
    setSelectionMode(allowed ? QAbstractItemView::ExtendedSelection
                             : QAbstractItemView::ContiguousSelection);
}

// ---------------------------------------------------------------- hints

void HtmlGrid::SetHintsForLargeText(bool on) { d->hints = on; }
bool HtmlGrid::HintsForLargeText() const { return d->hints; }

bool HtmlGrid::TextFits(int col, int row) const
{
    // Cells outside the grid and empty cells count as fitting.
    if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount())
        return true;
    const QRect block = MergedRect(col, row);
    const HtmlGridCell *cell = m_model->CellAt(block.left(), block.top());
    if (!cell || cell->text.isEmpty())
        return true;
    int width = 0, height = 0;
    for (int c = block.left(); c <= block.right(); ++c)
        width += columnWidth(c);
    for (int r = block.top(); r <= block.bottom(); ++r)
        height += rowHeight(r);
    // The area is the block's summed column widths and row heights, less one pixel for the grid
    // line when it is shown.
    const int gridLine = showGrid() ? 1 : 0;
    return d->delegate->TextFits(*cell, QSize(width - gridLine, height - gridLine), font());
}

QString HtmlGrid::HintText(int col, int row) const
{
    if (!d->hints || TextFits(col, row))
        return QString();
    // The hint is the plain text of the block's top-left cell.
    return PlainText(Cell(col, row));
}

// ---------------------------------------------------------------- export

void HtmlGrid::SetTexts(const HtmlGridText *texts, int count)
{
    // texts holds count entries with UTF-8 text. An entry spanning more than one cell also merges
    // its block, splitting any blocks it overlaps.
    for (int i = 0; i < count; ++i) {
        const HtmlGridText &t = texts[i];
        SetCell(t.col, t.row, QString::fromUtf8(t.text));
        if (t.cols > 1 || t.rows > 1)
            MergeCells(t.col, t.row, t.cols, t.rows);
    }
}

QString HtmlGrid::ToHtmlTable() const
{
    QString html;
    html += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n");
    const int rows = RowCount();
    const int cols = ColCount();
    for (int r = 0; r < rows; ++r) {
        html += QStringLiteral("<tr>");
        for (int c = 0; c < cols; ++c) {
            const QRect block = MergedRect(c, r);
            if (block.left() != c || block.top() != r)
                continue; // covered by a block written before
            html += QStringLiteral("<td");
            // A block of 2 columns and 3 rows gives colspan="2" rowspan="3".
            if (block.width() > 1)
                html += QStringLiteral(" colspan=\"%1\"").arg(block.width());
            if (block.height() > 1)
                html += QStringLiteral(" rowspan=\"%1\"").arg(block.height());
            // Attributes come from the block's top-left cell, the one whose text the grid shows.
            const HtmlGridCell *cell = m_model->CellAt(c, r);
            if (cell && cell->background.isValid())
                html += QStringLiteral(" bgcolor=\"%1\"")
                            .arg(HtmlEscapedAttribute(cell->background.name()));
            // Centering wins when both horizontal flags are set.
            if (cell && (cell->alignment & Qt::AlignHCenter))
                html += QStringLiteral(" align=\"center\"");
            else if (cell && (cell->alignment & Qt::AlignRight))
                html += QStringLiteral(" align=\"right\"");
            // The cell's own text look, so that the table reads as the grid does.
            QStringList style;
            if (cell && cell->fontColor.isValid())
                style << QStringLiteral("color:") + cell->fontColor.name();
            if (cell && cell->fontSize > 0)
                style << QStringLiteral("font-size:%1pt").arg(cell->fontSize);
            if (cell && cell->bold)
                style << QStringLiteral("font-weight:bold");
            if (!style.isEmpty())
                html += QStringLiteral(" style=\"%1\"").arg(HtmlEscapedAttribute(style.join(QLatin1Char(';'))));
            html += QLatin1Char('>');
            // The text is written as it stands, so its markup becomes part of the table.
            if (cell)
                html += cell->text;
            html += QStringLiteral("</td>");
        }
        html += QStringLiteral("</tr>\n");
    }
    html += QStringLiteral("</table>\n");
    return html;
}

bool HtmlGrid::SaveToHtml(const QString &fileName) const
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed or
    // short write leaves any old file as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QString doc = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
                                 "</head>\n<body>\n");
    doc += ToHtmlTable();
    doc += QStringLiteral("</body>\n</html>\n");
    const QByteArray bytes = doc.toUtf8();
    if (file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}

QString HtmlGrid::PlainText(const QString &fragment)
{
    // Breaks are normalized first, so the only line ends left come from real breaks and <br> tags:
    // "a<br/>b &amp; c" gives "a", a line break, then "b & c".
    QString s = NormalizedBreaks(fragment);
    static const QRegularExpression br(QStringLiteral("<br\\s*/?>"),
                                       QRegularExpression::CaseInsensitiveOption);
    s.replace(br, QStringLiteral("\n"));
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    // Tags are removed before entities are decoded, so an encoded "&lt;b&gt;" survives as the text
    // "<b>".
    s.remove(tag);
    return DecodeEntities(s);
}

QString HtmlGrid::ToQtRichText(const QString &fragment)
{
    // Qt knows only the HTML sizes 1 to 7 in size=""; point sizes go into a style.
    static const QRegularExpression fontTag(QStringLiteral("<(font)\\b([^>]*)>"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression sizeAttr(
        QStringLiteral("\\s*\\bsize\\s*=\\s*(?:\"\\s*([0-9]+(?:\\.[0-9]+)?)\\s*pt\\s*\"|'\\s*([0-9]+(?:\\.[0-9]+)?)\\s*pt\\s*'|([0-9]+(?:\\.[0-9]+)?)pt\\b)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression styleAttr(QStringLiteral("\\bstyle\\s*=\\s*\"([^\"]*)\""),
                                              QRegularExpression::CaseInsensitiveOption);
    const QString s = NormalizedBreaks(fragment);
    QString out;
    out.reserve(s.size() + 32);
    int last = 0;
    auto it = fontTag.globalMatch(s);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += s.mid(last, m.capturedStart() - last);
        QString attrs = m.captured(2);
        // Only sizes given in points are converted, quoted or bare; a plain HTML size such as
        // size="3" is left for Qt.
        const QRegularExpressionMatch size = sizeAttr.match(attrs);
        if (size.hasMatch()) {
            QString points = size.captured(1);
            if (points.isEmpty())
                points = size.captured(2);
            if (points.isEmpty())
                points = size.captured(3);
            // The size attribute is removed together with its leading blanks, and its value goes
            // in front of an existing style or into a new one. Example: <font size="12pt"
            // color="red"> becomes <font color="red" style="font-size:12pt">.
            attrs.remove(size.capturedStart(), size.capturedLength());
            const QString css = QStringLiteral("font-size:%1pt").arg(points);
            const QRegularExpressionMatch style = styleAttr.match(attrs);
            if (style.hasMatch())
                attrs.insert(style.capturedStart(1), css + QLatin1Char(';'));
            else
                attrs += QStringLiteral(" style=\"%1\"").arg(css);
        }
        out += QLatin1Char('<') + m.captured(1) + attrs + QLatin1Char('>');
        last = m.capturedEnd();
    }
    out += s.mid(last);
    // A break placed after the closing tags of its line would take the grid's default font and
    // make the line as high as that font; inside the tags it has the line's own size.
    static const QRegularExpression closingThenBreak(QStringLiteral("((?:</[A-Za-z]+[ \\t]*>)+)\\n"));
    // Example: "x</font>\n" becomes "x\n</font>" here and "x<br></font>" on the next line.
    out.replace(closingThenBreak, QStringLiteral("\n\\1"));
    out.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return out;
}

// ---------------------------------------------------------------- diagnostics

int HtmlGrid::StoredCellCount() const { return m_model->StoredCellCount(); }

qint64 HtmlGrid::StorageBytes() const
{
    // A map node holds the key, the rectangle and three pointers plus colour.
    return m_model->StorageBytes() + qint64(d->merges.size()) * 64;
}

HtmlGrid::RenderCacheStatistics HtmlGrid::CacheStatistics() const
{
    const HtmlGridDelegate::Statistics s = d->delegate->CacheStatistics();
    RenderCacheStatistics r;
    r.textHits = s.textHits;
    r.textMisses = s.textMisses;
    r.pictureHits = s.pictureHits;
    r.pictureMisses = s.pictureMisses;
    return r;
}

void HtmlGrid::ClearRenderCaches() { d->delegate->ClearCaches(); }

// ---------------------------------------------------------------- events

bool HtmlGrid::MouseActive() const { return d->mouseActive; }

void HtmlGrid::mousePressEvent(QMouseEvent *event)
{
    // Set before the base handler and the signal run, so code reacting to the press sees the mouse
    // as active.
    d->mouseActive = true;
    // A right click opens the context menu for the program's selection; like the classic grid it
    // leaves the grid's selection alone.
    if (event->button() != Qt::RightButton)
        QTableView::mousePressEvent(event);
    int col, row;
    // Emitted for every press, also outside any cell, with -1 for both coordinates then.
    MouseToCell(event->position().toPoint(), col, row);
    emit GridMouseDown(event, col, row);
}

void HtmlGrid::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::RightButton)
        QTableView::mouseReleaseEvent(event);
    int col, row;
    MouseToCell(event->position().toPoint(), col, row);
    emit GridMouseUp(event, col, row);
    // Cleared only after GridMouseUp, so its handlers still see the mouse as active.
    d->mouseActive = false;
}

void HtmlGrid::mouseMoveEvent(QMouseEvent *event)
{
    QTableView::mouseMoveEvent(event);
    int col, row;
    MouseToCell(event->position().toPoint(), col, row);
    emit GridMouseMove(event, col, row);
}

void HtmlGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableView::mouseDoubleClickEvent(event);
    int col, row;
    // Only a left double click on a cell reports CellDblClicked.
    if (event->button() == Qt::LeftButton && MouseToCell(event->position().toPoint(), col, row))
        emit CellDblClicked(col, row);
}

void HtmlGrid::keyPressEvent(QKeyEvent *event)
{
    // The KeyDownHandler callback comes first, and a true result consumes the key. Otherwise the
    // event reaches GridKeyDown unaccepted, and a handler that accepts it stops the view's
    // navigation and editing.
    if (KeyDownHandler && KeyDownHandler(event)) {
        event->accept();
        return;
    }
    event->ignore();
    emit GridKeyDown(event);
    if (event->isAccepted())
        return;
    QTableView::keyPressEvent(event);
}

void HtmlGrid::keyReleaseEvent(QKeyEvent *event)
{
    // Works like key presses: a GridKeyUp handler that accepts the event keeps it from the view.
    event->ignore();
    emit GridKeyUp(event);
    if (event->isAccepted())
        return;
    QTableView::keyReleaseEvent(event);
}

void HtmlGrid::keyboardSearch(const QString &)
{
    // Typing starts an edit or does nothing; it never jumps to a cell whose markup happens to
    // begin with the typed letter.
}

bool HtmlGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // No editor opens unless the CanEditCell callback is set and agrees for this cell.
    if (!index.isValid() || !CanEditCell || !CanEditCell(index.column(), index.row()))
        return false;
    const bool started = QTableView::edit(index, trigger, event);
    // Remembered only when an editor is actually open.
    if (started && state() == EditingState)
        d->editing = index;
    return started;
}

bool HtmlGrid::IsEditing() const { return state() == EditingState; }

void HtmlGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // The index is taken and cleared before the base call. An edit ended with RevertModelCache
    // reports no CellEdited.
    const QPersistentModelIndex edited = d->editing;
    d->editing = QPersistentModelIndex();
    QTableView::closeEditor(editor, hint);
    if (edited.isValid() && hint != QAbstractItemDelegate::RevertModelCache)
        emit CellEdited(edited.column(), edited.row());
}

bool HtmlGrid::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        int col, row;
        QString hint;
        // Only a cell whose text does not fit, with hints on, gets a tip; otherwise any tip being
        // shown is hidden.
        if (MouseToCell(help->pos(), col, row))
            hint = HintText(col, row);
        if (hint.isEmpty()) {
            QToolTip::hideText();
        } else {
            // The tip's area is the block's rect, so moving inside the block keeps the tip.
            const QRect block = MergedRect(col, row);
            // The hint is the cell's plain text; the tool tip would take markup in it for rich text.
            QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(hint, Qt::WhiteSpaceNormal), viewport(),
                               visualRect(m_model->index(block.top(), block.left())));
        }
        // Tool tip events always stop here, so the view shows no tip of its own.
        return true;
    }
    return QTableView::viewportEvent(event);
}

// ---------------------------------------------------------------- frozen rows and columns

QModelIndex HtmlGrid::indexAt(const QPoint &pos) const
{
    int col, row;
    if (!MouseToCell(pos, col, row))
        return QModelIndex();
    // Any point in a merged block gives the block's top-left index, and frozen cells are found at
    // their unscrolled places.
    const QRect block = MergedRect(col, row);
    return m_model->index(block.top(), block.left());
}

QRect HtmlGrid::visualRect(const QModelIndex &index) const
{
    // Spans must be current before the base computes the rects of merged cells.
    SyncViewSpans();
    QRect r = QTableView::visualRect(index);
    if (!index.isValid() || r.isNull())
        return r;
    // The base places cells by the scroll position, so a frozen cell is moved back by the offset.
    // Example: with a vertical offset of 120, row 0 returns from y -120 to 0.
    if (index.row() < d->fixedRows)
        r.translate(0, verticalOffset());
    if (index.column() < d->fixedCols)
        r.translate(horizontalOffset(), 0);
    return r;
}

QRegion HtmlGrid::visualRegionForSelection(const QItemSelection &selection) const
{
    SyncViewSpans();
    // Selected frozen cells may stand elsewhere than the view thinks; repaint all of it then.
    if ((d->fixedRows > 0 && verticalOffset() > 0) || (d->fixedCols > 0 && horizontalOffset() > 0))
        return QRegion(viewport()->rect());
    return QTableView::visualRegionForSelection(selection);
}

void HtmlGrid::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!index.isValid())
        return;
    SyncViewSpans();
    QScrollBar *vertical = verticalScrollBar();
    QScrollBar *horizontal = horizontalScrollBar();
    // The scroll values are kept so that the base's scrolling can be undone for a frozen index.
    const int keepV = vertical->value();
    const int keepH = horizontal->value();
    QTableView::scrollTo(index, hint);
    // A frozen cell is always in view; a scrolled one must not end up under the frozen band.
    if (index.row() < d->fixedRows) {
        vertical->setValue(keepV);
    } else if (d->fixedRows > 0) {
        // Steps back one scroll unit at a time until the cell's top clears the band or scrolling
        // reaches its start; the columns below work the same way.
        const int band = FrozenExtent(verticalHeader(), d->fixedRows);
        while (vertical->value() > vertical->minimum()
               && QTableView::visualRect(index).top() < band)
            vertical->setValue(vertical->value() - 1);
    }
    if (index.column() < d->fixedCols) {
        horizontal->setValue(keepH);
    } else if (d->fixedCols > 0) {
        const int band = FrozenExtent(horizontalHeader(), d->fixedCols);
        while (horizontal->value() > horizontal->minimum()
               && QTableView::visualRect(index).left() < band)
            horizontal->setValue(horizontal->value() - 1);
    }
}

void HtmlGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // Moving the pixels would move the frozen band along with the rest.
    if (d->fixedRows > 0 || d->fixedCols > 0)
        viewport()->update();
}

void HtmlGrid::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    // Spans must be current for the base to select whole blocks.
    SyncViewSpans();
    QTableView::setSelection(rect, command);
}

QModelIndex HtmlGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    SyncViewSpans();
    // Spans must be current before the base moves the cursor.
    return QTableView::moveCursor(cursorAction, modifiers);
}

void HtmlGrid::paintEvent(QPaintEvent *event)
{
    // Spans are synced first and the base paints the scrolled cells. The frozen bands are painted
    // over them only when scrolling has displaced them.
    SyncViewSpans();
    QTableView::paintEvent(event);
    const int fixedRows = qMin(d->fixedRows, RowCount());
    const int fixedCols = qMin(d->fixedCols, ColCount());
    const bool rowsMoved = fixedRows > 0 && verticalOffset() > 0;
    const bool colsMoved = fixedCols > 0 && horizontalOffset() > 0;
    if (!rowsMoved && !colsMoved)
        return;

    QPainter painter(viewport());
    const QRect view = viewport()->rect();
    const int bandHeight = FrozenExtent(verticalHeader(), fixedRows);
    const int bandWidth = FrozenExtent(horizontalHeader(), fixedCols);
    const int gridSize = showGrid() ? 1 : 0;
    QStyleOptionViewItem base;
    initViewItemOption(&base);
    const QColor gridColor = QColor::fromRgba(
        QRgb(style()->styleHint(QStyle::SH_Table_GridLineColor, &base, this)));
    const QModelIndex current = currentIndex();

    // rowAt and columnAt give -1 beyond the last section, which here means the first or last one.
    auto firstLast = [](int first, int last, int count, int &a, int &b) {
        a = first < 0 ? 0 : first;
        b = last < 0 ? count - 1 : last;
    };
    int firstRow, lastRow, firstCol, lastCol;
    firstLast(rowAt(0), rowAt(view.height() - 1), RowCount(), firstRow, lastRow);
    firstLast(columnAt(0), columnAt(view.width() - 1), ColCount(), firstCol, lastCol);

    // Paints the cells of rows r0..r1 and columns c0..c1 into clip; frozen coordinates where asked.
    auto band = [&](const QRect &clip, int r0, int r1, int c0, int c1, bool fixedX, bool fixedY) {
        if (clip.isEmpty() || r0 > r1 || c0 > c1)
            return;
        painter.save();
        painter.setClipRect(clip);
        painter.fillRect(clip, palette().brush(QPalette::Base));
        QSet<quint64> drawn;
        for (int r = r0; r <= r1; ++r) {
            for (int c = c0; c <= c1; ++c) {
                // A block is drawn once per band from its top-left cell, even when that cell lies
                // outside the band's range, so a block starting above the first visible row is
                // still drawn, clipped.
                const QRect block = MergedRect(c, r);
                if (IsBlock(block)) {
                    // Packs top and left into one number, so each block is drawn once.
                    const quint64 key = (quint64(quint32(block.top())) << 32) | quint32(block.left());
                    if (drawn.contains(key))
                        continue;
                    drawn.insert(key);
                }
                // Frozen axes use the unscrolled section positions, the other axes the view's
                // scrolled positions.
                const int x = fixedX ? horizontalHeader()->sectionPosition(block.left())
                                     : columnViewportPosition(block.left());
                const int y = fixedY ? verticalHeader()->sectionPosition(block.top())
                                     : rowViewportPosition(block.top());
                int w = 0, h = 0;
                for (int i = block.left(); i <= block.right(); ++i)
                    w += columnWidth(i);
                for (int i = block.top(); i <= block.bottom(); ++i)
                    h += rowHeight(i);
                // Blocks made only of hidden sections are skipped.
                if (w <= 0 || h <= 0)
                    continue;
                const QModelIndex index = m_model->index(block.top(), block.left());
                QStyleOptionViewItem option = base;
                option.rect = QRect(x, y, w - gridSize, h - gridSize);
                // Selection and focus are taken from the selection model and the current index,
                // not from the base option.
                option.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
                if (selectionModel()->isSelected(index))
                    option.state |= QStyle::State_Selected;
                if (index == current && hasFocus())
                    option.state |= QStyle::State_HasFocus;
                itemDelegate()->paint(&painter, option, index);
                // Grid lines are drawn along the right and bottom edges of each painted block.
                if (gridSize) {
                    painter.setPen(gridColor);
                    painter.drawLine(x + w - 1, y, x + w - 1, y + h - 1);
                    painter.drawLine(x, y + h - 1, x + w - 1, y + h - 1);
                }
            }
        }
        painter.restore();
    };
    // The left band comes first, then the top band, then the corner where both meet, so the corner
    // shows the cells frozen in both directions on top.
    if (colsMoved)
        band(QRect(0, 0, bandWidth, view.height()), firstRow, lastRow, 0, fixedCols - 1, true, false);
    if (rowsMoved)
        band(QRect(0, 0, view.width(), bandHeight), 0, fixedRows - 1, firstCol, lastCol, false, true);
    if (rowsMoved || colsMoved)
        band(QRect(0, 0, bandWidth, bandHeight), 0, fixedRows - 1, 0, fixedCols - 1, true, true);
}
