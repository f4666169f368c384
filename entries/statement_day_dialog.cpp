/*
 * Lets the user enter one statement date and new values for many accounts, then has the changed
 * rows written in one save. LoadStatementRows feeds the model through fill; text typed in a cell
 * goes from NumberDelegate to the model's setData, and BtnSaveClick hands the model's rows to
 * SaveStatementDay. A new date or newly filled rows make showReplaceChoices look up again which
 * accounts already have an entry on that date. A price import is followed by reload, which puts
 * the typed values back over the newly read rows. Both ways of writing set wrote_, which stays set
 * so that the opener knows to refresh.
 */
#include "entries/statement_day_dialog.h"

#include "core/routines.h"
#include "core/seams.h"
#include "entries/valuation_rules.h"
#include "store/database.h"
#include "ui/binding.h"
#include "ui/datefield.h"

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
#include <QTableView>
#include <QVBoxLayout>
#include <QtMath>

namespace quor {

namespace {

using Col = StatementDayModel::Column;

// The editor of a number cell: the entry editor's picture, through the field binder's validator;
// the model reads the typed text.
class NumberDelegate : public QStyledItemDelegate {
public:
    // The callback shows a sentence in the dialog's note label, and an empty string clears it. The
    // delegate keeps its own copy of the callback.
    NumberDelegate(QString name, std::function<void(QString)> note, QObject* parent)
        : QStyledItemDelegate(parent), name_(std::move(name)), note_(std::move(note)) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        note_(QString()); // a note of an earlier cell is old news
        // The limit is used without testing for an empty result, so this delegate may be installed
        // only on columns for which limitOf returns one: New Price, New Shares and Fee.
        const EntryNumberLimit limit = *StatementDayModel::limitOf(index.column());
        auto* edit = new QLineEdit(parent);
        edit->setValidator(NewPictureValidator(limit.digits, limit.decimals, edit));
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        edit->setAccessibleName(name_);
        const QString refused = StatementDayModel::refusalNote(index.column());
        // A key that the validator refuses leaves the text as it was, so the note is the only
        // explanation the user gets. The sentence is built beforehand and captured by value,
        // because the index must not be kept after this call.
        connect(edit, &QLineEdit::inputRejected, this, [this, refused] { note_(refused); });
        return edit;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        // The model gives the same text for editing as for display, in the system locale, and
        // setData parses with that locale, so a cell opened and left alone reads back as the
        // number it shows.
        static_cast<QLineEdit*>(editor)->setText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        // The returned bool is not needed here: when the text does not parse, the model emits
        // refused, which the dialog shows in its note, and the cell keeps its old value.
        model->setData(index, static_cast<QLineEdit*>(editor)->text(), Qt::EditRole);
    }

private:
    QString name_;
    std::function<void(QString)> note_;
};

// Enter moves down a row, in the cell being typed in as well as outside it.
class StatementGrid : public QTableView {
public:
    using QTableView::QTableView;
    // Hands what is being typed in a cell to the cell, and closes its editor.
    void commitOpenEditor() {
        if (state() != EditingState)
            return;
        // While a cell is edited, indexWidget returns the editor open at that index, so no pointer
        // to the editor has to be kept.
        if (QWidget* editor = indexWidget(currentIndex())) {
            // The text must be committed before the editor closes, since closing with NoHint
            // stores nothing. NoHint also keeps the current cell where it is.
            commitData(editor);
            QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            // An Enter that gets here while a cell is still being edited moves nothing. The move
            // after an edit is made in closeEditor, once the editor has really closed.
            if (state() != EditingState)
                moveDown();
            e->accept(); // never the dialog's buttons
            return;
        }
        QTableView::keyPressEvent(e);
    }
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override {
        // The styled delegate ends an edit with SubmitModelCache when Enter is pressed, and Tab
        // and Escape carry other hints. The hint is therefore what tells Enter apart; the others
        // go on to the base class unchanged.
        const bool down = hint == QAbstractItemDelegate::SubmitModelCache;
        // The base class runs first so that the editor is gone before the current cell changes.
        QTableView::closeEditor(editor, down ? QAbstractItemDelegate::NoHint : hint);
        if (down)
            moveDown();
    }

private:
    void moveDown() {
        const QModelIndex c = currentIndex();
        // On the last row the current cell stays where it is; there is no wrap to the top. The
        // column is kept, so a run of Enters goes down one column of values.
        if (c.isValid() && c.row() + 1 < model()->rowCount())
            setCurrentIndex(c.siblingAtRow(c.row() + 1));
    }
};

} // namespace

