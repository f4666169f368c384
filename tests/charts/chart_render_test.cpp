// The painted picture: hidden marks leave no trace, 3D and flat differ while the flat picture
// ignores the depth settings, an empty description paints nothing, and the picture is the same
// at any resolution.

#include "chart_support.h"

#include <QPainter>
#include <QPicture>
#include <QSet>

#include <gtest/gtest.h>

#include <cmath>

using namespace quor;
using namespace quor::test;

namespace {

struct KindCase {
    const char* name;
    SeriesKind kind;
};

const KindCase kKinds[] = {{"bar", SeriesKind::Bar},
                           {"line", SeriesKind::Line},
                           {"stacked", SeriesKind::StackedBar},
                           {"pie", SeriesKind::Pie}};

ChartData sample(SeriesKind kind, bool view3D) {
    std::vector<ChartSeries> all;
    const int count = kind == SeriesKind::Pie ? 1 : 3;
    for (int s = 0; s < count; ++s)
        all.push_back(series(kind, {120.0 + s * 40, 80.0 + s * 10, 160.0 - s * 20, 60, 95.5},
                             QStringLiteral("Series %1").arg(s + 1)));
    return chart(all, view3D);
}

// The box around every pixel that differs between two images of the same size.
QRect differingArea(const QImage& a, const QImage& b) {
    QRect area;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                area |= QRect(x, y, 1, 1);
    return area;
}

} // namespace

TEST(ChartPicture, HiddenMarksDrawNothing) {
    for (const KindCase& k : kKinds) {
        SCOPED_TRACE(k.name);
        const ChartData plain = sample(k.kind, false);

        // Marks switched off, with every other mark setting made: the same pixels as a chart
        // that never heard of marks, and the text callback is never asked.
        int asked = 0;
        ChartData hidden = plain;
        for (ChartSeries& s : hidden.series) {
            s.marksVisible = false;
            s.markStyle = MarkStyle::LabelPercent;
            s.markText = [&asked](int) {
                ++asked;
                return QStringLiteral("TEXT");
            };
        }
        const QImage plainImage = render(plain);
        EXPECT_EQ(render(hidden), plainImage);
        EXPECT_EQ(asked, 0);
        EXPECT_TRUE(layout(hidden).marks.empty());

        // Shown, they do change the picture, where the marks are.
        ChartData shown = hidden;
        shown.series.back().marksVisible = true;
        const ChartLayout L = layout(shown);
        ASSERT_FALSE(L.marks.empty());
        EXPECT_GT(asked, 0);
        const QImage shownImage = render(shown);
        ASSERT_NE(shownImage, plainImage);
        // The label boxes are drawn: their inside is the marks' pale fill, not the chart below.
        const QRectF r = L.marks.front().label.rect;
        EXPECT_TRUE(near(shownImage.pixel(int(r.left()) + 2, int(r.center().y())),
                         QColor(0xff, 0xff, 0xf4), 4));
    }
}

TEST(ChartPicture, FlatIgnoresDepthSettingsAnd3DDiffers) {
    for (const KindCase& k : kKinds) {
        SCOPED_TRACE(k.name);
        ChartData flat = sample(k.kind, false);
        flat.depthPercent = 5;
        flat.obliqueAngle = 30;
        ChartData flatOther = flat;
        flatOther.depthPercent = 60;
        flatOther.obliqueAngle = 70;
        const QImage flatImage = render(flat);
        EXPECT_EQ(render(flatOther), flatImage);

        ChartData deep = flatOther;
        deep.view3D = true;
        ChartData shallow = flat;
        shallow.view3D = true;
        const QImage deepImage = render(deep);
        EXPECT_NE(deepImage, flatImage);
        EXPECT_NE(render(shallow), deepImage);
        // 3D moves the back wall (or tilts the disc) by the depth.
        const ChartLayout L3 = layout(deep), L2 = layout(flat);
        if (k.kind == SeriesKind::Pie) {
            EXPECT_LT(L3.pieRadiusY, L3.pieRadiusX);
            EXPECT_GT(L3.pieThickness, 0);
            EXPECT_EQ(L2.pieRadiusY, L2.pieRadiusX);
            EXPECT_EQ(L2.pieThickness, 0);
        } else {
            EXPECT_GT(L3.depth.x(), 0);
            EXPECT_LT(L3.depth.y(), 0);
            EXPECT_EQ(L2.depth, QPointF());
        }
    }
}

TEST(ChartPicture, ThreeDBoxesShowTheirTopAndSide) {
    ChartData d = chart({series(SeriesKind::Bar, {50, 80, 65})}, true);
    const ChartLayout L = layout(d);
    const QImage img = render(d);
    ASSERT_EQ(L.boxes.size(), 3u);
    for (const ChartBox& b : L.boxes) {
        ASSERT_GT(b.z1, b.z0);
        const QRectF f = b.front.translated(L.depth * b.z0);
        const QPointF back = L.depth * (b.z1 - b.z0);
        // The top face is lighter than the front, the side darker.
        const QPointF top =
            (f.topLeft() + f.topRight() + f.topRight() + back + f.topLeft() + back) / 4;
        const QPointF side =
            (f.topRight() + f.bottomRight() + f.bottomRight() + back + f.topRight() + back) / 4;
        const QRgb front = img.pixel(f.center().toPoint()), t = img.pixel(top.toPoint()),
                   s = img.pixel(side.toPoint());
        EXPECT_TRUE(near(front, b.color, 3));
        EXPECT_GT(qGray(t), qGray(front));
        EXPECT_LT(qGray(s), qGray(front));
    }
}

