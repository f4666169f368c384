#pragma once
// Small widgets and helpers the pages share: radio groups with items, radio-style option buttons,
// the busy cursor guard, and hints (tooltip + status tip + accessible name) on every control.

#include <QButtonGroup>
#include <QColor>
#include <QGroupBox>
#include <QStringList>
#include <QToolButton>

class QLabel;
class QWidget;
class QRadioButton;

namespace quor {

// Sets a control's hint: its tooltip, its status-line text and, where it has no caption of its
// own, its accessible name.
void setHint(QWidget* w, const QString& hint);
// Sets a control's accessible name from its caption (the "&" access-key marks dropped).
void setCaptionName(QWidget* w, const QString& caption);
// Shows a value in a label and names the label by its caption and that value, so that a screen
// reader reads the value, not only what it is ("Overall Value: $55.50").
void setValueText(QLabel* label, const QString& caption, const QString& value);

// A captioned group of radio buttons laid out in columns, with an item index like a radio group.
class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    RadioGroup(const QString& caption, const QStringList& items, int columns,
               QWidget* parent = nullptr);
    int itemIndex() const;
    // Selects an item; with notify false no click handler runs.
    void setItemIndex(int index, bool notify = true);
    QRadioButton* button(int index) const;
    int count() const;
    // No item chosen.
    void clearSelection();

signals:
    // The user (or setItemIndex with notify) chose an item.
    void clicked(int index);

private:
    QButtonGroup group_;
};

// A radio-style push button of an option group (exactly one of its group is down).
class OptionButton : public QToolButton {
    Q_OBJECT
public:
    OptionButton(const QString& caption, const QString& hint, QWidget* parent = nullptr);
    bool down() const { return isChecked(); }
    // Presses the button without running its click handler.
    void press() { setChecked(true); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    // The button that is down stands out at a glance: a strong fill and bold white text, where
    // the others stay light. Painted here rather than by a style sheet, which would stop the
    // window's font from reaching the caption.
    void paintEvent(QPaintEvent* event) override;
};

// Puts buttons into one exclusive group.
QButtonGroup* makeOptionGroup(QObject* owner, std::initializer_list<OptionButton*> buttons);

// Shows the hourglass for the program while alive; nested guards are fine.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace quor

namespace quor {

// A button drawn as a shape (plus, minus, arrow, check mark, triangles) in its page's colour;
// silver while disabled.
class ShapeButton : public QToolButton {
    Q_OBJECT
public:
    enum class Shape { Plus, Minus, ArrowRight, Check, TriangleLeft, TriangleRight };
    ShapeButton(Shape shape, QColor colour, const QString& hint, QWidget* parent = nullptr);
    QColor colour() const { return colour_; }
    void setColour(const QColor& c);
    // The colour the button shows now: its own while enabled, silver while disabled.
    QColor shownColour() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    Shape shape_;
    QColor colour_;
};

// The save buttons' two looks: enabled in the editor's colour, or disabled and silver.
void setSaveButtonState(ShapeButton* button, bool changes);

} // namespace quor
