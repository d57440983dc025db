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
    // Transfer file reader: every stored header value, in the file's order, and the ready
    // object list (ownership passes to the train). A negative TrainBeginIndex (element missing)
    // becomes 7.
    TORTrain(const QString &time, const QString &type, const QString &no, const QString &name,
             const QString &anno, const QString &annoRawData, const QString &dest,
             const QStringList &destVia, int gridRow, int trainBeginIndex, const QString &lh,
             bool secondDestination, bool thirdFourthDestination, int trainTypeIndex,
             const QString &type2, const QString &no2, const QString &type3, const QString &no3,
             const QString &type4, const QString &no4, int trainAlignment,
             std::vector<TORWaggon *> waggons);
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
    // The same header with an empty object list of its own: a text clipboard that outlives
    // the train it was copied from.
    TORTrain *OwnHeaderCopy() const;
    // Copies the header (not Marker, GridRow, TrainBeginIndex, TrainAlignment) and every object.
    TORTrain *DeepCopy() const;

    TORWaggon *ObjectAtColumn(int column) const;
    void AppendWaggon(TORWaggon *waggon);   // takes ownership
    void ClearWaggons();                     // frees owned objects

    // Orderings for sorting (negative, 0, positive).
    // Time texts, case-insensitive; "99.99" (no time) goes last.
    static int CompareTime(const TORTrain *a, const TORTrain *b);
    // Trimmed numbers as integers; equal when either is blank or contains "/". A number that is
    // not an integer comes after every integer; two such numbers compare by text.
    static int CompareNumber(const TORTrain *a, const TORTrain *b);

    // Drops blank note lines, keeps at most four when the train has a name, trims each line
    // and ends every line with a line break (LF).
    void TidyAnno();
    bool SharesWaggons() const { return !m_ownsWaggons; }

    // Lines of a note or destination text (LF, CR LF or CR); a final line break opens no line.
    static QStringList SplitLines(const QString &text);

private:
    void CopyHeaderTo(TORTrain &target) const;

    std::vector<TORWaggon *> m_ownWaggons;
    std::vector<TORWaggon *> *m_waggons;
    bool m_ownsWaggons = true;
};
