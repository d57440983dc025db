/*
 * Turns one train-row object into its drawing: a list of page items in millimetres, relative to
 * the object's own slot. Every position and size comes from the configuration's geometry table and
 * every colour from its colour table. Create copies both tables, then a Builder appends items in
 * drawing order: wagon() for wagons (body by class, class digit, upper deck, number badge, deck
 * bar, running days, pictograms) or other() for the remaining objects, then the extra destination.
 * A missing geometry key reads as 0 and only marks the build as failed, which Create reports
 * afterwards. Place copies the items onto a row band, and TORGraphicStore owns the containers and
 * links each object to its own.
 */
#include "print/TORGraphicContainer.h"

#include "app/TConfiguration.h"
#include "model/TORWaggon.h"
#include "platform/Fonts.h"
#include "platform/Messages.h"
#include "print/PosterCheck.h"

namespace {

const QString kArial = QStringLiteral("Arial");

// Short when the object's Length is 1, Variant when DiffWidthIndex is 1, Long otherwise; kindName
// turns it into the SHORT, SHORT18 or LONG part of the geometry keys.
enum class WagonKind { Short, Variant, Long };
// Normal places a pictogram in the plain slots or slot 16; Upper and Lower read the REGIO_TOP_ and
// REGIO_BOTTOM_ slot keys of a double-deck wagon.
enum class Deck { Normal, Upper, Lower };

// One row of the class table: the first row whose texts the wagon's Type contains wins.
struct ClassRow {
    // Both texts are tested with contains, so the one-character text2 matches any Type holding
    // that character anywhere; a Type holding both "2" and "h" therefore takes the class 2 row,
    // because that row comes first.
    const char *text1;
    const char *text2;
    const char *colorKey;
    int fillNo;   // colour value number of the fill (0 = single colour)
    int secondNo; // value number of the second colour, -1 = none
    // Only non-short bodies honour it: they are drawn as two halves, one in the fill and one in
    // the second colour.
    bool twoColoured;
    // The digit printed on a non-short body; an empty text prints none.
    const char *number;
    // Adds the deck bar, sends Symbols to the upper deck and SymbolsRegio to the lower one, and
    // (except for class h) draws an upper-deck half in the second colour.
    bool doubleDeck;
};

// Searched top to bottom, so a row placed earlier shadows any later row that also matches.
const ClassRow kClasses[] = {
    {"1. Kl", "1", "CMYK_WAGGONCLASS_1", 0, -1, false, "1", false},
    {"2. Kl", "2", "CMYK_WAGGONCLASS_2", 0, -1, false, "2", false},
    {"3. Kl", "3", "CMYK_WAGGONCLASS_3", 1, 2, true, "", false},
    {"4. Kl", "4", "CMYK_WAGGONCLASS_4", 1, 2, true, "", false},
    {"5. Kl", "5", "CMYK_WAGGONCLASS_5", 0, -1, false, "", false},
    {"6. Kl", "6", "CMYK_WAGGONCLASS_6", 1, 2, true, "", false},
    {"7. Kl", "7", "CMYK_WAGGONCLASS_7", 1, 2, true, "", false},
    {"8. Kl", "8", "CMYK_WAGGONCLASS_8", 0, -1, false, "", false},
    {"b. Kl", "b", "CMYK_WAGGONCLASS_b", 0, -1, false, "", false},
    {"c. Kl", "c", "CMYK_WAGGONCLASS_c", 0, -1, false, "", false},
    {"e. Kl", "e", "CMYK_WAGGONCLASS_e", 0, -1, false, "", false},
    {"g. Kl", "g", "CMYK_WAGGONCLASS_g", 0, -1, false, "", false},
    {"a", "a", "CMYK_GREY", 0, -1, false, "", false},
    {"9", "9", "CMYK_WAGGONCLASS_9", 0, -1, false, "", false},
    {"h. Kl", "h", "CMYK_WAGGONCLASS_h", 0, -1, false, "2", true},
    // The "i" body is drawn in the second colour; its upper deck then takes the first.
    {"i. Kl", "i", "CMYK_WAGGONCLASS_i", 2, 1, false, "", true},
};

// Returns a pointer into the static table, or null when no row matches; wagon() then fills the
// body orange and leaves the second colour invalid.
const ClassRow *matchClass(const QString &type)
{
    for (const ClassRow &row : kClasses)
        if (type.contains(QLatin1String(row.text1)) || type.contains(QLatin1String(row.text2)))
            return &row;
    return nullptr;
}

// Small pictograms are drawn at 6 pt without a white field. Z is small except at positions 16 and
// 17, and the listed capitals are always small.
bool isSmallPictogram(QChar ch, int position)
{
    if (ch == QLatin1Char('Z'))
        return position != 16 && position != 17;
    return QStringLiteral("QSRIOPGHJ").contains(ch);
}

// A limitation day of "0" (or none at all) means the wagon runs every day.
bool noDay(const QString &day) { return day.isEmpty() || day == QLatin1String("0"); }

} // namespace

