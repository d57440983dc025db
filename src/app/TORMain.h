#pragma once
#include "app/PictoPrio.h"
#include "app/TTrainType.h"

#include <QColor>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class IniFile;
class QListWidget;
class TORTrack;
class TORTrain;
class HtmlGrid;
class QTabWidget;
struct TORDiffWaggonWidth;

// The process-wide application object: configuration file, train-type catalogue, pictogram
// priorities, the last raw import's lines and the two clipboards. Created on first request.
class TORMain {
public:
    using TORDiffWaggonWidth = ::TORDiffWaggonWidth;
    static TORMain &Instance();
    // Tests only: drops the instance so that the next Instance() builds a fresh one.
    static void ResetForTests();

    ~TORMain();
    TORMain(const TORMain &) = delete;
    TORMain &operator=(const TORMain &) = delete;

    // ---- fields ----
    TORTrain *TextClipboard = nullptr; // header copy; shares the wagon list of its source
    // Before the trains of the document are freed (a load, an undo): the text clipboard keeps
    // its texts but no longer points at the wagon list of a train that is about to go.
    void DetachTextClipboard();
    int TextClipColumn = 0;
    std::unique_ptr<TORTrain> ObjectClipboard;
    std::unique_ptr<IniFile> Ini;      // none when Gleisfolge.ini is missing
    std::vector<PictoPrio> PictoPrios;
    QString Version;
    QString RawHeader1;
    QString RawHeader2;
    QStringList RawLines;
    std::vector<TTrainType> TrainTypes;
    TORTrack *CurrentTrack = nullptr;

    // True when the configuration file was found at construction.
    bool ConfigurationFound() const { return Ini != nullptr; }
    QString ConfigurationPath() const { return m_configPath; }

    // ---- pictogram priorities ----
    int PriorityOfLetter(QChar letter) const;
    // Comparison functions (negative, 0, positive), reading the file at every call.
    int ComparePictogramLetters(const QString &a, const QString &b) const;
    int CompareWaggonTypeEntries(const QString &a, const QString &b) const;
    int CompareTrainTypeEntries(const QString &a, const QString &b) const;

    // ---- train-type catalogue and colours ----
    QColor LoadColor(IniFile *ini, const QString &colorKey, int valueNo) const;
    const TTrainType *FindTrainType(const QString &name) const;
    int IndexOfTrainType(const QString &name) const;
    QString FilterTrainType(const QString &text) const;
    QString TrainTypeDigits(const QString &text) const;
    QColor TrainTypeColour(const QString &type) const;
    bool ListTrainTypes(QStringList &list) const;
    QString ReadTrainTypePriority(const QString &name) const;
    QString ReadTrainTypeLongName(const QString &name) const;
    QString ReadTrainTypeCmyk(const QString &name) const;
    bool WriteTrainTypePriority(const QString &name, const QString &value);
    bool WriteTrainTypeLongName(const QString &name, const QString &value);
    bool WriteTrainTypeCmyk(const QString &name, const QString &value);
    bool DeleteTrainType(const QString &name);
    // The train count text of the track whose No matches the caption of the active page.
    QString CountTrainsByType(const QList<TORTrack *> &tracks, const QString &activePageCaption) const;

    // ---- wagon class and pictogram vocabulary ----
    QString SymbolText(const QString &letter) const;
    QString SymbolLetter(const QString &text) const;
    bool FillSymbolList(QListWidget *list) const;

    // ---- raw data import ----
    // Reads and parses the file into a new track "ohne Gleisnummer" without touching the open
    // document, so that a failed import loses nothing. False when the file is missing (silently),
    // cannot be read (with its warning) or yields no train (with its error). RawLines and the two
    // headers keep the file once it is imported. What the import left out (skipped records) is
    // told in one warning, or handed to the caller in notice when one is given.
    bool ImportRawData(const QString &fileName, std::unique_ptr<TORTrack> &importTrack,
                       QString *notice = nullptr);
    // Reads a text file with a byte-order mark as Unicode, else each line as UTF-8 when valid
    // there, else as Windows-1252, split at CR LF, LF or CR. False when it cannot be read.
    static bool LoadTextLines(const QString &fileName, QStringList &lines);
    // The track of the lines' records; one without trains when there are none.
    std::unique_ptr<TORTrack> ParseRawLines(const QStringList &lines);
    // The element list of the record that starts at firstLine; false when the file ends first.
    static bool ReadRecord(int firstLine, const QStringList &lines, QStringList &elements);
    int BuildTrain(TORTrack *track, const QStringList &elements);
    void BuildObjects(TORTrain *train, const QStringList &elements);
    static QStringList SplitAtSemicolons(const QString &text);
    static int CountSemicolons(const QString &text);

    // ---- program and file versions ----
    // The four parts joined with at least three digits each ("1.3.4.2" -> 1003004002); -1 with
    // its message when that is no 32-bit number.
    int VersionNumber(int a, int b, int c, int d) const;
    // Program version number minus the file's; -1 with a message for a malformed text.
    int CheckFileVersion(const QString &fileVersion) const;
    // Number of b minus number of a; -1 with a message for a malformed text.
    int CompareVersions(const QString &a, const QString &b) const;

    // ---- station directory ----
    // The station name of the first directory line ("code;name") whose code or name equals the
    // text ignoring case, or "0" when none does. The one-argument form uses the main window's
    // directory.
    static QString LookupStation(const QStringList &directory, const QString &text);
    QString LookupStation(const QString &text) const;

    // ---- page and track helpers ----
    TORTrack *FindTrackByName(const QString &name) const; // in the presenter's track list
    TORTrack *ActiveTrack(QTabWidget *pageControl) const; // track of the active page or null
    HtmlGrid *CurrentGrid(QTabWidget *pageControl) const;
    bool ClearAllPages(QTabWidget *pageControl);
    void WriteTrainRowHeader(int row, HtmlGrid *grid, TORTrain *train);
    void RedrawTrainRow(HtmlGrid *grid, TORTrain *train, int row);

private:
    TORMain();
    // Colour values already reported as faulty (file, key and value): each is reported once,
    // however often the poster or the legend asks for it.
    mutable QSet<QString> m_reportedColourFaults;
    QString m_configPath;
};
