// The boxes of the bars and stacks of a chart, made in painting order.

#include "charts/chartlayout_p.h"

#include <QPaintDevice>

#include <cmath>
#include <map>
#include <optional>

namespace quor::layout {

namespace {

// The boxes of a chart by depth slot and column (distinct X value), each cell's boxes first
// counted, then made in their place in painting order: back slot first, in a slot columns
// left to right and, within a column, the lowest box first so that the one above covers its
// top face. Counting stands in for sorting every box of the chart at once: a chart of many
// series has hundreds of thousands, each column only as many as there are series.
class BoxColumns {
public:
    BoxColumns(const std::vector<Prepared>& series, int slotCount) : slots_(slotCount) {
        auto boxed = [](const Prepared& p, size_t i) {
            return !std::isnan(p.y[i]) && !std::isnan(p.x[i]);
        };
        // Series of one chart mostly share their X values: each adds only those not yet known,
        // so that a chart of many series sorts its columns once, not every box's X.
        std::vector<double> own, merged;
        const Prepared* known = nullptr; // a series whose every point is known
        for (const Prepared& p : series) {
            if (p.s->kind == SeriesKind::Line || (known && sameX(*known, p)))
                continue;
            own.clear();
            for (size_t i = 0; i < p.y.size(); ++i)
                if (boxed(p, i))
                    own.push_back(p.x[i]);
            if (!std::is_sorted(own.begin(), own.end()))
                std::sort(own.begin(), own.end());
            own.erase(std::unique(own.begin(), own.end()), own.end());
            const bool whole =
                std::none_of(p.x.begin(), p.x.end(), [](double x) { return std::isnan(x); }) &&
                std::none_of(p.y.begin(), p.y.end(), [](double y) { return std::isnan(y); });
            known = whole ? &p : known;
            if (std::includes(xs_.begin(), xs_.end(), own.begin(), own.end()))
                continue;
            merged.clear();
            std::set_union(xs_.begin(), xs_.end(), own.begin(), own.end(),
                           std::back_inserter(merged));
            xs_.swap(merged);
        }
        counts_.assign(size_t(slots_) * xs_.size(), 0);
    }

    size_t columnCount() const { return xs_.size(); }
    size_t columnOf(double x) const {
        return size_t(std::lower_bound(xs_.begin(), xs_.end(), x) - xs_.begin());
    }
    size_t cell(int slot, size_t column) const { return size_t(slot) * xs_.size() + column; }

    // Counts a box of cell `cell` (slot × column) before the boxes are placed.
    void count(size_t cell) { ++counts_[cell]; }
    // Makes room at the end of `boxes` for every box counted, cell by cell in painting order.
    void makeRoom(std::vector<ChartBox>& boxes) {
        const size_t cols = xs_.size();
        starts_.assign(counts_.size(), 0);
        size_t at = boxes.size();
        for (int slot = slots_ - 1; slot >= 0; --slot)
            for (size_t c = 0; c < cols; ++c) {
                const size_t n = size_t(slot) * cols + c;
                starts_[n] = at;
                at += counts_[n];
            }
        next_ = starts_;
        boxes.resize(at);
    }
    // The place of the next box of cell `cell`, made in the order counted.
    size_t place(size_t cell) { return next_[cell]++; }

    // Boxes of slot `slot` were put on whole pixels: where its columns meet over a device
    // column they are still painted column by column.
    void keepApart(int slot) {
        if (std::find(apart_.begin(), apart_.end(), slot) == apart_.end())
            apart_.push_back(slot);
    }

