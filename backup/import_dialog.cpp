/*
 * Lets the user match a CSV file's columns to the fields of an entry and previews what would
 * become of each line. A setup, made for entries or for prices, supplies the texts and the
 * function that plans, so one dialog serves both. The constructor plans once from a guessed
 * mapping; after that a changed control leads through Replan to a new plan and showPlan. The
 * current plan is the shared state: the preview, the Import button and the caller read it. The
 * dialog stores nothing itself; whoever opened it applies the plan after it is accepted.
 */
#include "backup/import_dialog.h"

#include "core/seams.h"
#include "entries/valuation_rules.h"
#include "store/database.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quor {

namespace {

// `none`: what a line takes without the column; empty when the column must be chosen.
QComboBox* columnChooser(const QStringList& names, const QString& none, const QString& field,
                         QWidget* parent) {
    // Each item carries the file's column number as its data, counted from 0, because the item's
    // own position shifts by one when the list begins with the "none" item: column 0 then stands
    // at position 1. The "none" item carries -1.
    auto* box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("CB") + field);
    if (!none.isEmpty())
        box->addItem(none, -1);
    for (int i = 0; i < names.size(); ++i)
        box->addItem(names[i], i);
    box->setAccessibleName(QStringLiteral("Column for the %1").arg(field.toLower()));
    box->setToolTip(QStringLiteral("The file's column that holds the %1").arg(field.toLower()));
    return box;
}

// Looks the column up by the item's data, not its position. A column the list lacks falls back to
// the first item, which is "none" where the list has it and otherwise the file's first column.
void choose(QComboBox* box, int column) {
    const int i = box->findData(column);
    box->setCurrentIndex(i >= 0 ? i : 0);
}

} // namespace

// The plan function owns the set of dates, so it can run as often as the controls change. It
// ignores the choice about existing dates, which here affects only how showPlan words a line and
// what is finally stored. No text is set for missing shares, so that column must be chosen.
ImportDialogSetup EntryImportSetup(const QString& fileName, const QString& accountCode,
                                   QSet<QDate> existingDates) {
    ImportDialogSetup s;
    s.objectName = QStringLiteral("ImportEntriesDialog");
    s.title = QStringLiteral("Import Entries");
    s.intro = QStringLiteral("Entries from \"%1\" for the account \"%2\".")
                  .arg(QFileInfo(fileName).fileName(), accountCode);
    s.existingCaption = QStringLiteral("Dates the account already has");
    s.feeNone = QStringLiteral("(none)");
    s.plan = [fileName, dates = std::move(existingDates)](const ImportMapping& m, ExistingDates) {
        return PlanImportFile(fileName, m, dates);
    };
    return s;
}

// The plan function keeps a reference to db, so the database must outlive the setup and the dialog
// made from it.
ImportDialogSetup PriceImportSetup(Database& db, const QString& fileName) {
    ImportDialogSetup s;
    s.objectName = QStringLiteral("ImportPricesDialog");
    s.title = QStringLiteral("Import Prices");
    s.intro = QStringLiteral("Prices from \"%1\". Each line names an account by its code, or by "
                             "its market symbol.")
                  .arg(QFileInfo(fileName).fileName());
    s.existingCaption = QStringLiteral("Dates the accounts already have");
    s.linesNameAccount = true;
    s.sharesNone = QStringLiteral("(none: carried over)");
    s.feeNone = QStringLiteral("(none: fee 0)");
    // What is carried over depends on whether stored entries are replaced.
    s.plan = [&db, fileName](const ImportMapping& m, ExistingDates existing) {
        return PlanPriceImportFile(db, fileName, m, existing);
    };
    return s;
}

