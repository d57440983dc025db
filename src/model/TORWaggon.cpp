#include "model/TORWaggon.h"

TORWaggon::TORWaggon(bool isWaggon, const QString &no, const QString &type, int length,
                     const QString &symbols, const QString &symbolsRegio, const QString &diffDest,
                     int gridRow, int gridCol, double longWidth, double shortWidth)
    : IsWaggon(isWaggon),
      No(no),
      Type(type),
      Length(length),
      Symbols(symbols),
      SymbolsRegio(symbolsRegio),
      DiffDest(diffDest),
      GridRow(gridRow),
      GridCol(gridCol),
      LongWidth(longWidth),
      ShortWidth(shortWidth)
{
}

void TORWaggon::SetFrom(const QString &day) { m_from = day.left(2); }

void TORWaggon::SetTo(const QString &day) { m_to = day.left(2); }

bool TORWaggon::SetRawData(const QString &symbols, const QString &symbolsRegio, double longWidth,
                           double shortWidth, int length, TORGraphicContainer *graphic,
                           bool isWaggon, const QString &diffDest, const QString &classText)
{
    Symbols = symbols;
    SymbolsRegio = symbolsRegio;
    LongWidth = longWidth;
    ShortWidth = shortWidth;
    Length = length;
    Graphic = graphic;
    IsWaggon = isWaggon;
    DiffDest = diffDest;

    // The class text of the export reads like "2.Kl 21": the class part runs two characters
    // past the first ".", the wagon number follows after it. Without a "." the same rule with
    // position 0 applies: the first two characters are the class, digits from the third on.
    const int dotPos = classText.indexOf(QLatin1Char('.')) + 1; // 1-based, 0 when absent
    Type = classText.left(dotPos + 2);
    QString digits;
    for (int i = dotPos + 2; i < classText.size(); ++i) {
        const QChar c = classText.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
    }
    No = digits;
    return true;
}

TORWaggon *TORWaggon::Copy() const
{
    auto *copy = new TORWaggon();
    copy->IsWaggon = IsWaggon;
    // IsNew is deliberately not copied: a copy is never an object waiting for its first edit.
    copy->Marked = Marked;
    copy->No = No;
    copy->Type = Type;
    copy->Length = Length;
    copy->Symbols = Symbols;
    copy->SymbolsRegio = SymbolsRegio;
    copy->DiffDest = DiffDest;
    copy->GridRow = GridRow;
    copy->GridCol = GridCol;
    copy->WaggonAlign = WaggonAlign;
    copy->LongWidth = LongWidth;
    copy->ShortWidth = ShortWidth;
    copy->DiffWidthIndex = DiffWidthIndex;
    copy->SetFrom(FullDayName(m_from));
    copy->AndOr = AndOr;
    copy->SetTo(FullDayName(m_to));
    copy->Placeholder = Placeholder;
    copy->UseLimitation = UseLimitation;
    copy->Graphic = Graphic;
    return copy;
}

QString TORWaggon::FullDayName(const QString &abbreviation)
{
    static const char *const days[][2] = {
        {"Mo", "Montag"},  {"Di", "Dienstag"}, {"Mi", "Mittwoch"}, {"Do", "Donnerstag"},
        {"Fr", "Freitag"}, {"Sa", "Samstag"},  {"So", "Sonntag"},
    };
    for (const auto &d : days) {
        if (abbreviation == QLatin1String(d[0]))
            return QString::fromLatin1(d[1]);
    }
    return QStringLiteral("0");
}
