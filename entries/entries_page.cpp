// The "Entries" page: the account's name, the entry grid, the entry panel and the buttons.

#include "app/tformquor.h"
#include "ui/binding.h"
#include "ui/tablemodel.h"

#include "accounts/account_editor_page.h"
#include "accounts/account_list_page.h"
#include "core/routines.h"
#include "entries/valuation_rules.h"

#include <QCalendarWidget>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTableView>
#include <QTextCharFormat>
#include <QVBoxLayout>

using namespace quor;

namespace {

const QColor kBlue(0, 0, 255);

QString dateText(const QVariant& v) {
    return FormatUserDate(v.toDate());
}

void colourCalendar(QCalendarWidget* cal) {
    QTextCharFormat weekend;
    weekend.setForeground(Qt::red);
    cal->setWeekdayTextFormat(Qt::Saturday, weekend);
    cal->setWeekdayTextFormat(Qt::Sunday, weekend);
    QTextCharFormat header;
    header.setForeground(QColor(128, 0, 0)); // day names maroon
    cal->setHeaderTextFormat(header);
    cal->setStyleSheet(QStringLiteral(
        // The month and year stand on the navigation bar's dark colour, as on the chart page.
        "QCalendarWidget QToolButton { color: white; font-weight: bold; }"
        "QCalendarWidget QAbstractItemView:enabled { selection-background-color: #ffd0d0;"
        " selection-color: red; }"
        "QCalendarWidget QAbstractItemView:disabled { color: grey; }"));
}

} // namespace

