/*
 * Lets the user type new prices, shares and fees for many accounts in a grid and save them as
 * entries of one date. A typed number goes from the cell's editor into its UserRole, from there
 * through cellEdited into rows_, and BtnSaveClick hands rows_ to SaveStatementDay. Grid rows,
 * rows_ and notes_ share one index, so fill builds the grid and notes_ anew whenever rows_ is
 * replaced. While code itself writes to cells, filling_ is set so that cellEdited does not take
 * those writes for the user's. A price import is written separately, after which reload merges the
 * fresh entries with what was typed.
 */
#include "entries/statement_day_dialog.h"

#include "backup/price_import_dialog.h"
#include "core/routines.h"
#include "core/seams.h"
#include "entries/valuation_rules.h"
#include "store/database.h"
#include "ui/binding.h"

#include <QDateEdit>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

namespace quor {

namespace {

const QColor kChangedFill(255, 248, 196);
const QColor kRefusedText(176, 0, 0);
const QColor kTakenText(0, 0, 160);
const QColor kSavedText(0, 100, 0);

// The editor of a number cell: the entry editor's picture; the value goes into the cell's
// UserRole, its picture text into the cell.
class NumberDelegate : public QStyledItemDelegate {
public:
    // The limit gives the digits and decimals for both the validator and the parser. The callback
    // receives a note to show, or an empty string to clear it.
    NumberDelegate(EntryNumberLimit limit, QString name, std::function<void(QString)> refused,
                   QObject* parent)
        : QStyledItemDelegate(parent), limit_(limit), name_(std::move(name)),
          refused_(std::move(refused)) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override {
        refused_(QString()); // a note of an earlier cell is old news
        auto* edit = new QLineEdit(parent);
        // The line edit is the validator's parent, so each editor takes its validator with it when
        // it is destroyed.
        edit->setValidator(NewPictureValidator(limit_.digits, limit_.decimals, edit));
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        edit->setAccessibleName(name_);
        connect(edit, &QLineEdit::inputRejected, this, [this] {
            refused_(QStringLiteral("%1 takes only digits, at most %2 before the decimal point "
                                    "and %3 after it.")
                         .arg(name_)
                         .arg(limit_.digits)
                         .arg(limit_.decimals));
        });
        return edit;
    }
    // The editor starts from the cell's picture text, which setModelData parses with the same
    // system locale.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        static_cast<QLineEdit*>(editor)->setText(index.data(Qt::DisplayRole).toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        // Text that does not parse leaves the cell with its former number, and the row is not
        // marked as changed by it.
        const std::optional<double> v =
            ParsePictureNumber(static_cast<QLineEdit*>(editor)->text(), limit_.digits,
                               limit_.decimals, QLocale::system());
        if (!v)
            return;
        // The number goes in before the text because each setData can raise itemChanged, and
        // cellEdited reads the number. The other way round, the first signal would still deliver
        // the old value.
        model->setData(index, *v, Qt::UserRole);
        model->setData(index, PictureNumberText(*v, limit_.decimals, QLocale::system()),
                       Qt::DisplayRole);
    }

private:
    EntryNumberLimit limit_;
    QString name_;
    std::function<void(QString)> refused_;
};

// Enter moves down a row, in the cell being typed in as well as outside it.
class StatementGrid : public QTableWidget {
public:
    using QTableWidget::QTableWidget;
    // Hands what is being typed in a cell to the cell, and closes its editor.
    void commitOpenEditor() {
        if (state() != EditingState)
            return;
        if (QWidget* editor = indexWidget(currentIndex())) {
            // commitData runs the delegate's setModelData, so rows_ holds the value when this
            // returns. The base class closeEditor is named outright to pass by the override below,
            // and NoHint leaves the current cell where it is.
            commitData(editor);
            QTableWidget::closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            // With an editor open, Enter makes the delegate close it, and closeEditor then moves
            // down. Moving here as well would skip a row.
            if (state() != EditingState)
                moveDown();
            e->accept(); // never the dialog's buttons
            return;
        }
        QTableWidget::keyPressEvent(e);
    }
    // The delegate sends SubmitModelCache when Enter ends an edit. The base class gets NoHint in
    // its place and the move is made afterwards; other hints, such as those for Tab, go through as
    // they are.
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override {
        const bool down = hint == QAbstractItemDelegate::SubmitModelCache;
        QTableWidget::closeEditor(editor, down ? QAbstractItemDelegate::NoHint : hint);
        if (down)
            moveDown();
    }

private:
    // Keeps the column and stops at the last row: with 3 rows, row 2 stays because 2 + 1 is not
    // below 3.
    void moveDown() {
        const QModelIndex c = currentIndex();
        if (c.isValid() && c.row() + 1 < rowCount())
            setCurrentCell(c.row() + 1, c.column());
    }
};

// Without ItemIsEditable the grid's edit triggers open no editor on these cells, though they can
// still be selected.
QTableWidgetItem* fixedItem(const QString& text, bool number = false) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (number)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

QTableWidgetItem* numberItem(double value, int decimals) {
    auto* item = new QTableWidgetItem(PictureNumberText(value, decimals, QLocale::system()));
    // The cell keeps the full number here, while its text is rounded to the given decimals.
    item->setData(Qt::UserRole, value);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

} // namespace

StatementDayDialog::StatementDayDialog(Database& db, const QStringList& accountCodes,
                                       const QDate& today, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), db_(db), codes_(accountCodes), dialogs_(dialogs) {
    setObjectName(QStringLiteral("StatementDayDialog"));
    setWindowTitle(QStringLiteral("Statement Day"));
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    auto* dateLabel = new QLabel(QStringLiteral("Statement &date:"), this);
    EFDate = new QDateEdit(this);
    EFDate->setObjectName(QStringLiteral("EFDate"));
    EFDate->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    EFDate->setCalendarPopup(true);
    EFDate->setDateRange(FirstEntryDate(), LastEntryDate());
    // dateChanged is connected only further down, because showReplaceChoices needs the grid and
    // its rows, which do not exist yet.
    EFDate->setDate(StatementDayDefaultDate(today));
    EFDate->setAccessibleName(QStringLiteral("Statement date"));
    EFDate->setToolTip(QStringLiteral("The date of every new entry"));
    dateLabel->setBuddy(EFDate);
    top->addWidget(dateLabel);
    top->addWidget(EFDate);
    auto* help = new QLabel(QStringLiteral("Type each account's new price and shares; Enter moves "
                                           "down. Only the rows you change are saved."),
                            this);
    help->setWordWrap(true);
    top->addWidget(help, 1);
    layout->addLayout(top);

    // Must stay a StatementGrid, since BtnSaveClick casts GridRows to that type.
    GridRows = new StatementGrid(0, ColumnCount, this);
    GridRows->setObjectName(QStringLiteral("GridRows"));
    GridRows->setAccessibleName(QStringLiteral("Accounts and their new entries"));
    GridRows->setHorizontalHeaderLabels(
        {QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("Category"),
         QStringLiteral("Latest Date"), QStringLiteral("Latest Price"),
         QStringLiteral("Latest Shares"), QStringLiteral("New Price"), QStringLiteral("New Shares"),
         QStringLiteral("Fee"), QStringLiteral("Replace"), QStringLiteral("Note")});
    // A single click only selects a cell; typing, the edit key or a double click opens the editor.
    GridRows->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::DoubleClicked);
    GridRows->setSelectionMode(QAbstractItemView::SingleSelection);
    GridRows->verticalHeader()->hide();
    GridRows->verticalHeader()->setDefaultSectionSize(GridRows->fontMetrics().height() + 8);
    GridRows->horizontalHeader()->setStretchLastSection(true);
    // Looks up LblNote when it is called, not now, so it can be made before the label is.
    auto refused = [this](const QString& note) { LblNote->setText(note); };
    // A view does not own its delegates, so the dialog is given as their parent.
    GridRows->setItemDelegateForColumn(
        NewPrice, new NumberDelegate(kEntryPriceLimit, QStringLiteral("New price"), refused, this));
    GridRows->setItemDelegateForColumn(
        NewShares,
        new NumberDelegate(kEntrySharesLimit, QStringLiteral("New shares"), refused, this));
    GridRows->setItemDelegateForColumn(
        Fee, new NumberDelegate(kEntryFeeLimit, QStringLiteral("Fee"), refused, this));
    layout->addWidget(GridRows, 1);

