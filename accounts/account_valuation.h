#pragma once
// The value recomputation's batch, no widgets: every listed account's value from its latest
// entry, written in one transaction. The Accounts page shows what it wrote.

#include <vector>

namespace quor {

class Database;
class Query;

struct ListedValues {
    // What was written, by row of the list.
    struct Written {
        int row = 0;
        double value = 0;
    };
    std::vector<Written> written;
    // The open accounts' values added up: the overall value.
    long double total = 0;
};

// For each row of the account list (its columns ACode, ACloseDate and AValue): an open account
// takes its latest entry's value, or 0 without an entry; a closed account takes 0, written only
// where its value is not 0 already. One indexed lookup and one write per account, in one
// deferred transaction, so only the accounts' file takes part in the commit.
ListedValues WriteListedValues(Database& db, const Query& list);

} // namespace quor
