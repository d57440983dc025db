#pragma once
#include <QCache>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QTextDocument>

class HtmlGridModel;
struct HtmlGridCell;

// Draws the cells of HtmlGrid: background and hatch, picture, rich text. Laid-out documents and
// prepared pictures are kept in bounded caches; a page of some thousand rows repeats most of its
// texts, and laying out rich text is by far the dearest part of a paint.
class HtmlGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    HtmlGridDelegate(HtmlGridModel *model, QObject *parent);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;

    // The document of a cell laid out for the given width (from the cache when possible). Valid
    // until the next call.
    QTextDocument *Document(const HtmlGridCell &cell, int width, const QFont &baseFont) const;
    // Whether the cell's text shows completely in a cell area of the given size.
    bool TextFits(const HtmlGridCell &cell, const QSize &area, const QFont &baseFont) const;

    struct Statistics {
        int textHits = 0;
        int textMisses = 0;
        int pictureHits = 0;
        int pictureMisses = 0;
    };
    Statistics CacheStatistics() const { return m_stats; }
    void ClearCaches();

private:
    QPixmap Picture(const QImage &image, bool transparent, const QSize &size) const;

    HtmlGridModel *m_model;
    mutable QCache<QString, QTextDocument> m_documents;
    mutable QCache<QString, QPixmap> m_pictures; // cost in KiB
    mutable Statistics m_stats;
};