    LblNote = new QLabel(this);
    LblNote->setObjectName(QStringLiteral("LblNote"));
    LblNote->setWordWrap(true);
    layout->addWidget(LblNote);

    auto* buttons = new QHBoxLayout;
    BtnImportPrices = new QPushButton(QStringLiteral("&Import Prices…"), this);
    BtnImportPrices->setObjectName(QStringLiteral("BtnImportPrices"));
    BtnImportPrices->setToolTip(QStringLiteral("Read prices for many accounts from a CSV file"));
    BtnSave = new QPushButton(QStringLiteral("&Save"), this);
    BtnSave->setObjectName(QStringLiteral("BtnSave"));
    BtnSave->setToolTip(QStringLiteral("Save a new entry for every changed row"));
    BtnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnHelp = new QPushButton(QStringLiteral("&Help"), this);
    BtnHelp->setObjectName(QStringLiteral("BtnHelp"));
    BtnHelp->setToolTip(QStringLiteral("How statement day works (F1)"));
    // Stays hidden until setHelp supplies something to show; F1 does nothing until then either.
    BtnHelp->setVisible(false);
    // Enter belongs to the grid: no button is pressed by it.
    for (QPushButton* b : {BtnImportPrices, BtnSave, BtnCancel, BtnHelp})
        b->setAutoDefault(false);
    buttons->addWidget(BtnImportPrices);
    buttons->addStretch(1);
    buttons->addWidget(BtnSave);
    buttons->addWidget(BtnCancel);
    buttons->addWidget(BtnHelp);
    layout->addLayout(buttons);

