#include "print/PageItems.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <unordered_map>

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
    // Measured at a fine resolution and scaled back; the metrics of one font are kept.
    constexpr double kPixelsPerMm = 20;
    struct Key {
        QString family;
        int pixels;
        bool bold, italic;
        bool operator==(const Key &o) const
        {
            return pixels == o.pixels && bold == o.bold && italic == o.italic && family == o.family;
        }
    };
    struct KeyHash {
        size_t operator()(const Key &k) const
        {
            return qHash(k.family) ^ (size_t(k.pixels) << 2) ^ (k.bold ? 1 : 0) ^ (k.italic ? 2 : 0);
        }
    };
    thread_local std::unordered_map<Key, QFontMetricsF, KeyHash> metricsCache;
    const QFont font = LabelFont(item, kPixelsPerMm);
    const Key key{item.fontFamily, font.pixelSize(), item.bold, item.italic};
    auto it = metricsCache.find(key);
    if (it == metricsCache.end())
        it = metricsCache.emplace(key, QFontMetricsF(font)).first;
    const QFontMetricsF &metrics = it->second;
    QRectF box(item.mm.left() * kPixelsPerMm, item.mm.top() * kPixelsPerMm, item.mm.width() * kPixelsPerMm,
               item.mm.height() * kPixelsPerMm);
    if (box.width() <= 0)
        box.setWidth(1e6);
    if (box.height() <= 0)
        box.setHeight(1e6);
    const QRectF r = metrics.boundingRect(box, LabelFlags(item), item.text);
    return QRectF(r.left() / kPixelsPerMm, r.top() / kPixelsPerMm, r.width() / kPixelsPerMm,
                  r.height() / kPixelsPerMm);
}
