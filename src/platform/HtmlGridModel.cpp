/*
 * Keeps the grid's cells sparsely: one vector entry per row, each a vector of (column, cell) pairs
 * sorted by column, so empty cells take no storage and the column count is only a number. CellAt
 * finds a cell by binary search, Find gives the same cell for writing, and changes go through
 * Modify with a callback. Size changes are wrapped in the begin/end notifications so that attached
 * views stay in step. DisplayRole carries the stored markup, while EditRole gives plain text and
 * escapes what is written back.
 */
#include "platform/HtmlGridModel.h"
#include "platform/HtmlGrid.h"

HtmlGridModel::HtmlGridModel(QObject *parent) : QAbstractTableModel(parent) {}

int HtmlGridModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: any valid parent has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int HtmlGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_cols;
}

QVariant HtmlGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const HtmlGridCell *cell = CellAt(index.column(), index.row());
    switch (role) {
    case Qt::DisplayRole:
        return cell ? cell->text : QString();
    case Qt::EditRole:
        // The in-place editor works on what the user sees, not on the markup.
        return cell ? HtmlGrid::PlainText(cell->text) : QString();
    default:
        return {};
    }
}

bool HtmlGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Other roles are refused with false.
    if (!index.isValid() || (role != Qt::EditRole && role != Qt::DisplayRole))
        return false;
    // Typed text is the user's words: markup in it shows as typed.
    const QString text = role == Qt::EditRole ? HtmlGrid::Escaped(value.toString()) : value.toString();
    Modify(index.column(), index.row(), [&](HtmlGridCell &c) { c.text = text; });
    return true;
}

Qt::ItemFlags HtmlGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Whether a cell may really be edited is asked by the grid when an edit starts.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

void HtmlGridModel::SetRowCount(int rows)
{
    // Negative counts clamp to 0. New rows are empty vectors holding no cells; shrinking drops the
    // stored cells of the removed rows.
    rows = qMax(0, rows);
    const int old = int(m_rows.size());
    if (rows > old) {
        beginInsertRows(QModelIndex(), old, rows - 1);
        m_rows.resize(size_t(rows));
        endInsertRows();
    } else if (rows < old) {
        RemoveRows(rows, old - rows);
    }
}

void HtmlGridModel::SetColCount(int cols)
{
    cols = qMax(0, cols);
    if (cols > m_cols) {
        beginInsertColumns(QModelIndex(), m_cols, cols - 1);
        m_cols = cols;
        endInsertColumns();
    } else if (cols < m_cols) {
        beginRemoveColumns(QModelIndex(), cols, m_cols - 1);
        m_cols = cols;
        for (Row &r : m_rows) {
            // This works only because each row is sorted by column: a row holding columns 0, 3 and
            // 7 loses 7 on SetColCount(4) and keeps 0 and 3.
            while (!r.empty() && r.back().first >= cols)
                r.pop_back();
            if (r.empty())
                Row().swap(r);
        }
        endRemoveColumns();
    }
}

void HtmlGridModel::RemoveRows(int first, int count)
{
    const int rows = int(m_rows.size());
    // An invalid start or a non-positive count does nothing. The count is clamped, so 10 rows with
    // first 8 and count 5 remove rows 8 and 9.
    if (first < 0 || first >= rows || count <= 0)
        return;
    count = qMin(count, rows - first);
    beginRemoveRows(QModelIndex(), first, first + count - 1);
    m_rows.erase(m_rows.begin() + first, m_rows.begin() + first + count);
    endRemoveRows();
}

const HtmlGridCell *HtmlGridModel::CellAt(int col, int row) const
{
    if (row < 0 || row >= int(m_rows.size()))
        return nullptr;
    const Row &r = m_rows[size_t(row)];
    // The binary search relies on the column order within each row; a negative or unknown column
    // finds no match and yields null.
    const auto it = std::lower_bound(r.begin(), r.end(), col,
                                     [](const std::pair<int, HtmlGridCell> &e, int c) { return e.first < c; });
    return it != r.end() && it->first == col ? &it->second : nullptr;
}

HtmlGridCell *HtmlGridModel::Find(int col, int row)
{
    return const_cast<HtmlGridCell *>(CellAt(col, row));
}

void HtmlGridModel::Changed(int col, int row)
{
    // Qt's index takes (row, column), the reverse of this model's (col, row).
    const QModelIndex i = index(row, col);
    emit dataChanged(i, i);
}

void HtmlGridModel::ClearCell(int col, int row, bool keepObject)
{
    // A cell that is not stored is left alone rather than created empty.
    if (!Find(col, row))
        return;
    Modify(col, row, [&](HtmlGridCell &c) {
        void *object = keepObject ? c.object : nullptr;
        c = HtmlGridCell();
        c.object = object;
    });
}

void HtmlGridModel::ClearRow(int row, bool keepObjects)
{
    if (row < 0 || row >= int(m_rows.size()))
        return;
    Row &r = m_rows[size_t(row)];
    if (r.empty())
        return;
    // Rebuilding into a new vector keeps only the objects as otherwise empty cells, and the swap
    // frees the old entries.
    Row kept;
    if (keepObjects) {
        for (const auto &entry : r) {
            if (entry.second.object) {
                HtmlGridCell c;
                c.object = entry.second.object;
                kept.emplace_back(entry.first, c);
            }
        }
    }
    r.swap(kept);
    // With no columns there is no valid index to report.
    if (m_cols > 0)
        emit dataChanged(index(row, 0), index(row, m_cols - 1));
}

int HtmlGridModel::StoredCellCount() const
{
    int n = 0;
    for (const Row &r : m_rows)
        n += int(r.size());
    return n;
}

qint64 HtmlGridModel::StorageBytes() const
{
    // Estimate only: the vector capacities plus, for each non-empty text, a 16-byte header and
    // UTF-16 payload. A text with capacity 20 adds 16 + 21 * 2 = 58 bytes.
    qint64 bytes = qint64(m_rows.capacity() * sizeof(Row));
    for (const Row &r : m_rows) {
        bytes += qint64(r.capacity() * sizeof(Row::value_type));
        for (const auto &entry : r) {
            // QString data block: header plus UTF-16 payload.
            if (!entry.second.text.isEmpty())
                bytes += 16 + qint64(entry.second.text.capacity() + 1) * 2;
        }
    }
    return bytes;
}