    connect(BtnSave, &QPushButton::clicked, this, [this] { BtnSaveClick(); });
    connect(BtnImportPrices, &QPushButton::clicked, this, [this] { BtnImportPricesClick(); });
    // Goes through the dialog's own reject, as Escape does, so the question about unsaved rows is
    // asked both ways.
    connect(BtnCancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(BtnHelp, &QPushButton::clicked, this, [this] {
        if (showHelp_)
            showHelp_();
    });
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, [this] {
        if (showHelp_)
            showHelp_();
    });
    // This signal also fires for changes made by code, which cellEdited ignores while filling_ is
    // set.
    connect(GridRows, &QTableWidget::itemChanged, this,
            [this](QTableWidgetItem* item) { cellEdited(item); });
    connect(EFDate, &QDateEdit::dateChanged, this, [this] { showReplaceChoices(); });

    rows_ = LoadStatementRows(db_, codes_);
    fill();
    GridRows->setCurrentCell(0, NewPrice);
    GridRows->setFocus();
    // Wide enough for every column, as far as the screen allows.
    int width = preferredWidth();
    if (const QScreen* sc = screen())
        width = std::min(width, sc->availableGeometry().width() - 40);
    // The minimum is applied last and wins over the screen: a wanted width of 1400 on a 1280 wide
    // screen becomes 1240, while on a 780 wide one 740 is raised to 760.
    resize(std::max(width, 760), 640);
}

void StatementDayDialog::setHelp(std::function<void()> show) {
    showHelp_ = std::move(show);
    // An empty function hides the button again.
    BtnHelp->setVisible(bool(showHelp_));
}

QDate StatementDayDialog::date() const {
    return EFDate->date();
}

