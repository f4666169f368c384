#pragma once
// The plain description of one chart: what the renderer draws. It knows nothing of tables or
// windows; the chart page fills it from the working table and hands it to a ChartWidget, to the
// printer or to an export.

#include <QColor>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace quor {

enum class SeriesKind {
    Bar,        // one bar per point; several bar series stand side by side
    Line,       // a line through the points, with point markers
    StackedBar, // bars stacked per X value (positive parts upwards, negative parts downwards)
    Pie,        // one slice per point; a chart with a pie series draws that series alone
};

// What a point's mark reads when the series has no mark-text callback.
enum class MarkStyle {
    Value,        // the point's value in the value format
    Percent,      // the point's share of the series total in the percent format
    LabelPercent, // the point's X label, a space, and its share in the percent format
};

// Which lines the legend holds.
enum class LegendStyle {
    Automatic, // one line per slice on a pie or when there is a single series, else per series
    Series,    // one line per series
    Values,    // one line per point of the first series
};

enum class LegendTextStyle {
    Plain,      // the text alone
    RightValue, // the text, and the value right-aligned after it (value lines only)
};

// Font sizes in points. A printed chart has its own sizes, smaller against the screen's 8, which
// printing grows with the page (printedFontSizes); the caller sets the print sizes before
// printing and the screen sizes again afterwards.
struct ChartFontSizes {
    double title = 10;
    double axisLabels = 8;
    double legend = 8;
    double marks = 8;
    double footer = 8;

    static ChartFontSizes screen() { return {}; }
    static ChartFontSizes print() { return {10, 4, 6, 4, 2}; }
    bool operator==(const ChartFontSizes&) const = default;
};

struct ChartSeries {
    SeriesKind kind = SeriesKind::Bar;
    QString title;
    QStringList xLabels;         // label of point i on the horizontal axis (or of slice i)
    std::vector<double> xValues; // X of point i; where missing, point i stands at i + 1
    std::vector<double> yValues; // value of point i; NaN and infinities are left out
    bool marksVisible = false;
    MarkStyle markStyle = MarkStyle::Value;
    // When set, gives the mark text of point i (counted from 0) in place of the mark style.
    std::function<QString(int)> markText;
    QColor color; // invalid: the next colour of the chart's palette
    // What the title stands for (an account's name), shown in the tooltips of the legend entry
    // and of the points; empty: the title alone.
    QString name;
    // Per point (pie slices, lines of a legend of values): the colour, where valid, in place of
    // the palette's, and the name shown in the point's tooltip beside its label.
    std::vector<QColor> pointColors;
    QStringList pointNames;
};

struct ChartData {
    QString title1; // first title line (bold)
    QString title2; // second title line
    std::vector<ChartSeries> series;

    bool legendVisible = true;
    LegendStyle legendStyle = LegendStyle::Automatic;
    LegendTextStyle legendTextStyle = LegendTextStyle::RightValue;

    // Number patterns: '#' optional digit, '0' required digit, ',' thousands grouping, '.'
    // decimal point; anything before or after is copied. The percent format is applied to the
    // percentage (0 to 100), so "##0.00%" gives "12.50%".
    QString valueFormat = QStringLiteral("#,##0.00");
    QString percentFormat = QStringLiteral("##0.00%");
    QLocale locale; // separators of the formats; the program's default locale unless set

    ChartFontSizes fontSizes;
    QString fontFamily = QStringLiteral("Liberation Sans");
    QString footer; // one line at the foot, italic and left-aligned; empty: none

    bool view3D = true;
    int depthPercent = 15; // 3D depth as a percentage of the plot's smaller side
    int obliqueAngle = 45; // 3D: direction of the depth, degrees above the horizontal
    int pieRotation = 0;   // degrees counter-clockwise from three o'clock where slice 0 starts

    QColor background = Qt::white;
    QColor backWall = Qt::white;

    // True when there is nothing at all to draw: no series, no title and no footer.
    bool isEmpty() const {
        return series.empty() && title1.isEmpty() && title2.isEmpty() && footer.isEmpty();
    }
};

// Colour number i of the chart palette: twelve clearly distinct colours, then the same in three
// other shades, 48 in all before they repeat; every one reads on white with a contrast of 3:1 or
// more. A series (or slice) without a colour of its own takes the one of its position; the chart
// page gives each category and account the one its label picks (chartidentity.h), so that it
// keeps its colour in every chart.
QColor chartPaletteColor(int i);
// The colour's contrast against white as the accessibility guidelines measure it (1 to 21).
double chartContrastOnWhite(const QColor& color);

// Formats a value with a number pattern as described above. Non-finite values give "".
QString formatChartNumber(double value, const QString& pattern, const QLocale& locale);

// A number pattern read once, for formatting many values alike (hundreds of value marks):
// format(v) gives what formatChartNumber(v, pattern, locale) gives.
class ChartNumberFormat {
public:
    ChartNumberFormat(const QString& pattern, const QLocale& locale);
    QString format(double value) const;

private:
    QString prefix_, suffix_;
    int minDecimals_ = 0, maxDecimals_ = 0;
    QLocale locale_;
    QString dot_, zero_, minus_;
};

} // namespace quor