TEST(ChartPicture, ThreeDColumnSidesShowBetweenAndAboveLowerNeighbours) {
    // Tall and short columns in turn: the right side of a tall one shows in the gap to its
    // neighbour and above the short neighbour as it recedes.
    std::vector<double> v;
    for (int i = 0; i < 12; ++i)
        v.push_back(i % 2 == 0 ? 100 : 20);
    ChartData d = chart({series(SeriesKind::StackedBar, v)}, true);
    d.legendVisible = false;
    const ChartLayout L = layout(d);
    const QImage img = render(d);
    ASSERT_EQ(L.boxes.size(), 12u);
    const QColor side = L.boxes[0].color.darker(140);
    for (size_t i = 0; i + 1 < L.boxes.size(); i += 2) {
        SCOPED_TRACE(i);
        const ChartBox& tall = L.boxes[i];
        const ChartBox& next = L.boxes[i + 1];
        const QPointF back = L.depth * (tall.z1 - tall.z0);
        const double k = -back.y() / back.x();
        const double gap = next.front.left() - tall.front.right();
        ASSERT_GT(gap, 2);
        ASSERT_LT(gap + 8, back.x()) << "the side must reach past the neighbour";
        // In the gap, halfway up the tall column.
        const double y = L.yToPixel(60);
        const QPointF inGap(tall.front.right() + gap / 2, y - gap / 2 * k);
        EXPECT_TRUE(near(img.pixel(inGap.toPoint()), side, 3));
        // Over the short neighbour's front, just above its receding top edge.
        const double x = next.front.left() + 6;
        const QPointF above(x, next.front.top() - (x - next.front.left()) * k - 3);
        EXPECT_TRUE(near(img.pixel(above.toPoint()), side, 3));
        // Lower down, the neighbour's own front.
        EXPECT_TRUE(near(img.pixel(QPointF(x, L.yToPixel(10)).toPoint()), next.color, 3));
    }
}

TEST(ChartPicture, EmptyDescriptionPaintsNothing) {
    QImage img(400, 300, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        paintChart(&p, ChartData(), QRectF(0, 0, 400, 300));
        ChartData noRoom = chart({series(SeriesKind::Bar, {1, 2})});
        paintChart(&p, noRoom, QRectF(10, 10, 0, 0));
    }
    QImage blank(400, 300, QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::transparent);
    EXPECT_EQ(img, blank);
    EXPECT_TRUE(layout(ChartData()).empty);
    // A painter that is not painting is no reason to crash.
    QPainter idle;
    paintChart(&idle, chart({series(SeriesKind::Bar, {1})}), QRectF(0, 0, 10, 10));
}

