// The "Accounts" page (the account list) and the "Account Info." page (the account editor):
// their controls and how the controls reach the handlers.

#include "accounts/account_list_model.h"
#include "app/tformquor.h"
#include "ui/binding.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

using namespace quor;

namespace {

const QColor kGreen(0, 128, 0);
const QColor kBlue(0, 0, 255);

} // namespace

// Creates the list page's controls as children of `page`, so Qt deletes them with it, and stores
// them in the form's members. Nothing may use those members before this has run. The grid part
// depends on its order: the model is set first, then the column widths and the selection
// connection, which both need it.
void TFormQuor::BuildAccountsPage(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(8, 8, 10, 10);

    auto* top = new QHBoxLayout;
    BtnAcctAdd = new ShapeButton(ShapeButton::Shape::Plus, kGreen,
                                 QStringLiteral("Add a new account"), page);
    BtnAcctCopy =
        new ShapeButton(ShapeButton::Shape::ArrowRight, kGreen,
                        QStringLiteral("Copy the highlighted account (and all entries)"), page);
    BtnAcctDel = new ShapeButton(ShapeButton::Shape::Minus, kGreen,
                                 QStringLiteral("Delete the highlighted account"), page);
    connect(BtnAcctAdd, &QToolButton::clicked, this,
            [this] { RunGuarded([this] { BtnAcctAddClick(BtnAcctAdd); }); });
    // Copying runs the add handler too, and the sender argument is what differs.
    connect(BtnAcctCopy, &QToolButton::clicked, this,
            [this] { RunGuarded([this] { BtnAcctAddClick(BtnAcctCopy); }); });
    connect(BtnAcctDel, &QToolButton::clicked, this,
            [this] { RunGuarded([this] { BtnAcctDelClick(BtnAcctDel); }); });
    top->addWidget(BtnAcctAdd);
    top->addWidget(BtnAcctDel);
    top->addWidget(BtnAcctCopy);

    // A button's position is its view index, and AccountsListStatement expects 0 for all, 1 for
    // active and 2 for closed. Moving a caption would change what the view selects.
    RGAcctsFilter = new RadioGroup(QStringLiteral("View Options"),
                                   {QStringLiteral("All Accounts"), QStringLiteral("Active Only"),
                                    QStringLiteral("Closed Only")},
                                   3, page);
    setHint(RGAcctsFilter, QStringLiteral("View options"));
    connect(RGAcctsFilter, &RadioGroup::clicked, this,
            [this] { RunGuarded([this] { RGAcctsFilterClick(RGAcctsFilter); }); });
    top->addSpacing(16);
    top->addWidget(RGAcctsFilter);
    // The stretch takes the spare width and pushes the overall value to the right edge.
    top->addStretch(1);

    auto* overall = new QVBoxLayout;
    LblOverallValueCaption = new QLabel(QStringLiteral("Overall Value"), page);
    LblOverallValueCaption->setAlignment(Qt::AlignHCenter);
    LblOverallValue = new QLabel(page);
    LblOverallValue->setObjectName(QStringLiteral("LblOverallValue"));
    // No total is known yet, so the value starts out empty. The caption is read from its label, so
    // the wording is kept in one place.
    setValueText(LblOverallValue, LblOverallValueCaption->text(), QString());
    LblOverallValue->setAlignment(Qt::AlignCenter);
    LblOverallValue->setTextFormat(Qt::PlainText);
    QFont bold = LblOverallValue->font();
    bold.setBold(true);
    // The same font object is measured for the minimum width below, so a change of size here
    // carries over to the room reserved for the total.
    bold.setPixelSize(16);
    LblOverallValue->setFont(bold);
    // Room for a large total, so that the value stands centred under its caption.
    LblOverallValue->setMinimumWidth(
        QFontMetrics(bold).horizontalAdvance(QStringLiteral("$999,999,999.99")) + 16);
    LblOverallValue->setStyleSheet(QStringLiteral("color: #008000;"));
    overall->addWidget(LblOverallValueCaption);
    overall->addWidget(LblOverallValue);
    top->addLayout(overall);
    layout->addLayout(top);

    DBGAccts = new QTableView(page);
    DBGAccts->setObjectName(QStringLiteral("DBGAccts"));
    setHint(DBGAccts, QStringLiteral("Accounts defined"));
    DBGAccts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Whole rows, one at a time: the current row then stands for exactly one account, which the
    // row handler relies on.
    DBGAccts->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGAccts->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGAccts->setCursor(Qt::PointingHandCursor);
    DBGAccts->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    DBGAccts->setAlternatingRowColors(false);
    DBGAccts->setWordWrap(false);
    DBGAccts->verticalHeader()->setVisible(false);
    // A fixed height per row from the form's font, which fits one line of text since word wrap is
    // off.
    DBGAccts->verticalHeader()->setDefaultSectionSize(QFontMetrics(font()).height() + 6);
    // The model reads state_.QyAccts through a reference, so the query has to be there before this
    // line and stay until the model is gone.
    AccountsModel = new AccountListModel(*state_.QyAccts, this);
    DBGAccts->setModel(AccountsModel);
    QHeaderView* header = DBGAccts->horizontalHeader();
    header->setSectionsClickable(true);
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setCursor(Qt::PointingHandCursor);
    // Column widths are given in characters and measured in digits. At 7 pixels a digit, the Name
    // column gets 37 * 7 + 12 = 271 pixels.
    const int charWidth = QFontMetrics(font()).horizontalAdvance(QLatin1Char('0'));
    for (int i = 0; i < AccountListModel::widths().size(); ++i)
        DBGAccts->setColumnWidth(i, AccountListModel::widths()[i] * charWidth + 12);
    header->setStretchLastSection(false);
    // A new sort rebuilds the list, so pending edits are saved first, and a refused save cancels
    // the sort. value() gives an empty name for a section outside the field list.
    connect(header, &QHeaderView::sectionClicked, this, [this](int section) {
        RunGuarded([this, section] {
            if (!SavePendingEdits())
                return;
            DBGAcctsTitleButtonClick(DBGAccts, AccountListModel::fields().value(section));
        });
    });
    // The selection model comes with setModel, so this connection cannot be made any earlier.
    connect(DBGAccts->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // A highlight moved by the program is ignored here; only a row the user picked may
                // start a save and load another account.
                if (syncingAccountGrid_ || !current.isValid())
                    return;
                RunGuarded([this, current] {
                    // The account code, not the row number, identifies the choice across the save,
                    // since the rows may be in other places afterwards. It has to be read while
                    // the old rows are still in the model.
                    const QString wanted =
                        AccountsModel->data(AccountsModel->index(current.row(), 0), Qt::DisplayRole)
                            .toString();
                    if (!SavePendingEdits()) {
                        SyncAccountGrid(); // the refused edit stays on its account
                        return;
                    }
                    // The save may have rebuilt the list: find the row the user chose.
                    if (!state_.QyAccts->locate(QStringLiteral("ACode"), wanted))
                        state_.QyAccts->setRecNo(current.row());
                    // The query is already on the chosen row here. Called any earlier, the handler
                    // would work with the account being left.
                    DBGAcctsRowChanged(DBGAccts);
                });
            });
    connect(DBGAccts, &QTableView::doubleClicked, this,
            [this] { RunGuarded([this] { DBGAcctsDblClick(DBGAccts); }); });
    layout->addWidget(DBGAccts, 1);
}

