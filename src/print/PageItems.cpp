#include "print/PageItems.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <memory>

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
            painter.setFont(LabelFont(item, pixelsPerMm));
            painter.setPen(item.fontColor);
            painter.setBrush(Qt::NoBrush);
            const int flags = LabelFlags(item);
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

QFont LabelFont(const PageItem &item, double pixelsPerMm)
{
    QFont font(item.fontFamily);
    // Points are 1/72 inch; the device is addressed in pixels at the given resolution.
    font.setPixelSize(qMax(1, qRound(item.fontPt * 25.4 / 72.0 * pixelsPerMm)));
    font.setBold(item.bold);
    font.setItalic(item.italic);
    // Any letter spacing turns the ligatures off (kerning stays), so "ff" stays two letters that
    // a search finds; 1/64 pixel is the smallest step and changes no width that matters.
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.0 / 64);
    return font;
}

int LabelFlags(const PageItem &item)
{
    int flags = int(item.alignment) | Qt::TextDontClip;
    if (item.wordWrap)
        flags |= Qt::TextWordWrap;
    return flags;
}

QRectF LabelTextRect(const PageItem &item)
{
    if (item.kind != PageItem::Label || item.text.isEmpty())
        return QRectF();
    // Measured at a fine resolution and scaled back. A poster repeats most of its texts (wagon
    // numbers, stations, headings), so the laid-out size is kept per font, box and text.
    constexpr double kPixelsPerMm = 20;
    const int pixels = qMax(1, qRound(item.fontPt * 25.4 / 72.0 * kPixelsPerMm));
    const int flags = LabelFlags(item);
    const double boxW = item.mm.width() > 0 ? item.mm.width() * kPixelsPerMm : 1e6;
    const double boxH = item.mm.height() > 0 ? item.mm.height() * kPixelsPerMm : 1e6;
    QString key;
    key.reserve(item.fontFamily.size() + item.text.size() + 48);
    key += item.fontFamily;
    key += QLatin1Char('\x1f') + QString::number(pixels) + QLatin1Char(item.bold ? 'b' : '-')
           + QLatin1Char(item.italic ? 'i' : '-') + QString::number(flags) + QLatin1Char('/')
           + QString::number(boxW, 'g', 8) + QLatin1Char('x') + QString::number(boxH, 'g', 8) + QLatin1Char('\x1f');
    key += item.text;
    thread_local QHash<QString, QRectF> sizes;        // text rect relative to the box, in pixels
    thread_local QHash<QString, std::shared_ptr<QFontMetricsF>> metricsOf;
    auto it = sizes.constFind(key);
    QRectF r;
    if (it != sizes.constEnd()) {
        r = it.value();
    } else {
        const QString fontKey = item.fontFamily + QLatin1Char('\x1f') + QString::number(pixels)
                                + QLatin1Char(item.bold ? 'b' : '-') + QLatin1Char(item.italic ? 'i' : '-');
        std::shared_ptr<QFontMetricsF> &metrics = metricsOf[fontKey];
        if (!metrics)
            metrics = std::make_shared<QFontMetricsF>(LabelFont(item, kPixelsPerMm));
        r = metrics->boundingRect(QRectF(0, 0, boxW, boxH), flags, item.text);
        if (sizes.size() > 200000)
            sizes.clear();
        sizes.insert(key, r);
    }
    return QRectF(item.mm.left() + r.left() / kPixelsPerMm, item.mm.top() + r.top() / kPixelsPerMm,
                  r.width() / kPixelsPerMm, r.height() / kPixelsPerMm);
}
