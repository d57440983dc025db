#pragma once
#include <QRect>
#include <QString>

class HtmlGrid;
class QTabWidget;
class TMainForm;
class TORTrack;
class TORTrain;

enum class MoveDirection { Right = 0, Left = 1, Up = 2, Down = 3 };

// The selection rectangle of the main window as the move engine updates it.
struct MoveRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// Moves, aligns and mirrors the objects and trains the user marked on a track page.
// Created on first use, kept until the program ends.
class TORMove {
public:
    static TORMove &Instance();

    // Moves the marked objects (or whole trains) one step; updates the rectangle in place and
    // selects the new range in the grid. False when a move was refused or failed.
    bool MoveMarked(HtmlGrid *grid, TORTrack *track, MoveDirection direction, int step,
                    MoveRect &sel);

    // Aligns the train of the row to the sector letter; the new TrainBeginIndex, or 0 when the
    // row was not aligned.
    int AlignTrain(HtmlGrid *grid, QTabWidget *pageControl, int row, int anchorCol,
                   const QString &input);

    // Cuts (copy false) or copies the row's objects in first..last into the object clipboard.
    bool CutCopyObjects(HtmlGrid *grid, QTabWidget *pageControl, int row, int first, int last,
                        bool copy);
    // Inserts copies of the clipboard objects before the object at the column.
    bool PasteObjects(HtmlGrid *grid, QTabWidget *pageControl, int row, int col);
    // Reverses the objects in first..last of every row top..bottom, turning heads and arrows.
    void MirrorRows(HtmlGrid *grid, QTabWidget *pageControl, const MoveRect &sel);

    // Head and arrow codes of the other direction; other codes unchanged.
    static QString MirroredType(const QString &type);

private:
    TORMove() = default;
    bool moveRow(int row, MoveDirection direction, int step, MoveRect &sel, bool &refused);

    HtmlGrid *m_grid = nullptr;
    TORTrack *m_track = nullptr;
    TORTrain *m_train = nullptr;
    int m_firstMarked = -1;
    int m_lastMarked = -1;
    int m_newLeft = 0;
    int m_newRight = 0;
};

// The main window's entries (they act on the active page and the form's selection).
bool MoveSelection(TMainForm *form, MoveDirection direction);
void MoveObjectsHorizontally(TMainForm *form, MoveDirection direction, bool askCount);
void MoveTrainsVertically(TMainForm *form, MoveDirection direction);
void AdjustTrain(TMainForm *form);
void MirrorObjects(TMainForm *form);
void MirrorWaggon(TMainForm *form);
void MarkTrainEnd(TMainForm *form, int alignment); // -1 left end, 1 right end

// Connects the move, align, mirror and train-end actions of the main window.
void ConnectMoveActions(TMainForm *form);
