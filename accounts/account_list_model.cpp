// The account list's grid model: its columns, cells, titles and title images.
#include "accounts/account_list_model.h"

#include "ui/colours.h"

#include <QBrush>
#include <QColor>
#include <QDate>
#include <QFont>
#include <QLocale>
#include <QPainter>
#include <QPixmap>

namespace quor {

// The order here is the order of the Column enum, titles() and widths(). reload() looks each name
// up in the query, and the page turns a clicked section back into a sort field through this list,
// so a new column has to be added in all four places.
const QStringList& AccountListModel::fields() {
    static const QStringList f{"ACode", "AName", "ACoName", "ACategory", "AValue"};
    return f;
}

const QStringList& AccountListModel::titles() {
    static const QStringList t{"Code", "Name", "Company", "Category", "Value"};
    return t;
}

// Counted in characters; the page turns them into pixels with its own font.
const QList<int>& AccountListModel::widths() {
    static const QList<int> w{11, 37, 25, 17, 12};
    return w;
}

AccountListModel::AccountListModel(Query& query, QObject* parent)
    : QAbstractTableModel(parent), query_(query) {}

// The reset makes an attached view drop its current row and selection, so the caller has to
// highlight the account again afterwards, as CalcValue does with SyncAccountGrid.
void AccountListModel::reload(const QString& sortField, bool ascending) {
    beginResetModel();
    sortField_ = sortField;
    ascending_ = ascending;
    rows_ = query_.active() ? query_.rows() : QVector<QVector<QVariant>>{};
    columns_.clear();
    // Positions are looked up by name on each reload because the query selects every column and
    // the grid shows five of them in its own order.
    for (const QString& f : fields())
        columns_ << query_.columnIndex(f);
    closeColumn_ = query_.columnIndex(QStringLiteral("ACloseDate"));
    endResetModel();
}

// No reset happens here, so the view keeps its selection and scroll position. This holds only
// while the rows have the same number and order as at the last reload, whose column positions are
// still used.
void AccountListModel::valuesChanged() {
    rows_ = query_.active() ? query_.rows() : QVector<QVector<QVariant>>{};
    if (!rows_.isEmpty())
        emit dataChanged(index(0, ValueColumn), index(int(rows_.size()) - 1, ValueColumn));
}

int AccountListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int AccountListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(fields().size());
}

QVariant AccountListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size())
        return {};
    const QVector<QVariant>& row = rows_[index.row()];
    // Before the first reload columns_ is empty, and the fallback of -1 then leaves the cell
    // blank.
    const int col = columns_.value(index.column(), -1);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: {
        if (col < 0)
            return {};
        const QVariant v = row.value(col);
        if (index.column() == ValueColumn) {
            // A null value shows as a blank cell, so it can be told from a stored 0.
            if (v.isNull())
                return QString();
            QLocale locale = QLocale::system();
            locale.setNumberOptions(QLocale::OmitGroupSeparator);
            // Fifteen significant digits hide binary rounding tails: 0.1 + 0.2 shows as 0.3, and
            // 1234567.5 keeps its digits without group marks.
            return locale.toString(v.toDouble(), 'g', 15);
        }
        return v.toString();
    }
    case Qt::TextAlignmentRole:
        return index.column() == ValueColumn ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                             : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::BackgroundRole: {
        // Closed accounts are silver in every view.
        const QDate closed = closeColumn_ >= 0 ? row.value(closeColumn_).toDate() : QDate();
        // A null close date converts to an invalid QDate, so an open account keeps the view's own
        // background.
        if (closed.isValid())
            return QBrush(QColor(192, 192, 192));
        return {};
    }
    default:
        return {};
    }
}

QVariant AccountListModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || section < 0 || section >= fields().size())
        return QAbstractTableModel::headerData(section, o, role);
    const QString field = fields()[section];
    switch (role) {
    case Qt::DisplayRole:
        return titles()[section];
    case Qt::BackgroundRole:
        return QBrush(titleColour(field, sortField_));
    case Qt::ForegroundRole:
        return QBrush(Qt::white);
    case Qt::TextAlignmentRole:
        return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::DecorationRole:
        if (field == sortField_)
            return titleImage(ascending_ ? 0 : 1);
        return {};
    case Qt::UserRole: // the image index, as the grid asks for it
        // -1 stands for a title without an image.
        return field == sortField_ ? (ascending_ ? 0 : 1) : -1;
    default:
        return {};
    }
}

QColor AccountListModel::titleColour(const QString& field, const QString& sortField) {
    return field.toUpper() == sortField.toUpper() ? QColor(0, 0, 255) : kAccountGreen;
}

QIcon AccountListModel::titleImage(int index) {
    QPixmap pm(16, 16);
    // A new pixmap's content is undefined, so it is cleared before the triangle is drawn.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    QPolygonF tri;
    // Pixmap y grows downwards: the tip at y = 4 above a base at y = 12 points up for ascending.
    if (index == 0)
        tri << QPointF(3, 12) << QPointF(13, 12) << QPointF(8, 4);
    else
        tri << QPointF(3, 4) << QPointF(13, 4) << QPointF(8, 12);
    p.drawPolygon(tri);
    return QIcon(pm);
}

} // namespace quor
