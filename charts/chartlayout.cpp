// Lays a chart out: titles, footer, legend, axes with their ticks, the boxes of bars and stacks,
// the lines, the pie's slices and every mark's place. Painting (chartpaint.cpp) only draws what
// is computed here.

#include "charts/chartlayout.h"
#include "charts/chartfonts.h"
#include "charts/chartlayout_p.h"
#include "charts/chartlinesnear.h"
#include "charts/charttext.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QRawFont>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <map>
#include <unordered_map>

namespace quor {

using namespace layout;

namespace {

const QPaintDevice* probeDevice() {
    static const QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
    return &probe;
}

// `before`: the series prepared before it for the same chart, or nullptr.
Prepared prepare(const ChartSeries& s, int index, const Prepared* before) {
    Prepared p;
    p.index = index;
    p.s = &s;
    p.color = s.color.isValid() ? s.color : chartPaletteColor(index);
    const size_t n = s.yValues.size();
    p.x.resize(n);
    p.y.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const double xv = i < s.xValues.size() ? s.xValues[i] : double(i + 1);
        p.x[i] = std::isfinite(xv) ? clampHuge(xv) : std::nan("");
        const double yv = s.yValues[i];
        p.y[i] = std::isfinite(yv) ? clampHuge(yv) : std::nan("");
    }
    if (before)
        p.xGroup = before->x == p.x ? before->xGroup : before->xGroup + 1;
    return p;
}

// The colour of point i of a series that colours each point (a pie's slice).
QColor pointColor(const ChartSeries& s, int i) {
    if (size_t(i) < s.pointColors.size() && s.pointColors[size_t(i)].isValid())
        return s.pointColors[size_t(i)];
    if (s.color.isValid() && s.yValues.size() == 1)
        return s.color;
    return chartPaletteColor(i);
}

double seriesTotal(const ChartSeries& s) {
    double sum = 0;
    for (double v : s.yValues)
        if (std::isfinite(v))
            sum += v;
    return sum;
}

QString pointLabel(const ChartSeries& s, int i) {
    return i < s.xLabels.size() ? s.xLabels[i] : QString();
}

// The number formats of a chart's value marks, read once for all of its marks.
struct MarkFormats {
    ChartNumberFormat value, percent;
    explicit MarkFormats(const ChartData& data)
        : value(data.valueFormat, data.locale), percent(data.percentFormat, data.locale) {}
};

// The text of mark i of a series, or "" when it has none.
QString markTextOf(const MarkFormats& formats, const ChartSeries& s, int i, double total) {
    if (s.markText)
        return s.markText(i);
    const double v = s.yValues[size_t(i)];
    if (!std::isfinite(v))
        return {};
    switch (s.markStyle) {
    case MarkStyle::Value:
        return formats.value.format(v);
    case MarkStyle::Percent:
    case MarkStyle::LabelPercent: {
        if (total == 0 || !std::isfinite(total))
            return {};
        const QString pct = formats.percent.format(v / total * 100.0);
        if (s.markStyle == MarkStyle::Percent)
            return pct;
        const QString label = pointLabel(s, i);
        return label.isEmpty() ? pct : label + QLatin1Char(' ') + pct;
    }
    }
    return {};
}

// Widths of short texts in one font, as the font's metrics give them, without laying each
// text out: a text of digits, signs and separators (and of letters too where the font shapes
// such texts by pairs, see shapesByPairs) is as wide as its characters' advances and the
// kerning between neighbours, each looked up once. Other texts are measured whole.
class TextWidths {
public:
    explicit TextWidths(const QFontMetricsF& fm, bool letters = false)
        : fm_(fm), letters_(letters) {}
    double width(const QString& text) {
        double w = 0;
        QChar before;
        for (QChar c : text) {
            if (!plain(c))
                return fm_.horizontalAdvance(text);
            w += advance(c);
            if (!before.isNull())
                w += kerning(before, c);
            before = c;
        }
        return w;
    }
    // The characters' advances alone.
    double advances(const QString& text) {
        double w = 0;
        for (QChar c : text)
            w += advance(c);
        return w;
    }

private:
    bool plain(QChar c) const {
        return c.unicode() < 0x250 && (letters_ || !c.isLetter()) && !c.isMark() && c.isPrint();
    }
    double advance(QChar c) {
        auto it = advance_.find(c);
        if (it == advance_.end())
            it = advance_.insert(c, fm_.horizontalAdvance(c));
        return *it;
    }
    double kerning(QChar a, QChar b) {
        const quint32 key = (quint32(a.unicode()) << 16) | b.unicode();
        auto it = kerning_.find(key);
        if (it == kerning_.end()) {
            const QString pair = QString(a) + b;
            it = kerning_.insert(key, fm_.horizontalAdvance(pair) - advance(a) - advance(b));
        }
        return *it;
    }
    const QFontMetricsF& fm_;
    bool letters_ = false;
    QHash<QChar, double> advance_;
    QHash<quint32, double> kerning_;
};

// Steps of 1, 2, 2.5 and 5 times a power of ten; at most `maxTicks` intervals over [lo, hi].
void niceAxis(double lo, double hi, int maxTicks, double& axisMin, double& axisMax, double& step) {
    maxTicks = std::max(1, maxTicks);
    const double raw = (hi - lo) / maxTicks;
    const double mag = std::pow(10.0, std::floor(std::log10(raw)));
    step = 10 * mag;
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        if (m * mag >= raw * (1 - 1e-9)) {
            step = m * mag;
            break;
        }
    }
    axisMin = std::floor(lo / step + 1e-9) * step;
    axisMax = std::ceil(hi / step - 1e-9) * step;
    if (axisMax <= axisMin)
        axisMax = axisMin + step;
}

int decimalsForStep(double step) {
    if (!(step > 0))
        return 0;
    // Enough decimals that every multiple of the step reads exactly: none for whole steps, one
    // more for 2.5 times a power of ten than for the others (2.5 reads 2.5, 0.25 reads 0.25).
    for (int d = 0; d <= 10; ++d) {
        const double scaled = step * std::pow(10.0, d);
        if (std::fabs(scaled - std::round(scaled)) < 1e-6 * scaled)
            return d;
    }
    return 10;
}

QString axisText(double v, int decimals, const ChartData& data) {
    if (std::fabs(v) >= 1e15)
        return data.locale.toString(v, 'g', 4);
    QString pattern = QStringLiteral("#,##0");
    if (decimals > 0)
        pattern += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
    return formatChartNumber(v, pattern, data.locale);
}

// How many labels to step over so that they do not overlap: a count that reads well on monthly,
// quarterly and yearly axes.
int niceSkip(int k) {
    static const int nice[] = {1, 2, 3, 4, 6, 12, 24, 36, 48, 60, 120, 240, 360, 480, 600};
    for (int n : nice)
        if (n >= k)
            return n;
    return int(std::ceil(k / 600.0)) * 600;
}

