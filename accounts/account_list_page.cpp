// The "Accounts" page: the account list, the view option, the overall value, the add, copy and
// delete buttons and "Statement Day…"; how the controls reach the handlers.

#include "accounts/account_list_page.h"

#include "accounts/account_list_model.h"
#include "accounts/account_list_page_p.h"
#include "ui/appstate.h"
#include "ui/colours.h"
#include "ui/pagehost.h"
#include "ui/widgets.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace quor;

// The private struct has to exist before BuildAccountsPage, which stores each control in it. With
// the page widget as QObject parent, this object is deleted along with that widget.
AccountListPage::AccountListPage(AppState& state, PageHost& host, QWidget* page)
    : QObject(page), state_(state), host_(host), d_(std::make_unique<AccountListPrivate>()) {
    BuildAccountsPage(page);
}

// Defaulted here because the unique_ptr needs the complete AccountListPrivate to delete it, and
// the header only declares that type.
AccountListPage::~AccountListPage() = default;

void AccountListPage::Start() {
    d_->RGAcctsFilter->setItemIndex(0, false);
    // The sort state is cleared first, so that the title click below starts from no sort column
    // and an ascending direction.
    d_->AccountsSortAscending = true;
    d_->AccountsSortField.clear();
    try {
        DBGAcctsTitleButtonClick(this, QStringLiteral("AName"));
        // The query is moved to its first row only when it is active; the row change is then run
        // directly, so the loading does not depend on the grid sending a signal.
        if (state_.QyAccts->active())
            state_.QyAccts->first();
        DBGAcctsRowChanged(this);
    } catch (const StoreError& e) {
        // A store error from the sort or the row change is shown to the user and the rest of the
        // start is skipped; other exceptions pass on to the caller.
        host_.ShowError(e.text());
    }
}

void AccountListPage::ShowActiveAccounts() {
    d_->RGAcctsFilter->setItemIndex(1, true);
    // The remembered view is set along with the button, so a later click refused by a pending edit
    // falls back to "Active Only" and not to the view before it.
    d_->lastAcctsView = 1;
}

void AccountListPage::FocusList() {
    d_->DBGAccts->setFocus();
}

