#pragma once
#include <QColor>
#include <QImage>
#include <QRect>
#include <QTableView>
#include <functional>

class HtmlGridModel;

// A fixed text of a form-like grid: its cell, the block it spans and the text (UTF-8).
struct HtmlGridText {
    int col, row, cols, rows;
    const char *text;
};
class QMouseEvent;
class QKeyEvent;

// A string grid whose cell texts are small HTML fragments, in the manner of the classic string
// grid components the program's pages are written for. Coordinates are always (column, row),
// counted from 0, as in Cells[col][row].
//
// Cell texts are stored exactly as the program writes them; for drawing, the delegate translates
// what Qt's rich text does not know (font size="8pt", CR LF line breaks). Rendered documents are
// cached per text and width so that large pages scroll smoothly.
class HtmlGrid : public QTableView {
    Q_OBJECT
public:
    explicit HtmlGrid(QWidget *parent = nullptr);
    ~HtmlGrid() override;

    // ---- size ----
    int RowCount() const;
    void SetRowCount(int rows);          // removing rows drops their cells, merges and objects
    int ColCount() const;
    void SetColCount(int cols);
    void AddRow();                       // one more row at the end
    void RemoveRows(int firstRow, int count);
    void SetFixedRows(int rows);         // frozen rows that stay in view (0: none)
    void SetFixedCols(int cols);         // frozen columns that stay in view (0: none)
    int FixedRows() const;
    int FixedCols() const;

    // ---- content ----
    QString Cell(int col, int row) const;
    void SetCell(int col, int row, const QString &text);
    // Text from data (names, notes, stations, numbers, typed entries) as part of a cell
    // fragment: it shows literally, never as markup.
    static QString Escaped(const QString &text);
    void ClearRow(int row);              // texts, colours, pictures and merges of the row
    void ClearCell(int col, int row);
    // A cell covered by a merged block reads as the block's text, so the right half of a
    // two-column object shows (and compares equal to) the text of its left half.
    // The row object (the program keeps the row's train here, as the cell object of column 0).
    void *CellObject(int col, int row) const;
    void SetCellObject(int col, int row, void *object);

    // ---- look ----
    void SetCellColor(int col, int row, const QColor &background); // invalid colour: default
    QColor CellColor(int col, int row) const;
    void SetCellBrushStyle(int col, int row, Qt::BrushStyle style); // e.g. Qt::VerPattern hatch
    Qt::BrushStyle CellBrushStyle(int col, int row) const;
    void SetCellFontColor(int col, int row, const QColor &color);
    QColor CellFontColor(int col, int row) const;
    void SetCellFontSize(int col, int row, int pointSize);          // 0: default
    void SetCellBold(int col, int row, bool bold);
    void SetCellAlignment(int col, int row, Qt::Alignment alignment);
    // One picture per cell, drawn centred and stretched to the cell (less the padding), with its
    // background colour transparent when asked. Not owned: the presenter keeps its pictures.
    void SetCellPicture(int col, int row, const QImage *picture, bool transparent, int padding);
    const QImage *CellPicture(int col, int row) const;
    void RemoveCellPicture(int col, int row);

    // ---- geometry ----
    void SetColWidth(int col, int width);
    int ColWidth(int col) const;
    void SetRowHeight(int row, int height);
    int RowHeightAt(int row) const;
    void SetDefaultColWidth(int width);
    void SetDefaultRowHeight(int height);

    // ---- merged cells ----
    // Merges a block starting at (col, row); a later request that overlaps an earlier block
    // replaces the overlapped blocks.
    void MergeCells(int col, int row, int cols, int rows);
    // Writes each text into its cell and merges its block when it spans more than one cell.
    void SetTexts(const HtmlGridText *texts, int count);
    template <int N>
    void SetTexts(const HtmlGridText (&texts)[N]) { SetTexts(texts, N); }
    void SplitCell(int col, int row);
    bool IsMergedCell(int col, int row) const;     // part of a block larger than one cell
    QRect MergedRect(int col, int row) const;      // x = col, y = row of the block; 1x1 if none
    // Maps a point in viewport coordinates to a cell; false outside any cell.
    bool MouseToCell(const QPoint &viewportPos, int &col, int &row) const;

