// Contrast of colours by their relative luminance (as in the common accessibility guidelines).

#include "ui/colours.h"

#include <QPalette>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace quor {

namespace {

// Undoes the sRGB gamma of one channel from 0 to 1, giving linear light; near black the curve is a
// straight line.
double channel(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The weights add up to 1, so black gives 0 and white 1; green counts most, blue least.
double luminance(const QColor& c) {
    const QColor rgb = c.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) +
           0.0722 * channel(rgb.blueF());
}

// Goes from `a` at t = 0 to `b` at t = 1 in each channel; the result is opaque.
QColor mix(const QColor& a, const QColor& b, double t) {
    const QColor x = a.toRgb(), y = b.toRgb();
    return QColor::fromRgbF(float(x.redF() + (y.redF() - x.redF()) * t),
                            float(x.greenF() + (y.greenF() - x.greenF()) * t),
                            float(x.blueF() + (y.blueF() - x.blueF()) * t));
}

} // namespace

// The order of the colours does not matter: equal ones give 1, black and white 1.05 / 0.05 = 21.
double contrastRatio(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Returns `wanted` itself if it reaches `ratio` on every background, else the first mix that does.
// At luminance 0.18 white and black contrast about equally (1.05 / 0.23 and 0.23 / 0.05, both near
// 4.6), hence the turning point; the lightest background decides.
QColor readableOn(const QColor& wanted, std::initializer_list<QColor> backgrounds, double ratio) {
    if (backgrounds.size() == 0)
        return wanted;
    double darkest = 1, lightest = 0;
    for (const QColor& b : backgrounds) {
        darkest = std::min(darkest, luminance(b));
        lightest = std::max(lightest, luminance(b));
    }
    auto reads = [&](const QColor& c) {
        for (const QColor& b : backgrounds)
            if (contrastRatio(c, b) < ratio)
                return false;
        return true;
    };
    if (reads(wanted))
        return wanted;
    // Towards white on backgrounds darker than the middle grey, else towards black; in small
    // steps, so that the colour keeps as much of itself as it can.
    const QColor target = lightest < 0.18 ? QColor(Qt::white) : QColor(Qt::black);
    for (int step = 1; step <= 100; ++step) {
        const QColor c = mix(wanted, target, step / 100.0);
        if (reads(c))
            return c;
    }
    // Reached only when even pure white or black falls short on some background, so callers are
    // not promised the ratio.
    return target;
}

void setLightPanel(QWidget* panel, const QColor& background) {
    // Starting from the panel's own palette keeps the roles not set below, such as the highlight.
    QPalette pal = panel->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = g == QPalette::Disabled;
        const QColor text = disabled ? QColor(110, 110, 110) : QColor(Qt::black);
        pal.setColor(g, QPalette::Window, background);
        pal.setColor(g, QPalette::WindowText, text);
        pal.setColor(g, QPalette::Base, disabled ? QColor(240, 240, 240) : QColor(Qt::white));
        pal.setColor(g, QPalette::AlternateBase, QColor(245, 245, 245));
        pal.setColor(g, QPalette::Text, text);
        pal.setColor(g, QPalette::PlaceholderText, QColor(110, 110, 110));
        pal.setColor(g, QPalette::Button, QColor(240, 240, 240));
        pal.setColor(g, QPalette::ButtonText, text);
        pal.setColor(g, QPalette::Light, Qt::white);
        pal.setColor(g, QPalette::Midlight, QColor(227, 227, 227));
        pal.setColor(g, QPalette::Mid, QColor(160, 160, 160));
        pal.setColor(g, QPalette::Dark, QColor(160, 160, 160));
        pal.setColor(g, QPalette::Shadow, QColor(105, 105, 105));
        pal.setColor(g, QPalette::ToolTipBase, QColor(255, 255, 220));
        pal.setColor(g, QPalette::ToolTipText, Qt::black);
    }
    panel->setPalette(pal);
    // A plain widget does not paint its Window colour unless this is on.
    panel->setAutoFillBackground(true);
}

} // namespace quor