// The database and the dialogs object are held by reference and must outlive this dialog. The
// widgets, the model and the connections come first and the rows are loaded last, because fill
// uses the date field, the grid, the model and the label for an empty list.
StatementDayDialog::StatementDayDialog(Database& db, const QStringList& accountCodes,
                                       const QDate& today, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), db_(db), codes_(accountCodes), dialogs_(dialogs), today_(today) {
    setObjectName(QStringLiteral("StatementDayDialog"));
    setWindowTitle(QStringLiteral("Statement Day"));
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    auto* dateLabel = new QLabel(QStringLiteral("Statement &date:"), this);
    EFDate = new DateField(this);
    EFDate->setObjectName(QStringLiteral("EFDate"));
    // The range and the default date are set before dateChanged is connected, so they start no
    // lookup of existing entries; the first one is made by fill.
    EFDate->setDateRange(FirstEntryDate(), LastEntryDate());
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

    // Said where the rows would be when no open account is listed (the "Closed Only" view).
    LblNoAccounts = new QLabel(
        QStringLiteral("No open account is listed, so there is no row to fill in: closed accounts "
                       "take no new entries. To list the open accounts, close this dialog and "
                       "choose \"Active Only\" or \"All Accounts\" on the Accounts page."),
        this);
    LblNoAccounts->setObjectName(QStringLiteral("LblNoAccounts"));
    LblNoAccounts->setWordWrap(true);
    LblNoAccounts->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    LblNoAccounts->hide();
    layout->addWidget(LblNoAccounts);

    model_ = new StatementDayModel(this);
    GridRows = new StatementGrid(this);
    GridRows->setObjectName(QStringLiteral("GridRows"));
    GridRows->setAccessibleName(QStringLiteral("Accounts and their new entries"));
    GridRows->setModel(model_);
    // Moving onto a cell does not open it, because CurrentChanged is not among the triggers. Enter
    // can thus step over rows without editing them, and the next typed character opens the cell.
    GridRows->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::DoubleClicked);
    GridRows->setSelectionMode(QAbstractItemView::SingleSelection);
    GridRows->setWordWrap(false);
    // Every row as high as the next: the view measures none of them.
    GridRows->verticalHeader()->hide();
    GridRows->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    GridRows->verticalHeader()->setDefaultSectionSize(GridRows->fontMetrics().height() + 8);
    GridRows->horizontalHeader()->setStretchLastSection(true);
    // The label is created further down. The lambda reads the member only when it is called, which
    // is after construction has reached that point, since no cell can be edited earlier.
    auto note = [this](const QString& text) { LblNote->setText(text); };
    GridRows->setItemDelegateForColumn(Col::NewPrice,
                                       new NumberDelegate(QStringLiteral("New price"), note, this));
    GridRows->setItemDelegateForColumn(
        Col::NewShares, new NumberDelegate(QStringLiteral("New shares"), note, this));
    GridRows->setItemDelegateForColumn(Col::Fee,
                                       new NumberDelegate(QStringLiteral("Fee"), note, this));
    // Covers text that fails when it is committed; the delegate's own note covers keys refused
    // while typing.
    connect(model_, &StatementDayModel::refused, this, note);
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
    // Both optional buttons start hidden and appear when setHelp or setPriceImport receives a
    // callback.
    BtnHelp->setVisible(false);
    BtnImportPrices->setVisible(false);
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
    connect(EFDate, &DateField::dateChanged, this, [this] { showReplaceChoices(); });

    fill(LoadStatementRows(db_, codes_));
    // With no rows this index is invalid, and no cell becomes current.
    GridRows->setCurrentIndex(model_->index(0, Col::NewPrice));
    GridRows->setFocus();
    // Wide enough for every column, as far as the screen allows.
    int width = preferredWidth();
    // The lower bound below is applied last and wins on a narrow screen: 780 available pixels give
    // 740 here, and the dialog still opens 760 wide.
    if (const QScreen* sc = screen())
        width = std::min(width, sc->availableGeometry().width() - 40);
    resize(std::max(width, 760), 640);
}

// An empty function hides the button again, and F1 then does nothing.
void StatementDayDialog::setHelp(std::function<void()> show) {
    showHelp_ = std::move(show);
    BtnHelp->setVisible(bool(showHelp_));
}