    // ---- selection ----
    // The selected range (left = first column, top = first row). Single-cell after a click.
    QRect Selection() const;
    void SetSelection(const QRect &range);
    void SelectCell(int col, int row);
    // Disjoint selection with Ctrl+click.
    void SetDisjointSelection(bool allowed);
    // True between a mouse press on the grid and its release: selection changes then come from
    // the mouse, whose handlers keep their own account of the range.
    bool MouseActive() const;

    // ---- editing ----
    // Asked before an in-place edit starts; no callback = nothing editable.
    std::function<bool(int col, int row)> CanEditCell;
    bool IsEditing() const;              // an in-place editor is open
    // Asked before a row is deleted through the grid (Ctrl+Del on a row); no callback = never.
    std::function<bool(int row)> CanDeleteRow;
    // The grid's own row deletion: removes the row when CanDeleteRow allows it. No key is bound to
    // it, since Ctrl+Del belongs to the main window's train deletion; the owner calls it.
    bool DeleteRow(int row);

    // Asked first on every key press; returns true when it consumed the key (the grid then does
    // nothing more with it). The program moves its own selection with the arrow keys this way.
    std::function<bool(QKeyEvent *event)> KeyDownHandler;

    // ---- hints ----
    void SetHintsForLargeText(bool on); // tool tip with the whole text when it does not fit
    bool HintsForLargeText() const;
    bool TextFits(int col, int row) const;
    // The tool tip the cell shows: its plain text when hints are on and it does not fit, else "".
    QString HintText(int col, int row) const;

    // ---- export ----
    // The grid as an HTML table: every row and column, merged blocks as spans, background, text
    // colour, size, weight and alignment of each cell. Cell texts are HTML fragments already and
    // go in as they are.
    QString ToHtmlTable() const;
    bool SaveToHtml(const QString &fileName) const;

    // Plain text of a cell fragment (tags removed, &nbsp; as blank, CR LF as line break).
    static QString PlainText(const QString &fragment);
    // The fragment as Qt's rich text understands it (size="8pt" -> style="font-size:8pt", ...).
    static QString ToQtRichText(const QString &fragment);

    // ---- diagnostics (tests, benchmarks) ----
    int StoredCellCount() const;   // cells that hold anything; empty cells cost nothing
    qint64 StorageBytes() const;   // estimated heap use of the stored cells and merges
    struct RenderCacheStatistics {
        int textHits = 0, textMisses = 0, pictureHits = 0, pictureMisses = 0;
    };
    RenderCacheStatistics CacheStatistics() const;
    void ClearRenderCaches();      // also resets the statistics

    // Frozen rows and columns are painted over the scrolled cells; these keep hit tests and
    // editor positions in step with what is shown.
    QModelIndex indexAt(const QPoint &pos) const override;
    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    void keyboardSearch(const QString &search) override;
    using QTableView::edit;

signals:
    // Not emitted by SetSelection (a range set by the program), but by SelectCell, clicks and keys.
    void CellSelected(int col, int row);                 // the current cell changed
    void CellDblClicked(int col, int row);
    void CellEdited(int col, int row);                   // an in-place edit ended
    void GridMouseDown(QMouseEvent *event, int col, int row); // col/row -1 outside cells
    void GridMouseUp(QMouseEvent *event, int col, int row);
    void GridMouseMove(QMouseEvent *event, int col, int row);
    // Emitted after KeyDownHandler declined the key. The event reaches the connected handlers
    // ignored; one that consumes the key calls event->accept(), and the grid's own handling is
    // then skipped. Keys left ignored get the grid's handling (editing, Tab, arrows, ...).
    void GridKeyDown(QKeyEvent *event);
    void GridKeyUp(QKeyEvent *event);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent *event) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;

protected slots:
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void AddViewSpan(const QRect &block);
    void RemoveViewSpan(const QRect &block);
    void DropViewSpans();
    void SyncViewSpans() const;

    HtmlGridModel *m_model;
    struct Private;
    Private *d;
};
