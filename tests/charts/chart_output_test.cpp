// The chart leaving the renderer: PNG, SVG and PDF files, a printed page, and the widget on the
// chart page (painting, in-place settings, legend scrolling, tooltips, export).

#include "chart_support.h"
#include "charts/chartwidget.h"

#include <QCoreApplication>
#include <QFile>
#include <QHelpEvent>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QToolTip>
#include <QWheelEvent>

#include <QPageLayout>
#include <QPageSize>
#include <gtest/gtest.h>

#include <cmath>

using namespace quor;
using namespace quor::test;

namespace {

// Two series of four bars, drawn in 3D. The tooltip test below counts on the 30 in Series 2's
// third place, so a change to these values has to be made there too.
ChartData barsWithLegend() {
    return chart({series(SeriesKind::Bar, {120, 80, 160, 60}, QStringLiteral("Series 1")),
                  series(SeriesKind::Bar, {90, -40, 30, 75}, QStringLiteral("Series 2"))},
                 true);
}

// The page size of a one-page PDF, in points.
QSizeF mediaBox(const QByteArray& pdf) {
    // Matches only a box that starts at 0 0 with single spaces between the numbers. Latin-1 turns
    // each byte into one character, so the PDF's binary parts cannot upset the search. Without a
    // match the default QSizeF of -1 x -1 comes back, which equals no real page size, so the
    // caller's comparison fails.
    const QRegularExpression re(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]"));
    const auto m = re.match(QString::fromLatin1(pdf));
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

QByteArray readAll(const QString& file) {
    QFile f(file);
    // A file that cannot be opened reads as empty, so a missing export shows up in the callers'
    // content checks and not here.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// ---- Files -------------------------------------------------------------------------------

TEST(ChartExport, PngHoldsThePictureAtTheAskedDensity) {
    QTemporaryDir dir;
    const ChartData d = barsWithLegend();
    QString error;
    const QString one = dir.filePath(QStringLiteral("chart.png"));
    ASSERT_TRUE(exportChart(d, kSize, one, &error)) << error.toStdString();
    // Images of different pixel formats compare as unequal, and the PNG reader picks its own
    // format, so the picture is brought to ARGB32 before the exact comparison.
    const QImage read = QImage(one).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(read, render(d));

    // The suffix in capitals has to select PNG as well. The scale of 2 doubles both sides, so a
    // chart of 900 x 560 becomes a picture of 1800 x 1120.
    const QString two = dir.filePath(QStringLiteral("CHART2X.PNG"));
    ASSERT_TRUE(exportChart(d, kSize, two, &error, 2.0)) << error.toStdString();
    EXPECT_EQ(QImage(two).size(), kSize * 2);
}

TEST(ChartExport, SvgDrawsTheSamePictureAsVectors) {
    QTemporaryDir dir;
    const ChartData d = barsWithLegend();
    const QString file = dir.filePath(QStringLiteral("chart.svg"));
    QString error;
    ASSERT_TRUE(exportChart(d, kSize, file, &error)) << error.toStdString();
    const QByteArray text = readAll(file);
    EXPECT_TRUE(text.contains("<svg"));
    // The titles and names have to stay text in the SVG and not become outlines. The > and <
    // around the second name ask for it as the whole content of one element, neither split nor
    // elided.
    EXPECT_TRUE(text.contains("All Accounts: Values"));
    EXPECT_TRUE(text.contains(">Series 2<"));

    QSvgRenderer svg(file);
    ASSERT_TRUE(svg.isValid());
    EXPECT_EQ(svg.viewBox(), QRect(QPoint(0, 0), kSize));
    QImage drawn(kSize, QImage::Format_ARGB32);
    // The pixels of a new QImage are uninitialised and would show wherever the SVG paints nothing.
    drawn.fill(Qt::white);
    {
        // The inner block ends the painter before the picture is read for the comparison.
        QPainter p(&drawn);
        svg.render(&p, QRectF(QPointF(0, 0), QSizeF(kSize)));
    }
    const QImage png = render(d);
    // The SVG goes through another renderer, whose smoothing of edges and text need not match to
    // the pixel, so a small mean difference is allowed.
    EXPECT_LT(meanDifference(drawn, png), 3.0);
    QImage white(kSize, QImage::Format_ARGB32);
    white.fill(Qt::white);
    EXPECT_GT(meanDifference(white, png), 3.0); // the bound above tells pictures apart
}

TEST(ChartExport, PdfIsOnePageTheSizeOfTheChart) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("chart.pdf"));
    QString error;
    ASSERT_TRUE(exportChart(barsWithLegend(), kSize, file, &error)) << error.toStdString();
    const QByteArray pdf = readAll(file);
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    // 900 x 560 pixels at 96 to the inch are 675 x 420 points.
    EXPECT_EQ(mediaBox(pdf), QSizeF(675, 420));
    // "/Type /Page" is also the start of "/Type /Pages", the page tree's entry, so the first count
    // takes in both. One page under one tree node gives 2 - 1 = 1.
    EXPECT_EQ(pdf.count("/Type /Page") - pdf.count("/Type /Pages"), 1);
}

TEST(ChartExport, FailuresSayWhyAndLeaveNoFile) {
    QTemporaryDir dir;
    const ChartData d = barsWithLegend();
    QString error;
    EXPECT_FALSE(exportChart(d, kSize, dir.filePath(QStringLiteral("chart.bmp")), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("PNG, SVG or PDF")));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("chart.bmp"))));

    // Cleared so that the next check cannot pass on the message of the failure before it.
    error.clear();
    const QString missing = dir.filePath(QStringLiteral("no/such/folder/chart.png"));
    EXPECT_FALSE(exportChart(d, kSize, missing, &error));
    EXPECT_TRUE(error.contains(missing));

    error.clear();
    // Here the format and the folder are good and only the width of 0 is wrong, so the refusal has
    // to come from the size, and before a file is created.
    EXPECT_FALSE(exportChart(d, QSize(0, 10), dir.filePath(QStringLiteral("c.png")), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("c.png"))));
}