// Built once on first use; the returned reference stays valid for the rest of the program, as do
// those of the two messages below.
const QString &TORGraphicContainer::MsgNoIni()
{
    static const QString text =
        QStringLiteral("Achtung: Fehler beim Lesen der INI-Daten. Keine Zugsymbole aufgebaut!");
    return text;
}

const QString &TORGraphicContainer::MsgSymbolFailed()
{
    static const QString text = QStringLiteral("Achtung: Fehler beim Aufbau der Wagensymbole !");
    return text;
}

const QString &TORGraphicContainer::MsgDiffDestFailed()
{
    static const QString text =
        QStringLiteral("Achtung: Zusatz - Zugziel nicht richtig initialisiert !");
    return text;
}

// Draws into the container it was given: every helper appends to c.items, so later calls paint
// over earlier ones. wagon() sets kind, fill, second and hasNumber before it places the
// pictograms, which read them.
struct TORGraphicContainer::Builder {
    Builder(TORGraphicContainer &container, const TORWaggon &waggon) : c(container), w(waggon) {}

    TORGraphicContainer &c;
    const TORWaggon &w;
    bool missing = false; // a geometry key was not in the settings

    // Stays Long for objects built by other(), which never reads it.
    WagonKind kind = WagonKind::Long;
    QColor fill, second;
    bool hasNumber = false;

    // Returns 0 for a key missing from the copied geometry and sets missing, so drawing goes on
    // with zeros and Create decides afterwards.
    double g(const QString &key)
    {
        const auto it = c.settings.constFind(key);
        if (it == c.settings.constEnd()) {
            missing = true;
            return 0;
        }
        return it.value();
    }
    double g(const char *key) { return g(QLatin1String(key)); }
    // Falls back to mid grey for an unconfigured colour and, unlike g, flags nothing.
    QColor color(const char *key, int valueNo = 0) const
    {
        return c.colors.value(TConfiguration::ColorKey(QLatin1String(key), valueNo),
                              QColor(128, 128, 128));
    }
    QColor black() const { return color("CMYK_BLACK"); }

    // Returns the appended item so callers can set its role or box at once; the reference is only
    // good until the next append, which may move the list's storage.
    PageItem &rect(double left, double top, double width, double height, const QColor &brush,
                   const QColor &pen = QColor(), PageItem::Role role = PageItem::Body)
    {
        c.items.append(PageItem::MakeRect(QRectF(left, top, width, height), brush, pen));
        c.items.last().role = role;
        return c.items.last();
    }
    // With the default zero width and height the label's box has no size.
    PageItem &label(double left, double top, const QString &text, const QString &family, double pt,
                    const QColor &colour, double width = 0, double height = 0)
    {
        c.items.append(PageItem::MakeLabel(QRectF(left, top, width, height), text, family, pt, colour));
        return c.items.last();
    }

    QString kindName() const
    {
        switch (kind) {
        case WagonKind::Short: return QStringLiteral("SHORT");
        case WagonKind::Variant: return QStringLiteral("SHORT18");
        case WagonKind::Long: break;
        }
        return QStringLiteral("LONG");
    }
    // ICON_<area><TOP|LEFT>_POS<slot>_<kind>_<SHAPE|LABEL>
    double slotKey(const QString &area, const char *axis, int slot, const QString &kindText,
                   const char *part)
    {
        // Area "", axis "TOP", slot 3, kind "LONG" and part "SHAPE" give ICON_TOP_POS3_LONG_SHAPE;
        // area "REGIO_TOP_" with slot 1 on a short wagon and part "LABEL" gives
        // ICON_REGIO_TOP_TOP_POS1_SHORT_LABEL.
        return g(QStringLiteral("ICON_%1%2_POS%3_%4_%5")
                     .arg(area, QLatin1String(axis), QString::number(slot), kindText,
                          QLatin1String(part)));
    }

