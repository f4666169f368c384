#pragma once
// A date typed as text: the whole text is read as one date ("mm/dd/yyyy", or m/d/yy with a
// two-digit year meaning 2000 to 2099), so typing over a date replaces all of it, never one
// part of it. A button beside the text opens a calendar to pick the date with the mouse.

#include <QDate>
#include <QWidget>
#include <optional>

class QCalendarWidget;
class QLineEdit;
class QToolButton;

namespace quor {

class DateField : public QWidget {
    Q_OBJECT
public:
    explicit DateField(QWidget* parent = nullptr);

    // The date last typed in full or picked; the text may since have become something else.
    QDate date() const { return date_; }
    // Shows `date` in its full picture.
    void setDate(const QDate& date);
    void setDateRange(const QDate& first, const QDate& last);
    // The text as it stands, read as a date: nullopt while it is no date between the first and
    // the last (an empty text is no date either).
    std::optional<QDate> typedDate() const;
    QString text() const;

    QLineEdit* lineEdit() const { return edit_; }
    QToolButton* calendarButton() const { return button_; }
    // The calendar the button opens (created on the first use).
    QCalendarWidget* calendar();

signals:
    // The date changed, typed in full or picked.
    void dateChanged(const QDate& date);

private:
    void showCalendar();
    void takeDate(const QDate& date);

    QLineEdit* edit_ = nullptr;
    QToolButton* button_ = nullptr;
    QCalendarWidget* calendar_ = nullptr;
    QDate date_;
    QDate first_{1600, 1, 1};
    QDate last_{3999, 12, 31};
};

// Gives a calendar the program's keys: Page Up and Page Down a month, Ctrl+Page Up and
// Ctrl+Page Down a year (the selected day goes along, to the month's last day when the month is
// shorter), and a date typed on it read whole as DateField reads it. The typing goes into
// `typeInto` when given (a date field beside the calendar); otherwise a small field opens over
// the calendar, Enter takes the date and Escape drops it.
void SetCalendarKeys(QCalendarWidget* calendar, QLineEdit* typeInto = nullptr);

} // namespace quor
