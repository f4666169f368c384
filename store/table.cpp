/*
 * A cursor over one table: it holds a single row in values_, in storage form, and runs a LIMIT 1
 * query to move instead of keeping a result open. rowid_ says which row that is, -1 meaning none.
 * Moves go through fetchOne(), which adds the filter and the order; the caller then sets eof_ and
 * bof_ and emits afterScroll. Reads compare loadedAt_ with the connection's change stamp and fetch
 * the row again when it is old. open() comes first; edit() or append() keeps the old values in
 * saved_ until post() writes or cancel() goes back.
 */
#include "store/table.h"

#include "store/statement.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace quor {

Table::Table(Database& db, const TableDef& def, bool ordered, const QString& componentName)
    : db_(db), def_(def), name_(componentName) {
    if (ordered)
        order_ = def.indexFields;
    values_.resize(static_cast<qsizetype>(def.fields.size()));
}

// rowid comes first, so field i is result column i + 1; fetchOne(), loadRow() and rows() count on
// it.
QString Table::columnList() const {
    QStringList cols{QStringLiteral("rowid")};
    for (const FieldDef& f : def_.fields)
        cols << QStringLiteral("[%1]").arg(f.name);
    return cols.join(QStringLiteral(", "));
}

// rowid ends the order, so rows with equal index fields still have a fixed place each, which
// next() and prior() need. With fields A and B descending the result is " ORDER BY [A] DESC, [B]
// DESC, rowid DESC".
QString Table::orderBy(bool descending) const {
    QStringList parts;
    const QString dir = descending ? QStringLiteral(" DESC") : QString();
    for (const QString& f : order_)
        parts << QStringLiteral("[%1]%2").arg(f, dir);
    parts << QStringLiteral("rowid") + dir;
    return QStringLiteral(" ORDER BY ") + parts.join(QStringLiteral(", "));
}

QString Table::whereClause(const QString& extra, QVariantList& params) const {
    QStringList conds;
    if (!filterField_.isEmpty()) {
        conds << QStringLiteral("[%1] = ?").arg(filterField_);
        // The filter's condition stands first in the text, so its value goes to the front of the
        // list: with extra "rowid = ?" and {7} the clause is [F] = ? AND rowid = ?, with the
        // filter's value and then 7.
        params.prepend(filterValue_);
    }
    if (!extra.isEmpty())
        conds << extra;
    return conds.isEmpty() ? QString()
                           : QStringLiteral(" WHERE ") + conds.join(QStringLiteral(" AND "));
}

// Reads the first row that meets the filter and extra. When there is none, the current row and its
// values stay as they are, which lets next() and prior() remain on the row they have; callers that
// want an empty cursor call setEmpty().
bool Table::fetchOne(const QString& extra, const QVariantList& extraParams, bool descending) {
    QVariantList params = extraParams;
    const QString sql = QStringLiteral("SELECT %1 FROM [%2]").arg(columnList(), def_.name) +
                        whereClause(extra, params) + orderBy(descending) +
                        QStringLiteral(" LIMIT 1");
    QSqlQuery q = db_.exec(sql, params);
    if (!q.next())
        return false;
    rowid_ = q.value(0).toLongLong();
    for (qsizetype i = 0; i < values_.size(); ++i)
        values_[i] = q.value(static_cast<int>(i + 1));
    loadedAt_ = db_.changes();
    return true;
}

void Table::setEmpty() {
    rowid_ = -1;
    for (QVariant& v : values_)
        v = QVariant();
    eof_ = bof_ = true;
    loadedAt_ = db_.changes();
}

// Looks by rowid alone, without the filter, so a row just posted stays current even when its new
// value no longer fits the filter. When the row is gone only rowid_ changes; values_ keeps the old
// contents.
void Table::loadRow(qint64 rowid) {
    QSqlQuery q =
        db_.exec(QStringLiteral("SELECT %1 FROM [%2] WHERE rowid = ?").arg(columnList(), def_.name),
                 {rowid});
    if (q.next()) {
        for (qsizetype i = 0; i < values_.size(); ++i)
            values_[i] = q.value(static_cast<int>(i + 1));
        loadedAt_ = db_.changes();
    } else {
        rowid_ = -1;
    }
}

