// The "Account Info." page: the account editor's fields, bound to the account's record, and its
// buttons; how the controls reach the handlers.

#include "accounts/account_editor_page.h"

#include "accounts/account_editor_page_p.h"
#include "ui/appstate.h"
#include "ui/binding.h"
#include "ui/colours.h"
#include "ui/pagehost.h"
#include "ui/widgets.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

using namespace quor;

// The page widget is this object's QObject parent and so deletes it. d_ has to exist before the
// build call, which stores each control in it.
AccountEditorPage::AccountEditorPage(AppState& state, PageHost& host, QWidget* page)
    : QObject(page), state_(state), host_(host), d_(std::make_unique<AccountEditorPrivate>()) {
    BuildAccountInfoPage(page);
}

// Defaulted here and not in the header, because unique_ptr needs the full AccountEditorPrivate to
// delete it and the header only declares that struct.
AccountEditorPage::~AccountEditorPage() = default;

void AccountEditorPage::BuildAccountInfoPage(QWidget* page) {
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(12, 8, 12, 10);

    auto* head = new QHBoxLayout;
    auto* heading = new QLabel(QStringLiteral("Account Information"), page);
    QFont f = heading->font();
    f.setBold(true);
    f.setPixelSize(18);
    heading->setFont(f);
    heading->setStyleSheet(QStringLiteral("color: %1;").arg(kAccountGreen.name()));
    head->addWidget(heading);
    head->addStretch(1);
    d_->BtnAcctInfoPrev = new ShapeButton(ShapeButton::Shape::TriangleLeft, kAccountGreen,
                                          QStringLiteral("Browse to prior account"), page);
    d_->BtnAcctInfoNext = new ShapeButton(ShapeButton::Shape::TriangleRight, kAccountGreen,
                                          QStringLiteral("Browse to next account"), page);
    d_->BtnAcctInfoPost = new ShapeButton(ShapeButton::Shape::Check, kAccountGreen,
                                          QStringLiteral("Save your changes"), page);
    d_->BtnAcctInfoPrev->setObjectName(QStringLiteral("BtnAcctInfoPrev"));
    d_->BtnAcctInfoNext->setObjectName(QStringLiteral("BtnAcctInfoNext"));
    d_->BtnAcctInfoPost->setObjectName(QStringLiteral("BtnAcctInfoPost"));
    setSaveButtonState(d_->BtnAcctInfoPost, false);
    head->addWidget(d_->BtnAcctInfoPrev);
    head->addWidget(d_->BtnAcctInfoNext);
    head->addSpacing(12);
    head->addWidget(d_->BtnAcctInfoPost);
    outer->addLayout(head);
    connect(d_->BtnAcctInfoPost, &QToolButton::clicked, this,
            [this] { host_.RunGuarded([this] { BtnAcctInfoPostClick(d_->BtnAcctInfoPost); }); });
    connect(d_->BtnAcctInfoPrev, &QToolButton::clicked, this,
            [this] { host_.RunGuarded([this] { BtnAcctInfoPrevClick(d_->BtnAcctInfoPrev); }); });
    connect(d_->BtnAcctInfoNext, &QToolButton::clicked, this,
            [this] { host_.RunGuarded([this] { BtnAcctInfoNextClick(d_->BtnAcctInfoNext); }); });

    BuildAccountEditorFields(page);
    outer->addStretch(1);
}