TEST(ChartPicture, SamePictureAtAnyResolution) {
    for (const KindCase& k : kKinds) {
        SCOPED_TRACE(k.name);
        const ChartData d = sample(k.kind, true);
        // A page at three times the resolution lays out in the same proportions.
        QImage page(2700, 1680, QImage::Format_ARGB32_Premultiplied);
        page.setDotsPerMeterX(11339); // 288 dpi
        page.setDotsPerMeterY(11339);
        const ChartLayout screen = layout(d);
        const ChartLayout print = layoutChart(d, QRectF(0, 0, 2700, 1680), &page);
        EXPECT_NEAR(print.unit, 3.0, 1e-9);
        auto close = [](double a, double b, double span) {
            return std::fabs(a - b) <= span * 0.012;
        };
        if (k.kind == SeriesKind::Pie) {
            EXPECT_TRUE(close(print.pieCenter.x(), 3 * screen.pieCenter.x(), 2700));
            EXPECT_TRUE(close(print.pieRadiusX, 3 * screen.pieRadiusX, 1680));
        } else {
            EXPECT_TRUE(close(print.plotRect.left(), 3 * screen.plotRect.left(), 2700));
            EXPECT_TRUE(close(print.plotRect.right(), 3 * screen.plotRect.right(), 2700));
            EXPECT_TRUE(close(print.plotRect.top(), 3 * screen.plotRect.top(), 1680));
            EXPECT_TRUE(close(print.plotRect.bottom(), 3 * screen.plotRect.bottom(), 1680));
            EXPECT_EQ(print.axisStep, screen.axisStep);
        }
        EXPECT_TRUE(close(print.legendRect.left(), 3 * screen.legendRect.left(), 2700));

        // At twice the pixel density, the picture scaled down is the picture at 1x.
        const QImage sharp = renderChartImage(d, kSize, 2.0);
        ASSERT_EQ(sharp.size(), kSize * 2);
        const QImage down = sharp.scaled(kSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                .convertToFormat(QImage::Format_ARGB32);
        EXPECT_LT(meanDifference(down, render(d)), 4.0);
        // ... which is a real comparison: another chart is far off.
        EXPECT_GT(meanDifference(down, render(sample(k.kind, false))), 4.0);
    }
}

TEST(ChartPicture, FlatBarEdgesFallOnWholePixels) {
    ChartData d = chart({series(SeriesKind::Bar, {50, 80, 65})});
    d.legendVisible = false;
    const ChartLayout L = layout(d);
    const QImage img = render(d);
    for (const ChartBox& b : L.boxes) {
        const int y = int(b.front.center().y());
        const int left = int(std::lround(b.front.left()));
        const int right = int(std::lround(b.front.right())) - 1;
        const QColor outline = b.color.darker(145);
        // The outermost columns are the outline colour exactly, their neighbours outside are
        // not tinted by it.
        EXPECT_TRUE(near(img.pixel(left, y), outline, 2));
        EXPECT_TRUE(near(img.pixel(right, y), outline, 2));
        EXPECT_FALSE(isInk(img.pixel(left - 1, y)));
        EXPECT_FALSE(isInk(img.pixel(right + 1, y)));
        EXPECT_TRUE(near(img.pixel(int(b.front.center().x()), y), b.color, 2));
    }
    // The changed-pixel test helper finds nothing between identical images.
    EXPECT_TRUE(differingArea(img, img).isEmpty());
}

TEST(ChartPicture, FooterAndTitlesAtTheirPlaces) {
    ChartData d = sample(SeriesKind::Bar, false);
    d.footer = QStringLiteral("Quorbook notice");
    d.fontSizes = ChartFontSizes::print();
    const ChartLayout L = layout(d);
    ASSERT_EQ(L.titles.size(), 2u);
    EXPECT_LT(L.titles[0].rect.bottom(), L.titles[1].rect.top() + 1e-9);
    EXPECT_LT(L.titles[1].rect.bottom(), L.plotRect.top());
    EXPECT_EQ(L.footer.text, d.footer);
    EXPECT_GT(L.footer.rect.top(), L.plotRect.bottom());
    EXPECT_LE(L.footer.rect.bottom(), kSize.height());

    // The footer is drawn at the left, in its own line: only there does its text change pixels.
    const QImage withFooter = render(d);
    d.footer = QStringLiteral(" ");
    const QRect changed = differingArea(withFooter, render(d));
    ASSERT_FALSE(changed.isEmpty());
    EXPECT_LT(changed.left(), 20);
    EXPECT_GE(changed.top(), int(L.plotRect.bottom()));
}

TEST(ChartPicture, NarrowThreeDFrontsOnAnImageMatchTheGenericPainting) {
    // Twelve bar series over 200 points: every bar is a fraction of a pixel wide, and several
    // share each pixel column, where only what shows of them is laid out, on whole pixels.
    // Painted straight into an image they must come out as the general painting path draws
    // them (a clip covering the whole image takes that path).
    std::vector<ChartSeries> all;
    for (int s = 0; s < 12; ++s) {
        std::vector<double> y;
        for (int i = 0; i < 200; ++i)
            y.push_back(300 + 40 * s + 150 * std::sin(i * 0.2 + s) + (s % 3 == 0 ? -500 : 0));
        all.push_back(series(SeriesKind::Bar, y, QStringLiteral("S%1").arg(s)));
    }
    ChartData d = chart(all, true);
    d.legendVisible = false;
    const ChartLayout L = layout(d);
    ASSERT_LT(L.boxes.size(), 2400u);
    for (const ChartBox& b : L.boxes)
        ASSERT_EQ(b.front.width(), 1.0);

    auto paint = [&](bool generic) {
        QImage img(kSize, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::white);
        QPainter p(&img);
        if (generic)
            p.setClipRect(img.rect());
        paintChart(&p, d, QRectF(QPointF(0, 0), QSizeF(kSize)));
        p.end();
        return img.convertToFormat(QImage::Format_ARGB32);
    };
    const QImage direct = paint(false), generic = paint(true);
    int worst = 0;
    for (int y = 0; y < kSize.height(); ++y)
        for (int x = 0; x < kSize.width(); ++x) {
            const QRgb a = direct.pixel(x, y), b = generic.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
        }
    EXPECT_LE(worst, 6); // the order of roundings differs, nothing more
    // The bars are there: most columns of the plot show colour between the feet and the tops.
    const QRectF plot = L.plotRect.translated(L.depth * L.boxes.front().z0);
    const int yZero = int(L.yToPixel(0)) - 3;
    int coloured = 0, columns = 0;
    for (int x = int(plot.left()) + 5; x < int(plot.right()) - 5; ++x, ++columns) {
        const QRgb c = direct.pixel(x, yZero);
        if (qRed(c) != qGreen(c) || qGreen(c) != qBlue(c))
            ++coloured;
    }
    EXPECT_GT(coloured, columns / 2);
}

TEST(ChartPicture, ValueMarksOnAnImageReadAsTheGenericTextPainting) {
    // Value marks drawn straight into an image must look as text drawn through a recorded
    // picture (which takes the general text path): same glyphs, same place in each label.
    std::vector<ChartSeries> all;
    for (int s = 0; s < 2; ++s) {
        std::vector<double> y;
        for (int i = 0; i < 12; ++i)
            y.push_back(-1500.5 + 1234.25 * i + 300 * s);
        ChartSeries one = series(SeriesKind::Bar, y, QStringLiteral("S%1").arg(s));
        one.marksVisible = true;
        all.push_back(one);
    }
    ChartData d = chart(all);
    d.legendVisible = false;
    const ChartLayout L = layout(d);
    ASSERT_GT(L.marks.size(), 8u);

    auto blank = [] {
        QImage img(kSize, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::white);
        return img;
    };
    QImage direct = blank();
    {
        QPainter p(&direct);
        paintChart(&p, d, L);
    }
    QPicture recorded;
    {
        QPainter p(&recorded);
        paintChart(&p, d, L);
    }
    QImage generic = blank();
    {
        QPainter p(&generic);
        recorded.play(&p);
    }
    direct = direct.convertToFormat(QImage::Format_ARGB32);
    generic = generic.convertToFormat(QImage::Format_ARGB32);
    for (const ChartMark& m : L.marks) {
        SCOPED_TRACE(m.label.text.toStdString());
        const QRect r = m.label.rect.toAlignedRect().adjusted(1, 1, -1, -1);
        const QImage a = direct.copy(r), b = generic.copy(r);
        // The text is there: dark ink inside the label, about as much as the general path
        // draws, over the same span (glyphs may land a fraction of a pixel apart).
        auto ink = [](const QImage& img, int& count) {
            QRect box;
            count = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    if (qGray(img.pixel(x, y)) < 128) {
                        ++count;
                        box |= QRect(x, y, 1, 1);
                    }
            return box;
        };
        int inkA = 0, inkB = 0;
        const QRect boxA = ink(a, inkA), boxB = ink(b, inkB);
        EXPECT_GT(inkA, 10);
        EXPECT_NEAR(inkA, inkB, inkB / 5 + 2);
        EXPECT_NEAR(boxA.left(), boxB.left(), 1);
        EXPECT_NEAR(boxA.right(), boxB.right(), 1);
        EXPECT_NEAR(boxA.top(), boxB.top(), 1);
        EXPECT_NEAR(boxA.bottom(), boxB.bottom(), 1);
    }
}

namespace {

// Dense 3D charts whose boxes are a few pixels wide and drawn without edges: stacks with
// negative parts, and bars side by side.
struct DenseCase {
    const char* name;
    SeriesKind kind;
    int seriesCount, periods;
    double scale; // device pixels per logical pixel
};

const DenseCase kDense[] = {
    {"stacked", SeriesKind::StackedBar, 12, 120, 1},
    {"stacked_hidpi", SeriesKind::StackedBar, 12, 120, 2},
    {"stacked_few_wide", SeriesKind::StackedBar, 4, 100, 1},
    {"bars", SeriesKind::Bar, 3, 40, 1},
};

ChartData denseChart(const DenseCase& c) {
    std::vector<ChartSeries> all;
    for (int s = 0; s < c.seriesCount; ++s) {
        std::vector<double> y;
        for (int i = 0; i < c.periods; ++i)
            y.push_back(300 + 40 * s + 150 * std::sin(i * 0.2 + s) + (s % 5 == 0 ? -700 : 0));
        all.push_back(series(c.kind, y, QStringLiteral("S%1").arg(s)));
    }
    ChartData d = chart(all, true);
    d.legendVisible = false;
    return d;
}

QImage paintDense(const ChartData& d, double scale, bool generic) {
    QImage img(kSize * scale, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(scale);
    img.fill(Qt::white);
    QPainter p(&img);
    if (generic)
        p.setClipRect(QRect(QPoint(0, 0), kSize)); // covers the image, forces the general path
    paintChart(&p, d, QRectF(QPointF(0, 0), QSizeF(kSize)));
    p.end();
    return img.convertToFormat(QImage::Format_ARGB32);
}

// How far a pixel is from white, over its three channels.
int ink(QRgb c) {
    return 765 - qRed(c) - qGreen(c) - qBlue(c);
}

int worstChannel(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b))});
}