void TFormQuor::BuildEntriesPage(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(8, 8, 10, 10);

    auto* head = new QHBoxLayout;
    LblEntriesAcctName = new QLabel(page);
    LblEntriesAcctName->setObjectName(QStringLiteral("LblEntriesAcctName"));
    LblEntriesAcctName->setTextFormat(Qt::PlainText);
    setValueText(LblEntriesAcctName, QStringLiteral("Account name"), QString());
    QFont nameFont = LblEntriesAcctName->font();
    nameFont.setBold(true);
    nameFont.setPixelSize(16);
    LblEntriesAcctName->setFont(nameFont);
    head->addWidget(LblEntriesAcctName, 1);
    // The name follows the account the editor shows.
    connect(state_.AcctsTab.get(), &Table::afterScroll, this, [this] {
        setValueText(LblEntriesAcctName, QStringLiteral("Account name"),
                     state_.AcctsTab->active() ? state_.AcctsTab->asString(QStringLiteral("AName"))
                                               : QString());
    });

    BtnDetailAdd = new ShapeButton(ShapeButton::Shape::Plus, kBlue,
                                   QStringLiteral("Add a new detail entry"), page);
    BtnDetailDel = new ShapeButton(ShapeButton::Shape::Minus, kBlue,
                                   QStringLiteral("Delete the highlighted entry"), page);
    BtnEntriesPrev = new ShapeButton(ShapeButton::Shape::TriangleLeft, kBlue,
                                     QStringLiteral("Browse to prior account"), page);
    BtnEntriesNext = new ShapeButton(ShapeButton::Shape::TriangleRight, kBlue,
                                     QStringLiteral("Browse to next account"), page);
    connect(BtnDetailAdd, &QToolButton::clicked, this,
            [this] { RunGuarded([this] { BtnDetailAddClick(BtnDetailAdd); }); });
    connect(BtnDetailDel, &QToolButton::clicked, this,
            [this] { RunGuarded([this] { BtnDetailDelClick(BtnDetailDel); }); });
    connect(BtnEntriesPrev, &QToolButton::clicked, this, [this] {
        RunGuarded([this] { accountEditor_->BrowseAccounts(BtnEntriesPrev, false, true); });
    });
    connect(BtnEntriesNext, &QToolButton::clicked, this, [this] {
        RunGuarded([this] { accountEditor_->BrowseAccounts(BtnEntriesNext, true, true); });
    });
    head->addWidget(BtnDetailAdd);
    head->addWidget(BtnDetailDel);
    head->addSpacing(12);
    head->addWidget(BtnEntriesPrev);
    head->addWidget(BtnEntriesNext);
    head->addSpacing(12);
    BtnEntriesChart = new QPushButton(QStringLiteral("Show Chart for this Account"), page);
    BtnEntriesChart->setObjectName(QStringLiteral("BtnEntriesChart"));
    setCaptionName(BtnEntriesChart, BtnEntriesChart->text());
    setHint(BtnEntriesChart, QStringLiteral("Shows a line chart for this account"));
    connect(BtnEntriesChart, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { BtnEntriesChartClick(BtnEntriesChart); }); });
    head->addWidget(BtnEntriesChart);
    layout->addLayout(head);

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
    DBGDetail->setCursor(Qt::PointingHandCursor);
    DBGDetail->verticalHeader()->setVisible(false);
    DBGDetail->verticalHeader()->setDefaultSectionSize(QFontMetrics(font()).height() + 6);
    DBGDetail->horizontalHeader()->setSectionsClickable(false);
    DBGDetail->horizontalHeader()->setHighlightSections(false);
    setHint(DBGDetail, QStringLiteral("Entry history"));
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    DetailModel = new TableModel(
        *state_.Detail,
        {{QStringLiteral("ADCode"), QStringLiteral("Code"), {}},
         {QStringLiteral("ADDate"), QStringLiteral("Date"), dateText},
         {QStringLiteral("ADFee"), QStringLiteral("Fee"),
          [](const QVariant& v) { return QStringLiteral("$") + FormatAmount(v.toDouble(), 2); },
          right},
         {QStringLiteral("ADPrice"), QStringLiteral("Price"),
          [](const QVariant& v) { return FormatAmount(v.toDouble(), 5); }, right},
         {QStringLiteral("ADShares"), QStringLiteral("Shares"),
          [](const QVariant& v) { return FormatAmount(v.toDouble(), 5); }, right}},
        this);
    DetailModel->setTitleColours(kBlue, Qt::white);
    DBGDetail->setModel(DetailModel);
    const int charWidth = QFontMetrics(font()).horizontalAdvance(QLatin1Char('0'));
    const int widths[] = {10, 12, 10, 17, 17};
    for (int i = 0; i < 5; ++i)
        DBGDetail->setColumnWidth(i, widths[i] * charWidth + 16);
    int gridWidth = DBGDetail->verticalScrollBar()->sizeHint().width() + 4;
    for (int i = 0; i < 5; ++i)
        gridWidth += DBGDetail->columnWidth(i);
    DBGDetail->setMinimumWidth(gridWidth);
    // The grid only ever lists one account's entries: until the account load filters the
    // table it shows none (and never reads the whole table).
    auto reloadEntries = [this] {
        if (state_.Detail->active() && state_.Detail->filtered())
            DetailModel->reload();
        else
            DetailModel->clear();
        SyncDetailGrid();
    };
    connect(state_.Detail.get(), &Table::afterPost, this, reloadEntries);
    connect(state_.Detail.get(), &Table::stateChanged, this, [this, reloadEntries] {
        if (state_.Detail->state() == Table::State::Browse ||
            state_.Detail->state() == Table::State::Inactive)
            reloadEntries();
    });
    connect(state_.Detail.get(), &Table::afterScroll, this, [this] { SyncDetailGrid(); });
    connect(DBGDetail->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (syncingDetailGrid_ || !current.isValid())
                    return;
                RunGuarded([this, current] {
                    const qint64 wanted = DetailModel->rowIdAt(current.row());
                    if (!SavePendingEntry()) {
                        SyncDetailGrid(); // the refused edit stays on its entry
                        return;
                    }
                    if (wanted >= 0)
                        state_.Detail->gotoRowId(wanted);
                    DBGDetailRowChanged(DBGDetail);
                });
            });
    body->addWidget(DBGDetail, 0);

    PnlDetail = new QWidget(page);
    PnlDetail->setObjectName(QStringLiteral("PnlDetail"));
    PnlDetail->setAutoFillBackground(true);
    QPalette pal = PnlDetail->palette();
    pal.setColor(QPalette::Window, QColor(240, 251, 255));
    PnlDetail->setPalette(pal);
    auto* panel = new QGridLayout(PnlDetail);
    panel->setContentsMargins(12, 8, 12, 8);
    panel->setVerticalSpacing(6);
    auto* heading = new QLabel(QStringLiteral("Entry Details"), PnlDetail);
    QFont hf = heading->font();
    hf.setBold(true);
    hf.setPixelSize(15);
    heading->setFont(hf);
    heading->setStyleSheet(QStringLiteral("color: blue;"));
    panel->addWidget(heading, 0, 0, 1, 3);

    CalADDate = new QCalendarWidget(PnlDetail);
    CalADDate->setObjectName(QStringLiteral("CalADDate"));
    CalADDate->setGridVisible(true);
    CalADDate->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    CalADDate->setMinimumDate(FirstEntryDate());
    CalADDate->setMaximumDate(LastEntryDate());
    CalADDate->setFixedSize(300, 200);
    colourCalendar(CalADDate);
    setHint(CalADDate, QStringLiteral("Date of entry"));
    CalADDate->setAccessibleName(QStringLiteral("Date of entry"));
    connect(CalADDate, &QCalendarWidget::clicked, this,
            [this] { RunGuarded([this] { CalADDateEnter(CalADDate); }); });
    connect(CalADDate, &QCalendarWidget::selectionChanged, this, [this] {
        if (!loadingEntry_)
            RunGuarded([this] { CalADDateChange(CalADDate); });
    });
    panel->addWidget(CalADDate, 1, 0, 1, 3);

    DetailBinder = new FieldBinder(*state_.Detail, this);
    connect(DetailBinder, &FieldBinder::failed, this, &TFormQuor::ShowError);
    connect(DetailBinder, &FieldBinder::refused, this, &TFormQuor::NoteRefusedKey);
    auto row = [&](QLineEdit*& edit, const QString& label, const QString& hint, int r) {
        edit = new QLineEdit(PnlDetail);
        edit->setFixedWidth(18 * charWidth + 16); // "999,999,999.99999"
        auto* l = new QLabel(label, PnlDetail);
        l->setBuddy(edit);
        edit->setAccessibleName(label);
        if (!hint.isEmpty())
            setHint(edit, hint);
        panel->addWidget(l, r, 0, Qt::AlignRight);
        panel->addWidget(edit, r, 1, Qt::AlignLeft);
    };
    row(EFADDate, QStringLiteral("Date"), QString(), 2);
    EFADDate->setReadOnly(true);
    EFADDate->setObjectName(QStringLiteral("EFADDate"));
    row(EFADFee, QStringLiteral("Fee"), QStringLiteral("Fee assessed"), 3);
    row(EFADPrice, QStringLiteral("Price"), QStringLiteral("Price per share"), 4);
    panel->addWidget(new QLabel(QStringLiteral("(per share)"), PnlDetail), 4, 2);
    row(EFADShares, QStringLiteral("Shares"), QStringLiteral("Shares"), 5);
    row(EFValue, QStringLiteral("Value"), QString(), 6);
    EFValue->setReadOnly(true);
    EFValue->setAlignment(Qt::AlignRight);
    EFValue->setObjectName(QStringLiteral("EFValue"));
    // Pictures "###,###,###.##" and "###,###,###.#####": a money-market balance in the millions
    // fits as shares at a price of 1.
    DetailBinder->bindNumber(EFADFee, QStringLiteral("ADFee"), kEntryFeeLimit.digits,
                             kEntryFeeLimit.decimals);
    DetailBinder->bindNumber(EFADPrice, QStringLiteral("ADPrice"), kEntryPriceLimit.digits,
                             kEntryPriceLimit.decimals);
    DetailBinder->bindNumber(EFADShares, QStringLiteral("ADShares"), kEntrySharesLimit.digits,
                             kEntrySharesLimit.decimals);
    connect(DetailBinder, &FieldBinder::changed, this, [this](QObject* s) {
        if (loadingEntry_)
            return;
        if (s == EFADFee)
            DetailFieldChanged(s);
        else
            DetailCalcValue();
    });
    connect(state_.Detail.get(), &Table::afterScroll, this, [this] { ShowEntryDate(); });
    // Whatever brings an entry into the panel (choosing it, loading an account, adding, a save
    // or a cancel) shows its value too.
    connect(DetailBinder, &FieldBinder::refreshed, this, [this] { ShowEntryValue(); });

    BtnDetailPost = new ShapeButton(ShapeButton::Shape::Check, kBlue,
                                    QStringLiteral("Save your changes"), PnlDetail);
    setSaveButtonState(BtnDetailPost, false);
    connect(BtnDetailPost, &QToolButton::clicked, this,
            [this] { RunGuarded([this] { BtnDetailPostClick(BtnDetailPost); }); });
    panel->addWidget(BtnDetailPost, 7, 1, Qt::AlignLeft);
    panel->setRowStretch(8, 1);
    body->addWidget(PnlDetail, 0);
    body->addStretch(1);
    layout->addLayout(body, 1);

    // The save button is the page's default button: Enter presses it.
    for (int key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* enter = new QShortcut(QKeySequence(key), page);
        enter->setContext(Qt::WidgetWithChildrenShortcut);
        connect(enter, &QShortcut::activated, this, [this] {
            if (BtnDetailPost->isEnabled() && PnlDetail->isVisible())
                BtnDetailPost->click();
        });
    }
}

void TFormQuor::ShowEntryDate() {
    loadingEntry_ = true;
    const QDate d =
        state_.Detail->active() ? state_.Detail->asDate(QStringLiteral("ADDate")) : QDate();
    EFADDate->setText(FormatUserDate(d));
    if (d.isValid())
        CalADDate->setSelectedDate(d);
    loadingEntry_ = false;
}

void TFormQuor::SyncDetailGrid() {
    if (!DBGDetail->selectionModel())
        return;
    syncingDetailGrid_ = true;
    const int row = state_.Detail->active() ? DetailModel->rowOf(state_.Detail->rowId()) : -1;
    if (row >= 0) {
        const QModelIndex index = DetailModel->index(row, 1);
        DBGDetail->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                                QItemSelectionModel::Rows);
        DBGDetail->scrollTo(index);
    } else {
        DBGDetail->selectionModel()->clear();
    }
    syncingDetailGrid_ = false;
}
