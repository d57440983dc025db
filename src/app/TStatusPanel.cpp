/*
 * A QLabel used as a status-bar panel: SetText stores the text and repeats it as the tool tip, and
 * sizeHint asks for the WidthFor width of the text, clamped between the minimum and the preferred
 * width. paintEvent draws the sunken frame, then the text as one elided line inside the padded
 * contents. With growth on, each SetText raises the maximum width to what the text needs but never
 * below the maximum that was in place when growth was switched on, so SetGrowsWithText must come
 * after that maximum is set.
 */
#include "app/TStatusPanel.h"

#include <QPainter>
#include <QStyle>

namespace {
const int kTextPadding = 3; // each side, inside the frame
const int kFrameWidth = 1;  // of a sunken panel frame
} // namespace

int TStatusPanel::WidthFor(const QFont &font, const QString &text)
{
    // Text advance, plus padding and frame on both sides, plus 2: a 100-pixel text needs 110.
    return QFontMetrics(font).horizontalAdvance(text) + 2 * (kTextPadding + kFrameWidth) + 2;
}

TStatusPanel::TStatusPanel(int minimumWidth, int preferredWidth, QWidget *parent)
    : QLabel(parent), m_preferred(qMax(minimumWidth, preferredWidth)), m_minimum(minimumWidth)
{
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    setLineWidth(kFrameWidth);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void TStatusPanel::SetText(const QString &text)
{
    setText(text);
    setToolTip(text);
    applyMaximum();
    updateGeometry();
    update();
}

void TStatusPanel::SetGrowsWithText(bool grows)
{
    m_growsWithText = grows;
    m_designMaximum = maximumWidth();
    applyMaximum();
}

void TStatusPanel::applyMaximum()
{
    if (m_growsWithText)
        setMaximumWidth(qMax(m_designMaximum, WidthFor(font(), text())));
}

QRect TStatusPanel::textRect() const
{
    return contentsRect().adjusted(kTextPadding, 0, -kTextPadding, 0);
}

QString TStatusPanel::ShownText() const
{
    // One line, as the panel paints it.
    QString line = text();
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return fontMetrics().elidedText(line, Qt::ElideRight, qMax(0, textRect().width()));
}

QSize TStatusPanel::sizeHint() const
{
    return QSize(qBound(m_minimum, WidthFor(font(), text()), m_preferred), QLabel::sizeHint().height());
}

QSize TStatusPanel::minimumSizeHint() const
{
    return QSize(m_minimum, QLabel::minimumSizeHint().height());
}

void TStatusPanel::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event); // the sunken frame
    QPainter p(this);
    p.setClipRect(contentsRect());
    style()->drawItemText(&p, textRect(), int(alignment()), palette(), isEnabled(), ShownText(),
                          foregroundRole());
}