QRectF keepInside(QRectF r, const QRectF& bounds) {
    if (r.right() > bounds.right())
        r.moveRight(bounds.right());
    if (r.left() < bounds.left())
        r.moveLeft(bounds.left());
    if (r.bottom() > bounds.bottom())
        r.moveBottom(bounds.bottom());
    if (r.top() < bounds.top())
        r.moveTop(bounds.top());
    return r;
}

// Places mark labels without overlap: a label that would cover one already placed is left out.
// Labels are kept in a grid of cells over `area`; one reaching past it is kept in the cells at
// its edge, which every label overlapping it shares.
class MarkPlacer {
public:
    MarkPlacer(double cell, const QRectF& area)
        : cell_(std::max(cell, 1.0)), left_(area.left()), top_(area.top()),
          columns_(cellCount(area.width())), rows_(cellCount(area.height())),
          cells_(size_t(columns_) * size_t(rows_)) {}
    bool place(const QRectF& r) {
        if (blocked(r))
            return false;
        const Box b = box(r);
        for (int cy = row(b.top); cy <= row(b.bottom); ++cy)
            for (int cx = column(b.left); cx <= column(b.right); ++cx)
                cells_[size_t(cy) * size_t(columns_) + size_t(cx)].push_back(b);
        return true;
    }
    // Whether `r` would cover a label already placed.
    bool blocked(const QRectF& r) const {
        const Box b = box(r);
        if (b.left == b.right || b.top == b.bottom) // an empty rectangle covers nothing
            return false;
        for (int cy = row(b.top); cy <= row(b.bottom); ++cy)
            for (int cx = column(b.left); cx <= column(b.right); ++cx)
                for (const Box& o : cells_[size_t(cy) * size_t(columns_) + size_t(cx)])
                    if (b.left < o.right && o.left < b.right && b.top < o.bottom &&
                        o.top < b.bottom)
                        return true;
        return false;
    }

private:
    struct Box {
        double left, top, right, bottom;
    };
    static Box box(const QRectF& r) {
        const QRectF n = r.normalized();
        return {n.left(), n.top(), n.right(), n.bottom()};
    }
    int cellCount(double extent) const {
        return std::clamp(int(std::ceil(extent / cell_)), 1, 4096);
    }
    int column(double x) const { return index((x - left_) / cell_, columns_); }
    int row(double y) const { return index((y - top_) / cell_, rows_); }
    static int index(double v, int count) {
        return !(v > 0) ? 0 : v >= count - 1 ? count - 1 : int(v);
    }
    double cell_, left_, top_;
    int columns_, rows_;
    std::vector<std::vector<Box>> cells_;
};

struct LegendEntry {
    SeriesKind kind;
    QColor color;
    QString text;
    QString value;
    int series = 0;
    int point = -1;
};

// Lays the legend out at the right of `area` and returns the width it takes (0: none).
double layoutLegend(ChartLayout& L, const std::vector<LegendEntry>& entries, const QFont& font,
                    const QPaintDevice* dev, const QRectF& area, double maxWidth, int legendFirst) {
    const int total = int(entries.size());
    L.legendTotal = total;
    if (total == 0 || area.width() <= 0 || area.height() <= 0)
        return 0;
    const double u = L.unit;
    const QFontMetricsF fm(font, dev);
    TextWidths widths(fm, shapesByPairs(QRawFont::fromFont(QFont(font, dev))));
    const double itemH = fm.height() + 3 * u;
    const double swatchW = std::max(fm.height() * 0.9, 6 * u);
    const double pad = 5 * u;
    double valueW = 0;
    for (const LegendEntry& e : entries)
        if (!e.value.isEmpty())
            valueW = std::max(valueW, widths.width(e.value));
    const double fixedW = 4 * u + swatchW + 4 * u + (valueW > 0 ? 10 * u + valueW : 0) + 4 * u;
    // The column is as wide as the widest name, up to a limit: once one name reaches it the
    // others are measured only if they are shown.
    const double textLimit = std::max(20 * u, maxWidth - fixedW - 2 * pad);
    std::vector<double> textWidths(entries.size(), -1);
    double textW = 0;
    for (size_t i = 0; i < entries.size() && textW < textLimit; ++i) {
        textWidths[i] = widths.width(entries[i].text);
        textW = std::max(textW, textWidths[i]);
    }
    textW = std::min(textW, textLimit);
    double colW = fixedW + textW;

    const int maxRows = std::max(1, int((area.height() - 2 * pad) / itemH));
    int cols = 1, rows = total;
    bool more = false;
    if (total > maxRows) {
        const int maxCols = std::max(1, int((maxWidth - 2 * pad) / colW));
        cols = std::min((total + maxRows - 1) / maxRows, maxCols);
        rows = maxRows;
        if (rows * cols < total) {
            more = true;
            rows = std::max(1, maxRows - 1);
        }
        rows = std::min(rows, (total + cols - 1) / cols);
    }
    const int capacity = rows * cols;
    const int first = std::clamp(legendFirst, 0, std::max(0, total - capacity));
    const int shown = std::min(capacity, total - first);
    L.legendFirst = first;

    const double w = cols * colW + 2 * pad;
    const double h = rows * itemH + (more ? itemH : 0) + 2 * pad;
    L.legendRect = QRectF(area.right() - w, area.center().y() - h / 2, w, h);
    if (L.legendRect.top() < area.top())
        L.legendRect.moveTop(area.top());

    for (int k = 0; k < shown; ++k) {
        const LegendEntry& e = entries[size_t(first + k)];
        const int col = k / rows, row = k % rows;
        const double x = L.legendRect.left() + pad + col * colW;
        const double y = L.legendRect.top() + pad + row * itemH;
        ChartLegendItem item;
        item.kind = e.kind;
        item.color = e.color;
        item.series = e.series;
        item.point = e.point;
        const double sh = std::min(swatchW, itemH - 2 * u);
        item.swatch = QRectF(x + 4 * u, y + (itemH - sh) / 2, swatchW, sh);
        const double tx = item.swatch.right() + 4 * u;
        item.text.rect = QRectF(tx, y, textW, itemH);
        // A text that fits is its own elided text (its width is whole 64ths of a pixel, as the
        // elision measures it); a thousand accounts' names are not laid out twice.
        double& textWidth = textWidths[size_t(first + k)];
        if (textWidth < 0)
            textWidth = widths.width(e.text);
        const bool fits = textWidth <= textW + 0.5 && !e.text.contains(QChar(0x9c)) &&
                          !e.text.contains(QLatin1Char('\n'));
        item.text.text = fits ? e.text : fm.elidedText(e.text, Qt::ElideRight, textW + 0.5);
        if (valueW > 0) {
            item.value.rect = QRectF(tx + textW + 10 * u, y, valueW, itemH);
            item.value.text = e.value;
        }
        L.legendItems.push_back(item);
    }
    if (more) {
        L.legendMore.text =
            QStringLiteral("%1\u2013%2 of %3").arg(first + 1).arg(first + shown).arg(total);
        L.legendMore.rect = QRectF(L.legendRect.left() + pad, L.legendRect.bottom() - pad - itemH,
                                   w - 2 * pad, itemH);
    }
    return w;
}

