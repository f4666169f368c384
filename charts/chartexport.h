#pragma once
// Drawing a chart away from the screen: into an image, to PNG, SVG and PDF files, and onto a
// printer page.

#include "charts/chartdata.h"

#include <QImage>
#include <QSize>

class QPrinter;

namespace quor {

// The chart drawn over a white (background-coloured) image of `size` logical pixels at
// `devicePixelRatio` (2 gives an image twice as sharp that displays at the same size).
QImage renderChartImage(const ChartData& data, QSize size, double devicePixelRatio = 1.0);

enum class ChartFileFormat { Png, Svg, Pdf };

// The name a saved chart is offered under: its titles with what a file name may not hold
// dropped (a slash between two characters, as in a date, becomes "-"), ending in ".png";
// "Chart.png" when the titles leave nothing.
QString chartFileName(const ChartData& data);

// The format a file name asks for by its suffix (case-insensitive); false when it is none of
// .png, .svg and .pdf.
bool chartFileFormatFor(const QString& fileName, ChartFileFormat* format);

// Writes the chart as it appears at `size` logical pixels: PNG at `devicePixelRatio`, SVG and
// PDF as vector drawings whose page is the chart. On failure returns false and, when `error` is
// given, says why.
bool exportChart(const ChartData& data, QSize size, const QString& fileName, ChartFileFormat format,
                 QString* error = nullptr, double devicePixelRatio = 1.0);
// As above, with the format taken from the file name's suffix.
bool exportChart(const ChartData& data, QSize size, const QString& fileName,
                 QString* error = nullptr, double devicePixelRatio = 1.0);

// The font sizes of a chart printed over `printed` (its size in points): the chart's own sizes,
// which are for a chart 2.4 inches on its shorter side, grown in proportion to the printed
// chart, so that the print sizes' 2-point footer reads at 6 points or more on a letter or A4 page.
ChartFontSizes printedFontSizes(const ChartFontSizes& sizes, QSizeF printed);

// Prints the chart on one page of an already set-up printer, stretched over the page's printable
// area, its text grown with it (printedFontSizes). On failure the job is aborted, false is
// returned and `error` says why.
bool printChart(const ChartData& data, QPrinter* printer, QString* error = nullptr);

} // namespace quor
