/*
 * Supplies the query text for the account codes of one category.
 */
#include "catalogue/catalogue_statements.h"

namespace quor::catalogue_sql {

// ifnull turns a NULL category into '', so one bound value finds both.
const QStringList kCodesOfCategory{QStringLiteral("Select distinct ACode from Accts"),
                                   QStringLiteral("Where ifnull(ACategory, '') = ?")};

} // namespace quor::catalogue_sql
