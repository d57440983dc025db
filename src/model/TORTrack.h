#pragma once
#include <QFont>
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

    // Sets the header texts and the track number; BannerFile empty, Reference the default.
    bool SetRows(const QString &row1, const QString &row2, const QString &no);
    // Widest note and destination lines in the poster's fonts at 96 dpi (MaxAnnoWidth,
    // MaxDestWidth). False after the error message when the fonts cannot be measured.
    bool MeasureTexts();

    // The poster's fonts at 96 dpi: notes at 12 or 14 pt, the destination (bold) and the via
    // stations, all in "Ferno Sans Cond".
    static QFont NoteFont(int points);
    static QFont DestinationFont();
    static QFont ViaFont();
    // 12 when the name (if any) and the note lines together are more than four lines, else 14.
    static int NotePointSize(const TORTrain &train);
};