// Builds the editor page as a heading row with the browse and save buttons, then the field grid,
// then empty space. The outer layout is installed on `page` by its constructor, and
// BuildAccountEditorFields finds it there.
void TFormQuor::BuildAccountInfoPage(QWidget* page) {
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(12, 8, 12, 10);

    auto* head = new QHBoxLayout;
    auto* heading = new QLabel(QStringLiteral("Account Information"), page);
    QFont f = heading->font();
    f.setBold(true);
    f.setPixelSize(18);
    heading->setFont(f);
    heading->setStyleSheet(QStringLiteral("color: #008000;"));
    head->addWidget(heading);
    head->addStretch(1);
    BtnAcctInfoPrev = new ShapeButton(ShapeButton::Shape::TriangleLeft, kGreen,
                                      QStringLiteral("Browse to prior account"), page);
    BtnAcctInfoNext = new ShapeButton(ShapeButton::Shape::TriangleRight, kGreen,
                                      QStringLiteral("Browse to next account"), page);
    BtnAcctInfoPost = new ShapeButton(ShapeButton::Shape::Check, kGreen,
                                      QStringLiteral("Save your changes"), page);
    // Nothing has been edited yet, so the save button starts in its off state.
    setSaveButtonState(BtnAcctInfoPost, false);
    head->addWidget(BtnAcctInfoPrev);
    head->addWidget(BtnAcctInfoNext);
    head->addSpacing(12);
    head->addWidget(BtnAcctInfoPost);
    outer->addLayout(head);
    connect(BtnAcctInfoPost, &QToolButton::clicked, this,
            [this] { RunGuarded([this] { BtnAcctInfoPostClick(BtnAcctInfoPost); }); });
    connect(BtnAcctInfoPrev, &QToolButton::clicked, this,
            [this] { RunGuarded([this] { BtnAcctInfoPrevClick(BtnAcctInfoPrev); }); });
    connect(BtnAcctInfoNext, &QToolButton::clicked, this,
            [this] { RunGuarded([this] { BtnAcctInfoNextClick(BtnAcctInfoNext); }); });

    BuildAccountEditorFields(page);
    // Added after the grid, the stretch takes the spare height below it and keeps the fields
    // together at the top.
    outer->addStretch(1);
}