    // Items are appended in this order: body, class digit, upper deck, number badge, deck bar,
    // running days, pictograms, lower-deck pictograms. Each later item lies over the earlier ones.
    void wagon()
    {
        // A Length of 1 wins over DiffWidthIndex, so a short wagon never becomes the variant.
        if (w.Length == 1)
            kind = WagonKind::Short;
        else if (w.DiffWidthIndex == 1)
            kind = WagonKind::Variant;
        const ClassRow *row = matchClass(w.Type);
        fill = row ? color(row->colorKey, row->fillNo) : QColor(250, 120, 8);
        second = row && row->secondNo >= 0 ? color(row->colorKey, row->secondNo) : QColor();
        const bool doubleDeck = row && row->doubleDeck;
        // Class h keeps the deck bar and the deck routing of its symbols but gets no upper-deck
        // rectangle.
        const bool isH = doubleDeck && *row->text2 == 'h';

        // Body
        const qsizetype bodyFirst = c.items.size();
        if (kind == WagonKind::Short) {
            rect(g("BACKGROUNDWAGON_SHAPE_LEFT_SHORT"), g("BACKGROUNDWAGON_SHAPE_TOP_SHORT"),
                 w.ShortWidth, g("SIZE_Wagon_Short_HEIGHT"), fill);
        } else if (row && row->twoColoured) {
            const bool variant = kind == WagonKind::Variant;
            // The variant's width comes from the geometry, the long wagon's from the object
            // itself. With a width of 40 the first half is 20 wide; the second half takes its own
            // configured left and width.
            const double width = variant ? g("SIZE_Wagon_Long_WIDTH_1") : w.LongWidth;
            const double height = g("SIZE_Wagon_Long_HEIGHT");
            QColor first = fill, other = second;
            // With align 2 the colours swap, so the second colour goes to the left half.
            if (w.WaggonAlign == 2)
                std::swap(first, other);
            // Exact half: whole-millimetre rounding would leave a visible gap between the halves.
            rect(g("BACKGROUNDWAGON_SHAPE1_LEFT_LONG"), g("BACKGROUNDWAGON_SHAPE1_TOP_LONG"),
                 width / 2, height, first);
            rect(g(variant ? "BACKGROUNDWAGON_SHAPE2_LEFT_LONG_2" : "BACKGROUNDWAGON_SHAPE2_LEFT_LONG"),
                 g("BACKGROUNDWAGON_SHAPE2_TOP_LONG"),
                 g(variant ? "BACKGROUNDWAGON_SHAPE2_WIDTH_LONG_2" : "BACKGROUNDWAGON_SHAPE2_WIDTH_LONG"),
                 height, other);
        } else {
            rect(g("BACKGROUNDWAGON_SHAPE_LEFT_LONG"), g("BACKGROUNDWAGON_SHAPE_TOP_LONG"),
                 w.LongWidth, g("SIZE_Wagon_Long_HEIGHT"), fill);
        }
        // Ends as the bounding box of the one or two body rectangles just drawn.
        QRectF body;
        for (qsizetype i = bodyFirst; i < c.items.size(); ++i)
            body = body.united(c.items.at(i).mm);
        // White on the dark class colours; on a light one (first class yellow) it would vanish.
        if (kind != WagonKind::Short && row && *row->number) {
            PageItem &digit = label(g("BACKGROUNDWAGON_LABLE_LEFT_LONG"), g("BACKGROUNDWAGON_LABLE_TOP_LONG"),
                                    QLatin1String(row->number), kArial, 12,
                                    PosterCheck::ReadableOn(body.isEmpty() ? QColor(Qt::white) : fill, black()));
            // The box ties the digit to the body it stands on; it stays unset when the body has no
            // area.
            digit.role = PageItem::ClassNumber;
            if (!body.isEmpty())
                digit.box = body;
        }

        // The upper deck of class "i" comes before the number, which must stay on top.
        const double deckWidth = !doubleDeck                  ? 0
                                 : kind == WagonKind::Short   ? g("SIZE_Wagon_Short_WIDTH")
                                 : kind == WagonKind::Variant ? g("SIZE_Wagon_Long_WIDTH_1")
                                                              : g("SIZE_Wagon_Long_WIDTH");
        // Only class i reaches this: its upper half is painted in the second colour over the body.
        if (doubleDeck && !isH) {
            const double height = kind == WagonKind::Short     ? g("SIZE_Wagon_Short_HEIGHT")
                                  : kind == WagonKind::Variant ? g("SIZE_Wagon_Long_HEIGHT_1")
                                                               : g("SIZE_Wagon_Long_HEIGHT");
            // The variant uses the short wagon's left and top keys here.
            if (kind == WagonKind::Long)
                rect(g("BACKGROUNDWAGON_SHAPE_LEFT_LONG"), g("BACKGROUNDWAGON_SHAPE_TOP_LONG"), deckWidth,
                     height / 2, second);
            else
                rect(g("BACKGROUNDWAGON_SHAPE_LEFT_SHORT"), g("BACKGROUNDWAGON_SHAPE_TOP_SHORT"), deckWidth,
                     height / 2, second);
        }

        // Wagon number
        const QString no = w.No.trimmed();
        // Types containing a 9 and wagons with a blank number get no badge; hasNumber also moves
        // or drops pictograms in pictogram().
        hasNumber = !w.Type.contains(QLatin1Char('9')) && !no.isEmpty();
        if (hasNumber) {
            const bool isShort = kind == WagonKind::Short;
            // Only the short kind uses the small badge; the variant takes the long wagon's keys.
            const QRectF badge =
                isShort ? QRectF(g("WAGONICON_SHAPE_LEFT_SHORT"), g("WAGONICON_SHAPE_TOP_SHORT"),
                                 g("ICON_WagonBackgroud_WIDTH_SMALL"), g("ICON_WagonBackgroud_Height_SMALL"))
                        : QRectF(g("WAGONICON_SHAPE_LEFT_LONG"), g("WAGONICON_SHAPE_TOP_LONG"),
                                 g("ICON_WagonBackgroud_WIDTH"), g("ICON_WagonBackgroud_Height"));
            rect(badge.left(), badge.top(), badge.width(), badge.height(), Qt::white, QColor(), PageItem::Other);
            label(g(isShort ? "WAGONICON_LABEL_LEFT_SHORT" : "WAGONICON_LABEL_LEFT_LONG"),
                  g(isShort ? "WAGONICON_LABEL_TOP_SHORT" : "WAGONICON_LABEL_TOP_LONG"),
                  QStringLiteral("i"), Fonts::PictogramFamily(), isShort ? 28 : 33, black());
            // The number label is as wide as the badge and centred in it.
            PageItem &nr = label(g(isShort ? "WAGONICON_NR_LEFT_SHORT" : "WAGONICON_NR_LEFT_LONG"),
                                 g(isShort ? "WAGONICON_NR_TOP_SHORT" : "WAGONICON_NR_TOP_LONG"),
                                 no, kArial, 12, black(),
                                 g(isShort ? "ICON_WagonBackgroud_WIDTH_SMALL" : "ICON_WagonBackgroud_WIDTH"));
            nr.alignment = Qt::AlignHCenter | Qt::AlignTop;
            nr.role = PageItem::WagonNumber;
            nr.box = badge;
        }

        // Deck bar of the double-deck classes
        if (doubleDeck)
            rect(0, g("POSITION_Regio_TOP"), deckWidth, g("POSITION_Regio_HEIGHT"), black());

        // Train limitation
        const bool limited = !noDay(w.From());
        if (limited) {
            // From "Mo", AndOr "und" and To "Fr" give "Mo und Fr"; a To of "0" leaves just "Mo".
            QString text = w.From().left(2);
            if (!noDay(w.To()))
                text += QLatin1Char(' ') + w.AndOr.left(3) + QLatin1Char(' ') + w.To().left(2);
            // Uses the geometry of position 17, the slot beside the U pictogram's slot 16.
            const QRectF box(g("ICON_LEFT_POS17_LONG_LABEL"), g("ICON_TOP_POS17_LONG_LABEL"),
                             g("ICON_Width_POS17_LONG_LABEL"), g("ICON_Height_POS17_LONG_LABEL"));
            // Coloured for what it stands on: the body, or the paper when it sits above it.
            const QColor beneath = body.contains(box.center()) ? fill : QColor(Qt::white);
            PageItem &item = label(box.left(), box.top(), text, kArial, g("ICON_SIZE_POS17_LONG_LABEL"),
                                   PosterCheck::ReadableOn(beneath, black()), box.width(), box.height());
            item.wordWrap = true;
            item.role = PageItem::RunningDays;
            item.box = box;
        }

        // Symbols
        const QString symbols = w.Symbols.trimmed();
        // shifted makes the symbols after a U move up one position; placedAny tells the stacking
        // bar whether a symbol came before it.
        bool shifted = false, placedAny = false;
        // Blanks are skipped but keep their position, so "A B" puts B at position 3. After a U,
        // "UAB" puts A at 1 and B at 2.
        for (int i = 0; i < symbols.size(); ++i) {
            const QChar ch = symbols.at(i);
            if (ch == QLatin1Char(' '))
                continue;
            const int p = i + 1 - (shifted ? 1 : 0);
            // On a limited wagon a U falls through to the other branches and is drawn as an
            // ordinary pictogram.
            if ((ch == QLatin1Char('U') || ch == QLatin1Char('u')) && !limited) {
                pictogram(ch, 16, Deck::Normal);
                shifted = true;
            } else if (doubleDeck) {
                pictogram(ch, p, Deck::Upper);
            } else if (ch == QLatin1Char('Z') && no.isEmpty()) {
                stackingBar(placedAny);
            } else {
                pictogram(ch, p, Deck::Normal);
            }
            placedAny = true;
        }

        // Lower deck
        if (doubleDeck) {
            // The lower deck counts its own positions and knows no U shift.
            const QString lower = w.SymbolsRegio.trimmed();
            for (int i = 0; i < lower.size(); ++i)
                if (lower.at(i) != QLatin1Char(' '))
                    pictogram(lower.at(i), i + 1, Deck::Lower);
        }
    }

