/*
 * Keeps the record's entries as owned pointers: the record frees them on removal, clearing and
 * destruction. It also orders them by a number derived from the track text. AppendRow ignores an
 * entry already listed but still sets its Owner. SortRows computes each key once, then
 * stable-sorts the pairs.
 */
#include "showcase/TORShowCase.h"

#include "platform/LocaleNumbers.h"

#include <algorithm>
#include <limits>

// Every entry still listed is freed here, so entry pointers must not outlive the record.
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
    // The pointer is invalid after this; any caller still holding it must drop it.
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

bool TrackSortKey(const QString &gleis, qint64 &key)
{
    int number = 0;
    if (LocaleNumbers::StrToInt(gleis, number)) {
        // The factor 100 leaves room for letter suffixes: "12" gives 1200, below "12a" at 1201.
        key = qint64(number) * 100;
        return true;
    }
    QString text = gleis;
    text.remove(QLatin1Char(' '));
    // Each letter replaces only its first occurrence, so "aa" becomes "01a" and then fails the
    // digit check.
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        const int at = int(text.indexOf(QLatin1Char(letter), 0, Qt::CaseInsensitive));
        if (at >= 0)
            text.replace(at, 1, QStringLiteral("%1").arg(letter - 'a' + 1, 2, 10, QLatin1Char('0')));
    }
    // Digits only: a sign or anything else left over is no key.
    if (text.isEmpty() || text.size() > 18)
        return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok)
        return false;
    key = value;
    return true;
}

void TORShowCase::SortRows()
{
    std::vector<std::pair<qint64, TORShowCaseRows *>> keyed;
    keyed.reserve(m_rows.size());
    for (TORShowCaseRows *row : m_rows) {
        qint64 key = 0;
        if (!TrackSortKey(row->Gleis, key))
            key = std::numeric_limits<qint64>::max();
        keyed.emplace_back(key, row);
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    // The keyed list has exactly one pair per entry, so it rewrites m_rows in place.
    for (size_t i = 0; i < keyed.size(); ++i)
        m_rows[i] = keyed[i].second;
}

TORShowCaseRows *TORShowCase::FindRow(const QString &gleis) const
{
    // The comparison is exact and case-sensitive, so "12A" does not match "12a".
    for (TORShowCaseRows *row : m_rows)
        if (row->Gleis == gleis)
            return row;
    return nullptr;
}
