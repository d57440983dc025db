#pragma once
#include <QPointer>
#include <QMouseEvent>
#include <QWidget>

class HtmlGrid;
class QCheckBox;
class QLabel;
class QSlider;
class QTabWidget;

// The zoom window: one cell of a track grid, enlarged. Follows the selected cell and, when the
// cell is not fixed, the cell under the mouse.
class TFormZoom : public QWidget {
    Q_OBJECT
public:
    explicit TFormZoom(QWidget *parent = nullptr);

    // Track bar position 1..5 -> factor 3.5 .. 1.5.
    static double FactorForPosition(int position);
    // Every font size attribute (size="8pt") multiplied by the factor and rounded.
    static QString ScaleFontSizes(const QString &html, double factor);

    double Factor() const;
    // Shows the cell of the grid; an invalid cell empties the window.
    void ShowCell(HtmlGrid *grid, int col, int row);
    void ClearCell();
    // Follows the grids of the page control, including pages added later.
    void FollowGrids(QTabWidget *pageControl);

    HtmlGrid *ZoomGrid() const { return m_grid; }
    QSlider *FactorBar() const { return m_factor; }
    QLabel *FactorLabel() const { return m_factorLabel; }
    QLabel *CoordLabel() const { return m_coordLabel; }
    QCheckBox *OnlySelectedCell() const { return m_onlySelected; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void gridCellSelected(int col, int row);
    void gridMouseMoved(QMouseEvent *event, int col, int row);

private:
    void connectGrids();
    void refresh();

    HtmlGrid *m_grid = nullptr;
    QSlider *m_factor = nullptr;
    QLabel *m_factorLabel = nullptr;
    QLabel *m_coordLabel = nullptr;
    QCheckBox *m_onlySelected = nullptr;
    QPointer<QTabWidget> m_pages;
    QPointer<HtmlGrid> m_source;
    int m_col = -1, m_row = -1;
};

class TMainForm;
// Zoom: shows or hides the window, created on first use beside the main window's right edge.
void ToggleZoomWindow(TMainForm *form);
TFormZoom *ZoomWindow(); // null until first shown
