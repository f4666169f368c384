// The returns table's rows, texts, tooltips and sorting.

#include "returns/returns_model.h"

#include "entries/valuation_rules.h"

#include <QFont>
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace quor {

namespace {

// Presents a returns table to Qt views without copying or moving its rows: order_ holds indexes
// into table_.rows, and sorting permutes only those. A shown row is resolved through rowAt, which
// gives the total for the row after the last series. Display, accessible text and the clipboard
// text share the same cell text, while sorting compares the raw figures, so rounding on screen
// does not affect the order. setTable has to supply the data first and resets the order each time.
const QString kNone = QStringLiteral("\u2014");

// Series has no number and yields 0, so callers handle that column before they use the result.
double figure(const ReturnsFigures& f, ReturnsColumn c) {
    switch (c) {
    case ReturnsColumn::StartValue:
        return f.startValue;
    case ReturnsColumn::MoneyIn:
        return f.moneyIn;
    case ReturnsColumn::Fees:
        return f.fees;
    case ReturnsColumn::EndValue:
        return f.endValue;
    case ReturnsColumn::Gain:
        return f.gain;
    case ReturnsColumn::Twr:
        return f.twr;
    case ReturnsColumn::TwrPerYear:
        return f.twrPerYear;
    case ReturnsColumn::MwrPerYear:
        return f.mwrPerYear;
    case ReturnsColumn::Series:
    case ReturnsColumn::Count:
        break;
    }
    return 0;
}

bool isReturn(ReturnsColumn c) {
    return c == ReturnsColumn::Twr || c == ReturnsColumn::TwrPerYear ||
           c == ReturnsColumn::MwrPerYear;
}

// Both time-weighted columns share one reason. For a single-day range it is set although twr
// itself may exist, so callers ask for it only when the cell's own figure is NaN.
QString reasonOf(const ReturnsFigures& f, ReturnsColumn c) {
    return c == ReturnsColumn::MwrPerYear ? f.mwrReason : f.twrReason;
}

} // namespace

// Amounts under half a cent become plain 0 first, so that -0.004 does not carry its minus sign
// into the formatting.
QString ReturnsMoneyText(double amount) {
    return FormatMoney(std::fabs(amount) < 0.005 ? 0.0L : (long double)amount);
}

QString ReturnsPercentText(double fraction) {
    if (!std::isfinite(fraction))
        return kNone;
    // The limit is half of the last digit shown: a fraction of -0.00004 is -0.004 %, which would
    // otherwise read as a negative zero.
    const double percent = std::fabs(fraction) < 0.00005 ? 0.0 : fraction * 100;
    QLocale loc;
    // Clearing the omit flag keeps thousands grouped even where the default locale was set to
    // leave the separators out.
    loc.setNumberOptions(loc.numberOptions() & ~QLocale::OmitGroupSeparator);
    return loc.toString(percent, 'f', 2) + QStringLiteral(" %");
}

ReturnsModel::ReturnsModel(QObject* parent) : QAbstractTableModel(parent) {}

void ReturnsModel::setTable(const ReturnsTable& table, const QHash<QString, QString>& names) {
    beginResetModel();
    table_ = table;
    names_ = names;
    // The order starts as the table's own, so a sort applied to the previous table is lost and
    // must be requested again.
    order_.resize(table_.rows.size());
    for (size_t i = 0; i < order_.size(); ++i)
        order_[i] = int(i);
    endResetModel();
}

// Any row outside the series range gives the total, including negative ones, so a caller that
// needs a series must check the row itself.
const ReturnsRow& ReturnsModel::rowAt(int row) const {
    return row >= 0 && row < int(order_.size()) ? table_.rows[size_t(order_[size_t(row)])]
                                                : table_.total;
}

// The extra row is the total, which has no entry in order_. A valid parent is a cell, and cells of
// a table have no children.
int ReturnsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(order_.size()) + 1;
}

int ReturnsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(ReturnsColumn::Count);
}

QString ReturnsModel::header(ReturnsColumn c) {
    switch (c) {
    case ReturnsColumn::Series:
        return QStringLiteral("Series");
    case ReturnsColumn::StartValue:
        return QStringLiteral("Start Value");
    case ReturnsColumn::MoneyIn:
        return QStringLiteral("Money In");
    case ReturnsColumn::Fees:
        return QStringLiteral("Fees");
    case ReturnsColumn::EndValue:
        return QStringLiteral("End Value");
    case ReturnsColumn::Gain:
        return QStringLiteral("Gain");
    case ReturnsColumn::Twr:
        return QStringLiteral("Time-Weighted");
    case ReturnsColumn::TwrPerYear:
        return QStringLiteral("Time-Weighted per Year");
    case ReturnsColumn::MwrPerYear:
        return QStringLiteral("Money-Weighted per Year");
    case ReturnsColumn::Count:
        break;
    }
    return {};
}