    // Full width when the bar is the first symbol, otherwise a shorter bar; the long wagon then
    // gets two pieces, the second at its own configured left.
    void stackingBar(bool afterSymbol)
    {
        const double top = g("POSITION_DoubleStack_TOP");
        const double height = g("POSITION_DoubleStack_HEIGHT");
        switch (kind) {
        case WagonKind::Short:
            rect(0, top, g(afterSymbol ? "SIZE_Wagon_Short_DoubleStack_Half_WIDTH" : "SIZE_Wagon_Short_WIDTH"),
                 height, black());
            break;
        case WagonKind::Variant:
            rect(0, top,
                 g(afterSymbol ? "SIZE_Wagon_Short_DoubleStack_Half_WIDTH_1" : "SIZE_Wagon_Long_WIDTH_1"),
                 height, black());
            break;
        case WagonKind::Long:
            if (afterSymbol) {
                rect(0, top, g("SIZE_Wagon_Long_DoubleStack_Half_WIDTH"), height, black());
                rect(g("SIZE_Wagon_Long_DoubleStack_Half2_LEFT"), top,
                     g("SIZE_Wagon_Long_DoubleStack_Half2_WIDTH"), height, black());
            } else {
                rect(0, top, g("SIZE_Wagon_Long_WIDTH"), height, black());
            }
            break;
        }
    }