void layoutPie(ChartLayout& L, const ChartData& data, const Prepared& P, const ChartFonts& fonts,
               const QPaintDevice* dev, const QRectF& area) {
    const double u = L.unit;
    const ChartSeries& s = *P.s;
    double sum = 0;
    for (double v : P.y)
        if (v > 0)
            sum += v;
    double angle = std::fmod(double(data.pieRotation), 360.0);
    if (angle < 0)
        angle += 360;
    if (sum > 0 && std::isfinite(sum)) {
        for (size_t i = 0; i < P.y.size(); ++i) {
            if (!(P.y[i] > 0))
                continue;
            ChartSlice slice;
            slice.point = int(i);
            slice.value = s.yValues[i];
            slice.fraction = P.y[i] / sum;
            slice.startAngle = std::fmod(angle, 360.0);
            slice.spanAngle = slice.fraction * 360.0;
            slice.color = pointColor(s, int(i));
            angle += slice.spanAngle;
            L.slices.push_back(slice);
        }
    }

    // Mark texts first: their size decides how much room the disc leaves around itself.
    const QFontMetricsF fm(fonts.marks, dev);
    std::vector<QString> texts(L.slices.size());
    double markW = 0;
    if (s.marksVisible) {
        for (size_t k = 0; k < L.slices.size(); ++k) {
            const int i = L.slices[k].point;
            if (s.markText)
                texts[k] = s.markText(i);
            else if (s.markStyle == MarkStyle::Value)
                texts[k] = formatChartNumber(s.yValues[size_t(i)], data.valueFormat, data.locale);
            else {
                const QString pct = formatChartNumber(L.slices[k].fraction * 100.0,
                                                      data.percentFormat, data.locale);
                const QString label = pointLabel(s, i);
                texts[k] = s.markStyle == MarkStyle::LabelPercent && !label.isEmpty()
                               ? label + QLatin1Char(' ') + pct
                               : pct;
            }
            markW = std::max(markW, fm.horizontalAdvance(texts[k]) + 6 * u);
        }
    }
    const bool marks = markW > 0;
    const double markH = fm.height() + 2 * u;
    const double reach = 14 * u; // from the rim to the bend of a mark's connector
    const double hMargin = marks ? markW + reach + 6 * u : 4 * u;
    const double vMargin = marks ? markH + reach : 4 * u;
    const double tilt = data.view3D ? 0.6 : 1.0;
    const double thick = data.view3D ? std::clamp(data.depthPercent, 0, 100) / 100.0 * 1.2 : 0.0;
    double r = std::min((area.width() - 2 * hMargin) / 2,
                        (area.height() - 2 * vMargin) / (2 * tilt + thick));
    if (!(r > 2 * u)) {
        L.slices.clear();
        return;
    }
    const double used = r * (2 * tilt + thick);
    L.pieRadiusX = r;
    L.pieRadiusY = r * tilt;
    L.pieThickness = r * thick;
    L.pieCenter = QPointF(area.center().x(), area.center().y() - used / 2 + L.pieRadiusY);

    if (!marks)
        return;
    // Labels stand in two columns beside the disc, each at the height of its slice's middle as
    // far as the others allow, joined to the slice by a leader line; they stay inside the area
    // (never over the legend or the titles). A side with more labels than room leaves out the
    // labels of its smallest slices.
    struct Label {
        ChartMark mark;
        double want = 0; // the height the label would like to stand at
        double fraction = 0;
    };
    std::vector<Label> left, right;
    const double rimRight = L.pieCenter.x() + r + reach;
    const double rimLeft = L.pieCenter.x() - r - reach;
    for (size_t k = 0; k < L.slices.size(); ++k) {
        if (texts[k].isEmpty())
            continue;
        const ChartSlice& sl = L.slices[k];
        const double mid = (sl.startAngle + sl.spanAngle / 2) * M_PI / 180.0;
        const double c = std::cos(mid), sn = std::sin(mid);
        const double wall = sn < 0 ? L.pieThickness : 0;
        Label l;
        l.fraction = sl.fraction;
        ChartMark& m = l.mark;
        m.series = P.index;
        m.point = sl.point;
        m.anchor = QPointF(L.pieCenter.x() + r * c, L.pieCenter.y() - L.pieRadiusY * sn + wall / 2);
        m.elbow = QPointF(L.pieCenter.x() + (r + reach * 0.6) * c,
                          L.pieCenter.y() - (L.pieRadiusY + reach * 0.6) * sn + wall);
        m.label.text = texts[k];
        const double w = fm.horizontalAdvance(texts[k]) + 6 * u;
        QRectF rect(0, 0, w, markH);
        if (c >= 0)
            rect.moveLeft(std::max(rimRight, m.elbow.x()) + 4 * u);
        else
            rect.moveRight(std::min(rimLeft, m.elbow.x()) - 4 * u);
        l.want = m.elbow.y() - markH / 2;
        rect.moveTop(l.want);
        m.label.rect = rect;
        (c >= 0 ? right : left).push_back(l);
    }
    const double top = area.top(), bottom = area.bottom();
    const double step = markH + u;
    const int room = std::max(0, int((bottom - top + u) / step));
    for (std::vector<Label>* side : {&left, &right}) {
        if (int(side->size()) > room) {
            std::stable_sort(side->begin(), side->end(), [](const Label& a, const Label& b) {
                return a.fraction > b.fraction;
            });
            side->resize(size_t(room));
        }
        std::sort(side->begin(), side->end(),
                  [](const Label& a, const Label& b) { return a.want < b.want; });
        // Down from the top, each below the one before; then up from the bottom.
        double floor = top;
        for (Label& l : *side) {
            l.mark.label.rect.moveTop(std::max(l.want, floor));
            floor = l.mark.label.rect.bottom() + u;
        }
        double ceiling = bottom;
        for (auto it = side->rbegin(); it != side->rend(); ++it) {
            if (it->mark.label.rect.bottom() > ceiling)
                it->mark.label.rect.moveBottom(ceiling);
            ceiling = it->mark.label.rect.top() - u;
        }
        for (Label& l : *side) {
            QRectF& rect = l.mark.label.rect;
            if (rect.right() > area.right())
                rect.moveRight(area.right());
            if (rect.left() < area.left())
                rect.moveLeft(area.left());
            L.marks.push_back(l.mark);
        }
    }
}

