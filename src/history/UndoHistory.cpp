/*
 * Keeps the states of a document for undo and redo as whole captures: only the current state lives
 * uncompressed in m_currentBytes, and each state left behind keeps a qCompress form in packed.
 * m_current indexes the current state and m_clean the saved one, which is -1 once it can no longer
 * be reached. Reset must come first, and Record and MarkClean call it themselves when it has not.
 * Record drops the redo states, then trims the oldest states to the step and memory limits.
 */
#include "history/UndoHistory.h"

namespace {
// Fast compression: a capture is mostly repeated UTF-16 text and shrinks several times.
QByteArray pack(const QByteArray &bytes) { return qCompress(bytes, 1); }
} // namespace

void UndoHistory::Reset(const QByteArray &document, const View &view)
{
    m_states.clear();
    m_states.push_back(State{QByteArray(), false, QString(), view});
    m_current = 0;
    m_clean = 0;
    m_currentBytes = document;
}

bool UndoHistory::Record(const QString &name, const QByteArray &document, const View &view,
                         const View *before)
{
    if (m_current < 0) {
        Reset(document, view);
        return false;
    }
    // An unchanged document makes no step; only the view shown with the current state is updated.
    if (document == m_currentBytes) {
        m_states[size_t(m_current)].view = view;
        return false;
    }
    // The current state is left: it keeps only its compressed form.
    State &left = m_states[size_t(m_current)];
    if (before)
        left.view = *before;
    // A state reached by undo or redo still holds the packed form it was read from, so it is not
    // compressed again.
    if (!left.compressed) {
        left.packed = pack(m_currentBytes);
        left.compressed = true;
    }
    m_states.resize(size_t(m_current) + 1); // the redo steps are gone
    if (m_clean > m_current)
        m_clean = -1;
    m_states.push_back(State{QByteArray(), false, name, view});
    ++m_current;
    m_currentBytes = document;
    trim();
    return true;
}

void UndoHistory::MarkClean(const QByteArray &document)
{
    if (m_current < 0) {
        Reset(document, View());
        return;
    }
    State &s = m_states[size_t(m_current)];
    // A packed form kept from an earlier undo or redo no longer matches the new bytes, so it is
    // dropped and the state counts as uncompressed again.
    if (document != m_currentBytes) {
        s.packed.clear();
        s.compressed = false;
        m_currentBytes = document;
    }
    m_clean = m_current;
}

void UndoHistory::Rebase(const QByteArray &document)
{
    if (m_current < 0 || document == m_currentBytes)
        return;
    State &s = m_states[size_t(m_current)];
    s.packed.clear();
    s.compressed = false;
    m_currentBytes = document;
}

QString UndoHistory::UndoName() const
{
    return CanUndo() ? m_states[size_t(m_current)].name : QString();
}

QString UndoHistory::RedoName() const
{
    return CanRedo() ? m_states[size_t(m_current) + 1].name : QString();
}

const UndoHistory::View &UndoHistory::CurrentView() const
{
    static const View none;
    return m_current >= 0 ? m_states[size_t(m_current)].view : none;
}

bool UndoHistory::Undo()
{
    if (!CanUndo())
        return false;
    moveTo(m_current - 1);
    return true;
}

bool UndoHistory::Redo()
{
    if (!CanRedo())
        return false;
    moveTo(m_current + 1);
    return true;
}

void UndoHistory::moveTo(int index)
{
    State &left = m_states[size_t(m_current)];
    if (!left.compressed) {
        left.packed = pack(m_currentBytes);
        left.compressed = true;
    }
    m_current = index;
    m_currentBytes = qUncompress(m_states[size_t(index)].packed);
}

qint64 UndoHistory::MemoryBytes() const
{
    qint64 bytes = m_currentBytes.size();
    for (const State &s : m_states)
        bytes += s.packed.size();
    return bytes;
}

void UndoHistory::trim()
{
    // The oldest steps go first: beyond MaxSteps always, beyond MinSteps while over budget.
    qint64 bytes = MemoryBytes();
    size_t drop = 0;
    while (Steps() - int(drop) > MaxSteps ||
           (Steps() - int(drop) > MinSteps && bytes > MemoryBudget)) {
        bytes -= m_states[drop].packed.size();
        ++drop;
    }
    if (drop == 0)
        return;
    m_states.erase(m_states.begin(), m_states.begin() + qsizetype(drop));
    m_current -= int(drop);
    // Example: with 202 states (201 steps), one state is dropped. A saved state at index 0 is then
    // gone and becomes -1, and one at index 5 becomes 4.
    m_clean = m_clean >= int(drop) ? m_clean - int(drop) : -1;
}