    // Orders each column of `boxes` by height. Where the columns of a slot overlap on screen (X
    // values closer than a group of bars is wide) the slot's boxes are ordered as a whole
    // instead, from the order they were made in.
    void order(std::vector<ChartBox>& boxes) const {
        auto lower = [](const ChartBox& a, const ChartBox& b) {
            const double ca = a.front.center().x(), cb = b.front.center().x();
            if (std::fabs(ca - cb) > 1e-6)
                return ca < cb;
            return a.front.bottom() > b.front.bottom() + 1e-9;
        };
        const size_t cols = xs_.size();
        for (int slot = 0; slot < slots_ && cols > 0; ++slot) {
            const size_t first = size_t(slot) * cols;
            auto range = [&](size_t c) {
                return std::make_pair(boxes.begin() + std::ptrdiff_t(starts_[first + c]),
                                      boxes.begin() +
                                          std::ptrdiff_t(starts_[first + c] + counts_[first + c]));
            };
            bool apart = true;
            double rightmost = -std::numeric_limits<double>::infinity();
            const bool kept = std::find(apart_.begin(), apart_.end(), slot) != apart_.end();
            for (size_t c = 0; c < cols && apart && !kept; ++c) {
                const auto [from, to] = range(c);
                if (from == to)
                    continue;
                double lo = std::numeric_limits<double>::infinity(), hi = -lo;
                for (auto it = from; it != to; ++it) {
                    lo = std::min(lo, it->front.center().x());
                    hi = std::max(hi, it->front.center().x());
                }
                apart = lo - rightmost > 1e-6;
                rightmost = hi;
            }
            if (apart) {
                for (size_t c = 0; c < cols; ++c) {
                    const auto [from, to] = range(c);
                    if (!std::is_sorted(from, to, lower))
                        std::stable_sort(from, to, lower);
                }
                continue;
            }
            const auto from = range(0).first, to = range(cols - 1).second;
            std::stable_sort(from, to, [](const ChartBox& a, const ChartBox& b) {
                return a.series != b.series ? a.series < b.series : a.point < b.point;
            });
            std::stable_sort(from, to, lower);
        }
    }

private:
    int slots_ = 1;
    std::vector<double> xs_;     // the distinct X values of the boxes, ascending
    std::vector<size_t> counts_; // boxes per cell (slot × column)
    std::vector<size_t> starts_; // per cell, the place of its first box
    std::vector<size_t> next_;   // per cell, the place of its next box
    std::vector<int> apart_;     // the slots whose columns are painted one by one
};

// Boxes narrower than a device pixel (`dpr` of them to the layout's pixel) stand on whole
// pixels: each in the device column that holds its centre, over the rows between its edges
// rounded to whole rows; where such boxes meet over a pixel, the one painted last shows.
// Bars all stand on the zero line, so of the bars over one device column painted so far only
// those reaching past every later one on their side of the line still show: each column keeps
// them, in the order painted, and a bar drops those it reaches past. Only what shows of each
// is made into a box, one device pixel wide.
class PixelBars {
public:
    // `zeroRow`: the device row edge of the zero line; the bars' device columns lie in
    // [firstColumn, firstColumn + columnCount) but for a few at the plot's edges.
    // A plot wider than kMaxColumns device pixels (no picture is) keeps every column apart.
    PixelBars(double dpr, int zeroRow, int firstColumn, int columnCount)
        : dpr_(dpr), zeroRow_(zeroRow), first_(firstColumn),
          columns_(columnCount > 0 && columnCount <= kMaxColumns ? size_t(columnCount) : 0) {}

    // A bar of series place `k` and point `i` of cell `cell`, in painting order, over device
    // column `x` up to its far row edge `edge` from the zero line (`up`: above it).
    void add(size_t cell, int x, int edge, bool up, int k, int i) {
        if (up ? edge >= zeroRow_ : edge <= zeroRow_)
            return; // no row
        // Mostly one cell stands over a device column; where cells share one (X values closer
        // than a pixel) or a bar lies past the plot, the others are kept apart.
        Column* column = nullptr;
        const long n = long(x) - first_;
        if (n >= 0 && n < long(columns_.size()) &&
            (columns_[size_t(n)].cell == cell || columns_[size_t(n)].cell == kNone)) {
            column = &columns_[size_t(n)];
        } else {
            column = &others_[{cell, x}];
        }
        column->cell = cell;
        std::vector<Kept>& kept = up ? column->up : column->down;
        while (!kept.empty() && (up ? kept.back().edge >= edge : kept.back().edge <= edge))
            kept.pop_back();
        kept.push_back({edge, k, i});
    }

