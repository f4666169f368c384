#pragma once
// The dialog of "Import Prices…": the file's columns mapped to account, date, price, shares and
// fee, whether the first line is a header, what to do with dates the accounts already have, and
// a preview of every line's fate. The plan comes from backup/price_import.h.

#include "backup/price_import.h"
#include "entries/statement_day_dialog.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace quor {

class Dialogs;

class ImportPricesDialog : public QDialog {
    Q_OBJECT
public:
    ImportPricesDialog(Database& db, const QString& fileName, QWidget* parent = nullptr);

    static constexpr int kPreviewRows = 1000;
    enum Column { Line, Account, Date, Price, Shares, Fee, Outcome, ColumnCount };

    const ImportPlan& plan() const { return plan_; }
    ExistingDates existingDates() const;

    QComboBox* CBAccount = nullptr;
    QComboBox* CBDate = nullptr;
    QComboBox* CBPrice = nullptr;
    QComboBox* CBShares = nullptr;
    QComboBox* CBFee = nullptr;
    QCheckBox* CKHeader = nullptr;
    QRadioButton* RBSkipExisting = nullptr;
    QRadioButton* RBReplaceExisting = nullptr;
    QTableWidget* GridPreview = nullptr;
    QLabel* LblSummary = nullptr;
    QPushButton* BtnImport = nullptr;

private:
    void Replan();
    void showPlan();
    ImportMapping mappingFromControls() const;

    Database& db_;
    QString fileName_;
    ImportPlan plan_;
    bool loading_ = false;
};

// Statement day's "Import Prices…": asks for the file, shows the dialog and writes the accepted
// plan. Nothing when nothing was imported (cancelled, or the error told through `dialogs`).
std::optional<ImportedPrices> ImportPricesFromFile(Database& db, Dialogs& dialogs, QWidget* parent);

} // namespace quor
