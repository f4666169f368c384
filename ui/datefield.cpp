#include "ui/datefield.h"

#include "core/routines.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QToolButton>

namespace quor {

DateField::DateField(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("DateText"));
    edit_->setMaxLength(10);
    edit_->setPlaceholderText(QStringLiteral("mm/dd/yyyy"));
    edit_->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,2}(/[0-9]{0,2}(/[0-9]{0,4})?)?")), edit_));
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
    const std::optional<QDate> d = ParseUserDate(edit_->text());
    if (!d || !d->isValid() || *d < first_ || *d > last_)
        return std::nullopt;
    return d;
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

} // namespace quor
