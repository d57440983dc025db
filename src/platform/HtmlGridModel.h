#pragma once
#include <QAbstractTableModel>
#include <QColor>
#include <QImage>
#include <QString>
#include <utility>
#include <algorithm>
#include <vector>

// Everything the grid knows about one cell. Only cells that differ from an empty default cell
// are stored, so a page of 100 columns costs only what its trains actually put in it.
struct HtmlGridCell {
    QString text;
    QColor background;             // invalid: the grid's base colour
    QColor fontColor;              // invalid: the grid's text colour
    const QImage *picture = nullptr; // not owned
    void *object = nullptr;        // not owned
    qint16 fontSize = 0;           // points; 0: the grid's font
    qint16 padding = 0;
    quint16 alignment = 0;         // Qt::Alignment; 0: left and top
    quint8 brushStyle = Qt::SolidPattern;
    bool bold = false;
    bool transparent = false;

    bool IsEmpty() const
    {
        return text.isEmpty() && !background.isValid() && !fontColor.isValid() && !picture
            && !object && fontSize == 0 && alignment == 0 && brushStyle == Qt::SolidPattern
            && !bold;
    }
};

// Sparse table model behind HtmlGrid: one sorted (column, cell) list per row.
class HtmlGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit HtmlGridModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    void SetRowCount(int rows);
    void SetColCount(int cols);
    void RemoveRows(int first, int count);

    // nullptr when the cell holds nothing.
    const HtmlGridCell *CellAt(int col, int row) const;
    // Applies change to the cell (created when missing); drops the cell again when it ends up empty.
    template <typename F> void Modify(int col, int row, F change);
    void ClearCell(int col, int row, bool keepObject);
    void ClearRow(int row, bool keepObjects);

    int StoredCellCount() const;
    qint64 StorageBytes() const; // heap use of the stored cells, estimated

private:
    using Row = std::vector<std::pair<int, HtmlGridCell>>;
    HtmlGridCell *Find(int col, int row);
    void Changed(int col, int row);
    std::vector<Row> m_rows;
    int m_cols = 0;
};

template <typename F> void HtmlGridModel::Modify(int col, int row, F change)
{
    if (row < 0 || col < 0 || row >= int(m_rows.size()) || col >= m_cols)
        return;
    Row &r = m_rows[size_t(row)];
    // Sorted by column: a row of thousands of objects is searched, not walked.
    auto it = std::lower_bound(r.begin(), r.end(), col,
                               [](const std::pair<int, HtmlGridCell> &e, int c) { return e.first < c; });
    if (it == r.end() || it->first != col) {
        HtmlGridCell fresh;
        change(fresh);
        if (fresh.IsEmpty())
            return;
        r.insert(it, std::make_pair(col, std::move(fresh)));
    } else {
        change(it->second);
        if (it->second.IsEmpty())
            r.erase(it);
    }
    if (r.empty())
        Row().swap(r);
    Changed(col, row);
}
