// The "Entries" page: the account's name, the entry grid, the entry panel and the buttons; the
// load of an account's entries. The editor's operations are in entry_editor.cpp.

#include "entries/entries_page.h"

#include "core/routines.h"
#include "entries/entries_page_p.h"
#include "entries/entry_statements.h"
#include "entries/valuation_rules.h"
#include "ui/appstate.h"
#include "ui/binding.h"
#include "ui/colours.h"
#include "ui/datefield.h"
#include "ui/pagehost.h"
#include "ui/tablemodel.h"
#include "ui/widgets.h"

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

// Cell formatter for the grid's Date column. FormatUserDate returns empty text for an invalid
// date, so an entry without one shows a blank cell.
QString dateText(const QVariant& v) {
    return FormatUserDate(v.toDate());
}

// Sets the calendar's colours in two ways: text formats for the weekend days and the day names,
// and a style sheet for the navigation buttons and the day cells. The fixed cell colours keep the
// days readable when the desktop palette is dark.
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
        // The days stand on the panel's light colours, whatever the desktop's palette.
        "QCalendarWidget QAbstractItemView:enabled { background-color: white; color: black;"
        " alternate-background-color: #f0f0f0; selection-background-color: #ffd0d0;"
        " selection-color: red; }"
        "QCalendarWidget QAbstractItemView:disabled { color: grey; }"));
}

} // namespace

// The page widget becomes this object's QObject parent, so both end together. d_ has to exist
// before BuildEntriesPage runs, because that method stores each widget it makes there.
EntriesPage::EntriesPage(AppState& state, PageHost& host, QWidget* page)
    : QObject(page), state_(state), host_(host), d_(std::make_unique<EntriesPagePrivate>()) {
    BuildEntriesPage(page);
}

// Defined here, where entries_page_p.h is included, because unique_ptr needs the complete
// EntriesPagePrivate to delete it.
EntriesPage::~EntriesPage() = default;

void EntriesPage::Start() {
    d_->RGEntriesIncrBy->setItemIndex(2, false);
}