void Table::refreshIfStale() const {
    // In Edit and Insert values_ holds unsaved input that a fresh read would overwrite.
    if (state_ != State::Browse || loadedAt_ == db_.changes())
        return;
    auto* self = const_cast<Table*>(this);
    if (rowid_ < 0) {
        // An empty view may have gained rows.
        if (self->fetchOne(QString(), {}, false))
            self->eof_ = self->bof_ = false;
        else
            self->setEmpty();
        return;
    }
    // Taken before loadRow(), which sets rowid_ to -1 when the row is gone; the key ends with that
    // rowid.
    const QVariantList oldKey = keyTuple();
    self->loadRow(rowid_);
    if (rowid_ >= 0)
        return;
    // The row is gone: stand on the one that followed it, or the last one.
    QStringList cols;
    for (const QString& f : order_)
        cols << QStringLiteral("[%1]").arg(f);
    cols << QStringLiteral("rowid");
    const QString placeholders =
        QStringList(cols.size(), QStringLiteral("?")).join(QStringLiteral(", "));
    const QString cond =
        QStringLiteral("(%1) > (%2)").arg(cols.join(QStringLiteral(", ")), placeholders);
    if (!self->fetchOne(cond, oldKey, false) && !self->fetchOne(QString(), {}, true))
        self->setEmpty();
}

QVariantList Table::keyTuple() const {
    QVariantList key;
    for (const QString& f : order_)
        key << values_.at(fieldIndex(f));
    key << rowid_;
    return key;
}

