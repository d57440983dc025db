#pragma once
#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

class QPainter;

// One element of a poster page: a filled rectangle, a transparent text label or a picture.
// Positions and sizes are millimetres on the page (or relative to an owner's origin until placed).
struct PageItem {
    enum Kind { Rect, Label, Picture };
    Kind kind = Rect;
    // Labels: an empty size means the text is drawn from the top left at its natural size;
    // a given width (and height) lays it out in that box.
    QRectF mm;
    QColor brush;            // Rect: fill colour; invalid = not filled
    QColor pen;              // Rect: outline colour; invalid = no outline
    QString text;            // Label
    QString fontFamily;      // Label
    double fontPt = 0;       // Label: point size
    bool bold = false;       // Label
    bool italic = false;     // Label
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop; // Label, within its box
    QColor fontColor = Qt::black; // Label
    bool wordWrap = false;   // Label: break lines at the box width
    QImage picture;          // Picture: scaled into mm

    // What the poster check needs to know about an item; painting ignores it.
    enum Role : quint8 {
        Other, Title, Heading, Time, TrainNumber, TrainName, Notes, Destination, WagonNumber,
        ClassNumber, RunningDays, ExtraDestination, Pictogram, PictogramField, Body, Footer,
        Sector, Legend
    };
    Role role = Other;
    QRectF box;              // Label: the box its text must stay in (page coordinates as mm)
    QString owner;           // what the item belongs to, e.g. "Gleis 1, 04.58 RB 18301"
    bool shortened = false;  // Label: the text was cut to fit its box

    // Moves the item and its box together.
    void Translate(double dx, double dy)
    {
        mm.translate(dx, dy);
        if (!box.isNull())
            box.translate(dx, dy);
    }

    static PageItem MakeRect(const QRectF &mm, const QColor &brush, const QColor &pen = QColor())
    {
        PageItem item;
        item.kind = Rect;
        item.mm = mm;
        item.brush = brush;
        item.pen = pen;
        return item;
    }
    static PageItem MakeLabel(const QRectF &mm, const QString &text, const QString &family,
                              double pt, const QColor &color)
    {
        PageItem item;
        item.kind = Label;
        item.mm = mm;
        item.text = text;
        item.fontFamily = family;
        item.fontPt = pt;
        item.fontColor = color;
        return item;
    }
};

// Millimetres per layout unit of the report geometry (9.45 units make a millimetre).
constexpr double kLayoutUnitsPerMm = 9.45;

// Paints the items in list order (later items lie on top) at the given resolution.
void PaintItems(QPainter &painter, const QList<PageItem> &items, double pixelsPerMm);

// The font a label is painted with at the given resolution. Ligatures stay off, so that words
// such as "Offenburg" remain searchable in the PDF.
QFont LabelFont(const PageItem &item, double pixelsPerMm);
// The flags a label is laid out with in its box.
int LabelFlags(const PageItem &item);
// The rectangle a label's text takes on the page (mm), as it is painted; a null rect for no text.
QRectF LabelTextRect(const PageItem &item);