// Replaces each cell from rows_ and empties the notes, so refusals shown before are gone
// afterwards. Call it each time rows_ has been exchanged.
void StatementDayDialog::fill() {
    filling_ = true;
    GridRows->setRowCount(static_cast<int>(rows_.size()));
    notes_ = QStringList();
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
        const StatementRow& r = rows_[static_cast<size_t>(i)];
        notes_ << QString();
        GridRows->setItem(i, Code, fixedItem(r.code));
        GridRows->setItem(i, Name, fixedItem(r.name));
        GridRows->setItem(i, Category, fixedItem(r.category));
        GridRows->setItem(i, LatestDate, fixedItem(FormatUserDate(r.latestDate)));
        // An account without an entry shows blanks here, so that it does not look like an entry of
        // 0.
        GridRows->setItem(
            i, LatestPrice,
            fixedItem(r.latestDate.isValid() ? FormatAmount(r.latestPrice, 5) : QString(), true));
        GridRows->setItem(
            i, LatestShares,
            fixedItem(r.latestDate.isValid() ? FormatAmount(r.latestShares, 5) : QString(), true));
        GridRows->setItem(i, NewPrice, numberItem(r.price, kEntryPriceLimit.decimals));
        GridRows->setItem(i, NewShares, numberItem(r.shares, kEntrySharesLimit.decimals));
        // The store's ten-thousandths become units for the cell, 12500 becoming 1.25; cellEdited
        // turns them back.
        GridRows->setItem(i, Fee, numberItem(r.fee / 10000.0, kEntryFeeLimit.decimals));
        GridRows->setItem(i, Replace, fixedItem(QString()));
        GridRows->setItem(i, Note, fixedItem(QString()));
    }
    filling_ = false;
    // Needs the Replace and Note items of each row, so it comes after the loop. It sets and clears
    // filling_ itself. The columns are sized after it so that its texts count.
    showReplaceChoices();
    GridRows->resizeColumnsToContents();
    GridRows->setColumnWidth(Name, std::min(GridRows->columnWidth(Name), 240));
    // Room for the longest picture a new value can take ("999,999,999.99999").
    const int numberWidth = GridRows->fontMetrics().horizontalAdvance(
                                PictureNumberText(999999999.99999, 5, QLocale::system())) +
                            12;
    // A column sized to today's numbers could be too narrow for a longer one typed later.
    for (int c : {NewPrice, NewShares})
        GridRows->setColumnWidth(c, std::max(GridRows->columnWidth(c), numberWidth));
    GridRows->setColumnWidth(Fee, std::max(GridRows->columnWidth(Fee), 80));
    GridRows->setColumnWidth(Replace, std::max(GridRows->columnWidth(Replace), 84));
}

int StatementDayDialog::preferredWidth() const {
    const QMargins m = layout()->contentsMargins();
    return gridWidth() + m.left() + m.right();
}

int StatementDayDialog::gridWidth() const {
    // The scroll bar's width is counted even when it is not showing, so its appearance does not
    // squeeze the columns.
    int width = 2 * GridRows->frameWidth() + GridRows->verticalScrollBar()->sizeHint().width();
    // Relies on Note being the last column: it is left out of the sum and gets a fixed share
    // below.
    for (int c = 0; c < Note; ++c)
        width += GridRows->columnWidth(c);
    return width + 240; // the note
}

// Runs after each fill and on each change of date. A tick survives while the account also has an
// entry on the new date; otherwise it is dropped, and going back to the earlier date shows the box
// empty.
void StatementDayDialog::showReplaceChoices() {
    const QSet<QString> taken = AccountsWithEntryOn(db_, date(), codes_);
    filling_ = true;
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
        StatementRow& r = rows_[static_cast<size_t>(i)];
        QTableWidgetItem* item = GridRows->item(i, Replace);
        if (taken.contains(r.code)) {
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(r.replace ? Qt::Checked : Qt::Unchecked);
            item->setText(QStringLiteral("Replace"));
            item->setToolTip(QStringLiteral("The account has an entry on this date: replace it"));
        } else {
            // Cleared so that a tick given for one date cannot overwrite an entry on another date
            // chosen later.
            r.replace = false;
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            // The box is drawn as long as this role holds a value; taking away the checkable flag
            // alone would leave it visible.
            item->setData(Qt::CheckStateRole, QVariant());
            item->setText(QString());
            item->setToolTip(QString());
        }
        // Remembered in the cell so that showRowState can tell whether the date is taken without
        // asking the database.
        item->setData(Qt::UserRole, taken.contains(r.code));
        // A refusal was given for the earlier date and may not hold for this one.
        notes_[i].clear();
        showRowState(i);
    }
    filling_ = false;
}