// Every box of the layout painted whole, one after the other as the chart orders them: its
// right side, its top where no box stands on it, its front on whole device pixels. What the
// chart leaves out of a side because the next column hides it must not change the picture.
// As `Paint::Seams`, only the edges that cross pixels are drawn, two pixels wide: there the
// antialiased edges of neighbouring faces let what lies behind show through a little, and
// that depends on what was drawn behind.
enum class Paint { Faces, Cover, Seams };

void paintWholeBoxes(QPainter* p, const ChartLayout& L, double scale, Paint what) {
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(Qt::NoPen);
    auto whole = [scale](double v) { return std::round(v * scale) / scale; };
    auto onPixels = [scale](double v) {
        return std::fabs(v * scale - std::round(v * scale)) < 1e-6;
    };
    for (size_t i = 0; i < L.boxes.size(); ++i) {
        const ChartBox& b = L.boxes[i];
        const QRectF raw = b.front.translated(L.depth * b.z0);
        const QRectF f(QPointF(whole(raw.left()), whole(raw.top())),
                       QPointF(whole(raw.right()), whole(raw.bottom())));
        const QPointF back = L.depth * (b.z1 - b.z0);
        auto quad = [&](QPointF a, QPointF c, QPointF e, QPointF g, const QColor& color) {
            const QPointF q[4] = {a, c, e, g};
            if (what == Paint::Seams) {
                p->setPen(QPen(Qt::black, 2 / scale));
                for (int k = 0; k < 4; ++k) {
                    const QPointF u = q[k], v = q[(k + 1) % 4];
                    const bool straight =
                        (u.x() == v.x() && onPixels(u.x())) || (u.y() == v.y() && onPixels(u.y()));
                    if (!straight)
                        p->drawLine(u, v);
                }
                return;
            }
            p->setBrush(what == Paint::Cover ? QColor(Qt::black) : color);
            p->drawConvexPolygon(q, 4);
        };
        quad(f.topRight(), f.bottomRight(), f.bottomRight() + back, f.topRight() + back,
             b.color.darker(140));
        const bool standsOn = i + 1 < L.boxes.size() &&
                              L.boxes[i + 1].front.left() == b.front.left() &&
                              std::fabs(L.boxes[i + 1].front.bottom() - b.front.top()) < 0.01;
        if (!standsOn)
            quad(f.topLeft(), f.topRight(), f.topRight() + back, f.topLeft() + back,
                 b.color.lighter(125));
        if (f.height() > 0)
            quad(f.topLeft(), f.topRight(), f.bottomRight(), f.bottomLeft(), b.color);
    }
}

} // namespace

