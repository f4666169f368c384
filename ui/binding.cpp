/*
 * Keeps line edits and radio groups in step with the current row of one table, in both directions.
 * When the table scrolls, or its state becomes browse or inactive, refresh() writes the row into
 * the bound controls. Typing goes the other way through userEdited() and write(), which parse the
 * text and set the field, while radio clicks set it directly. Text that gives no value is not
 * stored; its control is remembered until valid typing or the next refresh. A flag raised during
 * refresh() stops the binder's own updates from being written back as edits.
 */
#include "ui/binding.h"

#include "core/routines.h"

#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QValidator>

namespace quor {

namespace {

// Refuses, as it is typed, what a number picture has no room for.
class PictureValidator : public QValidator {
public:
    PictureValidator(int integerDigits, int decimals, QObject* parent)
        : QValidator(parent), integerDigits_(integerDigits), decimals_(decimals) {}
    State validate(QString& input, int&) const override {
        // The system locale is also the one displayText() formats with and write() parses with;
        // the three must agree, or a shown number could be refused when edited.
        switch (CheckPictureNumber(input, integerDigits_, decimals_, QLocale::system())) {
        case PictureCheck::Acceptable:
            return Acceptable;
        case PictureCheck::Intermediate:
            return Intermediate;
        case PictureCheck::Invalid:
            break;
        }
        return Invalid;
    }

private:
    int integerDigits_;
    int decimals_;
};

} // namespace

QValidator* NewPictureValidator(int integerDigits, int decimals, QObject* parent) {
    return new PictureValidator(integerDigits, decimals, parent);
}

// Only a reference to the table is kept, so the table must outlive the binder. A change to another
// state, such as editing, does not refresh: the first keystroke causes one, and a refresh then
// would rewrite the text under the user's cursor.
FieldBinder::FieldBinder(Table& table, QObject* parent) : QObject(parent), table_(table) {
    connect(&table_, &Table::afterScroll, this, &FieldBinder::refresh);
    connect(&table_, &Table::stateChanged, this, [this] {
        if (table_.state() == Table::State::Browse || table_.state() == Table::State::Inactive)
            refresh();
    });
}

void FieldBinder::bindText(QLineEdit* edit, const QString& field, bool upperCase) {
    const FieldDef* def = table_.def().field(field);
    if (def && def->size > 0)
        edit->setMaxLength(def->size);
    bindings_.push_back({edit, field, upperCase ? Kind::UpperText : Kind::Text, 0, {}});
    // The handlers capture a copy, because a later push_back may move the vector's elements.
    // textEdited is emitted for the user's edits only, not for setText().
    const Binding b = bindings_.back();
    connect(edit, &QLineEdit::textEdited, this, [this, b](const QString& t) { userEdited(b, t); });
    noteRefusals(b);
}

// Ten characters are exactly the length of "mm/dd/yyyy".
void FieldBinder::bindDate(QLineEdit* edit, const QString& field, bool required) {
    edit->setMaxLength(10);
    edit->setPlaceholderText(QStringLiteral("mm/dd/yyyy"));
    bindings_.push_back({edit, field, Kind::Date, 0, {}, 0, required});
    const Binding b = bindings_.back();
    connect(edit, &QLineEdit::textEdited, this, [this, b](const QString& t) { userEdited(b, t); });
    noteRefusals(b);
    // Leaving the field shows the date in its full picture.
    connect(edit, &QLineEdit::editingFinished, this, [this, edit] {
        // Text that is not a date stays as typed, so the user can correct it.
        if (invalid_.contains(edit))
            return;
        const std::optional<QDate> d = ParseUserDate(edit->text());
        if (d)
            edit->setText(FormatUserDate(*d));
    });
}

void FieldBinder::bindNumber(QLineEdit* edit, const QString& field, int integerDigits,
                             int decimals) {
    // The line edit is the validator's parent and deletes it.
    edit->setValidator(new PictureValidator(integerDigits, decimals, edit));
    edit->setAlignment(Qt::AlignRight);
    bindings_.push_back({edit, field, Kind::Number, decimals, {}, integerDigits});
    const Binding b = bindings_.back();
    connect(edit, &QLineEdit::textEdited, this, [this, b](const QString& t) { userEdited(b, t); });
    noteRefusals(b);
    // The text is rebuilt from the row, not from what was typed: with 5 decimals, "1234" becomes
    // "1,234.00000" on leaving the field.
    connect(edit, &QLineEdit::editingFinished, this, [this, b] {
        auto* e = static_cast<QLineEdit*>(b.widget);
        if (!refreshing_ && table_.active())
            e->setText(displayText(b));
    });
}

// An item's index picks its stored value, so `values` must follow the order of the group's items;
// a click beyond the list is ignored.
void FieldBinder::bindRadio(RadioGroup* group, const QString& field, const QStringList& values) {
    bindings_.push_back({group, field, Kind::Text, 0, values});
    connect(group, &RadioGroup::clicked, this, [this, group, field, values](int index) {
        if (refreshing_ || index < 0 || index >= values.size() || !table_.active())
            return;
        // Browse state with a negative row id means there is no current row to change.
        if (table_.state() == Table::State::Browse && table_.rowId() < 0)
            return;
        try {
            table_.setValue(field, values[index]);
        } catch (const StoreError& e) {
            emit failed(e.text());
            return;
        }
        emit changed(group);
    });
}

// Called after the field's limits are set. The name and the maximum length are read when a
// keystroke is refused, so later changes to them show in the note; a number's digit limits come
// from the copied binding.
void FieldBinder::noteRefusals(const Binding& b) {
    auto* edit = static_cast<QLineEdit*>(b.widget);
    connect(edit, &QLineEdit::inputRejected, this, [this, b, edit] {
        const QString name = edit->accessibleName().isEmpty() ? QStringLiteral("This field")
                                                              : edit->accessibleName();
        if (b.kind == Kind::Number)
            emit refused(QStringLiteral("%1 takes only digits, at most %2 before the decimal point "
                                        "and %3 after it.")
                             .arg(name)
                             .arg(b.integerDigits)
                             .arg(b.decimals));
        else
            emit refused(
                QStringLiteral("%1 takes at most %2 characters.").arg(name).arg(edit->maxLength()));
    });
}

QString FieldBinder::displayText(const Binding& b) const {
    if (!table_.active())
        return {};
    const QVariant v = table_.value(b.field);
    switch (b.kind) {
    case Kind::Date:
        return FormatUserDate(v.toDate());
    case Kind::Number:
        return PictureNumberText(v.toDouble(), b.decimals, QLocale::system());
    default:
        return v.toString();
    }
}

// Forgets the invalid marks first, since every text is about to be replaced by the row's own
// value.
void FieldBinder::refresh() {
    refreshing_ = true;
    invalid_.clear();
    for (const Binding& b : bindings_) {
        if (auto* group = qobject_cast<RadioGroup*>(b.widget)) {
            const QString v = table_.active() ? table_.asString(b.field) : QString();
            const int index = static_cast<int>(b.values.indexOf(v));
            if (index >= 0) {
                group->setItemIndex(index, false);
            } else {
                // A value that is not among the items, or an inactive table, shows no choice
                // rather than a wrong one.
                group->clearSelection();
            }
        } else if (auto* edit = qobject_cast<QLineEdit*>(b.widget)) {
            edit->setText(displayText(b));
            // Long text then shows its beginning, not its end.
            edit->setCursorPosition(0);
        }
    }
    refreshing_ = false;
    emit refreshed();
}

// Goes in the order of binding, so the pages' bind calls decide which field is reported first.
QLineEdit* FieldBinder::firstInvalid() const {
    for (const Binding& b : bindings_)
        if (invalid_.contains(b.widget))
            return qobject_cast<QLineEdit*>(b.widget);
    return nullptr;
}

void FieldBinder::userEdited(const Binding& b, const QString& text) {
    // Typing reaches here straight from the keyboard: a store error must become a message, never
    // escape into the event loop.
    try {
        write(b, text);
    } catch (const StoreError& e) {
        emit failed(e.text());
    }
}

// Text that does not parse leaves the row's former value in place, and `changed` is still emitted;
// a page has to ask firstInvalid() before relying on the row. When setValue() throws, `changed` is
// not emitted and userEdited() reports the error.
void FieldBinder::write(const Binding& b, const QString& text) {
    if (refreshing_ || !table_.active())
        return;
    // Nothing to edit: no current row.
    if (table_.state() == Table::State::Browse && table_.rowId() < 0)
        return;
    auto* edit = static_cast<QLineEdit*>(b.widget);
    switch (b.kind) {
    case Kind::UpperText: {
        const QString upper = text.toUpper();
        if (upper != text) {
            // setText() moves the cursor to the end, so typing in the middle of a code needs the
            // position put back.
            const int pos = edit->cursorPosition();
            edit->setText(upper);
            edit->setCursorPosition(pos);
        }
        table_.setValue(b.field, upper);
        break;
    }
    case Kind::Text:
        table_.setValue(b.field, text);
        break;
    case Kind::Date: {
        const std::optional<QDate> d = ParseUserDate(text);
        // Three outcomes: no result is not a date; a result holding an invalid date is the empty
        // date, stored unless the field requires one; a valid date is stored.
        if (d && (d->isValid() || !b.required)) {
            invalid_.remove(edit);
            table_.setValue(b.field, *d);
        } else {
            invalid_.insert(edit);
        }
        break;
    }
    case Kind::Number: {
        const std::optional<double> v =
            ParsePictureNumber(text, b.integerDigits, b.decimals, QLocale::system());
        if (v) {
            invalid_.remove(edit);
            table_.setValue(b.field, *v);
        } else {
            invalid_.insert(edit);
        }
        break;
    }
    }
    emit changed(edit);
}

} // namespace quor