// Picks the note by rank: a refusal kept in notes_ comes first, then what saving a changed row
// would do, then the plain hint that the date is taken.
void StatementDayDialog::showRowState(int i) {
    const StatementRow& r = rows_[static_cast<size_t>(i)];
    const bool taken = GridRows->item(i, Replace)->data(Qt::UserRole).toBool();
    // Works on a copy: the texts chosen below are never stored in notes_, which therefore holds
    // refusals only.
    QString note = notes_[i];
    QColor colour = kRefusedText;
    if (note.isEmpty() && r.changed) {
        note = taken ? (r.replace ? QStringLiteral("replaces the entry on this date")
                                  : QStringLiteral("has an entry on this date: tick Replace"))
                     : QStringLiteral("new entry");
        colour = taken && !r.replace ? kRefusedText : kSavedText;
    } else if (note.isEmpty() && taken) {
        note = QStringLiteral("has an entry on this date");
        colour = kTakenText;
    }
    // The old state is put back at the end because showReplaceChoices calls this in a loop with
    // the flag already set. Clearing it outright would let the next cell written there count as an
    // edit.
    const bool wasFilling = filling_;
    filling_ = true;
    QTableWidgetItem* noteItem = GridRows->item(i, Note);
    noteItem->setText(note);
    noteItem->setForeground(colour);
    noteItem->setToolTip(note);
    // An empty brush takes the fill away again when the row is no longer changed.
    for (int c : {NewPrice, NewShares, Fee})
        GridRows->item(i, c)->setBackground(r.changed ? QBrush(kChangedFill) : QBrush());
    QFont f = GridRows->item(i, Code)->font();
    f.setBold(r.changed);
    GridRows->item(i, Code)->setFont(f);
    filling_ = wasFilling;
}

// Carries one edited cell into rows_. A new price, shares or fee marks the row for posting; the
// fixed columns fall to the default and change nothing.
void StatementDayDialog::cellEdited(QTableWidgetItem* item) {
    if (filling_)
        return;
    const int i = item->row();
    if (i < 0 || i >= static_cast<int>(rows_.size()))
        return;
    StatementRow& r = rows_[static_cast<size_t>(i)];
    switch (item->column()) {
    case NewPrice:
        r.price = item->data(Qt::UserRole).toDouble();
        r.changed = true;
        break;
    case NewShares:
        r.shares = item->data(Qt::UserRole).toDouble();
        r.changed = true;
        break;
    case Fee:
        // The product can fall just beside a whole number in binary, so it is rounded, not cut
        // off: 1.25 gives 12500.
        r.fee = std::llround(item->data(Qt::UserRole).toDouble() * 10000.0);
        r.changed = true;
        break;
    case Replace:
        // A tick alone does not mark the row as changed, so it posts nothing until a number is
        // edited too.
        r.replace = item->checkState() == Qt::Checked;
        break;
    default:
        return;
    }
    // The refusal was about the former values, so it goes with any edit of the row.
    notes_[i].clear();
    showRowState(i);
}

