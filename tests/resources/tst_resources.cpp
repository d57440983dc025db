// The generated files that stand beside the executable: the pictogram font "Ferno" and the nine
// wagon pictures. The test binary lives in the build's bin folder, so "beside the executable"
// is the real application folder here.
#include "platform/AppPaths.h"
#include "platform/Fonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QSet>
#include <QtTest>

namespace {

const int kPixelSize = 100;

QString FontFile() { return AppPaths::BesideExecutable(QStringLiteral("\\fonts\\Ferno.ttf")); }

quint32 GlyphOf(const QRawFont &font, QChar ch)
{
    const QList<quint32> indexes = font.glyphIndexesForString(QString(ch));
    return indexes.isEmpty() ? 0 : indexes.first();
}

// The glyph filled in black on white, baseline at y = 2 × size, origin at x = 0.
QImage Render(const QPainterPath &path)
{
    QImage img(3 * kPixelSize, 3 * kPixelSize, QImage::Format_Grayscale8);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(0, 2 * kPixelSize);
    p.fillPath(path, Qt::black);
    return img;
}

QImage RenderChar(const QRawFont &font, QChar ch)
{
    return Render(font.pathForGlyph(GlyphOf(font, ch)));
}

int InkPixels(const QImage &img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y) {
        const uchar *line = img.constScanLine(y);
        for (int x = 0; x < img.width(); ++x)
            n += line[x] < 128;
    }
    return n;
}

// Pixels that differ clearly between two renderings of the same size.
int DifferentPixels(const QImage &a, const QImage &b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar *la = a.constScanLine(y), *lb = b.constScanLine(y);
        for (int x = 0; x < a.width(); ++x)
            n += qAbs(int(la[x]) - int(lb[x])) > 96;
    }
    return n;
}

// Mean height of the topmost ink over the outer tenth of the ink's width at one end. A head's cab
// and an arrow's point taper, so the end a glyph faces has the lower top.
double TopAtEnd(const QImage &img, bool leftEnd)
{
    int minX = img.width(), maxX = -1;
    QVector<int> top(img.width(), -1);
    for (int x = 0; x < img.width(); ++x)
        for (int y = 0; y < img.height(); ++y)
            if (img.constScanLine(y)[x] < 128) {
                top[x] = img.height() - y;
                minX = qMin(minX, x);
                maxX = qMax(maxX, x);
                break;
            }
    const int band = qMax(1, (maxX - minX + 1) / 10);
    const int from = leftEnd ? minX : maxX - band + 1;
    double sum = 0;
    int n = 0;
    for (int x = from; x < from + band; ++x)
        if (top[x] >= 0) {
            sum += top[x];
            ++n;
        }
    return n ? sum / n : 0;
}

// Every letter the program writes in the pictogram font, with what it stands for.
struct Pictogram {
    QChar ch;
    const char *meaning;
};

QVector<Pictogram> AllPictograms()
{
    return {
        {u'p', "restaurant"}, {u'A', "bistro"}, {u'D', "snack"}, {u'l', "sleeper"},
        {u'y', "deluxe sleeper"}, {u'm', "couchette"}, {u'x', "reclining seat"},
        {u'B', "airline"}, {u'n', "seats for disabled"}, {u'o', "small children"},
        {u'c', "telephone"}, {u'g', "smoking"}, {u'f', "non-smoking"}, {u'd', "post"},
        {u'h', "bicycles"}, {u'b', "car transport"}, {u'a', "courier"}, {u'C', "comfort"},
        {u'G', "club"}, {u'H', "office"}, {u'I', "silence"}, {u'J', "traveller"},
        {u'k', "open saloon"}, {u'e', "wheelchair"}, {u'w', "reception"},
        {u'{', "group reservation"}, {u'}', "ski compartment"}, {u'Z', "double deck"},
        {u'U', "not daily"}, {u'i', "wagon number"}, {u'T', "position"}, {u'z', "airport"},
        {u'9', "stadium"}, {u'~', "comfort mark"}, {u'_', "non-smoking mark"},
        {u'O', "decoration O"}, {u'P', "decoration P"}, {u'Q', "decoration Q"},
        {u'R', "decoration R"}, {u's', "locomotive"}, {u'q', "ICE power car left"},
        {u'r', "ICE power car right"}, {u't', "ICE 3 head left"}, {u'v', "ICE 3 head right"},
        {QChar(0x00DC), "regional head left"}, {QChar(0x00C4), "regional head right"},
        {u'>', "arrow right"}, {u'<', "arrow left"},
    };
}

} // namespace

