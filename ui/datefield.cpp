#include "ui/datefield.h"

#include "core/routines.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QToolButton>

namespace quor {

namespace {

// What a date field lets through as it is typed: digits and slashes in the date's picture.
QValidator* newDateTextValidator(QObject* parent) {
    return new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,2}(/[0-9]{0,2}(/[0-9]{0,4})?)?")), parent);
}

std::optional<QDate> readDate(const QString& text, const QDate& first, const QDate& last) {
    const std::optional<QDate> d = ParseUserDate(text);
    if (!d || !d->isValid() || *d < first || *d > last)
        return std::nullopt;
    return d;
}

class CalendarKeys : public QObject {
public:
    CalendarKeys(QCalendarWidget* calendar, QLineEdit* typeInto)
        : QObject(calendar), calendar_(calendar), typeInto_(typeInto) {
        // The calendar's own typing reads the date a part at a time, in the system's order.
        calendar_->setDateEditEnabled(false);
        if (auto* view = calendar_->findChild<QAbstractItemView*>())
            view->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, e);
        auto* key = static_cast<QKeyEvent*>(e);
        if (watched == editor_)
            return editorKey(key);
        const bool page = key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown;
        if (page && key->modifiers() == Qt::ControlModifier) {
            const int years = key->key() == Qt::Key_PageUp ? -1 : 1;
            const QDate d = calendar_->selectedDate().addYears(years);
            calendar_->setSelectedDate(
                std::clamp(d, calendar_->minimumDate(), calendar_->maximumDate()));
            return true;
        }
        const QString text = key->text();
        if (text.size() != 1 || !text.at(0).isDigit() ||
            key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))
            return QObject::eventFilter(watched, e);
        if (typeInto_) {
            typeInto_->setFocus();
            typeInto_->selectAll();
            QKeyEvent again(QEvent::KeyPress, key->key(), key->modifiers(), text);
            QApplication::sendEvent(typeInto_, &again);
        } else {
            openEditor(text);
        }
        return true;
    }

private:
    void openEditor(const QString& first) {
        if (!editor_) {
            editor_ = new QLineEdit(calendar_);
            editor_->setObjectName(QStringLiteral("CalendarDateText"));
            editor_->setWindowFlags(Qt::Popup);
            editor_->setPlaceholderText(QStringLiteral("mm/dd/yyyy"));
            editor_->setAccessibleName(QStringLiteral("Type a date"));
            editor_->setValidator(newDateTextValidator(editor_));
            editor_->installEventFilter(this);
        }
        editor_->setText(first);
        editor_->setFixedWidth(calendar_->width());
        editor_->move(calendar_->mapToGlobal(QPoint(0, calendar_->height() / 2)));
        editor_->show();
        editor_->setFocus();
    }
    bool editorKey(QKeyEvent* key) {
        if (key->key() == Qt::Key_Escape) {
            closeEditor();
            return true;
        }
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        // A text that is no date stays open to be put right.
        if (const std::optional<QDate> d =
                readDate(editor_->text(), calendar_->minimumDate(), calendar_->maximumDate())) {
            closeEditor();
            calendar_->setSelectedDate(*d);
        }
        return true;
    }
    void closeEditor() {
        editor_->hide();
        calendar_->setFocus();
    }

    QCalendarWidget* calendar_;
    QLineEdit* typeInto_;
    QLineEdit* editor_ = nullptr;
};

} // namespace

DateField::DateField(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("DateText"));
    edit_->setMaxLength(10);
    edit_->setPlaceholderText(QStringLiteral("mm/dd/yyyy"));
    edit_->setValidator(newDateTextValidator(edit_));
    edit_->setFixedWidth(edit_->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) +
                         16);
    setFocusProxy(edit_);
    layout->addWidget(edit_);
    button_ = new QToolButton(this);
    button_->setObjectName(QStringLiteral("DateCalendarButton"));
    button_->setArrowType(Qt::DownArrow);
    button_->setToolTip(QStringLiteral("Pick the date on a calendar"));
    button_->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(button_);
    layout->addStretch(1);

    // A date typed in full is taken at once; the text is left as typed until the field is left.
    connect(edit_, &QLineEdit::textEdited, this, [this] {
        if (const std::optional<QDate> d = typedDate(); d && *d != date_) {
            date_ = *d;
            emit dateChanged(date_);
        }
    });
    connect(edit_, &QLineEdit::editingFinished, this, [this] {
        if (typedDate())
            edit_->setText(FormatUserDate(date_));
    });
    connect(button_, &QToolButton::clicked, this, [this] { showCalendar(); });
}

void DateField::setDate(const QDate& date) {
    edit_->setText(FormatUserDate(date));
    if (date != date_) {
        date_ = date;
        emit dateChanged(date_);
    }
}

void DateField::setDateRange(const QDate& first, const QDate& last) {
    first_ = first;
    last_ = last;
    if (calendar_)
        calendar_->setDateRange(first_, last_);
}

std::optional<QDate> DateField::typedDate() const {
    return readDate(edit_->text(), first_, last_);
}

QString DateField::text() const {
    return edit_->text();
}

QCalendarWidget* DateField::calendar() {
    if (!calendar_) {
        calendar_ = new QCalendarWidget(this);
        calendar_->setObjectName(QStringLiteral("DateCalendar"));
        calendar_->setWindowFlags(Qt::Popup);
        calendar_->setDateRange(first_, last_);
        calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        SetCalendarKeys(calendar_);
        connect(calendar_, &QCalendarWidget::clicked, this,
                [this](const QDate& d) { takeDate(d); });
        connect(calendar_, &QCalendarWidget::activated, this,
                [this](const QDate& d) { takeDate(d); });
    }
    return calendar_;
}

void DateField::showCalendar() {
    QCalendarWidget* cal = calendar();
    cal->setSelectedDate(typedDate().value_or(date_));
    cal->adjustSize();
    cal->move(edit_->mapToGlobal(QPoint(0, edit_->height())));
    cal->show();
    cal->setFocus();
}

void DateField::takeDate(const QDate& date) {
    calendar_->hide();
    setDate(date);
    edit_->setFocus();
}

void SetCalendarKeys(QCalendarWidget* calendar, QLineEdit* typeInto) {
    new CalendarKeys(calendar, typeInto);
}

} // namespace quor
