// The sorted lists of all accounts and categories behind the charts' colours.

#include "charts/chartidentity.h"
#include "charts/chartdata.h"

#include <algorithm>

namespace quor {

namespace {

// Case-blind first, so "bonds" sits beside "Bonds"; exact order breaks ties.
bool before(const QString& a, const QString& b) {
    // Only identical strings tie under these two steps, so the order is complete; sorting and the
    // binary search in placeIn both rely on that.
    const int c = QString::compare(a, b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
}

void sortUnique(QStringList& list) {
    std::sort(list.begin(), list.end(), before);
    // Removes exact repeats, which sorting has put side by side; "bonds" and "Bonds" both stay and
    // take separate places.
    list.erase(std::unique(list.begin(), list.end()), list.end());
}

} // namespace

void ChartIdentities::addAccount(const QString& code, const QString& name,
                                 const QString& category) {
    // Repeats are allowed here and dropped by finish. For the name, the last add of a code wins.
    codes_ << code;
    categories_ << category;
    names_.insert(code, name.trimmed());
}

void ChartIdentities::finish() {
    sortUnique(codes_);
    sortUnique(categories_);
}

int ChartIdentities::placeIn(const QStringList& sorted, const QString& label) {
    // Needs a list already sorted by finish with the same comparison. The search gives the first
    // entry not before the label, so equality is checked; a label differing only in case gives -1.
    const auto it = std::lower_bound(sorted.begin(), sorted.end(), label, before);
    return it != sorted.end() && *it == label ? int(it - sorted.begin()) : -1;
}

QColor ChartIdentities::colorOf(const QString& label, bool byAccount) const {
    const QStringList& first = byAccount ? codes_ : categories_;
    const QStringList& second = byAccount ? categories_ : codes_;
    int place = placeIn(first, label);
    if (place < 0)
        place = placeIn(second, label);
    return place < 0 ? QColor() : chartPaletteColor(place);
}

QString ChartIdentities::codeAndName(const QString& code) const {
    const QString name = nameOf(code);
    return name.isEmpty() ? code : code + QStringLiteral(" \u2014 ") + name;
}

} // namespace quor
