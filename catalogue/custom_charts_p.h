#pragma once
// The "Custom Charts" page's controls and the state only its own handlers use.

#include <QObject>
#include <QString>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTableView;
class QWidget;

namespace quor {

class FieldBinder;
class RadioGroup;
class ShapeButton;
class TableModel;

// The longest name typed into the name field. The free-name rule may store a longer one (up to
// the column's 30 characters), which the field then shows whole.
constexpr int kChartNameTypedLimit = 25;
constexpr int kChartNameStoredLimit = 30;

// Puts a stored name into the name field whole, widening the field's limit when the name needs it.
void ShowChartName(QLineEdit* edit, const QString& name);

struct CustomChartsPrivate {
    QTableView* DBGChartsC = nullptr;
    TableModel* ChartsCModel = nullptr;
    ShapeButton *BtnCustomAdd = nullptr, *BtnCustomDel = nullptr;
    QWidget* PnlCustomChart = nullptr;
    QLineEdit *EFCuName = nullptr, *EFCuTitle = nullptr;
    RadioGroup *RGCuType = nullptr, *RGCuLegend = nullptr, *RGCuGainLoss = nullptr;
    QComboBox* LUAcct = nullptr;
    ShapeButton *BtnCuCodeAdd = nullptr, *BtnCuCodeDel = nullptr;
    QWidget* PnlChartByCat = nullptr;
    ShapeButton *BtnCuCodeAddCat = nullptr, *BtnCuCodeDelCat = nullptr;
    QListWidget* LBCuCode = nullptr;
    ShapeButton* BtnCustomSave = nullptr;
    QPushButton* BtnCustomChart = nullptr;

    // Binds the name, title and the three option groups to ChartsC's current row.
    FieldBinder* binder = nullptr;
    // The grid is being put on ChartsC's row by the program, not by the user.
    bool syncingGrid = false;
    // The editor is being filled from the row: field changes are not the user's.
    bool loading = false;
    // The notebook and this page in it: the account picker is filled while the page is shown.
    QTabWidget* notebook = nullptr;
    QWidget* page = nullptr;
};

} // namespace quor
