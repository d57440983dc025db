/*
 * Draws each grid cell from the model's stored cell in layers: the palette's base colour, the cell
 * background with its brush style, the stretched picture, the rich-text document, then a
 * translucent selection tint and a focus frame. Laid-out documents and prepared pixmaps are cached
 * in bounded QCaches, and hits and misses are counted for the statistics. paint and TextFits both
 * lay text out through Document with the same inset width, so a fit test warms the entry the next
 * paint uses. In-place editing uses a frameless line edit that reads and writes the EditRole.
 */
#include "platform/HtmlGridDelegate.h"
#include "platform/HtmlGrid.h"
#include "platform/HtmlGridModel.h"

#include <QAbstractTextDocumentLayout>
#include <QLineEdit>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

namespace {
// Room for the visible part of a large page several times over; each entry is one small document.
constexpr int kDocumentCacheEntries = 3000;
// Stretched pictures, in KiB.
constexpr int kPictureCacheKiB = 32 * 1024;
// Text keeps a little room from the grid lines at the sides; none above and below, so that the
// program's four-line cells of 8 points fit its 50-pixel rows.
constexpr int kTextInsetX = 2;

// A cell's document: no image, style sheet or other resource is ever fetched for it, whatever
// a cell text names (a local file, a URL).
class CellDocument : public QTextDocument {
protected:
    QVariant loadResource(int, const QUrl &) override { return QVariant(); }
};

// Alignment is stored as quint16. Only its horizontal bits are kept, and a value without any falls
// back to left: AlignVCenter alone gives AlignLeft.
Qt::Alignment HorizontalPart(quint16 alignment)
{
    const Qt::Alignment a = Qt::Alignment(alignment) & Qt::AlignHorizontal_Mask;
    return a ? a : Qt::AlignLeft;
}
} // namespace

// The document cache counts one per entry, so it holds at most 3000 documents; the picture cache's
// cost is in KiB, so it holds about 32 MiB of pixmaps.
HtmlGridDelegate::HtmlGridDelegate(HtmlGridModel *model, QObject *parent)
    : QStyledItemDelegate(parent), m_model(model), m_documents(kDocumentCacheEntries),
      m_pictures(kPictureCacheKiB)
{
}

// Deletes every cached document and pixmap, so any pointer obtained earlier from Document dangles
// afterwards.
void HtmlGridDelegate::ClearCaches()
{
    m_documents.clear();
    m_pictures.clear();
    m_stats = Statistics();
}

QTextDocument *HtmlGridDelegate::Document(const HtmlGridCell &cell, int width,
                                          const QFont &baseFont) const
{
    const Qt::Alignment halign = HorizontalPart(cell.alignment);
    QString key;
    // The key covers everything the layout depends on; the 0x1f separator keeps the text from
    // running into the numbers. Text "A", width 96, size 8, bold, left gives "A", 0x1f, then
    // "96/8/1/1/" followed by the font key.
    key.reserve(cell.text.size() + 48);
    key += cell.text;
    key += QChar(0x1f);
    key += QString::number(width) + QLatin1Char('/') + QString::number(cell.fontSize)
        + QLatin1Char('/') + QString::number(int(cell.bold)) + QLatin1Char('/')
        + QString::number(int(halign)) + QLatin1Char('/') + baseFont.key();
    // A later insert may evict this entry, hence the promise that the pointer lasts only until the
    // next call.
    if (QTextDocument *doc = m_documents.object(key)) {
        ++m_stats.textHits;
        return doc;
    }
    ++m_stats.textMisses;

    // The cache takes ownership once the document is inserted below.
    auto *doc = new CellDocument;
    doc->setUndoRedoEnabled(false);
    doc->setDocumentMargin(0);
    QFont font = baseFont;
    if (cell.fontSize > 0)
        font.setPointSize(cell.fontSize);
    if (cell.bold)
        font.setBold(true);
    doc->setDefaultFont(font);
    // The program breaks its lines itself; wrapping would push the lower lines out of the cell.
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setAlignment(halign);
    doc->setDefaultTextOption(option);
    doc->setHtml(HtmlGrid::ToQtRichText(cell.text));
    // The alignment is also merged into every block's format after parsing, so blocks built from
    // the HTML carry it too.
    if (halign != Qt::AlignLeft) {
        QTextCursor cursor(doc);
        cursor.select(QTextCursor::Document);
        QTextBlockFormat format;
        format.setAlignment(halign);
        cursor.mergeBlockFormat(format);
    }
    // A cell narrower than both insets gives a width of zero or less; a width of at least 1 keeps
    // the layout valid, and with NoWrap the text simply runs past it.
    doc->setTextWidth(qMax(1, width));
    // At a cost of 1 against a limit of 3000, the insert always keeps the document, so reading it
    // back returns it.
    m_documents.insert(key, doc, 1);
    return m_documents.object(key);
}

