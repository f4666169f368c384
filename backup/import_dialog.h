#pragma once
// The dialog of the CSV imports ("Import Entries…" and "Import Prices…"): the file's columns
// mapped to the fields its lines have, whether the first line is a header, what to do with dates
// the accounts already have, and a preview of every line's fate, its reasons shown whole. What
// differs between the imports (the texts, whether lines name their account, how a plan is made)
// comes in an ImportDialogSetup; the plans come from backup/transfer.h and backup/price_import.h.

#include "backup/price_import.h"
#include "entries/statement_day_dialog.h"

#include <QDialog>
#include <QSet>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace quor {

class Database;
class Dialogs;

struct ImportDialogSetup {
    QString objectName;
    QString title;
    QString intro;           // the line above the columns
    QString existingCaption; // the title of the choice for dates that exist
    bool linesNameAccount = false;
    // What a line takes without a shares or fee column; empty when the column must be chosen.
    QString sharesNone;
    QString feeNone;
    std::function<ImportPlan(const ImportMapping&, ExistingDates)> plan;
};

// The entries of one account, against the dates it already has.
ImportDialogSetup EntryImportSetup(const QString& fileName, const QString& accountCode,
                                   QSet<QDate> existingDates);
// Prices for many accounts of the data folder.
ImportDialogSetup PriceImportSetup(Database& db, const QString& fileName);

class ImportDialog : public QDialog {
    Q_OBJECT
public:
    ImportDialog(const QString& fileName, ImportDialogSetup setup, QWidget* parent = nullptr);

    static constexpr int kPreviewRows = 1000;
    // Columns of the preview; the account's is hidden where the lines name none.
    enum Column { Line, Account, Date, Price, Shares, Fee, Outcome, ColumnCount };

    const ImportPlan& plan() const { return plan_; }
    ExistingDates existingDates() const;

    QComboBox* CBAccount = nullptr; // only where the lines name their account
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

    ImportDialogSetup setup_;
    ImportPlan plan_;
    bool loading_ = false;
};

// Statement day's "Import Prices…": asks for the file, shows the dialog and writes the accepted
// plan. Nothing when nothing was imported (cancelled, or the error told through `dialogs`).
std::optional<ImportedPrices> ImportPricesFromFile(Database& db, Dialogs& dialogs, QWidget* parent);

} // namespace quor
