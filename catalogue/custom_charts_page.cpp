// The "Custom Charts" page: the grid of chart definitions, the editor panel with its code list,
// and how the controls reach the handlers.

#include "catalogue/custom_charts_page.h"

#include "catalogue/custom_charts_p.h"
#include "ui/appstate.h"
#include "ui/binding.h"
#include "ui/colours.h"
#include "ui/pagehost.h"
#include "ui/tablemodel.h"
#include "ui/widgets.h"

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

// The label starts from its own default font and changes only weight and size, so the typeface
// stays the application's. The size is in pixels, so it does not grow with the window font as the
// grid's column widths do.
QLabel* heading(const QString& text, int pixelSize, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    f.setPixelSize(pixelSize);
    l->setFont(f);
    return l;
}

} // namespace

// The page widget is the QObject parent, so this object is deleted with the page. `d_` has to be
// allocated before `Build` runs, because `Build` stores each control it creates in it.
CustomChartsPage::CustomChartsPage(AppState& state, PageHost& host, QTabWidget* notebook,
                                   QWidget* page)
    : QObject(page), state_(state), host_(host), d_(std::make_unique<CustomChartsPrivate>()) {
    Build(notebook, page);
}

// Defined here, where `CustomChartsPrivate` is a complete type, which `unique_ptr` needs to delete
// it. The struct's widget pointers own nothing: Qt parents delete the controls.
CustomChartsPage::~CustomChartsPage() = default;