void StatementDayDialog::BtnSaveClick() {
    // A cell still being typed in counts.
    static_cast<StatementGrid*>(GridRows)->commitOpenEditor();
    StatementSaveResult res;
    // SaveStatementDay reports store errors from its transaction in the result. One thrown outside
    // that is put into the same field, so both are told in the same way.
    try {
        res = SaveStatementDay(db_, date(), rows_);
    } catch (const StoreError& e) {
        res.error = e.text();
    }
    // The dialog stays open and the rows stay marked, so the user can try again.
    if (!res.error.isEmpty()) {
        dialogs_.error(this, QStringLiteral("Nothing was saved: %1").arg(res.error));
        return;
    }
    if (!res.refused.empty()) {
        for (const StatementRefusal& f : res.refused) {
            // The refusal's row is an index into rows_ as it was handed over, which is also the
            // grid's row.
            notes_[f.row] = f.reason;
            showRowState(f.row);
        }
        // The first refused row is shown; where its date is taken, on its Replace choice.
        const int first = res.refused.front().row;
        const bool taken = GridRows->item(first, Replace)->flags() & Qt::ItemIsUserCheckable;
        GridRows->setCurrentCell(first, taken ? Replace : NewPrice);
        GridRows->scrollToItem(GridRows->item(first, taken ? Replace : NewPrice));
        GridRows->setFocus();
        LblNote->setText(res.refused.front().code + QStringLiteral(": ") +
                         res.refused.front().reason);
        dialogs_.error(this, QStringLiteral("%1 row(s) cannot be saved, so nothing was saved. "
                                            "The reasons are shown in the rows.")
                                 .arg(res.refused.size()));
        return;
    }
    // Once set it stays set, since an import made earlier in this dialog may already have written
    // entries.
    wrote_ = wrote_ || res.added + res.replaced > 0;
    for (StatementRow& r : rows_)
        r.changed = false;
    dialogs_.information(this, QStringLiteral("Statement day %1: %2 entries added, %3 replaced, "
                                              "%4 skipped.")
                                   .arg(FormatUserDate(date()))
                                   .arg(res.added)
                                   .arg(res.replaced)
                                   .arg(res.skipped));
    accept();
}

void StatementDayDialog::reload() {
    // The latest entries are read again; what the user typed stays.
    std::vector<StatementRow> fresh = LoadStatementRows(db_, codes_);
    // Rows are matched by code, not by index, because an account closed since the last load is
    // missing from the fresh list. Unchanged rows take their price and shares from the newly read
    // latest entry.
    for (StatementRow& f : fresh)
        for (const StatementRow& old : rows_)
            if (old.code == f.code && old.changed) {
                f.price = old.price;
                f.shares = old.shares;
                f.fee = old.fee;
                f.changed = true;
                f.replace = old.replace;
            }
    // Read before fill, which can shorten the grid.
    const int row = GridRows->currentRow();
    const int column = GridRows->currentColumn();
    rows_ = std::move(fresh);
    fill();
    // If row 9 was current and only 8 rows are left, row 7 becomes current.
    GridRows->setCurrentCell(std::min(row, GridRows->rowCount() - 1), column);
}

void StatementDayDialog::BtnImportPricesClick() {
    const QString fileName =
        dialogs_.openFileName(this, QStringLiteral("Import Prices"), QDir::homePath(),
                              QStringLiteral("CSV files (*.csv);;All files (*)"));
    if (fileName.isEmpty())
        return;
    // Covers the import dialog's construction as well as the writing, as both are given the
    // database.
    try {
        ImportPricesDialog dialog(db_, fileName, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        // The import is written at this point, apart from the typed rows; leaving Statement Day
        // without saving does not take it back.
        const ImportOutcome out = ApplyPriceImport(db_, dialog.plan(), dialog.existingDates());
        if (!out.error.isEmpty()) {
            dialogs_.error(this, QStringLiteral("Nothing was imported: %1").arg(out.error));
            return;
        }
        wrote_ = wrote_ || out.added + out.replaced > 0;
        // Comes before the message, so the grid already shows the imported prices behind it.
        reload();
        dialogs_.information(this, QStringLiteral("Prices imported: %1 added, %2 replaced, %3 "
                                                  "left out.")
                                       .arg(out.added)
                                       .arg(out.replaced)
                                       .arg(out.skipped));
    } catch (const StoreError& e) {
        dialogs_.error(this, e.text());
    }
}

void StatementDayDialog::reject() {
    bool pending = false;
    // Only changed numbers count as pending; a Replace tick on its own does not.
    for (const StatementRow& r : rows_)
        pending = pending || r.changed;
    // The question is asked only when something is pending, and any answer but Yes keeps the
    // dialog open.
    if (pending && dialogs_.confirm(this, QStringLiteral("Close Statement Day without saving the "
                                                         "changed rows?")) != Answer::Yes)
        return;
    QDialog::reject();
}

} // namespace quor
