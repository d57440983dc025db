/*
 * Checks the page items that TORGraphicContainer builds for one train row object, using the
 * shipped configuration read once in initTestCase. Each case builds a TORWaggon with a chosen
 * type, length, number and symbol strings, calls Create, and compares the item list with expected
 * lines. describe turns items into text, and the helpers R and L format expected rectangles and
 * labels the same way from the same configuration keys, so a mismatch shows the item and field
 * that differ. Further cases cover error messages for missing keys, placing items onto a band, the
 * store that owns containers, and painting into an image.
 */
#include "TestSupport.h"
#include "app/TConfiguration.h"
#include "app/TORMain.h"
#include "model/TORWaggon.h"
#include "platform/AppPaths.h"
#include "platform/Messages.h"
#include "print/PageItems.h"
#include "print/TORGraphicContainer.h"

#include <QPainter>
#include <QtTest>
#include <memory>

namespace {

// Rounds to three decimals so that sums of several keys compare equal as text; e.g. 1.23456 gives
// qRound64(1234.56) = 1235, printed as 1.235.
QString num(double v) { return QString::number(qRound64(v * 1000) / 1000.0); }

// An invalid colour prints as "-", so "no pen" or "no brush" differs from any real colour, black
// included.
QString colorName(const QColor &c) { return c.isValid() ? c.toRgb().name() : QStringLiteral("-"); }

// One line per item, so a whole symbol compares as a list.
QString describe(const PageItem &item)
{
    // Rectangle lines carry geometry, brush and pen. Every other kind falls through to the label
    // format below.
    if (item.kind == PageItem::Rect)
        return QStringLiteral("R %1 %2 %3x%4 %5 pen %6")
            .arg(num(item.mm.left()), num(item.mm.top()), num(item.mm.width()), num(item.mm.height()),
                 colorName(item.brush), colorName(item.pen));
    // Labels add text, font family, point size and colour. " wrap" is appended only when word wrap
    // is on, so unwrapped labels end at the colour.
    return QStringLiteral("L %1 %2 %3x%4 '%5' %6 %7 %8%9")
        .arg(num(item.mm.left()), num(item.mm.top()), num(item.mm.width()), num(item.mm.height()),
             item.text, item.fontFamily, num(item.fontPt), colorName(item.fontColor),
             item.wordWrap ? QStringLiteral(" wrap") : QString());
}

// Keeps the item order, so expected lists must be written in the order the container emits items.
QStringList describe(const QList<PageItem> &items)
{
    QStringList lines;
    for (const PageItem &item : items)
        lines << describe(item);
    return lines;
}

} // namespace

class TestGraphics : public QObject {
    Q_OBJECT

private:
    // Keeps the temporary application directory alive for the whole run.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Read once in initTestCase. All helpers and data rows take their numbers and colours from it.
    TConfiguration m_cfg;

    // Fails the whole run on a key that was not read, so a misspelt key in an expected row stops
    // at once. It does not quietly compare against whatever Real returns for an unknown name.
    double k(const char *key) const
    {
        const QString name = QLatin1String(key);
        if (!m_cfg.Geometry.contains(name))
            qFatal("geometry key %s not read", key);
        return m_cfg.Real(name);
    }
    // valueNo picks one of several colours stored under a key; the two-coloured and double-deck
    // classes use 1 and 2.
    QColor c(const char *key, int valueNo = 0) const { return m_cfg.Color(QLatin1String(key), valueNo); }
    QColor black() const { return c("CMYK_BLACK"); }

