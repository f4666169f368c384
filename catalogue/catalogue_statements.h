#pragma once
// The catalogue folder's SQL statement for Qy1 (one line per entry), in one place; its outside
// value is a "?" mark, bound by the caller.

#include <QStringList>

namespace quor::catalogue_sql {

// The codes of a category's accounts, each once (category, '' for none).
extern const QStringList kCodesOfCategory;

} // namespace quor::catalogue_sql
