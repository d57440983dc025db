#pragma once
#include <QChar>
#include <QList>
#include <QString>
#include <functional>
#include <vector>

// The vocabulary of row objects: wagon classes, equipment pictograms and head objects.

struct WaggonClass {
    QString Code;        // stored in TORWaggon::Type
    QString EditorText;  // item of the wagon editor's class box; "" for "k"
    QString ShortLabel;  // class label on the poster; "" where the class has none
    QString LegendKey;   // key under SYMBOLS_WAGGONTYPES and legend entry name
    QString ColourKey;   // "" where the class has no colour of its own
    QList<int> ValueNumbers; // value numbers of the colour: {0}, or {1, 2} for two halves
    int AlignWhenChosen = -1; // WaggonAlign set when the class is chosen; -1 leaves it
};

// The 17 classes in the editor's order followed by "k", which the editor does not offer.
const std::vector<WaggonClass> &WaggonClasses();
// The number of classes the editor offers (the first 17 rows).
int EditorClassCount();
// Row of the exact code, -1 when none.
int ClassIndexOfCode(const QString &code);
// Row of the class of a Type: the first code in the order 1 2 3 4 5 6 7 8 b c e g a 9 d h i
// whose short label or code occurs in the Type. An imported Type such as "2.Kl" is longer than
// the code, hence containment. -1 when nothing matches (for example "k").
int ClassIndexOfType(const QString &type);
// As ClassIndexOfType, but a Type without match gives the row "weitere Wagenkategorien" ("d").
int EditorClassIndexOfType(const QString &type);

struct Pictogram {
    QChar Letter;   // glyph of the pictogram font
    QString Text;   // name shown in the wagon editor
};

// The 28 pictograms in the order the wagon editor offers them.
const std::vector<Pictogram> &Pictograms();
// "pADlymxBnocgfdhbaCGHIJkew{}Z"
QString PictogramOfferOrder();
// Text of a letter, "" when it is no pictogram; letter of a text (exact), "" when none.
QString PictogramText(const QString &letter);
QString PictogramLetter(const QString &text);

// The marker "U" in Symbols: a wagon that does not run daily without named days, always
// written as a blank and "U" at the end.
inline QChar DailyMarker() { return QLatin1Char('U'); }

// Sorts the pictogram letters of a symbol text by ascending priority when there are more than
// four of them: a bubble sort that swaps neighbours only when the right one has a strictly lower
// priority, so letters of equal priority keep their order. The text is trimmed; with
// keepDailyMarker the marker "U" stays out of the sort and ends the result as " U". Blanks are
// no letters and are dropped when sorting. Four letters or fewer come back trimmed, unchanged.
QString SortPictogramLetters(const QString &symbols, const std::function<int(QChar)> &priority,
                             bool keepDailyMarker = true);

struct HeadObject {
    QString Code;  // TORWaggon::Type
    QString Text;  // item of the head editor's list
};
// The locomotive and head objects in the head editor's order ("normale Lok" "s" ...).
const std::vector<HeadObject> &HeadObjects();
QString HeadObjectText(const QString &code); // "" when none
QString HeadObjectCode(const QString &text); // "" when none