int Table::fieldIndex(const QString& field) const {
    for (size_t i = 0; i < def_.fields.size(); ++i)
        if (def_.fields[i].name.compare(field, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

int Table::requireField(const QString& field) const {
    const int i = fieldIndex(field);
    if (i < 0)
        throw StoreError(
            QStringLiteral("%1: Field '%2' not found").arg(name_, field).toStdString());
    return i;
}

void Table::requireActive() const {
    if (state_ == State::Inactive)
        throw StoreError(QStringLiteral("%1: Cannot perform this operation on a closed dataset")
                             .arg(name_)
                             .toStdString());
}

// Settles a pending edit before the cursor moves: changes are saved, while an edit or a new row
// without changes is dropped, so an append() left blank adds no row.
void Table::checkBrowse() {
    requireActive();
    if (state_ == State::Edit || state_ == State::Insert) {
        if (modified_)
            post();
        else
            cancel();
    }
}

void Table::open() {
    if (state_ != State::Inactive)
        return;
    // Set before first(), whose checkBrowse() throws on a closed table.
    state_ = State::Browse;
    emit stateChanged();
    first();
}

void Table::close() {
    if (state_ == State::Inactive)
        return;
    // Closing drops unsaved changes, where moving away would post them.
    if (state_ != State::Browse)
        cancel();
    state_ = State::Inactive;
    setEmpty();
    emit stateChanged();
    emit afterScroll();
}

void Table::first() {
    checkBrowse();
    if (fetchOne(QString(), {}, false)) {
        bof_ = true;
        // False even when this is the only row: eof_ turns true when next() finds nothing more, so
        // a loop until eof_ sees that row too.
        eof_ = false;
    } else {
        setEmpty();
    }
    emit afterScroll();
}

void Table::last() {
    checkBrowse();
    if (fetchOne(QString(), {}, true)) {
        eof_ = true;
        bof_ = false;
    } else {
        setEmpty();
    }
    emit afterScroll();
}

void Table::next() {
    checkBrowse();
    refreshIfStale();
    if (rowid_ < 0) {
        eof_ = true;
        return;
    }
    QStringList cols;
    for (const QString& f : order_)
        cols << QStringLiteral("[%1]").arg(f);
    cols << QStringLiteral("rowid");
    const QString placeholders =
        QStringList(cols.size(), QStringLiteral("?")).join(QStringLiteral(", "));
    const QVariantList key = keyTuple();
    // Keys compare part by part from the left: after (B, 7) come (B, 9), by rowid, and (C, 2), by
    // the field, but not (B, 7) itself. The ascending order with LIMIT 1 picks the nearest.
    if (fetchOne(QStringLiteral("(%1) > (%2)").arg(cols.join(QStringLiteral(", ")), placeholders),
                 key, false)) {
        eof_ = bof_ = false;
        emit afterScroll();
    } else {
        eof_ = true;
    }
}

void Table::prior() {
    checkBrowse();
    refreshIfStale();
    if (rowid_ < 0) {
        bof_ = true;
        return;
    }
    QStringList cols;
    for (const QString& f : order_)
        cols << QStringLiteral("[%1]").arg(f);
    cols << QStringLiteral("rowid");
    const QString placeholders =
        QStringList(cols.size(), QStringLiteral("?")).join(QStringLiteral(", "));
    const QVariantList key = keyTuple();
    // Descending, so that the first hit is the nearest row before this one; ascending would give
    // the first row of the table.
    if (fetchOne(QStringLiteral("(%1) < (%2)").arg(cols.join(QStringLiteral(", ")), placeholders),
                 key, true)) {
        eof_ = bof_ = false;
        emit afterScroll();
    } else {
        bof_ = true;
    }
}

bool Table::isEmpty() const {
    requireActive();
    QVariantList params;
    const QString sql = QStringLiteral("SELECT 1 FROM [%1]").arg(def_.name) +
                        whereClause(QString(), params) + QStringLiteral(" LIMIT 1");
    return !db_.exec(sql, params).next();
}

int Table::recordCount() const {
    requireActive();
    QVariantList params;
    const QString sql =
        QStringLiteral("SELECT count(*) FROM [%1]").arg(def_.name) + whereClause(QString(), params);
    QSqlQuery q = db_.exec(sql, params);
    return q.next() ? q.value(0).toInt() : 0;
}

bool Table::gotoRowId(qint64 rowid) {
    checkBrowse();
    // The filter applies here as well: a row outside it is not found, and the cursor stays where
    // it was.
    if (!fetchOne(QStringLiteral("rowid = ?"), {rowid}, false))
        return false;
    eof_ = bof_ = false;
    emit afterScroll();
    return true;
}

QVariant Table::value(const QString& field) const {
    const int i = requireField(field);
    refreshIfStale();
    return Database::fromStorage(values_.at(i), def_.fields[static_cast<size_t>(i)].type);
}

// Dates come out in a fixed form whatever the locale: 15 March 2024 is 03/15/2024, and a null date
// is an empty text.
QString Table::asString(const QString& field) const {
    const QVariant v = value(field);
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().isValid() ? v.toDate().toString(QStringLiteral("MM/dd/yyyy")) : QString();
    return v.toString();
}

double Table::asFloat(const QString& field) const {
    return value(field).toDouble();
}

QDate Table::asDate(const QString& field) const {
    return value(field).toDate();
}

bool Table::asBool(const QString& field) const {
    return value(field).toBool();
}

qint64 Table::asCurrencyUnits(const QString& field) const {
    const int i = requireField(field);
    refreshIfStale();
    return values_.at(i).toLongLong();
}

void Table::setValue(const QString& field, const QVariant& value) {
    requireActive();
    const int i = requireField(field);
    // The field name is checked before this, so a wrong one does not start an edit. edit() throws
    // when there is no row and first rereads an old one, so the comparison below is with current
    // values.
    if (state_ == State::Browse)
        edit();
    const FieldDef& f = def_.fields[static_cast<size_t>(i)];
    QVariant stored = Database::toStorage(value, f.type);
    // A text that is too long is cut without an error: size 4 makes ABCDE into ABCD.
    if (f.type == FieldType::Text && f.size > 0 && stored.toString().size() > f.size)
        stored = stored.toString().left(f.size);
    // An equal value leaves modified_ alone, so checkBrowse() can cancel instead of writing.
    // Nullness is compared too, so a change between null and a value that compares equal to it
    // still counts.
    if (stored == values_[i] && stored.isNull() == values_[i].isNull())
        return;
    values_[i] = stored;
    modified_ = true;
}

void Table::append() {
    checkBrowse();
    saved_ = values_;
    for (size_t i = 0; i < def_.fields.size(); ++i) {
        const FieldType t = def_.fields[i].type;
        // Texts and memos start empty, not null, and are stored so when left untouched.
        values_[static_cast<qsizetype>(i)] = (t == FieldType::Text || t == FieldType::Memo)
                                                 ? QVariant(QStringLiteral(""))
                                                 : QVariant();
    }
    savedRowid_ = rowid_;
    rowid_ = -1;
    state_ = State::Insert;
    modified_ = false;
    emit stateChanged();
    emit afterScroll();
}

void Table::edit() {
    requireActive();
    if (state_ != State::Browse)
        return;
    // Comes before saved_ is taken, because post() finds the changed fields by comparing with it.
    refreshIfStale();
    if (rowid_ < 0)
        throw StoreError(
            QStringLiteral("%1: Cannot edit an empty dataset").arg(name_).toStdString());
    saved_ = values_;
    state_ = State::Edit;
    modified_ = false;
    emit stateChanged();
}

void Table::post() {
    requireActive();
    if (state_ == State::Insert) {
        QStringList cols, marks;
        QVariantList params;
        for (size_t i = 0; i < def_.fields.size(); ++i) {
            cols << QStringLiteral("[%1]").arg(def_.fields[i].name);
            marks << QStringLiteral("?");
            params << values_[static_cast<qsizetype>(i)];
        }
        QSqlQuery q = db_.exec(
            QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)")
                .arg(def_.name, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
            params);
        rowid_ = q.lastInsertId().toLongLong();
    } else if (state_ == State::Edit) {
        if (modified_) {
            QStringList sets;
            QVariantList params;
            for (size_t i = 0; i < def_.fields.size(); ++i) {
                const qsizetype k = static_cast<qsizetype>(i);
                // Only changed fields are written, so what another connection wrote to the other
                // columns since edit() stays.
                if (values_[k] == saved_[k] && values_[k].isNull() == saved_[k].isNull())
                    continue;
                sets << QStringLiteral("[%1] = ?").arg(def_.fields[i].name);
                params << values_[k];
            }
            if (!sets.isEmpty()) {
                params << rowid_;
                db_.exec(QStringLiteral("UPDATE [%1] SET %2 WHERE rowid = ?")
                             .arg(def_.name, sets.join(QStringLiteral(", "))),
                         params);
            }
        }
    } else {
        return;
    }
    // An exception from the write does not get here: the table stays in Edit or Insert with its
    // values, and post() or cancel() can follow.
    state_ = State::Browse;
    modified_ = false;
    // Picks up the values as the database stored them and stamps them after this write, so the
    // write does not count as a change to reread.
    loadRow(rowid_);
    eof_ = bof_ = false;
    emit stateChanged();
    emit afterPost();
    emit afterScroll();
}

void Table::cancel() {
    if (state_ != State::Edit && state_ != State::Insert)
        return;
    values_ = saved_;
    if (state_ == State::Insert)
        rowid_ = savedRowid_;
    state_ = State::Browse;
    modified_ = false;
    emit stateChanged();
    emit afterScroll();
}

void Table::remove() {
    requireActive();
    if (state_ == State::Insert) {
        cancel();
        return;
    }
    if (state_ == State::Edit)
        cancel();
    refreshIfStale();
    if (rowid_ < 0)
        return;
    // The place of the row, from which its neighbour is found once it is gone. Of rows 1, 2 and 3,
    // removing 2 lands on 3, and removing 3 lands on 2 with eof_ true.
    const QVariantList key = keyTuple();
    db_.exec(QStringLiteral("DELETE FROM [%1] WHERE rowid = ?").arg(def_.name), {rowid_});
    QStringList cols;
    for (const QString& f : order_)
        cols << QStringLiteral("[%1]").arg(f);
    cols << QStringLiteral("rowid");
    const QString placeholders =
        QStringList(cols.size(), QStringLiteral("?")).join(QStringLiteral(", "));
    const QString tuple = cols.join(QStringLiteral(", "));
    if (fetchOne(QStringLiteral("(%1) > (%2)").arg(tuple, placeholders), key, false)) {
        eof_ = bof_ = false;
    } else if (fetchOne(QStringLiteral("(%1) < (%2)").arg(tuple, placeholders), key, true)) {
        eof_ = true;
        bof_ = false;
    } else {
        setEmpty();
    }
    emit afterPost();
    emit afterScroll();
}

bool Table::findKey(const QVariantList& keyValues) {
    checkBrowse();
    QStringList conds;
    QVariantList params;
    // Fewer values than index fields match on the leading ones, and the first such row in order is
    // taken; values beyond the index fields are ignored.
    for (qsizetype i = 0; i < keyValues.size() && i < order_.size(); ++i) {
        const FieldDef* f = def_.field(order_.at(i));
        conds << QStringLiteral("[%1] = ?").arg(order_.at(i));
        params << Database::toStorage(keyValues.at(i), f ? f->type : FieldType::Text);
    }
    if (!fetchOne(conds.join(QStringLiteral(" AND ")), params, false))
        return false;
    eof_ = bof_ = false;
    emit afterScroll();
    return true;
}

bool Table::locate(const QString& field, const QVariant& value) {
    checkBrowse();
    const int i = requireField(field);
    const QVariant stored = Database::toStorage(value, def_.fields[static_cast<size_t>(i)].type);
    bool found;
    // In SQL = never holds for NULL, so a null value needs its own condition.
    if (stored.isNull())
        found =
            fetchOne(QStringLiteral("[%1] IS NULL").arg(def_.fields[static_cast<size_t>(i)].name),
                     {}, false);
    else
        found = fetchOne(QStringLiteral("[%1] = ?").arg(def_.fields[static_cast<size_t>(i)].name),
                         {stored}, false);
    if (!found)
        return false;
    eof_ = bof_ = false;
    emit afterScroll();
    return true;
}

void Table::setFilter(const QString& field, const QVariant& value) {
    const int i = requireField(field);
    const FieldDef& f = def_.fields[static_cast<size_t>(i)];
    filterField_ = f.name;
    filterValue_ = Database::toStorage(value, f.type);
    // On a closed table the filter waits for open(). On an open one first() settles a pending edit
    // and moves to the first row that fits.
    if (active())
        first();
}

void Table::clearFilter() {
    filterField_.clear();
    filterValue_ = QVariant();
    if (active())
        first();
}

void Table::emptyTable() {
    requireActive();
    // Dropped, not posted: the row it belongs to is about to go. The DELETE below ignores the
    // filter and takes the whole table.
    if (state_ != State::Browse)
        cancel();
    db_.exec(QStringLiteral("DELETE FROM [%1]").arg(def_.name));
    setEmpty();
    emit afterPost();
    emit afterScroll();
}

// Reads straight from the database: the cursor does not move, and unsaved values are not in the
// result.
QVector<Table::Row> Table::rows() const {
    requireActive();
    QVariantList params;
    const QString sql = QStringLiteral("SELECT %1 FROM [%2]").arg(columnList(), def_.name) +
                        whereClause(QString(), params) + orderBy(false);
    QSqlQuery q = db_.exec(sql, params);
    QVector<Row> out;
    while (q.next()) {
        Row r{q.value(0).toLongLong(), {}};
        r.values.reserve(static_cast<qsizetype>(def_.fields.size()));
        for (size_t i = 0; i < def_.fields.size(); ++i)
            r.values << Database::fromStorage(q.value(static_cast<int>(i + 1)),
                                              def_.fields[i].type);
        out << r;
    }
    return out;
}

QStringList Table::texts(const QString& field) const {
    requireActive();
    const int i = requireField(field);
    QVariantList params;
    const QString sql =
        QStringLiteral("SELECT [%1] FROM [%2]").arg(def_.fields[size_t(i)].name, def_.name) +
        whereClause(QString(), params) + orderBy(false);
    // Same filter and order as rows(), so the entries match its rows one for one while the data
    // stays the same.
    Statement q(db_, sql);
    QStringList out;
    for (bool row = q.exec(params); row; row = q.step())
        out << Database::fromStorage(q.value(0), def_.fields[size_t(i)].type).toString();
    return out;
}

} // namespace quor
