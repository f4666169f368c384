// Printing the chart shown on one page, and saving it as a picture or document file.

#include "app/tformquor.h"
#include "charts/chartwidget.h"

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

void TFormQuor::BtnChartPrintClick(QObject* sender) {
    if (ChartKind.isEmpty())
        return;
    // Like the export, printing acts only on the chart shown.
    ChartWidget* chart = shownChart(ChartPie, ChartCurrent);
    if (!chart)
        return;
    std::unique_ptr<QPrinter> printer = state_.seams.printer->makePrinter();
    printer->setPageOrientation(BGChartPrintDirLandscape->down() ? QPageLayout::Landscape
                                                                 : QPageLayout::Portrait);
    if (!state_.seams.printer->setup(this, *printer))
        return;
    // The user may have turned the page in the dialog.
    if (printer->pageLayout().orientation() == QPageLayout::Landscape)
        BGChartPrintDirLandscape->press();
    else
        BGChartPrintDirPortrait->press();

    chart->setFontSizes(ChartFontSizes::print());
    chart->setFooter(QString());
    chart->setFooter(state_.settings.footerNotice);
    printer->setDocName(chart->objectName());
    QString error;
    if (!chart->print(printer.get(), &error)) {
        // The chart keeps its print sizes and footer until it is next rebuilt.
        ShowError(error);
        return;
    }
    chart->setFooter(QString());
    chart->setFontSizes(ChartFontSizes::screen());
    chart->update();
    RedrawChart(sender);
}

void TFormQuor::BtnChartExportClick(QObject*) {
    if (ChartKind.isEmpty())
        return;
    ChartWidget* chart = shownChart(ChartPie, ChartCurrent);
    if (!chart)
        return;
    QString fileName = state_.seams.dialogs->saveFileName(
        this, QStringLiteral("Export Chart"), QDir::home().filePath(QStringLiteral("Chart.png")),
        QStringLiteral("PNG image (*.png);;SVG drawing (*.svg);;PDF document (*.pdf)"));
    if (fileName.isEmpty())
        return;
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += QStringLiteral(".png");
    QString error;
    if (!chart->exportTo(fileName, &error))
        ShowError(error);
}
