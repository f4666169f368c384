#pragma once
// The dialog of "Import Entries…": the columns of the file mapped to date, price, shares and fee,
// whether the first line is a header, what to do with dates the account already has, and a
// preview of every line's fate. The plan itself comes from backup/transfer.h.

#include "backup/transfer.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QRadioButton;
class QTableWidget;

namespace quor {

class ImportEntriesDialog : public QDialog {
    Q_OBJECT
public:
    ImportEntriesDialog(const QString& fileName, const QString& accountCode,
                        QSet<QDate> existingDates, QWidget* parent = nullptr);

    static constexpr int kPreviewRows = 1000;

    const ImportPlan& plan() const { return plan_; }
    ExistingDates existingDates() const;

    // Columns of the preview.
    enum Column { Line, Date, Price, Shares, Fee, Outcome, ColumnCount };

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

    QString fileName_;
    QSet<QDate> existing_;
    ImportPlan plan_;
    bool loading_ = false;
};

} // namespace quor
