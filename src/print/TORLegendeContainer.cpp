/*
 * Builds the poster's legend from what the tracks actually use. Create reads the spacing settings,
 * then Collect gathers the used train types, wagon classes and pictogram characters in first-seen
 * order. BuildGroups turns each of them into an entry with its swatch or pictogram and its German,
 * English or French texts from the INI file. Pack reorders each group so its columns fill, and
 * Layout moves every entry to its column and row in Items. Texts are broken into lines by
 * measuring them in the legend's text face, which needs a GUI application; without one, each
 * language keeps a single line.
 */
#include "print/TORLegendeContainer.h"
#include "print/PosterCheck.h"

#include "app/TConfiguration.h"
#include "model/TORTrack.h"
#include "model/TORTrain.h"
#include "model/TORWaggon.h"
#include "platform/Fonts.h"
#include "platform/IniFile.h"
#include "platform/LocaleNumbers.h"
#include "platform/Messages.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

// The face of every legend text and of every measurement.
const QString kTextFont = QStringLiteral("Ferno Sans Cond");
// Size of the entry texts, both drawn and measured.
constexpr double kTextPt = 11;

// Settings and the layout positions X and Y are in layout units; this turns them into millimetres.
double mm(double layoutUnits) { return layoutUnits / kLayoutUnitsPerMm; }

// Widths are measured a hundred times larger than the 96 dpi pixels they stand for, so that
// the rounding of a font's pixel size does not creep into the positions of the parts.
constexpr double kMeasureScale = 100;

// Returns -1 without a QGuiApplication, where no font metrics exist. At 11 pt the face is set to
// round(11 * 96 / 72 * 100) = 1467 pixels, and the advance is divided by 100 again, giving the
// width at about 14.67 pixels.
double measurePixels(const QString &text, double pt, bool bold, bool italic)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return -1;
    QFont font(kTextFont);
    font.setPixelSize(qMax(1, qRound(pt * 96.0 / 72.0 * kMeasureScale)));
    font.setBold(bold);
    font.setItalic(italic);
    return QFontMetricsF(font).horizontalAdvance(text) / kMeasureScale;
}

// A label with a zero-sized box at the given position; only its top left counts.
PageItem textLabel(double left, double top, const QString &text, const QString &family, double pt,
                   const QColor &colour, bool bold = false, bool italic = false)
{
    PageItem item = PageItem::MakeLabel(QRectF(left, top, 0, 0), text, family, pt, colour);
    item.bold = bold;
    item.italic = italic;
    return item;
}

// Entries whose texts are the same in every language (brand names) and train types print in
// German only.
bool germanOnly(const QString &key, int kind)
{
    static const QStringList keys = {QStringLiteral("p_klein"), QStringLiteral("A_gross"),
                                     QStringLiteral("e.Kl"), QStringLiteral("b.Kl")};
    return kind == TORLegendeContainerLegendItem::TrainType || keys.contains(key);
}

// The classes that can have a legend entry; BuildGroups drops any other class key.
const QStringList &legendClassKeys()
{
    static const QStringList keys = {
        QStringLiteral("1.Kl"), QStringLiteral("2.Kl"), QStringLiteral("3.Kl"), QStringLiteral("4.Kl"),
        QStringLiteral("5.Kl"), QStringLiteral("6.Kl"), QStringLiteral("7.Kl"), QStringLiteral("8.Kl"),
        QStringLiteral("9.Kl"), QStringLiteral("a.Kl"), QStringLiteral("b.Kl"), QStringLiteral("c.Kl"),
        QStringLiteral("d.Kl"), QStringLiteral("e.Kl"), QStringLiteral("g.Kl"), QStringLiteral("k.Kl"),
        QStringLiteral("h.Kl"), QStringLiteral("i.Kl")};
    return keys;
}

// Decides both the _klein or _gross suffix of a pictogram's key and its priority section; umlauts
// and ß count as capitals here.
bool isSmallLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || c == QLatin1Char('{') || c == QLatin1Char('}');
}

} // namespace

// ---- entry ----