void StatementDayDialog::setPriceImport(std::function<std::optional<ImportedPrices>()> run) {
    importPrices_ = std::move(run);
    BtnImportPrices->setVisible(bool(importPrices_));
}

QDate StatementDayDialog::date() const {
    return EFDate->date();
}

// The order matters: setRows empties the taken flags, showReplaceChoices fills them for the
// current date, and fitColumns then measures a Replace column that already has its texts.
void StatementDayDialog::fill(std::vector<StatementRow> rows) {
    model_->setRows(std::move(rows));
    LblNoAccounts->setVisible(model_->rowCount() == 0);
    showReplaceChoices();
    fitColumns();
}

void StatementDayDialog::fitColumns() {
    // Each column as wide as its title and the widest of its cells. Only the few cells whose text
    // is widest by its characters' advances are measured: a grid of thousands of rows opens
    // without measuring them all.
    constexpr int kMeasured = 8;
    QHeaderView* header = GridRows->horizontalHeader();
    const QFontMetricsF metrics(GridRows->font());
    QFont boldFont = GridRows->font();
    boldFont.setBold(true);
    const QFontMetricsF bold(boldFont);
    // The size hint of a cell leaves out the grid line, so its pixel is added when the grid is
    // drawn.
    const int grid = GridRows->showGrid() ? 1 : 0;
    // Note is left out because it is the last section, which stretches over whatever width
    // remains.
    for (int c = 0; c < Col::Note; ++c) {
        int width = header->sectionSizeHint(c);
        // A changed row's code turns bold: the column leaves room for it.
        for (int row : model_->widestRows(c, c == Col::Code ? bold : metrics, kMeasured)) {
            const QModelIndex index = model_->index(row, c);
            int cell = GridRows->sizeHintForIndex(index).width() + grid;
            if (c == Col::Code) {
                const QString code = index.data().toString();
                // The hint is measured in the plain font while the row is unchanged, so the
                // difference to bold is added and rounded up: 42.3 plain and 45.1 bold add 3
                // pixels.
                cell += qCeil(bold.horizontalAdvance(code) - metrics.horizontalAdvance(code));
            }
            width = std::max(width, cell);
        }
        GridRows->setColumnWidth(c, width);
    }
    // One long name must not push the number columns out of view, so the measured width is capped
    // here, after the loop has set it.
    GridRows->setColumnWidth(Col::Name, std::min(GridRows->columnWidth(Col::Name), 240));
    // Room for the longest picture a new value can take ("999,999,999.99999").
    const int numberWidth = GridRows->fontMetrics().horizontalAdvance(
                                PictureNumberText(999999999.99999, 5, QLocale::system())) +
                            12;
    // Prefilled values may be much shorter than what is typed later, and the columns are not
    // fitted again after an edit, so these minimums leave the room in advance.
    for (int c : {Col::NewPrice, Col::NewShares})
        GridRows->setColumnWidth(c, std::max(GridRows->columnWidth(c), numberWidth));
    GridRows->setColumnWidth(Col::Fee, std::max(GridRows->columnWidth(Col::Fee), 80));
    GridRows->setColumnWidth(Col::Replace, std::max(GridRows->columnWidth(Col::Replace), 84));
}

// Meaningful only after fitColumns has run, since it adds up the current column widths.
int StatementDayDialog::preferredWidth() const {
    const QMargins m = layout()->contentsMargins();
    return gridWidth() + m.left() + m.right();
}

int StatementDayDialog::gridWidth() const {
    // Room for the vertical scroll bar is counted whether or not it is showing. The row header is
    // hidden and takes none.
    int width = 2 * GridRows->frameWidth() + GridRows->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < Col::Note; ++c)
        width += GridRows->columnWidth(c);
    return width + 240; // the note
}

// The lookup relies on the latest entries held in the rows, so after anything has written entries
// the rows must be loaded again before this is called. setTaken also clears the notes of an
// earlier refused save.
void StatementDayDialog::showReplaceChoices() {
    model_->setTaken(AccountsWithEntryOn(db_, date(), model_->rows()));
}

