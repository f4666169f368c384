// The returns window's controls and handlers.

#include "returns/returns_window.h"

#include "backup/transfer_target.h"
#include "charts/chartwidget.h"
#include "core/routines.h"
#include "returns/returns_model.h"
#include "returns/returns_print.h"
#include "ui/appstate.h"
#include "ui/widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPageLayout>
#include <QPrinter>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace quor {

// The window's state behind d_. The widgets and the model belong to their Qt parents, so the raw
// pointers are not deleted here, and they stay null until build() has run. charted is a copy of
// the row, not a pointer into the table.
struct ReturnsWindowPrivate {
    ReturnsWindowInput in;
    ReturnsTable table;
    ReturnsModel* model = nullptr;
    QLabel* title1 = nullptr;
    QLabel* title2 = nullptr;
    QTableView* view = nullptr;
    ChartWidget* overTime = nullptr;
    ChartWidget* valueChange = nullptr;
    QCheckBox* view3D = nullptr;
    ReturnsRow charted;
};

namespace {

QPushButton* button(QWidget* parent, const QString& text, const char* name, const QString& hint) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    b->setAccessibleDescription(hint);
    return b;
}

// Columns as wide as their header and the texts of the first rows and the total need (measuring
// every row of thousands would cost more than the figures); the series column takes the rest.
void fitColumns(QTableView* view, const ReturnsModel& model) {
    // The precision limits how many rows resizeColumnsToContents measures. The total is the last
    // row and can lie beyond them, so its texts are measured apart, in bold, and a column is only
    // widened to fit them.
    QHeaderView* header = view->horizontalHeader();
    header->setResizeContentsPrecision(16);
    view->resizeColumnsToContents();
    QFont bold = view->font();
    bold.setBold(true);
    const QFontMetrics fm(bold);
    const int total = model.rowCount() - 1;
    for (int c = 1; c < int(ReturnsColumn::Count); ++c) {
        const int needed = fm.horizontalAdvance(model.text(total, ReturnsColumn(c))) + 16;
        header->resizeSection(c, std::max(header->sectionSize(c), needed));
    }
    header->setSectionResizeMode(int(ReturnsColumn::Series), QHeaderView::Stretch);
}

QString seriesTitle(const ReturnsRow& row) {
    return row.series.isEmpty() ? QStringLiteral("(no category)") : row.series;
}

// The chart's frame as the chart page draws its own: titles, fonts and view.
ChartData frame(const QString& title1, const QString& title2, bool view3D) {
    ChartData data;
    data.title1 = title1;
    data.title2 = title2;
    data.locale = QLocale();
    data.fontSizes = ChartFontSizes::screen();
    data.legendStyle = LegendStyle::Series;
    data.legendTextStyle = LegendTextStyle::Plain;
    data.view3D = view3D;
    return data;
}

} // namespace

// The order matters: build() reads the computed table for the range and the model, and
// drawCharts() needs the labels, the check box and the chart widgets that build() makes. The total
// is drawn directly because no row has been selected yet.
ReturnsWindow::ReturnsWindow(QWidget* parent, ReturnsWindowInput input)
    : QDialog(parent), d_(std::make_unique<ReturnsWindowPrivate>()) {
    d_->in = std::move(input);
    d_->table = ComputeReturns(d_->in.request, d_->in.read);
    build();
    drawCharts(d_->table.total, true);
}

// Defined here because the header only declares ReturnsWindowPrivate, and unique_ptr needs the
// complete type to delete it.
ReturnsWindow::~ReturnsWindow() = default;

const ReturnsTable& ReturnsWindow::table() const {
    return d_->table;
}

const ReturnsRow& ReturnsWindow::chartedRow() const {
    return d_->charted;
}

