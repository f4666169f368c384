// The legend of many lines: its names measured as the font lays them out, its columns as wide on
// every page, names elided only where wider than their column, and its texts the very pixels
// the painter's own text drawing puts down.

#include "chart_support.h"
#include "charts/chartfonts.h"
#include "charts/charttext.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRawFont>

#include <gtest/gtest.h>

#include <algorithm>

using namespace quor;
using namespace quor::test;

namespace {

// Names whose pairs kern ("AV", "To", "Wa"), letters that other fonts join ("fi", "ffl"),
// accented letters, spaces and digits.
const QStringList kNames = {
    QStringLiteral("AVATAR Yield To Wayward Fund"),
    QStringLiteral("Office fluffy ffl"),
    QStringLiteral("Épargne àéîõü Ÿ"),
    QStringLiteral("Brokerage 1,234"),
    QStringLiteral("LT. VAW \"Ty\" (Yo)"),
    QStringLiteral("iiii"),
    QStringLiteral("WWWWWWWWWWWWWWWWWWWW39"),
    QStringLiteral("A"),
};

// `count` names from `names` over again, each numbered.
QStringList numbered(const QStringList& names, int count) {
    QStringList all;
    for (int i = 0; i < count; ++i)
        all << names[i % names.size()] + QString::number(i);
    return all;
}

ChartData namedChart(const QStringList& names, SeriesKind kind, const char* family) {
    std::vector<ChartSeries> all;
    for (const QString& name : names)
        all.push_back(series(kind, {1, 2, 3}, name));
    ChartData d = chart(all);
    d.fontFamily = QString::fromLatin1(family);
    return d;
}

QRawFont rawFont(const char* family) {
    ChartData d;
    d.fontFamily = QString::fromLatin1(family);
    static const QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
    return QRawFont::fromFont(QFont(ChartFonts(d).legend, &probe));
}

} // namespace

TEST(ChartLegend, FontsThatJoinOrSubstituteLettersAreNotShapedByPairs) {
    // Read from the fonts' own tables: these faces kern pairs and nothing else; the others
    // also join letters ("fi") or substitute them by language or context.
    const struct {
        const char* family;
        bool byPairs;
    } cases[] = {
        {"Liberation Sans", true}, {"Liberation Mono", true},   {"DejaVu Sans", false},
        {"DejaVu Serif", false},   {"Liberation Serif", false},
    };
    for (const auto& c : cases) {
        const QRawFont raw = rawFont(c.family);
        ASSERT_EQ(raw.familyName(), QString::fromLatin1(c.family)) << "font not installed";
        EXPECT_EQ(shapesByPairs(raw), c.byPairs) << c.family;
    }
    EXPECT_FALSE(shapesByPairs(QRawFont()));
}

TEST(ChartLegend, TheColumnIsAsWideAsTheWidestNameAsTheFontLaysItOut) {
    // Every name is kept whole and the column is exactly as wide as the widest of them, kerning
    // and joined letters included, in faces read by pairs and in faces laid out whole.
    const struct {
        const char* family;
        SeriesKind kind;
    } cases[] = {
        {"Liberation Sans", SeriesKind::Line}, {"Liberation Sans", SeriesKind::StackedBar},
        {"Liberation Mono", SeriesKind::Bar},  {"DejaVu Sans", SeriesKind::Line},
        {"Liberation Serif", SeriesKind::Bar},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family);
        const ChartData d = namedChart(kNames, c.kind, c.family);
        const QFontMetricsF fm(ChartFonts(d).legend);
        double widest = 0;
        for (const QString& name : kNames)
            widest = std::max(widest, fm.horizontalAdvance(name));
        const ChartLayout L = layout(d, QSize(1920, 1080));
        ASSERT_EQ(L.legendItems.size(), size_t(kNames.size()));
        for (size_t i = 0; i < L.legendItems.size(); ++i) {
            EXPECT_EQ(L.legendItems[i].text.text, kNames[qsizetype(i)]);
            EXPECT_DOUBLE_EQ(L.legendItems[i].text.rect.width(), widest);
        }
    }
}

