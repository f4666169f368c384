#pragma once
// State of the chart list and the "Custom Charts" page that only their own handlers use.

#include <QObject>
#include <QString>

class QLineEdit;

namespace quor {

class FieldBinder;

// The longest name typed into the name field. The free-name rule may store a longer one (up to
// the column's 30 characters), which the field then shows whole.
constexpr int kChartNameTypedLimit = 25;
constexpr int kChartNameStoredLimit = 30;

// Puts a stored name into the name field whole, widening the field's limit when the name needs it.
void ShowChartName(QLineEdit* edit, const QString& name);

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