    // Positions 16 and 17 are fixed labels. Positions 1 to 4 read the slot keys of the deck and
    // kind, possibly after moving or dropping the slot. A white field is drawn unless the
    // pictogram is small, and C or f get a red overlay.
    void pictogram(QChar ch, int p, Deck deck)
    {
        const QString caption(ch);
        const QString family = Fonts::PictogramFamily();
        // A label only, with no field, and its size taken from the geometry.
        if (p == 16 || p == 17) {
            const char *top = p == 16 ? "ICON_TOP_POS16_LONG_LABEL" : "ICON_TOP_POS17_LONG_LABEL";
            const char *left = p == 16 ? "ICON_LEFT_POS16_LONG_LABEL" : "ICON_LEFT_POS17_LONG_LABEL";
            const char *size = p == 16 ? "ICON_SIZE_POS16_LONG_LABEL" : "ICON_SIZE_POS17_LONG_LABEL";
            label(g(left), g(top), caption, family, g(size), black()).role = PageItem::Pictogram;
            return;
        }
        double shapeLeft = 0, shapeTop = 0, labelLeft = 0, labelTop = 0;
        if (p >= 1 && p <= 4) {
            // The slot whose keys are read; it differs from p only when a badge moves the
            // pictogram down.
            int slot = p;
            QString area;
            if (deck == Deck::Normal) {
                if (kind != WagonKind::Long && hasNumber) {
                    // The number field takes the upper slots; 1 and 2 move down, 3 and 4 go.
                    if (p >= 3)
                        return;
                    slot = p + 2;
                }
            } else {
                // A short double-deck wagon has room for two pictograms per deck only; the upper
                // deck of a numbered 18,4 m wagon leaves the number field free.
                if (p >= 3 && (kind == WagonKind::Short
                               || (kind == WagonKind::Variant && deck == Deck::Upper && hasNumber)))
                    return;
                // The plain deck keeps an empty area, giving keys like ICON_TOP_POS1_LONG_SHAPE.
                area = deck == Deck::Upper ? QStringLiteral("REGIO_TOP_") : QStringLiteral("REGIO_BOTTOM_");
            }
            const QString k = kindName();
            shapeTop = slotKey(area, "TOP", slot, k, "SHAPE");
            shapeLeft = slotKey(area, "LEFT", slot, k, "SHAPE");
            labelTop = slotKey(area, "TOP", slot, k, "LABEL");
            labelLeft = slotKey(area, "LEFT", slot, k, "LABEL");
        }
        const bool small = isSmallPictogram(ch, p);
        if (!small)
            rect(shapeLeft, shapeTop, g("ICON_WIDTH"), g("ICON_HEIGHT"), Qt::white, QColor(), PageItem::PictogramField);
        const bool isC = ch == QLatin1Char('C'), isF = ch == QLatin1Char('f');
        // C gets a grey field with a black outline over the white one.
        if (isC)
            rect(shapeLeft, shapeTop, g("ICON_WIDTH"), g("ICON_HEIGHT"), color("CMYK_GREY"), black(),
                 PageItem::PictogramField);
        // A pictogram on its own field hides nothing beyond that field.
        label(labelLeft, labelTop, caption, family, small ? 6 : 13, black()).role =
            small ? PageItem::Pictogram : PageItem::Other;
        // Only C and f carry the red overlay.
        if (!isC && !isF)
            return;

        // The overlay starts at the label and, on the plain deck, shifts by configured offsets. A
        // long C at position 1 adds TOP_POINT and TOP_POINT_C to its top and LEFT_POINT and
        // LEFT_POINT_C to its left; at position 4 only the two base offsets apply. On a deck it
        // sits at the label itself.
        double top = labelTop, left = labelLeft;
        if (deck == Deck::Normal) {
            const bool isShort = kind == WagonKind::Short;
            if (isC) {
                top += g("WACONICON_COLOR_LABEL_TOP_POINT");
                left += g("WACONICON_COLOR_LABEL_LEFT_POINT");
                if (isShort) {
                    if (p == 1)
                        top += g("WACONICON_COLOR_LABEL_TOP_POINT_C2");
                    if (p == 1 || p == 2)
                        left += g("WACONICON_COLOR_LABEL_LEFT_POINT_C2");
                } else {
                    if (p == 1 || p == 3)
                        top += g("WACONICON_COLOR_LABEL_TOP_POINT_C");
                    if (p == 1 || p == 2)
                        left += g("WACONICON_COLOR_LABEL_LEFT_POINT_C");
                }
            } else {
                top += g("WACONICON_COLOR_LABEL_TOP_NOSMOKE");
                left += g("WACONICON_COLOR_LABEL_LEFT_NOSMOKE");
                if (isShort) {
                    if (p == 1) {
                        left += g("WACONICON_COLOR_LABEL_LEFT_NOSMOKE_C");
                        top += g("WACONICON_COLOR_LABEL_TOP_NOSMOKE_C2");
                    } else if (p == 2) {
                        left += g("WACONICON_COLOR_LABEL_LEFT_NOSMOKE_C2");
                    }
                } else if (p == 1 || p == 3) {
                    top += g("WACONICON_COLOR_LABEL_TOP_NOSMOKE_C");
                }
            }
        }
        // A red ~ for C and a red _ for f, in a 15 by 15 box.
        label(left, top, isC ? QStringLiteral("~") : QStringLiteral("_"), family, 13,
              color("CMYK_TRAFFICRED"), 15, 15);
    }

