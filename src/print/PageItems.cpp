#include "print/PageItems.h"

#include <QFont>
#include <QPainter>

void PaintItems(QPainter &painter, const QList<PageItem> &items, double pixelsPerMm)
{
    painter.save();
    for (const PageItem &item : items) {
        const QRectF r(item.mm.left() * pixelsPerMm, item.mm.top() * pixelsPerMm,
                       item.mm.width() * pixelsPerMm, item.mm.height() * pixelsPerMm);
        switch (item.kind) {
        case PageItem::Rect:
            painter.setPen(item.pen.isValid() ? QPen(item.pen) : QPen(Qt::NoPen));
            painter.setBrush(item.brush.isValid() ? QBrush(item.brush) : QBrush(Qt::NoBrush));
            painter.drawRect(r);
            break;
        case PageItem::Label: {
            if (item.text.isEmpty())
                break;
            QFont font(item.fontFamily);
            // Points are 1/72 inch; the device is addressed in pixels at the given resolution.
            font.setPixelSize(qMax(1, qRound(item.fontPt * 25.4 / 72.0 * pixelsPerMm)));
            font.setBold(item.bold);
            font.setItalic(item.italic);
            painter.setFont(font);
            painter.setPen(item.fontColor);
            painter.setBrush(Qt::NoBrush);
            int flags = int(item.alignment) | Qt::TextDontClip;
            if (item.wordWrap)
                flags |= Qt::TextWordWrap;
            QRectF box = r;
            // A label without a box grows from its top left corner.
            if (box.width() <= 0)
                box.setWidth(1e6);
            if (box.height() <= 0)
                box.setHeight(1e6);
            painter.drawText(box, flags, item.text);
            break;
        }
        case PageItem::Picture:
            if (!item.picture.isNull())
                painter.drawImage(r, item.picture);
            break;
        }
    }
    painter.restore();
}
