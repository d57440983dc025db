#pragma once
#include <QString>

class TORGraphicContainer;

// One row object of a train: a wagon, a locomotive or power-car head, or a direction arrow.
class TORWaggon {
public:
    TORWaggon() = default;
    // Transfer file reader: DiffWidthIndex 0, the reader sets the rest.
    TORWaggon(bool isWaggon, const QString &no, const QString &type, int length,
              const QString &symbols, const QString &symbolsRegio, const QString &diffDest,
              int gridRow, int gridCol, double longWidth, double shortWidth);

    bool IsWaggon = false;
    bool IsNew = false;
    bool Marked = false;
    QString No;
    QString Type;
    int Length = 0;
    QString Symbols;
    QString SymbolsRegio;
    QString DiffDest;
    int GridRow = 0;
    int GridCol = 0;
    int WaggonAlign = 0;
    double LongWidth = 0;
    double ShortWidth = 0;
    int DiffWidthIndex = 0;
    QString AndOr;
    QString Placeholder;
    bool UseLimitation = false;
    TORGraphicContainer *Graphic = nullptr; // not owned; set while printing

    // Running limitation days keep only their first two characters.
    const QString &From() const { return m_from; }
    const QString &To() const { return m_to; }
    void SetFrom(const QString &day);
    void SetTo(const QString &day);

    // Import: Type and No from the class text; see the .cpp for the rule.
    bool SetRawData(const QString &symbols, const QString &symbolsRegio, double longWidth,
                    double shortWidth, int length, TORGraphicContainer *graphic, bool isWaggon,
                    const QString &diffDest, const QString &classText);

    // Every field but IsNew; From and To go through their full day names and back.
    TORWaggon *Copy() const;

    // "Mo" -> "Montag" ...; anything else -> "0".
    static QString FullDayName(const QString &abbreviation);

private:
    QString m_from;
    QString m_to;
};