TEST(ChartPicture, NarrowThreeDBoxesOnAnImageMatchTheGenericPaintingAndWholeBoxes) {
    // Boxes a few pixels wide are blended straight into an image face by face. The picture must
    // be the one the general painting path draws (a clip covering the image takes that path),
    // and, where the boxes cover the plot, the one painting every box whole in order gives.
    for (const DenseCase& c : kDense) {
        SCOPED_TRACE(c.name);
        const ChartData d = denseChart(c);
        const ChartLayout L = layoutOnImage(d, c.scale);
        ASSERT_FALSE(L.boxes.empty());
        for (const ChartBox& b : L.boxes) {
            ASSERT_GE(b.front.width() * c.scale, 1.0); // not the narrow fronts' own path
            ASSERT_LT(b.front.width(), 6.0);           // drawn without edges
        }
        const QImage direct = paintDense(d, c.scale, false);
        const QImage generic = paintDense(d, c.scale, true);
        int worst = 0;
        QPoint at;
        for (int y = 0; y < direct.height(); ++y)
            for (int x = 0; x < direct.width(); ++x) {
                const int diff = worstChannel(direct.pixel(x, y), generic.pixel(x, y));
                if (diff > worst) {
                    worst = diff;
                    at = QPoint(x, y);
                }
            }
        EXPECT_LE(worst, 4) << "at " << at.x() << "," << at.y(); // roundings only

        // The boxes painted whole over the chart, and where they cover the plot alone.
        QImage reference = direct.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        reference.setDevicePixelRatio(c.scale);
        auto clear = [&] {
            QImage img(direct.size(), QImage::Format_ARGB32_Premultiplied);
            img.setDevicePixelRatio(c.scale);
            img.fill(Qt::transparent);
            return img;
        };
        QImage cover = clear(), seams = clear();
        {
            QPainter p(&reference);
            paintWholeBoxes(&p, L, c.scale, Paint::Faces);
            QPainter q(&cover);
            paintWholeBoxes(&q, L, c.scale, Paint::Cover);
            QPainter r(&seams);
            paintWholeBoxes(&r, L, c.scale, Paint::Seams);
        }
        reference = reference.convertToFormat(QImage::Format_ARGB32);
        // Compared where the boxes cover the plot, away from their seams and from the lines
        // drawn over them (the axes and the zero line).
        auto nearLine = [&](int x, int y) {
            const double lx = x / c.scale, ly = y / c.scale;
            return std::fabs(lx - L.plotRect.left()) < 3 ||
                   std::fabs(ly - L.plotRect.bottom()) < 3 || std::fabs(ly - L.yToPixel(0)) < 3;
        };
        worst = 0;
        qint64 covered = 0, compared = 0;
        for (int y = 0; y < direct.height(); ++y)
            for (int x = 0; x < direct.width(); ++x) {
                if (qAlpha(cover.pixel(x, y)) < 255)
                    continue;
                ++covered;
                if (qAlpha(seams.pixel(x, y)) > 0 || nearLine(x, y))
                    continue;
                ++compared;
                const int diff = worstChannel(direct.pixel(x, y), reference.pixel(x, y));
                if (diff > worst) {
                    worst = diff;
                    at = QPoint(x, y);
                }
            }
        EXPECT_GT(compared, covered / 5); // a good part of the faces
        EXPECT_LE(worst, 4) << "at " << at.x() << "," << at.y();
    }
}

TEST(ChartPicture, FlatBoxesOnAnImageAreThePixelsTheGeneralPathPaints) {
    // Flat boxes are written straight into an image: solid on whole pixels, and those wide
    // enough take a border of whole pixels in the darker shade. The picture must be the one the
    // general painting path draws (a clip covering the image takes that path), pixel for pixel,
    // but for the outlines' corners, where the general path's stroke leaves a faint seam that
    // the direct fill closes.
    struct Case {
        DenseCase dense;
        bool outlined; // some boxes are wide enough for an outline
    } cases[] = {
        {{"narrow bars", SeriesKind::Bar, 12, 200, 1}, false},
        {{"stacked", SeriesKind::StackedBar, 12, 120, 1}, true},
        {{"stacked_hidpi", SeriesKind::StackedBar, 12, 120, 2}, true},
        {{"few wide bars", SeriesKind::Bar, 3, 12, 1}, true},
        {{"few wide bars_hidpi", SeriesKind::Bar, 3, 12, 1.5}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dense.name);
        ChartData d = denseChart(c.dense);
        d.view3D = false;
        const ChartLayout L = layoutOnImage(d, c.dense.scale);
        ASSERT_FALSE(L.boxes.empty());
        const double scale = c.dense.scale;
        auto device = [scale](double v) { return int(std::lround(v * scale)); };
        // The device pixels of the outlines' corners, and whether any box is outlined.
        QSet<QPair<int, int>> corners;
        std::vector<const ChartBox*> solid;
        bool wide = false;
        for (const ChartBox& b : L.boxes) {
            const int x0 = device(b.front.left()), x1 = device(b.front.right());
            const int y0 = device(b.front.top()), y1 = device(b.front.bottom());
            const bool outlined =
                (x1 - x0) / scale >= 4 * L.unit && (y1 - y0) / scale >= 2 * L.unit;
            wide = wide || outlined;
            if (outlined) {
                const int w = int(std::max(1.0, std::round(0.75 * L.unit * scale)));
                for (int k = 0; k < w; ++k)
                    for (int j = 0; j < w; ++j) {
                        corners.insert({x0 + k, y0 + j});
                        corners.insert({x1 - 1 - k, y0 + j});
                        corners.insert({x0 + k, y1 - 1 - j});
                        corners.insert({x1 - 1 - k, y1 - 1 - j});
                    }
            } else if (x1 > x0 && y1 > y0)
                solid.push_back(&b);
        }
        ASSERT_EQ(wide, c.outlined);
        const QImage direct = paintDense(d, scale, false);
        const QImage generic = paintDense(d, scale, true);
        qint64 differing = 0, cornersClosed = 0;
        QPoint at(-1, -1);
        for (int y = 0; y < direct.height(); ++y)
            for (int x = 0; x < direct.width(); ++x) {
                // A fractional scale leaves the general path's edges a hair off whole pixels.
                if (worstChannel(direct.pixel(x, y), generic.pixel(x, y)) <= 3)
                    continue;
                if (corners.contains({x, y})) {
                    // The seam closed: more of the outline's ink, never less.
                    EXPECT_GE(ink(direct.pixel(x, y)), ink(generic.pixel(x, y)))
                        << "corner at " << x << "," << y;
                    ++cornersClosed;
                    continue;
                }
                if (!differing)
                    at = QPoint(x, y);
                ++differing;
            }
        EXPECT_EQ(differing, 0) << "first at " << at.x() << "," << at.y();
        EXPECT_LE(cornersClosed, corners.size());
        // A pixel of a solid box shows the last box painted over it.
        for (const ChartBox* b : solid) {
            const int x = device(b->front.left());
            const int y = (device(b->front.top()) + device(b->front.bottom())) / 2;
            // The axes and the zero line are drawn over the boxes.
            if (std::abs(y - device(L.yToPixel(0))) < 3 ||
                std::abs(y - device(L.plotRect.bottom())) < 3 ||
                std::abs(x - device(L.plotRect.left())) < 3)
                continue;
            const ChartBox* last = nullptr;
            for (const ChartBox& o : L.boxes)
                if (device(o.front.left()) <= x && x < device(o.front.right()) &&
                    device(o.front.top()) <= y && y < device(o.front.bottom()))
                    last = &o;
            ASSERT_TRUE(last);
            ASSERT_LE(worstChannel(direct.pixel(x, y), last->color.rgb()), 1)
                << "solid box at " << x << "," << y;
        }
    }
}