// Builds the page from top to bottom and wires it up. state_.Detail is the centre: its signals
// refresh the grid, calendar and fields, while clicks and typed text go back to it through the
// handlers. The widgets belong to their Qt parents, so the pointers in d_ do not own them.
void EntriesPage::BuildEntriesPage(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(8, 8, 10, 10);

    auto* head = new QHBoxLayout;
    d_->LblEntriesAcctName = new QLabel(page);
    d_->LblEntriesAcctName->setObjectName(QStringLiteral("LblEntriesAcctName"));
    d_->LblEntriesAcctName->setTextFormat(Qt::PlainText);
    setValueText(d_->LblEntriesAcctName, QStringLiteral("Account name"), QString());
    QFont nameFont = d_->LblEntriesAcctName->font();
    nameFont.setBold(true);
    nameFont.setPixelSize(16);
    d_->LblEntriesAcctName->setFont(nameFont);
    head->addWidget(d_->LblEntriesAcctName, 1);
    // The name follows the account the editor shows.
    connect(state_.AcctsTab.get(), &Table::afterScroll, this, [this] {
        // With no account table open the name is set to empty text, so the heading does not keep
        // the name of an account that is gone.
        setValueText(d_->LblEntriesAcctName, QStringLiteral("Account name"),
                     state_.AcctsTab->active() ? state_.AcctsTab->asString(QStringLiteral("AName"))
                                               : QString());
    });

    d_->BtnDetailAdd = new ShapeButton(ShapeButton::Shape::Plus, kEntriesBlue,
                                       QStringLiteral("Add a new detail entry"), page);
    d_->BtnDetailDel = new ShapeButton(ShapeButton::Shape::Minus, kEntriesBlue,
                                       QStringLiteral("Delete the highlighted entry"), page);
    d_->BtnEntriesPrev = new ShapeButton(ShapeButton::Shape::TriangleLeft, kEntriesBlue,
                                         QStringLiteral("Browse to prior account"), page);
    d_->BtnEntriesNext = new ShapeButton(ShapeButton::Shape::TriangleRight, kEntriesBlue,
                                         QStringLiteral("Browse to next account"), page);
    connect(d_->BtnDetailAdd, &QToolButton::clicked, this,
            [this] { host_.RunGuarded([this] { BtnDetailAddClick(d_->BtnDetailAdd); }); });
    connect(d_->BtnDetailDel, &QToolButton::clicked, this,
            [this] { host_.RunGuarded([this] { BtnDetailDelClick(d_->BtnDetailDel); }); });
    connect(d_->BtnEntriesPrev, &QToolButton::clicked, this, [this] {
        // The page does not move between accounts here; it announces the wish. The flag is the
        // direction: false for the prior account, true for the next.
        host_.RunGuarded(
            [this] { announce(&EntriesPage::browseAsked, d_->BtnEntriesPrev, false); });
    });
    connect(d_->BtnEntriesNext, &QToolButton::clicked, this, [this] {
        host_.RunGuarded([this] { announce(&EntriesPage::browseAsked, d_->BtnEntriesNext, true); });
    });
    d_->BtnDetailAdd->setObjectName(QStringLiteral("BtnDetailAdd"));
    d_->BtnDetailDel->setObjectName(QStringLiteral("BtnDetailDel"));
    d_->BtnEntriesPrev->setObjectName(QStringLiteral("BtnEntriesPrev"));
    d_->BtnEntriesNext->setObjectName(QStringLiteral("BtnEntriesNext"));
    head->addWidget(d_->BtnDetailAdd);
    head->addWidget(d_->BtnDetailDel);
    head->addSpacing(12);
    head->addWidget(d_->BtnEntriesPrev);
    head->addWidget(d_->BtnEntriesNext);
    head->addSpacing(12);
    d_->BtnEntriesChart = new QPushButton(QStringLiteral("Show Chart for this Account"), page);
    d_->BtnEntriesChart->setObjectName(QStringLiteral("BtnEntriesChart"));
    setCaptionName(d_->BtnEntriesChart, d_->BtnEntriesChart->text());
    setHint(d_->BtnEntriesChart, QStringLiteral("Shows a line chart for this account"));
    connect(d_->BtnEntriesChart, &QPushButton::clicked, this,
            [this] { host_.RunGuarded([this] { BtnEntriesChartClick(d_->BtnEntriesChart); }); });
    head->addWidget(d_->BtnEntriesChart);
    layout->addLayout(head);

    d_->RGEntriesIncrBy =
        new RadioGroup(QStringLiteral("Increase Calendar on New Adds by ..."),
                       {QStringLiteral("One Day"), QStringLiteral("One Month"),
                        QStringLiteral("One Quarter"), QStringLiteral("One Year")},
                       4, page);
    d_->RGEntriesIncrBy->setObjectName(QStringLiteral("RGEntriesIncrBy"));
    setHint(d_->RGEntriesIncrBy, QStringLiteral("Increment entries by this"));
    layout->addWidget(d_->RGEntriesIncrBy, 0, Qt::AlignLeft);

    auto* body = new QHBoxLayout;
    d_->DBGDetail = new QTableView(page);
    d_->DBGDetail->setObjectName(QStringLiteral("DBGDetail"));
    // Whole rows, one at a time: the selected row stands for the current record of state_.Detail,
    // which is what the panel edits.
    d_->DBGDetail->setSelectionBehavior(QAbstractItemView::SelectRows);
    d_->DBGDetail->setSelectionMode(QAbstractItemView::SingleSelection);
    d_->DBGDetail->setEditTriggers(QAbstractItemView::NoEditTriggers);
    d_->DBGDetail->setCursor(Qt::PointingHandCursor);
    d_->DBGDetail->verticalHeader()->setVisible(false);
    d_->DBGDetail->verticalHeader()->setDefaultSectionSize(QFontMetrics(page->font()).height() + 6);
    d_->DBGDetail->horizontalHeader()->setSectionsClickable(false);
    d_->DBGDetail->horizontalHeader()->setHighlightSections(false);
    setHint(d_->DBGDetail, QStringLiteral("Entry history"));
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    // The column order matters elsewhere: the widths below are listed in the same order, and
    // SyncDetailGrid builds its index on column 1, the date. An amount that is null converts to 0
    // before it is formatted.
    d_->DetailModel = new TableModel(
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
    d_->DetailModel->setTitleColours(kEntriesBlue, Qt::white);
    // The model has to be set before the column widths and before the selection signal is
    // connected: without a model the header has no sections to size, and setting a model gives the
    // view a new selection model.
    d_->DBGDetail->setModel(d_->DetailModel);
    const int charWidth = QFontMetrics(page->font()).horizontalAdvance(QLatin1Char('0'));
    // Widths are counted in digits of the page's font, plus 16 pixels for each column. With a
    // digit 7 pixels wide, the Code column gets 10 * 7 + 16 = 86 pixels.
    const int widths[] = {10, 12, 10, 17, 17};
    for (int i = 0; i < 5; ++i)
        d_->DBGDetail->setColumnWidth(i, widths[i] * charWidth + 16);
    // The minimum width is the sum of the columns plus room for the vertical scroll bar and 4
    // pixels for the frame, so the columns fit without scrolling sideways.
    int gridWidth = d_->DBGDetail->verticalScrollBar()->sizeHint().width() + 4;
    for (int i = 0; i < 5; ++i)
        gridWidth += d_->DBGDetail->columnWidth(i);
    d_->DBGDetail->setMinimumWidth(gridWidth);
    // The grid only ever lists one account's entries: until the account load filters the
    // table it shows none (and never reads the whole table).
    auto reloadEntries = [this] {
        if (state_.Detail->active() && state_.Detail->filtered())
            d_->DetailModel->reload();
        else
            d_->DetailModel->clear();
        // Refilling or clearing the model replaces the rows, so the selection is put back on the
        // table's current record afterwards.
        SyncDetailGrid();
    };
    connect(state_.Detail.get(), &Table::afterPost, this, reloadEntries);
    // The rows are refreshed when the table returns to Browse or becomes Inactive. In its other
    // states they stay as they are, so an unfinished edit does not rebuild the grid under the
    // user.
    connect(state_.Detail.get(), &Table::stateChanged, this, [this, reloadEntries] {
        if (state_.Detail->state() == Table::State::Browse ||
            state_.Detail->state() == Table::State::Inactive)
            reloadEntries();
    });
    // Table to grid: when the current record moves, the selected row follows. The connection after
    // this one goes the other way, from a chosen row to the table.
    connect(state_.Detail.get(), &Table::afterScroll, this, [this] { SyncDetailGrid(); });
    connect(d_->DBGDetail->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // SyncDetailGrid raises the flag while it moves the selection itself. Without this
                // test, its move would be taken for the user's choice and start a save and another
                // scroll. An invalid index means that the selection was cleared.
                if (d_->syncingDetailGrid_ || !current.isValid())
                    return;
                host_.RunGuarded([this, current] {
                    // The row id is read before the save. Posting an entry reloads the model, and
                    // the same row number may then stand for another entry, while the id still
                    // names the one the user chose.
                    const qint64 wanted = d_->DetailModel->rowIdAt(current.row());
                    if (!savePending()) {
                        SyncDetailGrid(); // the refused edit stays on its entry
                        return;
                    }
                    // A negative id stands for no entry, so the table stays on its record.
                    if (wanted >= 0)
                        state_.Detail->gotoRowId(wanted);
                    DBGDetailRowChanged(d_->DBGDetail);
                });
            });
    body->addWidget(d_->DBGDetail, 0);

    d_->PnlDetail = new QWidget(page);
    d_->PnlDetail->setObjectName(QStringLiteral("PnlDetail"));
    // A light panel with its own dark text, so that it reads on a dark desktop too.
    setLightPanel(d_->PnlDetail, QColor(240, 251, 255));
    auto* panel = new QGridLayout(d_->PnlDetail);
    panel->setContentsMargins(12, 8, 12, 8);
    panel->setVerticalSpacing(6);
    auto* heading = new QLabel(QStringLiteral("Entry Details"), d_->PnlDetail);
    QFont hf = heading->font();
    hf.setBold(true);
    hf.setPixelSize(15);
    heading->setFont(hf);
    heading->setStyleSheet(QStringLiteral("color: blue;"));
    panel->addWidget(heading, 0, 0, 1, 3);

    d_->CalADDate = new QCalendarWidget(d_->PnlDetail);
    d_->CalADDate->setObjectName(QStringLiteral("CalADDate"));
    d_->CalADDate->setGridVisible(true);
    d_->CalADDate->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    d_->CalADDate->setMinimumDate(FirstEntryDate());
    d_->CalADDate->setMaximumDate(LastEntryDate());
    d_->CalADDate->setFixedSize(300, 200);
    colourCalendar(d_->CalADDate);
    setHint(d_->CalADDate, QStringLiteral("Date of entry"));
    d_->CalADDate->setAccessibleName(QStringLiteral("Date of entry"));
    // Both signals are needed: clicked also comes when the user clicks the day already selected,
    // while selectionChanged comes only when the date differs, including a change made from the
    // keyboard or by code.
    connect(d_->CalADDate, &QCalendarWidget::clicked, this,
            [this] { host_.RunGuarded([this] { CalADDateEnter(d_->CalADDate); }); });
    connect(d_->CalADDate, &QCalendarWidget::selectionChanged, this, [this] {
        // ShowEntryDate sets the calendar from the record with loadingEntry_ raised; that change
        // must not come back as an edit of the entry's date.
        if (!d_->loadingEntry_)
            host_.RunGuarded([this] { CalADDateChange(d_->CalADDate); });
    });
    panel->addWidget(d_->CalADDate, 1, 0, 1, 3);

    d_->DetailBinder = new FieldBinder(*state_.Detail, this);
    connect(d_->DetailBinder, &FieldBinder::failed, this,
            [this](const QString& text) { host_.ShowError(text); });
    connect(d_->DetailBinder, &FieldBinder::refused, this,
            [this](const QString& note) { host_.NoteRefusedKey(note); });
    // Makes one labelled field in grid row r. edit is a reference to the pointer in d_, so the new
    // field is stored there for the bindings below. Rows 0 and 1 hold the heading and the
    // calendar, so the fields start at row 2.
    auto row = [&](QLineEdit*& edit, const QString& name, const QString& label, const QString& hint,
                   int r) {
        edit = new QLineEdit(d_->PnlDetail);
        edit->setObjectName(name);
        // The longest text has 17 characters (9 digits, 2 separators, the point and 5 decimals);
        // 18 digit widths leave one to spare.
        edit->setFixedWidth(18 * charWidth + 16); // "999,999,999.99999"
        auto* l = new QLabel(label, d_->PnlDetail);
        l->setBuddy(edit);
        edit->setAccessibleName(label);
        if (!hint.isEmpty())
            setHint(edit, hint);
        panel->addWidget(l, r, 0, Qt::AlignRight);
        panel->addWidget(edit, r, 1, Qt::AlignLeft);
    };
    row(d_->EFADDate, QStringLiteral("EFADDate"), QStringLiteral("Date"),
        QStringLiteral("Date of entry, mm/dd/yyyy"), 2);
    row(d_->EFADFee, QStringLiteral("EFADFee"), QStringLiteral("Fee"),
        QStringLiteral("Fee assessed"), 3);
    row(d_->EFADPrice, QStringLiteral("EFADPrice"), QStringLiteral("Price"),
        QStringLiteral("Price per share"), 4);
    panel->addWidget(new QLabel(QStringLiteral("(per share)"), d_->PnlDetail), 4, 2);
    row(d_->EFADShares, QStringLiteral("EFADShares"), QStringLiteral("Shares"),
        QStringLiteral("Shares"), 5);
    row(d_->EFValue, QStringLiteral("EFValue"), QStringLiteral("Value"), QString(), 6);
    // The value is worked out, not stored from this field: it has no binding to the table and
    // takes no typing.
    d_->EFValue->setReadOnly(true);
    d_->EFValue->setAlignment(Qt::AlignRight);
    // Pictures "###,###,###.##" and "###,###,###.#####": a money-market balance in the millions
    // fits as shares at a price of 1.
    // A date typed whole replaces the entry's date; the calendar follows it. Typed on the
    // calendar, it goes into the date field.
    SetCalendarKeys(d_->CalADDate, d_->EFADDate);
    d_->DetailBinder->bindDate(d_->EFADDate, QStringLiteral("ADDate"), true);
    d_->DetailBinder->bindNumber(d_->EFADFee, QStringLiteral("ADFee"), kEntryFeeLimit.digits,
                                 kEntryFeeLimit.decimals);
    d_->DetailBinder->bindNumber(d_->EFADPrice, QStringLiteral("ADPrice"), kEntryPriceLimit.digits,
                                 kEntryPriceLimit.decimals);
    d_->DetailBinder->bindNumber(d_->EFADShares, QStringLiteral("ADShares"),
                                 kEntrySharesLimit.digits, kEntrySharesLimit.decimals);
    // The sender tells which field was typed in. The date and the fee have handlers of their own;
    // a change of price or shares goes to DetailCalcValue. Changes that arrive while an entry is
    // being loaded are dropped, as they are not the user's.
    connect(d_->DetailBinder, &FieldBinder::changed, this, [this](QObject* s) {
        if (d_->loadingEntry_)
            return;
        if (s == d_->EFADDate)
            EFADDateTyped();
        else if (s == d_->EFADFee)
            DetailFieldChanged(s);
        else
            DetailCalcValue();
    });
    connect(state_.Detail.get(), &Table::afterScroll, this, [this] { ShowEntryDate(); });
    // Whatever brings an entry into the panel (choosing it, loading an account, adding, a save
    // or a cancel) shows its value too.
    connect(d_->DetailBinder, &FieldBinder::refreshed, this, [this] { ShowEntryValue(); });

    d_->BtnDetailPost = new ShapeButton(ShapeButton::Shape::Check, kEntriesBlue,
                                        QStringLiteral("Save your changes"), d_->PnlDetail);
    setSaveButtonState(d_->BtnDetailPost, false);
    connect(d_->BtnDetailPost, &QToolButton::clicked, this,
            [this] { host_.RunGuarded([this] { BtnDetailPostClick(d_->BtnDetailPost); }); });
    d_->BtnDetailPost->setObjectName(QStringLiteral("BtnDetailPost"));
    panel->addWidget(d_->BtnDetailPost, 7, 1, Qt::AlignLeft);
    // The empty row 8 takes the spare height, which keeps the fields and the save button together
    // at the top.
    panel->setRowStretch(8, 1);
    body->addWidget(d_->PnlDetail, 0);
    body->addStretch(1);
    layout->addLayout(body, 1);

    // The save button is the page's default button: Enter presses it.
    for (int key : {Qt::Key_Return, Qt::Key_Enter}) {
        // Qt has separate key codes for the main Return key and the keypad's Enter, so each gets
        // its own shortcut.
        auto* enter = new QShortcut(QKeySequence(key), page);
        // The shortcut works while the focus is on this page or a widget inside it, so Enter
        // elsewhere in the window does not save an entry.
        enter->setContext(Qt::WidgetWithChildrenShortcut);
        // Pressing the button through click() takes the same guarded path as the mouse. The
        // visibility test matters for an account without entries, whose panel is hidden.
        connect(enter, &QShortcut::activated, this, [this] {
            if (d_->BtnDetailPost->isEnabled() && d_->PnlDetail->isVisible())
                d_->BtnDetailPost->click();
        });
    }
}

