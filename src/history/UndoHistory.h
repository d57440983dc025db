#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// What the window showed with a state: page order, active page, selection rectangle and
// focused cell. Not part of the comparison: changing it is no change to the document.
struct HistoryView {
    QStringList pages;
    int activePage = -1;
    int selLeft = -1, selTop = -1, selRight = -1, selBottom = -1;
    int currentCol = 0, currentRow = 0;
};

// The states a document went through, for undo and redo: each state is a capture of the whole
// document (DocumentSnapshot) with what the window showed, and each step between two states is
// named after the command that made it. Needs no window.
class UndoHistory {
public:
    using View = HistoryView;

    // At least this many steps are kept, more while the memory stays below the budget, never
    // more than MaxSteps.
    static constexpr int MinSteps = 50;
    static constexpr int MaxSteps = 200;
    static constexpr qint64 MemoryBudget = 96ll * 1024 * 1024;

    // Forgets every step; the document as it is now is the only (and the saved) state.
    void Reset(const QByteArray &document, const View &view);

    // After a command: when the document differs from the current state, a step named `name`
    // leads to it (the redo steps are gone) and true is returned. Otherwise only the view of the
    // current state is brought up to date.
    // before: the view just before the command, when known (the state left keeps it).
    bool Record(const QString &name, const QByteArray &document, const View &view,
                const View *before = nullptr);

    // The document as it is now replaces the current state without a step (saving normalises
    // what it writes); it is the saved state from now on.
    void MarkClean(const QByteArray &document);
    // The current state as it stands after it was shown again (drawing the pages settles the
    // grid positions of what it shows); no step, the saved state stays where it was.
    void Rebase(const QByteArray &document);
    // True while the current state is the one last loaded or saved.
    bool IsClean() const { return m_clean == m_current; }
    // The saved state can no longer be reached (a restored recovery copy was never saved).
    void ForgetClean() { m_clean = -1; }

    bool CanUndo() const { return m_current > 0; }
    bool CanRedo() const { return m_current + 1 < int(m_states.size()); }
    QString UndoName() const; // the command that led to the current state
    QString RedoName() const;
    // One step back or forward; false when there is none. Current() is then the state to show.
    bool Undo();
    bool Redo();
    const QByteArray &CurrentDocument() const { return m_currentBytes; }
    const View &CurrentView() const;

    int Steps() const { return int(m_states.size()) - 1; }
    int Position() const { return m_current; } // steps that can be undone
    // Bytes held for all states.
    qint64 MemoryBytes() const;

private:
    struct State {
        QByteArray packed; // compressed, except for the current state
        bool compressed = false;
        QString name;      // of the step that led here
        View view;
    };
    void moveTo(int index);
    void trim();
    std::vector<State> m_states;
    int m_current = -1;
    int m_clean = -1;
    QByteArray m_currentBytes;
};
