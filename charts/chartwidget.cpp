/*
 * Keeps one chart description and paints it through a picture per view, flat and 3D, made on first
 * need. Changes to the description drop both pictures and ask for a repaint, while a view switch
 * merely selects the other picture. A paint event shows the current view's picture and, for charts
 * with few enough values, queues the other view for when the event loop is next free. Legend
 * scrolling and tooltips work from a layout computed afresh at the widget's present size; images,
 * export and printing draw from the description, not from the kept pictures.
 */
#include "charts/chartwidget.h"
#include "charts/chartexport.h"
#include "charts/chartlayout.h"

#include <QHelpEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>

#include <cmath>

namespace quor {

ChartWidget::ChartWidget(QWidget* parent) : QWidget(parent) {
    // Every pixel is painted: nothing beneath is painted first.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
}

ChartWidget::~ChartWidget() = default;

void ChartWidget::setChartData(ChartData data) {
    data_ = std::move(data);
    // The pictures are checked only against size and pixel ratio, so new data must drop them
    // explicitly or the old chart would stay on screen.
    dropPictures();
    legendFirst_ = 0;
    // Screen readers read the chart by its titles.
    QStringList titles;
    for (const QString& t : {data_.title1, data_.title2})
        if (!t.isEmpty())
            titles << t;
    setAccessibleDescription(titles.join(QStringLiteral(", ")));
    update();
}

void ChartWidget::clearChart() {
    setChartData(ChartData());
}

void ChartWidget::setView3D(bool on) {
    if (data_.view3D == on)
        return;
    data_.view3D = on;
    // No picture is dropped here: each view has its own slot, and the repaint takes the other one,
    // painting it first if it is still empty.
    update();
}

void ChartWidget::setPieRotation(int degrees) {
    if (data_.pieRotation == degrees)
        return;
    data_.pieRotation = degrees;
    dropPictures();
    update();
}

void ChartWidget::setFontSizes(const ChartFontSizes& sizes) {
    if (data_.fontSizes == sizes)
        return;
    data_.fontSizes = sizes;
    dropPictures();
    update();
}

void ChartWidget::setFooter(const QString& text) {
    if (data_.footer == text)
        return;
    data_.footer = text;
    dropPictures();
    update();
}

void ChartWidget::scrollLegend(int lines) {
    const ChartLayout before = chartLayout();
    const int shown = int(before.legendItems.size());
    // The last allowed first line still fills the legend: with 30 lines in total and 10 shown it
    // is 20. When everything fits it is 0, so the clamp's range stays valid.
    const int last = std::max(0, before.legendTotal - shown);
    const int first = std::clamp(legendFirst_ + lines, 0, last);
    if (first == legendFirst_)
        return;
    legendFirst_ = first;
    dropPictures();
    update();
}

ChartLayout ChartWidget::chartLayout() const {
    return layoutChart(data_, QRectF(rect()), this, legendFirst_);
}

QImage ChartWidget::toImage(double devicePixelRatio) const {
    const double dpr = devicePixelRatio > 0 ? devicePixelRatio : devicePixelRatioF();
    QImage image(QSize(int(std::ceil(width() * dpr)), int(std::ceil(height() * dpr))),
                 QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    image.setDevicePixelRatio(dpr);
    // A fully transparent background becomes white here, whereas on screen the window's colour is
    // used.
    image.fill(data_.background.alpha() > 0 ? data_.background : QColor(Qt::white));
    QPainter p(&image);
    paintChart(&p, data_, QRectF(rect()), legendFirst_);
    return image;
}

bool ChartWidget::exportTo(const QString& fileName, QString* error) const {
    return exportChart(data_, size(), fileName, error, std::max(1.0, devicePixelRatioF()));
}

bool ChartWidget::print(QPrinter* printer, QString* error) const {
    return printChart(data_, printer, error);
}

void ChartWidget::dropPictures() {
    pictures_[0] = QImage();
    pictures_[1] = QImage();
}

QImage ChartWidget::picture(bool view3D, QSize size, double dpr) const {
    // Both views share one size and pixel ratio, so a change in either empties both slots, even
    // though only one is painted again now.
    if (size != pictureSize_ || dpr != pictureDpr_) {
        pictures_[0] = QImage();
        pictures_[1] = QImage();
        pictureSize_ = size;
        pictureDpr_ = dpr;
    }
    QImage& image = pictures_[view3D ? 1 : 0];
    if (image.isNull()) {
        // Rounded up so that a fractional edge is still covered: 101 units at a ratio of 1.25 need
        // 127 pixels, not 126.
        image =
            QImage(QSize(int(std::ceil(size.width() * dpr)), int(std::ceil(size.height() * dpr))),
                   QImage::Format_ARGB32_Premultiplied);
        if (image.isNull())
            return image;
        image.setDevicePixelRatio(dpr);
        image.fill(groundColor());
        // Works on a copy, since the view asked for may not be the one shown and data_ must keep
        // its own setting.
        ChartData data = data_;
        data.view3D = view3D;
        QPainter p(&image);
        paintChart(&p, data, QRectF(QPointF(0, 0), QSizeF(size)), legendFirst_);
    }
    return image;
}

bool ChartWidget::viewReady(bool view3D) const {
    return pictureSize_ == size() && !pictures_[view3D ? 1 : 0].isNull();
}

void ChartWidget::prepareOtherView() {
    // Cleared before the checks, so that a skipped run does not keep later paints from queueing
    // another. After a resize the kept size no longer matches, and the next paint event starts
    // over.
    otherViewQueued_ = false;
    if (isVisible() && !data_.isEmpty() && pictureSize_ == size())
        picture(!data_.view3D, pictureSize_, pictureDpr_);
}

QColor ChartWidget::groundColor() const {
    return data_.background.alpha() == 255 ? data_.background : palette().color(QPalette::Window);
}

void ChartWidget::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    if (data_.isEmpty() || width() <= 0 || height() <= 0) {
        p.fillRect(event->rect(), palette().color(QPalette::Window));
        return;
    }
    const double dpr = p.device()->devicePixelRatioF();
    const QImage image = picture(data_.view3D, size(), dpr);
    // Without memory for a picture the chart is painted straight onto the widget; the ground is
    // filled first because the widget promises to paint each of its pixels.
    if (image.isNull()) {
        p.fillRect(rect(), groundColor());
        paintChart(&p, data_, QRectF(rect()), legendFirst_);
        return;
    }
    p.drawImage(QPointF(0, 0), image);
    // The other view is painted once the window is idle again, ready for a switch, where that
    // takes no more than a frame.
    size_t values = 0;
    for (const ChartSeries& s : data_.series)
        values += s.yValues.size();
    if (values <= kIdleViewValues && pictures_[data_.view3D ? 0 : 1].isNull() &&
        !otherViewQueued_) {
        otherViewQueued_ = true;
        // With the widget as context, the call is dropped if the widget is destroyed before the
        // timer fires.
        QTimer::singleShot(0, this, [this] { prepareOtherView(); });
    }
}

void ChartWidget::wheelEvent(QWheelEvent* event) {
    const ChartLayout L = chartLayout();
    if (L.legendMore.text.isEmpty() || !L.legendRect.contains(event->position())) {
        QWidget::wheelEvent(event);
        return;
    }
    // Three lines a notch, as lists scroll.
    wheelRest_ += -event->angleDelta().y() / 120.0 * 3;
    // Truncation keeps the fraction for the next event, so fine-stepped devices scroll too: three
    // steps of 15 add up to -1.125, which scrolls one line back and leaves -0.125.
    const int lines = int(wheelRest_);
    wheelRest_ -= lines;
    if (lines != 0)
        scrollLegend(lines);
    event->accept();
}

bool ChartWidget::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = toolTipAt(help->pos());
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, this);
        return true;
    }
    return QWidget::event(event);
}

QString ChartWidget::toolTipAt(QPointF pos) const {
    return chartToolTip(data_, chartLayout(), pos);
}

} // namespace quor
