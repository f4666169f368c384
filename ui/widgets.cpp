/*
 * Builds the small controls the pages share and keeps their look, selection and accessible text in
 * step. The helpers write the names and hints a screen reader uses, and the control constructors
 * call them. A radio group numbers its buttons by item position, so one index serves for reading,
 * selecting and reporting clicks. The two button classes paint themselves from their current
 * state, so a change that Qt does not notice has to ask for a repaint.
 */
#include "ui/widgets.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>

namespace quor {

void setHint(QWidget* w, const QString& hint) {
    w->setToolTip(hint);
    w->setStatusTip(hint);
    // A name already set from a caption is kept; the hint stands in only for controls without one.
    if (w->accessibleName().isEmpty())
        w->setAccessibleName(hint);
    w->setAccessibleDescription(hint);
}

// Whitespace is tidied after the marks are removed: "&Print  List" becomes "Print List".
void setCaptionName(QWidget* w, const QString& caption) {
    QString name = caption;
    name.remove(QLatin1Char('&'));
    w->setAccessibleName(name.simplified());
}

// An empty value leaves the caption alone as the name, without a trailing colon.
void setValueText(QLabel* label, const QString& caption, const QString& value) {
    label->setText(value);
    label->setAccessibleName(value.isEmpty() ? caption : caption + QStringLiteral(": ") + value);
}

RadioGroup::RadioGroup(const QString& caption, const QStringList& items, int columns,
                       QWidget* parent)
    : QGroupBox(caption, parent) {
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->setHorizontalSpacing(12);
    // The item position becomes the button id and also the cell: with 3 columns, item 4 goes to
    // row 1, column 1. The column count must not be zero, since it divides here.
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], this);
        setCaptionName(b, items[i]);
        group_.addButton(b, i);
        layout->addWidget(b, i / columns, i % columns);
    }
    setCaptionName(this, caption);
    connect(&group_, &QButtonGroup::idClicked, this, &RadioGroup::clicked);
}

// Gives -1 while no button is checked, as after clearSelection.
int RadioGroup::itemIndex() const {
    return group_.checkedId();
}

// An index without a button is ignored, with no signal. QButtonGroup reports idClicked only for
// real clicks, so the notification is emitted here by hand, even when the item was already
// selected.
void RadioGroup::setItemIndex(int index, bool notify) {
    QAbstractButton* b = group_.button(index);
    if (!b)
        return;
    {
        const QSignalBlocker block(&group_);
        b->setChecked(true);
    }
    if (notify)
        emit clicked(index);
}

QRadioButton* RadioGroup::button(int index) const {
    return qobject_cast<QRadioButton*>(group_.button(index));
}

void RadioGroup::clearSelection() {
    const QSignalBlocker block(&group_);
    // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted for the
    // loop and then restored.
    group_.setExclusive(false);
    for (QAbstractButton* b : group_.buttons())
        b->setChecked(false);
    group_.setExclusive(true);
}

int RadioGroup::count() const {
    return static_cast<int>(group_.buttons().size());
}

OptionButton::OptionButton(const QString& caption, const QString& hint, QWidget* parent)
    : QToolButton(parent) {
    setText(caption);
    setCheckable(true);
    setAutoRaise(false);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCaptionName(this, caption);
    setHint(this, hint);
    // Makes Qt repaint when the pointer enters or leaves, which the hover fill in paintEvent
    // depends on.
    setAttribute(Qt::WA_Hover);
}

// Measures in bold whatever the state, so the button keeps its size when pressed. A bold caption
// 60 wide and 15 high gives 78 by 23.
QSize OptionButton::sizeHint() const {
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics fm(bold);
    return {fm.horizontalAdvance(text()) + 18, fm.height() + 8};
}

void OptionButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool on = isChecked();
    const bool enabled = isEnabled();
    QColor fill = on ? QColor(0x1c, 0x54, 0xb2) : QColor(0xf7, 0xf7, 0xf7);
    if (!on && enabled && underMouse())
        fill = QColor(0xe4, 0xec, 0xfa);
    // Tested last so that the disabled fill replaces the choices above.
    if (!enabled)
        fill = on ? QColor(0x8c, 0xa0, 0xc4) : QColor(0xee, 0xee, 0xee);
    const QColor border = on ? QColor(0x0e, 0x34, 0x78) : QColor(0xa8, 0xa8, 0xa8);
    // The half-pixel inset centres the one-pixel pen on whole pixels, keeping the border crisp and
    // inside the widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(border);
    p.setBrush(fill);
    p.drawRoundedRect(r, 3, 3);
    if (hasFocus()) {
        p.setPen(QPen(on ? QColor(Qt::white) : border, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(2, 2, -2, -2), 2, 2);
    }
    QFont f = font();
    f.setBold(on);
    p.setFont(f);
    p.setPen(!enabled ? QColor(0x90, 0x90, 0x90)
             : on     ? QColor(Qt::white)
                      : QColor(0x20, 0x20, 0x20));
    p.drawText(rect(), Qt::AlignCenter, text());
}