double TORLegendeContainerLegendItem::TextPixels(const QString &text, bool italic)
{
    // Returns -1 when nothing can be measured, which BreakText takes as its cue to fall back.
    return measurePixels(text, kTextPt, false, italic);
}

// Language 1 shows German only, 2 adds English, 3 adds French and 4 adds both; German is always
// shown. Returns false, after placing one line per language, when no width or no measurement is
// available.
bool TORLegendeContainerLegendItem::BreakText()
{
    Texts.clear();
    LineCount = 0;
    const bool english = Language == 2 || Language == 4;
    const bool french = Language == 3 || Language == 4;
    QStringList words[3];
    const QString texts[3] = {German, english ? English : QString(), french ? French : QString()};
    int last = -1;
    // With German "Speisewagen" and English "Dining car" in language 2, the words become
    // "Speisewagen /", "Dining" and "car"; an empty text adds no separator.
    for (int lang = 0; lang < 3; ++lang) {
        words[lang] = texts[lang].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (!words[lang].isEmpty()) {
            // The separator sticks to the word before it, so that no line starts with it.
            if (last >= 0)
                words[last].last() += QStringLiteral(" /");
            last = lang;
        }
    }

    // Line positions in millimetres; each emitted line moves down one step.
    const double step = mm(LineStep);
    // A zero, negative, infinite or NaN width counts as none.
    const bool usable = LanguageWidth > 0 && std::isfinite(LanguageWidth);
    if (!usable || TextPixels(QStringLiteral("x"), false) < 0) {
        // Without a width or a measurable face each text keeps a line of its own.
        for (int lang = 0; lang < 3; ++lang)
            if (!words[lang].isEmpty())
                Texts << textLabel(0, LineCount++ * step, words[lang].join(QLatin1Char(' ')), kTextFont,
                                   kTextPt, Qt::black, false, lang > 0);
        // At least one line, even with no text, so Layout moves past the entry.
        LineCount = qMax(1, LineCount);
        return false;
    }

    // The text of each language on the line being built.
    QString parts[3];
    double done = 0;     // pixels of the parts before the one being filled, blanks included
    int filling = 0;
    // Places the non-empty parts left to right, each after the width of the previous one plus a
    // blank, italic for English and French. It then clears the parts and starts a new line.
    auto emitLine = [&]() {
        double left = 0;
        int lastPart = -1;
        for (int lang = 0; lang < 3; ++lang)
            if (!parts[lang].isEmpty())
                lastPart = lang;
        for (int lang = 0; lang <= lastPart; ++lang) {
            if (parts[lang].isEmpty())
                continue;
            Texts << textLabel(left * MmPerPixel, LineCount * step, parts[lang], kTextFont, kTextPt,
                               Qt::black, false, lang > 0);
            left += TextPixels(lang < lastPart ? parts[lang] + QLatin1Char(' ') : parts[lang], lang > 0);
            parts[lang].clear();
        }
        ++LineCount;
        done = 0;
        filling = 0;
    };
    bool lineEmpty = true;
    for (int lang = 0; lang < 3; ++lang) {
        for (const QString &word : words[lang]) {
            // Switching language adds the finished part and its blank to the width already used.
            if (filling != lang) {
                // The previous language's part is complete: it keeps its blank before this one.
                if (!parts[filling].isEmpty())
                    done += TextPixels(parts[filling] + QLatin1Char(' '), filling > 0);
                filling = lang;
            }
            const QString candidate = parts[lang].isEmpty() ? word : parts[lang] + QLatin1Char(' ') + word;
            // Width in millimetres of the line so far with this word added. With a LanguageWidth
            // of 30, a line of 26 mm and a candidate reaching 33 mm, the line is emitted and the
            // word alone begins the next one.
            const double width = (done + TextPixels(candidate, lang > 0)) * MmPerPixel;
            // A word wider than a whole line still gets a line of its own.
            if (width > LanguageWidth && !lineEmpty) {
                // The overflowing word starts the next line, in its own language.
                emitLine();
                filling = lang;
                parts[lang] = word;
            } else {
                parts[lang] = candidate;
            }
            lineEmpty = false;
        }
    }
    // The last line is only emitted here.
    if (!lineEmpty)
        emitLine();
    if (LineCount == 0)
        LineCount = 1; // an entry without text still takes its line
    return true;
}