TEST(ChartPicture, ValueMarkFramesAndConnectorsStandOnWholePixels) {
    // On an image every label's frame is a crisp line of whole pixels around pale paper, and
    // each upright connector a crisp line from its point to the label.
    std::vector<double> y;
    for (int i = 0; i < 8; ++i)
        y.push_back(i % 2 == 0 ? 100 + 10 * i : 40 + 5 * i);
    ChartSeries one = series(SeriesKind::Bar, y, QStringLiteral("S"));
    one.marksVisible = true;
    ChartData d = chart({one});
    d.legendVisible = false;
    const ChartLayout L = layout(d);
    ASSERT_GT(L.marks.size(), 4u);
    QImage img(kSize, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        paintChart(&p, d, L);
    }
    img = img.convertToFormat(QImage::Format_ARGB32);
    const QRgb frame = qRgb(0xa8, 0xa8, 0xa8), paper = qRgb(0xff, 0xff, 0xf4),
               connector = qRgb(0x80, 0x80, 0x80);
    for (const ChartMark& m : L.marks) {
        SCOPED_TRACE(m.point);
        const QRect r(
            QPoint(int(std::round(m.label.rect.left())), int(std::round(m.label.rect.top()))),
            QPoint(int(std::round(m.label.rect.right())) - 1,
                   int(std::round(m.label.rect.bottom())) - 1));
        // Left of the text, on the frame's four sides and just inside them.
        const int x = r.left() + 2, yMid = r.center().y();
        EXPECT_EQ(img.pixel(x, r.top()), frame);
        EXPECT_EQ(img.pixel(x, r.bottom()), frame);
        EXPECT_EQ(img.pixel(r.left(), yMid), frame);
        EXPECT_EQ(img.pixel(r.right(), yMid), frame);
        EXPECT_EQ(img.pixel(x, r.top() + 1), paper);
        EXPECT_EQ(img.pixel(x, r.bottom() - 1), paper);
        EXPECT_EQ(img.pixel(r.left() + 1, yMid), paper);
        EXPECT_EQ(img.pixel(r.right() - 1, yMid), paper);
        // Halfway between the bar's top and the label, where the connector is long enough.
        const double gap = m.anchor.y() - m.label.rect.bottom();
        if (gap > 4) {
            const int cy = int(m.label.rect.bottom() + gap / 2);
            int column = -1;
            for (int cx = int(m.anchor.x()) - 2; cx <= int(m.anchor.x()) + 2; ++cx)
                if (img.pixel(cx, cy) == connector)
                    column = cx;
            EXPECT_NE(column, -1);
            EXPECT_EQ(img.pixel(column - 1, cy), qRgb(255, 255, 255));
            EXPECT_EQ(img.pixel(column + 1, cy), qRgb(255, 255, 255));
        }
    }
}

namespace {

// A 3D line chart whose ribbons turn often, so that they fall into many runs of one shade, and
// stand deep enough for their seams to cross several pixels.
ChartData zigzagRibbons() {
    std::vector<ChartSeries> all;
    for (int s = 0; s < 2; ++s) {
        std::vector<double> y;
        for (int i = 0; i < 24; ++i)
            y.push_back(400 + 600 * s + (i % 4 < 2 ? 90.0 : -60.0) * (1 + 0.1 * (i % 3)));
        all.push_back(series(SeriesKind::Line, y, QStringLiteral("S%1").arg(s)));
    }
    ChartData d = chart(all, true);
    d.legendVisible = false;
    d.depthPercent = 40;
    d.obliqueAngle = 30;
    return d;
}

double distanceToSegment(QPointF p, QPointF a, QPointF b) {
    const QPointF d = b - a;
    const double len2 = d.x() * d.x() + d.y() * d.y();
    const double t =
        len2 > 0 ? std::clamp(((p - a).x() * d.x() + (p - a).y() * d.y()) / len2, 0.0, 1.0) : 0;
    const QPointF q = a + d * t - p;
    return std::hypot(q.x(), q.y());
}

// The pixels within a pixel of the seam of a ribbon at its point `k` whose centres lie a
// pixel and a half or more away from the ribbon's edges and clear of the point's marker, which are
// drawn over it.
std::vector<QPoint> seamPixels(const ChartLayout& L, const ChartLineSeries& line, size_t k) {
    const QPointF back = L.depth * (line.z1 - line.z0);
    const QPointF a = L.project(line.points[k], line.z0);
    std::vector<QLineF> edges;
    for (size_t j : {k - 1, k + 1})
        if (j < line.points.size()) {
            const QLineF seg(a, L.project(line.points[j], line.z0));
            edges.push_back(seg);
            edges.push_back(seg.translated(back));
        }
    std::vector<QPoint> out;
    const QPointF far = a + back;
    const QRect around = QRectF(a, far).normalized().adjusted(-2, -2, 2, 2).toAlignedRect();
    for (int y = around.top(); y <= around.bottom(); ++y)
        for (int x = around.left(); x <= around.right(); ++x) {
            const QPointF centre(x + 0.5, y + 0.5);
            bool clear = distanceToSegment(centre, a, far) <= 1.2 &&
                         std::hypot((centre - a).x(), (centre - a).y()) > line.markerRadius + 2.5;
            for (const QLineF& e : edges)
                clear = clear && distanceToSegment(centre, e.p1(), e.p2()) >= 1.5;
            if (clear)
                out.emplace_back(x, y);
        }
    return out;
}

} // namespace

