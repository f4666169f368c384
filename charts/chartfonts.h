/*
 * Turns a chart's font family and point sizes into six ready fonts, built by one helper and then
 * made bold for the title and italic for the footer.
 */
#pragma once
// The fonts of a chart, from its family and point sizes.

#include "charts/chartdata.h"

#include <QFont>

#include <algorithm>

namespace quor {

struct ChartFonts {
    QFont title, subtitle, axis, legend, marks, footer;

    explicit ChartFonts(const ChartData& data) {
        const ChartFontSizes& s = data.fontSizes;
        title = make(data.fontFamily, s.title);
        title.setBold(true);
        subtitle = make(data.fontFamily, s.title * 0.9);
        axis = make(data.fontFamily, s.axisLabels);
        legend = make(data.fontFamily, s.legend);
        marks = make(data.fontFamily, s.marks);
        footer = make(data.fontFamily, s.footer);
        footer.setItalic(true);
    }

private:
    static QFont make(const QString& family, double points) {
        QFont f(family);
        f.setStyleHint(QFont::SansSerif);
        // Sizes are held between 1 and 200 points. QFont refuses zero and below, and NaN fails the
        // comparison and so becomes 1 as well.
        f.setPointSizeF(points >= 1 ? std::min(points, 200.0) : 1.0);
        return f;
    }
};

} // namespace quor