// ---- container ----

const QString &TORLegendeContainer::MsgBuildFailed()
{
    static const QString text = QStringLiteral("Fehler beim Erstellen der Legende !");
    return text;
}

const QString &TORLegendeContainer::MsgMaxLengthFailed()
{
    static const QString text = QStringLiteral("Fehler beim Ermitteln der Maximallänge der Legende!");
    return text;
}

// The INI file may be null, which makes Create fail; an empty colour function makes every train
// type black.
TORLegendeContainer::TORLegendeContainer(const TConfiguration &cfg, const IniFile *ini, ColourOf trainTypeColour)
    : m_cfg(cfg), m_ini(ini), m_trainTypeColour(std::move(trainTypeColour))
{
}

// Language 1 (German alone) and unknown languages get no labels; HeaderItems uses only the first
// label.
QStringList TORLegendeContainer::HeaderLabels(int language)
{
    switch (language) {
    case 2:
        return {QStringLiteral("Key to symbols"), QStringLiteral("You are here"), QStringLiteral("/")};
    case 3:
        return {QStringLiteral("Légende"), QStringLiteral("Vous êtes ici"), QStringLiteral("/")};
    case 4:
        return {QStringLiteral("Key to symbols / Légende"), QStringLiteral("You are here"),
                QStringLiteral("Vous êtes ici"), QStringLiteral("/"), QStringLiteral("/")};
    default:
        return {};
    }
}

// Positions are fixed millimetres: the title at the top left, the viewer's mark at 880 and its
// translations after it. In language 4 the line reads "Standort / You are here / Vous êtes ici",
// each part measured so the next one starts after it and a blank.
QList<PageItem> TORLegendeContainer::HeaderItems(int language, const QColor &black, const QColor &red)
{
    QList<PageItem> items;
    items << textLabel(0, 4, QStringLiteral("Zeichenerklärung"), kTextFont, 24, black, true);
    const QStringList labels = HeaderLabels(language);
    if (!labels.isEmpty())
        items << textLabel(0, 14, labels.first(), kTextFont, 14, black, false, true);

    // The viewer's position: "Standort", then its translations, each after a separator.
    items << textLabel(880, 4, QStringLiteral("T"), Fonts::PictogramFamily(), 16, red);
    const QString standort = QStringLiteral("Standort");
    items << textLabel(890, 4, standort, kTextFont, 14, black, true);
    QStringList here;
    if (language == 2 || language == 4)
        here << QStringLiteral("You are here");
    if (language == 3 || language == 4)
        here << QStringLiteral("Vous êtes ici");
    const double blank = measurePixels(QStringLiteral(" "), 14, false, true);
    double left = measurePixels(standort, 14, true, false);
    // Unmeasurable (no fonts): an estimate that keeps the texts apart.
    const bool measured = left >= 0 && blank >= 0;
    // Without measurement the texts start at 915, and each separator and text take a fixed 4 and
    // 30 mm.
    left = measured ? 890 + (left + blank) * TORLegendeContainerLegendItem::MmPerPixel : 915;
    for (const QString &text : here) {
        items << textLabel(left, 4, QStringLiteral("/"), kTextFont, 14, black);
        left += measured ? measurePixels(QStringLiteral("/ "), 14, false, false) * TORLegendeContainerLegendItem::MmPerPixel : 4;
        items << textLabel(left, 4, text, kTextFont, 14, black, false, true);
        left += measured ? (measurePixels(text, 14, false, true) + blank) * TORLegendeContainerLegendItem::MmPerPixel : 30;
    }
    return items;
}

QColor TORLegendeContainer::Colour(const char *key, int valueNo) const
{
    return m_cfg.Color(QLatin1String(key), valueNo);
}