bool HtmlGridDelegate::TextFits(const HtmlGridCell &cell, const QSize &area,
                                const QFont &baseFont) const
{
    // An empty text always fits.
    if (cell.text.isEmpty())
        return true;
    // A 100-pixel cell leaves 96 pixels for the text.
    const int width = area.width() - 2 * kTextInsetX;
    QTextDocument *doc = Document(cell, width, baseFont);
    if (!doc)
        return false;
    // idealWidth is the widest line; with wrapping off it may exceed the text width.
    const qreal needed = doc->idealWidth();
    // Half a pixel of slack absorbs fractional widths: an ideal width of 96.4 still fits in 96.
    if (needed > width + 0.5)
        return false;
    // Lines are rounded up to whole pixels, so four lines of 8 points need 52 pixels; what counts
    // is that every line is readable, i.e. the baseline of the last one lies inside the cell.
    qreal bottom = doc->documentLayout()->documentSize().height();
    const QTextBlock last = doc->lastBlock();
    if (last.isValid() && last.layout() && last.layout()->lineCount() > 0) {
        const QTextLine line = last.layout()->lineAt(last.layout()->lineCount() - 1);
        // Example: a last line whose top lies at 39 with an ascent of 10 has its baseline at 49.
        // That fits a 50-pixel cell even though the document is taller.
        bottom = doc->documentLayout()->blockBoundingRect(last).top() + line.y() + line.ascent();
    }
    return bottom <= area.height() + 0.5;
}

QPixmap HtmlGridDelegate::Picture(const QImage &image, bool transparent, const QSize &size) const
{
    // QImage::cacheKey changes whenever the image is modified, so an edited picture gets a new
    // entry rather than a stale pixmap.
    const QString key = QString::number(image.cacheKey()) + QLatin1Char('/')
        + QString::number(int(transparent)) + QLatin1Char('/') + QString::number(size.width())
        + QLatin1Char('x') + QString::number(size.height());
    if (QPixmap *cached = m_pictures.object(key)) {
        ++m_stats.pictureHits;
        return *cached;
    }
    ++m_stats.pictureMisses;
    // Converting to ARGB32 lets pixel() be compared and scanlines be written as QRgb values.
    QImage prepared = image.convertToFormat(QImage::Format_ARGB32);
    // The null check guards pixel(0, 0) on an empty image.
    if (transparent && !prepared.isNull()) {
        // The picture's own background is the colour of its top-left pixel.
        const QImage mask = prepared.createMaskFromColor(prepared.pixel(0, 0), Qt::MaskInColor);
        for (int y = 0; y < prepared.height(); ++y) {
            QRgb *line = reinterpret_cast<QRgb *>(prepared.scanLine(y));
            for (int x = 0; x < prepared.width(); ++x) {
                // MaskInColor marks the pixels that match the corner colour with 1; they become
                // fully transparent black.
                if (mask.pixelIndex(x, y) == 1)
                    line[x] = 0;
            }
        }
    }
    // The picture is stretched to exactly the target size, ignoring its aspect ratio.
    prepared = prepared.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                   .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    auto *pixmap = new QPixmap(QPixmap::fromImage(prepared));
    // The copy is taken before the insert, which takes ownership of the pixmap.
    const QPixmap result = *pixmap;
    // The cost is the pixmap's bytes in KiB, at least 1: 200x50 pixels give 40000 bytes, which is
    // 39 KiB.
    const int kib = qMax(1, int(qint64(size.width()) * size.height() * 4 / 1024));
    m_pictures.insert(key, pixmap, kib);
    return result;
}

void HtmlGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    const HtmlGridCell *cell = m_model->CellAt(index.column(), index.row());
    const QRect rect = option.rect;
    painter->save();
    // Clipping to the cell keeps overflowing text and pictures out of neighbouring cells.
    painter->setClipRect(rect, Qt::IntersectClip);
    // Over the style's selection panel: the cell's own colours stay visible when selected.
    painter->fillRect(rect, option.palette.brush(QPalette::Base));
    if (cell) {
        if (cell->background.isValid())
            painter->fillRect(rect, QBrush(cell->background, Qt::BrushStyle(cell->brushStyle)));
        if (cell->picture && !cell->picture->isNull()) {
            // Padding 3 in a 40x20 cell gives a 34x14 target; a non-positive size draws no
            // picture.
            const QRect target = rect.adjusted(cell->padding, cell->padding, -cell->padding,
                                               -cell->padding);
            if (target.width() > 0 && target.height() > 0)
                painter->drawPixmap(target.topLeft(),
                                    Picture(*cell->picture, cell->transparent, target.size()));
        }
        if (!cell->text.isEmpty()) {
            // Same width as TextFits, so both share one cache entry.
            if (QTextDocument *doc = Document(*cell, rect.width() - 2 * kTextInsetX, option.font)) {
                const qreal height = doc->documentLayout()->documentSize().height();
                qreal top = rect.top();
                const Qt::Alignment valign =
                    Qt::Alignment(cell->alignment) & Qt::AlignVertical_Mask;
                // A 50-pixel cell with a 30-pixel document starts 10 pixels down; a taller
                // document gets a negative offset, and the clip cuts off both ends.
                if (valign & Qt::AlignVCenter)
                    top += (rect.height() - height) / 2;
                else if (valign & Qt::AlignBottom)
                    top += rect.height() - height;
                const int left = rect.left() + kTextInsetX;
                painter->translate(left, top);
                QAbstractTextDocumentLayout::PaintContext context;
                context.palette = option.palette;
                // The cell's font colour replaces the palette's text colour, which the layout uses
                // for text that has no colour of its own.
                context.palette.setColor(QPalette::Text, cell->fontColor.isValid()
                                                             ? cell->fontColor
                                                             : option.palette.color(QPalette::Text));
                // The clip is the cell rectangle in the translated coordinates, so the layout
                // skips lines outside the cell.
                context.clip = QRectF(rect.left() - left, rect.top() - top, rect.width(),
                                      rect.height());
                doc->documentLayout()->draw(painter, context);
                painter->translate(-left, -top);
            }
        }
    }
    // The tint goes over the content at alpha 90, so the cell's colours stay visible beneath it.
    if (option.state & QStyle::State_Selected) {
        QColor highlight = option.palette.color(QPalette::Highlight);
        highlight.setAlpha(90);
        painter->fillRect(rect, highlight);
    }
    if (option.state & QStyle::State_HasFocus) {
        painter->setPen(QPen(option.palette.color(QPalette::Highlight), 1));
        painter->setBrush(Qt::NoBrush);
        // Shrinking by one pixel keeps the right and bottom edges of the 1-pixel frame inside the
        // cell.
        painter->drawRect(rect.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

QWidget *HtmlGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                        const QModelIndex &) const
{
    auto *editor = new QLineEdit(parent);
    editor->setFrame(false);
    return editor;
}

void HtmlGridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    // The EditRole gives the plain text, so the user never edits markup.
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        line->setText(index.data(Qt::EditRole).toString());
}

void HtmlGridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                    const QModelIndex &index) const
{
    // Writing through the EditRole makes the model escape the typed text.
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        model->setData(index, line->text(), Qt::EditRole);
}