void ReturnsWindow::build() {
    setObjectName(QStringLiteral("ReturnsWindow"));
    setWindowTitle(QStringLiteral("Returns"));
    setAccessibleName(QStringLiteral("Returns"));
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);

    d_->title1 = new QLabel(QStringLiteral("Returns: ") + d_->in.title, this);
    d_->title1->setObjectName(QStringLiteral("LblReturnsTitle"));
    QFont bold = d_->title1->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    d_->title1->setFont(bold);
    const QString range =
        FormatUserDate(d_->table.start) + QStringLiteral(" to ") + FormatUserDate(d_->table.end);
    d_->title2 = new QLabel(range, this);
    d_->title2->setObjectName(QStringLiteral("LblReturnsRange"));
    layout->addWidget(d_->title1);
    layout->addWidget(d_->title2);

    QHash<QString, QString> names;
    for (const ReturnsAccount& a : d_->in.read.accounts)
        names.insert(a.code, a.name);
    d_->model = new ReturnsModel(this);
    d_->model->setTable(d_->table, names);
    d_->view = new QTableView(this);
    d_->view->setObjectName(QStringLiteral("ReturnsTable"));
    d_->view->setAccessibleName(QStringLiteral("Returns table"));
    d_->view->setModel(d_->model);
    // The chart's order of series until a column header is clicked.
    d_->view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Turning sorting on sorts at once by the header's current indicator, so the indicator has to
    // be cleared before this line.
    d_->view->setSortingEnabled(true);
    d_->view->setSelectionBehavior(QAbstractItemView::SelectRows);
    d_->view->setSelectionMode(QAbstractItemView::SingleSelection);
    d_->view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    d_->view->verticalHeader()->hide();
    d_->view->verticalHeader()->setDefaultSectionSize(d_->view->fontMetrics().height() + 8);
    fitColumns(d_->view, *d_->model);
    // setModel gives the view a new selection model, so this is connected after it. The last row
    // is the total, which decides how drawCharts() finds its periods and colours.
    connect(d_->view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // Without a current row, as after a model reset, the charts keep what they last
                // drew.
                if (current.isValid())
                    drawCharts(d_->model->rowAt(current.row()),
                               current.row() == d_->model->rowCount() - 1);
            });

    auto* charts = new QSplitter(Qt::Horizontal, this);
    d_->overTime = new ChartWidget(charts);
    d_->overTime->setObjectName(QStringLiteral("ReturnsOverTimeChart"));
    d_->overTime->setAccessibleName(QStringLiteral("Returns over time"));
    d_->valueChange = new ChartWidget(charts);
    d_->valueChange->setObjectName(QStringLiteral("ReturnsValueChangeChart"));
    d_->valueChange->setAccessibleName(QStringLiteral("Value change by period"));
    charts->addWidget(d_->overTime);
    charts->addWidget(d_->valueChange);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(d_->view);
    split->addWidget(charts);
    // The table shows up to nine rows (the total among them) before it scrolls.
    const int rowHeight = d_->view->verticalHeader()->defaultSectionSize();
    // With 3 series and the total, room for 4 rows is kept; with 30 rows, room for 9. The frame
    // counts twice, for its top and bottom edge.
    d_->view->setMinimumHeight(d_->view->horizontalHeader()->sizeHint().height() +
                               std::min(d_->model->rowCount(), 9) * rowHeight +
                               2 * d_->view->frameWidth() + 2);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 4);
    layout->addWidget(split, 1);

    auto* buttons = new QHBoxLayout;
    d_->view3D = new QCheckBox(QStringLiteral("3D"), this);
    d_->view3D->setObjectName(QStringLiteral("CBReturns3D"));
    // Set before the signal is connected, so the first state does not call setView3D();
    // drawCharts() reads it from the box.
    d_->view3D->setChecked(d_->in.view3D);
    d_->view3D->setToolTip(QStringLiteral("Draws the charts in 3D"));
    connect(d_->view3D, &QCheckBox::toggled, this, [this](bool on) { setView3D(on); });
    buttons->addWidget(d_->view3D);
    buttons->addStretch(1);
    struct {
        const char* text;
        const char* name;
        const char* hint;
        void (ReturnsWindow::*handler)();
    } const actions[] = {
        {"Copy", "BtnReturnsCopy", "Copies the table to the clipboard", &ReturnsWindow::copyTable},
        {"Export CSV\u2026", "BtnReturnsCsv", "Saves the table as a CSV file",
         &ReturnsWindow::exportCsv},
        {"Print\u2026", "BtnReturnsPrint", "Prints the table and both charts on one page",
         &ReturnsWindow::print},
        {"Export PDF\u2026", "BtnReturnsPdf", "Saves the table and both charts as a PDF file",
         &ReturnsWindow::exportPdf},
    };
    for (const auto& a : actions) {
        QPushButton* b = button(this, QString::fromUtf8(a.text), a.name, QString::fromUtf8(a.hint));
        connect(b, &QPushButton::clicked, this, a.handler);
        buttons->addWidget(b);
    }
    QPushButton* close = button(this, QStringLiteral("Close"), "BtnReturnsClose",
                                QStringLiteral("Closes the returns window"));
    // accept() hides the dialog and, with WA_DeleteOnClose set as in OpenReturnsWindow, deletes it
    // as well.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    resize(1100, 760);
}

