/*
 * Supplies small Qt widgets and helpers that keep captions, hints and accessible texts in step.
 * RadioGroup and OptionButton both name themselves through setCaptionName, and OptionButton adds
 * its hint through setHint. BusyCursor ties the wait cursor to a scope.
 */
#include "app/widgets.h"

#include <QApplication>
#include <QGridLayout>
#include <QRadioButton>

namespace quor {

void setHint(QWidget* w, const QString& hint) {
    w->setToolTip(hint);
    w->setStatusTip(hint);
    // A name set earlier, such as a caption, is kept; the hint serves only where there is none.
    if (w->accessibleName().isEmpty())
        w->setAccessibleName(hint);
    w->setAccessibleDescription(hint);
}

// Removes every ampersand and collapses spaces: "Line && &Bar" becomes "Line Bar".
void setCaptionName(QWidget* w, const QString& caption) {
    QString name = caption;
    name.remove(QLatin1Char('&'));
    w->setAccessibleName(name.simplified());
}

// Fills the grid row by row, so columns must be above zero: with two columns, item 3 lands in row
// 1, column 1.
RadioGroup::RadioGroup(const QString& caption, const QStringList& items, int columns,
                       QWidget* parent)
    : QGroupBox(caption, parent) {
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->setHorizontalSpacing(12);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], this);
        setCaptionName(b, items[i]);
        // The id is the item's index; without it Qt would assign negative ids.
        group_.addButton(b, i);
        layout->addWidget(b, i / columns, i % columns);
    }
    setCaptionName(this, caption);
    connect(&group_, &QButtonGroup::idClicked, this, &RadioGroup::clicked);
}

// Gives -1 while nothing is checked.
int RadioGroup::itemIndex() const {
    return group_.checkedId();
}

// An unknown index changes nothing and emits nothing. With notify, clicked is emitted even if the
// item was already checked.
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
}

// The owner deletes the group. No button is checked at first.
QButtonGroup* makeOptionGroup(QObject* owner, std::initializer_list<OptionButton*> buttons) {
    auto* g = new QButtonGroup(owner);
    g->setExclusive(true);
    for (OptionButton* b : buttons)
        g->addButton(b);
    return g;
}

// Override cursors stack, so nested scopes work, and an exception also restores the cursor.
BusyCursor::BusyCursor() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyCursor::~BusyCursor() {
    QApplication::restoreOverrideCursor();
}

} // namespace quor