// The order of the steps matters. The setup is moved into setup_, so only the member may be used
// from here on; the first plan comes before the choosers, which need its column count; the signals
// are connected last.
ImportDialog::ImportDialog(const QString& fileName, ImportDialogSetup setup, QWidget* parent)
    : QDialog(parent), setup_(std::move(setup)) {
    setObjectName(setup_.objectName);
    setWindowTitle(setup_.title);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(setup_.intro, this));

    // The chooser lists name the columns by the first line's text; the first plan tells how
    // many columns the file has.
    const QStringList first = FirstCsvRecord(fileName);
    const ImportMapping guess = GuessMapping(first, setup_.linesNameAccount);
    plan_ = setup_.plan(guess, ExistingDates::Skip);
    QStringList names;
    // A first line shorter than the widest one gives an empty text for the columns it lacks: with
    // the fields Date and Price and three columns, the names are "1: Date", "2: Price" and "3: ".
    for (int i = 0; i < plan_.columns; ++i)
        names << QStringLiteral("%1: %2").arg(i + 1).arg(CsvExcerpt(first.value(i), 20));
    // The choices in two rows, so that the preview keeps the height.
    auto* mapBox = new QGroupBox(QStringLiteral("Columns"), this);
    auto* form = new QGridLayout(mapBox);
    // Made only when lines name their account; other code tests CBAccount before using it.
    if (setup_.linesNameAccount)
        CBAccount = columnChooser(names, QString(), QStringLiteral("Account"), mapBox);
    CBDate = columnChooser(names, QString(), QStringLiteral("Date"), mapBox);
    CBPrice = columnChooser(names, QString(), QStringLiteral("Price"), mapBox);
    CBShares = columnChooser(names, setup_.sharesNone, QStringLiteral("Shares"), mapBox);
    CBFee = columnChooser(names, setup_.feeNone, QStringLiteral("Fee"), mapBox);
    // These rows must stay in the order of ImportField's values, because the guessed columns are
    // set further down by using the field as an index into them.
    const struct {
        const char* caption;
        QComboBox* box;
    } all[] = {{"&Account or symbol", CBAccount},
               {"&Date", CBDate},
               {"&Price", CBPrice},
               {"&Shares", CBShares},
               {"&Fee", CBFee}};
    int placed = 0;
    for (const auto& c : all) {
        if (!c.box)
            continue;
        auto* label = new QLabel(QString::fromLatin1(c.caption), mapBox);
        label->setBuddy(c.box);
        // Three choosers go in a row, each taking two grid columns for label and box. The fifth,
        // with placed at 4, lands in row 1, columns 2 and 3.
        form->addWidget(label, placed / 3, 2 * (placed % 3), Qt::AlignRight);
        form->addWidget(c.box, placed / 3, 2 * (placed % 3) + 1);
        form->setColumnStretch(2 * (placed % 3) + 1, 1);
        ++placed;
    }
    CKHeader = new QCheckBox(QStringLiteral("First line holds the column &names"), mapBox);
    CKHeader->setObjectName(QStringLiteral("CKHeader"));
    // The check box takes the next free place and spans both its columns: after five choosers that
    // is row 1 from column 4, after four it is row 1 from column 2.
    form->addWidget(CKHeader, placed / 3, 2 * (placed % 3), 1, 2);
    layout->addWidget(mapBox);

    auto* existingBox = new QGroupBox(setup_.existingCaption, this);
    auto* existingLayout = new QHBoxLayout(existingBox);
    RBSkipExisting =
        new QRadioButton(QStringLiteral("S&kip them, keep the stored entries"), existingBox);
    RBReplaceExisting =
        new QRadioButton(QStringLiteral("&Replace the stored entries"), existingBox);
    RBSkipExisting->setChecked(true);
    existingLayout->addWidget(RBSkipExisting);
    existingLayout->addWidget(RBReplaceExisting);
    existingLayout->addStretch(1); // each choice as wide as its text, where a click takes it
    layout->addWidget(existingBox);

    GridPreview = new QTableWidget(0, ColumnCount, this);
    GridPreview->setObjectName(QStringLiteral("GridPreview"));
    GridPreview->setAccessibleName(QStringLiteral("Preview of the import"));
    GridPreview->setHorizontalHeaderLabels({QStringLiteral("Line"), QStringLiteral("Account"),
                                            QStringLiteral("Date"), QStringLiteral("Price"),
                                            QStringLiteral("Shares"), QStringLiteral("Fee"),
                                            QStringLiteral("Outcome")});
    // The column is hidden, not left out, so the column numbers stay the same for both kinds of
    // import.
    GridPreview->setColumnHidden(Account, !setup_.linesNameAccount);
    GridPreview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridPreview->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridPreview->verticalHeader()->hide();
    GridPreview->horizontalHeader()->setStretchLastSection(true);
    // A reason is shown whole: wrapped in its row, and in the tooltip of its cell.
    GridPreview->setWordWrap(true);
    GridPreview->setTextElideMode(Qt::ElideNone);
    connect(
        GridPreview->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column) {
            // Once the header has settled on the width: the rows are measured at it.
            if (column == Outcome)
                QMetaObject::invokeMethod(
                    this, [this] { GridPreview->resizeRowsToContents(); }, Qt::QueuedConnection);
        });
    layout->addWidget(GridPreview, 1);
    LblSummary = new QLabel(this);
    LblSummary->setObjectName(QStringLiteral("LblSummary"));
    LblSummary->setWordWrap(true);
    layout->addWidget(LblSummary);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    BtnImport = buttons->addButton(QStringLiteral("&Import"), QDialogButtonBox::AcceptRole);
    BtnImport->setObjectName(QStringLiteral("BtnImport"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    loading_ = true;
    for (ImportField f : {ImportField::Account, ImportField::Date, ImportField::Price,
                          ImportField::Shares, ImportField::Fee})
        if (QComboBox* box = all[static_cast<int>(f)].box)
            choose(box, guess.column(f));
    CKHeader->setChecked(guess.header);
    loading_ = false;
    // Connected only after the guessed values are in the controls, so that filling them does not
    // plan the file again.
    for (const auto& c : all)
        if (c.box)
            connect(c.box, &QComboBox::currentIndexChanged, this, [this] { Replan(); });
    connect(CKHeader, &QCheckBox::toggled, this, [this] { Replan(); });
    // The two radio buttons exclude each other, so this one toggles whenever the choice changes.
    // Connecting the other as well would plan twice for each click.
    connect(RBReplaceExisting, &QRadioButton::toggled, this, [this] { Replan(); });
    showPlan();
    resize(860, 680);
}

ExistingDates ImportDialog::existingDates() const {
    return RBReplaceExisting->isChecked() ? ExistingDates::Replace : ExistingDates::Skip;
}

// Reads the column numbers stored with the items, so -1 comes back for "none". A chooser without
// items yields 0, and without an account chooser the account keeps ImportMapping's default.
ImportMapping ImportDialog::mappingFromControls() const {
    ImportMapping m;
    if (CBAccount)
        m.account = CBAccount->currentData().toInt();
    m.date = CBDate->currentData().toInt();
    m.price = CBPrice->currentData().toInt();
    m.shares = CBShares->currentData().toInt();
    m.fee = CBFee->currentData().toInt();
    m.header = CKHeader->isChecked();
    return m;
}

// Plans anew from all the controls together, whichever of them changed, and replaces the old plan
// whole.
void ImportDialog::Replan() {
    if (loading_)
        return;
    plan_ = setup_.plan(mappingFromControls(), existingDates());
    showPlan();
}

void ImportDialog::showPlan() {
    const bool replace = existingDates() == ExistingDates::Replace;
    // Only the preview is cut to kPreviewRows; the plan keeps all its rows, and the summary and
    // the import work from those.
    const int shown = static_cast<int>(std::min<size_t>(plan_.rows.size(), kPreviewRows));
    GridPreview->setRowCount(shown);
    for (int row = 0; row < shown; ++row) {
        const PlannedEntry& e = plan_.rows[static_cast<size_t>(row)];
        const bool readable = e.fate != RowFate::Unreadable;
        QString outcome;
        // Left invalid for lines to be added, which then keep the table's normal text colour.
        QColor colour;
        switch (e.fate) {
        case RowFate::Add:
            outcome = QStringLiteral("added");
            break;
        case RowFate::Existing:
            outcome = (replace ? QStringLiteral("replaces the stored entry: ")
                               : QStringLiteral("skipped: ")) +
                      e.reason;
            colour = QColor(0, 0, 160);
            break;
        case RowFate::Unreadable:
            outcome = QStringLiteral("cannot be read: ") + e.reason;
            colour = QColor(176, 0, 0);
            break;
        }
        auto carried = [](const QString& text, bool isCarried) {
            return isCarried ? text + QStringLiteral(" (carried)") : text;
        };
        // Shows the matched code with the file's own text behind it when the two differ: a line
        // naming XYZ that was matched to account 12 reads "12 (XYZ)". With no match, or the same
        // text, the file's text stands alone.
        const QString account =
            e.code.isEmpty() || e.code == e.account
                ? CsvExcerpt(e.account, 20)
                : QStringLiteral("%1 (%2)").arg(e.code, CsvExcerpt(e.account, 20));
        // The cells stand in the order of the column numbers. An unreadable line shows only its
        // number, account and reason. The fee is held in ten-thousandths, so 125000 is shown as
        // 12.5 with two decimals.
        const QString cells[ColumnCount] = {
            QString::number(e.line),
            account,
            readable ? e.date.toString(QStringLiteral("MM/dd/yyyy")) : QString(),
            readable ? FormatAmount(e.price, 5) : QString(),
            readable ? carried(FormatAmount(e.shares, 5), e.sharesCarried) : QString(),
            readable ? FormatAmount(e.fee / 10000.0, 2) : QString(),
            outcome};
        for (int c = 0; c < ColumnCount; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // The account's tooltip has the file's whole text, which the cell cuts to 20
            // characters.
            if (c == Outcome || c == Account)
                item->setToolTip(c == Account ? e.account : cells[c]);
            if (colour.isValid())
                item->setForeground(colour);
            if (c == Line || c == Price || c == Shares || c == Fee)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            GridPreview->setItem(row, c, item);
        }
    }
    // The columns fit their values; the outcome takes the rest and its rows the lines it needs.
    for (int c = 0; c < Outcome; ++c)
        GridPreview->resizeColumnToContents(c);
    // Rows are measured after the columns, since the height of wrapped text depends on the width
    // it gets.
    GridPreview->resizeRowsToContents();
    const int added = plan_.count(RowFate::Add);
    const int existing = plan_.count(RowFate::Existing);
    const int unreadable = plan_.count(RowFate::Unreadable);
    LblSummary->setText(QStringLiteral("%1 to add, %2 with a date the account has (%3), %4 that "
                                       "cannot be read.")
                            .arg(added)
                            .arg(existing)
                            .arg(replace ? QStringLiteral("replacing") : QStringLiteral("skipped"))
                            .arg(unreadable) +
                        (added + existing + unreadable > shown
                             ? QStringLiteral(" The preview shows the first %1 lines.").arg(shown)
                             : QString()));
    // There must be something to store: when all the dates exist already, the button works only
    // with Replace chosen.
    BtnImport->setEnabled(added > 0 || (replace && existing > 0));
}

// No value means nothing was imported, whether the user gave up or an error came; an error has
// then already been shown, so the caller need not report it.
std::optional<ImportedPrices> ImportPricesFromFile(Database& db, Dialogs& dialogs,
                                                   QWidget* parent) {
    const QString fileName =
        dialogs.openFileName(parent, QStringLiteral("Import Prices"), QDir::homePath(),
                             QStringLiteral("CSV files (*.csv);;All files (*)"));
    if (fileName.isEmpty())
        return std::nullopt;
    try {
        // Made inside the try block because the constructor already plans, which works on the
        // database and may throw a StoreError.
        ImportDialog dialog(fileName, PriceImportSetup(db, fileName), parent);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        const ImportOutcome out = ApplyPriceImport(db, dialog.plan(), dialog.existingDates());
        if (!out.error.isEmpty()) {
            dialogs.error(parent, QStringLiteral("Nothing was imported: %1").arg(out.error));
            return std::nullopt;
        }
        // The first value tells whether stored data changed: 3 added and 1 replaced give true,
        // while lines that were only left out give false.
        return ImportedPrices{out.added + out.replaced > 0,
                              QStringLiteral("Prices imported: %1 added, %2 replaced, %3 left out.")
                                  .arg(out.added)
                                  .arg(out.replaced)
                                  .arg(out.skipped)};
    } catch (const StoreError& e) {
        dialogs.error(parent, e.text());
        return std::nullopt;
    }
}

} // namespace quor