    // What shows of the bars, each as a box with its cell: a bar runs from its own far row to
    // the far row of the bar painted after it that still shows, or to the zero line. `offset`
    // is where the painter moves them to at their depth z0.
    template <class F>
    void each(const std::vector<Prepared>& series, QPointF offset, double z0, F&& f) const {
        auto make = [&](const Column& c, int x) {
            const double left = x / dpr_ - offset.x();
            for (bool up : {true, false}) {
                const std::vector<Kept>& kept = up ? c.up : c.down;
                for (size_t m = 0; m < kept.size(); ++m) {
                    const int inner = m + 1 < kept.size() ? kept[m + 1].edge : zeroRow_;
                    const int r0 = up ? kept[m].edge : inner, r1 = up ? inner : kept[m].edge;
                    const Prepared& p = series[size_t(kept[m].k)];
                    ChartBox box;
                    box.series = p.index;
                    box.point = kept[m].point;
                    box.value = p.s->yValues[size_t(kept[m].point)];
                    box.front = QRectF(left, r0 / dpr_ - offset.y(), 1 / dpr_, (r1 - r0) / dpr_);
                    box.z0 = box.z1 = z0;
                    box.color = p.color;
                    f(c.cell, box);
                }
            }
        };
        for (size_t n = 0; n < columns_.size(); ++n)
            if (columns_[n].cell != kNone)
                make(columns_[n], first_ + int(n));
        for (const auto& [at, c] : others_)
            make(c, at.second);
    }

private:
    static constexpr size_t kNone = ~size_t(0);
    static constexpr int kMaxColumns = 1 << 18;
    struct Kept {
        int edge;
        int k, point;
    };
    struct Column {
        size_t cell = kNone;
        std::vector<Kept> up, down;
    };
    double dpr_ = 1;
    int zeroRow_ = 0;
    int first_ = 0;
    std::vector<Column> columns_;                     // by device column from first_
    std::map<std::pair<size_t, int>, Column> others_; // by cell and device column
};

} // namespace

// The boxes of the bars and stacks, counted by cell (BoxColumns) and then made in their places.
// Boxes too small for a device pixel (`dpr` of them to the layout's pixel) are put on whole
// pixels, as chartraster.h states: bars narrower than a pixel through PixelBars; on a stacked
// chart with a segment shorter than a pixel, or stacks narrower than one, every segment runs
// between its edges rounded to whole rows (a segment left with none is left out), and a stack
// narrower than a pixel stands in the one device column that holds its centre, showing no
// depth.
class BoxMaker::Impl {
public:
    Impl(ChartLayout& L, const CartesianFrame& f, const std::vector<int>& slotOf,
         const std::vector<int>& barRank, int barCount, int slotCount)
        : L_(L), f_(f), slotOf_(slotOf), barRank_(barRank), barCount_(std::max(barCount, 1)),
          columns_(f.series, slotCount) {
        dpr_ = std::max(f.dev->devicePixelRatioF(), 1e-3);
        groupW_ = f.slotW * 0.75;
        stackW_ = f.slotW * 0.7;
        const double own = groupW_ / barCount_;
        pixelBars_ = barCount > 0 && (L.depth.x() > 0 ? own * kBarFace : own) * dpr_ < 1;
        narrowStacks_ = stackW_ * dpr_ < 1;
        bottom_ = L.plotRect.bottom();
        height_ = L.plotRect.height();
        span_ = L.axisMax - L.axisMin;
        roundStacks_ = narrowStacks_ || shortSegment();
    }

    // The series at place `k` has boxes standing between depths z0 and z1.
    void add(size_t k, double z0, double z1) {
        added_.push_back({k, z0, z1});
        // Columns whose boxes stand apart on the plot, as they did before they were put on
        // whole pixels: side by side bars their groups, stacks their centres.
        const bool stacked = f_.series[k].s->kind == SeriesKind::StackedBar;
        const double reach = stacked ? 0 : groupW_ - groupW_ / barCount_;
        if ((stacked ? narrowStacks_ : pixelBars_) && f_.slotW - reach > 1e-6)
            columns_.keepApart(slotOf_[k]);
    }

    void finish() {
        std::vector<std::pair<size_t, ChartBox>> pixelBoxes;
        std::vector<size_t> bars;
        double barZ = 0;
        for (const Added& a : added_)
            if (isPixelBar(a.k)) {
                bars.push_back(a.k);
                barZ = a.z0;
            }
        addPixelBars(bars, barZ);
        if (bars_)
            bars_->each(f_.series, barOffset_, barZ_, [&](size_t cell, const ChartBox& box) {
                pixelBoxes.emplace_back(cell, box);
            });
        for (const auto& [cell, box] : pixelBoxes)
            columns_.count(cell);
        eachBox([&](size_t cell, size_t, size_t, const QRectF&, double) { columns_.count(cell); });
        columns_.makeRoom(L_.boxes);
        for (const auto& [cell, box] : pixelBoxes)
            L_.boxes[columns_.place(cell)] = box;
        eachBox([&](size_t cell, size_t k, size_t i, const QRectF& front, double z1) {
            const Prepared& p = f_.series[k];
            ChartBox& box = L_.boxes[columns_.place(cell)];
            box.series = p.index;
            box.point = int(i);
            box.value = p.s->yValues[i];
            box.front = front;
            box.z0 = current_.z0;
            box.z1 = z1;
            box.color = p.color;
        });
        columns_.order(L_.boxes);
    }

private:
    struct Added {
        size_t k;
        double z0, z1;
    };

