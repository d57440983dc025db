#include "model/TORTrain.h"
#include "model/TORWaggon.h"

#include <QRegularExpression>

#include <algorithm>

TORTrain::TORTrain() : m_waggons(&m_ownWaggons) {}

TORTrain::TORTrain(const QString &time, const QString &type, const QString &no, const QString &name,
                   const QString &anno, const QString &annoRawData, const QString &dest,
                   const QStringList &destVia, int gridRow, int trainBeginIndex,
                   const QString &lh, bool secondDestination, bool thirdFourthDestination,
                   int trainTypeIndex, const QString &type2, const QString &no2,
                   const QString &type3, const QString &no3, const QString &type4,
                   const QString &no4, int trainAlignment, std::vector<TORWaggon *> waggons)
    : Time(time),
      Type(type),
      TrainTypeIndex(trainTypeIndex),
      No(no),
      Type2(type2),
      No2(no2),
      Type3(type3),
      No3(no3),
      Type4(type4),
      No4(no4),
      LH(lh),
      Name(name),
      Anno(anno),
      AnnoRawData(annoRawData),
      Dest(dest),
      DestVia(destVia),
      GridRow(gridRow),
      TrainBeginIndex(trainBeginIndex < 0 ? 7 : trainBeginIndex),
      TrainAlignment(trainAlignment),
      SecondDestination(secondDestination),
      ThirdFourthDestination(thirdFourthDestination),
      m_ownWaggons(std::move(waggons)),
      m_waggons(&m_ownWaggons)
{
    // A null entry would crash every later walk over the objects.
    m_ownWaggons.erase(std::remove(m_ownWaggons.begin(), m_ownWaggons.end(), nullptr),
                       m_ownWaggons.end());
}

TORTrain::~TORTrain() { ClearWaggons(); }

void TORTrain::ClearWaggons()
{
    if (!m_ownsWaggons)
        return;
    for (TORWaggon *w : m_ownWaggons)
        delete w;
    m_ownWaggons.clear();
}

void TORTrain::AppendWaggon(TORWaggon *waggon)
{
    if (waggon)
        m_waggons->push_back(waggon);
}

bool TORTrain::SetRawData(const QString &marker, const QString &time, const QString &type,
                          int trainTypeIndex, const QString &no, const QString &type2,
                          const QString &no2, const QString &type3, const QString &no3,
                          const QString &type4, const QString &no4, const QString &lh,
                          const QString &name, const QString &anno, const QString &annoRawData,
                          const QString &dest, const QStringList &destVia, double longWidth,
                          double shortWidth, double shortSplitter, double longSplitter)
{
    Marker = marker;
    Time = time;
    Type = type;
    TrainTypeIndex = trainTypeIndex;
    No = no;
    Type2 = type2;
    No2 = no2;
    Type3 = type3;
    No3 = no3;
    Type4 = type4;
    No4 = no4;
    LH = lh;
    Name = name;
    Anno = anno;
    AnnoRawData = annoRawData;
    Dest = dest;
    DestVia = destVia;
    LongWidth = longWidth;
    ShortWidth = shortWidth;
    ShortSplitter = shortSplitter;
    LongSplitter = longSplitter;
    return true;
}

void TORTrain::CopyHeaderTo(TORTrain &target) const
{
    target.Time = Time;
    target.Type = Type;
    target.TrainTypeIndex = TrainTypeIndex;
    target.No = No;
    target.Type2 = Type2;
    target.No2 = No2;
    target.Type3 = Type3;
    target.No3 = No3;
    target.Type4 = Type4;
    target.No4 = No4;
    target.LH = LH;
    target.Name = Name;
    target.Anno = Anno;
    target.AnnoRawData = AnnoRawData;
    target.Dest = Dest;
    target.DestVia = DestVia;
    target.SecondDestination = SecondDestination;
    target.ThirdFourthDestination = ThirdFourthDestination;
    target.LongWidth = LongWidth;
    target.ShortWidth = ShortWidth;
    target.ShortSplitter = ShortSplitter;
    target.LongSplitter = LongSplitter;
}

TORTrain *TORTrain::OwnHeaderCopy() const
{
    TORTrain *copy = HeaderCopy();
    // An empty object list of its own; the shared one is not looked at (it may be gone).
    copy->m_waggons = &copy->m_ownWaggons;
    copy->m_ownsWaggons = true;
    return copy;
}

TORTrain *TORTrain::HeaderCopy() const
{
    auto *copy = new TORTrain();
    CopyHeaderTo(*copy);
    copy->Marker = Marker;
    copy->GridRow = GridRow;
    copy->TrainBeginIndex = TrainBeginIndex;
    copy->TrainAlignment = TrainAlignment;
    // The text clipboard looks at the source's objects but must never free them.
    copy->m_waggons = m_waggons;
    copy->m_ownsWaggons = false;
    return copy;
}

TORTrain *TORTrain::DeepCopy() const
{
    // Marker, GridRow, TrainBeginIndex and TrainAlignment belong to the place the train is put
    // and keep their defaults in the copy.
    auto *copy = new TORTrain();
    CopyHeaderTo(*copy);
    for (const TORWaggon *w : *m_waggons)
        copy->AppendWaggon(w->Copy());
    return copy;
}

TORWaggon *TORTrain::ObjectAtColumn(int column) const
{
    // Objects are kept in ascending GridCol, so the first larger column ends the search.
    for (TORWaggon *w : *m_waggons) {
        if (w->GridCol == column)
            return w;
        if (w->GridCol > column)
            return nullptr;
    }
    return nullptr;
}

int TORTrain::CompareTime(const TORTrain *a, const TORTrain *b)
{
    const int r = QString::compare(a->Time, b->Time, Qt::CaseInsensitive);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int TORTrain::CompareNumber(const TORTrain *a, const TORTrain *b)
{
    const QString na = a->No.trimmed();
    const QString nb = b->No.trimmed();
    // Blank numbers and combined numbers like "1234/1236" have no place in the order.
    if (na.isEmpty() || nb.isEmpty() || na.contains(QLatin1Char('/')) || nb.contains(QLatin1Char('/')))
        return 0;
    bool okA = false, okB = false;
    const qlonglong va = na.toLongLong(&okA, 10);
    const qlonglong vb = nb.toLongLong(&okB, 10);
    if (okA && okB)
        return va < vb ? -1 : (va > vb ? 1 : 0);
    // A number that is no integer ("RE 5", "12a") goes after every integer; two of them are
    // ordered by their text so that the result stays deterministic.
    if (okA)
        return -1;
    if (okB)
        return 1;
    const int r = QString::compare(na, nb, Qt::CaseInsensitive);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

QStringList TORTrain::SplitLines(const QString &text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(lineBreak);
    // A final line break ends the last line; it does not open another one.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void TORTrain::TidyAnno()
{
    QStringList lines;
    for (const QString &line : SplitLines(Anno)) {
        const QString t = line.trimmed();
        if (!t.isEmpty())
            lines.append(t);
    }
    // The poster has room for the name and four note lines.
    if (!Name.trimmed().isEmpty()) {
        while (lines.size() > 4)
            lines.removeLast();
    }
    QString result;
    for (const QString &line : lines)
        result += line + QLatin1Char('\n');
    Anno = result;
}
