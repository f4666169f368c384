#pragma once
// A read-only grid model over a table component's rows (its filter and order), with column
// titles and display formats, kept in step with the component's posts.

#include "store/table.h"

#include <QAbstractTableModel>
#include <QBrush>
#include <functional>

namespace quor {

class TableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString title;
        // Turns a stored value into its display text.
        std::function<QString(const QVariant&)> format;
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    };

    TableModel(Table& table, QVector<Column> columns, QObject* parent = nullptr);

    void setTitleColours(QColor background, QColor text);
    // Takes the table's rows again.
    void reload();
    // Shows no rows.
    void clear();
    // The row showing a table row, -1 when none does.
    int rowOf(qint64 rowid) const;
    qint64 rowIdAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

private:
    Table& table_;
    QVector<Column> columns_;
    QVector<int> fieldIndex_;
    QVector<Table::Row> rows_;
    QColor titleBackground_;
    QColor titleText_;
};

} // namespace quor
