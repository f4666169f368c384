// The yearly rate of a start value, sums put in and an end value, in y = ln(1 + r): the sum
// g(y) = Σ c·e^(y·t) over the amounts c at t years before the end (the end value negative at
// t = 0) is zero at the rate.

#include "returns/rate.h"

#include <algorithm>
#include <cmath>

namespace quor {

namespace {

struct Term {
    double t;
    double c;
};

struct Sum {
    const std::vector<Term>& terms;
    double value(double y) const {
        double g = 0;
        for (const Term& k : terms)
            g += k.c * std::exp(y * k.t);
        return g;
    }
    // The value and the slope at y, in one pass.
    double value(double y, double& slope) const {
        double g = 0, d = 0;
        for (const Term& k : terms) {
            const double v = k.c * std::exp(y * k.t);
            g += v;
            d += v * k.t;
        }
        slope = d;
        return g;
    }
};

int signOf(double v) {
    return (v > 0) - (v < 0);
}

// The root of g inside [lo, hi], where g(lo) and g(hi) have opposite signs: Newton steps kept
// inside the bracket, bisection where a step would leave it or gain too little.
double rootBetween(const Sum& g, double lo, double hi) {
    double glo = g.value(lo);
    double y = 0.5 * (lo + hi);
    for (int i = 0; i < 400 && hi - lo > 1e-14 * std::max(1.0, std::fabs(y)); ++i) {
        double d = 0;
        const double gy = g.value(y, d);
        if (gy == 0)
            return y;
        if (signOf(gy) == signOf(glo)) {
            lo = y;
            glo = gy;
        } else {
            hi = y;
        }
        double next = d != 0 ? y - gy / d : lo - 1;
        if (!(next > lo && next < hi) || std::fabs(next - y) > 0.5 * (hi - lo))
            next = 0.5 * (lo + hi);
        y = next;
    }
    return y;
}

} // namespace

RateResult SolveYearlyRate(double startValue, qint64 startDay, const std::vector<RateFlow>& flows,
                           double endValue, qint64 endDay, double guess) {
    RateResult out;
    bool anyIn = startValue != 0;
    std::vector<Term> terms;
    terms.reserve(flows.size() + 2);
    terms.push_back({double(endDay - startDay) / 365.0, startValue});
    for (const RateFlow& f : flows) {
        terms.push_back({double(endDay - f.day) / 365.0, f.amount});
        anyIn = anyIn || f.amount != 0;
    }
    terms.push_back({0.0, -endValue});
    // Amounts of one day as one term, latest first (t rising), zeros left out, scaled to 1.
    std::sort(terms.begin(), terms.end(), [](const Term& a, const Term& b) { return a.t < b.t; });
    std::vector<Term> merged;
    double largest = 0;
    for (const Term& k : terms) {
        if (!merged.empty() && merged.back().t == k.t)
            merged.back().c += k.c;
        else
            merged.push_back(k);
    }
    std::erase_if(merged, [](const Term& k) { return std::fabs(k.c) < 1e-9; });
    for (const Term& k : merged)
        largest = std::max(largest, std::fabs(k.c));
    if (!anyIn) {
        out.reason = endValue == 0 ? QStringLiteral("All values are 0 over this range.")
                                   : QStringLiteral("No money was ever in over this range.");
        return out;
    }
    if (merged.empty()) {
        out.reason = QStringLiteral("Every rate of return fits these amounts, so none is shown.");
        return out;
    }
    for (Term& k : merged)
        k.c /= largest;
    const Sum g{merged};
    const double tMax = merged.back().t;
    const double yMax = tMax > 0 ? std::min(700.0, 700.0 / tMax) : 700.0;
    // g for y → −∞ takes the sign of the latest amount, for y → +∞ that of the earliest.
    const int signLow = signOf(merged.front().c), signHigh = signOf(merged.back().c);
    int changes = 0;
    for (size_t i = 1; i < merged.size(); ++i)
        changes += signOf(merged[i].c) != signOf(merged[i - 1].c);
    // With everything lost (nothing left at the end) the rate is −100 % when no other fits.
    const bool lostAll = merged.front().t > 0;

    auto found = [&](double y) {
        out.found = true;
        out.rate = std::expm1(y);
        return out;
    };
    if (changes == 1) {
        // Exactly one rate (by the rule of signs); bracket it by widening steps outwards from
        // the guess.
        const double y0 =
            guess > -1 && std::isfinite(guess) ? std::clamp(std::log1p(guess), -yMax, yMax) : 0;
        double lo = y0, hi = y0;
        for (double step = 0.01; signOf(g.value(lo)) != signLow && lo > -yMax; step *= 4)
            lo = std::max(y0 - step, -yMax);
        for (double step = 0.01; signOf(g.value(hi)) != signHigh && hi < yMax; step *= 4)
            hi = std::min(y0 + step, yMax);
        if (signOf(g.value(lo)) == signLow && signOf(g.value(hi)) == signHigh)
            return found(rootBetween(g, lo, hi));
        out.reason = QStringLiteral("The rate of return lies beyond what can be shown.");
        return out;
    }
    if (changes > 1) {
        // Several changes of sign: look for changes of g's sign on a grid of rates, a step of
        // 1 % in 1 + r from −86 % to +639 % a year and coarser out to −99.9994 % and
        // +16,000,000 %, and take the rate only when it is the one.
        std::vector<double> grid;
        const double reach = std::min(12.0, yMax);
        for (double y = -reach; y < -2; y += 0.25)
            grid.push_back(y);
        for (int i = -200; i <= 200; ++i)
            if (std::fabs(i * 0.01) < reach)
                grid.push_back(i * 0.01);
        for (double y = 2.25; y <= reach; y += 0.25)
            grid.push_back(y);
        grid.push_back(yMax);
        int brackets = 0;
        double lo = 0, hi = 0;
        int previous = signLow;
        double previousY = -yMax;
        for (size_t i = 0; i < grid.size(); ++i) {
            const double y = grid[i];
            const int s = i + 1 < grid.size() ? signOf(g.value(y)) : signHigh;
            if (s != 0 && previous != 0 && s != previous) {
                ++brackets;
                lo = previousY;
                hi = y;
            }
            if (s != 0) {
                previous = s;
                previousY = y;
            }
        }
        if (brackets == 1)
            return found(rootBetween(g, lo, hi));
        if (brackets > 1) {
            out.reason = QStringLiteral("More than one rate of return fits these amounts.");
            return out;
        }
    }
    if (lostAll) {
        out.found = true;
        out.rate = -1;
        return out;
    }
    out.reason = QStringLiteral("No rate of return turns these amounts into the end value.");
    return out;
}

} // namespace quor