    // Expected rectangle line. The default pen is an invalid colour, so it prints as "pen -".
    QString R(double l, double t, double w, double h, const QColor &brush, const QColor &pen = QColor()) const
    {
        return describe(PageItem::MakeRect(QRectF(l, t, w, h), brush, pen));
    }
    // Expected label line. Width and height default to 0 and wrapping to off, matching labels
    // sized by their text.
    QString L(double l, double t, const QString &text, const QString &family, double pt,
              const QColor &colour, double w = 0, double h = 0, bool wrap = false) const
    {
        PageItem item = PageItem::MakeLabel(QRectF(l, t, w, h), text, family, pt, colour);
        item.wordWrap = wrap;
        return describe(item);
    }
    // A 13 pt pictogram on its white field, at a slot of the pictogram table.
    QStringList icon(const QString &ch, const QString &area, int slot, const QString &kind) const
    {
        // Builds names such as ICON_LEFT_POS3_LONG_SHAPE, or ICON_REGIO_TOP_LEFT_POS1_LONG_SHAPE
        // when area is "REGIO_TOP_". These go straight to Real, without the presence check in k.
        auto key = [&](const char *axis, const char *part) {
            return m_cfg.Real(QStringLiteral("ICON_%1%2_POS%3_%4_%5")
                                  .arg(area, QLatin1String(axis), QString::number(slot), kind,
                                       QLatin1String(part)));
        };
        // The white field comes first and the 13 pt character second, matching the container's
        // drawing order.
        return {R(key("LEFT", "SHAPE"), key("TOP", "SHAPE"), k("ICON_WIDTH"), k("ICON_HEIGHT"), Qt::white),
                L(key("LEFT", "LABEL"), key("TOP", "LABEL"), ch, QStringLiteral("Ferno"), 13, black())};
    }
    // A small pictogram is a single 6 pt label with no white field behind it.
    QString smallIcon(const QString &ch, const QString &area, int slot, const QString &kind) const
    {
        // Only label positions exist for small pictograms, e.g. ICON_LEFT_POS4_LONG_LABEL.
        auto key = [&](const char *axis) {
            return m_cfg.Real(QStringLiteral("ICON_%1%2_POS%3_%4_LABEL")
                                  .arg(area, QLatin1String(axis), QString::number(slot), kind));
        };
        return L(key("LEFT"), key("TOP"), ch, QStringLiteral("Ferno"), 6, black());
    }
    // Three items: the white field, the "i" pictogram (28 pt short, 33 pt long), then the number
    // in Arial 12. The number is given the field's width so it can be centred.
    QStringList numberField(bool isShort, const QString &no) const
    {
        // The number is centred in its white field.
        if (isShort)
            return {R(k("WAGONICON_SHAPE_LEFT_SHORT"), k("WAGONICON_SHAPE_TOP_SHORT"),
                      k("ICON_WagonBackgroud_WIDTH_SMALL"), k("ICON_WagonBackgroud_Height_SMALL"), Qt::white),
                    L(k("WAGONICON_LABEL_LEFT_SHORT"), k("WAGONICON_LABEL_TOP_SHORT"), "i", "Ferno", 28, black()),
                    L(k("WAGONICON_NR_LEFT_SHORT"), k("WAGONICON_NR_TOP_SHORT"), no, "Arial", 12, black(),
                      k("ICON_WagonBackgroud_WIDTH_SMALL"))};
        // The long wagon uses the _LONG positions and the full-size field.
        return {R(k("WAGONICON_SHAPE_LEFT_LONG"), k("WAGONICON_SHAPE_TOP_LONG"), k("ICON_WagonBackgroud_WIDTH"),
                  k("ICON_WagonBackgroud_Height"), Qt::white),
                L(k("WAGONICON_LABEL_LEFT_LONG"), k("WAGONICON_LABEL_TOP_LONG"), "i", "Ferno", 33, black()),
                L(k("WAGONICON_NR_LEFT_LONG"), k("WAGONICON_NR_TOP_LONG"), no, "Arial", 12, black(),
                  k("ICON_WagonBackgroud_WIDTH"))};
    }
    // Class-coloured body of a long wagon, at the long shape position with the plain long size.
    QString longBody(const QColor &fill) const
    {
        return R(k("BACKGROUNDWAGON_SHAPE_LEFT_LONG"), k("BACKGROUNDWAGON_SHAPE_TOP_LONG"),
                 k("SIZE_Wagon_Long_WIDTH"), k("SIZE_Wagon_Long_HEIGHT"), fill);
    }
    // Same for a short wagon, with the short position and size.
    QString shortBody(const QColor &fill) const
    {
        return R(k("BACKGROUNDWAGON_SHAPE_LEFT_SHORT"), k("BACKGROUNDWAGON_SHAPE_TOP_SHORT"),
                 k("SIZE_Wagon_Short_WIDTH"), k("SIZE_Wagon_Short_HEIGHT"), fill);
    }
    // Black on the light first class yellow, white on the dark colours.
    QString classNumber(const QString &n) const
    {
        // Always uses the long label position; rows only expect a class number on long wagons.
        return L(k("BACKGROUNDWAGON_LABLE_LEFT_LONG"), k("BACKGROUNDWAGON_LABLE_TOP_LONG"), n, "Arial", 12,
                 n == "1" ? black() : QColor(Qt::white));
    }

    // A row object as the grid leaves it: the print widths follow its length and variant.
    TORWaggon waggon(bool isWaggon, const QString &type, int length, int variant = 0) const
    {
        // The print widths are copied from the configuration, as the grid would store them.
        TORWaggon w;
        w.IsWaggon = isWaggon;
        w.Type = type;
        w.Length = length;
        w.DiffWidthIndex = variant;
        // Only variant 1 selects the _1 widths; every other value uses the plain ones.
        w.LongWidth = k(variant == 1 ? "SIZE_Wagon_Long_WIDTH_1" : "SIZE_Wagon_Long_WIDTH");
        w.ShortWidth = k(variant == 1 ? "SIZE_Wagon_Short_WIDTH_1" : "SIZE_Wagon_Short_WIDTH");
        // Both running-day ends are "0", which the wagonSymbol rows expect to produce no
        // running-day label. limitation() overrides them.
        w.SetFrom(QStringLiteral("0"));
        w.SetTo(QStringLiteral("0"));
        return w;
    }

private slots:
    void initTestCase()
    {
        // Fresh directory per run; the next check stops early if it could not be created.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // Prepares the temporary directory from the shipped files before the configuration is read
        // from it.
        TestSupport::UseShippedFiles(*m_dir);
        // The responder records messages shown while it exists, so the last check proves reading
        // raised none.
        ScriptedResponder messages;
        QVERIFY(ReadConfiguration(m_cfg));
        // An empty FailedKey means every key parsed.
        QCOMPARE(m_cfg.FailedKey, QString());
        QCOMPARE(messages.Texts(), QStringList());
    }

