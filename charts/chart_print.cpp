// Printing the chart shown on one page, and saving it as a picture or document file.

#include "app/tformquor.h"
#include "charts/chartwidget.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPrinter>

using namespace quor;

namespace {

bool isPieKind(const QString& kind) {
    return kind == QLatin1String("AllPie") || kind == QLatin1String("WorkPie");
}

} // namespace

void TFormQuor::BtnChartPrintClick(QObject* sender) {
    if (ChartKind.isEmpty())
        return;
    std::unique_ptr<QPrinter> printer = seams_.printer->makePrinter();
    printer->setPageOrientation(BGChartPrintDirLandscape->down() ? QPageLayout::Landscape
                                                                 : QPageLayout::Portrait);
    if (!seams_.printer->setup(this, *printer))
        return;
    // The user may have turned the page in the dialog.
    if (printer->pageLayout().orientation() == QPageLayout::Landscape)
        BGChartPrintDirLandscape->press();
    else
        BGChartPrintDirPortrait->press();

    ChartWidget* chart = isPieKind(ChartKind) ? ChartPie : ChartCurrent;
    chart->setFontSizes(ChartFontSizes::print());
    chart->setFooter(QString());
    chart->setFooter(settings_.footerNotice);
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
    ChartWidget* chart = !ChartPie->isHidden()       ? ChartPie
                         : !ChartCurrent->isHidden() ? ChartCurrent
                                                     : nullptr;
    if (!chart)
        return;
    QString fileName = seams_.dialogs->saveFileName(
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