TEST(ChartExport, TheOfferedFileNameIsTheTitlesMadeSafe) {
    // One character of four UTF-8 bytes, which QString holds as two units. After 119 x's its
    // halves would be units 120 and 121, so a plain cut at 120 would keep half a character. The
    // last case expects it dropped whole, leaving 119.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    // The expected names show the rules: the two titles are joined by a space, a forbidden
    // character between letters or digits becomes a dash ("01/01" to "01-01"), one at the edge of
    // a word disappears ("Accounts:" to "Accounts"), and dots at either end go. When nothing is
    // left the name is "Chart".
    struct {
        QString title1, title2, name;
    } cases[] = {
        {"All Accounts: Values", "01/01/2015 to 12/31/2026",
         "All Accounts Values 01-01-2015 to 12-31-2026.png"},
        {"Retirement*? <IRA>|", "", "Retirement IRA.png"},
        {"A*B?C\\D", "", "A-B-C-D.png"},
        {"../../etc/passwd", "", "etc-passwd.png"},
        {"Tab\tand\nnew line", "", "Tab and new line.png"},
        {"Dots at the end...", "", "Dots at the end.png"},
        {"", "", "Chart.png"},
        {" :/ ", "...", "Chart.png"},
        {QString(130, QLatin1Char('x')), "", QString(120, QLatin1Char('x')) + ".png"},
        {QString(119, QLatin1Char('x')) + emoji + "tail", "",
         QString(119, QLatin1Char('x')) + ".png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.title1 + " | " + c.title2).toStdString());
        ChartData d;
        d.title1 = c.title1;
        d.title2 = c.title2;
        const QString name = chartFileName(d);
        EXPECT_EQ(name, c.name);
        // Checked apart from the table, so that a wrong expected name cannot let a forbidden
        // character through.
        for (QChar bad : QStringLiteral("/\\:*?\"<>|\t\n"))
            EXPECT_FALSE(name.contains(bad)) << name.toStdString();
    }
}

TEST(ChartExport, PrintSizesGrowWithThePrintedChart) {
    // On letter and A4, either way round, with the PDF printer's narrow margins or a desk
    // printer's half inch, the print sizes' footer comes to 6 points or more; every size keeps
    // its ratio to the others; a page twice as large doubles them.
    struct {
        const char* name;
        QPageSize::PageSizeId paper;
        QPageLayout::Orientation orientation;
        double marginPoints; // -1: the printer's own
    } cases[] = {
        {"letter", QPageSize::Letter, QPageLayout::Portrait, -1},
        {"letter landscape", QPageSize::Letter, QPageLayout::Landscape, -1},
        {"A4", QPageSize::A4, QPageLayout::Portrait, -1},
        {"A4 landscape", QPageSize::A4, QPageLayout::Landscape, -1},
        {"A4, half-inch margins", QPageSize::A4, QPageLayout::Portrait, 36},
        {"letter landscape, half-inch margins", QPageSize::Letter, QPageLayout::Landscape, 36},
    };
    const ChartFontSizes print = ChartFontSizes::print();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(c.paper));
        printer.setPageOrientation(c.orientation);
        if (c.marginPoints >= 0)
            printer.setPageMargins(
                QMarginsF(c.marginPoints, c.marginPoints, c.marginPoints, c.marginPoints),
                QPageLayout::Point);
        // The area inside the margins, in points. Letter landscape is 792 x 612, so half-inch
        // margins leave 720 x 540.
        const QSizeF area = printer.pageRect(QPrinter::Point).size();
        const ChartFontSizes s = printedFontSizes(print, area);
        EXPECT_GE(s.footer, 6.0);
        EXPECT_LE(s.footer, 7.5) << "not larger than it needs to be";
        // The factor the footer was scaled by. The other sizes have to carry the same one, or the
        // printed chart would lose the proportions of the sizes passed in.
        const double k = s.footer / print.footer;
        EXPECT_DOUBLE_EQ(s.axisLabels, print.axisLabels * k);
        EXPECT_DOUBLE_EQ(s.legend, print.legend * k);
        EXPECT_DOUBLE_EQ(s.marks, print.marks * k);
        EXPECT_DOUBLE_EQ(s.title, print.title * k);
        // Both sides are doubled, not the surface. The sizes have to follow in a straight line,
        // with no fixed cap: a footer of 6.5 would become 13.
        const ChartFontSizes twice = printedFontSizes(print, area * 2);
        EXPECT_DOUBLE_EQ(twice.footer, s.footer * 2);
    }
}

