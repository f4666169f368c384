// Printing the chart shown on one page, and saving it as a picture or document file.

#include "charts/charts_page.h"

#include "charts/chartexport.h"
#include "charts/charts_page_p.h"
#include "charts/chartwidget.h"
#include "ui/appstate.h"
#include "ui/pagehost.h"
#include "ui/widgets.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPrinter>

using namespace quor;

namespace {

// The chart on screen, or nullptr when none is: every change of its data hides it, and a
// failed build leaves both hidden, so a chart shown is a chart that is current.
ChartWidget* shownChart(ChartWidget* pie, ChartWidget* current) {
    return !pie->isHidden() ? pie : !current->isHidden() ? current : nullptr;
}

} // namespace

void ChartsPage::BtnChartPrintClick(QObject* sender) {
    if (d_->ChartKind.isEmpty())
        return;
    // Like the export, printing acts only on the chart shown.
    ChartWidget* chart = shownChart(d_->ChartPie, d_->ChartCurrent);
    if (!chart)
        return;
    std::unique_ptr<QPrinter> printer = state_.seams.printer->makePrinter();
    printer->setPageOrientation(d_->BGChartPrintDirLandscape->down() ? QPageLayout::Landscape
                                                                     : QPageLayout::Portrait);
    if (!state_.seams.printer->setup(host_.boxParent(), *printer))
        return;
    // The user may have turned the page in the dialog.
    if (printer->pageLayout().orientation() == QPageLayout::Landscape)
        d_->BGChartPrintDirLandscape->press();
    else
        d_->BGChartPrintDirPortrait->press();

    chart->setFontSizes(ChartFontSizes::print());
    chart->setFooter(QString());
    chart->setFooter(state_.settings.footerNotice);
    printer->setDocName(chart->objectName());
    QString error;
    if (!chart->print(printer.get(), &error)) {
        // The chart keeps its print sizes and footer until it is next rebuilt.
        host_.ShowError(error);
        return;
    }
    chart->setFooter(QString());
    chart->setFontSizes(ChartFontSizes::screen());
    chart->update();
    RedrawChart(sender);
}

void ChartsPage::BtnChartExportClick(QObject*) {
    if (d_->ChartKind.isEmpty())
        return;
    ChartWidget* chart = shownChart(d_->ChartPie, d_->ChartCurrent);
    if (!chart)
        return;
    // Offered under the chart's titles, in the folder the last chart went to.
    const QDir folder(d_->exportFolder.isEmpty() ? QDir::homePath() : d_->exportFolder);
    QString fileName = state_.seams.dialogs->saveFileName(
        host_.boxParent(), QStringLiteral("Export Chart"),
        folder.filePath(chartFileName(chart->chartData())),
        QStringLiteral("PNG image (*.png);;SVG drawing (*.svg);;PDF document (*.pdf)"));
    if (fileName.isEmpty())
        return;
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += QStringLiteral(".png");
    QString error;
    if (!chart->exportTo(fileName, &error))
        return host_.ShowError(error);
    d_->exportFolder = QFileInfo(fileName).absolutePath();
}
