/*
 * Holds the fixed vocabulary of row objects in function-local static tables built on first use:
 * wagon classes, equipment pictograms and locomotive or head objects. Each table has look-ups in
 * both directions by linear search. Class rows are made by a helper that derives the legend and
 * colour keys from the code. ClassIndexOfType maps a stored or imported Type onto a class row by
 * testing codes in a set order. SortPictogramLetters reorders a wagon's symbol letters by a
 * priority the caller gives.
 */
#include "model/WaggonClasses.h"

namespace {
// Derives the keys from the code: code "2" gives LegendKey "2.Kl" and ColourKey
// "CMYK_WAGGONCLASS_2". Without colour, ColourKey and ValueNumbers stay empty, as for "d". The
// align value is stored as given, -1 included.
WaggonClass row(const char *code, const char *text, const char *shortLabel, bool colour,
                QList<int> values, int align)
{
    WaggonClass c;
    c.Code = QString::fromUtf8(code);
    c.EditorText = QString::fromUtf8(text);
    c.ShortLabel = QString::fromUtf8(shortLabel);
    c.LegendKey = c.Code + QStringLiteral(".Kl");
    if (colour) {
        c.ColourKey = QStringLiteral("CMYK_WAGGONCLASS_") + c.Code;
        c.ValueNumbers = values;
    }
    c.AlignWhenChosen = align;
    return c;
}
} // namespace

const std::vector<WaggonClass> &WaggonClasses()
{
    // Row order is the editor's order, so the first EditorClassCount() rows are the ones the
    // editor shows and "k" has to stay last.
    static const std::vector<WaggonClass> classes = {
        row("1", "1. Klasse", "1. Kl", true, {0}, -1),
        row("2", "2. Klasse", "2. Kl", true, {0}, -1),
        row("3", "1./2. Klasse", "3. Kl", true, {1, 2}, 0),
        row("4", "1. Klasse / Restaurant", "4. Kl", true, {1, 2}, 0),
        row("5", "2. Klasse / Liegewagen", "5. Kl", true, {0}, -1),
        row("6", "2. Klasse / Gepäckabteil", "6. Kl", true, {1, 2}, 0),
        row("7", "2. Klasse / Restaurant", "7. Kl", true, {1, 2}, 1),
        row("8", "Gepäckwagen", "8. Kl", true, {0}, -1),
        row("b", "BordRestaurant", "b. Kl", true, {0}, -1),
        row("e", "BordBistro", "e. Kl", true, {0}, -1),
        row("c", "Schlafwagen", "c. Kl", true, {0}, -1),
        row("g", "Schlafabteile Deluxe", "g. Kl", true, {0}, -1),
        row("d", "weitere Wagenkategorien", "", false, {}, -1),
        row("a", "Autotransport", "a. Kl", true, {0}, -1),
        row("9", "Sonderwagen", "9. Kl", true, {0}, -1),
        row("h", "Regio 2. Klasse", "", true, {0}, -1),
        row("i", "Regio 1./2. Klasse", "", true, {1, 2}, -1),
        // Not offered by the editor; it has a colour and a legend key only.
        row("k", "", "", true, {0}, -1),
    };
    return classes;
}

// Counts the rows from "1" to "i" in the table above, so it has to change together with that
// table.
int EditorClassCount() { return 17; }

// Comparison is exact and case-sensitive, and the first matching row wins. An empty or unknown
// code gives -1.
int ClassIndexOfCode(const QString &code)
{
    const auto &classes = WaggonClasses();
    for (int i = 0; i < int(classes.size()); ++i) {
        if (classes[i].Code == code)
            return i;
    }
    return -1;
}

int ClassIndexOfType(const QString &type)
{
    // Codes that are letters also occur inside other words, so the order of the tests matters.
    static const char *const order[] = {"1", "2", "3", "4", "5", "6", "7", "8", "b",
                                        "c", "e", "g", "a", "9", "d", "h", "i"};
    // Each code's row is looked up by its code, then the Type is searched for the short label or
    // the code anywhere inside it. For "3. Kl", rows "1" and "2" match neither label nor code, and
    // row "3" matches. An imported "2.Kl" lacks the blank of "2. Kl" and is caught by the code "2"
    // alone. Codes with an empty short label ("d", "h", "i") match by the code only.
    const auto &classes = WaggonClasses();
    for (const char *code : order) {
        const int i = ClassIndexOfCode(QString::fromLatin1(code));
        const WaggonClass &c = classes[i];
        if ((!c.ShortLabel.isEmpty() && type.contains(c.ShortLabel)) || type.contains(c.Code))
            return i;
    }
    return -1;
}

int EditorClassIndexOfType(const QString &type)
{
    const int i = ClassIndexOfType(type);
    // Falls back to the row of "d", so the editor always has a row to show. A Type "k" ends up
    // here as well, because no code in the test order matches it.
    return i >= 0 ? i : ClassIndexOfCode(QStringLiteral("d"));
}

