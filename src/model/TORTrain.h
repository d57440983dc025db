#pragma once
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TORWaggon;

// One train of a track: header values and its row objects in ascending GridCol.
class TORTrain {
public:
    TORTrain();
    ~TORTrain();
    TORTrain(const TORTrain &) = delete;
    TORTrain &operator=(const TORTrain &) = delete;

    QString Marker;
    QString Time;
    QString Type;
    int TrainTypeIndex = 0;
    QString No;
    QString Type2, No2, Type3, No3, Type4, No4;
    QString LH;
    QString Name;
    QString Anno;
    QString AnnoRawData;
    QString Dest;
    QStringList DestVia;
    int GridRow = 0;
    int TrainBeginIndex = 7;
    int TrainAlignment = -1;
    bool SecondDestination = false;
    bool ThirdFourthDestination = false;
    double LongWidth = 0;
    double ShortWidth = 0;
    double ShortSplitter = 0;
    double LongSplitter = 0;

    // Owned row objects, unless this train is a header copy (see HeaderCopy).
    std::vector<TORWaggon *> &Waggons() { return *m_waggons; }
    const std::vector<TORWaggon *> &Waggons() const { return *m_waggons; }

    bool SetRawData(const QString &marker, const QString &time, const QString &type,
                    int trainTypeIndex, const QString &no, const QString &type2,
                    const QString &no2, const QString &type3, const QString &no3,
                    const QString &type4, const QString &no4, const QString &lh,
                    const QString &name, const QString &anno, const QString &annoRawData,
                    const QString &dest, const QStringList &destVia, double longWidth,
                    double shortWidth, double shortSplitter, double longSplitter);

    // Copies the header and the four reals; the copy shares (and never frees) this train's
    // object list. Used only as the text clipboard.
    TORTrain *HeaderCopy() const;
    // Copies the header (not Marker, GridRow, TrainBeginIndex, TrainAlignment) and every object.
    TORTrain *DeepCopy() const;

    TORWaggon *ObjectAtColumn(int column) const;
    void AppendWaggon(TORWaggon *waggon);   // takes ownership
    void ClearWaggons();                     // frees owned objects

    static int CompareTime(const TORTrain *a, const TORTrain *b);
    static int CompareNumber(const TORTrain *a, const TORTrain *b);

    void TidyAnno();
    bool SharesWaggons() const { return !m_ownsWaggons; }

private:
    std::vector<TORWaggon *> m_ownWaggons;
    std::vector<TORWaggon *> *m_waggons;
    bool m_ownsWaggons = true;
};