    // Draws a white slot with a caption for objects that are not wagons; "&lt;" is the HTML escape
    // of "<" and is printed as "<".
    void other()
    {
        const bool arrow = w.Type == QLatin1String("&lt;") || w.Type == QLatin1String("<") ||
                           w.Type == QLatin1String(">");
        const QString caption = w.Type == QLatin1String("&lt;") ? QStringLiteral("<") : w.Type;
        const QString family = Fonts::PictogramFamily();
        // Short objects place arrows and the Ü type at positions of their own; long objects use
        // one label position for every caption.
        if (w.Length == 1) {
            rect(g("LOC_SHAPE_LEFT_SHORT"), g("LOC_SHAPE_TOP_SHORT"), g("SIZE_Wagon_Short_WIDTH"),
                 g("SIZE_Wagon_Short_HEIGHT"), Qt::white);
            if (arrow)
                label(g("LOC_LABEL_LEFT_ARROW"), g("LOC_LABEL_TOP_ARROW"), caption, family, 20, black());
            else
                label(g(w.Type == QStringLiteral("Ü") ? "LOC_LABEL_LEFT_SHORT_REGIO" : "LOC_LABEL_LEFT_SHORT"),
                      g("LOC_LABEL_TOP_SHORT"), caption, family, g("LOC_SHORT_SIZE"), black());
        } else {
            rect(g("LOC_SHAPE_LEFT_LONG"), g("LOC_SHAPE_TOP_LONG"), g("SIZE_Wagon_Long_WIDTH"),
                 g("SIZE_Wagon_Long_HEIGHT"), Qt::white);
            label(g("LOC_LABEL_LEFT_LONG"), g("LOC_LABEL_TOP_LONG"), caption, family,
                  g("LOC_LONG_SIZE"), black());
        }
    }