// The owner deletes the group; the buttons stay with their own parents.
QButtonGroup* makeOptionGroup(QObject* owner, std::initializer_list<OptionButton*> buttons) {
    auto* g = new QButtonGroup(owner);
    g->setExclusive(true);
    for (OptionButton* b : buttons)
        g->addButton(b);
    return g;
}

// Override cursors form a stack, so each guard must pop exactly the one it pushed.
BusyCursor::BusyCursor() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyCursor::~BusyCursor() {
    QApplication::restoreOverrideCursor();
}

} // namespace quor

#include <QPainter>
#include <QPainterPath>

namespace quor {

ShapeButton::ShapeButton(Shape shape, QColor colour, const QString& hint, QWidget* parent)
    : QToolButton(parent), shape_(shape), colour_(colour) {
    setFixedSize(34, 30);
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(hint);
    setHint(this, hint);
}

void ShapeButton::setColour(const QColor& c) {
    colour_ = c;
    update();
}

QColor ShapeButton::shownColour() const {
    return isEnabled() ? colour_ : QColor(192, 192, 192);
}

void ShapeButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The fixed 34 by 30 button leaves a drawing area of 24 by 22, centred at (17, 15).
    const QRectF r = QRectF(rect()).adjusted(5, 4, -5, -4);
    QColor c = shownColour();
    if (isDown())
        c = c.darker(130);
    else if (underMouse() && isEnabled())
        c = c.lighter(125);
    if (hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 3, 3);
    }
    p.setPen(QPen(c.darker(140), 1));
    p.setBrush(c);
    const qreal cx = r.center().x(), cy = r.center().y();
    const qreal w = r.width(), h = r.height();
    QPainterPath path;
    switch (shape_) {
    case Shape::Plus: {
        const qreal t = h / 3.2;
        path.addRect(QRectF(cx - w / 2.6, cy - t / 2, w / 1.3, t));
        path.addRect(QRectF(cx - t / 2, cy - h / 2, t, h));
        // With winding fill the crossing of the two bars stays solid, and simplifying merges them
        // into one outline with no lines through the middle.
        path.setFillRule(Qt::WindingFill);
        path = path.simplified();
        break;
    }
    case Shape::Minus:
        path.addRect(QRectF(cx - w / 2.6, cy - h / 6.4, w / 1.3, h / 3.2));
        break;
    case Shape::ArrowRight:
        path.moveTo(r.left(), cy - h / 6);
        path.lineTo(cx, cy - h / 6);
        path.lineTo(cx, r.top());
        path.lineTo(r.right(), cy);
        path.lineTo(cx, r.bottom());
        path.lineTo(cx, cy + h / 6);
        path.lineTo(r.left(), cy + h / 6);
        path.closeSubpath();
        break;
    case Shape::Check:
        path.moveTo(r.left(), cy);
        path.lineTo(r.left() + w * 0.35, r.bottom());
        path.lineTo(r.right(), r.top());
        // This inner corner lies 45% of the height above the lower tip, which gives the tick its
        // thickness.
        path.lineTo(r.left() + w * 0.35, r.bottom() - h * 0.45);
        path.closeSubpath();
        break;
    case Shape::TriangleLeft:
        path.moveTo(r.right() - w * 0.15, r.top());
        path.lineTo(r.left() + w * 0.15, cy);
        path.lineTo(r.right() - w * 0.15, r.bottom());
        path.closeSubpath();
        break;
    case Shape::TriangleRight:
        path.moveTo(r.left() + w * 0.15, r.top());
        path.lineTo(r.right() - w * 0.15, cy);
        path.lineTo(r.left() + w * 0.15, r.bottom());
        path.closeSubpath();
        break;
    }
    p.drawPath(path);
}

void setSaveButtonState(ShapeButton* button, bool changes) {
    button->setEnabled(changes);
    button->update();
}

} // namespace quor