    void cleanupTestCase()
    {
        // Clears global application state and the directory override so later code in the same
        // process starts clean.
        TORMain::ResetForTests();
        AppPaths::SetApplicationDirOverride(QString());
    }

    // length 1 gives a short wagon and 2 a long one. "symbols" is the main pictogram string and
    // "regio" the lower-deck string.
    void wagonSymbol_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("variant");
        QTest::addColumn<int>("align");
        QTest::addColumn<QString>("no");
        QTest::addColumn<QString>("symbols");
        QTest::addColumn<QString>("regio");
        QTest::addColumn<QStringList>("expected");

        // Kind parts of the icon keys. V ("SHORT18") is the kind the variant wagons use.
        const QString L1 = QStringLiteral("LONG"), S = QStringLiteral("SHORT"), V = QStringLiteral("SHORT18");
        // First and second class body colours, shared by many rows.
        const QColor cls1 = c("CMYK_WAGGONCLASS_1"), cls2 = c("CMYK_WAGGONCLASS_2");

        // Blank counts as a position; Q is a small pictogram; a long wagon keeps slots 3 and 4
        // beside its number.
        QTest::newRow("first class long, number, A_BQ")
            << "1. Kl" << 2 << 0 << 0 << " 12 " << " A BQ " << ""
            << (QStringList{longBody(cls1), classNumber("1")} + numberField(false, "12")
                + icon("A", "", 1, L1) + icon("B", "", 3, L1) + QStringList{smallIcon("Q", "", 4, L1)});
        // With no number, the four characters fill long slots 1 to 4 in order.
        QTest::newRow("first class long, pictograms 1-4")
            << "1. Kl" << 2 << 0 << 0 << "" << "ABDK" << ""
            << (QStringList{longBody(cls1), classNumber("1")} + icon("A", "", 1, L1) + icon("B", "", 2, L1)
                + icon("D", "", 3, L1) + icon("K", "", 4, L1));
        // "12" is class 1 (first row contained); a short wagon has no class number, and its number
        // field pushes slots 1 and 2 down and drops 3 and 4.
        QTest::newRow("short 12 with number")
            << "12" << 1 << 0 << 0 << "5" << "ABDK" << ""
            << (QStringList{shortBody(cls1)} + numberField(true, "5") + icon("A", "", 3, S) + icon("B", "", 4, S));
        // The blank at position 3 leaves slot 3 empty. D still lands in slot 4, because a short
        // wagon without a number keeps all four slots.
        QTest::newRow("short without number")
            << "2. Kl" << 1 << 0 << 0 << "" << "AB D" << ""
            << (QStringList{shortBody(cls2)} + icon("A", "", 1, S) + icon("B", "", 2, S) + icon("D", "", 4, S));
        // Class 9 shows no number field, so its pictograms keep their slots.
        QTest::newRow("class 9 hides the number")
            << "9" << 1 << 0 << 0 << "7" << "A" << ""
            << (QStringList{shortBody(c("CMYK_WAGGONCLASS_9"))} + icon("A", "", 1, S));
        // Type "x" falls back to RGB(250, 120, 8) and draws no class number.
        QTest::newRow("unknown class is orange")
            << "x" << 2 << 0 << 0 << "" << "" << "" << QStringList{longBody(QColor(250, 120, 8))};

        // Body height shared by the two-coloured halves.
        const double h = k("SIZE_Wagon_Long_HEIGHT");
        const QColor c31 = c("CMYK_WAGGONCLASS_3", 1), c32 = c("CMYK_WAGGONCLASS_3", 2);
        // The first half is half the body width at the SHAPE1 position. The second has its own
        // position and width keys, the _2 ones for the variant.
        auto halves = [&](const QColor &a, const QColor &b, bool variant) {
            const double w = variant ? k("SIZE_Wagon_Long_WIDTH_1") : k("SIZE_Wagon_Long_WIDTH");
            return QStringList{
                R(k("BACKGROUNDWAGON_SHAPE1_LEFT_LONG"), k("BACKGROUNDWAGON_SHAPE1_TOP_LONG"), w / 2, h, a),
                R(k(variant ? "BACKGROUNDWAGON_SHAPE2_LEFT_LONG_2" : "BACKGROUNDWAGON_SHAPE2_LEFT_LONG"),
                  k("BACKGROUNDWAGON_SHAPE2_TOP_LONG"),
                  k(variant ? "BACKGROUNDWAGON_SHAPE2_WIDTH_LONG_2" : "BACKGROUNDWAGON_SHAPE2_WIDTH_LONG"), h, b)};
        };
        // Align 0 and 1 give the same colour order.
        QTest::newRow("two-coloured, align 0") << "3. Kl" << 2 << 0 << 0 << "" << "" << "" << halves(c31, c32, false);
        QTest::newRow("two-coloured, align 1") << "3. Kl" << 2 << 0 << 1 << "" << "" << "" << halves(c31, c32, false);
        // Align 2 swaps the two colours between the halves.
        QTest::newRow("two-coloured, align 2") << "3. Kl" << 2 << 0 << 2 << "" << "" << "" << halves(c32, c31, false);
        // Class 4 with variant 1 uses the narrower layout, and its pictograms take the SHORT18
        // slot keys.
        QTest::newRow("two-coloured variant")
            << "4" << 2 << 1 << 0 << "" << "A" << ""
            << (halves(c("CMYK_WAGGONCLASS_4", 1), c("CMYK_WAGGONCLASS_4", 2), true) + icon("A", "", 1, V));

