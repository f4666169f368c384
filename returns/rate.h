#pragma once
// The yearly rate r at which a start value and sums put in grow to an end value:
//   start·(1+r)^((end−startDay)/365) + Σ amount·(1+r)^((end−day)/365) = endValue,
// found by bracketing with Newton steps. No widgets.

#include <QString>
#include <vector>

namespace quor {

struct RateFlow {
    qint64 day = 0; // Julian day number
    double amount = 0;
};

struct RateResult {
    bool found = false;
    double rate = 0; // per year, as a fraction
    QString reason;  // why there is none, when not found
};

// `flows` lie after startDay and on or before endDay, in any order. `guess`, a rate near the
// one sought (the last period's), only makes the search shorter.
RateResult SolveYearlyRate(double startValue, qint64 startDay, const std::vector<RateFlow>& flows,
                           double endValue, qint64 endDay, double guess = 0);

} // namespace quor
