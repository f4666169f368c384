#pragma once
// The statement day grid's rows as an item model: one row per StatementRow, its texts formatted
// as they are asked for, the new price, shares and fee edited in the entry editor's pictures, and
// the Replace choice as a check on the rows whose account has an entry on the statement date.
// Each row's note shows a refusal's reason until the row is edited again, else what a save would
// do with it. No widgets: the dialog (statement_day_dialog.h) shows it in a view.

#include "entries/statement_day.h"
#include "entries/valuation_rules.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <optional>
#include <vector>

class QFontMetricsF;

namespace quor {

class StatementDayModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        Code,
        Name,
        Category,
        LatestDate,
        LatestPrice,
        LatestShares,
        NewPrice,
        NewShares,
        Fee,
        Replace,
        Note,
        ColumnCount
    };

    explicit StatementDayModel(QObject* parent = nullptr);

    // Shows `rows`; every note is cleared and no row offers Replace until setTaken.
    void setRows(std::vector<StatementRow> rows);
    const std::vector<StatementRow>& rows() const { return rows_; }
    // The accounts with an entry on the statement date: their rows offer Replace; the other rows
    // lose a Replace they had. Every note is cleared.
    void setTaken(const QSet<QString>& codes);
    bool taken(int row) const;
    // Shows `reason` as the row's note until the row is edited again.
    void setNote(int row, const QString& reason);
    // After a save: no row counts as changed.
    void clearChanged();
    bool hasChanges() const;

    // The picture of a number column, none for the others.
    static std::optional<EntryNumberLimit> limitOf(int column);
    // What the note line says when a number column refuses a text.
    static QString refusalNote(int column);

    // At most `count` rows whose text in `column` is the widest in `metrics` (widest first): text
    // columns by the sum of their characters' advances, numbers and dates by their longest text
    // (their digits share one width), so that only these few need measuring. The note column
    // has none.
    std::vector<int> widestRows(int column, const QFontMetricsF& metrics, int count) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // A number column takes a text in its picture (grouped or not; empty reads as 0): a text the
    // picture refuses leaves the row as it was, returns false and emits `refused`; a new value
    // marks the row changed, the value it already holds changes nothing. The Replace column takes
    // a check state on a row that offers it.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    // A number column refused a text; `note` names the column's picture.
    void refused(const QString& note);

private:
    QString text(int row, int column) const;
    QString note(int row) const;
    void rowChanged(int row);

    std::vector<StatementRow> rows_;
    std::vector<bool> taken_;
    QStringList notes_; // a refusal's reason per row, until the row is edited again
};

} // namespace quor
