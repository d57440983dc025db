#include "showcase/TORShowCase.h"

#include <algorithm>

TORShowCase::~TORShowCase() { ClearRows(); }

TORShowCaseRows *TORShowCase::AppendRow(TORShowCaseRows *row)
{
    if (!row)
        return nullptr;
    // An entry already held here must not be listed (and later freed) twice.
    if (std::find(m_rows.begin(), m_rows.end(), row) == m_rows.end())
        m_rows.push_back(row);
    row->Owner = this;
    return row;
}

bool TORShowCase::RemoveRow(TORShowCaseRows *row)
{
    const auto it = std::find(m_rows.begin(), m_rows.end(), row);
    if (it == m_rows.end())
        return false;
    m_rows.erase(it);
    delete row;
    return true;
}

bool TORShowCase::RemoveRowAt(int index)
{
    return RemoveRow(RowAt(index));
}

void TORShowCase::ClearRows()
{
    for (TORShowCaseRows *row : m_rows)
        delete row;
    m_rows.clear();
}