int TORLegendeContainer::Quantity(const char *key) const
{
    // A column must hold at least one line, whatever the file says.
    const double q = S(key);
    // NaN or 0.5 give 1, and 3.7 gives 3; the cap keeps the conversion to int within range.
    return std::isfinite(q) && q >= 1 ? int(std::min(q, 1e6)) : 1;
}

// Clamps the language (0 becomes 1, 7 becomes 4) and empties every list first, so a failure leaves
// no entries or only those built before it.
bool TORLegendeContainer::Create(const QList<TORTrack *> &tracks, int language)
{
    Language = qBound(1, language, 4);
    TrainTypes.clear();
    Classes.clear();
    Symbols.clear();
    Others.clear();
    TrainTypeKeys.clear();
    ClassKeys.clear();
    SymbolChars.clear();
    LimitationUsed = false;
    Items.clear();
    m_textFailed = false;
    if (!m_ini) {
        Messages::Information(MsgBuildFailed());
        return false;
    }
    try {
        Settings.clear();
        // Reads the settings fresh on each call; S looks them up, and the groups and the layout
        // below depend on them.
        for (const char *key :
             {"INITIAL_POSITION_LEFT", "INITIAL_POSITION_DOWN", "COLUMN_SPACE_RIGHT", "IN_BETWEEN_SPACE",
              "WAGGON_LEGENDE_WIDTH", "WAGGON_LEGENDE_HEIGHT", "LANGUAGE_WIDTH", "LINESPACE_TRAINTYPE",
              "COLUMN_QUANTITY_TRAINTYPE", "LINESPACE_WAGGONTYPE_ONE_LINE", "LINESPACE_WAGGONTYPE_MULTI_LINE",
              "COLUMN_QUANTITY_WAGGONTYPE", "LINESPACE_SYMBOLTYPE_ONE_LINE", "LINESPACE_SYMBOLTYPE_MULTI_LINE",
              "COLUMN_QUANTITY_SYMBOLTYPE", "KORREKTUR_1", "KORREKTUR_2", "KORREKTUR_3", "KORREKTUR_4",
              "KORREKTUR_5", "KORREKTUR_6", "KORREKTUR_7"})
            Settings.insert(QLatin1String(key), m_cfg.Real(QLatin1String(key)));
        // The order matters: BuildGroups needs Collect's keys, and Pack must reorder each group
        // before Layout places it.
        Collect(tracks);
        BuildGroups();
        Pack(TrainTypes, Quantity("COLUMN_QUANTITY_TRAINTYPE"));
        Pack(Classes, Quantity("COLUMN_QUANTITY_WAGGONTYPE"));
        Pack(Symbols, Quantity("COLUMN_QUANTITY_SYMBOLTYPE"));
        Layout();
    } catch (const std::exception &) {
        Messages::Information(MsgBuildFailed());
        return false;
    }
    return true;
}

// Collects keys in first-seen order. A train type key is the letters of the Type, so "ICE 123"
// gives "ICE". A class key is the first character of a type that is not a head type, so "2. Kl"
// gives "2". Every non-blank character of Symbols and SymbolsRegio is a pictogram key, and a U
// also marks the limitation as used.
void TORLegendeContainer::Collect(const QList<TORTrack *> &tracks)
{
    static const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzßöüä{}");
    static const QString capitals = letters.toUpper();
    static const QStringList heads = {QStringLiteral("v"), QStringLiteral("q"), QStringLiteral("r"),
                                      QStringLiteral("s"), QStringLiteral("t"), QStringLiteral("Ä"),
                                      QStringLiteral("Ü")};
    // Sets beside the ordered lists keep the collecting linear in the number of objects.
    QSet<QString> typeSeen, classSeen;
    QSet<QChar> symbolSeen;
    for (const TORTrack *track : tracks) {
        if (!track)
            continue;
        for (const TORTrain *train : track->Trains) {
            if (!train)
                continue;
            QString key;
            for (const QChar c : train->Type)
                if (letters.contains(c) || capitals.contains(c))
                    key += c;
            key = key.trimmed();
            if (!key.isEmpty() && !typeSeen.contains(key)) {
                typeSeen.insert(key);
                TrainTypeKeys << key;
            }
            for (const TORWaggon *object : train->Waggons()) {
                if (!object)
                    continue;
                // Any limited object makes the legend show the limitation mark.
                if (object->UseLimitation)
                    LimitationUsed = true;
                const QString type = object->Type.trimmed();
                if (!type.isEmpty() && !heads.contains(type)) {
                    const QString first = type.left(1);
                    if (!classSeen.contains(first)) {
                        classSeen.insert(first);
                        ClassKeys << first;
                    }
                }
                for (const QString *text : {&object->Symbols, &object->SymbolsRegio})
                    for (const QChar c : *text) {
                        if (c.isSpace() || symbolSeen.contains(c))
                            continue;
                        symbolSeen.insert(c);
                        SymbolChars += c;
                        if (c == QLatin1Char('U'))
                            LimitationUsed = true;
                    }
            }
        }
    }
}

