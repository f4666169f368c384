// The "Charts" page: the chart list, the options, the calendars and the two chart areas, with a
// hint in their place while no chart is shown.

#include "app/tformquor.h"
#include "charts/chartwidget.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace quor;

namespace {

QGroupBox* optionBox(QWidget* parent, const QString& caption,
                     std::initializer_list<OptionButton*> buttons) {
    auto* box = new QGroupBox(caption, parent);
    auto* l = new QVBoxLayout(box);
    l->setContentsMargins(4, 2, 4, 2);
    l->setSpacing(2);
    for (OptionButton* b : buttons)
        l->addWidget(b);
    l->addStretch(1);
    return box;
}

QListWidget* workingList(QWidget* parent, const char* name) {
    auto* l = new QListWidget(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->hide();
    return l;
}

// Shows the hint in the chart area while neither chart is shown.
class ChartAreaHint : public QObject {
public:
    ChartAreaHint(QLabel* hint, QWidget* current, QWidget* pie)
        : QObject(hint), hint_(hint), current_(current), pie_(pie) {
        current->installEventFilter(this);
        pie->installEventFilter(this);
        update();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::ShowToParent || e->type() == QEvent::HideToParent)
            update();
        return QObject::eventFilter(watched, e);
    }

private:
    void update() { hint_->setVisible(current_->isHidden() && pie_->isHidden()); }
    QLabel* hint_;
    QWidget* current_;
    QWidget* pie_;
};

// Paging a calendar (its arrows, its month menu, the year typed in its header) takes the
// selected date along: the same day of the month shown, or its last day when it is shorter.
void followPage(QCalendarWidget* cal, int year, int month) {
    const QDate selected = cal->selectedDate();
    if (!selected.isValid() || (selected.year() == year && selected.month() == month))
        return;
    const int days = QDate(year, month, 1).daysInMonth();
    cal->setSelectedDate(QDate(year, month, std::min(selected.day(), days)));
}

} // namespace