// Shows the current record's date in the field and on the calendar, and forgets any typed date
// kept from the entry before. loadingEntry_ stays raised until both are set, so the calendar and
// field handlers ignore these changes.
void EntriesPage::ShowEntryDate() {
    d_->typedDate_ = QDate();
    d_->loadingEntry_ = true;
    const QDate d =
        state_.Detail->active() ? state_.Detail->asDate(QStringLiteral("ADDate")) : QDate();
    d_->EFADDate->setText(FormatUserDate(d));
    // A calendar cannot show "no date", so for an entry without one it keeps its former day while
    // the date field is emptied.
    if (d.isValid())
        d_->CalADDate->setSelectedDate(d);
    d_->loadingEntry_ = false;
}

// Selects the grid row of the table's current record, found by row id and not by position. When
// the table is closed or the record is not among the loaded rows, the row is -1 and the selection
// is cleared.
void EntriesPage::SyncDetailGrid() {
    if (!d_->DBGDetail->selectionModel())
        return;
    // Raised around both branches, since clearing the selection reports a change just as selecting
    // does.
    d_->syncingDetailGrid_ = true;
    const int row = state_.Detail->active() ? d_->DetailModel->rowOf(state_.Detail->rowId()) : -1;
    if (row >= 0) {
        const QModelIndex index = d_->DetailModel->index(row, 1);
        d_->DBGDetail->selectionModel()->setCurrentIndex(
            index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        d_->DBGDetail->scrollTo(index);
    } else {
        d_->DBGDetail->selectionModel()->clear();
    }
    d_->syncingDetailGrid_ = false;
}

// Switches the table, grid and panel to state_.CurrentAccountCode, which the caller must have set
// already. The pending edit is settled first, while the table still stands on the old account's
// entry.
void EntriesPage::LoadAccountEntries() {
    // Entry changes were saved, with their date check, before the list moved (or dropped with
    // their deleted account); a path that forgot still saves a sound change here.
    if (!savePending())
        state_.Detail->cancel();
    // The filter is set between close and open, so the table opens with this account's entries
    // alone. reloadEntries relies on it: it fills the grid only from a table that is both active
    // and filtered.
    state_.Detail->close();
    state_.Detail->setFilter(QStringLiteral("ADCode"), state_.CurrentAccountCode);
    state_.Detail->open();

    // A separate query tells whether the account has any entry. Its answer decides whether the
    // panel is shown and whether there is a record to move to.
    state_.Qy1->setText(entry_sql::kAnyEntryOfAccount, {state_.CurrentAccountCode});
    state_.Qy1->open();
    const bool hasEntries = !state_.Qy1->isEmpty();
    d_->PnlDetail->setVisible(hasEntries);
    if (hasEntries) {
        // Goes to the last entry in the table's order. The date is read after the move, so
        // EntryLoadedDate belongs to the entry the panel now shows.
        state_.Detail->last();
        d_->EntryLoadedDate = state_.Detail->asDate(QStringLiteral("ADDate"));
        DetailCalcValue();
    } else {
        // With no entries, the date and the value are reset so that nothing of the previous
        // account stays behind in the hidden panel.
        d_->EntryLoadedDate = QDate();
        d_->EFValue->setText(QStringLiteral("0.00"));
    }
    // Qy1 belongs to the shared state, so it is closed as soon as its answer has been used.
    state_.Qy1->close();
    // Comes last, after the fields have been filled: a freshly loaded entry has no changes to
    // save.
    setSaveButtonState(d_->BtnDetailPost, false);
}