TEST(ChartExport, PrintsOnePageOnAPrinter) {
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    // PDF output lets the test print to a file without a real printer.
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString file = dir.filePath(QStringLiteral("printed.pdf"));
    printer.setOutputFileName(file);
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setDocName(QStringLiteral("ChartCurrent"));
    ChartData d = barsWithLegend();
    d.fontSizes = ChartFontSizes::print();
    d.footer = QStringLiteral("Quorbook notice");
    QString error;
    // The file is read right after this call, so printChart has to have finished the document by
    // the time it returns.
    ASSERT_TRUE(printChart(d, &printer, &error)) << error.toStdString();
    const QByteArray pdf = readAll(file);
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_EQ(pdf.count("/Type /Page") - pdf.count("/Type /Pages"), 1);
    const QSizeF page = mediaBox(pdf);
    EXPECT_GT(page.width(), page.height()); // landscape

    // The page is laid out at the printer's resolution: lines and depth scale with it.
    const ChartLayout L =
        layoutChart(d, QRectF(0, 0, printer.width() - 1, printer.height() - 1), &printer);
    // The unit is 1 at 96 dots to the inch. A printer of 1200 would give 12.5, so a line one unit
    // wide keeps its thickness on paper.
    EXPECT_NEAR(L.unit, printer.logicalDpiY() / 96.0, 1e-9);
    EXPECT_EQ(L.footer.text, d.footer);

    EXPECT_FALSE(printChart(d, nullptr, &error));
    EXPECT_FALSE(error.isEmpty());
}

// ---- The widget --------------------------------------------------------------------------

