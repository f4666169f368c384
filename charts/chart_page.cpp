// The "Charts" page: the chart list, the options, the calendars and the two chart areas, with a
// hint in their place while no chart is shown.

#include "charts/charts_page.h"

#include "charts/charts_page_p.h"
#include "charts/chartwidget.h"
#include "ui/appstate.h"
#include "ui/colours.h"
#include "ui/datefield.h"
#include "ui/pagehost.h"
#include "ui/widgets.h"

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
#include <functional>

using namespace quor;

namespace {

// Only arranges the buttons: adding them to the layout moves them from the page into the box. That
// one of them excludes the others comes from makeOptionGroup.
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

// A list that is never shown and stands in no layout; it serves as storage that the chart engine
// reads and fills.
QListWidget* workingList(QWidget* parent, const char* name) {
    auto* l = new QListWidget(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->hide();
    return l;
}

// Tells `react` whether either chart is shown, at once and whenever one is shown or hidden:
// the hint in the chart area stands while neither is, and the returns button is on while one is.
class FollowsChartShown : public QObject {
public:
    // Calls `react` from the constructor, so whatever it touches must exist already. As a child of
    // `owner` the object is deleted with it, and Qt then drops the event filters by itself.
    FollowsChartShown(QObject* owner, QWidget* current, QWidget* pie,
                      std::function<void(bool)> react)
        : QObject(owner), current_(current), pie_(pie), react_(std::move(react)) {
        current->installEventFilter(this);
        pie->installEventFilter(this);
        update();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        // These two events tell that the chart itself was shown or hidden. Plain Show and Hide
        // would also arrive each time the whole page goes behind another tab.
        if (e->type() == QEvent::ShowToParent || e->type() == QEvent::HideToParent)
            update();
        return QObject::eventFilter(watched, e);
    }

private:
    // isHidden is true only for a widget hidden in its own right. isVisible would also be false
    // while the page is behind another tab, and the hint would be switched on for a chart that is
    // still there.
    void update() { react_(!current_->isHidden() || !pie_->isHidden()); }
    QWidget* current_;
    QWidget* pie_;
    std::function<void(bool)> react_;
};

// Paging a calendar (its arrows, its month menu, the year typed in its header) takes the
// selected date along: the same day of the month shown, or its last day when it is shorter.
void followPage(QCalendarWidget* cal, int year, int month) {
    const QDate selected = cal->selectedDate();
    // When the page turned because a date in that month was selected, the selection is already
    // right. Returning here also keeps the setSelectedDate below from setting off another round.
    if (!selected.isValid() || (selected.year() == year && selected.month() == month))
        return;
    const int days = QDate(year, month, 1).daysInMonth();
    // 31 January paged on to February 2023 becomes 28 February. Paging on to March then gives 28
    // March, not the 31st, because the day is taken from the current selection.
    cal->setSelectedDate(QDate(year, month, std::min(selected.day(), days)));
}

} // namespace

// Build comes first because BuildChartList fills and connects the list that Build creates. The
// options and dates get their starting values in Start, not here.
ChartsPage::ChartsPage(AppState& state, PageHost& host, QWidget* page)
    : QObject(page), state_(state), host_(host), d_(std::make_unique<ChartsPrivate>()) {
    Build(page);
    BuildChartList();
}

ChartsPage::~ChartsPage() = default;

// Brings the page to its starting state: default options, no chart, and a whole calendar year as
// the range. ChartKind is cleared first; while it is empty RedrawChart and Chart3D return at once,
// so none of the presses below can draw a chart.
void ChartsPage::Start() {
    d_->ChartKind.clear();
    d_->BGChartSpanMonth->press();
    d_->BGChartMarksHide->press();
    d_->BGChartValueValue->press();
    d_->BGChart3DYes->press();
    d_->BGChartByCategory->press();
    d_->EFChartPieRotation->setText(QStringLiteral("0"));
    d_->BGChartPrintDirLandscape->press();

    // With the flag false, HideCharts hides the charts and does not try to drop a chart table.
    d_->ChartTableCreated = false;
    HideCharts();

    // In January and February the range is the year before: on 15 February 2024 it runs from 1
    // January to 31 December 2023, and from 1 March 2024 it covers 2024.
    const int year = state_.Today.month() < 3 ? state_.Today.year() - 1 : state_.Today.year();
    d_->CalChartStart->setSelectedDate(QDate(year, 1, 1));
    d_->CalChartEnd->setSelectedDate(QDate(year, 12, 31));
}

// Sorts the codes already in the list and keeps sorting on, so codes added later are also placed
// in text order. The chart request then takes them in that order.
void ChartsPage::SortCodeList() {
    d_->LBCode->setSortingEnabled(true);
}

// Creates the controls, stores them in d_ and connects them. Each click handler goes through
// RunGuarded. Start must run afterwards, as no option is pressed and no date is chosen here.
void ChartsPage::Build(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(8, 8, 10, 10);
    auto* top = new QHBoxLayout;

    auto* listBox = new QVBoxLayout;
    listBox->setSpacing(2);
    listBox->addWidget(new QLabel(QStringLiteral("Charts"), page));
    d_->LBCharts = new QListWidget(page);
    d_->LBCharts->setObjectName(QStringLiteral("LBCharts"));
    d_->LBCharts->setCursor(Qt::PointingHandCursor);
    d_->LBCharts->setStyleSheet(
        QStringLiteral("QListWidget { background: %1; color: white; }").arg(kChartsFuchsia.name()));
    d_->LBCharts->setFont(QFont(QStringLiteral("Courier New")));
    setHint(d_->LBCharts, QStringLiteral("Select the chart to view"));
    // The entries stand in text order, not in the order BuildChartList adds them, so a row number
    // does not identify a chart; LBChartsClick looks the entry up by its text.
    d_->LBCharts->setSortingEnabled(true);
    d_->LBCharts->setFixedWidth(230);
    // As tall as the calendars beside it, so the row of controls stays compact.
    d_->LBCharts->setMaximumHeight(190);
    listBox->addWidget(d_->LBCharts);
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
        // Takes up the spare height, so the label and calendar stay together at the top when the
        // row is taller than they are.
        column->addStretch(1);
        top->addLayout(column);
        return cal;
    };
    d_->CalChartStart =
        calendarColumn(QStringLiteral("Starting Date"), QStringLiteral("CalChartStart"),
                       QStringLiteral("Start date for chart"));
    d_->CalChartEnd = calendarColumn(QStringLiteral("Ending Date"), QStringLiteral("CalChartEnd"),
                                     QStringLiteral("End date for chart"));
    for (QCalendarWidget* c : {d_->CalChartStart, d_->CalChartEnd}) {
        c->setGridVisible(true);
        c->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        c->setMaximumSize(260, 190);
        // Connected for each calendar separately, with the pointer captured by value because the
        // loop variable is gone by the time the signal comes.
        connect(c, &QCalendarWidget::currentPageChanged, this,
                [c](int year, int month) { followPage(c, year, month); });
        SetCalendarKeys(c);
    }