class TestResources : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void fontRegistersAsFerno();
    void everyLetterHasItsOwnPictogram_data();
    void everyLetterHasItsOwnPictogram();
    void pictogramsAreDistinct();
    void blankIsEmpty();
    void headsFaceTheirWay_data();
    void headsFaceTheirWay();
    void wagonPictures_data();
    void wagonPictures();

private:
    QRawFont raw;
};

void TestResources::initTestCase()
{
    AppPaths::SetApplicationDirOverride(QString());
    QVERIFY2(QFile::exists(FontFile()), qPrintable(FontFile()));
    raw = QRawFont(FontFile(), kPixelSize);
    QVERIFY(raw.isValid());
}

void TestResources::fontRegistersAsFerno()
{
    const int id = QFontDatabase::addApplicationFont(FontFile());
    QVERIFY(id >= 0);
    QCOMPARE(QFontDatabase::applicationFontFamilies(id), QStringList{QStringLiteral("Ferno")});
    QCOMPARE(raw.familyName(), Fonts::PictogramFamily());

    QVERIFY(Fonts::RegisterFonts());
    QVERIFY(QFontDatabase::families().contains(Fonts::PictogramFamily()));
    // Text set in the family must come from our font, not from a fallback face.
    const QFont font(Fonts::PictogramFamily(), 20);
    QCOMPARE(QFontInfo(font).family(), Fonts::PictogramFamily());
    QVERIFY(QFontMetrics(font).inFont(QLatin1Char('p')));
}

void TestResources::everyLetterHasItsOwnPictogram_data()
{
    QTest::addColumn<QChar>("ch");
    for (const Pictogram &p : AllPictograms())
        QTest::newRow(p.meaning) << p.ch;
}

void TestResources::everyLetterHasItsOwnPictogram()
{
    QFETCH(QChar, ch);
    QVERIFY(raw.supportsCharacter(ch));
    const quint32 glyph = GlyphOf(raw, ch);
    QVERIFY(glyph != 0); // not .notdef
    // A pictogram has real ink: at least 1 % of its em square.
    QVERIFY2(InkPixels(RenderChar(raw, ch)) > kPixelSize * kPixelSize / 100,
             qPrintable(QString(ch)));
}

void TestResources::pictogramsAreDistinct()
{
    const QVector<Pictogram> all = AllPictograms();
    QVector<QImage> images;
    for (const Pictogram &p : all)
        images << RenderChar(raw, p.ch);
    for (int i = 0; i < all.size(); ++i)
        for (int j = i + 1; j < all.size(); ++j)
            QVERIFY2(DifferentPixels(images[i], images[j]) > 50,
                     qPrintable(QStringLiteral("%1 and %2 look alike").arg(all[i].ch).arg(all[j].ch)));
}

void TestResources::blankIsEmpty()
{
    // Symbols hold blanks (" U"); they must take room but draw nothing.
    QVERIFY(raw.supportsCharacter(QLatin1Char(' ')));
    const quint32 glyph = GlyphOf(raw, QLatin1Char(' '));
    QVERIFY(glyph != 0);
    QVERIFY(raw.pathForGlyph(glyph).isEmpty());
    QVERIFY(raw.advancesForGlyphIndexes(QVector<quint32>{glyph}).first().x() > 0);
}