void StatementDayDialog::BtnSaveClick() {
    // A cell still being typed in counts.
    static_cast<StatementGrid*>(GridRows)->commitOpenEditor();
    // Checked after the open editor is committed, because the question about a future date is
    // asked only when there are changes, and the cell just committed may be the first one.
    if (!statementDateAccepted())
        return;
    StatementSaveResult res;
    // A thrown store error is put into the result, so it is reported by the same branch as an
    // error that the save returned itself.
    try {
        res = SaveStatementDay(db_, date(), model_->rows());
    } catch (const StoreError& e) {
        res.error = e.text();
    }
    if (!res.error.isEmpty()) {
        dialogs_.error(this, QStringLiteral("Nothing was saved: %1").arg(res.error));
        return;
    }
    if (!res.refused.empty()) {
        // All rows are handed to the save, unchanged ones included, so a refusal's index is also
        // the row number in the model.
        for (const StatementRefusal& f : res.refused)
            model_->setNote(f.row, f.reason);
        // The first refused row is shown; where its date is taken, on its Replace choice.
        const int first = res.refused.front().row;
        const QModelIndex shown =
            model_->index(first, model_->taken(first) ? Col::Replace : Col::NewPrice);
        GridRows->setCurrentIndex(shown);
        GridRows->scrollTo(shown);
        GridRows->setFocus();
        LblNote->setText(res.refused.front().code + QStringLiteral(": ") +
                         res.refused.front().reason);
        dialogs_.error(this, QStringLiteral("%1 row(s) cannot be saved, so nothing was saved. "
                                            "The reasons are shown in the rows.")
                                 .arg(res.refused.size()));
        return;
    }
    // Combined with the old value, so a save that posts nothing does not erase the fact that an
    // earlier price import wrote entries.
    wrote_ = wrote_ || res.added + res.replaced > 0;
    model_->clearChanged();
    dialogs_.information(this, QStringLiteral("Statement day %1: %2 entries added, %3 replaced, "
                                              "%4 skipped.")
                                   .arg(FormatUserDate(date()))
                                   .arg(res.added)
                                   .arg(res.replaced)
                                   .arg(res.skipped));
    accept();
}

// False means the save must stop, with the focus back in the date field. Today itself passes
// without a question: with today at May 15, only May 16 and later are asked about. Without changed
// rows nothing would be posted, so nothing is asked.
bool StatementDayDialog::statementDateAccepted() {
    const std::optional<QDate> typed = EFDate->typedDate();
    if (!typed) {
        dialogs_.error(this, QStringLiteral("\"%1\" is not a statement date. Type it as "
                                            "mm/dd/yyyy, between %2 and %3.")
                                 .arg(EFDate->text(), FormatUserDate(FirstEntryDate()),
                                      FormatUserDate(LastEntryDate())));
        EFDate->setFocus();
        return false;
    }
    // A date a year ahead is easily typed and saved for a whole statement: asked first.
    if (*typed > today_ && model_->hasChanges() &&
        dialogs_.confirm(this, QStringLiteral("The statement date \"%1\" is in the future. Save "
                                              "the entries on that date?")
                                   .arg(FormatUserDate(*typed))) != Answer::Yes) {
        EFDate->setFocus();
        return false;
    }
    return true;
}

void StatementDayDialog::reload() {
    // The latest entries are read again; what the user typed stays.
    std::vector<StatementRow> fresh = LoadStatementRows(db_, codes_);
    // The typed values are taken from the model, so this must come before fill replaces its rows.
    KeepTypedValues(fresh, model_->rows());
    // Read before fill, because resetting the model clears the grid's current index.
    const QModelIndex current = GridRows->currentIndex();
    fill(std::move(fresh));
    // The list may have become shorter: a cursor on row 7 of a list that now has 5 rows goes to
    // row 4. With no current cell the column is -1 and becomes 0.
    GridRows->setCurrentIndex(model_->index(std::min(current.row(), model_->rowCount() - 1),
                                            std::max(current.column(), 0)));
}

void StatementDayDialog::BtnImportPricesClick() {
    if (!importPrices_)
        return;
    const std::optional<ImportedPrices> done = importPrices_();
    if (!done)
        return;
    // Recorded before the reload, so the opener still learns about the written entries when
    // reading them again fails.
    wrote_ = wrote_ || done->wrote;
    try {
        reload();
    } catch (const StoreError& e) {
        dialogs_.error(this, e.text());
        return;
    }
    dialogs_.information(this, done->report);
}

// Cancel, Escape and the window's close button all end up here. A successful save leaves through
// accept and is not asked.
void StatementDayDialog::reject() {
    if (model_->hasChanges() &&
        dialogs_.confirm(this, QStringLiteral("Close Statement Day without saving the "
                                              "changed rows?")) != Answer::Yes)
        return;
    QDialog::reject();
}

} // namespace quor
