#pragma once
// The account list's controls and its sort and view state.

#include <QString>

class QLabel;
class QPushButton;
class QTableView;

namespace quor {

class AccountListModel;
class RadioGroup;
class ShapeButton;

struct AccountListPrivate {
    QTableView* DBGAccts = nullptr;
    AccountListModel* AccountsModel = nullptr;
    RadioGroup* RGAcctsFilter = nullptr;
    QLabel* LblOverallValueCaption = nullptr;
    QLabel* LblOverallValue = nullptr;
    ShapeButton* BtnAcctAdd = nullptr;
    ShapeButton* BtnAcctDel = nullptr;
    ShapeButton* BtnAcctCopy = nullptr;
    QPushButton* BtnStatementDay = nullptr;

    QString AccountsSortField;
    bool AccountsSortAscending = true;
    QString AccountsSortOrder;
    // The view shown before the last click, put back when a pending edit keeps the list.
    int lastAcctsView = 0;
    // True while the list highlights a row itself, so the row change is not a user's.
    bool syncingAccountGrid = false;
};

} // namespace quor