    bool isPixelBar(size_t k) const {
        return pixelBars_ && f_.series[k].s->kind != SeriesKind::StackedBar;
    }
    // As ChartLayout::yToPixel, on the plot's measures taken once.
    double yToPixel(double v) const {
        return span_ > 0 ? bottom_ - (v - L_.axisMin) / span_ * height_ : bottom_;
    }
    double clampY(double y) const { return std::clamp(y, L_.plotRect.top(), L_.plotRect.bottom()); }
    // The device pixel a coordinate of the layout falls in (pixels of an image: far within int).
    int pixel(double v) const {
        const double d = v * dpr_;
        const int i = int(d);
        return i - (d < i);
    }
    // The device row edge nearest a y of the layout.
    int row(double y) const { return pixel(y + 0.5 / dpr_); }

    // The pixel x and the column of each point of `p`, worked out once for the series that
    // share their X values.
    void placeColumns(const Prepared& p) {
        if (placed_ && sameX(*placed_, p))
            return;
        placed_ = &p;
        xc_.resize(p.x.size());
        column_.resize(p.x.size());
        for (size_t i = 0; i < p.x.size(); ++i)
            if (!std::isnan(p.x[i])) {
                xc_[i] = L_.xToPixel(p.x[i]);
                column_[i] = columns_.columnOf(p.x[i]);
            }
    }

    // Calls f(cell, series place, point, front face, z1) for every box but the pixel bars', in
    // the order made: series by series, each series' points in order.
    template <class F> void eachBox(F&& f) {
        // The stacks' ends above and below zero, and their pixel y, by column.
        struct Ends {
            double up = 0, down = 0, upY = 0, downY = 0;
        };
        const double zeroY = yToPixel(0);
        std::vector<Ends> bases(columns_.columnCount(), {0, 0, zeroY, zeroY});
        for (const Added& a : added_) {
            if (isPixelBar(a.k))
                continue;
            current_ = a;
            const size_t k = a.k;
            const Prepared& p = f_.series[k];
            placeColumns(p);
            const QPointF offset = L_.depth * a.z0; // where the painter moves the front face to
            const bool stacked = p.s->kind == SeriesKind::StackedBar;
            const double own = groupW_ / barCount_;
            for (size_t i = 0; i < p.y.size(); ++i) {
                if (std::isnan(p.y[i]) || std::isnan(p.x[i]))
                    continue;
                const double xc = xc_[i];
                const size_t column = column_[i];
                double left, width, fromY, toY, z1 = a.z1;
                if (stacked) {
                    Ends& b = bases[column];
                    const bool up = p.y[i] >= 0;
                    double& base = up ? b.up : b.down;
                    double& baseY = up ? b.upY : b.downY;
                    base = clampHuge(base + p.y[i]);
                    fromY = baseY;
                    toY = baseY = yToPixel(base);
                    width = stackW_;
                    left = xc - stackW_ / 2;
                } else {
                    fromY = zeroY;
                    toY = yToPixel(p.y[i]);
                    width = own;
                    left = xc - groupW_ / 2 + barRank_[k] * own;
                    if (L_.depth.x() > 0) {
                        // Side by side in 3D, each bar keeps its own slot: the front face and
                        // the side face receding to the right fit in it, so no bar covers its
                        // neighbour.
                        width = own * kBarFace;
                        const double side = own * kBarSide;
                        left += (own - width - side) / 2;
                        z1 = std::min(a.z1, a.z0 + side / L_.depth.x());
                    } else if (f_.depth > 0) {
                        z1 = std::min(a.z1, a.z0 + std::max(width * 1.5, 4 * f_.u) / f_.depth);
                    }
                }
                const double ya = clampY(fromY), yb = clampY(toY);
                double top = std::min(ya, yb), height = std::fabs(yb - ya);
                if (stacked && roundStacks_) {
                    const int r0 = row(top + offset.y()), r1 = row(top + height + offset.y());
                    if (r1 <= r0)
                        continue; // no row
                    top = r0 / dpr_ - offset.y();
                    height = (r1 - r0) / dpr_;
                    if (narrowStacks_) {
                        left = pixel(xc + offset.x()) / dpr_ - offset.x();
                        width = 1 / dpr_;
                        z1 = a.z0;
                    }
                }
                f(columns_.cell(slotOf_[k], column), k, i, QRectF(left, top, width, height), z1);
            }
        }
    }

