#pragma once
// What the account commands change beyond the account itself, without widgets.

#include <QString>
#include <functional>

namespace quor {

class Table;

// Rewrites the code list of every chart in `charts` (built-in and custom) through `rewrite`;
// a chart whose list comes back unchanged is not written.
void RewriteCodeLists(Table& charts, const std::function<QString(const QString&)>& rewrite);

} // namespace quor
