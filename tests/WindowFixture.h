#pragma once
#include <QList>
#include <QPoint>
#include <Qt>

class HtmlGrid;
class QTemporaryDir;
class ScriptedResponder;
class TMainForm;
class TORTrack;

// A main window on the shipped files whose pages are the given tracks, as after opening a
// document: pages built and wired, menus enabled, questions answered by a scripted responder.
// Shared by the suites that drive the window with real clicks and keys.
class WindowFixture {
public:
    // withValidity: the order has a validity period; without one the summary page asks for it.
    // show: the window is shown (1200 x 800) and exposed before the test starts.
    bool Start(const QList<TORTrack *> &tracks, bool withValidity, bool show);
    void Stop();

    HtmlGrid *Grid() const; // the grid of the active page
    QPoint CellCenter(int col, int row) const;
    void Click(int col, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    QTemporaryDir *dir = nullptr;
    ScriptedResponder *responder = nullptr;
    TMainForm *form = nullptr;
};