TEST(ChartPicture, ThreeDRibbonSeamsOnAnImageMatchTheOutlinedRuns) {
    // Straight into an image each run of a ribbon is blended in, widened as its outline would
    // widen it; through the general path each run is an outlined polygon. Where the line turns
    // across the depth the ribbon folds over: two runs meet at a seam, an outer edge of the
    // ribbon drawn in the later run's colour. Around every seam, and at both ends of the
    // ribbon, both pictures must agree.
    const ChartData d = zigzagRibbons();
    const ChartLayout L = layout(d);
    auto paint = [&](bool generic) {
        QImage img(kSize, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::white);
        QPainter p(&img);
        if (generic)
            p.setClipRect(img.rect()); // covers the image, forces the general path
        paintChart(&p, d, QRectF(QPointF(0, 0), QSizeF(kSize)));
        p.end();
        return img.convertToFormat(QImage::Format_ARGB32);
    };
    const QImage direct = paint(false), generic = paint(true);
    ASSERT_EQ(L.lines.size(), 2u);
    int sampled = 0; // seam pixels looked at
    double total = 0;
    int worst = 0;
    for (const ChartLineSeries& line : L.lines) {
        SCOPED_TRACE(line.series);
        const QPointF back = L.depth * (line.z1 - line.z0);
        ASSERT_GT(std::hypot(back.x(), back.y()), 8.0);
        const std::vector<ChartRibbonRun> runs = L.ribbonRuns(line);
        ASSERT_GT(runs.size(), 4u);
        std::vector<size_t> seams = {runs.front().first};
        for (const ChartRibbonRun& r : runs)
            seams.push_back(r.last);
        for (size_t point : seams) {
            double directInk = 0, genericInk = 0;
            for (const QPoint& px : seamPixels(L, line, point)) {
                SCOPED_TRACE(QStringLiteral("point %1 pixel %2,%3")
                                 .arg(point)
                                 .arg(px.x())
                                 .arg(px.y())
                                 .toStdString());
                const int diff = worstChannel(direct.pixel(px), generic.pixel(px));
                total += diff;
                worst = std::max(worst, diff);
                ++sampled;
                directInk += ink(direct.pixel(px));
                genericInk += ink(generic.pixel(px));
            }
            // The outline reaches past a run's end into what lies beyond the seam; a run whose
            // first or last depth edge is not widened leaves a seam lighter than the outlined
            // runs (by 3 to 9 %), where the widened ends always carry a little more.
            ASSERT_GT(genericInk, 0) << "point " << point;
            EXPECT_GE(directInk / genericInk, 0.99) << "point " << point;
        }
    }
    ASSERT_GT(sampled, 40);
    // Exact shares and the painter's rasterizer part by a few levels along the antialiased
    // border; an outline left off, or drawn twice over the widened fill, shows far more.
    EXPECT_LE(total / sampled, 15);
    EXPECT_LE(worst, 70);
}

namespace {

// The views and scales the direct paths are held to the general path at.
struct ViewCase {
    const char* name;
    bool view3D;
    double scale;
};
const ViewCase kViewCases[] = {
    {"flat", false, 1}, {"flat_hidpi", false, 2}, {"flat_fractional", false, 1.5},
    {"3d", true, 1},    {"3d_hidpi", true, 2},
};

} // namespace

TEST(ChartPicture, GridAxesAndFrameOnAnImageAreThePixelsTheGeneralPathStrokes) {
    // Straight into an image, gridlines, axes, ticks and the frame that cover whole device
    // pixels are those pixels filled; the general path (a clip covering the image takes it)
    // strokes them. Away from the boxes, whose own direct fills part from the general path by a
    // few levels, and from the legend, whose outlined swatches a clip strokes a level apart, both
    // pictures must be the same pixel for pixel.
    for (const ViewCase& c : kViewCases) {
        SCOPED_TRACE(c.name);
        std::vector<ChartSeries> all;
        for (int s = 0; s < 3; ++s)
            all.push_back(series(SeriesKind::Bar, {-40.0 + 30 * s, 120, 260.0 - 50 * s, 75, 180},
                                 QStringLiteral("S%1").arg(s)));
        const ChartData d = chart(all, c.view3D);
        const ChartLayout L = layout(d);
        ASSERT_GE(L.yTicks.size(), 4u);
        const QImage direct = paintDense(d, c.scale, false);
        const QImage generic = paintDense(d, c.scale, true);
        // Every box with its depth, a device pixel wider all round (and half a pixel more, as
        // boxes stand on whole pixels), and the legend.
        std::vector<QRectF> boxes = {L.legendRect.adjusted(-1, -1, 1, 1)};
        for (const ChartBox& b : L.boxes) {
            const QRectF f = b.front.translated(L.depth * b.z0);
            boxes.push_back(
                f.united(f.translated(L.depth * (b.z1 - b.z0))).adjusted(-1.5, -1.5, 1.5, 1.5));
        }
        qint64 compared = 0, differing = 0;
        QPoint at(-1, -1);
        for (int y = 0; y < direct.height(); ++y)
            for (int x = 0; x < direct.width(); ++x) {
                const QPointF centre((x + 0.5) / c.scale, (y + 0.5) / c.scale);
                if (std::any_of(boxes.begin(), boxes.end(),
                                [&](const QRectF& r) { return r.contains(centre); }))
                    continue;
                ++compared;
                if (direct.pixel(x, y) != generic.pixel(x, y)) {
                    if (!differing)
                        at = QPoint(x, y);
                    ++differing;
                }
            }
        EXPECT_GT(compared, direct.width() * direct.height() / 2);
        EXPECT_EQ(differing, 0) << "first at " << at.x() << "," << at.y();
        // The gridlines are there: a row of the plot between two boxes shows the grid's grey.
        const ChartTick& t = L.yTicks[L.yTicks.size() / 2];
        const int row = int(std::floor(t.pos * c.scale));
        int grey = 0;
        for (int x = int(L.plotRect.left() * c.scale); x < int(L.plotRect.right() * c.scale); ++x)
            if (std::abs(qRed(direct.pixel(x, row)) - 0xdd) <= 24 &&
                qRed(direct.pixel(x, row)) == qBlue(direct.pixel(x, row)))
                ++grey;
        EXPECT_GT(grey, 20);
    }
}