// Fills a grid with two pairs of label and edit columns, 0 and 1 on the left, 2 and 3 on the
// right. Each edit is bound to a field of the account table by name. Qt's Tab order follows the
// order in which widgets are created, so the order of the calls below is also the order in which
// the user moves through the fields.
void TFormQuor::BuildAccountEditorFields(QWidget* page) {
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(6);
    // The binder works on AcctsTab, while the list shows QyAccts. It is created first because the
    // helpers below bind every edit through it, and its signals are connected before any field is
    // bound.
    AcctBinder = new FieldBinder(*state_.AcctsTab, this);
    connect(AcctBinder, &FieldBinder::changed, this, [this](QObject* s) { AcctFieldChanged(s); });
    connect(AcctBinder, &FieldBinder::failed, this, &TFormQuor::ShowError);
    connect(AcctBinder, &FieldBinder::refused, this, &TFormQuor::NoteRefusedKey);

    const int charWidth = QFontMetrics(font()).horizontalAdvance(QLatin1Char('0'));
    // `edit` refers to the member pointer, so each call both creates the edit and stores it in the
    // form. The label goes into `col` and the edit into the column after it. The object name is
    // "EF" plus the field name, as in EFACode.
    auto field = [&](QLineEdit*& edit, const QString& label, const QString& name, int chars,
                     const QString& hint, int row, int col, bool upper = false) {
        edit = new QLineEdit(page);
        edit->setObjectName(QStringLiteral("EF") + name);
        setHint(edit, hint);
        // A field without a label would have no name for a screen reader, so its hint serves
        // instead.
        edit->setAccessibleName(label.isEmpty() ? hint : label);
        // The length is held between 4 and 40 characters. At 8 pixels a digit, the two-character
        // AState gets 4 * 8 + 16 = 48 pixels and AName gets 40 * 8 + 16 = 336.
        edit->setFixedWidth(std::max(std::min(chars, 40), 4) * charWidth + 16);
        AcctBinder->bindText(edit, name, upper);
        if (!label.isEmpty()) {
            auto* l = new QLabel(label, page);
            l->setBuddy(edit);
            grid->addWidget(l, row, col, Qt::AlignRight);
        }
        grid->addWidget(edit, row, col + 1, Qt::AlignLeft);
    };
    field(EFACode, QStringLiteral("Code"), QStringLiteral("ACode"), 10,
          QStringLiteral("Account code"), 0, 0);
    EFACode->setStyleSheet(QStringLiteral("color: blue;"));
    field(EFAName, QStringLiteral("Name"), QStringLiteral("AName"), 40,
          QStringLiteral("Name of account"), 1, 0);
    field(EFACategory, QStringLiteral("Category"), QStringLiteral("ACategory"), 20,
          QStringLiteral("Category this belongs to"), 2, 0);
    field(EFACoName, QStringLiteral("Company"), QStringLiteral("ACoName"), 30,
          QStringLiteral("Company tracking the account"), 3, 0);
    field(EFAAcctNo, QStringLiteral("Account Number"), QStringLiteral("AAcctNo"), 30,
          QStringLiteral("Account number at company"), 4, 0);
    field(EFACoAddr1, QStringLiteral("Address"), QStringLiteral("ACoAddr1"), 30,
          QStringLiteral("Address line 1"), 5, 0);
    // The second address line has no label of its own, as it continues the one above.
    field(EFACoAddr2, QString(), QStringLiteral("ACoAddr2"), 30, QStringLiteral("Address line 2"),
          6, 0);
    field(EFACity, QStringLiteral("City"), QStringLiteral("ACity"), 25, QStringLiteral("City"), 7,
          0);
    field(EFAState, QStringLiteral("St/Pr"), QStringLiteral("AState"), 2,
          QStringLiteral("State or Province"), 8, 0, true);
    field(EFApostal, QStringLiteral("Postal"), QStringLiteral("APostal"), 10,
          QStringLiteral("Postal code"), 9, 0, true);
    field(EFACountry, QStringLiteral("Country"), QStringLiteral("ACountry"), 30,
          QStringLiteral("Country"), 10, 0);

    // The right-hand pair starts again at row 0, with labels in column 2 and edits in column 3.
    field(EFAPhone, QStringLiteral("Phone"), QStringLiteral("APhone"), 15,
          QStringLiteral("Phone number"), 0, 2);
    field(EFAFax, QStringLiteral("Fax"), QStringLiteral("AFax"), 15, QStringLiteral("Fax number"),
          1, 2);
    field(EFAContact1, QStringLiteral("Contact"), QStringLiteral("AContact1"), 30,
          QStringLiteral("Contact name"), 2, 2);
    // No label is passed for the e-mail and website rows, because their buttons take the label
    // cells in column 2.
    field(EFAEMail, QString(), QStringLiteral("AEMail"), 40, QStringLiteral("EMail address"), 3, 2);
    field(EFAWebsite, QString(), QStringLiteral("AWebsite"), 40, QStringLiteral("Website address"),
          4, 2);
    // This replaces the hint that `field` used as the accessible name, so it has to come after
    // both calls.
    EFAEMail->setAccessibleName(QStringLiteral("EMail"));
    EFAWebsite->setAccessibleName(QStringLiteral("Website"));
    BtnAcctInfoEMail = new QPushButton(QStringLiteral("EMail"), page);
    setHint(BtnAcctInfoEMail,
            QStringLiteral("Press this to send an e-mail to the address indicated"));
    setCaptionName(BtnAcctInfoEMail, QStringLiteral("EMail"));
    BtnAcctInfoWebsite = new QPushButton(QStringLiteral("Website"), page);
    setHint(BtnAcctInfoWebsite, QStringLiteral("Press this to go to the website indicated"));
    setCaptionName(BtnAcctInfoWebsite, QStringLiteral("Website"));
    // Rows 3 and 4 match the rows of the two edits, so each button stands directly before the
    // address it opens.
    grid->addWidget(BtnAcctInfoEMail, 3, 2);
    grid->addWidget(BtnAcctInfoWebsite, 4, 2);
    connect(BtnAcctInfoEMail, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { BtnAcctInfoEMailClick(BtnAcctInfoEMail); }); });
    connect(BtnAcctInfoWebsite, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { BtnAcctInfoWebsiteClick(BtnAcctInfoWebsite); }); });

    // The date counterpart of `field`, fixed to the right-hand columns and bound with bindDate.
    // Its width is the same for every date: at 8 pixels a digit, 12 * 8 + 14 = 110 pixels.
    auto dateField = [&](QLineEdit*& edit, const QString& label, const QString& name,
                         const QString& hint, int row) {
        edit = new QLineEdit(page);
        edit->setObjectName(QStringLiteral("EF") + name);
        setHint(edit, hint);
        edit->setAccessibleName(label);
        edit->setFixedWidth(12 * charWidth + 14);
        AcctBinder->bindDate(edit, name);
        auto* l = new QLabel(label, page);
        l->setBuddy(edit);
        grid->addWidget(l, row, 2, Qt::AlignRight);
        grid->addWidget(edit, row, 3, Qt::AlignLeft);
    };
    dateField(EFAOpenDate, QStringLiteral("Open Date"), QStringLiteral("AOpenDate"),
              QStringLiteral("Date account opened"), 5);
    // This field decides the account's place in the list: the active view selects accounts where
    // it is null, the closed view the others, and the model paints a row with a valid date silver.
    dateField(EFACloseDate, QStringLiteral("Close Date"), QStringLiteral("ACloseDate"),
              QStringLiteral("Account close date"), 6);

    field(EFATicker, QStringLiteral("Market Symbol"), QStringLiteral("ATicker"), 10,
          QStringLiteral("Market symbol"), 7, 2);
    BtnAcctInfoNasdaq = new QPushButton(QStringLiteral("NASDAQ Online"), page);
    BtnAcctInfoNasdaq->setIcon(style()->standardIcon(QStyle::SP_DriveNetIcon));
    setHint(BtnAcctInfoNasdaq, QStringLiteral("View NASDAQ online for this Market Symbol"));
    setCaptionName(BtnAcctInfoNasdaq, QStringLiteral("NASDAQ Online"));
    // Placed in column 3 of the next row, the button stands under the market symbol it looks up.
    grid->addWidget(BtnAcctInfoNasdaq, 8, 3, Qt::AlignLeft);
    connect(BtnAcctInfoNasdaq, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { BtnAcctInfoNasdaqClick(BtnAcctInfoNasdaq); }); });

    RGAType = new RadioGroup(
        QStringLiteral("Type"),
        {QStringLiteral("Stock"), QStringLiteral("Mutual Fund"), QStringLiteral("Option")}, 3,
        page);
    setHint(RGAType, QStringLiteral("Type of Quor"));
    // Captions and stored letters pair up by position: Stock is S, Mutual Fund F and Option O.
    // QuotePageAddress picks its mode by these same letters, so they must change together.
    AcctBinder->bindRadio(RGAType, QStringLiteral("AType"),
                          {QStringLiteral("S"), QStringLiteral("F"), QStringLiteral("O")});
    // The group covers rows 9 and 10 across both right-hand columns, level with Postal and Country
    // on the left.
    grid->addWidget(RGAType, 9, 2, 2, 2, Qt::AlignLeft);

    // Column 4 holds nothing; its stretch takes the spare width, so the fields stay at the left
    // when the window grows.
    grid->setColumnStretch(4, 1);
    // The cast is unchecked, so `page` must already have a box layout, as BuildAccountInfoPage
    // gives it. The grid lands after whatever that layout holds at this moment, here the heading
    // row.
    static_cast<QBoxLayout*>(page->layout())->addLayout(grid);
}