// Runs once, from the constructor. The controls take the page widget as parent, which owns them,
// while d_ keeps plain pointers. User actions reach their handlers through host_.RunGuarded, and
// each connection has this object as context, so it ends when the object is destroyed.
void AccountListPage::BuildAccountsPage(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(8, 8, 10, 10);

    auto* top = new QHBoxLayout;
    d_->BtnAcctAdd = new ShapeButton(ShapeButton::Shape::Plus, kAccountGreen,
                                     QStringLiteral("Add a new account"), page);
    d_->BtnAcctCopy =
        new ShapeButton(ShapeButton::Shape::ArrowRight, kAccountGreen,
                        QStringLiteral("Copy the highlighted account (and all entries)"), page);
    d_->BtnAcctDel = new ShapeButton(ShapeButton::Shape::Minus, kAccountGreen,
                                     QStringLiteral("Delete the highlighted account"), page);
    d_->BtnAcctAdd->setObjectName(QStringLiteral("BtnAcctAdd"));
    d_->BtnAcctCopy->setObjectName(QStringLiteral("BtnAcctCopy"));
    d_->BtnAcctDel->setObjectName(QStringLiteral("BtnAcctDel"));
    connect(d_->BtnAcctAdd, &QToolButton::clicked, this,
            [this] { host_.RunGuarded([this] { BtnAcctAddClick(d_->BtnAcctAdd); }); });
    // Copy runs the same handler as Add; the button passed as sender is the only difference
    // between the two calls.
    connect(d_->BtnAcctCopy, &QToolButton::clicked, this,
            [this] { host_.RunGuarded([this] { BtnAcctAddClick(d_->BtnAcctCopy); }); });
    connect(d_->BtnAcctDel, &QToolButton::clicked, this,
            [this] { host_.RunGuarded([this] { BtnAcctDelClick(d_->BtnAcctDel); }); });
    top->addWidget(d_->BtnAcctAdd);
    top->addWidget(d_->BtnAcctDel);
    top->addWidget(d_->BtnAcctCopy);

    // The ampersand makes D the button's keyboard mnemonic.
    d_->BtnStatementDay = new QPushButton(QStringLiteral("Statement &Day…"), page);
    d_->BtnStatementDay->setObjectName(QStringLiteral("BtnStatementDay"));
    setHint(d_->BtnStatementDay,
            QStringLiteral("Record a new entry for every open account on one statement date"));
    setCaptionName(d_->BtnStatementDay, d_->BtnStatementDay->text());
    // Room around the caption, which the style would otherwise fit to the last pixel.
    d_->BtnStatementDay->setMinimumWidth(d_->BtnStatementDay->sizeHint().width() + 16);
    connect(d_->BtnStatementDay, &QPushButton::clicked, this,
            [this] { host_.RunGuarded([this] { BtnStatementDayClick(d_->BtnStatementDay); }); });
    top->addSpacing(12);
    top->addWidget(d_->BtnStatementDay);

    // The order of the captions gives the view index: 0 all, 1 active, 2 closed.
    // AccountsListStatement picks its Where line by the same numbers, so the two must change
    // together.
    d_->RGAcctsFilter =
        new RadioGroup(QStringLiteral("View Options"),
                       {QStringLiteral("All Accounts"), QStringLiteral("Active Only"),
                        QStringLiteral("Closed Only")},
                       3, page);
    d_->RGAcctsFilter->setObjectName(QStringLiteral("RGAcctsFilter"));
    setHint(d_->RGAcctsFilter, QStringLiteral("View options"));
    connect(d_->RGAcctsFilter, &RadioGroup::clicked, this,
            [this] { host_.RunGuarded([this] { RGAcctsFilterClick(d_->RGAcctsFilter); }); });
    top->addSpacing(16);
    top->addWidget(d_->RGAcctsFilter);
    top->addStretch(1);

    auto* overall = new QVBoxLayout;
    d_->LblOverallValueCaption = new QLabel(QStringLiteral("Overall Value"), page);
    d_->LblOverallValueCaption->setAlignment(Qt::AlignHCenter);
    d_->LblOverallValue = new QLabel(page);
    d_->LblOverallValue->setObjectName(QStringLiteral("LblOverallValue"));
    // The value stays blank until CalcValue fills it through the same call, with the caption as
    // its name.
    setValueText(d_->LblOverallValue, d_->LblOverallValueCaption->text(), QString());
    d_->LblOverallValue->setAlignment(Qt::AlignCenter);
    // Plain text keeps the label from reading its content as markup.
    d_->LblOverallValue->setTextFormat(Qt::PlainText);
    QFont bold = d_->LblOverallValue->font();
    bold.setBold(true);
    bold.setPixelSize(16);
    d_->LblOverallValue->setFont(bold);
    // Room for a large total, so that the value stands centred under its caption.
    d_->LblOverallValue->setMinimumWidth(
        QFontMetrics(bold).horizontalAdvance(QStringLiteral("$999,999,999.99")) + 16);
    d_->LblOverallValue->setStyleSheet(QStringLiteral("color: %1;").arg(kAccountGreen.name()));
    overall->addWidget(d_->LblOverallValueCaption);
    overall->addWidget(d_->LblOverallValue);
    top->addLayout(overall);
    layout->addLayout(top);

    d_->DBGAccts = new QTableView(page);
    d_->DBGAccts->setObjectName(QStringLiteral("DBGAccts"));
    setHint(d_->DBGAccts, QStringLiteral("Accounts defined"));
    // The grid only displays and picks accounts. One whole row can be selected at a time, which
    // matches the query's single current row.
    d_->DBGAccts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    d_->DBGAccts->setSelectionBehavior(QAbstractItemView::SelectRows);
    d_->DBGAccts->setSelectionMode(QAbstractItemView::SingleSelection);
    d_->DBGAccts->setCursor(Qt::PointingHandCursor);
    d_->DBGAccts->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    d_->DBGAccts->setAlternatingRowColors(false);
    d_->DBGAccts->setWordWrap(false);
    d_->DBGAccts->verticalHeader()->setVisible(false);
    d_->DBGAccts->verticalHeader()->setDefaultSectionSize(QFontMetrics(page->font()).height() + 6);
    // The model keeps a reference to the query, so QyAccts must exist before this page is built
    // and outlive the model.
    d_->AccountsModel = new AccountListModel(*state_.QyAccts, this);
    // setModel gives the view a new selection model, so the row connection below has to be made
    // after it; made earlier, it would listen to the wrong object.
    d_->DBGAccts->setModel(d_->AccountsModel);
    QHeaderView* header = d_->DBGAccts->horizontalHeader();
    header->setSectionsClickable(true);
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setCursor(Qt::PointingHandCursor);
    // The digit 0 serves as the average character: at 8 pixels per digit the Code column gets 11 *
    // 8 + 12 = 100 pixels.
    const int charWidth = QFontMetrics(page->font()).horizontalAdvance(QLatin1Char('0'));
    for (int i = 0; i < AccountListModel::widths().size(); ++i)
        d_->DBGAccts->setColumnWidth(i, AccountListModel::widths()[i] * charWidth + 12);
    header->setStretchLastSection(false);
    // Sorting rebuilds the list, so pending edits are saved first; when the save is refused the
    // old sort stays.
    connect(header, &QHeaderView::sectionClicked, this, [this](int section) {
        host_.RunGuarded([this, section] {
            if (!host_.SavePendingEdits())
                return;
            DBGAcctsTitleButtonClick(d_->DBGAccts, AccountListModel::fields().value(section));
        });
    });
    // Fires for keyboard moves as well as clicks. Changes the page makes itself while syncing are
    // ignored, and so is the invalid index that comes when the grid loses its current row.
    connect(d_->DBGAccts->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (d_->syncingAccountGrid || !current.isValid())
                    return;
                host_.RunGuarded([this, current] {
                    // The code is read before the save, because afterwards the row number may mean
                    // another account: if the edited account moves from above the chosen row to
                    // below it, the account chosen on row 3 now stands on row 2.
                    const QString wanted =
                        d_->AccountsModel
                            ->data(d_->AccountsModel->index(current.row(),
                                                            AccountListModel::CodeColumn),
                                   Qt::DisplayRole)
                            .toString();
                    if (!host_.SavePendingEdits()) {
                        SyncAccountGrid(); // the refused edit stays on its account
                        return;
                    }
                    // The save may have rebuilt the list: find the row the user chose.
                    if (!state_.QyAccts->locate(QStringLiteral("ACode"), wanted))
                        state_.QyAccts->setRecNo(current.row());
                    DBGAcctsRowChanged(d_->DBGAccts);
                });
            });
    // The first press of a double click has already made its row current through the connection
    // above, so the handler needs no index.
    connect(d_->DBGAccts, &QTableView::doubleClicked, this,
            [this] { host_.RunGuarded([this] { DBGAcctsDblClick(d_->DBGAccts); }); });
    // The stretch of 1 gives the grid the page's spare height.
    layout->addWidget(d_->DBGAccts, 1);
}