// Texts missing from the INI come back empty, and train types read only German, from TRAINTYPES.
// The swatch size, the text width and the seven corrections are copied into the entry before its
// text is broken.
TORLegendeContainer::Item TORLegendeContainer::MakeItem(const QString &key, int kind)
{
    Item item;
    item.Key = key;
    item.Kind = kind;
    item.Language = germanOnly(key, kind) ? 1 : Language;
    auto text = [&](const char *section) {
        return m_ini->ReadString(QLatin1String(section), key, QString());
    };
    if (kind == Item::TrainType) {
        item.German = text("TRAINTYPES");
    } else {
        item.German = text("LANGUAGE_DE");
        item.English = text("LANGUAGE_EN");
        item.French = text("LANGUAGE_FR");
    }
    switch (kind) {
    case Item::Symbol:
        item.SymbolFamily = Fonts::PictogramFamily();
        item.SymbolPt = 14;
        // Pictograms are drawn in their regular style, as on the wagons.
        item.SymbolBold = false;
        break;
    case Item::Other:
        item.SymbolFamily = kTextFont;
        item.SymbolPt = 12;
        break;
    default:
        item.SymbolFamily = kTextFont;
        item.SymbolPt = 14;
        break;
    }
    item.SwatchWidth = S("WAGGON_LEGENDE_WIDTH");
    item.SwatchHeight = S("WAGGON_LEGENDE_HEIGHT");
    item.LanguageWidth = S("LANGUAGE_WIDTH");
    for (int n = 0; n < 7; ++n)
        item.Korrektur[n] = Settings.value(QStringLiteral("KORREKTUR_%1").arg(n + 1), 0.0);
    if (!item.BreakText() && !m_textFailed) {
        // Once per legend: every entry would fail alike.
        m_textFailed = true;
        Messages::Error(MsgMaxLengthFailed());
    }
    return item;
}