// Redraws both charts for one row. The total flag selects the periods, the colours and the name;
// it has to match the row passed, as nothing here checks it.
void ReturnsWindow::drawCharts(const ReturnsRow& row, bool total) {
    d_->charted = row;
    // The total's periods were computed with the table; those of a series are computed afresh from
    // the entries at each selection.
    const std::vector<ReturnsPeriod> periods =
        total ? d_->table.periods : ReturnsOverTime(d_->in.request, d_->in.read, row);
    // The series' own colour, and beside it the same colour darker or lighter; the total takes
    // the palette's first two.
    QColor base = chartPaletteColor(0);
    if (!total) {
        // The colour the row's series has in the chart: chosen among the chart's series labels.
        QStringList labels;
        for (const ReturnsRow& r : d_->table.rows)
            labels << r.series;
        // The colours are matched to the labels by position, so a label's index finds its colour.
        // A series not among them keeps the palette's first colour.
        const std::vector<QColor> colours = chartLabelColours(labels);
        const qsizetype i = labels.indexOf(row.series);
        if (i >= 0)
            base = colours[size_t(i)];
    }
    // lightness() runs from 0 to 255. A light base is darkened, its brightness divided by 2.2; a
    // darker one is brightened by a factor of 1.9. White, at 255, takes the first path and becomes
    // a mid grey of about 116.
    const QColor other = total                    ? chartPaletteColor(1)
                         : base.lightness() > 128 ? base.darker(220)
                                                  : base.lighter(190);
    // Filled together in one loop, so every list has one value for each period and the labels fit
    // all four series.
    QStringList labels;
    std::vector<double> twr, mwr, moneyIn, market;
    for (const ReturnsPeriod& p : periods) {
        labels << p.label;
        // Returns are held as fractions and plotted in percent: 0.0525 becomes 5.25.
        twr.push_back(p.twr * 100);
        mwr.push_back(p.mwr * 100);
        moneyIn.push_back(p.moneyIn);
        market.push_back(p.marketGain);
    }
    const QString range = d_->title2->text();
    const QString name = total ? QStringLiteral("Total") : seriesTitle(row);
    const bool flat3D = d_->view3D->isChecked();

    ChartData a =
        frame(QStringLiteral("Return from the start, in percent: ") + name, range, flat3D);
    a.valueFormat = QStringLiteral("#,##0.00 %");
    // One series over the period ends.
    auto series = [&](SeriesKind kind, const QString& title, const std::vector<double>& values,
                      QColor color) {
        ChartSeries s;
        s.kind = kind;
        s.title = title;
        s.xLabels = labels;
        s.yValues = values;
        s.color = color;
        return s;
    };
    a.series.push_back(series(SeriesKind::Line, QStringLiteral("Time-weighted"), twr, base));
    a.series.push_back(series(SeriesKind::Line, QStringLiteral("Money-weighted"), mwr, other));
    d_->overTime->setChartData(std::move(a));

    ChartData b = frame(QStringLiteral("Value change by period: ") + name, range, flat3D);
    // Stacked, the two parts add up to the period's change: 1000 paid in and a gain of 50 make a
    // bar of 1050.
    b.series.push_back(series(SeriesKind::StackedBar, QStringLiteral("Money in"), moneyIn, base));
    b.series.push_back(
        series(SeriesKind::StackedBar, QStringLiteral("Market gain"), market, other));
    d_->valueChange->setChartData(std::move(b));
}

// Reached from the check box and open to outside callers. A call that differs from the box sets
// the box first, whose toggled signal calls this again; by then the box agrees, so the recursion
// ends after one step and the charts get the same value twice.
void ReturnsWindow::setView3D(bool on) {
    if (d_->view3D->isChecked() != on)
        d_->view3D->setChecked(on);
    d_->overTime->setView3D(on);
    d_->valueChange->setView3D(on);
}

void ReturnsWindow::copyTable() {
    QApplication::clipboard()->setText(d_->model->asText());
}

