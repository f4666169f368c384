#pragma once
// Statement day: a new entry for many accounts on one date. Loading gives every open account of
// a list with its latest entry and the values Add would prefill (that entry's price and shares,
// fee 0); saving posts one entry per row the user changed, all in one transaction with the entry
// editor's rules, and sets the values of the accounts it touched. No widgets here.

#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

namespace quor {

class Database;

// The last day of the month before `today`, or `today` itself when it is a month's last day.
QDate StatementDayDefaultDate(const QDate& today);

struct StatementRow {
    QString code;
    QString name;
    QString category;
    QDate latestDate; // null when the account has no entry
    double latestPrice = 0;
    double latestShares = 0;
    // The new entry: prefilled as Add prefills it, then as the user typed it.
    double price = 0;
    double shares = 0;
    qint64 fee = 0; // ten-thousandths, as the store keeps it
    // Only rows the user changed are posted.
    bool changed = false;
    // The account's entry on the statement date is overwritten instead of refused.
    bool replace = false;
};

// The open accounts (no close date) among `codes`, in that order, each once; codes that name no
// account or a closed one are left out.
std::vector<StatementRow> LoadStatementRows(Database& db, const QStringList& codes);

// Rows read again (after a price import) keep what the user typed: each row whose account has a
// changed row in `typed` takes its new price, shares, fee and Replace choice and stays changed.
void KeepTypedValues(std::vector<StatementRow>& fresh, const std::vector<StatementRow>& typed);

// The accounts of `rows` that already have an entry on `date`. The rows' latest entries must be
// as the store holds them (rows as LoadStatementRows read them, with nothing written since): an
// account has no entry after its latest one, so only the accounts whose latest entry is later
// than `date` are looked up.
QSet<QString> AccountsWithEntryOn(Database& db, const QDate& date,
                                  const std::vector<StatementRow>& rows);

struct StatementRefusal {
    int row = 0; // index into the rows handed to the save
    QString code;
    QString reason; // a sentence for the user
};

struct StatementSaveResult {
    int added = 0;
    int replaced = 0;
    int skipped = 0; // rows the user left unchanged
    // Rows that cannot be posted; when there is any, nothing was saved.
    std::vector<StatementRefusal> refused;
    // A store error that undid the save (nothing was saved).
    QString error;
    bool saved() const { return refused.empty() && error.isEmpty(); }
};

// Posts one entry on `date` for every changed row, in one transaction: all of them or, when any
// row is refused (a value the entry editor would not take, an entry on that date without
// replace, an account that is gone or closed, an account listed twice) or the store fails,
// none. The values (AValue) of the accounts written are recomputed in the same transaction.
StatementSaveResult SaveStatementDay(Database& db, const QDate& date,
                                     const std::vector<StatementRow>& rows);

// Sets each account's value from its latest entry, as the valuation does (0 when closed or
// without entries). Runs inside the caller's transaction when there is one.
void RecomputeAccountValues(Database& db, const QStringList& codes);

} // namespace quor