// The swatch follows the class code, the key's first character. Classes 3, 4, 6, 7 and i fill with
// colour value 2, a with grey, d with orange and the rest with value 0; a second half, a square or
// a digit then goes over it. Class 4 gets a full swatch in value 2, its left half in value 1 and a
// white square with p.
void TORLegendeContainer::AddClassSwatch(Item &item)
{
    const QString &key = item.Key;
    const double w = item.SwatchWidth, h = item.SwatchHeight;
    const QChar code = key.at(0);
    const QString classKey = QStringLiteral("CMYK_WAGGONCLASS_") + code;
    auto colour = [&](int valueNo) { return m_cfg.Color(classKey, valueNo); };
    const bool twoHalves = QStringLiteral("3467").contains(code);
    QColor fill;
    if (twoHalves || code == QLatin1Char('i'))
        fill = colour(2);
    else if (code == QLatin1Char('a'))
        fill = Colour("CMYK_GREY");
    else if (code == QLatin1Char('d'))
        fill = Colour("CMYK_ORANGE");
    else
        fill = colour(0);
    QList<PageItem> &out = item.Symbols;
    out << PageItem::MakeRect(QRectF(0, 0, w, h), fill);

    const QString picto = Fonts::PictogramFamily();
    // White on the dark classes, black on the yellow first class.
    auto digit = [&](const QString &text) {
        out << textLabel(mm(3), mm(3), text, item.SymbolFamily, 14,
                         PosterCheck::ReadableOn(fill, Colour("CMYK_BLACK")), true);
    };
    // A white square with a pictogram: what the class offers besides seats.
    auto square = [&](const char *pictogram, double height = 3.5) {
        // The square's position is converted from layout units, while its size is in millimetres.
        out << PageItem::MakeRect(QRectF(mm(3), mm(4), 3.5, height), Qt::white);
        out << textLabel(mm(3), mm(4), QLatin1String(pictogram), picto, 10, Colour("CMYK_BLACK"));
    };
    auto leftHalf = [&]() { out << PageItem::MakeRect(QRectF(0, 0, w / 2, h), colour(1)); };

    switch (code.toLatin1()) {
    case '1': case '2': digit(QString(code)); break;
    case '3': case '6': leftHalf(); break;
    case '4': case '7': leftHalf(); square("p"); break;
    case '5': square("m"); break;
    case 'b': square("p", 3.55); break;
    case 'e': square("A"); break;
    case 'c': square("l"); break;
    case 'g': square("y", 3.55); break;
    case 'a': square("b"); break;
    case 'h':
        out << PageItem::MakeRect(QRectF(0, 0, w, h / 2), colour(0));
        digit(QStringLiteral("2"));
        break;
    case 'i':
        // Class i shows its upper half in value 1 and a label with no text.
        out << PageItem::MakeRect(QRectF(0, 0, w, h / 2), colour(1));
        digit(QString());
        break;
    default: break;
    }
}

