// Images, files and printed pages of a chart: all painted by the one renderer.

#include "charts/chartexport.h"
#include "charts/chartlayout.h"

#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <QSvgGenerator>

#include <cmath>

namespace quor {

namespace {

void setError(QString* error, const QString& text) {
    // Callers may pass a null `error` when they only need the result, so each failure path reports
    // through here instead of testing the pointer itself.
    if (error)
        *error = text;
}

// Document title written into SVG and PDF files. "Accounts" and "2026" give "Accounts — 2026";
// with one title missing the other stands alone, without the dash.
QString chartTitle(const ChartData& data) {
    QString t = data.title1;
    if (!data.title2.isEmpty())
        t += (t.isEmpty() ? QString() : QStringLiteral(" \u2014 ")) + data.title2;
    return t.isEmpty() ? QStringLiteral("Chart") : t;
}

// Characters no file name may hold on the desktops the program runs on.
bool unsafeInFileName(QChar c) {
    return c.unicode() < 0x20 || c.unicode() == 0x7f || QStringLiteral("/\\:*?\"<>|").contains(c);
}

} // namespace

QString chartFileName(const ChartData& data) {
    // The joining space goes again when either title is empty, and tabs or line breaks inside a
    // title become spaces here, before the control-character test could drop them.
    const QString titles = (data.title1 + QLatin1Char(' ') + data.title2).simplified();
    QString name;
    for (qsizetype i = 0; i < titles.size(); ++i) {
        if (!unsafeInFileName(titles[i])) {
            name += titles[i];
            continue;
        }
        // A run of them between two other characters ("12/31/2026") becomes one "-"; beside a
        // space ("Accounts: Values") it is left out.
        qsizetype end = i;
        while (end < titles.size() && unsafeInFileName(titles[end]))
            ++end;
        // Position i - 1 holds an allowed character, since the run starts at i. The two bounds
        // tests keep both lookups inside the text and drop a run at either end of it.
        if (i > 0 && end < titles.size() && !titles[i - 1].isSpace() && !titles[end].isSpace())
            name += QLatin1Char('-');
        // The loop's own ++i then lands on `end`, the first character after the run.
        i = end - 1;
    }
    // Leaving out a run between spaces puts two spaces side by side: "A / B" has become "A  B" and
    // is "A B" again after this.
    name = name.simplified();
    // Not hidden, not "." or "..", and no trailing dots or spaces, which some file systems drop.
    while (name.startsWith(QLatin1Char('.')) || name.startsWith(QLatin1Char('-')))
        name.remove(0, 1);
    // Short enough for every file system, cut between whole characters.
    constexpr qsizetype kMaxLength = 120;
    if (name.size() > kMaxLength) {
        qsizetype cut = kMaxLength;
        // A high surrogate as the last kept unit means the cut would split a pair, so the whole
        // pair goes and 119 units stay.
        if (name[cut - 1].isHighSurrogate())
            --cut;
        name.truncate(cut);
    }
    // Runs after the cut, which can itself leave a space or a dot at the end.
    while (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    if (name.isEmpty())
        name = QStringLiteral("Chart");
    return name + QStringLiteral(".png");
}

QImage renderChartImage(const ChartData& data, QSize size, double devicePixelRatio) {
    if (size.isEmpty())
        return {};
    // Zero, negative, infinite and NaN ratios count as 1, and 8 is the ceiling, which bounds the
    // memory an image can take.
    const double dpr = devicePixelRatio > 0 && std::isfinite(devicePixelRatio)
                           ? std::min(devicePixelRatio, 8.0)
                           : 1.0;
    // Rounded up so that a fractional ratio loses no edge: 101 logical pixels at 1.5 need 151.5,
    // so 152 are made.
    QImage image(QSize(int(std::ceil(size.width() * dpr)), int(std::ceil(size.height() * dpr))),
                 QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    // Set before the painter starts, so that the chart is laid out in logical pixels and the
    // painter scales it to the real ones.
    image.setDevicePixelRatio(dpr);
    image.fill(data.background.alpha() > 0 ? data.background : QColor(Qt::white));
    QPainter p(&image);
    paintChart(&p, data, QRectF(QPointF(0, 0), QSizeF(size)));
    p.end();
    return image;
}

// Only the text after the last dot counts, so "a.b.PDF" is a PDF. On false, `*format` is left as
// it was; a null `format` merely asks whether the suffix is known.
bool chartFileFormatFor(const QString& fileName, ChartFileFormat* format) {
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    ChartFileFormat f;
    if (suffix == QLatin1String("png"))
        f = ChartFileFormat::Png;
    else if (suffix == QLatin1String("svg"))
        f = ChartFileFormat::Svg;
    else if (suffix == QLatin1String("pdf"))
        f = ChartFileFormat::Pdf;
    else
        return false;
    if (format)
        *format = f;
    return true;
}

bool exportChart(const ChartData& data, QSize size, const QString& fileName, ChartFileFormat format,
                 QString* error, double devicePixelRatio) {
    if (size.isEmpty()) {
        setError(error, QStringLiteral("The chart has no size to export."));
        return false;
    }
    // Written through a save file, so that a failed export leaves any earlier file untouched.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        setError(error,
                 QStringLiteral("Could not write \"%1\": %2").arg(fileName, file.errorString()));
        return false;
    }
    // Stays false unless a branch below finishes its drawing, so a painter that cannot begin ends
    // in the same failure path as an empty image.
    bool painted = false;
    switch (format) {
    case ChartFileFormat::Png: {
        const QImage image = renderChartImage(data, size, devicePixelRatio);
        painted = !image.isNull() && image.save(&file, "PNG");
        break;
    }
    case ChartFileFormat::Svg: {
        QSvgGenerator svg;
        svg.setOutputDevice(&file);
        // Size, view box and 96 dots to the inch together make one SVG unit one logical pixel.
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setResolution(96);
        svg.setTitle(chartTitle(data));
        svg.setDescription(QStringLiteral("Chart drawn by Quorbook"));
        QPainter p;
        if (p.begin(&svg)) {
            paintChart(&p, data, QRectF(QPointF(0, 0), QSizeF(size)));
            painted = p.end();
        }
        break;
    }
    case ChartFileFormat::Pdf: {
        // One page the size of the chart (at 96 pixels to the inch), drawn as vectors.
        QPdfWriter pdf(&file);
        pdf.setTitle(chartTitle(data));
        pdf.setCreator(QStringLiteral("Quorbook"));
        pdf.setResolution(1200);
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        // A pixel is 72/96 = 0.75 points: a chart 400 pixels wide gets a 300-point page, which is
        // 5000 dots at 1200 to the inch. ExactMatch keeps the size from being swapped for a nearby
        // standard one.
        pdf.setPageSize(QPageSize(QSizeF(size.width() * 0.75, size.height() * 0.75),
                                  QPageSize::Point, QString(), QPageSize::ExactMatch));
        QPainter p;
        if (p.begin(&pdf)) {
            // Read only after resolution, margins and page size are set, since all three decide
            // these dots.
            const QRectF page(0, 0, pdf.width(), pdf.height());
            if (data.background.alpha() > 0)
                p.fillRect(page, data.background);
            paintChart(&p, data, page);
            painted = p.end();
        }
        break;
    }
    }
    if (!painted) {
        file.cancelWriting();
        setError(
            error,
            QStringLiteral("Could not write \"%1\": the chart could not be drawn.").arg(fileName));
        return false;
    }
    // The target file is replaced only here, so a write error such as a full disk can still
    // surface after the drawing succeeded.
    if (!file.commit()) {
        setError(error,
                 QStringLiteral("Could not write \"%1\": %2").arg(fileName, file.errorString()));
        return false;
    }
    return true;
}

bool exportChart(const ChartData& data, QSize size, const QString& fileName, QString* error,
                 double devicePixelRatio) {
    ChartFileFormat format;
    // An unknown suffix fails before any file is opened, and `format` is read only once it has
    // been set.
    if (!chartFileFormatFor(fileName, &format)) {
        setError(error, QStringLiteral("Charts can be saved as PNG, SVG or PDF files."));
        return false;
    }
    return exportChart(data, size, fileName, format, error, devicePixelRatio);
}

ChartFontSizes printedFontSizes(const ChartFontSizes& sizes, QSizeF printed) {
    constexpr double kReferencePoints = 2.4 * 72;
    const double side = std::min(printed.width(), printed.height());
    // For a printed area of 576 by 756 points the scale is 576 / 172.8 = 3.33, so a 2-point footer
    // becomes 6.67 points. An empty or non-finite area leaves the sizes unchanged.
    const double scale = side > 0 && std::isfinite(side) ? side / kReferencePoints : 1.0;
    return {sizes.title * scale, sizes.axisLabels * scale, sizes.legend * scale,
            sizes.marks * scale, sizes.footer * scale};
}

bool printChart(const ChartData& data, QPrinter* printer, QString* error) {
    if (!printer) {
        setError(error, QStringLiteral("There is no printer."));
        return false;
    }
    QPainter p;
    if (!p.begin(printer)) {
        printer->abort();
        setError(error, QStringLiteral("The printer could not be started."));
        return false;
    }
    // The page's printable area, from its corner to its last pixel.
    const QRectF page(0, 0, printer->width() - 1, printer->height() - 1);
    // The sizes are grown in a copy, so printing the same chart twice does not grow them twice.
    // They need the page in points, while the painting rectangle is in device pixels.
    ChartData printed = data;
    printed.fontSizes = printedFontSizes(data.fontSizes, printer->pageRect(QPrinter::Point).size());
    paintChart(&p, printed, page);
    if (!p.end()) {
        printer->abort();
        setError(error, QStringLiteral("The chart could not be printed."));
        return false;
    }
    return true;
}

} // namespace quor