    // A blank destination returns before any key is read, so it can never set missing.
    void additionalDestination()
    {
        const QString dest = w.DiffDest.trimmed();
        if (dest.isEmpty())
            return;
        label(g("TRAIN_DEST_LABEL_LEFT"), g("TRAIN_DEST_LABEL_TOP"), dest, kArial, 10, black(), 200).role =
            PageItem::ExtraDestination;
    }
};

// Drops the old items first. Without an object or any geometry it reports the error and builds
// nothing.
bool TORGraphicContainer::Create(const TConfiguration &cfg)
{
    items.clear();
    if (!object || cfg.Geometry.isEmpty()) {
        Messages::Error(MsgNoIni());
        return false;
    }
    // The Builder reads only these copies, not the configuration itself.
    settings = cfg.Geometry;
    colors = cfg.Colors;
    Builder b(*this, *object);
    if (object->IsWaggon)
        b.wagon();
    else
        b.other();
    // missing is never cleared, so the second check fires only for a key the destination read.
    if (b.missing) {
        Messages::Error(MsgSymbolFailed());
        return false;
    }
    b.additionalDestination();
    if (b.missing) {
        Messages::Error(MsgDiffDestFailed());
        return false;
    }
    return true;
}

// Each item is copied and shifted; the container's own items stay at the slot's origin, so Place
// can run again for another position.
void TORGraphicContainer::Place(QList<PageItem> &rowBand, bool suppressed, double left,
                                double top) const
{
    if (suppressed)
        return;
    // No reserve here: a band takes every object of a train in turn, and reserving the exact
    // size each time would copy the whole band once per object.
    for (PageItem item : items) {
        item.Translate(left, top);
        rowBand.append(item);
    }
}

TORGraphicContainer *TORGraphicStore::Create(TORWaggon *object, const TConfiguration &cfg)
{
    // operator[] adds an empty slot for a new object or returns the existing one; assigning the
    // new container frees the old one.
    std::unique_ptr<TORGraphicContainer> &slot = m_containers[object];
    slot = std::make_unique<TORGraphicContainer>(object);
    // Linked before building, so the object points at its container even when Create fails; the
    // result is never null.
    object->Graphic = slot.get();
    slot->Create(cfg);
    return slot.get();
}

// Clears Graphic only where it still points at this store's container and leaves any other link
// alone. The keys are dereferenced, so the objects must outlive this call.
void TORGraphicStore::Free()
{
    for (auto &entry : m_containers)
        if (entry.first->Graphic == entry.second.get())
            entry.first->Graphic = nullptr;
    m_containers.clear();
}
