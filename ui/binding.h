#pragma once
// Binds entry fields and radio groups to the fields of a table component's current row: they
// show the row as the table moves, and what the user types goes into the row (the table enters
// edit state), after which `changed` tells the page.

#include "store/table.h"
#include "ui/widgets.h"

#include <QObject>
#include <QSet>
#include <QStringList>
#include <vector>

class QLineEdit;
class QValidator;

namespace quor {

// A validator that refuses, as it is typed, what a number picture of `integerDigits` digits before
// the point and `decimals` after it has no room for (the entry editor's fields and the statement
// day grid's number cells).
QValidator* NewPictureValidator(int integerDigits, int decimals, QObject* parent);

class FieldBinder : public QObject {
    Q_OBJECT
public:
    enum class Kind { Text, UpperText, Date, Number };
    FieldBinder(Table& table, QObject* parent = nullptr);

    void bindText(QLineEdit* edit, const QString& field, bool upperCase = false);
    // A date typed whole ("mm/dd/yyyy", two-digit years 2000 to 2099); an empty text is an
    // empty date, or not a date at all when the field requires one.
    void bindDate(QLineEdit* edit, const QString& field, bool required = false);
    // A number in a picture of `integerDigits` digits before the point and `decimals` after it,
    // shown grouped ("1,234.00000"). A keystroke the picture has no room for is refused as it is
    // typed (and `refused` says so); clearing the field reads as 0.
    void bindNumber(QLineEdit* edit, const QString& field, int integerDigits, int decimals);
    // Items store the values given, in item order.
    void bindRadio(RadioGroup* group, const QString& field, const QStringList& values);

    // Shows the table's current row in every bound control, forgetting text that was not a value.
    void refresh();
    // The first bound entry field whose text is not a valid value (a date that is not a date),
    // or nullptr.
    QLineEdit* firstInvalid() const;

signals:
    void changed(QObject* sender);
    // Every bound control shows the current row again (after a move, a post or a cancel).
    void refreshed();
    // The row refused what was typed (a store error); the text is for the user.
    void failed(const QString& text);
    // A keystroke the field had no room for was dropped; the note names the field's limit.
    void refused(const QString& note);

private:
    struct Binding {
        QWidget* widget;
        QString field;
        Kind kind;
        int decimals = 0;
        QStringList values;
        int integerDigits = 0;
        bool required = false;
    };
    void userEdited(const Binding& b, const QString& text);
    void write(const Binding& b, const QString& text);
    QString displayText(const Binding& b) const;
    // Tells of every keystroke the field drops (its validator or its length refused it).
    void noteRefusals(const Binding& b);

    Table& table_;
    std::vector<Binding> bindings_;
    QSet<QWidget*> invalid_;
    bool refreshing_ = false;
};

} // namespace quor