TEST(ChartWidgetTest, PaintsWhatTheRendererPaints) {
    ChartWidget w;
    w.resize(kSize);
    const ChartData d = barsWithLegend();
    w.setChartData(d);
    // grab() paints the widget without it being shown. Its picture is in device pixels, so the
    // size check below holds at a device pixel ratio of 1.
    const QImage shown = w.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(shown.size(), kSize);
    EXPECT_EQ(shown, render(d));
    EXPECT_EQ(w.toImage(1.0).convertToFormat(QImage::Format_ARGB32), shown);

    // 3D, rotation, fonts and footer change the chart in place.
    w.setView3D(false);
    EXPECT_FALSE(w.chartData().view3D);
    // Shows that the switch alters the picture at all. Without this, the match with the flat
    // rendering further down would say little about the setter.
    EXPECT_NE(w.grab().toImage().convertToFormat(QImage::Format_ARGB32), shown);
    ChartData flat = d;
    flat.view3D = false;
    EXPECT_EQ(w.grab().toImage().convertToFormat(QImage::Format_ARGB32), render(flat));

    const ChartFontSizes screen = w.fontSizes();
    w.setFontSizes(ChartFontSizes::print());
    w.setFooter(QStringLiteral("notice"));
    EXPECT_EQ(w.chartLayout().footer.text, QStringLiteral("notice"));
    w.setFontSizes(screen);
    w.setFooter(QString());
    // With the sizes and the footer put back, the picture has to be the earlier one to the pixel,
    // so neither setter may leave anything behind.
    EXPECT_EQ(w.grab().toImage().convertToFormat(QImage::Format_ARGB32), render(flat));

    w.clearChart();
    EXPECT_TRUE(w.chartLayout().empty);
    w.grab(); // nothing to paint is fine
}

// The widget keeps the other view ready once it is idle; whatever changed before a switch, the
// switch shows exactly what the renderer paints for the chart as it now stands.
TEST(ChartWidgetTest, ASwitchAfterAnyChangeShowsTheChartAsItNowStands) {
    const ChartData bars = barsWithLegend();
    ChartData pie = chart({series(SeriesKind::Pie, {50, 30, 20})}, true);
    struct Case {
        const char* change;
        ChartData start;
        // Makes the same change to the widget and to the expected data, from which render() then
        // paints the reference. A case that changed only one of them would fail.
        std::function<void(ChartWidget&, ChartData&)> apply;
    } cases[] = {
        {"nothing", bars, [](ChartWidget&, ChartData&) {}},
        {"new data", bars,
         [](ChartWidget& w, ChartData& d) {
             d = chart({series(SeriesKind::Line, {1, 4, 2, 8}, QStringLiteral("L"))}, true);
             w.setChartData(d);
         }},
        {"footer", bars,
         [](ChartWidget& w, ChartData& d) {
             d.footer = QStringLiteral("notice");
             w.setFooter(d.footer);
         }},
        {"font sizes", bars,
         [](ChartWidget& w, ChartData& d) {
             d.fontSizes = ChartFontSizes::print();
             w.setFontSizes(d.fontSizes);
         }},
        {"pie rotation", pie,
         [](ChartWidget& w, ChartData& d) {
             d.pieRotation = 120;
             w.setPieRotation(120);
         }},
    };
    for (const Case& c : cases) {
        ChartWidget w;
        w.resize(kSize);
        w.show();
        ChartData expected = c.start;
        w.setChartData(expected);
        // Paints the current view first, so that at the time of the change both views may already
        // be held as finished pictures.
        w.grab();
        QCoreApplication::processEvents(); // the other view is prepared now
        c.apply(w, expected);
        // Goes to the other view and then back, so a picture left over from before the change is
        // caught in either one. From a 3D start the order is flat, then 3D.
        for (bool view3D : {!expected.view3D, expected.view3D}) {
            w.setView3D(view3D);
            expected.view3D = view3D;
            EXPECT_EQ(w.grab().toImage().convertToFormat(QImage::Format_ARGB32), render(expected))
                << c.change << (view3D ? ", 3D" : ", flat");
            // Gives the widget another idle moment, so the switch back may also be served from a
            // view prepared ahead.
            QCoreApplication::processEvents();
        }
    }
}