void TORLegendeContainer::BuildGroups()
{
    // Unreadable or non-integer priorities count as 0.
    auto priority = [this](const QString &section, const QString &key) {
        int v = 0;
        if (!LocaleNumbers::StrToInt(m_ini->ReadString(section, key, QStringLiteral("0")), v))
            return 0;
        return v;
    };
    // A stable sort by priority keeps the first-seen order among equal priorities, so A(2), B(0),
    // C(2) become B, A, C.
    auto sorted = [&](QStringList keys, auto sectionOf) {
        QList<QPair<int, QString>> order;
        for (const QString &key : keys)
            order << qMakePair(priority(sectionOf(key), key), key);
        std::stable_sort(order.begin(), order.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        keys.clear();
        for (const auto &p : order)
            keys << p.second;
        return keys;
    };
    const QColor black = Colour("CMYK_BLACK");

    // Train types, coloured as their trains.
    const QStringList types =
        sorted(TrainTypeKeys, [](const QString &) { return QStringLiteral("SYMBOLS_TRAINTYPES"); });
    for (const QString &key : types) {
        Item item = MakeItem(key, Item::TrainType);
        item.SymbolText = key;
        // Without a colour function the train type is black.
        item.SymbolColour = m_trainTypeColour ? m_trainTypeColour(key) : QColor(Qt::black);
        item.Symbols << textLabel(0, mm(-3), key, item.SymbolFamily, item.SymbolPt, item.SymbolColour, true);
        // Brands show their mark in place of the name, where the name would stand.
        const double markLeft = mm(S("IN_BETWEEN_SPACE"));
        const QString picto = Fonts::PictogramFamily();
        // THA and MET drop their text and show two pictograms instead.
        if (key == QLatin1String("THA")) {
            item.Texts.clear();
            item.Symbols << textLabel(markLeft, mm(-3 - 20), QStringLiteral("O"), picto, 20, black, true)
                         << textLabel(markLeft + mm(60), mm(-3 - 10), QStringLiteral("P"), picto, 16,
                                      item.SymbolColour, true);
        } else if (key == QLatin1String("MET")) {
            item.Texts.clear();
            item.Symbols << textLabel(markLeft, mm(-3 - 10), QStringLiteral("R"), picto, 16, item.SymbolColour, true)
                         << textLabel(markLeft, mm(-3 - 10), QStringLiteral("Q"), picto, 16, black, true);
        }
        TrainTypes << item;
    }

    // Wagon classes with their swatches.
    QStringList classKeys;
    for (const QString &code : ClassKeys)
        classKeys << code + QStringLiteral(".Kl");
    for (const QString &key : sorted(classKeys, [](const QString &) { return QStringLiteral("SYMBOLS_WAGGONTYPES"); })) {
        // Filtering after sorting keeps the priority order of the classes that remain.
        if (!legendClassKeys().contains(key))
            continue;
        Item item = MakeItem(key, Item::WaggonClass);
        item.SymbolText = key;
        AddClassSwatch(item);
        Classes << item;
    }

    // Pictograms: the wagon number first, then what the wagons show.
    auto symbolItem = [&](QChar c, const QString &key) {
        Item item = MakeItem(key, Item::Symbol);
        item.SymbolText = QString(c);
        const QString picto = item.SymbolFamily;
        const QColor red = Colour("CMYK_TRAFFICRED");
        if (c == QLatin1Char('C'))
            item.Symbols << PageItem::MakeRect(QRectF(0, 0, item.SwatchWidth / 2, item.SwatchHeight),
                                               Colour("CMYK_GREY"));
        item.Symbols << textLabel(0, mm(-5), item.SymbolText, picto, item.SymbolPt, black, item.SymbolBold);
        if (c == QLatin1Char('C'))
            item.Symbols << textLabel(0, mm(-5), QStringLiteral("~"), picto, item.SymbolPt, red);
        else if (c == QLatin1Char('f'))
            item.Symbols << textLabel(0, mm(-5), QStringLiteral("_"), picto, item.SymbolPt, red);
        Symbols << item;
    };
    // The wagon-number pictogram always heads the pictograms, whether used or not.
    symbolItem(QLatin1Char('i'), QStringLiteral("i_klein"));
    QStringList chars;
    for (const QChar c : SymbolChars)
        if (c != QLatin1Char('U') && c != QLatin1Char('Z'))
            chars << QString(c);
    const QStringList symbolOrder = sorted(chars, [](const QString &c) {
        return isSmallLetter(c.at(0)) ? QStringLiteral("SYMBOLS") : QStringLiteral("SYMBOLS_G");
    });
    for (const QString &c : symbolOrder)
        symbolItem(c.at(0), c + (isSmallLetter(c.at(0)) ? QStringLiteral("_klein") : QStringLiteral("_gross")));

    // Weekdays of the notes, then the mark of a limitation.
    for (const char *day : {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"}) {
        Item item = MakeItem(QLatin1String(day), Item::Other);
        item.SymbolText = QLatin1String(day);
        item.Symbols << textLabel(0, mm(-2), item.SymbolText, item.SymbolFamily, item.SymbolPt, black, true);
        Others << item;
    }
    if (LimitationUsed) {
        Item item = MakeItem(QStringLiteral("U_gross"), Item::Other);
        item.SymbolText = QStringLiteral("U");
        item.SymbolFamily = Fonts::PictogramFamily();
        item.SymbolPt = 30;
        item.SymbolColour = Colour("CMYK_TRAFFICRED");
        item.SymbolBold = false;
        item.Symbols << textLabel(mm(10), mm(-10), item.SymbolText, item.SymbolFamily, item.SymbolPt,
                                  item.SymbolColour);
        Others << item;
    }
}

// Simulates how a column fills. When an entry does not fit the lines left, the first later entry
// that does fit is swapped in; if none fits, the entry opens a new column. With 3 lines per column
// and entries of 2, 2 and 1 lines, the one-line entry moves up beside the first, giving 2, 1, 2.
void TORLegendeContainer::Pack(QList<Item> &items, int quantity)
{
    const int q = qMax(1, quantity);
    int lines = 0;
    for (int i = 0; i < items.size(); ++i) {
        if (lines + items[i].LineCount > q) {
            int j = i + 1;
            while (j < items.size() && lines + items[j].LineCount > q)
                ++j;
            if (j < items.size()) {
                items.swapItemsAt(i, j);
            } else {
                // Nothing later fits either: this entry opens the next column.
                lines = 0;
            }
        }
        lines += items[i].LineCount;
        // A full column starts the count again.
        if (lines >= q)
            lines = 0;
    }
}

// Columns are spaced by a fixed amount, not by the width of their content.
void TORLegendeContainer::NewColumn(double extra)
{
    X += S("COLUMN_SPACE_RIGHT") + extra;
    Y = S("INITIAL_POSITION_DOWN");
    LinesUsed = 0;
}

// Symbols go to the current column position and texts to the given one; the entry's own items stay
// unchanged.
void TORLegendeContainer::Place(const Item &item, double textLeft, double textTop)
{
    for (PageItem p : item.Symbols) {
        p.mm.translate(mm(X), mm(Y));
        Items << p;
    }
    for (PageItem p : item.Texts) {
        p.mm.translate(mm(textLeft), mm(textTop));
        Items << p;
    }
}

// Places the groups in order, each starting a new column: train types, classes, pictograms, then
// the weekdays and the limitation mark.
void TORLegendeContainer::Layout()
{
    X = S("INITIAL_POSITION_LEFT");
    Y = S("INITIAL_POSITION_DOWN");
    LinesUsed = 0;
    const double between = S("IN_BETWEEN_SPACE");
    // Wrapped lines are taller than the spacing values assume.
    auto extraLines = [](const Item &item) {
        return (item.LineCount - 1) * (Item::LineStep - Item::DesignLineStep);
    };

    const int qTrain = Quantity("COLUMN_QUANTITY_TRAINTYPE");
    for (int i = 0; i < TrainTypes.size(); ++i) {
        const Item &item = TrainTypes.at(i);
        // An entry taller than the column still goes into an empty column.
        if (LinesUsed > 0 && LinesUsed + item.LineCount > qTrain)
            NewColumn();
        Place(item, X + between, Y);
        LinesUsed += item.LineCount;
        // When the count reaches a multiple of the quantity, the column is full; with 4 lines per
        // column and one-line entries, each column holds four.
        if (LinesUsed % qTrain != 0)
            Y += S("LINESPACE_TRAINTYPE") + (item.LineCount - 1) * Item::LineStep;
        else if (i + 1 < TrainTypes.size())
            NewColumn();
    }
    if (!TrainTypes.isEmpty())
        NewColumn();

    // Classes and pictograms: a column holds a number of text lines.
    auto block = [&](const QList<Item> &group, int quantity, double oneLine, double multiLine) {
        for (const Item &item : group) {
            const int count = item.LineCount;
            if (LinesUsed + count > quantity && LinesUsed > 0) {
                NewColumn();
                LinesUsed = count;
            } else {
                LinesUsed += count;
            }
            Place(item, X + between, Y + 1);
            // A two-line entry moves down 2 * 10 + multiLine + 5, plus the extra of its wrapped
            // lines; a one-line entry moves by oneLine.
            Y += count > 1 ? count * 10 + multiLine + (count * 5 - 5) + extraLines(item) : oneLine;
        }
        if (!group.isEmpty())
            NewColumn();
    };
    block(Classes, Quantity("COLUMN_QUANTITY_WAGGONTYPE"), S("LINESPACE_WAGGONTYPE_ONE_LINE"),
          S("LINESPACE_WAGGONTYPE_MULTI_LINE"));
    block(Symbols, Quantity("COLUMN_QUANTITY_SYMBOLTYPE"), S("LINESPACE_SYMBOLTYPE_ONE_LINE"),
          S("LINESPACE_SYMBOLTYPE_MULTI_LINE"));

    // These last entries are never split by a quantity; the limitation mark ends their column with
    // an extra gap of 50 units.
    for (const Item &item : Others) {
        Place(item, X + between, Y);
        if (item.Key == QLatin1String("U_gross"))
            NewColumn(50); // the mark ends its column; a wider gap sets it off
        else
            Y += S("LINESPACE_TRAINTYPE") + (item.LineCount - 1) * Item::LineStep;
    }
}