    // The bars of the series at places `ks` (all of one slot, in painting order), at depth z0.
    void addPixelBars(const std::vector<size_t>& ks, double z0) {
        if (ks.empty())
            return;
        const QPointF offset = L_.depth * z0;
        const int first = pixel(L_.plotRect.left() + offset.x());
        bars_.emplace(dpr_, row(clampY(yToPixel(0)) + offset.y()), first,
                      pixel(L_.plotRect.right() + offset.x()) + 1 - first);
        barOffset_ = offset;
        barZ_ = z0;
        // A bar's centre from its group's: its share of the group, its front face in it.
        const double own = groupW_ / barCount_;
        const double width = L_.depth.x() > 0 ? own * kBarFace : own;
        const double inShare = L_.depth.x() > 0 ? (own - width - own * kBarSide) / 2 : 0;
        std::vector<double> centre(ks.size());
        std::vector<const double*> values(ks.size());
        for (size_t j = 0; j < ks.size(); ++j) {
            centre[j] = -groupW_ / 2 + barRank_[ks[j]] * own + inShare + width / 2 + offset.x();
            values[j] = f_.series[ks[j]].y.data();
        }
        const int slot = slotOf_[ks.front()];
        auto add = [&](size_t j, size_t i) {
            const double v = values[j][i];
            if (std::isnan(v))
                return;
            const int x = pixel(xc_[i] + centre[j]);
            const int edge = row(clampY(yToPixel(v)) + offset.y());
            bars_->add(columns_.cell(slot, column_[i]), x, edge, v >= 0, int(ks[j]), int(i));
        };
        const Prepared& lead = f_.series[ks.front()];
        const bool shared =
            std::all_of(ks.begin(), ks.end(), [&](size_t k) { return sameX(f_.series[k], lead); });
        if (shared) {
            // Point by point, each group of bars at once: what a device column keeps stays at
            // hand while its bars come.
            placeColumns(lead);
            for (size_t i = 0; i < lead.x.size(); ++i)
                if (!std::isnan(lead.x[i]))
                    for (size_t j = 0; j < ks.size(); ++j)
                        add(j, i);
            return;
        }
        for (size_t j = 0; j < ks.size(); ++j) {
            const Prepared& p = f_.series[ks[j]];
            placeColumns(p);
            for (size_t i = 0; i < p.y.size(); ++i)
                if (!std::isnan(p.x[i]))
                    add(j, i);
        }
    }

    // Whether a stacked segment is shorter than a device pixel, though not empty.
    bool shortSegment() const {
        const double span = L_.axisMax - L_.axisMin;
        if (!(span > 0))
            return false;
        const double rowsPerValue = L_.plotRect.height() / span * dpr_;
        for (const Prepared& p : f_.series) {
            if (p.s->kind != SeriesKind::StackedBar)
                continue;
            for (size_t i = 0; i < p.y.size(); ++i) {
                const double rows = std::fabs(p.y[i]) * rowsPerValue;
                if (rows > 0 && rows < 1 && !std::isnan(p.x[i]))
                    return true;
            }
        }
        return false;
    }

    ChartLayout& L_;
    const CartesianFrame& f_;
    const std::vector<int>& slotOf_;
    const std::vector<int>& barRank_;
    const int barCount_;
    BoxColumns columns_;
    std::vector<Added> added_;
    Added current_{}; // the series eachBox is at
    double dpr_ = 1, groupW_ = 0, stackW_ = 0;
    double bottom_ = 0, height_ = 0, span_ = 0; // the plot's bottom and height, the axis' span
    bool pixelBars_ = false, narrowStacks_ = false, roundStacks_ = false;
    const Prepared* placed_ = nullptr; // the series whose X values xc_ and column_ hold
    std::vector<double> xc_;
    std::vector<size_t> column_;
    std::optional<PixelBars> bars_;
    QPointF barOffset_;
    double barZ_ = 0;
};

BoxMaker::BoxMaker(ChartLayout& L, const CartesianFrame& f, const std::vector<int>& slotOf,
                   const std::vector<int>& barRank, int barCount, int slotCount)
    : d_(std::make_unique<Impl>(L, f, slotOf, barRank, barCount, slotCount)) {}

BoxMaker::~BoxMaker() = default;

void BoxMaker::add(size_t k, double z0, double z1) {
    d_->add(k, z0, z1);
}

void BoxMaker::finish() {
    d_->finish();
}

} // namespace quor::layout
