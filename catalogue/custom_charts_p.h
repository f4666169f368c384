#pragma once
// State of the chart list and the "Custom Charts" page that only their own handlers use.

#include <QObject>

namespace quor {

class FieldBinder;

struct CustomChartsState {
    // Binds the name, title and the three option groups to ChartsC's current row.
    FieldBinder* binder = nullptr;
    // The grid is being put on ChartsC's row by the program, not by the user.
    bool syncingGrid = false;
    // The editor is being filled from the row: field changes are not the user's.
    bool loading = false;
    // A navigation key is being handled by the chart list: its row change draws the chart.
    bool chartListKey = false;
};

} // namespace quor