// The X values that have a place on the axis, and the label of each; sets the horizontal range
// around them, and `xStep` to their least distance apart.
std::map<double, QString> layoutXRange(ChartLayout& L, const std::vector<Prepared>& series,
                                       double& xStep) {
    std::map<double, QString> xs;
    // A series on the X values of the one before, all of which have their labels, adds nothing:
    // charts by account hold thousands of series on the same periods.
    const Prepared* labelled = nullptr;
    for (const Prepared& p : series) {
        if (labelled && sameX(*labelled, p))
            continue;
        bool allLabelled = true;
        // A series' X values mostly ascend through those already known: each is looked for
        // right after the one before.
        auto next = xs.begin();
        for (size_t i = 0; i < p.x.size(); ++i) {
            const double x = p.x[i];
            if (std::isnan(x)) {
                allLabelled = false;
                continue;
            }
            auto it = next != xs.end() && next->first == x ? next : xs.lower_bound(x);
            if (it == xs.end() || it->first != x)
                it = xs.emplace_hint(it, x, pointLabel(*p.s, int(i)));
            else if (it->second.isEmpty())
                it->second = pointLabel(*p.s, int(i));
            allLabelled = allLabelled && !it->second.isEmpty();
            next = std::next(it);
        }
        labelled = allLabelled ? &p : nullptr;
    }
    xStep = 0;
    for (auto it = xs.begin(); it != xs.end(); ++it) {
        auto next = std::next(it);
        if (next == xs.end())
            break;
        const double d = next->first - it->first;
        if (d > 0 && (xStep == 0 || d < xStep))
            xStep = d;
    }
    if (!(xStep > 0) || !std::isfinite(xStep))
        xStep = 1;
    if (xs.empty()) {
        L.xMin = 0;
        L.xMax = 1;
    } else {
        L.xMin = xs.begin()->first - xStep / 2;
        L.xMax = xs.rbegin()->first + xStep / 2;
        if (!std::isfinite(L.xMax - L.xMin) || L.xMax <= L.xMin) {
            L.xMin = xs.begin()->first - 1;
            L.xMax = xs.begin()->first + 1;
        }
    }
    return xs;
}

// The value range: every bar and line value, the stacks' positive and negative totals.
// `negMarks` tells whether a bar with marks reads below zero.
void valueRange(const std::vector<Prepared>& series, bool hasBars, double& lo, double& hi,
                bool& negMarks) {
    lo = INFINITY;
    hi = -INFINITY;
    // The stacks' totals by X value, ascending; a series finds its points' stacks once for
    // every series after it on the same X values (charts by account hold thousands).
    std::vector<double> stackXs;
    const Prepared* seen = nullptr;
    for (const Prepared& p : series) {
        if (p.s->kind != SeriesKind::StackedBar || (seen && sameX(*seen, p)))
            continue;
        seen = &p;
        for (double x : p.x)
            if (!std::isnan(x))
                stackXs.push_back(x);
    }
    std::sort(stackXs.begin(), stackXs.end());
    stackXs.erase(std::unique(stackXs.begin(), stackXs.end()), stackXs.end());
    std::vector<std::pair<double, double>> stackTotals(stackXs.size());
    std::vector<size_t> stackOf;
    seen = nullptr;
    for (const Prepared& p : series) {
        const bool stacked = p.s->kind == SeriesKind::StackedBar;
        if (stacked && !(seen && sameX(*seen, p))) {
            seen = &p;
            stackOf.resize(p.x.size());
            for (size_t i = 0; i < p.x.size(); ++i)
                stackOf[i] = size_t(std::lower_bound(stackXs.begin(), stackXs.end(), p.x[i]) -
                                    stackXs.begin());
        }
        for (size_t i = 0; i < p.y.size(); ++i) {
            if (std::isnan(p.y[i]) || std::isnan(p.x[i]))
                continue;
            if (stacked) {
                auto& t = stackTotals[stackOf[i]];
                (p.y[i] >= 0 ? t.first : t.second) += p.y[i];
            } else {
                lo = std::min(lo, p.y[i]);
                hi = std::max(hi, p.y[i]);
            }
            if (p.s->marksVisible && p.y[i] < 0 && p.s->kind != SeriesKind::Line)
                negMarks = true;
        }
    }
    for (auto& t : stackTotals) {
        t.first = clampHuge(t.first);
        t.second = clampHuge(t.second);
        hi = std::max(hi, t.first);
        lo = std::min(lo, t.second);
    }
    if (hasBars) {
        lo = std::min(lo, 0.0);
        hi = std::max(hi, 0.0);
    }
    if (lo > hi) {
        lo = 0;
        hi = 1;
    }
    // A flat range (one value, all equal, or differences lost in the values' precision) gets
    // room around it; all zeros read from 0 to 1.
    const double span = hi - lo;
    if (!(span > std::max(std::fabs(lo), std::fabs(hi)) * 1e-12) || span < 1e-250) {
        const double c = lo / 2 + hi / 2;
        const double d = std::fabs(c) > 1e-250 ? std::fabs(c) * 0.1 : 1.0;
        lo = c == 0 ? 0 : c - d;
        hi = c == 0 ? 1 : c + d;
        if (hasBars) {
            lo = std::min(lo, 0.0);
            hi = std::max(hi, 0.0);
        }
    }
    // Lines keep a little room above and below so that no point lies on the frame; the room
    // below never takes an axis over values that are all zero or more under zero.
    if (!hasBars) {
        const double pad = (hi - lo) * 0.03;
        lo = lo >= 0 ? std::max(lo - pad, 0.0) : lo - pad;
        hi += pad;
    }
}