void TestResources::headsFaceTheirWay_data()
{
    QTest::addColumn<QChar>("left");
    QTest::addColumn<QChar>("right");
    QTest::newRow("ICE power car") << QChar(u'q') << QChar(u'r');
    QTest::newRow("ICE 3 head") << QChar(u't') << QChar(u'v');
    QTest::newRow("regional head") << QChar(0x00DC) << QChar(0x00C4);
    QTest::newRow("arrow") << QChar(u'<') << QChar(u'>');
}

void TestResources::headsFaceTheirWay()
{
    QFETCH(QChar, left);
    QFETCH(QChar, right);
    const QImage l = RenderChar(raw, left), r = RenderChar(raw, right);
    QVERIFY(DifferentPixels(l, r) > InkPixels(l) / 10);

    // The right-facing glyph is the left-facing one mirrored within its advance.
    const quint32 rg = GlyphOf(raw, right);
    const qreal advance = raw.advancesForGlyphIndexes(QVector<quint32>{rg}).first().x();
    const QImage mirrored = Render(QTransform(-1, 0, 0, 1, advance, 0).map(raw.pathForGlyph(rg)));
    QVERIFY2(DifferentPixels(l, mirrored) < InkPixels(l) / 50,
             qPrintable(QStringLiteral("%1 is not %2 mirrored").arg(left).arg(right)));

    // The cab (the arrow's point) tapers: the facing end is the lower one.
    QVERIFY2(TopAtEnd(l, true) < TopAtEnd(l, false), qPrintable(QStringLiteral("%1 does not face left").arg(left)));
    QVERIFY2(TopAtEnd(r, false) < TopAtEnd(r, true), qPrintable(QStringLiteral("%1 does not face right").arg(right)));
}

void TestResources::wagonPictures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("leftColour");
    QTest::addColumn<QString>("rightColour");
    const char *names[] = {"Yellow_Green", "Green_Yellow", "Red_Yellow", "Yellow_Red", "Grey_Green",
                           "Green_Grey", "Red_Green", "Green_Red", "Yellow_Green_Regio"};
    for (const char *n : names) {
        const QStringList parts = QString::fromLatin1(n).split(QLatin1Char('_'));
        QTest::newRow(n) << QStringLiteral("\\Graphics\\%1_100x50px.bmp").arg(QLatin1String(n))
                         << parts.at(0) << parts.at(1);
    }
}

static QString ColourName(QRgb c)
{
    const int r = qRed(c), g = qGreen(c), b = qBlue(c);
    if (qAbs(r - g) < 24 && qAbs(g - b) < 24)
        return QStringLiteral("Grey");
    if (r > 180 && g > 160 && b < 100)
        return QStringLiteral("Yellow");
    if (r > 150 && g < 90 && b < 90)
        return QStringLiteral("Red");
    if (g > r + 60 && g > b + 30)
        return QStringLiteral("Green");
    return QStringLiteral("?");
}

void TestResources::wagonPictures()
{
    QFETCH(QString, file);
    QFETCH(QString, leftColour);
    QFETCH(QString, rightColour);
    const QString path = AppPaths::BesideExecutable(file);
    QImage img;
    QVERIFY2(img.load(path), qPrintable(path));
    QCOMPARE(img.size(), QSize(100, 50));

    img = img.convertToFormat(QImage::Format_RGB32);
    QSet<QRgb> colours;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            colours.insert(img.pixel(x, y));
    QCOMPARE(colours.size(), 2);
    // The file name says the colour of each half; the picture is flipped with the wagon.
    QCOMPARE(ColourName(img.pixel(10, 25)), leftColour);
    QCOMPARE(ColourName(img.pixel(89, 25)), rightColour);
    QCOMPARE(img.pixel(0, 49), img.pixel(10, 25));
    QCOMPARE(img.pixel(99, 0), img.pixel(89, 25));
}

QTEST_MAIN(TestResources)
#include "tst_resources.moc"