        // "U" goes to the label slot below the wagon and moves the rest up by one.
        QTest::newRow("U shift")
            << "2. Kl" << 2 << 0 << 0 << "" << "UAB" << ""
            << (QStringList{longBody(cls2), classNumber("2"),
                            L(k("ICON_LEFT_POS16_LONG_LABEL"), k("ICON_TOP_POS16_LONG_LABEL"), "U", "Ferno",
                              k("ICON_SIZE_POS16_LONG_LABEL"), black())}
                + icon("A", "", 1, L1) + icon("B", "", 2, L1));

        // Vertical band of the black stacking bar, shared by every Z row.
        const double stTop = k("POSITION_DoubleStack_TOP"), stH = k("POSITION_DoubleStack_HEIGHT");
        // Z alone draws one bar across the whole body width and no pictogram.
        QTest::newRow("Z alone, long")
            << "2" << 2 << 0 << 0 << "" << "Z" << ""
            << QStringList{longBody(cls2), classNumber("2"), R(0, stTop, k("SIZE_Wagon_Long_WIDTH"), stH, black())};
        // After a symbol the bar is split into two pieces with their own widths, and the second
        // starts at Half2_LEFT.
        QTest::newRow("Z after a symbol, long")
            << "2" << 2 << 0 << 0 << "" << "AZ" << ""
            << (QStringList{longBody(cls2), classNumber("2")} + icon("A", "", 1, L1)
                + QStringList{R(0, stTop, k("SIZE_Wagon_Long_DoubleStack_Half_WIDTH"), stH, black()),
                              R(k("SIZE_Wagon_Long_DoubleStack_Half2_LEFT"), stTop,
                                k("SIZE_Wagon_Long_DoubleStack_Half2_WIDTH"), stH, black())});
        // On a short wagon a lone Z also spans the whole width.
        QTest::newRow("Z alone, short")
            << "2" << 1 << 0 << 0 << "" << "Z" << ""
            << QStringList{shortBody(cls2), R(0, stTop, k("SIZE_Wagon_Short_WIDTH"), stH, black())};
        // After a symbol the short wagon gets only one half-width piece.
        QTest::newRow("Z after a symbol, short")
            << "2" << 1 << 0 << 0 << "" << "AZ" << ""
            << (QStringList{shortBody(cls2)} + icon("A", "", 1, S)
                + QStringList{R(0, stTop, k("SIZE_Wagon_Short_DoubleStack_Half_WIDTH"), stH, black())});
        // The variant body is expected at (0, 0) with the _1 width, not at the BACKGROUNDWAGON
        // position. Its bar uses the short _1 half width.
        QTest::newRow("Z after a symbol, variant")
            << "2" << 2 << 1 << 0 << "" << "AZ" << ""
            << (QStringList{R(0, 0, k("SIZE_Wagon_Long_WIDTH_1"), h, cls2), classNumber("2")} + icon("A", "", 1, V)
                + QStringList{R(0, stTop, k("SIZE_Wagon_Short_DoubleStack_Half_WIDTH_1"), stH, black())});
        // With a number the wagon is no stacking unit: Z is a small pictogram.
        QTest::newRow("Z with number")
            << "2" << 2 << 0 << 0 << "3" << "Z" << ""
            << (QStringList{longBody(cls2), classNumber("2")} + numberField(false, "3")
                + QStringList{smallIcon("Z", "", 1, L1)});

