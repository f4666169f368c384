// The "Custom Charts" page: the grid of chart definitions, the editor panel with its code list,
// and how the controls reach the handlers.

#include "app/tformquor.h"
#include "catalogue/custom_charts_p.h"
#include "ui/binding.h"
#include "ui/tablemodel.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace quor;

namespace {

const QColor kFuchsia(255, 0, 255);

QLabel* heading(const QString& text, int pixelSize, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    f.setPixelSize(pixelSize);
    l->setFont(f);
    return l;
}

} // namespace

void TFormQuor::BuildCustomChartsPage(QWidget* page) {
    custom_ = std::make_shared<CustomChartsState>();
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(12, 8, 12, 10);
    layout->addWidget(heading(QStringLiteral("Create Your Own Chart"), 18, page));

    auto* body = new QHBoxLayout;
    auto* leftColumn = new QWidget(page);
    auto* left = new QVBoxLayout(leftColumn);
    left->setContentsMargins(0, 0, 0, 0);
    auto* defined = new QHBoxLayout;
    defined->addWidget(heading(QStringLiteral("Defined"), 14, page));
    defined->addStretch(1);
    BtnCustomAdd = new ShapeButton(ShapeButton::Shape::Plus, kFuchsia,
                                   QStringLiteral("Add a new custom chart"), page);
    BtnCustomDel = new ShapeButton(ShapeButton::Shape::Minus, kFuchsia,
                                   QStringLiteral("Delete the highlighted chart"), page);
    connect(BtnCustomAdd, &QToolButton::clicked, this,
            [this] { RunGuarded([this] { BtnCustomAddClick(BtnCustomAdd); }); });
    connect(BtnCustomDel, &QToolButton::clicked, this,
            [this] { RunGuarded([this] { BtnCustomDelClick(BtnCustomDel); }); });
    defined->addWidget(BtnCustomAdd);
    defined->addWidget(BtnCustomDel);
    left->addLayout(defined);

    DBGChartsC = new QTableView(page);
    DBGChartsC->setObjectName(QStringLiteral("DBGChartsC"));
    setHint(DBGChartsC, QStringLiteral("Predefined custom charts"));
    DBGChartsC->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGChartsC->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGChartsC->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGChartsC->setCursor(Qt::PointingHandCursor);
    DBGChartsC->setWordWrap(false);
    DBGChartsC->verticalHeader()->setVisible(false);
    DBGChartsC->verticalHeader()->setDefaultSectionSize(QFontMetrics(font()).height() + 6);
    DBGChartsC->horizontalHeader()->setSectionsClickable(false);
    DBGChartsC->horizontalHeader()->setHighlightSections(false);
    ChartsCModel = new TableModel(*state_.ChartsC,
                                  {{QStringLiteral("CuName"), QStringLiteral("Name"), {}},
                                   {QStringLiteral("CuType"), QStringLiteral("Type"), {}}},
                                  this);
    ChartsCModel->setTitleColours(kFuchsia, Qt::white);
    DBGChartsC->setModel(ChartsCModel);
    const int charWidth = QFontMetrics(font()).horizontalAdvance(QLatin1Char('0'));
    DBGChartsC->setColumnWidth(0, 25 * charWidth + 12);
    DBGChartsC->setColumnWidth(1, 4 * charWidth + 12);
    DBGChartsC->horizontalHeader()->setStretchLastSection(true);
    DBGChartsC->setFixedWidth(DBGChartsC->columnWidth(0) + DBGChartsC->columnWidth(1) +
                              DBGChartsC->verticalScrollBar()->sizeHint().width() + 6);
    connect(state_.ChartsC.get(), &Table::afterPost, this, [this] { SyncCustomChartGrid(); });
    connect(DBGChartsC->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (custom_->syncingGrid || !current.isValid())
                    return;
                RunGuarded([this, current] {
                    const qint64 wanted = ChartsCModel->rowIdAt(current.row());
                    if (!SavePendingCustomChart()) {
                        SyncCustomChartGrid(); // the refused edit stays on its chart
                        return;
                    }
                    if (wanted >= 0)
                        state_.ChartsC->gotoRowId(wanted);
                    DBGChartsCRowChanged(DBGChartsC);
                });
            });
    left->addWidget(DBGChartsC, 1);
    leftColumn->setFixedWidth(DBGChartsC->width());
    body->addWidget(leftColumn);
    body->addSpacing(16);

    auto* right = new QVBoxLayout;
    right->addWidget(heading(QStringLiteral("Chart Definition"), 14, page));
    PnlCustomChart = new QFrame(page);
    PnlCustomChart->setObjectName(QStringLiteral("PnlCustomChart"));
    static_cast<QFrame*>(PnlCustomChart)->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    auto* panel = new QGridLayout(PnlCustomChart);
    panel->setContentsMargins(10, 10, 10, 10);
    panel->setHorizontalSpacing(10);

    EFCuName = new QLineEdit(PnlCustomChart);
    EFCuName->setObjectName(QStringLiteral("EFCuName"));
    setHint(EFCuName, QStringLiteral("Chart name"));
    EFCuName->setAccessibleName(QStringLiteral("Name"));
    EFCuTitle = new QLineEdit(PnlCustomChart);
    EFCuTitle->setObjectName(QStringLiteral("EFCuTitle"));
    setHint(EFCuTitle, QStringLiteral("Title for chart"));
    EFCuTitle->setAccessibleName(QStringLiteral("Title"));
    panel->addWidget(new QLabel(QStringLiteral("Name"), PnlCustomChart), 0, 0);
    panel->addWidget(EFCuName, 0, 1, 1, 2, Qt::AlignLeft);
    panel->addWidget(new QLabel(QStringLiteral("Title"), PnlCustomChart), 1, 0);
    panel->addWidget(EFCuTitle, 1, 1, 1, 2);

    RGCuType = new RadioGroup(QStringLiteral("Type"),
                              {QStringLiteral("Bar"), QStringLiteral("Line"), QStringLiteral("Pie"),
                               QStringLiteral("Stacked")},
                              2, PnlCustomChart);
    setHint(RGCuType, QStringLiteral("Type of chart"));
    RGCuLegend =
        new RadioGroup(QStringLiteral("Legend"), {QStringLiteral("Hide"), QStringLiteral("Show")},
                       1, PnlCustomChart);
    setHint(RGCuLegend, QStringLiteral("Legend option"));
    RGCuGainLoss = new RadioGroup(QStringLiteral("Gain/Loss"),
                                  {QStringLiteral("No"), QStringLiteral("Yes")}, 1, PnlCustomChart);
    setHint(RGCuGainLoss, QStringLiteral("Gain/Loss chart?"));
    auto* groups = new QHBoxLayout;
    groups->addWidget(RGCuType);
    groups->addWidget(RGCuLegend);
    groups->addWidget(RGCuGainLoss);
    groups->addStretch(1);
    panel->addLayout(groups, 2, 0, 1, 3);

    panel->addWidget(new QLabel(QStringLiteral("Accounts to Chart"), PnlCustomChart), 3, 0, 1, 3);
    auto* picker = new QVBoxLayout;
    LUAcct = new QComboBox(PnlCustomChart);
    LUAcct->setObjectName(QStringLiteral("LUAcct"));
    setHint(LUAcct, QStringLiteral("Accounts to chart"));
    LUAcct->setMinimumContentsLength(10);
    LUAcct->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    picker->addWidget(LUAcct);
    BtnCuCodeAdd = new ShapeButton(ShapeButton::Shape::Plus, kFuchsia,
                                   QStringLiteral("Add the account to the chart"), PnlCustomChart);
    BtnCuCodeDel = new ShapeButton(ShapeButton::Shape::Minus, kFuchsia, QString(), PnlCustomChart);
    BtnCuCodeDel->setAccessibleName(QStringLiteral("Remove the highlighted account"));
    auto* one = new QHBoxLayout;
    one->addWidget(BtnCuCodeAdd);
    one->addWidget(BtnCuCodeDel);
    one->addStretch(1);
    picker->addLayout(one);

    PnlChartByCat = new QFrame(PnlCustomChart);
    PnlChartByCat->setObjectName(QStringLiteral("PnlChartByCat"));
    static_cast<QFrame*>(PnlChartByCat)->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    auto* byCat = new QVBoxLayout(PnlChartByCat);
    byCat->setContentsMargins(6, 4, 6, 4);
    byCat->addWidget(new QLabel(QStringLiteral("By Category"), PnlChartByCat));
    BtnCuCodeAddCat = new ShapeButton(
        ShapeButton::Shape::Plus, kFuchsia,
        QStringLiteral("Add all accounts for same category to the chart"), PnlChartByCat);
    BtnCuCodeDelCat =
        new ShapeButton(ShapeButton::Shape::Minus, kFuchsia,
                        QStringLiteral("Delete all accounts for same category"), PnlChartByCat);
    auto* cat = new QHBoxLayout;
    cat->addWidget(BtnCuCodeAddCat);
    cat->addWidget(BtnCuCodeDelCat);
    cat->addStretch(1);
    byCat->addLayout(cat);
    picker->addWidget(PnlChartByCat);
    picker->addStretch(1);
    panel->addLayout(picker, 4, 0, 1, 2);

    LBCuCode = new QListWidget(PnlCustomChart);
    LBCuCode->setObjectName(QStringLiteral("LBCuCode"));
    setHint(LBCuCode, QStringLiteral("Accounts selected"));
    LBCuCode->setMinimumHeight(160);
    panel->addWidget(LBCuCode, 4, 2);

    BtnCustomSave = new ShapeButton(ShapeButton::Shape::Check, kFuchsia,
                                    QStringLiteral("Save your changes"), PnlCustomChart);
    BtnCustomChart = new QPushButton(QStringLiteral("Show Chart"), PnlCustomChart);
    setCaptionName(BtnCustomChart, QStringLiteral("Show Chart"));
    setHint(BtnCustomChart, QStringLiteral("Shows the chart"));
    auto* actions = new QHBoxLayout;
    actions->addWidget(BtnCustomSave);
    actions->addStretch(1);
    actions->addWidget(BtnCustomChart);
    panel->addLayout(actions, 5, 0, 1, 3);
    panel->setColumnStretch(2, 1);
    // The editor keeps the width of its longest field, the title, however wide the window.
    EFCuName->setFixedWidth((kChartNameStoredLimit + 2) * charWidth + 12);
    PnlCustomChart->setMaximumWidth(62 * charWidth + 40);
    right->addWidget(PnlCustomChart);
    right->addStretch(1);
    body->addLayout(right);
    body->addStretch(1);
    layout->addLayout(body, 1);

    custom_->binder = new FieldBinder(*state_.ChartsC, this);
    custom_->binder->bindText(EFCuName, QStringLiteral("CuName"));
    EFCuName->setMaxLength(kChartNameTypedLimit);
    custom_->binder->bindText(EFCuTitle, QStringLiteral("CuTitle"));
    custom_->binder->bindRadio(
        RGCuType, QStringLiteral("CuType"),
        {QStringLiteral("B"), QStringLiteral("L"), QStringLiteral("P"), QStringLiteral("S")});
    custom_->binder->bindRadio(RGCuLegend, QStringLiteral("CuLegend"),
                               {QStringLiteral("false"), QStringLiteral("true")});
    custom_->binder->bindRadio(RGCuGainLoss, QStringLiteral("CuGainLoss"),
                               {QStringLiteral("false"), QStringLiteral("true")});
    connect(custom_->binder, &FieldBinder::changed, this, [this](QObject* sender) {
        if (!custom_->loading)
            CustomFieldChange(sender);
    });
    connect(custom_->binder, &FieldBinder::failed, this,
            [this](const QString& t) { ShowError(t); });
    connect(custom_->binder, &FieldBinder::refused, this, &TFormQuor::NoteRefusedKey);

    auto guarded = [this](ShapeButton* b, void (TFormQuor::*handler)(QObject*)) {
        connect(b, &QToolButton::clicked, this,
                [this, b, handler] { RunGuarded([this, b, handler] { (this->*handler)(b); }); });
    };
    guarded(BtnCuCodeAdd, &TFormQuor::BtnCuCodeAddClick);
    guarded(BtnCuCodeDel, &TFormQuor::BtnCuCodeDelClick);
    guarded(BtnCuCodeAddCat, &TFormQuor::BtnCuCodeAddCatClick);
    guarded(BtnCuCodeDelCat, &TFormQuor::BtnCuCodeDelCatClick);
    guarded(BtnCustomSave, &TFormQuor::BtnCustomSaveClick);
    connect(BtnCustomChart, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { BtnCustomChartClick(BtnCustomChart); }); });
    setSaveButtonState(BtnCustomSave, false);
    PnlCustomChart->hide();

    // The save button is the page's default button: Enter presses it.
    for (int key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* enter = new QShortcut(QKeySequence(key), page);
        enter->setContext(Qt::WidgetWithChildrenShortcut);
        connect(enter, &QShortcut::activated, this, [this] {
            if (BtnCustomSave->isEnabled() && PnlCustomChart->isVisible())
                BtnCustomSave->click();
        });
    }
    // The picker lists the accounts as they are when the page is opened, and the editor shows
    // the row as it is stored now (the chart list writes the titles of the built-in rows),
    // unless it holds changes not yet saved.
    connect(NBQuor, &QTabWidget::currentChanged, this, [this](int index) {
        if (NBQuor->widget(index) != PageCustomCharts)
            return;
        RunGuarded([this] {
            if (!BtnCustomSave->isEnabled() && state_.ChartsC->active() &&
                !state_.ChartsC->isEmpty())
                DBGChartsCRowChanged(NBQuor);
            else
                FillAccountPicker();
        });
    });

    BuildChartList();
}