// Runs once, from the constructor, and expects `page` to have no layout yet and `state_.ChartsC`
// to exist, since model and binder are built on it. The controls come first, then the binder, then
// the signals that act on both. `page` should already sit in its window, otherwise `window()` is
// the page itself and the measurements follow its font.
void CustomChartsPage::Build(QTabWidget* notebook, QWidget* page) {
    d_->notebook = notebook;
    d_->page = page;
    // Sizes follow the window's own font.
    const QFont font = page->window()->font();
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(12, 8, 12, 10);
    layout->addWidget(heading(QStringLiteral("Create Your Own Chart"), 18, page));

    auto* body = new QHBoxLayout;
    // A widget rather than a bare layout, so that the whole column can be pinned to the grid's
    // width further down.
    auto* leftColumn = new QWidget(page);
    auto* left = new QVBoxLayout(leftColumn);
    left->setContentsMargins(0, 0, 0, 0);
    auto* defined = new QHBoxLayout;
    defined->addWidget(heading(QStringLiteral("Defined"), 14, page));
    defined->addStretch(1);
    d_->BtnCustomAdd = new ShapeButton(ShapeButton::Shape::Plus, kChartsFuchsia,
                                       QStringLiteral("Add a new custom chart"), page);
    d_->BtnCustomAdd->setObjectName(QStringLiteral("BtnCustomAdd"));
    d_->BtnCustomDel = new ShapeButton(ShapeButton::Shape::Minus, kChartsFuchsia,
                                       QStringLiteral("Delete the highlighted chart"), page);
    d_->BtnCustomDel->setObjectName(QStringLiteral("BtnCustomDel"));
    // Add saves a pending edit first through `savePending`, which catches a `StoreError` itself.
    // An exception from the append or post that follows leaves the handler, and Qt does not
    // support exceptions passing out of a slot, hence `RunGuarded` around the call.
    connect(d_->BtnCustomAdd, &QToolButton::clicked, this,
            [this] { host_.RunGuarded([this] { BtnCustomAddClick(d_->BtnCustomAdd); }); });
    // Unlike Add, Delete does not save first: once the user confirms, it cancels the open edit and
    // removes the row with it.
    connect(d_->BtnCustomDel, &QToolButton::clicked, this,
            [this] { host_.RunGuarded([this] { BtnCustomDelClick(d_->BtnCustomDel); }); });
    defined->addWidget(d_->BtnCustomAdd);
    defined->addWidget(d_->BtnCustomDel);
    left->addLayout(defined);

    d_->DBGChartsC = new QTableView(page);
    d_->DBGChartsC->setObjectName(QStringLiteral("DBGChartsC"));
    setHint(d_->DBGChartsC, QStringLiteral("Predefined custom charts"));
    // Cells are display only. A chart is changed through the panel, so that the free-name rule in
    // `SaveCustomChart` is applied to its name.
    d_->DBGChartsC->setEditTriggers(QAbstractItemView::NoEditTriggers);
    d_->DBGChartsC->setSelectionBehavior(QAbstractItemView::SelectRows);
    d_->DBGChartsC->setSelectionMode(QAbstractItemView::SingleSelection);
    d_->DBGChartsC->setCursor(Qt::PointingHandCursor);
    d_->DBGChartsC->setWordWrap(false);
    d_->DBGChartsC->verticalHeader()->setVisible(false);
    d_->DBGChartsC->verticalHeader()->setDefaultSectionSize(QFontMetrics(font).height() + 6);
    d_->DBGChartsC->horizontalHeader()->setSectionsClickable(false);
    d_->DBGChartsC->horizontalHeader()->setHighlightSections(false);
    d_->ChartsCModel = new TableModel(*state_.ChartsC,
                                      {{QStringLiteral("CuName"), QStringLiteral("Name"), {}},
                                       {QStringLiteral("CuType"), QStringLiteral("Type"), {}}},
                                      this);
    d_->ChartsCModel->setTitleColours(kChartsFuchsia, Qt::white);
    // `setModel` gives the view a new selection model, so the `currentRowChanged` connection below
    // must be made after it. Setting another model later would leave that connection on the old
    // one.
    d_->DBGChartsC->setModel(d_->ChartsCModel);
    const int charWidth = QFontMetrics(font).horizontalAdvance(QLatin1Char('0'));
    // Widths are counted in digits of the window font: with a '0' 8 pixels wide, the name column
    // gets 25 * 8 + 12 = 212 pixels and the type column asks for 4 * 8 + 12 = 44.
    d_->DBGChartsC->setColumnWidth(0, 25 * charWidth + 12);
    d_->DBGChartsC->setColumnWidth(1, 4 * charWidth + 12);
    d_->DBGChartsC->horizontalHeader()->setStretchLastSection(true);
    d_->DBGChartsC->setFixedWidth(d_->DBGChartsC->columnWidth(0) + d_->DBGChartsC->columnWidth(1) +
                                  d_->DBGChartsC->verticalScrollBar()->sizeHint().width() + 6);
    // `SaveCustomChart` does not refresh the grid itself; a new name or type reaches it through
    // this connection. It also covers posts made elsewhere on the same table.
    connect(state_.ChartsC.get(), &Table::afterPost, this, [this] { SyncCustomChartGrid(); });
    connect(d_->DBGChartsC->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // `SyncCustomChartGrid` reloads the model and selects a row, which raises this
                // same signal. Without the flag, that would start another save and row change in
                // the middle of the first. The current index is invalid when the grid has no
                // current row.
                if (d_->syncingGrid || !current.isValid())
                    return;
                host_.RunGuarded([this, current] {
                    // The row id is taken before saving, because a save posts, and the post
                    // reloads the model and puts the grid back on the old chart. Example: row 1
                    // has unsaved edits and the user clicks row 3. The id of row 3 is kept, row 1
                    // is saved and selected again, then `ChartsC` moves to the kept id and
                    // `DBGChartsCRowChanged` brings the grid there.
                    const qint64 wanted = d_->ChartsCModel->rowIdAt(current.row());
                    // True at once when nothing is unsaved, false after a `StoreError` whose
                    // message has already been shown. `ChartsC` has not moved yet, so the sync
                    // finds the old row.
                    if (!savePending()) {
                        SyncCustomChartGrid(); // the refused edit stays on its chart
                        return;
                    }
                    // Without a valid id `ChartsC` stays where it is, and the call below shows
                    // that row again, so grid and editor still agree.
                    if (wanted >= 0)
                        state_.ChartsC->gotoRowId(wanted);
                    DBGChartsCRowChanged(d_->DBGChartsC);
                });
            });
    left->addWidget(d_->DBGChartsC, 1);
    leftColumn->setFixedWidth(d_->DBGChartsC->width());
    body->addWidget(leftColumn);
    body->addSpacing(16);

    auto* right = new QVBoxLayout;
    right->addWidget(heading(QStringLiteral("Chart Definition"), 14, page));
    // Parent of all the editor's controls, so showing or hiding it switches the whole editor:
    // `DBGChartsCRowChanged` shows it for a row, and deleting the last chart hides it.
    d_->PnlCustomChart = new QFrame(page);
    d_->PnlCustomChart->setObjectName(QStringLiteral("PnlCustomChart"));
    static_cast<QFrame*>(d_->PnlCustomChart)->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    auto* panel = new QGridLayout(d_->PnlCustomChart);
    panel->setContentsMargins(10, 10, 10, 10);
    panel->setHorizontalSpacing(10);

    d_->EFCuName = new QLineEdit(d_->PnlCustomChart);
    d_->EFCuName->setObjectName(QStringLiteral("EFCuName"));
    setHint(d_->EFCuName, QStringLiteral("Chart name"));
    d_->EFCuName->setAccessibleName(QStringLiteral("Name"));
    d_->EFCuTitle = new QLineEdit(d_->PnlCustomChart);
    d_->EFCuTitle->setObjectName(QStringLiteral("EFCuTitle"));
    setHint(d_->EFCuTitle, QStringLiteral("Title for chart"));
    d_->EFCuTitle->setAccessibleName(QStringLiteral("Title"));
    panel->addWidget(new QLabel(QStringLiteral("Name"), d_->PnlCustomChart), 0, 0);
    panel->addWidget(d_->EFCuName, 0, 1, 1, 2, Qt::AlignLeft);
    panel->addWidget(new QLabel(QStringLiteral("Title"), d_->PnlCustomChart), 1, 0);
    panel->addWidget(d_->EFCuTitle, 1, 1, 1, 2);

    // The order of the captions must match the order of the stored letters passed to `bindRadio`
    // below.
    d_->RGCuType = new RadioGroup(QStringLiteral("Type"),
                                  {QStringLiteral("Bar"), QStringLiteral("Line"),
                                   QStringLiteral("Pie"), QStringLiteral("Stacked")},
                                  2, d_->PnlCustomChart);
    d_->RGCuType->setObjectName(QStringLiteral("RGCuType"));
    setHint(d_->RGCuType, QStringLiteral("Type of chart"));
    d_->RGCuLegend =
        new RadioGroup(QStringLiteral("Legend"), {QStringLiteral("Hide"), QStringLiteral("Show")},
                       1, d_->PnlCustomChart);
    d_->RGCuLegend->setObjectName(QStringLiteral("RGCuLegend"));
    setHint(d_->RGCuLegend, QStringLiteral("Legend option"));
    d_->RGCuGainLoss =
        new RadioGroup(QStringLiteral("Gain/Loss"), {QStringLiteral("No"), QStringLiteral("Yes")},
                       1, d_->PnlCustomChart);
    d_->RGCuGainLoss->setObjectName(QStringLiteral("RGCuGainLoss"));
    setHint(d_->RGCuGainLoss, QStringLiteral("Gain/Loss chart?"));
    auto* groups = new QHBoxLayout;
    groups->addWidget(d_->RGCuType);
    groups->addWidget(d_->RGCuLegend);
    groups->addWidget(d_->RGCuGainLoss);
    groups->addStretch(1);
    panel->addLayout(groups, 2, 0, 1, 3);

    panel->addWidget(new QLabel(QStringLiteral("Accounts to Chart"), d_->PnlCustomChart), 3, 0, 1,
                     3);
    auto* picker = new QVBoxLayout;
    // The picker is not bound to a field. It only names the account that the four buttons below
    // work from, except that the single remove button uses the highlighted line of the code list.
    d_->LUAcct = new QComboBox(d_->PnlCustomChart);
    d_->LUAcct->setObjectName(QStringLiteral("LUAcct"));
    setHint(d_->LUAcct, QStringLiteral("Accounts to chart"));
    d_->LUAcct->setMinimumContentsLength(10);
    // The width comes from the minimum contents length, not from the longest "CODE — Name" entry,
    // so a long account name cannot widen the panel.
    d_->LUAcct->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    picker->addWidget(d_->LUAcct);
    d_->BtnCuCodeAdd =
        new ShapeButton(ShapeButton::Shape::Plus, kChartsFuchsia,
                        QStringLiteral("Add the account to the chart"), d_->PnlCustomChart);
    d_->BtnCuCodeAdd->setObjectName(QStringLiteral("BtnCuCodeAdd"));
    d_->BtnCuCodeDel =
        new ShapeButton(ShapeButton::Shape::Minus, kChartsFuchsia, QString(), d_->PnlCustomChart);
    d_->BtnCuCodeDel->setObjectName(QStringLiteral("BtnCuCodeDel"));
    d_->BtnCuCodeDel->setAccessibleName(QStringLiteral("Remove the highlighted account"));
    auto* one = new QHBoxLayout;
    one->addWidget(d_->BtnCuCodeAdd);
    one->addWidget(d_->BtnCuCodeDel);
    one->addStretch(1);
    picker->addLayout(one);

    d_->PnlChartByCat = new QFrame(d_->PnlCustomChart);
    d_->PnlChartByCat->setObjectName(QStringLiteral("PnlChartByCat"));
    static_cast<QFrame*>(d_->PnlChartByCat)->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    auto* byCat = new QVBoxLayout(d_->PnlChartByCat);
    byCat->setContentsMargins(6, 4, 6, 4);
    byCat->addWidget(new QLabel(QStringLiteral("By Category"), d_->PnlChartByCat));
    // The category is that of the account chosen in the picker, not of the line highlighted in the
    // code list. The add and delete handlers both put the picker back on that account when they
    // finish.
    d_->BtnCuCodeAddCat = new ShapeButton(
        ShapeButton::Shape::Plus, kChartsFuchsia,
        QStringLiteral("Add all accounts for same category to the chart"), d_->PnlChartByCat);
    d_->BtnCuCodeAddCat->setObjectName(QStringLiteral("BtnCuCodeAddCat"));
    d_->BtnCuCodeDelCat =
        new ShapeButton(ShapeButton::Shape::Minus, kChartsFuchsia,
                        QStringLiteral("Delete all accounts for same category"), d_->PnlChartByCat);
    d_->BtnCuCodeDelCat->setObjectName(QStringLiteral("BtnCuCodeDelCat"));
    auto* cat = new QHBoxLayout;
    cat->addWidget(d_->BtnCuCodeAddCat);
    cat->addWidget(d_->BtnCuCodeDelCat);
    cat->addStretch(1);
    byCat->addLayout(cat);
    picker->addWidget(d_->PnlChartByCat);
    picker->addStretch(1);
    panel->addLayout(picker, 4, 0, 1, 2);

    // Not bound either: `DBGChartsCRowChanged` fills it from `CuCode` and `SaveCustomChart` writes
    // it back. The handlers that change it must call `CustomFieldChange` themselves. Its lines
    // have to stay in `SortedCodes` order, because `AddCode` finds the place of a new code by a
    // search that assumes it.
    d_->LBCuCode = new QListWidget(d_->PnlCustomChart);
    d_->LBCuCode->setObjectName(QStringLiteral("LBCuCode"));
    setHint(d_->LBCuCode, QStringLiteral("Accounts selected"));
    d_->LBCuCode->setMinimumHeight(160);
    panel->addWidget(d_->LBCuCode, 4, 2);

    // Whether this button is enabled is the page's only record of unsaved changes: `savePending`,
    // `pendingEditName` and the tab handler below all read it. Disabling it for another reason
    // would make them treat an edit as saved.
    d_->BtnCustomSave = new ShapeButton(ShapeButton::Shape::Check, kChartsFuchsia,
                                        QStringLiteral("Save your changes"), d_->PnlCustomChart);
    d_->BtnCustomSave->setObjectName(QStringLiteral("BtnCustomSave"));
    d_->BtnCustomChart = new QPushButton(QStringLiteral("Show Chart"), d_->PnlCustomChart);
    d_->BtnCustomChart->setObjectName(QStringLiteral("BtnCustomChart"));
    setCaptionName(d_->BtnCustomChart, QStringLiteral("Show Chart"));
    setHint(d_->BtnCustomChart, QStringLiteral("Shows the chart"));
    auto* actions = new QHBoxLayout;
    actions->addWidget(d_->BtnCustomSave);
    actions->addStretch(1);
    actions->addWidget(d_->BtnCustomChart);
    panel->addLayout(actions, 5, 0, 1, 3);
    panel->setColumnStretch(2, 1);
    // The editor keeps the width of its longest field, the title, however wide the window.
    d_->EFCuName->setFixedWidth((kChartNameStoredLimit + 2) * charWidth + 12);
    // With a '0' 8 pixels wide the limit is 62 * 8 + 40 = 536 pixels.
    d_->PnlCustomChart->setMaximumWidth(62 * charWidth + 40);
    right->addWidget(d_->PnlCustomChart);
    right->addStretch(1);
    body->addLayout(right);
    body->addStretch(1);
    layout->addLayout(body, 1);

    d_->binder = new FieldBinder(*state_.ChartsC, this);
    d_->binder->bindText(d_->EFCuName, QStringLiteral("CuName"));
    // Only the starting limit. `ShowChartName` sets it again for each chart: a stored name of 28
    // characters raises it to 28, and a following one of 10 brings it back to 25.
    d_->EFCuName->setMaxLength(kChartNameTypedLimit);
    d_->binder->bindText(d_->EFCuTitle, QStringLiteral("CuTitle"));
    // Position links caption and stored value: Bar is B, Line L, Pie P, Stacked S. A new chart is
    // stored with L and so opens as Line.
    d_->binder->bindRadio(
        d_->RGCuType, QStringLiteral("CuType"),
        {QStringLiteral("B"), QStringLiteral("L"), QStringLiteral("P"), QStringLiteral("S")});
    d_->binder->bindRadio(d_->RGCuLegend, QStringLiteral("CuLegend"),
                          {QStringLiteral("false"), QStringLiteral("true")});
    d_->binder->bindRadio(d_->RGCuGainLoss, QStringLiteral("CuGainLoss"),
                          {QStringLiteral("false"), QStringLiteral("true")});
    // Filling the fields from a row raises this signal as well. Without the check, merely showing
    // a chart would mark it as changed.
    connect(d_->binder, &FieldBinder::changed, this, [this](QObject* sender) {
        if (!d_->loading)
            CustomFieldChange(sender);
    });
    connect(d_->binder, &FieldBinder::failed, this,
            [this](const QString& t) { host_.ShowError(t); });
    connect(d_->binder, &FieldBinder::refused, this,
            [this](const QString& note) { host_.NoteRefusedKey(note); });

    // The inner lambda copies `b` and `handler`, because it runs long after `Build` has returned
    // and a reference to either would dangle.
    auto guarded = [this](ShapeButton* b, void (CustomChartsPage::*handler)(QObject*)) {
        connect(b, &QToolButton::clicked, this, [this, b, handler] {
            host_.RunGuarded([this, b, handler] { (this->*handler)(b); });
        });
    };
    guarded(d_->BtnCuCodeAdd, &CustomChartsPage::BtnCuCodeAddClick);
    guarded(d_->BtnCuCodeDel, &CustomChartsPage::BtnCuCodeDelClick);
    guarded(d_->BtnCuCodeAddCat, &CustomChartsPage::BtnCuCodeAddCatClick);
    guarded(d_->BtnCuCodeDelCat, &CustomChartsPage::BtnCuCodeDelCatClick);
    // Goes straight to `SaveCustomChart`, so a `StoreError` reaches `RunGuarded` instead of being
    // caught as it is in `savePending`.
    guarded(d_->BtnCustomSave, &CustomChartsPage::BtnCustomSaveClick);
    // Connected by hand, since `guarded` takes only a `ShapeButton` and this is a `QPushButton`.
    connect(d_->BtnCustomChart, &QPushButton::clicked, this,
            [this] { host_.RunGuarded([this] { BtnCustomChartClick(d_->BtnCustomChart); }); });
    setSaveButtonState(d_->BtnCustomSave, false);
    d_->PnlCustomChart->hide();

    // The save button is the page's default button: Enter presses it.
    for (int key : {Qt::Key_Return, Qt::Key_Enter}) {
        // Qt reports the main Return key and the keypad's Enter as different keys, so each gets
        // its own shortcut. The context limits them to when the focus is inside this page.
        auto* enter = new QShortcut(QKeySequence(key), page);
        enter->setContext(Qt::WidgetWithChildrenShortcut);
        connect(enter, &QShortcut::activated, this, [this] {
            if (d_->BtnCustomSave->isEnabled() && d_->PnlCustomChart->isVisible())
                d_->BtnCustomSave->click();
        });
    }
    // The picker lists the accounts as they are when the page is opened, and the editor shows
    // the row as it is stored now (the chart list writes the titles of the built-in rows),
    // unless it holds changes not yet saved.
    connect(notebook, &QTabWidget::currentChanged, this, [this, notebook, page](int index) {
        // The index is -1 when the notebook has no tab left; `widget` then gives null, which is
        // not this page.
        if (notebook->widget(index) != page)
            return;
        host_.RunGuarded([this, notebook] {
            // The first branch fills the picker too, because `DBGChartsCRowChanged` does so while
            // this page is the current one. With unsaved changes, or no chart at all, only the
            // picker is refilled, and it keeps its chosen account if that is still listed.
            if (!d_->BtnCustomSave->isEnabled() && state_.ChartsC->active() &&
                !state_.ChartsC->isEmpty())
                DBGChartsCRowChanged(notebook);
            else
                FillAccountPicker();
        });
    });
}