namespace {

// Line series far enough apart for markers on every point, crossing each other.
ChartData markedLines(bool view3D) {
    std::vector<ChartSeries> all;
    for (int s = 0; s < 4; ++s) {
        std::vector<double> y;
        for (int i = 0; i < 40; ++i)
            y.push_back(500 + 120 * s + 260 * std::sin(i * 0.45 + s) + (i % 7 == 3 ? 300 : 0));
        all.push_back(series(SeriesKind::Line, y, QStringLiteral("S%1").arg(s)));
    }
    ChartData d = chart(all, view3D);
    d.legendVisible = false;
    return d;
}

} // namespace

TEST(ChartPicture, LineMarkersOnAnImageAreThePixelsTheGeneralPathDraws) {
    // Each marker is a copy of one painted stamp, on whole pixels, with or without a clip (a
    // clip covering the image takes the general path, which the ribbons below part from). Flat
    // charts must come out the same pixel for pixel. In 3D, where the ribbons below are held to
    // the general path elsewhere, the opaque part of the front series' stamps must.
    for (const ViewCase& c : kViewCases) {
        SCOPED_TRACE(c.name);
        const ChartData d = markedLines(c.view3D);
        const ChartLayout L = layout(d);
        ASSERT_EQ(L.lines.size(), 4u);
        for (const ChartLineSeries& l : L.lines)
            ASSERT_GE(l.markerRadius, l.width / 2); // markers on every point: flat ends
        const QImage direct = paintDense(d, c.scale, false);
        const QImage generic = paintDense(d, c.scale, true);
        if (!c.view3D) {
            qint64 differing = 0, lineInk = 0;
            QPoint at(-1, -1);
            for (int y = 0; y < direct.height(); ++y)
                for (int x = 0; x < direct.width(); ++x) {
                    if (ink(generic.pixel(x, y)) > 60)
                        ++lineInk;
                    if (direct.pixel(x, y) != generic.pixel(x, y) && !differing++)
                        at = QPoint(x, y);
                }
            EXPECT_GT(lineInk, 2000);
            EXPECT_EQ(differing, 0) << "first at " << at.x() << "," << at.y();
        }
        // The opaque part of every stamp of the series painted last (the front one), which
        // stands on whole pixels: the disc and its ring, short of the ring's antialiased outer
        // pixels.
        const ChartLineSeries* front = &L.lines.front();
        for (const ChartLineSeries& l : L.lines)
            if (l.z0 <= front->z0)
                front = &l;
        qint64 markerPixels = 0, differing = 0;
        QPoint first(-1, -1);
        for (const ChartLineSeries& l : {*front}) {
            const double r = l.markerRadius, ring = std::min(0.9 * L.unit, r * 0.5);
            const double opaque = (r + ring / 2) * c.scale - 1;
            const double half = std::ceil(r + ring + 1) * c.scale;
            for (const QPointF& pt : l.points) {
                const QPointF p = L.project(pt, l.z0) * c.scale;
                const QPointF centre(std::round(p.x() - half) + half,
                                     std::round(p.y() - half) + half);
                for (int y = int(centre.y() - opaque) - 1; y <= int(centre.y() + opaque) + 1; ++y)
                    for (int x = int(centre.x() - opaque) - 1; x <= int(centre.x() + opaque) + 1;
                         ++x) {
                        if (std::hypot(x + 0.5 - centre.x(), y + 0.5 - centre.y()) > opaque)
                            continue;
                        ++markerPixels;
                        if (direct.pixel(x, y) != generic.pixel(x, y) && !differing++)
                            first = QPoint(x, y);
                    }
            }
        }
        EXPECT_GT(markerPixels, 40 * 4);
        EXPECT_EQ(differing, 0) << "first at " << first.x() << "," << first.y();
    }
}

TEST(ChartPicture, ValueMarksOnAnImageAreThePixelsTheGeneralPathFills) {
    // The marks' frames, paper and upright connectors are filled on their whole pixels, the
    // frame and then the paper over it, with or without a clip (a clip covering the image
    // takes the general path). Flat line charts with marks must come out the same pixel for
    // pixel; at a fractional scale fills whose edges land a hair off whole pixels may let what
    // lies below show by one level.
    for (double scale : {1.0, 2.0, 1.5}) {
        SCOPED_TRACE(scale);
        ChartData d = markedLines(false);
        d.series[1].marksVisible = true;
        d.series[3].marksVisible = true;
        const ChartLayout L = layout(d);
        ASSERT_GT(L.marks.size(), 8u);
        int connectors = 0;
        for (const ChartMark& m : L.marks)
            if (m.anchor.y() - m.label.rect.bottom() > 2 * L.unit)
                ++connectors;
        ASSERT_GT(connectors, 4);
        const QImage direct = paintDense(d, scale, false);
        const QImage generic = paintDense(d, scale, true);
        const int tolerance = scale == std::round(scale) ? 0 : 1;
        qint64 differing = 0;
        QPoint at(-1, -1);
        for (int y = 0; y < direct.height(); ++y)
            for (int x = 0; x < direct.width(); ++x)
                if (worstChannel(direct.pixel(x, y), generic.pixel(x, y)) > tolerance &&
                    !differing++)
                    at = QPoint(x, y);
        EXPECT_EQ(differing, 0) << "first at " << at.x() << "," << at.y();
        // The paper is there inside each label, left of its text.
        for (const ChartMark& m : L.marks) {
            const QRectF& r = m.label.rect;
            EXPECT_TRUE(
                near(direct.pixel(int((r.left() + 2.5) * scale), int(r.center().y() * scale)),
                     QColor(0xff, 0xff, 0xf4), 0));
        }
    }
}