void AccountEditorPage::BuildAccountEditorFields(QWidget* page) {
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(6);
    d_->AcctBinder = new FieldBinder(*state_.AcctsTab, this);
    connect(d_->AcctBinder, &FieldBinder::changed, this,
            [this](QObject* s) { AcctFieldChanged(s); });
    connect(d_->AcctBinder, &FieldBinder::failed, this,
            [this](const QString& text) { host_.ShowError(text); });
    connect(d_->AcctBinder, &FieldBinder::refused, this,
            [this](const QString& note) { host_.NoteRefusedKey(note); });

    const int charWidth = QFontMetrics(page->font()).horizontalAdvance(QLatin1Char('0'));
    auto field = [&](QLineEdit*& edit, const QString& label, const QString& name, int chars,
                     const QString& hint, int row, int col, bool upper = false) {
        edit = new QLineEdit(page);
        edit->setObjectName(QStringLiteral("EF") + name);
        setHint(edit, hint);
        edit->setAccessibleName(label.isEmpty() ? hint : label);
        edit->setFixedWidth(std::max(std::min(chars, 40), 4) * charWidth + 16);
        d_->AcctBinder->bindText(edit, name, upper);
        if (!label.isEmpty()) {
            auto* l = new QLabel(label, page);
            l->setBuddy(edit);
            grid->addWidget(l, row, col, Qt::AlignRight);
        }
        grid->addWidget(edit, row, col + 1, Qt::AlignLeft);
    };
    field(d_->EFACode, QStringLiteral("Code"), QStringLiteral("ACode"), 10,
          QStringLiteral("Account code"), 0, 0);
    d_->EFACode->setStyleSheet(QStringLiteral("color: blue;"));
    field(d_->EFAName, QStringLiteral("Name"), QStringLiteral("AName"), 40,
          QStringLiteral("Name of account"), 1, 0);
    field(d_->EFACategory, QStringLiteral("Category"), QStringLiteral("ACategory"), 20,
          QStringLiteral("Category this belongs to"), 2, 0);
    field(d_->EFACoName, QStringLiteral("Company"), QStringLiteral("ACoName"), 30,
          QStringLiteral("Company tracking the account"), 3, 0);
    field(d_->EFAAcctNo, QStringLiteral("Account Number"), QStringLiteral("AAcctNo"), 30,
          QStringLiteral("Account number at company"), 4, 0);
    field(d_->EFACoAddr1, QStringLiteral("Address"), QStringLiteral("ACoAddr1"), 30,
          QStringLiteral("Address line 1"), 5, 0);
    field(d_->EFACoAddr2, QString(), QStringLiteral("ACoAddr2"), 30,
          QStringLiteral("Address line 2"), 6, 0);
    field(d_->EFACity, QStringLiteral("City"), QStringLiteral("ACity"), 25, QStringLiteral("City"),
          7, 0);
    field(d_->EFAState, QStringLiteral("St/Pr"), QStringLiteral("AState"), 2,
          QStringLiteral("State or Province"), 8, 0, true);
    field(d_->EFApostal, QStringLiteral("Postal"), QStringLiteral("APostal"), 10,
          QStringLiteral("Postal code"), 9, 0, true);
    field(d_->EFACountry, QStringLiteral("Country"), QStringLiteral("ACountry"), 30,
          QStringLiteral("Country"), 10, 0);

    field(d_->EFAPhone, QStringLiteral("Phone"), QStringLiteral("APhone"), 15,
          QStringLiteral("Phone number"), 0, 2);
    field(d_->EFAFax, QStringLiteral("Fax"), QStringLiteral("AFax"), 15,
          QStringLiteral("Fax number"), 1, 2);
    field(d_->EFAContact1, QStringLiteral("Contact"), QStringLiteral("AContact1"), 30,
          QStringLiteral("Contact name"), 2, 2);
    field(d_->EFAEMail, QString(), QStringLiteral("AEMail"), 40, QStringLiteral("EMail address"), 3,
          2);
    field(d_->EFAWebsite, QString(), QStringLiteral("AWebsite"), 40,
          QStringLiteral("Website address"), 4, 2);
    d_->EFAEMail->setAccessibleName(QStringLiteral("EMail"));
    d_->EFAWebsite->setAccessibleName(QStringLiteral("Website"));
    d_->BtnAcctInfoEMail = new QPushButton(QStringLiteral("EMail"), page);
    d_->BtnAcctInfoEMail->setObjectName(QStringLiteral("BtnAcctInfoEMail"));
    setHint(d_->BtnAcctInfoEMail,
            QStringLiteral("Press this to send an e-mail to the address indicated"));
    setCaptionName(d_->BtnAcctInfoEMail, QStringLiteral("EMail"));
    d_->BtnAcctInfoWebsite = new QPushButton(QStringLiteral("Website"), page);
    d_->BtnAcctInfoWebsite->setObjectName(QStringLiteral("BtnAcctInfoWebsite"));
    setHint(d_->BtnAcctInfoWebsite, QStringLiteral("Press this to go to the website indicated"));
    setCaptionName(d_->BtnAcctInfoWebsite, QStringLiteral("Website"));
    grid->addWidget(d_->BtnAcctInfoEMail, 3, 2);
    grid->addWidget(d_->BtnAcctInfoWebsite, 4, 2);
    connect(d_->BtnAcctInfoEMail, &QPushButton::clicked, this,
            [this] { host_.RunGuarded([this] { BtnAcctInfoEMailClick(d_->BtnAcctInfoEMail); }); });
    connect(d_->BtnAcctInfoWebsite, &QPushButton::clicked, this, [this] {
        host_.RunGuarded([this] { BtnAcctInfoWebsiteClick(d_->BtnAcctInfoWebsite); });
    });

    auto dateField = [&](QLineEdit*& edit, const QString& label, const QString& name,
                         const QString& hint, int row) {
        edit = new QLineEdit(page);
        edit->setObjectName(QStringLiteral("EF") + name);
        setHint(edit, hint);
        edit->setAccessibleName(label);
        edit->setFixedWidth(12 * charWidth + 14);
        d_->AcctBinder->bindDate(edit, name);
        auto* l = new QLabel(label, page);
        l->setBuddy(edit);
        grid->addWidget(l, row, 2, Qt::AlignRight);
        grid->addWidget(edit, row, 3, Qt::AlignLeft);
    };
    dateField(d_->EFAOpenDate, QStringLiteral("Open Date"), QStringLiteral("AOpenDate"),
              QStringLiteral("Date account opened"), 5);
    dateField(d_->EFACloseDate, QStringLiteral("Close Date"), QStringLiteral("ACloseDate"),
              QStringLiteral("Account close date"), 6);

    field(d_->EFATicker, QStringLiteral("Market Symbol"), QStringLiteral("ATicker"), 10,
          QStringLiteral("Market symbol"), 7, 2);
    d_->BtnAcctInfoNasdaq = new QPushButton(QStringLiteral("NASDAQ Online"), page);
    d_->BtnAcctInfoNasdaq->setObjectName(QStringLiteral("BtnAcctInfoNasdaq"));
    d_->BtnAcctInfoNasdaq->setIcon(page->style()->standardIcon(QStyle::SP_DriveNetIcon));
    setHint(d_->BtnAcctInfoNasdaq, QStringLiteral("View NASDAQ online for this Market Symbol"));
    setCaptionName(d_->BtnAcctInfoNasdaq, QStringLiteral("NASDAQ Online"));
    grid->addWidget(d_->BtnAcctInfoNasdaq, 8, 3, Qt::AlignLeft);
    connect(d_->BtnAcctInfoNasdaq, &QPushButton::clicked, this, [this] {
        host_.RunGuarded([this] { BtnAcctInfoNasdaqClick(d_->BtnAcctInfoNasdaq); });
    });

    d_->RGAType = new RadioGroup(
        QStringLiteral("Type"),
        {QStringLiteral("Stock"), QStringLiteral("Mutual Fund"), QStringLiteral("Option")}, 3,
        page);
    d_->RGAType->setObjectName(QStringLiteral("RGAType"));
    setHint(d_->RGAType, QStringLiteral("Type of Quor"));
    d_->AcctBinder->bindRadio(d_->RGAType, QStringLiteral("AType"),
                              {QStringLiteral("S"), QStringLiteral("F"), QStringLiteral("O")});
    grid->addWidget(d_->RGAType, 9, 2, 2, 2, Qt::AlignLeft);

    grid->setColumnStretch(4, 1);
    static_cast<QBoxLayout*>(page->layout())->addLayout(grid);
}