const std::vector<Pictogram> &Pictograms()
{
    // Built once by a lambda that is called at once; the table's order agrees letter by letter
    // with PictogramOfferOrder. Each Letter is the single byte of its entry taken as Latin-1.
    static const std::vector<Pictogram> pictograms = [] {
        static const char *const table[][2] = {
            {"p", "BordRestaurant"},
            {"A", "BordBistro"},
            {"D", "Snack Point (Imbiss)"},
            {"l", "Schlafwagen"},
            {"y", "Schlafabteile Deluxe"},
            {"m", "Liegewagen"},
            {"x", "Liegesesselwagen"},
            {"B", "Lufthansa"},
            {"n", "Plätze für Behinderte"},
            {"o", "Kleinkindabteil"},
            {"c", "Telefon"},
            {"g", "Raucher"},
            {"f", "Nichtraucher"},
            {"d", "Post"},
            {"h", "Fahrrad-Beförderung"},
            {"b", "Autotransport"},
            {"a", "ic:kurier"},
            {"C", "bahn.comfort"},
            {"G", "Club"},
            {"H", "Office"},
            {"I", "Silence"},
            {"J", "Traveller"},
            {"k", "Grossraumwagen"},
            {"e", "Rollstuhlgerecht"},
            {"w", "Rezeption"},
            {"{", "Gruppenreservierungen"},
            {"}", "Ski-Abteil"},
            {"Z", "Doppelstockwagen"},
        };
        std::vector<Pictogram> list;
        for (const auto &entry : table)
            list.push_back({QLatin1Char(entry[0][0]), QString::fromUtf8(entry[1])});
        return list;
    }();
    return pictograms;
}

QString PictogramOfferOrder() { return QStringLiteral("pADlymxBnocgfdhbaCGHIJkew{}Z"); }

QString PictogramText(const QString &letter)
{
    // Anything but exactly one character, the empty string included, has no text.
    if (letter.size() != 1)
        return QString();
    for (const Pictogram &p : Pictograms()) {
        if (p.Letter == letter.at(0))
            return p.Text;
    }
    return QString();
}

QString PictogramLetter(const QString &text)
{
    // Matches the full name exactly and case-sensitively; the first entry wins.
    for (const Pictogram &p : Pictograms()) {
        if (p.Text == text)
            return QString(p.Letter);
    }
    return QString();
}

QString SortPictogramLetters(const QString &symbols, const std::function<int(QChar)> &priority,
                             bool keepDailyMarker)
{
    const QString trimmed = symbols.trimmed();
    QString letters;
    bool marker = false;
    // Blanks are skipped here. With keepDailyMarker each "U" only sets a flag, so several markers
    // come back as one.
    for (const QChar c : trimmed) {
        if (c.isSpace())
            continue;
        if (keepDailyMarker && c == DailyMarker())
            marker = true;
        else
            letters.append(c);
    }
    // Up to four pictograms fit the symbol area in the order the user gave them.
    if (letters.size() <= 4 || !priority)
        return trimmed;

    // Priorities are computed once per letter and swapped along with the letters. Example: "pADly
    // U" with priorities p 3, A 1, D 2, l 3, y 0 has five letters, so it is sorted to "yADpl", and
    // the marker makes the result "yADpl U".
    QList<int> prio;
    for (const QChar c : letters)
        prio.append(priority(c));
    const int n = letters.size();
    // A bubble sort that ends early after a pass with no swap; the strict < keeps letters of equal
    // priority in their input order.
    for (int pass = 0; pass < n - 1; ++pass) {
        bool swapped = false;
        for (int i = 0; i < n - 1 - pass; ++i) {
            if (prio[i + 1] < prio[i]) {
                std::swap(prio[i], prio[i + 1]);
                const QChar t = letters[i];
                letters[i] = letters[i + 1];
                letters[i + 1] = t;
                swapped = true;
            }
        }
        if (!swapped)
            break;
    }
    // The marker is appended after a blank, the way it is always written.
    if (marker)
        letters += QLatin1Char(' ') + DailyMarker();
    return letters;
}

const std::vector<HeadObject> &HeadObjects()
{
    // "Ü" and "Ä" are single characters of the QString, so look-ups compare them like any other
    // code.
    static const std::vector<HeadObject> heads = {
        {QStringLiteral("s"), QStringLiteral("normale Lok")},
        {QStringLiteral("q"), QStringLiteral("ICE - Triebkopf links")},
        {QStringLiteral("r"), QStringLiteral("ICE - Triebkopf rechts")},
        {QStringLiteral("t"), QStringLiteral("ICE 3-Kopf links")},
        {QStringLiteral("v"), QStringLiteral("ICE 3-Kopf rechts")},
        {QStringLiteral("Ü"), QStringLiteral("Regio-Kopf links")},
        {QStringLiteral("Ä"), QStringLiteral("Regio-Kopf rechts")},
    };
    return heads;
}

QString HeadObjectText(const QString &code)
{
    // Linear and exact; an unknown code gives an empty string, and so does an unknown text in
    // HeadObjectCode below.
    for (const HeadObject &h : HeadObjects()) {
        if (h.Code == code)
            return h.Text;
    }
    return QString();
}

QString HeadObjectCode(const QString &text)
{
    for (const HeadObject &h : HeadObjects()) {
        if (h.Text == text)
            return h.Code;
    }
    return QString();
}
