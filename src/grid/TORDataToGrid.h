#pragma once
#include <QImage>
#include <QList>
#include <QString>
#include <memory>

class HtmlGrid;
class QTabWidget;
class TORShowCase;
class TORTrack;
class TORTrain;
class TORWaggon;

// The grid presenter: owns the track list (one page per track), the train store, the current
// showcase order record and the nine wagon pictures, and turns tracks into pages.
// Process-wide, created on first request with a list that holds only the train store.
class TORDataToGrid {
public:
    static constexpr const char *TrainStoreName = "Zugspeicher";
    static constexpr const char *TrainStoreRow2 = ";;;;;;A;;;;B;;;;C;;;;D;;;;E;;;;F;;;";
    static constexpr const char *ShowcasePageName = "Vitrinenangabe";
    static constexpr const char *ImportTrackName = "ohne Gleisnummer";
    // The columns of a new page, and the most a page may grow to for one formation.
    static constexpr int GridColumns = 100;
    static constexpr int MaxGridColumns = 4 * 1024 * 1024;

    static TORDataToGrid &Instance();
    static void ResetForTests();
    ~TORDataToGrid();

    // ---- track list ----
    // The current list or null. The train store is always in a list that exists (appended last
    // when a list is set) and is never freed with it.
    QList<TORTrack *> *TrackList() const { return m_trackList.get(); }
    int TrackCount() const { return m_trackList ? m_trackList->size() : 0; }
    TORTrack *TrainStore() const { return m_trainStore.get(); }
    void SetTrackList(QList<TORTrack *> *list); // takes ownership of the list and its tracks
    void ClearTrackList();
    void CreateTrackList();

    // ---- order record ----
    TORShowCase *ShowCase() const { return m_showCase.get(); }
    void SetShowCase(std::unique_ptr<TORShowCase> showCase);

    // ---- view settings ----
    int RowHeight = 50;
    int FrozenCols = 5;
    int FrozenRows = 2;

    // ---- wagon pictures, slots 1 to 9; null when loading failed ----
    const QImage *Picture(int slot) const;
    bool LoadPictures(); // from Graphics beside the executable; message on failure

    // ---- pages ----
    // While one lives, the pages added to the page control (by a command that adds many, such
    // as distributing the trains) are added as BuildTrackPages adds a document's: new tabs stay
    // hidden until it ends, and the events the new grids leave run every few pages. Without it,
    // each new page costs a little more than the one before.
    class PageBatch {
    public:
        explicit PageBatch(QTabWidget *pageControl);
        ~PageBatch();
        PageBatch(const PageBatch &) = delete;
        PageBatch &operator=(const PageBatch &) = delete;

    private:
        void *m_build;
    };
    bool BuildTrackPages(QTabWidget *pageControl, int mode); // mode 1 after an import
    HtmlGrid *CreateTrackPage(QTabWidget *pageControl, const QString &caption);
    bool FillHeaderRow(int row, HtmlGrid *grid, const QString &text);
    bool FillSectorRow(TORTrack *track);
    bool FillTrainRows(TORTrack *track);
    // Column 0 of a train row: the track number the train is waiting to be moved to.
    static void WriteMarker(HtmlGrid *grid, int row, const TORTrain *train);
    // Rebuilds `Reference` of the track from row 1 of its grid (after an in-place edit).
    void ReadSectorRow(TORTrack *track);

    // ---- cell content ----
    static QString BuildCellHtml(int kind, bool flag, const QString &s1 = QString(),
                                 const QString &s2 = QString(), const QString &s3 = QString(),
                                 const QString &s4 = QString(), const QString &s5 = QString(),
                                 const QString &s6 = QString(), const QString &s7 = QString(),
                                 const QString &s8 = QString(), const QString &s9 = QString());
    // Columns 1 to 6 of a train row (time, numbers, name and notes, destination and vias).
    // singleRow: the row is rewritten alone (a blank name shows the notes as plain text).
    void WriteTrainColumns(HtmlGrid *grid, int row, TORTrain *train, bool singleRow);
    bool FillWaggonCells(int rowOffset, int trainIndex, TORTrain *train, HtmlGrid *grid);
    // The column after the train's last object, as FillWaggonCells places it.
    static int FormationEnd(const TORTrain *train);
    void AutoAlignWaggon(HtmlGrid *grid, TORTrain *train, int index, TORWaggon *waggon);
    void ToggleWaggonAlign(int row, int col, HtmlGrid *grid, QTabWidget *pageControl);

    // ---- summary page ----
    bool BuildShowcaseGrid(HtmlGrid *grid);
    bool FillShowcaseGrid(HtmlGrid *grid);
    void CreateShowcaseFromHeader(const QString &headerText);

private:
    TORDataToGrid();
    std::unique_ptr<TORTrack> m_trainStore;
    std::unique_ptr<QList<TORTrack *>> m_trackList; // owned tracks, except the train store
    std::unique_ptr<TORShowCase> m_showCase;
    std::unique_ptr<QImage> m_pictures[9];
};
