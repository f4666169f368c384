#pragma once
// The account list's and editor's rules that need no widget: the list's order text, new account
// codes, code-list rewrites, and the quote page address.

#include <QString>
#include <QStringList>
#include <functional>

namespace quor {

// The ORDER BY text for a sort on `field`: the sort column in its direction, then the tie-break
// columns always ascending. An unknown field keeps `previous`.
QString AccountsOrderText(const QString& field, bool ascending, const QString& previous);

// The ORDER BY text with codes and categories compared without regard to case, directions
// kept; each code term is followed by its exact form, which only orders codes equal but for
// case.
QString CaselessOrder(const QString& order);

// "New", then "New 1", "New 2", ...: the first code `exists` does not know.
QString NextNewAccountCode(const std::function<bool(const QString&)>& exists);

// A chart's code list: one code per line, each line ended by CR LF.
QStringList CodeListLines(const QString& memo);
QString CodeListText(const QStringList& lines);
// Every line exactly equal to `from` becomes `to`; order and other lines kept.
QString RenameInCodeList(const QString& memo, const QString& from, const QString& to);
// Every line exactly equal to `code` goes; `sorted` sorts the remaining lines as a sorted list
// box would.
QString RemoveFromCodeList(const QString& memo, const QString& code, bool sorted);

// The quote page for a market symbol and account type ("S", "F", "O"); the home page when the
// symbol is empty.
QString QuotePageAddress(const QString& homePage, const QString& baseAddress, const QString& ticker,
                         const QString& type);

} // namespace quor