        // The deck separator bar is black on every double-deck row.
        const QColor deckBar = black();
        // Type "h" shows class number "2" and a separator bar. The main string fills the upper
        // deck (REGIO_TOP_) and the regio string the lower deck. D lands in lower slot 1 despite
        // the leading blank in " D".
        QTest::newRow("double-deck h, long")
            << "h. Kl" << 2 << 0 << 0 << "" << "AB" << " D"
            << (QStringList{longBody(c("CMYK_WAGGONCLASS_h")), classNumber("2"),
                            R(0, k("POSITION_Regio_TOP"), k("SIZE_Wagon_Long_WIDTH"), k("POSITION_Regio_HEIGHT"), deckBar)}
                + icon("A", "REGIO_TOP_", 1, L1) + icon("B", "REGIO_TOP_", 2, L1) + icon("D", "REGIO_BOTTOM_", 1, L1));
        // Short "i" draws its body in colour 2, then the upper half in colour 1. B, fourth in "A
        // B", yields nothing on the short wagon.
        QTest::newRow("double-deck i, short")
            << "i" << 1 << 0 << 0 << "" << "A  B" << "D"
            << (QStringList{shortBody(c("CMYK_WAGGONCLASS_i", 2)),
                            R(k("BACKGROUNDWAGON_SHAPE_LEFT_SHORT"), k("BACKGROUNDWAGON_SHAPE_TOP_SHORT"),
                              k("SIZE_Wagon_Short_WIDTH"), k("SIZE_Wagon_Short_HEIGHT") / 2, c("CMYK_WAGGONCLASS_i", 1)),
                            R(0, k("POSITION_Regio_TOP"), k("SIZE_Wagon_Short_WIDTH"), k("POSITION_Regio_HEIGHT"), deckBar)}
                + icon("A", "REGIO_TOP_", 1, S) + icon("D", "REGIO_BOTTOM_", 1, S));
        // On the long wagon the blank keeps slot 2 empty, and A and B take slots 3 and 4.
        QTest::newRow("double-deck i, long, positions 3 and 4")
            << "i. Kl" << 2 << 0 << 0 << "" << "D AB" << ""
            << (QStringList{longBody(c("CMYK_WAGGONCLASS_i", 2)),
                            R(k("BACKGROUNDWAGON_SHAPE_LEFT_LONG"), k("BACKGROUNDWAGON_SHAPE_TOP_LONG"),
                              k("SIZE_Wagon_Long_WIDTH"), h / 2, c("CMYK_WAGGONCLASS_i", 1)),
                            R(0, k("POSITION_Regio_TOP"), k("SIZE_Wagon_Long_WIDTH"), k("POSITION_Regio_HEIGHT"), deckBar)}
                + icon("D", "REGIO_TOP_", 1, L1) + icon("A", "REGIO_TOP_", 3, L1) + icon("B", "REGIO_TOP_", 4, L1));

