// The "Accounts" page (the account list) and the "Account Info." page (the account editor).

#include "app/tformquor.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace quor;

void TFormQuor::BuildAccountsPage(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(8, 8, 10, 10);

    auto* top = new QHBoxLayout;
    BtnAcctAdd = new QPushButton(QStringLiteral("Add"), page);
    BtnAcctDel = new QPushButton(QStringLiteral("Delete"), page);
    BtnAcctCopy = new QPushButton(QStringLiteral("Copy"), page);
    for (QPushButton* b : {BtnAcctAdd, BtnAcctDel, BtnAcctCopy}) {
        setCaptionName(b, b->text());
        top->addWidget(b);
    }
    RGAcctsFilter = new RadioGroup(QStringLiteral("View Options"),
                                   {QStringLiteral("All Accounts"), QStringLiteral("Active Only"),
                                    QStringLiteral("Closed Only")},
                                   3, page);
    setHint(RGAcctsFilter, QStringLiteral("View options"));
    connect(RGAcctsFilter, &RadioGroup::clicked, this,
            [this] { RunGuarded([this] { RGAcctsFilterClick(RGAcctsFilter); }); });
    top->addSpacing(16);
    top->addWidget(RGAcctsFilter);
    top->addStretch(1);

    auto* overall = new QVBoxLayout;
    LblOverallValueCaption = new QLabel(QStringLiteral("Overall Value"), page);
    LblOverallValue = new QLabel(page);
    LblOverallValue->setObjectName(QStringLiteral("LblOverallValue"));
    LblOverallValue->setAccessibleName(QStringLiteral("Overall Value"));
    QFont bold = LblOverallValue->font();
    bold.setBold(true);
    bold.setPixelSize(16);
    LblOverallValue->setFont(bold);
    overall->addWidget(LblOverallValueCaption);
    overall->addWidget(LblOverallValue);
    top->addLayout(overall);
    layout->addLayout(top);

    DBGAccts = new QTableView(page);
    DBGAccts->setObjectName(QStringLiteral("DBGAccts"));
    DBGAccts->setAccessibleName(QStringLiteral("Accounts defined"));
    setHint(DBGAccts, QStringLiteral("Accounts defined"));
    DBGAccts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGAccts->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGAccts->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGAccts->setCursor(Qt::PointingHandCursor);
    DBGAccts->verticalHeader()->setVisible(false);
    layout->addWidget(DBGAccts, 1);
}

void TFormQuor::BuildAccountInfoPage(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    auto* heading = new QLabel(QStringLiteral("Account Information"), page);
    QFont f = heading->font();
    f.setBold(true);
    f.setPixelSize(16);
    heading->setFont(f);
    layout->addWidget(heading);
    BtnAcctInfoPost = new QPushButton(QStringLiteral("Save"), page);
    BtnAcctInfoPost->setEnabled(false);
    setCaptionName(BtnAcctInfoPost, QStringLiteral("Save"));
    layout->addWidget(BtnAcctInfoPost, 0, Qt::AlignLeft);
    layout->addStretch(1);
}

// The account list's sort and rebuild; filled in with the account list.
void TFormQuor::DBGAcctsTitleButtonClick(QObject*, const QString& fieldName) {
    AccountsSortField = fieldName;
    AccountEventsEnabled = true;
}

// The view option; filled in with the account list.
void TFormQuor::RGAcctsFilterClick(QObject*) {}

// The account load; filled in with the account list.
void TFormQuor::DBGAcctsRowChanged(QObject*) {}

// Opens the current account's entries; filled in with the account list.
void TFormQuor::DBGAcctsDblClick(QObject*) {}
