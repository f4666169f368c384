// The charts' colours by label.

#include "charts/chartidentity.h"
#include "charts/chartdata.h"

#include <QHash>
#include <algorithm>
#include <numeric>

namespace quor {

namespace {

constexpr int kHues = 12; // the palette's clearly distinct colours, before its other shades
constexpr int kShades = 4;

// Case-blind first, so "bonds" sits beside "Bonds"; exact order breaks ties.
bool before(const QString& a, const QString& b) {
    // Only identical strings tie under these two steps, so the order is complete; sorting and the
    // binary search in placeIn both rely on that.
    const int c = QString::compare(a, b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
}

} // namespace

int chartLabelColourSlot(const QString& label) {
    // 32-bit FNV-1a over the text's UTF-8 bytes: fixed, unlike a seeded hash.
    quint32 h = 2166136261u;
    for (const char byte : label.toUtf8()) {
        h ^= quint32(quint8(byte));
        h *= 16777619u;
    }
    return int(h % quint32(kHues));
}

std::vector<QColor> chartLabelColours(const QStringList& labels) {
    std::vector<int> order(size_t(labels.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return before(labels[a], labels[b]); });
    std::vector<QColor> out(order.size());
    QHash<QString, int> given;
    bool taken[kHues] = {};
    int takenCount = 0, shade = 0;
    for (const int i : order) {
        if (const auto it = given.constFind(labels[i]); it != given.constEnd()) {
            out[size_t(i)] = out[size_t(*it)];
            continue;
        }
        if (takenCount == kHues) {
            std::fill(std::begin(taken), std::end(taken), false);
            takenCount = 0;
            shade = (shade + 1) % kShades;
        }
        int slot = chartLabelColourSlot(labels[i]);
        while (taken[slot])
            slot = (slot + 1) % kHues;
        taken[slot] = true;
        ++takenCount;
        given.insert(labels[i], i);
        out[size_t(i)] = chartPaletteColor(shade * kHues + slot);
    }
    return out;
}

} // namespace quor