        // Colour marks: "C" gets a grey field and a red "~", "f" a red "_".
        const QColor red = c("CMYK_TRAFFICRED");
        // Pictogram field size, used for the grey mark field as well.
        const double iw = k("ICON_WIDTH"), ih = k("ICON_HEIGHT");
        // Expected order: white field, grey field with a black pen on the same rectangle, "C",
        // then the red "~". The "~" is offset from the label by two key pairs and sized 15 x 15.
        QTest::newRow("C mark, long position 1")
            << "2" << 2 << 0 << 0 << "" << "C" << ""
            << QStringList{longBody(cls2), classNumber("2"),
                           R(k("ICON_LEFT_POS1_LONG_SHAPE"), k("ICON_TOP_POS1_LONG_SHAPE"), iw, ih, Qt::white),
                           R(k("ICON_LEFT_POS1_LONG_SHAPE"), k("ICON_TOP_POS1_LONG_SHAPE"), iw, ih, c("CMYK_GREY"), black()),
                           L(k("ICON_LEFT_POS1_LONG_LABEL"), k("ICON_TOP_POS1_LONG_LABEL"), "C", "Ferno", 13, black()),
                           L(k("ICON_LEFT_POS1_LONG_LABEL") + k("WACONICON_COLOR_LABEL_LEFT_POINT") + k("WACONICON_COLOR_LABEL_LEFT_POINT_C"),
                             k("ICON_TOP_POS1_LONG_LABEL") + k("WACONICON_COLOR_LABEL_TOP_POINT") + k("WACONICON_COLOR_LABEL_TOP_POINT_C"),
                             "~", "Ferno", 13, red, 15, 15)};
        // On a double-deck wagon the mark stays on the pictogram's own position.
        QTest::newRow("C mark, upper deck")
            << "h" << 2 << 0 << 0 << "" << "C" << ""
            << QStringList{longBody(c("CMYK_WAGGONCLASS_h")), classNumber("2"),
                           R(0, k("POSITION_Regio_TOP"), k("SIZE_Wagon_Long_WIDTH"), k("POSITION_Regio_HEIGHT"), deckBar),
                           R(k("ICON_REGIO_TOP_LEFT_POS1_LONG_SHAPE"), k("ICON_REGIO_TOP_TOP_POS1_LONG_SHAPE"), iw, ih, Qt::white),
                           R(k("ICON_REGIO_TOP_LEFT_POS1_LONG_SHAPE"), k("ICON_REGIO_TOP_TOP_POS1_LONG_SHAPE"), iw, ih,
                             c("CMYK_GREY"), black()),
                           L(k("ICON_REGIO_TOP_LEFT_POS1_LONG_LABEL"), k("ICON_REGIO_TOP_TOP_POS1_LONG_LABEL"), "C", "Ferno", 13, black()),
                           L(k("ICON_REGIO_TOP_LEFT_POS1_LONG_LABEL"), k("ICON_REGIO_TOP_TOP_POS1_LONG_LABEL"), "~", "Ferno", 13,
                             red, 15, 15)};
        // The "f" pictogram is drawn normally, followed by a red "_" offset by the NOSMOKE keys.
        // Only its left offset gets an extra _C2 term.
        QTest::newRow("f mark, short position 2")
            << "2" << 1 << 0 << 0 << "" << "Af" << ""
            << (QStringList{shortBody(cls2)} + icon("A", "", 1, S) + icon("f", "", 2, S)
                + QStringList{L(k("ICON_LEFT_POS2_SHORT_LABEL") + k("WACONICON_COLOR_LABEL_LEFT_NOSMOKE")
                                    + k("WACONICON_COLOR_LABEL_LEFT_NOSMOKE_C2"),
                                k("ICON_TOP_POS2_SHORT_LABEL") + k("WACONICON_COLOR_LABEL_TOP_NOSMOKE"),
                                "_", "Ferno", 13, red, 15, 15)});
    }

    // Builds the row object from one data row and compares all items exactly.
    void wagonSymbol()
    {
        QFETCH(QString, type);
        QFETCH(int, length);
        QFETCH(int, variant);
        QFETCH(int, align);
        QFETCH(QString, no);
        QFETCH(QString, symbols);
        QFETCH(QString, regio);
        QFETCH(QStringList, expected);

        // Any message shown during Create fails the last check.
        ScriptedResponder messages;
        TORWaggon w = waggon(true, type, length, variant);
        w.WaggonAlign = align;
        w.No = no;
        w.Symbols = symbols;
        w.SymbolsRegio = regio;
        // The container holds a pointer to w, which must outlive it.
        TORGraphicContainer container(&w);
        // Create returns false on failure, as the messages test shows.
        QVERIFY(container.Create(m_cfg));
        QCOMPARE(describe(container.items), expected);
        QCOMPARE(messages.Texts(), QStringList());
    }

    // The running-day text sits in the label slot below the wagon; "U" is then an ordinary pictogram.
    void limitation_data()
    {
        // type is the class; to is the running-day end. white tells whether the expected label
        // colour is white.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("white");
        // With To "0" only the start day is expected, as "Mo".
        QTest::newRow("from only, yellow") << "1" << "0" << "Mo" << false;
        // Above the wagon it stands on the paper: dark whatever the class colour.
        QTest::newRow("from and to, green") << "2" << "Freitag" << "Mo bis Fr" << false;
    }

    void limitation()
    {
        QFETCH(QString, type);
        QFETCH(QString, to);
        QFETCH(QString, text);
        QFETCH(bool, white);
        // Confirms the class 2 colour is the dark green, so the second row really shows dark text
        // on a dark class.
        QCOMPARE(c("CMYK_WAGGONCLASS_2").toRgb(), QColor(0, 128, 0)); // the shipped green

        // Long wagon; the running-day label uses the POS17_LONG keys.
        TORWaggon w = waggon(true, type, 2);
        // From is "Montag" in both rows. Each row's expected text depends only on its To value.
        w.SetFrom(QStringLiteral("Montag"));
        w.SetTo(to);
        w.AndOr = QStringLiteral("bis zum");
        // With a running-day text present, U is expected as an ordinary pictogram in slot 1, and A
        // in slot 2.
        w.Symbols = QStringLiteral("UA");
        TORGraphicContainer container(&w);
        QVERIFY(container.Create(m_cfg));
        const QStringList lines = describe(container.items);
        const QString limit = L(k("ICON_LEFT_POS17_LONG_LABEL"), k("ICON_TOP_POS17_LONG_LABEL"), text, "Arial",
                                k("ICON_SIZE_POS17_LONG_LABEL"), white ? QColor(Qt::white) : black(),
                                k("ICON_Width_POS17_LONG_LABEL"), k("ICON_Height_POS17_LONG_LABEL"), true);
        // Index 2 follows the body and the class number.
        QCOMPARE(lines.mid(2, 1), QStringList{limit});
        // Everything after the label is the two pictograms, field and character each.
        QCOMPARE(lines.mid(3), icon("U", "", 1, "LONG") + icon("A", "", 2, "LONG"));
    }

    void otherObject_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("length");
        QTest::addColumn<QStringList>("expected");
        // The white shape of a short head, shared by all short rows.
        const QString shortShape = R(k("LOC_SHAPE_LEFT_SHORT"), k("LOC_SHAPE_TOP_SHORT"), k("SIZE_Wagon_Short_WIDTH"),
                                     k("SIZE_Wagon_Short_HEIGHT"), Qt::white);
        QTest::newRow("head s, short")
            << "s" << 1
            << QStringList{shortShape, L(k("LOC_LABEL_LEFT_SHORT"), k("LOC_LABEL_TOP_SHORT"), "s", "Ferno",
                                         k("LOC_SHORT_SIZE"), black())};
        // Ü uses its own _REGIO left position but the same top and size as the other heads.
        QTest::newRow("head Ü, short")
            << "Ü" << 1
            << QStringList{shortShape, L(k("LOC_LABEL_LEFT_SHORT_REGIO"), k("LOC_LABEL_TOP_SHORT"), "Ü", "Ferno",
                                         k("LOC_SHORT_SIZE"), black())};
        // "&lt;" and "<" both expect a "<" label, and ">" expects ">". Arrows are 20 pt at the
        // arrow position. The type string doubles as the row name.
        for (const char *arrow : {"&lt;", "<", ">"})
            QTest::newRow(arrow) << arrow << 1
                                 << QStringList{shortShape, L(k("LOC_LABEL_LEFT_ARROW"), k("LOC_LABEL_TOP_ARROW"),
                                                              arrow[0] == '>' ? ">" : "<", "Ferno", 20, black())};
        // A long head uses the long shape position, long body size and LOC_LONG_SIZE.
        QTest::newRow("head s, long")
            << "s" << 2
            << QStringList{R(k("LOC_SHAPE_LEFT_LONG"), k("LOC_SHAPE_TOP_LONG"), k("SIZE_Wagon_Long_WIDTH"),
                             k("SIZE_Wagon_Long_HEIGHT"), Qt::white),
                           L(k("LOC_LABEL_LEFT_LONG"), k("LOC_LABEL_TOP_LONG"), "s", "Ferno", k("LOC_LONG_SIZE"), black())};
    }

    void otherObject()
    {
        QFETCH(QString, type);
        QFETCH(int, length);
        QFETCH(QStringList, expected);
        TORWaggon w = waggon(false, type, length);
        // The row compares exactly, so any pictogram drawn for a head fails it.
        w.Symbols = QStringLiteral("AB"); // not drawn for heads
        TORGraphicContainer container(&w);
        QVERIFY(container.Create(m_cfg));
        QCOMPARE(describe(container.items), expected);
    }

    void additionalDestination()
    {
        // Short arrow head with an extra destination.
        TORWaggon w = waggon(false, QStringLiteral(">"), 1);
        // The blanks around the name are expected to be trimmed in the label.
        w.DiffDest = QStringLiteral("  Basel SBB ");
        TORGraphicContainer container(&w);
        QVERIFY(container.Create(m_cfg));
        // The shape, the arrow label and the destination label, with the destination last.
        QCOMPARE(container.items.size(), 3);
        QCOMPARE(describe(container.items.last()),
                 L(k("TRAIN_DEST_LABEL_LEFT"), k("TRAIN_DEST_LABEL_TOP"), "Basel SBB", "Arial", 10, black(), 200));
    }

    void messages_data()
    {
        // Each row either leaves the configuration unread or drops one geometry key from the good
        // copy.
        QTest::addColumn<QString>("removedKey"); // "*" = configuration never read
        QTest::addColumn<QString>("message");
        // Items already added before the failure stay in the container; itemsKept is their count.
        QTest::addColumn<int>("itemsKept");
        // An unread configuration fails before any item is added.
        QTest::newRow("not read") << "*" << TORGraphicContainer::MsgNoIni() << 0;
        QTest::newRow("symbol key missing") << "ICON_WIDTH" << TORGraphicContainer::MsgSymbolFailed() << 4;
        QTest::newRow("destination key missing") << "TRAIN_DEST_LABEL_TOP" << TORGraphicContainer::MsgDiffDestFailed() << 5;
    }

    void messages()
    {
        QFETCH(QString, removedKey);
        QFETCH(QString, message);
        QFETCH(int, itemsKept);
        // A default-constructed configuration stands for one that was never read.
        TConfiguration cfg;
        if (removedKey != QLatin1String("*")) {
            // Copies the good configuration, then removes just one key.
            cfg = m_cfg;
            cfg.Geometry.remove(removedKey);
        }
        // A long second class wagon with one pictogram and a destination, so both the symbol step
        // and the destination step are reached.
        TORWaggon w = waggon(true, QStringLiteral("2. Kl"), 2);
        w.Symbols = QStringLiteral("A");
        w.DiffDest = QStringLiteral("Chur");
        ScriptedResponder messages;
        TORGraphicContainer container(&w);
        // Create must fail, with exactly one error message equal to the row's text.
        QVERIFY(!container.Create(cfg));
        QCOMPARE(messages.Texts(MessageResponder::Kind::Error), QStringList{message});
        QCOMPARE(container.items.size(), itemsKept);
    }

    // A true second argument must add nothing. False appends the container's items shifted by the
    // x and y offsets, after what the band already holds.
    void place()
    {
        TORWaggon w = waggon(true, QStringLiteral("2"), 1);
        TORGraphicContainer container(&w);
        QVERIFY(container.Create(m_cfg));
        QList<PageItem> band{PageItem::MakeRect(QRectF(1, 1, 1, 1), Qt::red)};
        container.Place(band, true, 100, 50);
        QCOMPARE(band.size(), 1);
        container.Place(band, false, 100, 50);
        QCOMPARE(band.size(), 2);
        // The first appended item lands at index 1, after the band's existing item, moved by (100,
        // 50).
        QCOMPARE(band.at(1).mm, container.items.at(0).mm.translated(100, 50));
        // Placing copies items; the container's own items keep their origin.
        QCOMPARE(container.items.at(0).mm.topLeft(), QPointF(0, 0)); // the container itself stays put
    }

    void storeReplacesAndFrees()
    {
        // One wagon and one head, so the store holds two containers.
        TORWaggon a = waggon(true, QStringLiteral("2"), 1), b = waggon(false, QStringLiteral(">"), 1);
        TORGraphicStore store;
        // Create links the new container to the row object through Graphic.
        TORGraphicContainer *first = store.Create(&a, m_cfg);
        QCOMPARE(a.Graphic, first);
        store.Create(&b, m_cfg);
        // Creating again for a replaces its container, so the count stays at 2.
        TORGraphicContainer *second = store.Create(&a, m_cfg);
        QCOMPARE(a.Graphic, second);
        QCOMPARE(store.Count(), 2);
        // Free empties the store and clears each linked object's Graphic pointer.
        store.Free();
        QCOMPARE(store.Count(), 0);
        QVERIFY(!a.Graphic);
        QVERIFY(!b.Graphic);
    }

    void paintItems()
    {
        // At scale 2.0 each unit becomes two pixels. The green rect (10, 10, 20, 10) covers x
        // 20..60 and y 20..40, so (25, 25) is green.
        QImage image(200, 100, QImage::Format_RGB32);
        image.fill(Qt::white);
        // The second rectangle has no brush and a blue pen. The third lies over the first.
        QList<PageItem> items{PageItem::MakeRect(QRectF(10, 10, 20, 10), QColor(0, 128, 0)),
                              PageItem::MakeRect(QRectF(60, 10, 20, 10), QColor(), Qt::blue),
                              PageItem::MakeRect(QRectF(15, 12, 5, 5), Qt::red)};
        // A zero-sized label; the painter sizes it by its text.
        PageItem text = PageItem::MakeLabel(QRectF(10, 30, 0, 0), QStringLiteral("MMM"),
                                            QStringLiteral("Arial"), 40, Qt::black);
        items << text;
        {
            QPainter painter(&image);
            // Draws in list order, so later items cover earlier ones.
            PaintItems(painter, items, 2.0);
        }
        QCOMPARE(image.pixelColor(25, 25), QColor(0, 128, 0));   // filled
        // The red rect (15, 12, 5, 5) maps to x 30..40 and y 24..34, and it lies on top of the
        // green.
        QCOMPARE(image.pixelColor(35, 27), QColor(Qt::red));      // later item on top
        QCOMPARE(image.pixelColor(5, 5), QColor(Qt::white));      // outside
        // The outline rect maps to x 120..160 and y 20..40. Its centre (140, 30) stays white while
        // its left edge at x 120 is blue.
        QCOMPARE(image.pixelColor(140, 30), QColor(Qt::white));   // no fill inside the outline
        QCOMPARE(image.pixelColor(120, 30), QColor(Qt::blue));    // outline
        // The label starts at (10, 30), i.e. pixel (20, 60). Counting dark pixels in the area
        // below proves the text was drawn.
        int dark = 0;
        for (int y = 60; y < 100; ++y)
            for (int x = 20; x < 120; ++x)
                dark += qGray(image.pixel(x, y)) < 64;
        QVERIFY2(dark > 200, qPrintable(QString::number(dark)));
        // (25, 55) lies above the label, so the label paints no background.
        QCOMPARE(image.pixelColor(25, 55), QColor(Qt::white));    // the label is transparent
    }

    void placingManyObjectsStaysLinear()
    {
        // A train of thousands of objects is placed object by object onto one band: the band
        // must grow geometrically, not be copied again for every object.
        TORGraphicContainer symbol(nullptr);
        // A container with no row object; its items are set directly.
        symbol.items = {PageItem::MakeRect(QRectF(0, 0, 10, 5), Qt::green),
                        PageItem::MakeRect(QRectF(1, 1, 2, 2), Qt::red)};
        QList<PageItem> band;
        band << PageItem::MakeRect(QRectF(0, 0, 1, 1), Qt::black);
        int regrowths = 0;
        // Counts how often the band's capacity changes across all placements.
        qsizetype capacity = band.capacity();
        // Each placement appends two items shifted i * 10 to the right and 3 down.
        for (int i = 0; i < 5000; ++i) {
            symbol.Place(band, false, i * 10.0, 3.0);
            if (band.capacity() != capacity) {
                ++regrowths;
                capacity = band.capacity();
            }
        }
        QCOMPARE(band.size(), 1 + 2 * 5000);
        // Fewer than 64 capacity changes over 10000 appends means growth by a factor, not item by
        // item.
        QVERIFY2(regrowths < 64, qPrintable(QString::number(regrowths)));
        // The last placement uses x = 4999 * 10 = 49990, so the first rect (0, 0, 10, 5) becomes
        // (49990, 3, 10, 5).
        QCOMPARE(band.at(1 + 2 * 4999).mm, QRectF(49990, 3, 10, 5));
        // The second rect (1, 1, 2, 2) moves by (49990, 3) to (49991, 4).
        QCOMPARE(band.at(2 + 2 * 4999).mm, QRectF(49991, 4, 2, 2));
        // As in place(), a true second argument adds nothing.
        symbol.Place(band, true, 0, 0);
        QCOMPARE(band.size(), 1 + 2 * 5000);
    }
};

// Creates the application object that the Qt test runner needs and runs every private slot in
// order.
QTEST_MAIN(TestGraphics)
#include "tst_graphics.moc"
