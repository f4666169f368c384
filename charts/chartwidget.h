#pragma once
// The chart component of the chart page (the renderer fills it in).

#include <QWidget>

namespace quor {

class ChartWidget : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};

} // namespace quor