// The value axis and its ticks, the plot rectangle, and the labels of the horizontal axis: false
// when the area leaves no room for a plot.
bool layoutAxes(ChartLayout& L, CartesianFrame& f) {
    const double u = f.u;
    const ChartData& data = f.data;
    const QRectF& area = f.area;
    const QFontMetricsF afm(f.fonts.axis, f.dev);
    const QFontMetricsF mfm(f.fonts.marks, f.dev);

    bool hasBars = false, negMarks = false;
    for (const Prepared& p : f.series) {
        if (p.s->kind == SeriesKind::Bar || p.s->kind == SeriesKind::StackedBar)
            hasBars = true;
        if (p.s->marksVisible)
            f.anyMarks = true;
    }
    double xStep = 0;
    const std::map<double, QString> xs = layoutXRange(L, f.series, xStep);
    double lo = 0, hi = 0;
    valueRange(f.series, hasBars, lo, hi, negMarks);
    const double dataLo = lo, dataHi = hi;

    // Vertical room: axis labels below, half a label above, and the 3D depth.
    const double labelH = afm.height();
    const double tick = 4 * u;
    double depth = 0;
    if (data.view3D) {
        depth = std::clamp(data.depthPercent, 0, 100) / 100.0 * 0.6 *
                std::min(area.width(), area.height());
        const double a = std::clamp(data.obliqueAngle, 0, 90) * M_PI / 180.0;
        L.depth = QPointF(depth * std::cos(a), -depth * std::sin(a));
    }
    const double plotTop = area.top() + labelH / 2 - L.depth.y();
    const double plotBottom = area.bottom() - (tick + 2 * u + labelH);
    const double plotH = plotBottom - plotTop;
    if (plotH < 4 * u)
        return false;

    // Nice steps, and room above the highest (below the lowest) point for its mark.
    // Ticks at least two label heights apart, and never closer than about a third of an inch,
    // so that small print sizes do not crowd the axis.
    const int maxTicks = std::max(1, int(plotH / std::max(labelH * 2.2, 30 * u)));
    niceAxis(dataLo, dataHi, maxTicks, L.axisMin, L.axisMax, L.axisStep);
    if (f.anyMarks) {
        const double need = mfm.height() + 8 * u;
        for (int pass = 0; pass < 3; ++pass) {
            const double scale = plotH / (L.axisMax - L.axisMin);
            bool grew = false;
            if ((L.axisMax - dataHi) * scale < need && dataHi > 0) {
                L.axisMax += L.axisStep;
                grew = true;
            }
            if (negMarks && (dataLo - L.axisMin) * scale < need && dataLo < 0) {
                L.axisMin -= L.axisStep;
                grew = true;
            }
            if (!grew)
                break;
        }
    }
    L.plotRect = QRectF(area.left(), plotTop, 1, plotH); // height known now; width below

    // Tick labels of the vertical axis decide where the plot starts.
    const int decimals = decimalsForStep(L.axisStep);
    const long long nTicks = std::llround((L.axisMax - L.axisMin) / L.axisStep);
    double labelW = 0;
    if (nTicks >= 1 && nTicks <= 1000) {
        for (long long k = 0; k <= nTicks; ++k) {
            ChartTick t;
            t.value = L.axisMin + double(k) * L.axisStep;
            if (std::fabs(t.value) < L.axisStep * 1e-9)
                t.value = 0;
            t.label.text = axisText(t.value, decimals, data);
            labelW = std::max(labelW, afm.horizontalAdvance(t.label.text));
            L.yTicks.push_back(t);
        }
    }
    const double plotLeft = area.left() + labelW + tick + 3 * u;
    const double plotRight = area.right() - L.depth.x();
    if (plotRight - plotLeft < 4 * u) {
        L.yTicks.clear();
        L.plotRect = QRectF();
        return false;
    }
    L.plotRect = QRectF(QPointF(plotLeft, plotTop), QPointF(plotRight, plotBottom));
    for (ChartTick& t : L.yTicks) {
        t.pos = L.yToPixel(t.value);
        t.label.rect = QRectF(area.left(), t.pos - labelH / 2, labelW, labelH);
    }

    // Labels of the horizontal axis: every k-th, where k keeps them apart.
    const double slotW = L.plotRect.width() * xStep / (L.xMax - L.xMin);
    if (!xs.empty()) {
        // Hundreds of periods' labels: plain ones measured by their characters.
        TextWidths labelWidths(afm);
        double maxLabelW = 0;
        for (const auto& [x, label] : xs)
            maxLabelW = std::max(maxLabelW, labelWidths.width(label));
        const int k = niceSkip(int(std::ceil((maxLabelW + 8 * u) / std::max(slotW, 1e-9))));
        double lastRight = -INFINITY;
        int j = 0;
        for (const auto& [x, label] : xs) {
            if (j++ % k != 0 || label.isEmpty())
                continue;
            ChartTick t;
            t.value = x;
            t.pos = L.xToPixel(x);
            const double w = labelWidths.width(label);
            QRectF rect(t.pos - w / 2, plotBottom + tick + 2 * u, w, labelH);
            rect = keepInside(rect, L.bounds);
            if (rect.left() < lastRight + 4 * u)
                continue;
            lastRight = rect.right();
            t.label = {label, rect};
            L.xTicks.push_back(t);
        }
    }
    f.depth = depth;
    f.plotH = plotH;
    f.slotW = slotW;
    return true;
}

// A line's points on the front plane in X order, the points without an X left out; a point
// without a value stays in as a NaN y, which breaks the line there.
void layoutLinePoints(const ChartLayout& L, const Prepared& p, ChartLineSeries& line) {
    const size_t n = p.x.size();
    // A builder's points come in X order; others are sorted, keeping equal Xs in their order.
    size_t defined = 0;
    bool sorted = true;
    double last = -INFINITY;
    for (size_t i = 0; i < n; ++i)
        if (!std::isnan(p.x[i])) {
            sorted = sorted && !(p.x[i] < last);
            last = p.x[i];
            ++defined;
        }
    std::vector<int> order;
    if (!sorted) {
        order.reserve(defined);
        for (size_t i = 0; i < n; ++i)
            if (!std::isnan(p.x[i]))
                order.push_back(int(i));
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return p.x[size_t(a)] < p.x[size_t(b)]; });
    }
    line.points.resize(defined);
    line.pointIndex.resize(defined);
    // xToPixel and yToPixel, worked out as they do it with the plot's measures taken once.
    const double xSpan = L.xMax - L.xMin, ySpan = L.axisMax - L.axisMin;
    const double left = L.plotRect.left(), width = L.plotRect.width();
    const double bottom = L.plotRect.bottom(), height = L.plotRect.height();
    const bool xFlat = !(xSpan > 0), yFlat = !(ySpan > 0);
    auto place = [&](size_t k, int i) {
        const double xv = p.x[size_t(i)], yv = p.y[size_t(i)];
        const double px = xFlat ? L.xToPixel(xv) : left + (xv - L.xMin) / xSpan * width;
        const double py = std::isnan(yv) ? std::nan("")
                          : yFlat        ? L.yToPixel(yv)
                                         : bottom - (yv - L.axisMin) / ySpan * height;
        line.points[k] = QPointF(px, py);
        line.pointIndex[k] = i;
    };
    if (sorted) {
        size_t k = 0;
        for (size_t i = 0; i < n; ++i)
            if (!std::isnan(p.x[i]))
                place(k++, int(i));
    } else {
        for (size_t k = 0; k < defined; ++k)
            place(k, order[k]);
    }
}

