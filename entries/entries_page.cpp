// The "Entries" page: the entry list and editor of the current account.

#include "app/tformquor.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace quor;

void TFormQuor::BuildEntriesPage(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(8, 8, 10, 10);

    auto* head = new QHBoxLayout;
    LblEntriesAcctName = new QLabel(page);
    LblEntriesAcctName->setObjectName(QStringLiteral("LblEntriesAcctName"));
    LblEntriesAcctName->setTextFormat(Qt::PlainText);
    LblEntriesAcctName->setAccessibleName(QStringLiteral("Account name"));
    QFont nameFont = LblEntriesAcctName->font();
    nameFont.setBold(true);
    nameFont.setPixelSize(16);
    LblEntriesAcctName->setFont(nameFont);
    head->addWidget(LblEntriesAcctName, 1);
    const QColor blue(0, 0, 255);
    BtnEntriesPrev = new ShapeButton(ShapeButton::Shape::TriangleLeft, blue,
                                     QStringLiteral("Browse to prior account"), page);
    BtnEntriesNext = new ShapeButton(ShapeButton::Shape::TriangleRight, blue,
                                     QStringLiteral("Browse to next account"), page);
    connect(BtnEntriesPrev, &QToolButton::clicked, this,
            [this] { RunGuarded([this] { BtnAcctInfoPrevClick(BtnEntriesPrev); }); });
    connect(BtnEntriesNext, &QToolButton::clicked, this,
            [this] { RunGuarded([this] { BtnAcctInfoNextClick(BtnEntriesNext); }); });
    head->addWidget(BtnEntriesPrev);
    head->addWidget(BtnEntriesNext);
    layout->addLayout(head);
    // The name follows the account the editor shows.
    connect(AcctsTab.get(), &Table::afterScroll, this, [this] {
        LblEntriesAcctName->setText(AcctsTab->active() ? AcctsTab->asString(QStringLiteral("AName"))
                                                       : QString());
    });

    RGEntriesIncrBy = new RadioGroup(QStringLiteral("Increase Calendar on New Adds by ..."),
                                     {QStringLiteral("One Day"), QStringLiteral("One Month"),
                                      QStringLiteral("One Quarter"), QStringLiteral("One Year")},
                                     4, page);
    setHint(RGEntriesIncrBy, QStringLiteral("Increment entries by this"));
    layout->addWidget(RGEntriesIncrBy, 0, Qt::AlignLeft);

    auto* body = new QHBoxLayout;
    DBGDetail = new QTableView(page);
    DBGDetail->setObjectName(QStringLiteral("DBGDetail"));
    DBGDetail->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGDetail->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGDetail->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGDetail->verticalHeader()->setVisible(false);
    DBGDetail->setAccessibleName(QStringLiteral("Entries"));
    body->addWidget(DBGDetail, 1);

    PnlDetail = new QWidget(page);
    auto* panel = new QVBoxLayout(PnlDetail);
    panel->addWidget(new QLabel(QStringLiteral("Value"), PnlDetail));
    EFValue = new QLineEdit(PnlDetail);
    EFValue->setReadOnly(true);
    EFValue->setAccessibleName(QStringLiteral("Value"));
    panel->addWidget(EFValue);
    BtnDetailPost = new ShapeButton(ShapeButton::Shape::Check, QColor(0, 0, 255),
                                    QStringLiteral("Save this entry"), PnlDetail);
    setSaveButtonState(BtnDetailPost, false);
    panel->addWidget(BtnDetailPost);
    panel->addStretch(1);
    body->addWidget(PnlDetail);
    layout->addLayout(body, 1);
}

// Recomputes every listed account's value and the overall value; filled in with valuation.
void TFormQuor::CalcValue() {}

// Shows the current entry's value; filled in with the entry editor.
void TFormQuor::DetailCalcValue() {}
