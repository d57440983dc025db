#pragma once
#include <QString>
#include <vector>

class TORTrain;
class HtmlGrid;

// One track (one page): header texts, sector line and its trains in row order.
class TORTrack {
public:
    static const char *const DefaultReference; // " A   B   C   D   E   F"

    TORTrack();
    // Transfer file reader: takes ownership of the trains.
    TORTrack(const QString &row1, const QString &row2, const QString &no,
             const QString &annotation, const QString &reference, std::vector<TORTrain *> trains);
    ~TORTrack();
    TORTrack(const TORTrack &) = delete;
    TORTrack &operator=(const TORTrack &) = delete;

    int MaxAnnoWidth = 0;
    int MaxDestWidth = 0;
    int EditAnnoWidth = 0;
    int EditDestWidth = 0;
    bool NeedsRebuild = false;
    HtmlGrid *Grid = nullptr; // not owned
    QString Row1;
    QString Row2;
    QString No;
    QString Annotation;
    QString BannerFile;
    QString Reference;
    std::vector<TORTrain *> Trains; // owned
    TORTrain *CurrentTrain = nullptr;

    bool SetRows(const QString &row1, const QString &row2, const QString &no);
    // Widest note and destination lines in the poster's fonts at 96 dpi.
    void MeasureTexts();
};
