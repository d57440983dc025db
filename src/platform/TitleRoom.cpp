#include "platform/TitleRoom.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QLayout>
#include <QSpacerItem>

namespace TitleRoom {

int WidthFor(const QString &caption)
{
    // Title bars use a bold font, commonly no smaller than 10 pt, whatever the dialog's own.
    QFont font = QApplication::font();
    font.setBold(true);
    if (font.pointSizeF() < 10)
        font.setPointSizeF(10);
    constexpr int kIconAndButtons = 140;
    return QFontMetrics(font).horizontalAdvance(caption) + kIconAndButtons;
}

void Reserve(QLayout *layout, const QString &caption)
{
    if (!layout)
        return;
    const QMargins m = layout->contentsMargins();
    const int width = WidthFor(caption) - m.left() - m.right();
    layout->addItem(new QSpacerItem(qMax(0, width), 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
}

} // namespace TitleRoom