// The geometry of the series: the boxes of the bars, in painting order, and the lines.
void layoutSeries(ChartLayout& L, const CartesianFrame& f) {
    const std::vector<Prepared>& series = f.series;
    const ChartData& data = f.data;
    const double u = f.u, depth = f.depth, plotH = f.plotH, slotW = f.slotW;

    // Depth slotCount: all plain bars share one, all stacked bars one, each line its own; the first
    // series stands in front.
    int barSlot = -1, stackSlot = -1, slotCount = 0, barCount = 0;
    std::vector<int> slotOf(series.size()), barRank(series.size(), 0);
    for (size_t k = 0; k < series.size(); ++k) {
        switch (series[k].s->kind) {
        case SeriesKind::Bar:
            if (barSlot < 0)
                barSlot = slotCount++;
            slotOf[k] = barSlot;
            barRank[k] = barCount++;
            break;
        case SeriesKind::StackedBar:
            if (stackSlot < 0)
                stackSlot = slotCount++;
            slotOf[k] = stackSlot;
            break;
        default:
            slotOf[k] = slotCount++;
            break;
        }
    }
    // The gridlines and the value axis are drawn on the front plane, where the first series
    // stands; the others stand just behind it, in a band so shallow that the deepest one still
    // reads within half a percent of the plot's height against them. The depth behind the band
    // gives the boxes and ribbons their 3D look.
    const double band = -L.depth.y() > 0 ? std::min(1.0, kDepthBand * plotH / -L.depth.y()) : 1.0;
    auto zRange = [&](int slot, double& z0, double& z1) {
        if (!data.view3D || slotCount == 0) {
            z0 = z1 = 0;
            return;
        }
        z0 = slotCount > 1 ? band * slot / (slotCount - 1) : 0.0;
        z1 = 1.0;
    };

    BoxMaker boxes(L, f, slotOf, barRank, barCount, std::max(slotCount, 1));
    // Markers where there is room between the points; packed closer they would only blur the
    // line. Where so many lines share the plot that a marker would be taller than the mean
    // spacing of the lines, markers would only cover their neighbours', and none are drawn.
    const double markerRadius = slotW >= 3.5 * u ? std::clamp(slotW * 0.28, 1.5 * u, 3.5 * u) : 0;
    const size_t lineCount = size_t(std::count_if(
        series.begin(), series.end(), [](const auto& p) { return p.s->kind == SeriesKind::Line; }));
    const bool markersFit = double(lineCount) * 2 * markerRadius <= plotH;
    for (size_t k = 0; k < series.size(); ++k) {
        const Prepared& p = series[k];
        double z0, z1;
        zRange(slotOf[k], z0, z1);
        if (p.s->kind == SeriesKind::Line) {
            ChartLineSeries line;
            line.series = p.index;
            line.z0 = z0;
            // A ribbon, not a wall: no deeper than a few line widths.
            line.z1 = depth > 0 ? std::min(z1, z0 + 12 * u / depth) : z1;
            line.color = p.color;
            line.width = (slotW < 6 * u ? 1.5 : 2.0) * u;
            line.markerRadius = markersFit ? markerRadius : 0;
            layoutLinePoints(L, p, line);
            L.lines.push_back(std::move(line));
            continue;
        }
        boxes.add(k, z0, z1);
    }
    boxes.finish();
}

// Marks: bar marks above the bar (below a negative one), line marks above the point.
void layoutMarks(ChartLayout& L, const CartesianFrame& f) {
    const std::vector<Prepared>& series = f.series;
    const ChartData& data = f.data;
    const QRectF& area = f.area;
    const double u = f.u;
    const QFontMetricsF mfm(f.fonts.marks, f.dev);
    // Marks stay right of the value axis' labels and clear of the titles and the legend.
    const QRectF markArea(QPointF(L.plotRect.left(), area.top()), area.bottomRight());
    MarkPlacer placer(40 * u, markArea);
    const double markH = mfm.height() + 2 * u;
    const double gap = 5 * u;
    // Most marks of a dense chart would cover one already placed: a label narrower than the
    // text can be (four fifths of its characters' advances) tells so before the text is
    // measured. Unmoved by keepInside, it lies inside the label as it would be placed.
    TextWidths widths(mfm);
    const MarkFormats formats(data);
    auto leastWidth = [&](const QString& text) { return 0.8 * widths.advances(text) + 6 * u; };
    // A label stands next to its own point only: where another series' line or marker would be
    // nearer it than its own line and point, it would read as that series' value.
    double maxRadius = 0;
    for (const ChartLineSeries& l : L.lines)
        maxRadius = std::max(maxRadius, l.markerRadius);
    LinesNear near(40 * u, markArea, gap + 2 * maxRadius + 2 * u);
    for (const ChartLineSeries& l : L.lines) {
        bool hasLast = false;
        QPointF last;
        for (size_t j = 0; j < l.points.size(); ++j) {
            if (std::isnan(l.points[j].y())) {
                if (hasLast)
                    near.add(l.series, last, last);
                hasLast = false;
                continue;
            }
            const QPointF a = L.project(l.points[j], l.z0);
            const bool alone = j + 1 >= l.points.size() || std::isnan(l.points[j + 1].y());
            if (hasLast || alone)
                near.add(l.series, hasLast ? last : a, a);
            last = a;
            hasLast = true;
        }
    }
    // The distance from a label to what it belongs to: the point, and the stretches of its line
    // to the points before and after it.
    struct Own {
        QPointF point, before, after;
        double distance(const QRectF& r) const {
            return std::min({rectPointDistance(r, point), rectSegmentDistance(r, before, point),
                             rectSegmentDistance(r, point, after)});
        }
    };
    // Places the label of point i of `p` at one side of its anchor: true when it is placed.
    auto placeAt = [&](const Prepared& p, double total, int i, QPointF anchor, const Own& own,
                       bool below, std::optional<QString>& text) {
        const double top = below ? anchor.y() + gap : anchor.y() - gap - markH;
        // Any label is at least its padding wide and stays over its anchor: where a label
        // that narrow would cover one already placed, so would this one, whatever it reads.
        const double pad = 6 * u;
        if (anchor.x() - pad / 2 >= markArea.left() && anchor.x() + pad / 2 <= markArea.right()) {
            const QRectF least(anchor.x() - pad / 2, top, pad, markH);
            if (placer.blocked(keepInside(least, markArea)))
                return false;
        }
        if (!text)
            text = markTextOf(formats, *p.s, i, total);
        if (text->isEmpty())
            return false;
        const double least = leastWidth(*text);
        const QRectF inner(anchor.x() - least / 2, top, least, markH);
        const QRectF kept = keepInside(inner, markArea);
        if (kept.left() == inner.left() && placer.blocked(kept))
            return false;
        const double w = widths.width(*text) + 6 * u;
        const QRectF rect = keepInside(QRectF(anchor.x() - w / 2, top, w, markH), markArea);
        if (placer.blocked(rect) || near.otherNearer(rect, p.index, own.distance(rect)))
            return false;
        placer.place(rect);
        ChartMark m;
        m.series = p.index;
        m.point = i;
        m.anchor = anchor;
        m.elbow = anchor;
        m.label = {*text, rect};
        L.marks.push_back(m);
        return true;
    };
    // The box of each point of each series, by the series' place among them.
    std::vector<std::vector<const ChartBox*>> boxOf(series.size());
    {
        std::unordered_map<int, size_t> place;
        for (size_t k = 0; k < series.size(); ++k)
            if (series[k].s->marksVisible && series[k].s->kind != SeriesKind::Line) {
                place[series[k].index] = k;
                boxOf[k].assign(series[k].y.size(), nullptr);
            }
        for (const ChartBox& b : L.boxes) {
            auto it = place.find(b.series);
            if (it != place.end() && size_t(b.point) < boxOf[it->second].size())
                boxOf[it->second][size_t(b.point)] = &b;
        }
    }
    for (size_t k = 0; k < series.size(); ++k) {
        const Prepared& p = series[k];
        if (!p.s->marksVisible)
            continue;
        const double total = seriesTotal(*p.s);
        if (p.s->kind == SeriesKind::Line) {
            const ChartLineSeries* line = nullptr;
            for (const ChartLineSeries& l : L.lines)
                if (l.series == p.index)
                    line = &l;
            for (size_t j = 0; line && j < line->points.size(); ++j) {
                if (std::isnan(line->points[j].y()))
                    continue;
                // Above the point, else below it when that keeps clear of the axis' labels.
                const QPointF a = L.project(line->points[j], line->z0);
                auto neighbour = [&](size_t k) {
                    return k < line->points.size() && !std::isnan(line->points[k].y())
                               ? L.project(line->points[k], line->z0)
                               : a;
                };
                const Own own{a, neighbour(j - 1), neighbour(j + 1)};
                const QPointF r(0, line->markerRadius);
                std::optional<QString> text;
                if (!placeAt(p, total, line->pointIndex[j], a - r, own, false, text) &&
                    a.y() + r.y() + gap + markH <= L.plotRect.bottom() + L.depth.y() * line->z0)
                    placeAt(p, total, line->pointIndex[j], a + r, own, true, text);
            }
            continue;
        }
        for (size_t i = 0; i < p.y.size(); ++i) {
            if (!boxOf[k][i])
                continue;
            const ChartBox& b = *boxOf[k][i];
            const bool below = b.value < 0;
            const double zm = (b.z0 + b.z1) / 2;
            QPointF a(b.front.center().x(), below ? b.front.bottom() : b.front.top());
            a = L.project(a, below ? b.z0 : zm);
            std::optional<QString> text;
            placeAt(p, total, int(i), a, Own{a, a, a}, below, text);
        }
    }
}

