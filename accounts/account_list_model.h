#pragma once
// The account list's grid model: the rows of the list query with five columns, green titles with
// the sort column blue and marked by its direction, closed accounts silver.

#include "store/query.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QIcon>

namespace quor {

class AccountListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The grid's columns, in the order of fields() and titles().
    enum Column { CodeColumn, NameColumn, CompanyColumn, CategoryColumn, ValueColumn };

    static const QStringList& fields();
    static const QStringList& titles();
    static const QList<int>& widths(); // in characters

    explicit AccountListModel(Query& query, QObject* parent = nullptr);

    // Takes the query's rows again, with the sort column and direction for the titles.
    void reload(const QString& sortField, bool ascending);
    // Takes the query's rows again when only values of the "Value" column changed in them,
    // keeping the rows, their order and the view's place.
    void valuesChanged();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

    // A title's background: blue for the sort column (named without regard to case), green for
    // the others.
    static QColor titleColour(const QString& field, const QString& sortField);
    // The title images: 0 ascending, 1 descending.
    static QIcon titleImage(int index);

private:
    Query& query_;
    QVector<QVector<QVariant>> rows_;
    QVector<int> columns_; // query column of each grid column
    int closeColumn_ = -1;
    QString sortField_;
    bool ascending_ = true;
};

} // namespace quor
