#pragma once
#include <QPointer>
#include <QMouseEvent>
#include <QWidget>

class HtmlGrid;
class QCheckBox;
class QLabel;
class QSlider;
class QTabWidget;

// The zoom window: one cell of a track grid, enlarged. Follows the current cell of the active
// page's grid however it changes (mouse, keys, the program) and, when the cell is not fixed, the
// cell under the mouse. The right half of a two-column object shows the object.
class TFormZoom : public QWidget {
    Q_OBJECT
public:
    explicit TFormZoom(QWidget *parent = nullptr);

    // Track bar position 1..5 -> factor 3.5 .. 1.5.
    static double FactorForPosition(int position);
    // Every font size attribute (size="8pt") multiplied by the factor and rounded.
    static QString ScaleFontSizes(const QString &html, double factor);

    double Factor() const;
    // Shows the cell of the grid (a covered cell of a merged block shows the block); an invalid
    // cell empties the window.
    void ShowCell(HtmlGrid *grid, int col, int row);
    // Shows the current cell of the active page's grid, or nothing.
    void ShowCurrentCell();
    void ClearCell();
    // Follows the grids of the page control, including pages added later.
    void FollowGrids(QTabWidget *pageControl);

    HtmlGrid *ZoomGrid() const { return m_grid; }
    QSlider *FactorBar() const { return m_factor; }
    QLabel *FactorLabel() const { return m_factorLabel; }
    QLabel *CoordLabel() const { return m_coordLabel; }
    QCheckBox *OnlySelectedCell() const { return m_onlySelected; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void gridMouseMoved(QMouseEvent *event, int col, int row);

private:
    void connectGrids();
    void refresh();
    void fitCellToWindow();
    bool isOnActivePage(const HtmlGrid *grid) const;

    HtmlGrid *m_grid = nullptr;
    QSlider *m_factor = nullptr;
    QLabel *m_factorLabel = nullptr;
    QLabel *m_coordLabel = nullptr;
    QCheckBox *m_onlySelected = nullptr;
    QPointer<QTabWidget> m_pages;
    QPointer<HtmlGrid> m_source;
    QList<QPointer<HtmlGrid>> m_followed;
    int m_col = -1, m_row = -1;
};

class TMainForm;
// Zoom: shows or hides the window, created on first use beside the main window's right edge.
void ToggleZoomWindow(TMainForm *form);
TFormZoom *ZoomWindow(); // null until first shown
