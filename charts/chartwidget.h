#pragma once
// The chart component of the chart page: holds a chart description and paints it. The same
// description prints, renders into images and exports to PNG, SVG and PDF.

#include "charts/chartdata.h"

#include <QWidget>

class QPrinter;

namespace quor {

struct ChartLayout;

class ChartWidget : public QWidget {
    Q_OBJECT
public:
    explicit ChartWidget(QWidget* parent = nullptr);
    ~ChartWidget() override;

    // Replaces the chart shown (the legend scrolls back to its first line).
    void setChartData(ChartData data);
    const ChartData& chartData() const { return data_; }
    void clearChart();

    // Settings that change the chart in place, without a new description.
    void setView3D(bool on);
    bool view3D() const { return data_.view3D; }
    void setPieRotation(int degrees);
    int pieRotation() const { return data_.pieRotation; }
    void setFontSizes(const ChartFontSizes& sizes);
    ChartFontSizes fontSizes() const { return data_.fontSizes; }
    void setFooter(const QString& text);
    QString footer() const { return data_.footer; }

    // The first legend line shown when the legend has more lines than room; the mouse wheel
    // over the legend scrolls it.
    int legendFirst() const { return legendFirst_; }
    void scrollLegend(int lines);

    // Where everything lies at the widget's present size.
    ChartLayout chartLayout() const;

    // Whether the picture of a view (flat or 3D) is ready to show at the present size: the view
    // shown once it was painted; the other one once the window was idle after that, for charts
    // of up to kIdleViewValues values, which paint within a frame. A larger chart paints the
    // other view when the user switches to it.
    bool viewReady(bool view3D) const;
    static constexpr size_t kIdleViewValues = 20000;

    // The chart as shown, as an image (devicePixelRatio 0: the widget's own).
    QImage toImage(double devicePixelRatio = 0) const;
    // Saves the chart as shown to a .png, .svg or .pdf file, chosen by the file name's suffix.
    bool exportTo(const QString& fileName, QString* error = nullptr) const;
    // Prints the chart on one page of an already set-up printer.
    bool print(QPrinter* printer, QString* error = nullptr) const;

    QSize sizeHint() const override { return {640, 400}; }
    QSize minimumSizeHint() const override { return {160, 120}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;

private:
    QString toolTipAt(QPointF pos) const;
    // The chart as painted, kept per view (flat, 3D) for the size and pixel ratio it was painted
    // at, so that switching between 3D and flat shows the other view at once. Anything else that
    // changes the picture drops both.
    void dropPictures();
    QImage picture(bool view3D, QSize size, double dpr) const;
    void prepareOtherView();
    // What the chart is painted on: its own background where that is opaque, else the window's.
    QColor groundColor() const;

    ChartData data_;
    mutable QImage pictures_[2];
    mutable QSize pictureSize_;
    mutable double pictureDpr_ = 0;
    bool otherViewQueued_ = false;
    int legendFirst_ = 0;
    double wheelRest_ = 0;
};

} // namespace quor
