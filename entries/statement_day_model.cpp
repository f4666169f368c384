// The statement day grid's model: texts formatted when the view asks for them, edits checked
// against the entry editor's pictures.

#include "entries/statement_day_model.h"

#include "core/routines.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QLocale>
#include <algorithm>
#include <array>
#include <cmath>

namespace quor {

namespace {

// Background of the three editable cells in a changed row.
const QColor kChangedFill(255, 248, 196);
const QColor kRefusedText(176, 0, 0);
const QColor kTakenText(0, 0, 160);
// Colours the note of a changed row that has nothing against it, while it still waits to be saved.
const QColor kSavedText(0, 100, 0);

// headerData indexes this array by section, so the titles must stay in the order of the Column
// enumeration.
const char* const kTitles[StatementDayModel::ColumnCount] = {
    "Code",      "Name",       "Category", "Latest Date", "Latest Price", "Latest Shares",
    "New Price", "New Shares", "Fee",      "Replace",     "Note"};

// These are the editable columns. The set must match the columns for which limitOf returns a
// limit, since the cell editor and setData both depend on that limit.
bool isNumber(int column) {
    return column == StatementDayModel::NewPrice || column == StatementDayModel::NewShares ||
           column == StatementDayModel::Fee;
}

// Character advances of one font, each measured once.
class Advances {
public:
    // The metrics are kept by reference and must outlive this object. A negative advance marks a
    // character that has not been measured yet.
    explicit Advances(const QFontMetricsF& metrics) : metrics_(metrics) { latin1_.fill(-1); }
    // Adds up single characters and so ignores kerning. That is enough for ranking texts against
    // each other; the dialog measures the chosen cells properly afterwards.
    qreal of(const QString& text) {
        qreal width = 0;
        for (const QChar ch : text) {
            // Codes below 256 are looked up in a flat array, which spares the common characters a
            // hash lookup; the rest go into the hash.
            if (ch.unicode() < latin1_.size()) {
                qreal& a = latin1_[ch.unicode()];
                if (a < 0)
                    a = metrics_.horizontalAdvance(ch);
                width += a;
            } else {
                auto it = others_.find(ch.unicode());
                if (it == others_.end())
                    it = others_.insert(ch.unicode(), metrics_.horizontalAdvance(ch));
                width += *it;
            }
        }
        return width;
    }

private:
    const QFontMetricsF& metrics_;
    std::array<qreal, 256> latin1_;
    QHash<char16_t, qreal> others_;
};

// The length of a number's grouped text with `decimals` decimals ("-1,234.50"), without
// formatting it.
double numberLength(double value, int decimals) {
    // Half a unit of the last decimal is added so that rounding up to another digit is counted:
    // 999.999996 with 5 decimals is shown as 1,000.00000, and here it becomes 1000 as well.
    const double whole = std::floor(std::fabs(value) + 0.5 * std::pow(10.0, -decimals));
    // Values below 10, zero included, count as one digit without calling log10, which has no
    // finite result for zero.
    const int digits = whole < 10 ? 1 : static_cast<int>(std::floor(std::log10(whole))) + 1;
    // Sign, digits, group separators, then the point with its decimals: -1234.5 with 2 decimals
    // gives 1 + 4 + 1 + 3 = 9, the length of "-1,234.50".
    return (value < 0 ? 1 : 0) + digits + (digits - 1) / 3 + (decimals > 0 ? decimals + 1 : 0);
}

} // namespace

StatementDayModel::StatementDayModel(QObject* parent) : QAbstractTableModel(parent) {}

// taken_ and notes_ run parallel to rows_ and must have its size whenever the view can ask for
// data, so all three change inside one reset. The flags start as false until setTaken is called
// for the date.
void StatementDayModel::setRows(std::vector<StatementRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    taken_.assign(rows_.size(), false);
    notes_ = QStringList();
    notes_.resize(static_cast<qsizetype>(rows_.size()));
    endResetModel();
}

void StatementDayModel::setTaken(const QSet<QString>& codes) {
    for (size_t i = 0; i < rows_.size(); ++i) {
        taken_[i] = codes.contains(rows_[i].code);
        // A Replace tick belongs to an entry that exists on the chosen date. Once a date without
        // one is chosen the tick is dropped, and going back to the earlier date does not restore
        // it.
        if (!taken_[i])
            rows_[i].replace = false;
        // Reasons set after a refused save were about the previous date or rows, so they go too.
        notes_[static_cast<qsizetype>(i)].clear();
    }
    if (!rows_.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

// Any row number may be passed; one out of range counts as not taken.
bool StatementDayModel::taken(int row) const {
    return row >= 0 && row < rowCount() && taken_[static_cast<size_t>(row)];
}

void StatementDayModel::setNote(int row, const QString& reason) {
    if (row < 0 || row >= rowCount())
        return;
    // A stored reason takes precedence over the text that note() would derive, until rowChanged,
    // setTaken or setRows clears it.
    notes_[row] = reason;
    emit dataChanged(index(row, Note), index(row, Note));
}

// Only the marks go; the typed values stay. All cells are announced because the bold code, the
// fill and the note depend on the mark.
void StatementDayModel::clearChanged() {
    for (StatementRow& r : rows_)
        r.changed = false;
    if (!rows_.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

bool StatementDayModel::hasChanges() const {
    return std::any_of(rows_.begin(), rows_.end(), [](const StatementRow& r) { return r.changed; });
}

// An empty result also means that the column takes no typed number, which is how setData turns
// such edits away.
std::optional<EntryNumberLimit> StatementDayModel::limitOf(int column) {
    switch (column) {
    case NewPrice:
        return kEntryPriceLimit;
    case NewShares:
        return kEntrySharesLimit;
    case Fee:
        return kEntryFeeLimit;
    default:
        return std::nullopt;
    }
}

QString StatementDayModel::refusalNote(int column) {
    const std::optional<EntryNumberLimit> limit = limitOf(column);
    if (!limit)
        return QString();
    const QString name = column == NewPrice    ? QStringLiteral("New price")
                         : column == NewShares ? QStringLiteral("New shares")
                                               : QStringLiteral("Fee");
    return QStringLiteral("%1 takes only digits, at most %2 before the decimal point and %3 after "
                          "it.")
        .arg(name)
        .arg(limit->digits)
        .arg(limit->decimals);
}

int StatementDayModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells of a table have no children.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int StatementDayModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QString StatementDayModel::text(int row, int column) const {
    const StatementRow& r = rows_[static_cast<size_t>(row)];
    switch (column) {
    case Code:
        return r.code;
    case Name:
        return r.name;
    case Category:
        return r.category;
    case LatestDate:
        return FormatUserDate(r.latestDate);
    case LatestPrice:
        // Without an entry the stored price is just 0, so the cell is left empty instead of
        // showing a price that was never entered. The shares follow the same rule.
        return r.latestDate.isValid() ? FormatAmount(r.latestPrice, 5) : QString();
    case LatestShares:
        return r.latestDate.isValid() ? FormatAmount(r.latestShares, 5) : QString();
    case NewPrice:
        return PictureNumberText(r.price, kEntryPriceLimit.decimals, QLocale::system());
    case NewShares:
        return PictureNumberText(r.shares, kEntrySharesLimit.decimals, QLocale::system());
    case Fee:
        // The fee is kept in ten-thousandths: 12500 is shown as 1.25.
        return PictureNumberText(r.fee / 10000.0, kEntryFeeLimit.decimals, QLocale::system());
    case Replace:
        return taken_[static_cast<size_t>(row)] ? QStringLiteral("Replace") : QString();
    case Note:
        return note(row);
    default:
        return QString();
    }
}

// The first match wins: a stored refusal, then the state of a changed row, then the plain hint
// that the date is taken. A row that is neither changed nor taken has no note.
QString StatementDayModel::note(int row) const {
    const StatementRow& r = rows_[static_cast<size_t>(row)];
    const bool taken = taken_[static_cast<size_t>(row)];
    if (!notes_[row].isEmpty())
        return notes_[row];
    if (r.changed)
        return taken ? (r.replace ? QStringLiteral("replaces the entry on this date")
                                  : QStringLiteral("has an entry on this date: tick Replace"))
                     : QStringLiteral("new entry");
    if (taken)
        return QStringLiteral("has an entry on this date");
    return QString();
}

QVariant StatementDayModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= ColumnCount)
        return {};
    const int row = index.row();
    const int column = index.column();
    const StatementRow& r = rows_[static_cast<size_t>(row)];
    const bool taken = taken_[static_cast<size_t>(row)];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return text(row, column);
    case Qt::TextAlignmentRole:
        if (column == LatestPrice || column == LatestShares || isNumber(column))
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return {};
    case Qt::CheckStateRole:
        // An empty result draws no check box at all, so the choice is offered only where there is
        // an entry to replace.
        if (column == Replace && taken)
            return r.replace ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::ToolTipRole:
        if (column == Replace && taken)
            return QStringLiteral("The account has an entry on this date: replace it");
        if (column == Note) {
            const QString n = note(row);
            return n.isEmpty() ? QVariant() : QVariant(n);
        }
        return {};
    case Qt::ForegroundRole:
        if (column == Note) {
            // A changed row on a taken date without Replace is coloured as refused even before a
            // save, since SaveStatementDay would turn it down.
            const bool refused = !notes_[row].isEmpty() || (r.changed && taken && !r.replace);
            if (refused)
                return QBrush(kRefusedText);
            if (r.changed)
                return QBrush(kSavedText);
            if (taken)
                return QBrush(kTakenText);
        }
        return {};
    case Qt::BackgroundRole:
        if (isNumber(column) && r.changed)
            return QBrush(kChangedFill);
        return {};
    case Qt::FontRole:
        if (column == Code && r.changed) {
            // Only the weight is set on this font. The delegate fills in family and size from the
            // view's font, so the code keeps the look of the grid.
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    default:
        return {};
    }
}

QVariant StatementDayModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < ColumnCount)
        return QString::fromLatin1(kTitles[section]);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags StatementDayModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (isNumber(index.column()))
        f |= Qt::ItemIsEditable;
    // Matches the check state in data(): where no box is drawn, none can be toggled.
    if (index.column() == Replace && taken(index.row()))
        f |= Qt::ItemIsUserCheckable;
    return f;
}

// Takes two kinds of edit: a tick in the Replace column, and typed text in a number column.
// Anything else returns false and changes nothing.
bool StatementDayModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.row() >= rowCount())
        return false;
    const int row = index.row();
    StatementRow& r = rows_[static_cast<size_t>(row)];
    if (index.column() == Replace && role == Qt::CheckStateRole) {
        if (!taken(row))
            return false;
        // A tick does not mark the row as changed, so ticking Replace alone posts nothing; a value
        // has to change as well.
        r.replace = value.toInt() == Qt::Checked;
        rowChanged(row);
        return true;
    }
    const std::optional<EntryNumberLimit> limit = limitOf(index.column());
    if (!limit || role != Qt::EditRole)
        return false;
    const std::optional<double> v =
        ParsePictureNumber(value.toString(), limit->digits, limit->decimals, QLocale::system());
    // The row keeps its old value, and the signal carries the sentence that explains what the
    // column accepts.
    if (!v) {
        emit refused(refusalNote(index.column()));
        return false;
    }
    switch (index.column()) {
    case NewPrice:
        // Confirming a value as it stands counts as success but does not mark the row, so stepping
        // through cells with Enter posts nothing. Typing the prefilled value back after a change
        // does not remove the mark.
        if (*v == r.price)
            return true;
        r.price = *v;
        break;
    case NewShares:
        if (*v == r.shares)
            return true;
        r.shares = *v;
        break;
    default: {
        // Rounded, not truncated, because the binary product may fall just below the whole number.
        // 1.25 becomes 12500, and the comparison with the old fee is then exact.
        const qint64 fee = std::llround(*v * 10000.0);
        if (fee == r.fee)
            return true;
        r.fee = fee;
    }
    }
    r.changed = true;
    rowChanged(row);
    return true;
}