void layoutCartesian(ChartLayout& L, const ChartData& data, std::vector<Prepared>& series,
                     const ChartFonts& fonts, const QPaintDevice* dev, const QRectF& area) {
    CartesianFrame f{data, series, fonts, dev, area, L.unit};
    if (!layoutAxes(L, f))
        return;
    layoutSeries(L, f);
    if (f.anyMarks)
        layoutMarks(L, f);
}

} // namespace

double ChartLayout::yToPixel(double value) const {
    const double span = axisMax - axisMin;
    if (!(span > 0))
        return plotRect.bottom();
    return plotRect.bottom() - (value - axisMin) / span * plotRect.height();
}

double ChartLayout::pixelToY(double y) const {
    if (!(plotRect.height() > 0))
        return axisMin;
    return axisMin + (plotRect.bottom() - y) / plotRect.height() * (axisMax - axisMin);
}

double ChartLayout::xToPixel(double x) const {
    const double span = xMax - xMin;
    if (!(span > 0))
        return plotRect.center().x();
    return plotRect.left() + (x - xMin) / span * plotRect.width();
}

std::vector<ChartRibbonRun> ChartLayout::ribbonRuns(const ChartLineSeries& line) const {
    std::vector<ChartRibbonRun> runs;
    if (!view3D || !(line.z1 > line.z0))
        return runs;
    const QPointF back = depth * (line.z1 - line.z0);
    const auto& pts = line.points;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        if (std::isnan(pts[i].y()) || std::isnan(pts[i + 1].y()))
            continue;
        const QPointF d = pts[i + 1] - pts[i];
        const bool upper = d.x() * back.y() - d.y() * back.x() <= 0;
        if (!runs.empty() && runs.back().last == i && runs.back().upper == upper)
            runs.back().last = i + 1;
        else
            runs.push_back({i, i + 1, upper});
    }
    return runs;
}

QPointF ChartLayout::pieRimPoint(double angle) const {
    const double a = angle * M_PI / 180.0;
    return {pieCenter.x() + pieRadiusX * std::cos(a), pieCenter.y() - pieRadiusY * std::sin(a)};
}

int ChartLayout::sliceAt(QPointF pos) const {
    if (!(pieRadiusX > 0) || !(pieRadiusY > 0))
        return -1;
    const double dx = (pos.x() - pieCenter.x()) / pieRadiusX;
    const double dy = (pieCenter.y() - pos.y()) / pieRadiusY;
    if (dx * dx + dy * dy > 1)
        return -1;
    double angle = std::atan2(dy, dx) * 180.0 / M_PI;
    if (angle < 0)
        angle += 360;
    for (size_t k = 0; k < slices.size(); ++k) {
        double rel = std::fmod(angle - slices[k].startAngle + 360.0, 360.0);
        if (rel < slices[k].spanAngle)
            return int(k);
    }
    return -1;
}

ChartLayout layoutChart(const ChartData& data, const QRectF& bounds, const QPaintDevice* device,
                        int legendFirst) {
    ChartLayout L;
    L.bounds = bounds;
    L.view3D = data.view3D;
    if (data.isEmpty() || !(bounds.width() >= 1) || !(bounds.height() >= 1))
        return L;
    L.empty = false;
    const QPaintDevice* dev = device ? device : probeDevice();
    const double u = std::max(dev->logicalDpiY(), 1) / 96.0;
    L.unit = u;
    const ChartFonts fonts(data);
    const double margin = 6 * u;
    QRectF area = bounds.adjusted(margin, margin, -margin, -margin);

    // Titles, centred, one above the other.
    double y = area.top();
    L.titles.resize(2);
    const QString titles[2] = {data.title1, data.title2};
    const QFont* titleFonts[2] = {&fonts.title, &fonts.subtitle};
    for (int i = 0; i < 2; ++i) {
        if (titles[i].isEmpty())
            continue;
        const QFontMetricsF fm(*titleFonts[i], dev);
        L.titles[size_t(i)] = {titles[i], QRectF(area.left(), y, area.width(), fm.height())};
        y += fm.height() + u;
    }
    if (y > area.top())
        area.setTop(y + 5 * u);

    if (!data.footer.isEmpty()) {
        const QFontMetricsF fm(fonts.footer, dev);
        L.footer = {data.footer,
                    QRectF(area.left(), area.bottom() - fm.height(), area.width(), fm.height())};
        area.setBottom(L.footer.rect.top() - 4 * u);
    }

    // Which series are drawn: a pie series alone, else every other one.
    std::vector<Prepared> series;
    int pieIndex = -1;
    for (size_t i = 0; i < data.series.size(); ++i)
        if (data.series[i].kind == SeriesKind::Pie) {
            pieIndex = int(i);
            break;
        }
    L.pie = pieIndex >= 0;
    if (L.pie) {
        series.push_back(prepare(data.series[size_t(pieIndex)], pieIndex, nullptr));
    } else {
        series.reserve(data.series.size());
        for (size_t i = 0; i < data.series.size(); ++i)
            series.push_back(
                prepare(data.series[i], int(i), series.empty() ? nullptr : &series.back()));
    }

    // The legend, at the right.
    if (data.legendVisible && !series.empty()) {
        std::vector<LegendEntry> entries;
        const bool withValues = data.legendTextStyle == LegendTextStyle::RightValue;
        auto valueEntries = [&](const Prepared& p, bool colourEach) {
            for (size_t i = 0; i < p.s->yValues.size(); ++i) {
                LegendEntry e{p.s->kind,
                              colourEach ? pointColor(*p.s, int(i)) : p.color,
                              pointLabel(*p.s, int(i)),
                              QString(),
                              p.index,
                              int(i)};
                if (withValues)
                    e.value = formatChartNumber(p.s->yValues[i], data.valueFormat, data.locale);
                entries.push_back(e);
            }
        };
        LegendStyle style = data.legendStyle;
        if (style == LegendStyle::Automatic)
            style = L.pie || series.size() == 1 ? LegendStyle::Values : LegendStyle::Series;
        if (style == LegendStyle::Values)
            valueEntries(series.front(), L.pie);
        else
            for (const Prepared& p : series)
                entries.push_back({p.s->kind, p.color, p.s->title, QString(), p.index, -1});
        const double maxW = area.width() * (L.pie ? 0.45 : 0.35);
        const double w = layoutLegend(L, entries, fonts.legend, dev, area, maxW, legendFirst);
        if (w > 0)
            area.setRight(L.legendRect.left() - 8 * u);
    }
    if (area.width() <= 0 || area.height() <= 0)
        return L;

    if (L.pie)
        layoutPie(L, data, series.front(), fonts, dev, area);
    else
        layoutCartesian(L, data, series, fonts, dev, area);
    return L;
}