// The other view is painted ahead while the window is idle only for charts that paint within
// a frame; a larger chart paints it when the user switches to it.
TEST(ChartWidgetTest, TheOtherViewIsPaintedAheadOnlyForChartsThatPaintWithinAFrame) {
    struct Case {
        const char* name;
        int seriesCount, points;
        bool ahead;
    } cases[] = {
        {"a few series", 3, 5, true},
        {"at the bound", 100, 200, true},
        {"past the bound", 101, 200, false},
    };
    for (const Case& c : cases) {
        std::vector<ChartSeries> all;
        for (int s = 0; s < c.seriesCount; ++s) {
            std::vector<double> y;
            for (int i = 0; i < c.points; ++i)
                y.push_back(50 + (s * 7 + i * 3) % 40);
            all.push_back(series(SeriesKind::StackedBar, y, QStringLiteral("S%1").arg(s)));
        }
        // Ties the table to the constant: 100 x 200 = 20000 values have to be within the bound and
        // 101 x 200 = 20200 past it. If kIdleViewValues moves out of that range, the cases need
        // new counts.
        ASSERT_EQ(c.ahead, size_t(c.seriesCount * c.points) <= ChartWidget::kIdleViewValues)
            << c.name;
        ChartData d = chart(all, true);
        ChartWidget w;
        w.resize(kSize);
        w.show();
        w.setChartData(d);
        w.grab();
        // The view on show has been painted by grab(), so it is ready whatever the chart's size.
        EXPECT_TRUE(w.viewReady(true)) << c.name;
        QCoreApplication::processEvents();
        // Only the idle work run by processEvents() can have made the flat view ready, as nothing
        // has asked for it yet.
        EXPECT_EQ(w.viewReady(false), c.ahead) << c.name;
        // Asked for, the other view is painted as the renderer paints it, and kept.
        w.setView3D(false);
        d.view3D = false;
        EXPECT_EQ(w.grab().toImage().convertToFormat(QImage::Format_ARGB32), render(d)) << c.name;
        EXPECT_TRUE(w.viewReady(false)) << c.name;
    }
}

TEST(ChartWidgetTest, AResizedWidgetPaintsAtItsNewSize) {
    ChartWidget w;
    w.resize(kSize);
    w.show();
    ChartData d = barsWithLegend();
    w.setChartData(d);
    w.grab();
    // Lets the other view be prepared at the old size. The resize that follows has to discard it,
    // or the switch would show a picture of the wrong size.
    QCoreApplication::processEvents();
    const QSize smaller(600, 400);
    w.resize(smaller);
    w.setView3D(!d.view3D);
    // Has to come after the call above, which reads the old value to work out the view to switch
    // to.
    d.view3D = !d.view3D;
    EXPECT_EQ(w.grab().toImage().convertToFormat(QImage::Format_ARGB32), render(d, smaller));
}

TEST(ChartWidgetTest, PieRotatesInPlace) {
    ChartWidget w;
    w.resize(kSize);
    ChartData d = chart({series(SeriesKind::Pie, {50, 30, 20})}, true);
    w.setChartData(d);
    w.setPieRotation(90);
    EXPECT_EQ(w.pieRotation(), 90);
    // The rotation is the angle at which the first slice starts.
    EXPECT_NEAR(w.chartLayout().slices.front().startAngle, 90, 1e-9);
    d.pieRotation = 90;
    EXPECT_EQ(w.grab().toImage().convertToFormat(QImage::Format_ARGB32), render(d));
}

TEST(ChartWidgetTest, WheelOverALongLegendScrollsIt) {
    ChartWidget w;
    w.resize(kSize);
    std::vector<double> y;
    for (int i = 0; i < 300; ++i)
        y.push_back(i);
    // With a single line the legend lists its points, P1 to P300, and not the series.
    w.setChartData(chart({series(SeriesKind::Line, y, QStringLiteral("Overall"))}));
    const ChartLayout L = w.chartLayout();
    // The scrolling checks need a legend too long for the widget. If all the names fitted, there
    // would be nothing to scroll.
    ASSERT_FALSE(L.legendMore.text.isEmpty());

    // Qt counts 120 for one notch of a common wheel, negative when turned towards the user.
    // sendEvent() delivers at once, so the result can be checked on the next line.
    auto wheel = [&w](QPointF at, int delta) {
        QWheelEvent e(at, w.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&w, &e);
    };
    wheel(L.legendRect.center(), -120);
    // One notch moves three rows. The index counts from 0, so row 3 on top is the point named P4.
    EXPECT_EQ(w.legendFirst(), 3);
    EXPECT_EQ(w.chartLayout().legendItems.front().text.text, QStringLiteral("P4"));
    wheel(L.plotRect.center(), -120); // not over the legend
    EXPECT_EQ(w.legendFirst(), 3);
    // Two notches up would be six rows, from 3 to -3, so the scrolling has to stop at 0.
    wheel(L.legendRect.center(), 240);
    EXPECT_EQ(w.legendFirst(), 0);
    // Far past the end, scrolling stops where the last name is still the last row shown: the first
    // row plus the rows in view make 300.
    w.scrollLegend(100000);
    EXPECT_EQ(w.legendFirst() + int(w.chartLayout().legendItems.size()), 300);

    // A new chart starts at the top of its legend.
    w.setChartData(chart({series(SeriesKind::Line, y, QStringLiteral("Overall"))}));
    EXPECT_EQ(w.legendFirst(), 0);
}

