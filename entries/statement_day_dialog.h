#pragma once
// The "Statement Day" dialog: one date and a grid (a QTableView over StatementDayModel) of open
// accounts in the list's order, each with its latest entry and an editable new price, shares and
// fee, prefilled as Add prefills them. Save posts the rows the user changed through
// entries/statement_day.h; "Import Prices…" runs the price import the opener hands in.

#include "entries/statement_day.h"
#include "entries/statement_day_model.h"

#include <QDialog>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QTableView;

namespace quor {

class Database;
class DateField;
class Dialogs;

// What a price import did: whether it wrote entries, and what to tell once the grid is read again.
struct ImportedPrices {
    bool wrote = false;
    QString report;
};

class StatementDayDialog : public QDialog {
    Q_OBJECT
public:
    // `accountCodes`: the accounts in the order the list shows them (closed ones are left out
    // here); `today` gives the default date, the last month end on or before it.
    StatementDayDialog(Database& db, const QStringList& accountCodes, const QDate& today,
                       Dialogs& dialogs, QWidget* parent = nullptr);

    using Column = StatementDayModel::Column;

    // The help topic of the dialog (app/helpwindow.cpp shows it).
    static constexpr int kHelpContext = 45;
    // Shows the "Help" button and lets F1 open the help through `show`; without it neither is
    // offered.
    void setHelp(std::function<void()> show);
    // Shows "Import Prices…", which runs `run`: nothing when nothing was imported (cancelled, or
    // the error already told), else what was done. Without it the button is not offered.
    void setPriceImport(std::function<std::optional<ImportedPrices>()> run);

    // True once the dialog wrote entries (a save, or a price import): the caller recomputes the
    // values and reloads what shows entries.
    bool wroteEntries() const { return wrote_; }
    // The rows as the grid holds them now.
    const std::vector<StatementRow>& rows() const { return model_->rows(); }
    QDate date() const;
    // The width at which every column shows whole (the dialog opens at it when the screen is
    // wide enough).
    int preferredWidth() const;

    DateField* EFDate = nullptr;
    QTableView* GridRows = nullptr;
    QLabel* LblNote = nullptr;
    // Shown instead of rows when no listed account is open.
    QLabel* LblNoAccounts = nullptr;
    QPushButton* BtnSave = nullptr;
    QPushButton* BtnImportPrices = nullptr;
    QPushButton* BtnCancel = nullptr;
    QPushButton* BtnHelp = nullptr;

    void BtnSaveClick();
    void BtnImportPricesClick();
    // Closing with changes not saved asks first.
    void reject() override;

private:
    void fill(std::vector<StatementRow> rows);
    // Sizes the columns from the few widest texts of each and its title.
    void fitColumns();
    void showReplaceChoices();
    // The date as typed is a date, and one after today is what the user wants (asked).
    bool statementDateAccepted();
    void reload();
    // The grid's width with every column shown whole.
    int gridWidth() const;

    Database& db_;
    std::function<std::optional<ImportedPrices>()> importPrices_;
    QStringList codes_;
    Dialogs& dialogs_;
    QDate today_;
    StatementDayModel* model_ = nullptr;
    bool wrote_ = false;
    std::function<void()> showHelp_;
};

} // namespace quor
