#pragma once
// The entries page's controls and the state of its entry panel.

#include <QDate>

class QCalendarWidget;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QWidget;

namespace quor {

class FieldBinder;
class RadioGroup;
class ShapeButton;
class TableModel;

struct EntriesPagePrivate {
    QLabel* LblEntriesAcctName = nullptr;
    ShapeButton* BtnEntriesPrev = nullptr;
    ShapeButton* BtnEntriesNext = nullptr;
    QTableView* DBGDetail = nullptr;
    TableModel* DetailModel = nullptr;
    QWidget* PnlDetail = nullptr;
    QCalendarWidget* CalADDate = nullptr;
    QLineEdit *EFADDate = nullptr, *EFADFee = nullptr, *EFADPrice = nullptr, *EFADShares = nullptr;
    QLineEdit* EFValue = nullptr;
    ShapeButton* BtnDetailPost = nullptr;
    ShapeButton* BtnDetailAdd = nullptr;
    ShapeButton* BtnDetailDel = nullptr;
    RadioGroup* RGEntriesIncrBy = nullptr;
    QPushButton* BtnEntriesChart = nullptr;
    // Binds the panel's fee, price and shares to the entry the grid highlights.
    FieldBinder* DetailBinder = nullptr;
    // The date the panel's entry had when it was loaded or last saved: a save that keeps it
    // needs no check for a clash with another entry.
    QDate EntryLoadedDate;
    // The date last typed whole into the date field, until the entry is shown anew or a day
    // is clicked: a typed date after today is asked about before it is saved.
    QDate typedDate_;
    // True while the grid's highlight follows the table, so the move is not taken for a click.
    bool syncingDetailGrid_ = false;
    // True while the panel shows a loaded entry, so the load is not taken for an edit.
    bool loadingEntry_ = false;
};

} // namespace quor