QString ReturnsModel::text(int row, ReturnsColumn c) const {
    const ReturnsRow& r = rowAt(row);
    if (c == ReturnsColumn::Series)
        return r.series.isEmpty() ? QStringLiteral("(no category)") : r.series;
    const double v = figure(r.figures, c);
    return isReturn(c) ? ReturnsPercentText(v) : ReturnsMoneyText(v);
}

QVariant ReturnsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const auto c = ReturnsColumn(index.column());
    const ReturnsRow& r = rowAt(index.row());
    const bool total = index.row() == int(order_.size());
    switch (role) {
    case Qt::DisplayRole:
        return text(index.row(), c);
    case Qt::AccessibleTextRole: {
        const QString shown = text(index.row(), c);
        // The dash shown on screen says little when read aloud, so the reason is put into words
        // here.
        if (isReturn(c) && std::isnan(figure(r.figures, c)))
            return QStringLiteral("none: ") + reasonOf(r.figures, c);
        return shown;
    }
    case Qt::ToolTipRole: {
        if (c != ReturnsColumn::Series)
            return isReturn(c) && std::isnan(figure(r.figures, c)) ? reasonOf(r.figures, c)
                                                                   : QVariant();
        if (total)
            return QStringLiteral("Every account of the chart");
        QStringList lines;
        for (const QString& code : r.accounts) {
            // An account without a known name is listed by its code alone.
            const QString name = names_.value(code);
            lines << (name.isEmpty() ? code : code + QStringLiteral(" \u2014 ") + name);
        }
        return lines.join(QLatin1Char('\n'));
    }
    case Qt::TextAlignmentRole:
        return c == ReturnsColumn::Series ? int(Qt::AlignLeft | Qt::AlignVCenter)
                                          : int(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::FontRole:
        if (total) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    default:
        return {};
    }
}

QVariant ReturnsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return header(ReturnsColumn(section));
}

// Reorders order_ between the two layout signals and then moves the persistent indexes, so that
// selections stay on their series. Because the sort is stable and begins from the current order,
// ties keep their earlier order: sorting by gain and then by fees leaves equal fees ordered by
// gain.
void ReturnsModel::sort(int column, Qt::SortOrder order) {
    const auto c = ReturnsColumn(column);
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    // The old order is needed after the sort to tell which series each persistent index stood on.
    std::vector<int> old = order_;
    if (column < 0 || column >= int(ReturnsColumn::Count)) {
        // No column: the rows in the chart's order.
        for (size_t i = 0; i < order_.size(); ++i)
            order_[i] = int(i);
    }
    auto key = [&](int i) { return figure(table_.rows[size_t(i)].figures, c); };
    if (column >= 0 && column < int(ReturnsColumn::Count))
        std::stable_sort(order_.begin(), order_.end(), [&](int x, int y) {
            if (c == ReturnsColumn::Series) {
                const int cmp = QString::localeAwareCompare(table_.rows[size_t(x)].series,
                                                            table_.rows[size_t(y)].series);
                return order == Qt::AscendingOrder ? cmp < 0 : cmp > 0;
            }
            // Series returned above, so key is called only for columns that have a number.
            const double a = key(x), b = key(y);
            // Returns that do not exist go last either way.
            if (std::isnan(a) || std::isnan(b))
                return !std::isnan(a) && std::isnan(b);
            return order == Qt::AscendingOrder ? a < b : a > b;
        });
    QModelIndexList after;
    for (const QModelIndex& i : before) {
        int row = i.row();
        // A row equal to old.size() is the total and stays put. For the others, the series is
        // looked up in the old order and found again in the new one: if {0, 1, 2} became {2, 0,
        // 1}, an index on row 0 held series 0 and moves to row 1.
        if (row < int(old.size()))
            row = int(std::find(order_.begin(), order_.end(), old[size_t(row)]) - order_.begin());
        after << index(row, i.column());
    }
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

// Goes through rowCount and text, so the copy follows the current sort order, ends with the total
// and has the same rounding as the screen.
QString ReturnsModel::asText() const {
    QStringList lines;
    QStringList head;
    for (int c = 0; c < int(ReturnsColumn::Count); ++c)
        head << header(ReturnsColumn(c));
    lines << head.join(QLatin1Char('\t'));
    for (int r = 0; r < rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < int(ReturnsColumn::Count); ++c)
            cells << text(r, ReturnsColumn(c));
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace quor
