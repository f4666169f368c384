// The returns page: titles at the top, the table as a grid of text, the two charts below it side
// by side, and the footer notice at the foot.

#include "returns/returns_print.h"

#include "charts/chartlayout.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>

namespace quor {

namespace {

// Draws the table from `top` across `width`; returns where it ends. Rows that do not fit above
// `bottom` are left out, with a last line that says how many.
double paintTable(QPainter& p, const std::vector<QStringList>& table, double left, double top,
                  double width, double bottom) {
    if (table.empty())
        return top;
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(7);
    p.setFont(font);
    const QFontMetricsF fm(font, p.device());
    const double line = fm.height() * 1.25;
    const int columns = int(table.front().size());
    // The first column takes twice the room of the others.
    const double unit = width / (columns + 1);
    double y = top;
    for (size_t r = 0; r < table.size(); ++r) {
        if (y + 2 * line > bottom && r + 1 < table.size()) {
            p.drawText(QRectF(left, y, width, line), Qt::AlignLeft | Qt::AlignVCenter,
                       QStringLiteral("… %1 more rows").arg(table.size() - r - 1));
            y += line;
            r = table.size() - 2; // the total row still prints
            continue;
        }
        QFont f = font;
        f.setBold(r == 0 || r + 1 == table.size());
        p.setFont(f);
        const QFontMetricsF shown(f, p.device());
        // The header's words wrap over two lines; a figure too wide for its column is cut.
        const double height = r == 0 ? 2 * line : line;
        double x = left;
        for (int c = 0; c < columns; ++c) {
            const double w = c == 0 ? 2 * unit : unit;
            const int align = (c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
            if (r == 0)
                p.drawText(QRectF(x + 2, y, w - 4, height), align | Qt::TextWordWrap,
                           table[r].value(c));
            else
                p.drawText(QRectF(x + 2, y, w - 4, height), align,
                           shown.elidedText(table[r].value(c), Qt::ElideRight, w - 4));
            x += w;
        }
        y += height;
        if (r == 0 || r + 2 == table.size())
            p.drawLine(QPointF(left, y), QPointF(left + width, y));
    }
    return y;
}

} // namespace

bool PrintReturnsPage(const ReturnsPage& page, QPrinter* printer, QString* error) {
    QPainter p;
    if (!printer || !p.begin(printer)) {
        if (printer)
            printer->abort();
        if (error)
            *error = QStringLiteral("The printer could not be started.");
        return false;
    }
    const QRectF area(0, 0, printer->width() - 1, printer->height() - 1);
    QFont title(QStringLiteral("Liberation Sans"));
    title.setPointSizeF(12);
    title.setBold(true);
    p.setFont(title);
    const double titleLine = QFontMetricsF(title, printer).height();
    p.drawText(QRectF(area.left(), area.top(), area.width(), titleLine), Qt::AlignHCenter,
               page.title1);
    QFont sub = title;
    sub.setPointSizeF(9);
    sub.setBold(false);
    p.setFont(sub);
    const double subLine = QFontMetricsF(sub, printer).height();
    p.drawText(QRectF(area.left(), area.top() + titleLine, area.width(), subLine), Qt::AlignHCenter,
               page.title2);
    QFont foot = sub;
    foot.setPointSizeF(6);
    foot.setItalic(true);
    const double footLine = QFontMetricsF(foot, printer).height();
    const double bottom = area.bottom() - (page.footer.isEmpty() ? 0 : footLine);
    // The table takes at most the upper half of the page.
    const double tableTop = area.top() + titleLine + subLine * 1.5;
    const double tableEnd = paintTable(p, page.table, area.left(), tableTop, area.width(),
                                       tableTop + (bottom - tableTop) / 2);
    const double gap = subLine;
    const QRectF charts(area.left(), tableEnd + gap, area.width(), bottom - tableEnd - 2 * gap);
    const QRectF leftChart(charts.left(), charts.top(), charts.width() / 2 - gap / 2,
                           charts.height());
    const QRectF rightChart(charts.left() + charts.width() / 2 + gap / 2, charts.top(),
                            charts.width() / 2 - gap / 2, charts.height());
    ChartData a = page.overTime, b = page.valueChange;
    a.fontSizes = b.fontSizes = ChartFontSizes::print();
    a.fontSizes.axisLabels = b.fontSizes.axisLabels = 6;
    paintChart(&p, a, leftChart);
    paintChart(&p, b, rightChart);
    if (!page.footer.isEmpty()) {
        p.setFont(foot);
        p.drawText(QRectF(area.left(), bottom, area.width(), footLine),
                   Qt::AlignLeft | Qt::AlignVCenter, page.footer);
    }
    if (!p.end()) {
        printer->abort();
        if (error)
            *error = QStringLiteral("The returns could not be printed.");
        return false;
    }
    return true;
}

} // namespace quor