TEST(ChartLegend, PagesKeepTheirColumnsAndElideOnlyNamesWiderThanThem) {
    // A crowded legend of 600 lines whose names run long only far down the list: the first
    // page's columns are as wide as the last's, set by a name it does not show. Then a list
    // led by a name over the column's limit: a name further down just as wide as the column
    // is shown whole, one a character longer and a long one are elided.
    QStringList names;
    for (int i = 0; i < 600; ++i)
        names << QStringLiteral("A%1").arg(i, 4, 10, QLatin1Char('0'));
    names[590] = QStringLiteral("Savings account of the household");
    const ChartData d = namedChart(names, SeriesKind::Line, "Liberation Sans");
    const ChartLayout top = layout(d, QSize(1366, 768));
    ASSERT_LT(top.legendItems.size(), 590u);
    const ChartLayout last = layoutChart(d, QRectF(0, 0, 1366, 768), nullptr, 10000);
    ASSERT_EQ(last.legendItems.back().text.text, names.back());
    const QFontMetricsF fm(ChartFonts(d).legend);
    EXPECT_DOUBLE_EQ(top.legendItems[0].text.rect.width(), fm.horizontalAdvance(names[590]));
    EXPECT_DOUBLE_EQ(last.legendItems[0].text.rect.width(), top.legendItems[0].text.rect.width());
    EXPECT_EQ(top.legendMore.text, QStringLiteral("1\u2013%1 of 600").arg(top.legendItems.size()));

    const QString longName = QStringLiteral("Retirement savings account ").repeated(8);
    names[0] = longName;
    const double column =
        layout(namedChart(names, SeriesKind::Line, "Liberation Sans"), QSize(1366, 768))
            .legendItems[0]
            .text.rect.width();
    ASSERT_LT(column, fm.horizontalAdvance(longName));
    int fit = 1;
    while (fm.horizontalAdvance(longName.left(fit + 1)) <= column)
        ++fit;
    const QString justFits = longName.left(fit), justOver = longName.left(fit + 1);
    ASSERT_GT(fm.horizontalAdvance(justOver), column + 0.5) << "make the step a wider letter";
    names[20] = justFits;
    names[21] = justOver;
    names[22] = longName;
    const ChartLayout crowded =
        layout(namedChart(names, SeriesKind::Line, "Liberation Sans"), QSize(1366, 768));
    ASSERT_GT(crowded.legendItems.size(), 23u);
    EXPECT_EQ(crowded.legendItems[20].text.text, justFits);
    for (int i : {0, 21, 22}) {
        const QString shown = crowded.legendItems[size_t(i)].text.text;
        EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << i << ": " << shown.toStdString();
        EXPECT_LE(fm.horizontalAdvance(shown), column + 0.5) << i;
    }
    EXPECT_EQ(crowded.legendItems[23].text.text, names[23]);
}

TEST(ChartLegend, NamesAndValuesAreThePixelsOfThePaintersTextDrawing) {
    // Each legend text, painted with the chart, is what QPainter::drawText puts in its place
    // over white: same glyphs, kerning and sub-pixel place, in faces read by pairs and not, for
    // names, elided names and a legend of values, under a moved or a scaled painter.
    const QString longName = QStringLiteral("Retirement savings account ").repeated(8);
    auto values = [] {
        std::vector<double> y;
        for (int i = 0; i < 40; ++i)
            y.push_back(-1500.5 + 1234.25 * i);
        ChartSeries one = series(SeriesKind::Bar, y, QStringLiteral("Overall"));
        one.xLabels = numbered(kNames, 40);
        ChartData d = chart({one});
        d.legendTextStyle = LegendTextStyle::RightValue;
        return d;
    };
    auto pie = [&] {
        ChartData d = values();
        d.series[0].kind = SeriesKind::Pie;
        for (double& v : d.series[0].yValues)
            v = std::abs(v) + 1;
        return d;
    };
    const struct {
        const char* name;
        ChartData data;
        QTransform transform;
    } cases[] = {
        {"sans",
         namedChart(kNames + QStringList{longName}, SeriesKind::Line, "Liberation Sans"),
         {}},
        {"serif",
         namedChart(kNames + QStringList{longName}, SeriesKind::Bar, "Liberation Serif"),
         {}},
        {"values", values(), {}},
        {"pie", pie(), {}},
        {"moved", namedChart(kNames, SeriesKind::Line, "Liberation Sans"),
         QTransform::fromTranslate(3, 7)},
        {"scaled", namedChart(numbered(kNames, 300), SeriesKind::Line, "Liberation Sans"),
         QTransform::fromScale(1.5, 1.5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QSize size(1920, 1080);
        const QRectF bounds(0, 0, 1280, 720);
        const ChartLayout L = layoutChart(c.data, bounds);
        ASSERT_GE(L.legendItems.size(), 8u);
        QImage painted(size, QImage::Format_ARGB32_Premultiplied);
        painted.fill(Qt::white);
        QPainter p(&painted);
        p.setTransform(c.transform);
        paintChart(&p, c.data, L);
        p.end();

        // The same picture with every legend text wiped and drawn again as text.
        QImage redrawn = painted.copy();
        QPainter q(&redrawn);
        q.setTransform(c.transform);
        q.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        q.setFont(ChartFonts(c.data).legend);
        q.setPen(QColor(0x20, 0x20, 0x20));
        const int flags = Qt::AlignVCenter | Qt::TextDontClip | Qt::TextSingleLine;
        std::vector<QRect> areas;
        for (const ChartLegendItem& item : L.legendItems)
            for (const auto& [text, align] :
                 {std::pair(item.text, Qt::AlignLeft), std::pair(item.value, Qt::AlignRight)}) {
                if (text.text.isEmpty())
                    continue;
                const QRectF wipe = text.rect.adjusted(-2, 0, 2, 0);
                q.fillRect(wipe, Qt::white);
                q.drawText(text.rect, flags | align, text.text);
                areas.push_back(c.transform.mapRect(wipe).toAlignedRect());
            }
        q.end();
        ASSERT_FALSE(areas.empty());
        int differing = 0;
        for (const QRect& r : areas)
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    differing += painted.pixel(x, y) != redrawn.pixel(x, y);
        EXPECT_EQ(differing, 0);
    }
}
