#pragma once
// The returns table as an item model: one row per series, then the total, which stays last
// however the rows are sorted. Money in the user's money format, returns as percentages, "—"
// where a return does not exist (its reason in the cell's tooltip). No widgets.

#include "returns/returns.h"

#include <QAbstractTableModel>
#include <QHash>

namespace quor {

enum class ReturnsColumn {
    Series,
    StartValue,
    MoneyIn,
    Fees,
    EndValue,
    Gain,
    Twr,
    TwrPerYear,
    MwrPerYear,
    Count
};

class ReturnsModel : public QAbstractTableModel {
public:
    explicit ReturnsModel(QObject* parent = nullptr);

    // The table, and each account's name by its code (for the rows' tooltips).
    void setTable(const ReturnsTable& table, const QHash<QString, QString>& names);
    const ReturnsTable& table() const { return table_; }
    // The row shown at `row`: a series, or the total (the last row).
    const ReturnsRow& rowAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

    // The cell's text as shown.
    QString text(int row, ReturnsColumn column) const;
    // The rows shown as tab-separated text with the header line (for the clipboard).
    QString asText() const;

    static QString header(ReturnsColumn column);

private:
    ReturnsTable table_;
    QHash<QString, QString> names_;
    std::vector<int> order_; // the series rows in the order shown
};

// A money amount in the user's money format; a return as a percentage ("12.34 %"), "—" when NaN.
QString ReturnsMoneyText(double amount);
QString ReturnsPercentText(double fraction);

} // namespace quor