    // Each option button bears its layout name as its object name.
    auto option = [page](const char* name, const char* caption, const char* hint) {
        // The three texts are read as Latin-1, so a caption with a character outside it, such as
        // the ellipsis on the Export button, cannot be passed through this helper.
        auto* b = new OptionButton(QString::fromLatin1(caption), QString::fromLatin1(hint), page);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    d_->BGChartSpanMonth = option("BGChartSpanMonth", "Monthly", "Press this for a monthly chart");
    d_->BGChartSpanQuarter =
        option("BGChartSpanQuarter", "Quarterly", "Press this for a quarterly chart");
    d_->BGChartSpanYear = option("BGChartSpanYear", "Yearly", "Press this for a yearly chart");
    d_->BGChartMarksShow =
        option("BGChartMarksShow", "Show Values", "Show chart point value labels.");
    d_->BGChartMarksHide =
        option("BGChartMarksHide", "Hide Values", "Hide chart point value labels.");
    d_->BGChartValuePrice = option("BGChartValuePrice", "Price", "Chart by share price");
    d_->BGChartValueShares = option("BGChartValueShares", "Shares", "Chart by total shares");
    d_->BGChartValueValue = option("BGChartValueValue", "Value", "Chart by value");
    d_->BGChart3DYes = option("BGChart3DYes", "3D", "Show chart in three dimensions");
    d_->BGChart3DNo = option("BGChart3DNo", "Flat", "Show chart in two dimensions");
    d_->BGChartByAcct = option("BGChartByAcct", "Chart By Account", "Chart by individual account");
    d_->BGChartByCategory = option("BGChartByCategory", "Chart By Category", "Chart by category");
    d_->BGChartPrintDirLandscape =
        option("BGChartPrintDirLandscape", "Landscape", "Sets the chart up for landscape printing");
    d_->BGChartPrintDirPortrait =
        option("BGChartPrintDirPortrait", "Portrait", "Sets the chart up for portrait printing");

    // Each call makes one set of alternatives. The code that reads a set tests all its buttons but
    // one and takes that one as the default, so a button added to a set also needs a test there,
    // for example in readRequest for the span.
    makeOptionGroup(this, {d_->BGChartSpanMonth, d_->BGChartSpanQuarter, d_->BGChartSpanYear});
    makeOptionGroup(this, {d_->BGChartMarksShow, d_->BGChartMarksHide});
    makeOptionGroup(this, {d_->BGChartValuePrice, d_->BGChartValueShares, d_->BGChartValueValue});
    makeOptionGroup(this, {d_->BGChart3DYes, d_->BGChart3DNo});
    makeOptionGroup(this, {d_->BGChartByAcct, d_->BGChartByCategory});
    makeOptionGroup(this, {d_->BGChartPrintDirLandscape, d_->BGChartPrintDirPortrait});

    // These options change the figures, the series or the marks, so a click prepares and builds
    // the whole chart again. The two print direction buttons are not among them: pressing one
    // redraws nothing.
    for (OptionButton* b :
         {d_->BGChartSpanMonth, d_->BGChartSpanQuarter, d_->BGChartSpanYear, d_->BGChartMarksShow,
          d_->BGChartMarksHide, d_->BGChartValuePrice, d_->BGChartValueShares,
          d_->BGChartValueValue, d_->BGChartByAcct, d_->BGChartByCategory})
        connect(b, &QToolButton::clicked, this,
                [this, b] { host_.RunGuarded([this, b] { RedrawChart(b); }); });
    // The view is a property of the chart already drawn, so these two avoid a new build and go to
    // Chart3D.
    for (OptionButton* b : {d_->BGChart3DYes, d_->BGChart3DNo})
        connect(b, &QToolButton::clicked, this,
                [this, b] { host_.RunGuarded([this, b] { Chart3D(b); }); });

    auto* options = new QGridLayout;
    options->addWidget(
        optionBox(page, QStringLiteral("Span"),
                  {d_->BGChartSpanMonth, d_->BGChartSpanQuarter, d_->BGChartSpanYear}),
        0, 0);
    options->addWidget(
        optionBox(page, QStringLiteral("Values"),
                  {d_->BGChartValuePrice, d_->BGChartValueShares, d_->BGChartValueValue}),
        0, 1);
    options->addWidget(
        optionBox(page, QStringLiteral("Labels"), {d_->BGChartMarksShow, d_->BGChartMarksHide}), 1,
        0);
    options->addWidget(optionBox(page, QStringLiteral("View"), {d_->BGChart3DYes, d_->BGChart3DNo}),
                       1, 1);
    options->addWidget(
        optionBox(page, QStringLiteral("Grouping"), {d_->BGChartByAcct, d_->BGChartByCategory}), 0,
        2);

    auto* pie = new QGroupBox(QStringLiteral("Pie Rotation"), page);
    auto* pieLayout = new QHBoxLayout(pie);
    pieLayout->setContentsMargins(4, 2, 4, 2);
    d_->SpnChartPieRotationLeft = new QToolButton(pie);
    d_->SpnChartPieRotationLeft->setObjectName(QStringLiteral("SpnChartPieRotationLeft"));
    d_->SpnChartPieRotationLeft->setArrowType(Qt::LeftArrow);
    d_->SpnChartPieRotationRight = new QToolButton(pie);
    d_->SpnChartPieRotationRight->setObjectName(QStringLiteral("SpnChartPieRotationRight"));
    d_->SpnChartPieRotationRight->setArrowType(Qt::RightArrow);
    for (QToolButton* b : {d_->SpnChartPieRotationLeft, d_->SpnChartPieRotationRight}) {
        // A held button clicks again every 100 ms after the first 100 ms, and each click is one
        // degree, so the pie turns about ten degrees a second.
        b->setAutoRepeat(true);
        b->setAutoRepeatDelay(100);
        b->setAutoRepeatInterval(100);
        setHint(b, QStringLiteral("Rotates the pie chart"));
    }
    connect(d_->SpnChartPieRotationLeft, &QToolButton::clicked, this, [this] {
        host_.RunGuarded(
            [this] { SpnChartPieRotationClick(d_->SpnChartPieRotationLeft, SpinState::Left); });
    });
    connect(d_->SpnChartPieRotationRight, &QToolButton::clicked, this, [this] {
        host_.RunGuarded(
            [this] { SpnChartPieRotationClick(d_->SpnChartPieRotationRight, SpinState::Right); });
    });
    d_->SpnChartPieRotationLeft->setAccessibleName(QStringLiteral("Rotate pie left"));
    d_->SpnChartPieRotationRight->setAccessibleName(QStringLiteral("Rotate pie right"));
    // The field is also where the angle is stored: the spinner and renderPie both parse its text.
    // It starts at "0" so that it holds a number even before Start, and it is read-only so that
    // only the arrows and Start change it.
    d_->EFChartPieRotation = new QLineEdit(QStringLiteral("0"), pie);
    d_->EFChartPieRotation->setObjectName(QStringLiteral("EFChartPieRotation"));
    d_->EFChartPieRotation->setReadOnly(true);
    // Three characters are enough for the largest angle, 360.
    d_->EFChartPieRotation->setMaxLength(3);
    d_->EFChartPieRotation->setFixedWidth(44);
    d_->EFChartPieRotation->setAlignment(Qt::AlignRight);
    d_->EFChartPieRotation->setAccessibleName(QStringLiteral("Pie Rotation"));
    pieLayout->addWidget(d_->SpnChartPieRotationLeft);
    pieLayout->addWidget(d_->EFChartPieRotation);
    pieLayout->addWidget(d_->SpnChartPieRotationRight);
    options->addWidget(pie, 1, 2);

    auto* print = new QGroupBox(QStringLiteral("Print"), page);
    auto* printLayout = new QVBoxLayout(print);
    printLayout->setContentsMargins(4, 2, 4, 2);
    printLayout->addWidget(d_->BGChartPrintDirLandscape);
    printLayout->addWidget(d_->BGChartPrintDirPortrait);
    d_->BtnChartPrint = new QPushButton(QStringLiteral("Print\nChart"), print);
    d_->BtnChartPrint->setObjectName(QStringLiteral("BtnChartPrint"));
    // The caption is broken over two lines, so the name is given separately on one line.
    setCaptionName(d_->BtnChartPrint, QStringLiteral("Print Chart"));
    setHint(d_->BtnChartPrint, QStringLiteral("Press this to print the current chart"));
    printLayout->addWidget(d_->BtnChartPrint);
    d_->BtnChartExport = new QPushButton(QStringLiteral("Export\nChart\u2026"), print);
    d_->BtnChartExport->setObjectName(QStringLiteral("BtnChartExport"));
    setCaptionName(d_->BtnChartExport, QStringLiteral("Export Chart"));
    setHint(d_->BtnChartExport,
            QStringLiteral("Saves the current chart as a PNG, SVG or PDF file"));
    printLayout->addWidget(d_->BtnChartExport);
    // Whether the button is enabled is not set here: the FollowsChartShown made for it at the end
    // of Build decides that.
    d_->BtnChartReturns = new QPushButton(QStringLiteral("Returns\u2026"), print);
    d_->BtnChartReturns->setObjectName(QStringLiteral("BtnChartReturns"));
    setCaptionName(d_->BtnChartReturns, QStringLiteral("Returns"));
    setHint(d_->BtnChartReturns,
            QStringLiteral("Shows what the money in the chart shown earned: money put in, gain "
                           "and returns, as figures and over time"));
    printLayout->addWidget(d_->BtnChartReturns);
    connect(d_->BtnChartReturns, &QPushButton::clicked, this,
            [this] { host_.RunGuarded([this] { BtnChartReturnsClick(d_->BtnChartReturns); }); });
    connect(d_->BtnChartPrint, &QPushButton::clicked, this,
            [this] { host_.RunGuarded([this] { BtnChartPrintClick(d_->BtnChartPrint); }); });
    connect(d_->BtnChartExport, &QPushButton::clicked, this,
            [this] { host_.RunGuarded([this] { BtnChartExportClick(d_->BtnChartExport); }); });
    // The Print box stands in the fourth column and spans both rows, beside the six smaller boxes.
    options->addWidget(print, 0, 3, 2, 1);
    printLayout->addStretch(1);
    // The option boxes keep their own height; the room below them stays empty.
    auto* optionColumn = new QVBoxLayout;
    optionColumn->addLayout(options);
    optionColumn->addStretch(1);
    top->addLayout(optionColumn);
    top->addStretch(1);
    layout->addLayout(top);

    // LBCode is the input, the account codes to chart, filled when a chart is chosen. The other
    // six go through each build: readLists hands them over and writeLists stores what came back.
    d_->LBCode = workingList(page, "LBCode");
    d_->LBCodeUsed = workingList(page, "LBCodeUsed");
    d_->LBCat = workingList(page, "LBCat");
    d_->LBCodeAmt = workingList(page, "LBCodeAmt");
    d_->LBFieldLabel = workingList(page, "LBFieldLabel");
    d_->LBFieldName = workingList(page, "LBFieldName");
    d_->LBMarkLabel = workingList(page, "LBMarkLabel");

    // Two widgets share the chart area, one for pies and one for bars and lines; the render
    // functions show one and hide the other.
    d_->ChartCurrent = new ChartWidget(page);
    d_->ChartCurrent->setObjectName(QStringLiteral("ChartCurrent"));
    d_->ChartPie = new ChartWidget(page);
    d_->ChartPie->setObjectName(QStringLiteral("ChartPie"));
    auto* hint = new QLabel(QStringLiteral("Select a chart to view"), page);
    hint->setObjectName(QStringLiteral("LblChartHint"));
    hint->setAlignment(Qt::AlignCenter);
    // The hint is drawn in the window's own font, larger.
    QFont hintFont = page->window()->font();
    // The size is set on a copy of the window's font, so the family is kept and the window itself
    // does not change.
    hintFont.setPixelSize(16);
    hint->setFont(hintFont);
    hint->setStyleSheet(QStringLiteral("QLabel { color: #808080; }"));
    // All three get the same stretch, but a hidden widget takes no room in a layout, so whichever
    // one is showing fills the area below the controls.
    layout->addWidget(d_->ChartCurrent, 1);
    layout->addWidget(d_->ChartPie, 1);
    layout->addWidget(hint, 1);
    // Without an explicit hide both empty charts would appear together with the page. It also has
    // to come before the two followers below, which read this state as soon as they are made.
    d_->ChartCurrent->hide();
    d_->ChartPie->hide();
    // The hint is both the owner and what the lambda changes, so the follower cannot outlive the
    // label it points to. The returns button below is paired with its follower in the same way.
    new FollowsChartShown(hint, d_->ChartCurrent, d_->ChartPie,
                          [hint](bool shown) { hint->setVisible(!shown); });
    QPushButton* returns = d_->BtnChartReturns;
    new FollowsChartShown(returns, d_->ChartCurrent, d_->ChartPie,
                          [returns](bool shown) { returns->setEnabled(shown); });
    layout->addStretch(0);
}
