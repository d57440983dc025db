#pragma once
#include "print/PageItems.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

struct TConfiguration;
class IniFile;
class TORTrack;

// One entry of the poster's legend: a train type, a wagon class, a pictogram or one of the other
// marks (weekdays, "verkehrt nicht täglich"), with its texts broken into lines.
class TORLegendeContainerLegendItem {
public:
    enum Kind { TrainType = 1, WaggonClass = 2, Symbol = 3, Other = 4 };

    // Text lines follow each other by this many layout units. The texts are 11 pt high
    // (about 41 units with their line gap), so a smaller step would print the lines over each other.
    static constexpr double LineStep = 44;
    // The step the legend's spacing values were made for; wrapped lines add the difference.
    static constexpr double DesignLineStep = 20;

    QString Key;                 // text key: "ICE", "1.Kl", "a_klein", "B_gross", "Mo", "U_gross"
    int Kind = Other;
    int Language = 1;            // 1 German, 2 +English, 3 +French, 4 all three; 1 for German-only entries
    QString German, English, French;

    // The key label: caption, face and colour.
    QString SymbolText;
    QString SymbolFamily;
    double SymbolPt = 14;
    bool SymbolBold = true;
    QColor SymbolColour = Qt::black;

    double SwatchWidth = 0, SwatchHeight = 0; // mm (WAGGON_LEGENDE_WIDTH x _HEIGHT)
    double LanguageWidth = 0;                 // mm a text line may take
    double Korrektur[7] = {0, 0, 0, 0, 0, 0, 0};

    int LineCount = 0;
    // Key label, swatch and decorations, relative to the entry's position (mm).
    QList<PageItem> Symbols;
    // Text labels, relative to the position of the entry's first text line (mm).
    QList<PageItem> Texts;

    // Breaks the texts of the entry's languages into lines of at most LanguageWidth and makes
    // the labels: per line the German part (regular), then the English and French parts (italic),
    // each starting where the previous one ends. False when the texts could not be measured or
    // the width is unusable; the entry then carries each text unbroken on one line.
    bool BreakText();

    // Widths as the poster measures them: 96 dpi pixels of the 11 pt text face.
    static double TextPixels(const QString &text, bool italic);
    static constexpr double MmPerPixel = 0.26455;
};

// Collects what the printed tracks use and lays the legend's entries out in columns on the
// legend band. Needs no window: positions are millimetres on the band (top left = 0, 0).
class TORLegendeContainer {
public:
    using Item = TORLegendeContainerLegendItem;
    using ColourOf = std::function<QColor(const QString &trainType)>;

    // Geometry and colours come from cfg, texts and sort priorities from ini (may be absent:
    // then nothing is built). trainTypeColour colours the train-type keys (black when empty).
    TORLegendeContainer(const TConfiguration &cfg, const IniFile *ini, ColourOf trainTypeColour = {});

    // Collects, builds, sorts and lays out everything for the given tracks and language index
    // (1 German, 2 German/English, 3 German/French, 4 all three). False after a message; the
    // legend is left as far as it was built.
    bool Create(const QList<TORTrack *> &tracks, int language);
    bool Create(TORTrack *track, int language) { return Create(QList<TORTrack *>{track}, language); }

    // The band's fixed labels: "Zeichenerklärung", its translation and the viewer's position.
    static QList<PageItem> HeaderItems(int language, const QColor &black, const QColor &red);
    // The translations beside "Zeichenerklärung" and "Standort", and the separators between them.
    static QStringList HeaderLabels(int language);

    int Language = 1;
    QList<Item> TrainTypes, Classes, Symbols, Others;

    // What was collected from the tracks, in order of first use.
    QStringList TrainTypeKeys;
    QStringList ClassKeys;       // first characters of the wagon types
    QString SymbolChars;         // distinct, case-sensitive
    bool LimitationUsed = false; // "U" in a symbol text or a wagon with a limitation in use

    // Running layout position (layout units) and the lines used in the current column.
    double X = 0, Y = 0;
    int LinesUsed = 0;
    // Every laid-out item, in band millimetres.
    QList<PageItem> Items;
    QHash<QString, double> Settings;

    static const QString &MsgBuildFailed();
    static const QString &MsgMaxLengthFailed();

    // Column packing: an entry that does not fit into the lines left in its column swaps places
    // with the first later one that does. quantity = lines per column.
    static void Pack(QList<Item> &items, int quantity);

private:
    void Collect(const QList<TORTrack *> &tracks);
    void BuildGroups();
    Item MakeItem(const QString &key, int kind);
    void AddClassSwatch(Item &item);
    void Layout();
    void NewColumn(double extra = 0);
    void Place(const Item &item, double textLeft, double textTop);
    double S(const char *key) const { return Settings.value(QLatin1String(key), 0.0); }
    int Quantity(const char *key) const;
    QColor Colour(const char *key, int valueNo = 0) const;

    const TConfiguration &m_cfg;
    const IniFile *m_ini;
    ColourOf m_trainTypeColour;
    bool m_textFailed = false;
};
