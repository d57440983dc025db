#pragma once
#include <QLabel>

// One panel of the main window's status bar. It never paints beyond its own frame: a text wider
// than the panel is cut with "…" and shown whole as the panel's tool tip. The panel asks the
// status bar for the width its text needs, kept between its minimum and preferred widths, and
// can be squeezed down to its minimum width.
class TStatusPanel : public QLabel {
    Q_OBJECT
public:
    TStatusPanel(int minimumWidth, int preferredWidth, QWidget *parent = nullptr);

    // Sets the text and, as the tool tip, the whole text.
    void SetText(const QString &text);
    // Lets the panel grow beyond its maximum width as far as its text needs.
    void SetGrowsWithText(bool grows);
    // The panel width that shows the text whole in the given font.
    static int WidthFor(const QFont &font, const QString &text);
    // What the panel shows at its present width.
    QString ShownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect textRect() const;
    void applyMaximum();
    int m_preferred;
    int m_minimum;
    int m_designMaximum = QWIDGETSIZE_MAX;
    bool m_growsWithText = false;
};