namespace {

// The file the user chose, refused (with the reason shown) when it lies in the data folder or
// its backups.
QString chosenFile(ReturnsWindow* w, const ReturnsWindowInput& in, const QString& caption,
                   const QString& suggested, const QString& filter, const QString& suffix) {
    QString file = in.dialogs->saveFileName(w, caption, QDir::home().filePath(suggested), filter);
    if (file.isEmpty())
        return {};
    // The suffix is added before the check, so the check sees the name that will be written:
    // "Returns" becomes "Returns.csv", while "Returns.txt" is kept as typed.
    if (QFileInfo(file).suffix().isEmpty())
        file += QLatin1Char('.') + suffix;
    // An empty text means the target is allowed. A refused one returns an empty name like a
    // cancelled dialog, so the callers need no message of their own.
    if (const QString refused = CheckWriteTarget(file, in.dataDir); !refused.isEmpty()) {
        in.dialogs->error(w, refused);
        return {};
    }
    return file;
}

} // namespace

// Writes from the computed table, not from the model as the clipboard and the printed page do.
// WriteReturnsCsv reports failure by a text that is not empty.
void ReturnsWindow::exportCsv() {
    const QString file =
        chosenFile(this, d_->in, QStringLiteral("Export Returns"), QStringLiteral("Returns.csv"),
                   QStringLiteral("CSV file (*.csv)"), QStringLiteral("csv"));
    if (file.isEmpty())
        return;
    if (const QString error = WriteReturnsCsv(d_->table, file); !error.isEmpty())
        d_->in.dialogs->error(this, error);
}

namespace {

// Takes the page from what the window holds: the model's rows as they stand and the data of the
// charts last drawn. The header has to come first and the total last, because the page painter
// sets the first and last rows in bold and keeps the last one when rows are cut.
ReturnsPage pageOf(const ReturnsModel& model, const QString& title1, const QString& title2,
                   const ChartWidget& a, const ChartWidget& b, const QString& footer) {
    ReturnsPage page;
    page.title1 = title1;
    page.title2 = title2;
    QStringList head;
    for (int c = 0; c < int(ReturnsColumn::Count); ++c)
        head << ReturnsModel::header(ReturnsColumn(c));
    page.table.push_back(head);
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < int(ReturnsColumn::Count); ++c)
            cells << model.text(r, ReturnsColumn(c));
        page.table.push_back(cells);
    }
    page.overTime = a.chartData();
    page.valueChange = b.chartData();
    page.footer = footer;
    return page;
}

} // namespace

// Landscape is set before setup(), so the choices made there start from it. When setup() returns
// false nothing is printed and no error is shown here.
void ReturnsWindow::print() {
    std::unique_ptr<QPrinter> printer = d_->in.printer->makePrinter();
    printer->setPageOrientation(QPageLayout::Landscape);
    if (!d_->in.printer->setup(this, *printer))
        return;
    printer->setDocName(QStringLiteral("Returns"));
    QString error;
    if (!PrintReturnsPage(pageOf(*d_->model, d_->title1->text(), d_->title2->text(), *d_->overTime,
                                 *d_->valueChange, d_->in.footerNotice),
                          printer.get(), &error))
        d_->in.dialogs->error(this, error);
}

void ReturnsWindow::exportPdf() {
    const QString file =
        chosenFile(this, d_->in, QStringLiteral("Export Returns"), QStringLiteral("Returns.pdf"),
                   QStringLiteral("PDF document (*.pdf)"), QStringLiteral("pdf"));
    if (file.isEmpty())
        return;
    QPrinter printer(QPrinter::HighResolution);
    // Set outright, so the output is a PDF whatever suffix the file name has.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setDocName(QStringLiteral("Returns"));
    QString error;
    if (!PrintReturnsPage(pageOf(*d_->model, d_->title1->text(), d_->title2->text(), *d_->overTime,
                                 *d_->valueChange, d_->in.footerNotice),
                          &printer, &error))
        d_->in.dialogs->error(this, error);
}

void OpenReturnsWindow(QWidget* parent, AppState& state, const ChartRequest& request,
                       const QString& title, bool view3D) {
    ReturnsWindowInput in;
    {
        // Covers the read alone; the scope ends before the window is made.
        BusyCursor busy;
        in.request = request;
        in.read = ReadReturnsEntries(state.AdsConn, in.request);
    }
    in.title = title;
    in.view3D = view3D;
    in.dialogs = state.seams.dialogs;
    in.printer = state.seams.printer;
    in.dataDir = state.DataDir;
    in.footerNotice = state.settings.footerNotice;
    auto* window = new ReturnsWindow(parent, std::move(in));
    // show() returns at once, so this function cannot delete the window itself; the attribute
    // makes it go when it is closed.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
}

} // namespace quor