// An edit makes an earlier refusal out of date, so it is cleared. The whole row is announced
// because its code, fill and note may all look different now.
void StatementDayModel::rowChanged(int row) {
    notes_[row].clear();
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

// Returns up to `count` row numbers, widest first. Rows whose cell would be empty in the date,
// latest value and Replace columns are left out, so the result may be shorter or empty. A column
// without a case, such as Note, gives no rows.
std::vector<int> StatementDayModel::widestRows(int column, const QFontMetricsF& metrics,
                                               int count) const {
    std::vector<std::pair<double, int>> ranked; // a width, or a number's size, per row
    ranked.reserve(rows_.size());
    Advances advances(metrics);
    for (int i = 0; i < rowCount(); ++i) {
        const StatementRow& r = rows_[static_cast<size_t>(i)];
        switch (column) {
        case Code:
            // Texts are ranked by pixel width and numbers by character count. The two are never
            // compared, because one call ranks a single column.
            ranked.emplace_back(advances.of(r.code), i);
            break;
        case Name:
            ranked.emplace_back(advances.of(r.name), i);
            break;
        case Category:
            ranked.emplace_back(advances.of(r.category), i);
            break;
        case LatestDate:
            // "mm/dd/yyyy": every date is as long as the next.
            if (r.latestDate.isValid())
                ranked.emplace_back(0, i);
            break;
        case LatestPrice:
            if (r.latestDate.isValid())
                ranked.emplace_back(numberLength(r.latestPrice, 5), i);
            break;
        case LatestShares:
            if (r.latestDate.isValid())
                ranked.emplace_back(numberLength(r.latestShares, 5), i);
            break;
        case NewPrice:
            ranked.emplace_back(numberLength(r.price, kEntryPriceLimit.decimals), i);
            break;
        case NewShares:
            ranked.emplace_back(numberLength(r.shares, kEntrySharesLimit.decimals), i);
            break;
        case Fee:
            ranked.emplace_back(numberLength(r.fee / 10000.0, kEntryFeeLimit.decimals), i);
            break;
        case Replace:
            // The cells with a text all say the same, so any of them will do and the size can be
            // 0.
            if (taken_[static_cast<size_t>(i)])
                ranked.emplace_back(0, i);
            break;
        default:
            break;
        }
    }
    // A negative count is treated as 0, and the limit never goes past the rows ranked, which keeps
    // the middle iterator below within the vector.
    const size_t n = std::min(ranked.size(), static_cast<size_t>(std::max(count, 0)));
    // Only the first n places are put in order, which is cheaper than sorting thousands of rows
    // for a few results.
    std::partial_sort(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(n), ranked.end(),
                      [](const auto& a, const auto& b) {
                          // Equal sizes go by the lower row, so the choice is repeatable: sizes 9,
                          // 12 and 12 in rows 0 to 2 with a count of 2 give rows 1 and 2.
                          return a.first > b.first || (a.first == b.first && a.second < b.second);
                      });
    std::vector<int> out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i)
        out.push_back(ranked[i].second);
    return out;
}

} // namespace quor
