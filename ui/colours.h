#pragma once
// The program's shared colours, and text colours that stay readable on the palette in use: the
// contrast of two colours, a colour moved just far enough towards white or black to read on its
// backgrounds, and panels whose fixed background brings its own text colours.

#include <QColor>

#include <initializer_list>

class QWidget;

namespace quor {

// The colour of the account pages: their tabs, buttons, headings and the list's titles.
inline const QColor kAccountGreen(0, 128, 0);
// The colour of the "Entries" page: its tab and buttons, and behind the white titles of its grid.
inline const QColor kEntriesBlue(0, 0, 255);
// The colour of the chart pages: their tabs and buttons, and behind the white titles of their chart
// lists.
inline const QColor kChartsFuchsia(255, 0, 255);

// The contrast ratio of two colours, from 1 (the same) to 21 (black on white).
double contrastRatio(const QColor& a, const QColor& b);

// `wanted`, or the nearest mix of it with white (on dark backgrounds) or black (on light ones)
// that has at least `ratio` contrast against every background.
QColor readableOn(const QColor& wanted, std::initializer_list<QColor> backgrounds,
                  double ratio = 4.5);

// Gives a panel a fixed light background and, with it, dark text on it, white fields with dark
// text and grey disabled text, whatever the desktop's palette: its labels and fields read the
// same on a dark desktop as on a light one.
void setLightPanel(QWidget* panel, const QColor& background);

} // namespace quor