void TFormQuor::BuildChartsPage(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(8, 8, 10, 10);
    auto* top = new QHBoxLayout;

    auto* listBox = new QVBoxLayout;
    listBox->setSpacing(2);
    listBox->addWidget(new QLabel(QStringLiteral("Charts"), page));
    LBCharts = new QListWidget(page);
    LBCharts->setObjectName(QStringLiteral("LBCharts"));
    LBCharts->setCursor(Qt::PointingHandCursor);
    LBCharts->setStyleSheet(QStringLiteral("QListWidget { background: #ff00ff; color: white; }"));
    LBCharts->setFont(QFont(QStringLiteral("Courier New")));
    setHint(LBCharts, QStringLiteral("Select the chart to view"));
    LBCharts->setSortingEnabled(true);
    LBCharts->setFixedWidth(230);
    // As tall as the calendars beside it, so the row of controls stays compact.
    LBCharts->setMaximumHeight(190);
    listBox->addWidget(LBCharts);
    listBox->addStretch(1);
    top->addLayout(listBox);

    // Each calendar with its label right above it, both at the top of the row.
    auto calendarColumn = [&](const QString& caption, const QString& name, const QString& hint) {
        auto* column = new QVBoxLayout;
        column->setSpacing(2);
        auto* label = new QLabel(caption, page);
        auto* cal = new QCalendarWidget(page);
        cal->setObjectName(name);
        setHint(cal, hint);
        cal->setAccessibleName(caption);
        label->setBuddy(cal);
        column->addWidget(label);
        column->addWidget(cal);
        column->addStretch(1);
        top->addLayout(column);
        return cal;
    };
    CalChartStart = calendarColumn(QStringLiteral("Starting Date"), QStringLiteral("CalChartStart"),
                                   QStringLiteral("Start date for chart"));
    CalChartEnd = calendarColumn(QStringLiteral("Ending Date"), QStringLiteral("CalChartEnd"),
                                 QStringLiteral("End date for chart"));
    for (QCalendarWidget* c : {CalChartStart, CalChartEnd}) {
        c->setGridVisible(true);
        c->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        c->setMaximumSize(260, 190);
        connect(c, &QCalendarWidget::currentPageChanged, this,
                [c](int year, int month) { followPage(c, year, month); });
    }

    BGChartSpanMonth = new OptionButton(QStringLiteral("Monthly"),
                                        QStringLiteral("Press this for a monthly chart"), page);
    BGChartSpanQuarter = new OptionButton(QStringLiteral("Quarterly"),
                                          QStringLiteral("Press this for a quarterly chart"), page);
    BGChartSpanYear = new OptionButton(QStringLiteral("Yearly"),
                                       QStringLiteral("Press this for a yearly chart"), page);
    BGChartMarksShow = new OptionButton(QStringLiteral("Show Values"),
                                        QStringLiteral("Show chart point value labels."), page);
    BGChartMarksHide = new OptionButton(QStringLiteral("Hide Values"),
                                        QStringLiteral("Hide chart point value labels."), page);
    BGChartValuePrice =
        new OptionButton(QStringLiteral("Price"), QStringLiteral("Chart by share price"), page);
    BGChartValueShares =
        new OptionButton(QStringLiteral("Shares"), QStringLiteral("Chart by total shares"), page);
    BGChartValueValue =
        new OptionButton(QStringLiteral("Value"), QStringLiteral("Chart by value"), page);
    BGChart3DYes = new OptionButton(QStringLiteral("3D"),
                                    QStringLiteral("Show chart in three dimensions"), page);
    BGChart3DNo = new OptionButton(QStringLiteral("Flat"),
                                   QStringLiteral("Show chart in two dimensions"), page);
    BGChartByAcct = new OptionButton(QStringLiteral("Chart By Account"),
                                     QStringLiteral("Chart by individual account"), page);
    BGChartByCategory = new OptionButton(QStringLiteral("Chart By Category"),
                                         QStringLiteral("Chart by category"), page);
    BGChartPrintDirLandscape =
        new OptionButton(QStringLiteral("Landscape"),
                         QStringLiteral("Sets the chart up for landscape printing"), page);
    BGChartPrintDirPortrait =
        new OptionButton(QStringLiteral("Portrait"),
                         QStringLiteral("Sets the chart up for portrait printing"), page);

    makeOptionGroup(this, {BGChartSpanMonth, BGChartSpanQuarter, BGChartSpanYear});
    makeOptionGroup(this, {BGChartMarksShow, BGChartMarksHide});
    makeOptionGroup(this, {BGChartValuePrice, BGChartValueShares, BGChartValueValue});
    makeOptionGroup(this, {BGChart3DYes, BGChart3DNo});
    makeOptionGroup(this, {BGChartByAcct, BGChartByCategory});
    makeOptionGroup(this, {BGChartPrintDirLandscape, BGChartPrintDirPortrait});

    for (OptionButton* b : {BGChartSpanMonth, BGChartSpanQuarter, BGChartSpanYear, BGChartMarksShow,
                            BGChartMarksHide, BGChartValuePrice, BGChartValueShares,
                            BGChartValueValue, BGChartByAcct, BGChartByCategory})
        connect(b, &QToolButton::clicked, this,
                [this, b] { RunGuarded([this, b] { RedrawChart(b); }); });
    for (OptionButton* b : {BGChart3DYes, BGChart3DNo})
        connect(b, &QToolButton::clicked, this,
                [this, b] { RunGuarded([this, b] { Chart3D(b); }); });

    auto* options = new QGridLayout;
    options->addWidget(optionBox(page, QStringLiteral("Span"),
                                 {BGChartSpanMonth, BGChartSpanQuarter, BGChartSpanYear}),
                       0, 0);
    options->addWidget(optionBox(page, QStringLiteral("Values"),
                                 {BGChartValuePrice, BGChartValueShares, BGChartValueValue}),
                       0, 1);
    options->addWidget(
        optionBox(page, QStringLiteral("Labels"), {BGChartMarksShow, BGChartMarksHide}), 1, 0);
    options->addWidget(optionBox(page, QStringLiteral("View"), {BGChart3DYes, BGChart3DNo}), 1, 1);
    options->addWidget(
        optionBox(page, QStringLiteral("Grouping"), {BGChartByAcct, BGChartByCategory}), 0, 2);

    auto* pie = new QGroupBox(QStringLiteral("Pie Rotation"), page);
    auto* pieLayout = new QHBoxLayout(pie);
    pieLayout->setContentsMargins(4, 2, 4, 2);
    SpnChartPieRotationLeft = new QToolButton(pie);
    SpnChartPieRotationLeft->setArrowType(Qt::LeftArrow);
    SpnChartPieRotationRight = new QToolButton(pie);
    SpnChartPieRotationRight->setArrowType(Qt::RightArrow);
    for (QToolButton* b : {SpnChartPieRotationLeft, SpnChartPieRotationRight}) {
        b->setAutoRepeat(true);
        b->setAutoRepeatDelay(100);
        b->setAutoRepeatInterval(100);
        setHint(b, QStringLiteral("Rotates the pie chart"));
    }
    connect(SpnChartPieRotationLeft, &QToolButton::clicked, this, [this] {
        RunGuarded([this] { SpnChartPieRotationClick(SpnChartPieRotationLeft, SpinState::Left); });
    });
    connect(SpnChartPieRotationRight, &QToolButton::clicked, this, [this] {
        RunGuarded(
            [this] { SpnChartPieRotationClick(SpnChartPieRotationRight, SpinState::Right); });
    });
    SpnChartPieRotationLeft->setAccessibleName(QStringLiteral("Rotate pie left"));
    SpnChartPieRotationRight->setAccessibleName(QStringLiteral("Rotate pie right"));
    EFChartPieRotation = new QLineEdit(QStringLiteral("0"), pie);
    EFChartPieRotation->setObjectName(QStringLiteral("EFChartPieRotation"));
    EFChartPieRotation->setReadOnly(true);
    EFChartPieRotation->setMaxLength(3);
    EFChartPieRotation->setFixedWidth(44);
    EFChartPieRotation->setAlignment(Qt::AlignRight);
    EFChartPieRotation->setAccessibleName(QStringLiteral("Pie Rotation"));
    pieLayout->addWidget(SpnChartPieRotationLeft);
    pieLayout->addWidget(EFChartPieRotation);
    pieLayout->addWidget(SpnChartPieRotationRight);
    options->addWidget(pie, 1, 2);

    auto* print = new QGroupBox(QStringLiteral("Print"), page);
    auto* printLayout = new QVBoxLayout(print);
    printLayout->setContentsMargins(4, 2, 4, 2);
    printLayout->addWidget(BGChartPrintDirLandscape);
    printLayout->addWidget(BGChartPrintDirPortrait);
    BtnChartPrint = new QPushButton(QStringLiteral("Print\nChart"), print);
    BtnChartPrint->setObjectName(QStringLiteral("BtnChartPrint"));
    setCaptionName(BtnChartPrint, QStringLiteral("Print Chart"));
    setHint(BtnChartPrint, QStringLiteral("Press this to print the current chart"));
    printLayout->addWidget(BtnChartPrint);
    BtnChartExport = new QPushButton(QStringLiteral("Export\nChart\u2026"), print);
    BtnChartExport->setObjectName(QStringLiteral("BtnChartExport"));
    setCaptionName(BtnChartExport, QStringLiteral("Export Chart"));
    setHint(BtnChartExport, QStringLiteral("Saves the current chart as a PNG, SVG or PDF file"));
    printLayout->addWidget(BtnChartExport);
    connect(BtnChartPrint, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { BtnChartPrintClick(BtnChartPrint); }); });
    connect(BtnChartExport, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { BtnChartExportClick(BtnChartExport); }); });
    options->addWidget(print, 0, 3, 2, 1);
    printLayout->addStretch(1);
    // The option boxes keep their own height; the room below them stays empty.
    auto* optionColumn = new QVBoxLayout;
    optionColumn->addLayout(options);
    optionColumn->addStretch(1);
    top->addLayout(optionColumn);
    top->addStretch(1);
    layout->addLayout(top);

    LBCode = workingList(page, "LBCode");
    LBCodeUsed = workingList(page, "LBCodeUsed");
    LBCat = workingList(page, "LBCat");
    LBCodeAmt = workingList(page, "LBCodeAmt");
    LBFieldLabel = workingList(page, "LBFieldLabel");
    LBFieldName = workingList(page, "LBFieldName");
    LBMarkLabel = workingList(page, "LBMarkLabel");

    ChartCurrent = new ChartWidget(page);
    ChartCurrent->setObjectName(QStringLiteral("ChartCurrent"));
    ChartPie = new ChartWidget(page);
    ChartPie->setObjectName(QStringLiteral("ChartPie"));
    auto* hint = new QLabel(QStringLiteral("Select a chart to view"), page);
    hint->setObjectName(QStringLiteral("LblChartHint"));
    hint->setAlignment(Qt::AlignCenter);
    QFont hintFont = font();
    hintFont.setPixelSize(16);
    hint->setFont(hintFont);
    hint->setStyleSheet(QStringLiteral("QLabel { color: #808080; }"));
    layout->addWidget(ChartCurrent, 1);
    layout->addWidget(ChartPie, 1);
    layout->addWidget(hint, 1);
    ChartCurrent->hide();
    ChartPie->hide();
    new ChartAreaHint(hint, ChartCurrent, ChartPie);
    layout->addStretch(0);
}
