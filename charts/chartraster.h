#pragma once
// Fills written straight into an image's pixels, for the parts of a chart that the painter
// cannot draw within a frame: thousands of 3D box faces and 3D line ribbons, the front faces of
// boxes a device pixel wide, flat boxes on whole pixels, a thousand lines one pixel wide
// (chart_bench measures each against the painter).
//
// The contract of every routine here:
// - It writes into an image of Format_ARGB32_Premultiplied or Format_RGB32 pixels, in device
//   pixels, and never outside the image, nor outside a clip where it takes one.
// - Colours are premultiplied and composed source over, as the painter's antialiased fills
//   compose them: each pixel takes a shape's colour by the share of it the shape covers, and a
//   translucent colour is blended with what lies beneath, never written over it.
// - Shapes are drawn one after the other in the order given, as the same painter calls would.
// - Boxes too small for a device pixel come here already on whole pixels, as the layout puts
//   them (chartlayout.cpp): a box narrower than a device pixel stands in the one device column
//   that holds its centre, and it, and on a stacked chart with a segment shorter than a pixel
//   every segment, covers the rows between its edges rounded to whole rows, those whose centres
//   it covers (a box left with none is not drawn). Each such pixel takes the colour of the box
//   painted last over it, whole: boxes and segments narrower than a device pixel are drawn as
//   one column per pixel, without depth, and no sliver is blended.
// It knows nothing of painters beyond RasterTarget, which says when a painter's own drawing
// would be the same: only then may the chart painter use these routines in its place.

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QRgb>

#include <memory>
#include <span>
#include <utility>
#include <vector>

class QColor;
class QImage;
class QPainter;
class QTransform;

namespace quor {

// The image a painter draws straight into, pixel for pixel up to a scale, with nothing between
// (no clip, full opacity, plain source over, a raster engine, a premultiplied or opaque 32-bit
// image, no rotation); nullptr otherwise.
QImage* RasterTarget(QPainter* p);

// Fills device pixels x0..x1, y0..y1 (ends excluded; cut to the image) with a premultiplied
// colour, source over, as the painter fills a rectangle standing on whole pixels.
void FillPixels(QImage* image, int x0, int x1, int y0, int y1, quint32 premul);

// Fills axis-aligned rectangles (device pixels) one after the other as antialiased fills do,
// composing the rectangles over each pixel column once per run of rows they cover alike.
void BlendRects(QImage* image, const std::vector<std::pair<QRectF, QColor>>& rects);

// Fills convex polygons and 3D line ribbons (device pixels) one after the other, as
// antialiased fills do: each pixel takes the shape's colour by the share of it the shape
// covers, worked out exactly.
class FaceBlender {
public:
    explicit FaceBlender(QImage* image);
    ~FaceBlender();
    FaceBlender(const FaceBlender&) = delete;
    FaceBlender& operator=(const FaceBlender&) = delete;

    // A convex polygon of n corners (at most 8).
    void fill(const QPointF* pts, int n, quint32 premul);

    // False when a convex polygon of n corners is too small for fill() to change any pixel:
    // its area is under half the blender's least step (1/255 of a pixel), so no pixel is
    // covered by enough of it to take a level of its colour. Such a fill may be left out.
    static bool changesPixels(const QPointF* pts, int n);

    // One run of a 3D line's ribbon: the points `front` (in X order) and the same points moved
    // by `back`, whose x is positive; every side widened by `grow` outwards, as an outline
    // along it would. False, having drawn nothing, where the run does not have that shape
    // (points on one x).
    bool fillRun(const std::vector<QPointF>& front, QPointF back, double grow, quint32 premul);

private:
    class Impl;
    std::unique_ptr<Impl> d_;
};

// A polyline of one colour (premultiplied): each point joined to the next by a line, a point
// whose y is NaN breaking it; every point moved by `offset` first. The points stay the
// caller's, and must outlive the drawing.
struct ThinLines {
    quint32 premul = 0;
    std::span<const QPointF> points;
    QPointF offset;
};

// Draws lines one device pixel wide without antialiasing, as the painter draws a list of lines
// with a cosmetic pen of width 0, square caps and a solid colour: the same pixels, each line on
// its own (a pixel two lines share takes the colour twice, source over), the batches and their
// lines in the order given. The lines are the batches' polylines' pieces, in the painter's
// coordinates, mapped by `toDevice` (a scale and a move, as RasterTarget allows); `clip` is in
// device pixels.
void DrawThinLines(QImage* image, const QRect& clip, const QTransform& toDevice,
                   const std::vector<ThinLines>& batches);

} // namespace quor