TEST(ChartWidgetTest, TooltipNamesThePointUnderTheMouse) {
    ChartWidget w;
    w.resize(kSize);
    ChartData d = barsWithLegend();
    d.view3D = false;
    w.setChartData(d);
    w.show();
    const ChartLayout L = w.chartLayout();
    const ChartBox* target = nullptr;
    // Looks for the bar of Series 2's third value, as both indices count from 0. The pointer goes
    // into L, which has to outlive its use.
    for (const ChartBox& b : L.boxes)
        if (b.series == 1 && b.point == 2)
            target = &b;
    ASSERT_TRUE(target);
    const QPoint at = target->front.center().toPoint();
    // The event is sent directly, so the test need not wait for the mouse to rest over the bar.
    QHelpEvent help(QEvent::ToolTip, at, w.mapToGlobal(at));
    QCoreApplication::sendEvent(&w, &help);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Series 2\nP3: 30.00"));

    // The point is close to the widget's corner, outside any bar, so the hit test has to come back
    // empty.
    const auto hit = chartHitTest(d, L, QPointF(2, 2));
    EXPECT_FALSE(hit.has_value());
    EXPECT_EQ(w.accessibleDescription(),
              QStringLiteral("All Accounts: Values, 01/01/2007 to 12/31/2007"));

    // A slice names its share too.
    ChartSeries pie = series(SeriesKind::Pie, {300, 100});
    pie.xLabels = {QStringLiteral("Stocks"), QStringLiteral("Cash")};
    ChartData pieChart = chart({pie});
    pieChart.pieRotation = 90;
    w.setChartData(pieChart);
    const ChartLayout P = w.chartLayout();
    // Stocks has 300 of 400, or 270 degrees, and starts at the rotation of 90, so it runs to 360
    // and 135 lies well inside. Going halfway from the centre to the rim keeps the point clear of
    // the slice's edges.
    const QPoint inFirst = (P.pieCenter + (P.pieRimPoint(135) - P.pieCenter) * 0.5).toPoint();
    QHelpEvent overSlice(QEvent::ToolTip, inFirst, w.mapToGlobal(inFirst));
    QCoreApplication::sendEvent(&w, &overSlice);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Stocks: 300.00 (75.00%)"));
}

TEST(ChartWidgetTest, ExportsTheChartAsShown) {
    QTemporaryDir dir;
    ChartWidget w;
    // Not kSize, so the export has to take its size from the widget.
    w.resize(640, 400);
    w.setChartData(barsWithLegend());
    QString error;
    const QString file = dir.filePath(QStringLiteral("shown.png"));
    ASSERT_TRUE(w.exportTo(file, &error)) << error.toStdString();
    // The file has the widget's device pixels: 1280 x 800 at a ratio of 2. A ratio below 1 counts
    // as 1.
    EXPECT_EQ(QImage(file).size(), QSize(640, 400) * std::max(1.0, w.devicePixelRatioF()));
    EXPECT_TRUE(w.exportTo(dir.filePath(QStringLiteral("shown.svg")), &error));
    EXPECT_TRUE(w.exportTo(dir.filePath(QStringLiteral("shown.pdf")), &error));
    EXPECT_FALSE(w.exportTo(dir.filePath(QStringLiteral("shown.txt")), &error));
}
