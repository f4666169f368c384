/*
 * Passes the CuCode text of each chart row through a caller's function in one walk, which leaves
 * the table's cursor at its end.
 */
#include "accounts/account_data.h"

#include "store/table.h"

namespace quor {

void RewriteCodeLists(Table& charts, const std::function<QString(const QString&)>& rewrite) {
    for (charts.first(); !charts.eof(); charts.next()) {
        const QString before = charts.asString(QStringLiteral("CuCode"));
        const QString after = rewrite(before);
        if (after == before)
            continue;
        charts.edit();
        charts.setValue(QStringLiteral("CuCode"), after);
        charts.post();
    }
}

} // namespace quor
