/*
 * Shows a table's rows in a view from a copy held in rows_. reload takes the copy and data answers
 * from it, so later changes in the table appear only after another reload. Row ids link the two
 * sides: rowIdAt turns a view row into a table row, and rowOf finds it again.
 */
#include "ui/tablemodel.h"

namespace quor {

TableModel::TableModel(Table& table, QVector<Column> columns, QObject* parent)
    : QAbstractTableModel(parent), table_(table), columns_(std::move(columns)) {
    // Runs parallel to columns_, so data can fetch a cell by number without looking the field name
    // up each time.
    for (const Column& c : columns_)
        fieldIndex_ << table_.fieldIndex(c.field);
}

void TableModel::setTitleColours(QColor background, QColor text) {
    titleBackground_ = background;
    titleText_ = text;
}

void TableModel::reload() {
    // The reset makes views drop their selection and indexes; a caller that wants its row back
    // must find it with rowOf.
    beginResetModel();
    rows_ = table_.active() ? table_.rows() : QVector<Table::Row>{};
    endResetModel();
}

void TableModel::clear() {
    beginResetModel();
    rows_.clear();
    endResetModel();
}

int TableModel::rowOf(qint64 rowid) const {
    for (int i = 0; i < rows_.size(); ++i)
        if (rows_[i].rowid == rowid)
            return i;
    return -1;
}

qint64 TableModel::rowIdAt(int row) const {
    return row >= 0 && row < rows_.size() ? rows_[row].rowid : -1;
}

int TableModel::rowCount(const QModelIndex& parent) const {
    // Qt asks this for cells too; a flat table must answer 0 there, or views would see child rows.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant TableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size() || index.column() >= columns_.size())
        return {};
    const Column& c = columns_[index.column()];
    const QVariant v = rows_[index.row()].values.value(fieldIndex_[index.column()]);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        // The column's format shapes only the shown and spoken text; EditRole hands out the raw
        // value.
        return c.format ? c.format(v) : v.toString();
    case Qt::EditRole:
        return v;
    case Qt::TextAlignmentRole:
        return QVariant(c.alignment);
    default:
        return {};
    }
}

QVariant TableModel::headerData(int section, Qt::Orientation o, int role) const {
    // Row headers go to the base class, which numbers them from 1.
    if (o != Qt::Horizontal || section < 0 || section >= columns_.size())
        return QAbstractTableModel::headerData(section, o, role);
    switch (role) {
    case Qt::DisplayRole:
        return columns_[section].title;
    case Qt::BackgroundRole:
        // Without a valid colour the empty answer leaves the view's own style in place.
        return titleBackground_.isValid() ? QVariant(QBrush(titleBackground_)) : QVariant();
    case Qt::ForegroundRole:
        return titleText_.isValid() ? QVariant(QBrush(titleText_)) : QVariant();
    case Qt::TextAlignmentRole:
        return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

} // namespace quor
