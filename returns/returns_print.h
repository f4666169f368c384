#pragma once
// One page with the returns: the titles, the table and both charts, on a printer or into a PDF.

#include "charts/chartdata.h"

#include <QString>
#include <QStringList>
#include <vector>

class QPrinter;

namespace quor {

struct ReturnsPage {
    QString title1, title2;
    std::vector<QStringList> table; // the header line, then the rows as shown
    ChartData overTime, valueChange;
    QString footer;
};

// Paints the page on a set-up printer; false with the reason in `error` when it cannot.
bool PrintReturnsPage(const ReturnsPage& page, QPrinter* printer, QString* error);

} // namespace quor