std::optional<ChartHit> chartHitTest(const ChartData& data, const ChartLayout& L, QPointF pos) {
    if (L.empty)
        return std::nullopt;
    if (L.pie) {
        const int k = L.sliceAt(pos);
        if (k < 0)
            return std::nullopt;
        for (size_t i = 0; i < data.series.size(); ++i)
            if (data.series[i].kind == SeriesKind::Pie)
                return ChartHit{int(i), L.slices[size_t(k)].point};
        return std::nullopt;
    }
    // Lines are painted over bars, so they are hit first: the line point nearest the pointer
    // (of points equally near, the one painted last); else the front-most box.
    std::optional<ChartHit> nearest;
    double best = INFINITY;
    for (auto it = L.lines.rbegin(); it != L.lines.rend(); ++it)
        for (size_t j = 0; j < it->points.size(); ++j) {
            if (std::isnan(it->points[j].y()))
                continue;
            const QPointF d = L.project(it->points[j], it->z0) - pos;
            const double r = it->markerRadius + 3 * L.unit;
            const double d2 = d.x() * d.x() + d.y() * d.y();
            if (d2 <= r * r && d2 < best) {
                best = d2;
                nearest = ChartHit{it->series, it->pointIndex[j]};
            }
        }
    if (nearest)
        return nearest;
    for (auto it = L.boxes.rbegin(); it != L.boxes.rend(); ++it) {
        const QRectF f = it->front.translated(L.depth * it->z0);
        const QRectF whole = f.united(f.translated(L.depth * (it->z1 - it->z0)));
        if (f.contains(pos) || (L.view3D && whole.contains(pos)))
            return ChartHit{it->series, it->point};
    }
    return std::nullopt;
}

namespace {

// "CODE — Name", or the one of them there is.
QString withName(const QString& label, const QString& name) {
    if (name.isEmpty() || name == label)
        return label;
    return label.isEmpty() ? name : label + QStringLiteral(" \u2014 ") + name;
}

// The tooltip of one bar, line point or slice: its series' title and name, the point's label
// (and name) and its value.
QString pointToolTip(const ChartData& data, const ChartLayout& L, ChartHit hit) {
    if (hit.series < 0 || size_t(hit.series) >= data.series.size())
        return {};
    const ChartSeries& s = data.series[size_t(hit.series)];
    if (hit.point < 0 || size_t(hit.point) >= s.yValues.size())
        return {};
    const QString pointName = hit.point < s.pointNames.size() ? s.pointNames[hit.point] : QString();
    const QString label = withName(pointLabel(s, hit.point), pointName);
    const QString value =
        formatChartNumber(s.yValues[size_t(hit.point)], data.valueFormat, data.locale);
    QString line = label.isEmpty() ? value : label + QStringLiteral(": ") + value;
    if (s.kind == SeriesKind::Pie) {
        for (const ChartSlice& slice : L.slices)
            if (slice.point == hit.point)
                line += QStringLiteral(" (%1)").arg(
                    formatChartNumber(slice.fraction * 100.0, data.percentFormat, data.locale));
        return line;
    }
    const QString title = withName(s.title, s.name);
    return title.isEmpty() ? line : title + QLatin1Char('\n') + line;
}

} // namespace

QString chartToolTip(const ChartData& data, const ChartLayout& L, QPointF pos) {
    if (L.empty)
        return {};
    for (const ChartLegendItem& item : L.legendItems) {
        if (!item.swatch.united(item.text.rect).united(item.value.rect).contains(pos))
            continue;
        if (item.series < 0 || size_t(item.series) >= data.series.size())
            return {};
        const ChartSeries& s = data.series[size_t(item.series)];
        if (item.point < 0)
            return withName(s.title, s.name);
        const QString name =
            item.point < s.pointNames.size() ? s.pointNames[item.point] : QString();
        return withName(pointLabel(s, item.point), name);
    }
    const auto hit = chartHitTest(data, L, pos);
    if (!hit || hit->series < 0 || size_t(hit->series) >= data.series.size())
        return {};
    QString tip = pointToolTip(data, L, *hit);
    // Points of other lines on the very same spot (equal values) each say theirs too.
    const ChartLineSeries* hitLine = nullptr;
    for (const ChartLineSeries& l : L.lines)
        if (l.series == hit->series)
            hitLine = &l;
    if (!hitLine)
        return tip;
    QPointF at;
    for (size_t j = 0; j < hitLine->points.size(); ++j)
        if (hitLine->pointIndex[j] == hit->point)
            at = L.project(hitLine->points[j], hitLine->z0);
    for (auto it = L.lines.rbegin(); it != L.lines.rend(); ++it) {
        if (it->series == hit->series)
            continue;
        for (size_t j = 0; j < it->points.size(); ++j) {
            const QPointF d = L.project(it->points[j], it->z0) - at;
            if (!std::isnan(d.y()) && std::hypot(d.x(), d.y()) < 0.5 * L.unit) {
                const QString other = pointToolTip(data, L, {it->series, it->pointIndex[j]});
                if (!other.isEmpty())
                    tip += QStringLiteral("\n\n") + other;
            }
        }
    }
    return tip;
}

} // namespace quor
