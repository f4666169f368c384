/*
 * Builds and rewrites plain strings for the account pages, without touching a widget or the
 * database. A sort choice passes through two steps: AccountsOrderText names the columns, and
 * CaselessOrder later adds the collations when the list's statement is put together. The code-list
 * functions split a memo into lines, change them and join them again, so a rewritten memo comes
 * back with uniform line ends.
 */
#include "accounts/account_rules.h"

#include <algorithm>

namespace quor {

// A descending value sort gives "AValue  Desc, AName, ACode"; the doubled space is harmless in
// SQL. ACode needs no tie-break of its own.
QString AccountsOrderText(const QString& field, bool ascending, const QString& previous) {
    const QString dir = ascending ? QString() : QStringLiteral(" Desc");
    if (field == QLatin1String("ACode"))
        return QStringLiteral("ACode") + dir;
    if (field == QLatin1String("AName"))
        return QStringLiteral("AName ") + dir + QStringLiteral(", ACode");
    if (field == QLatin1String("ACoName") || field == QLatin1String("ACategory") ||
        field == QLatin1String("AValue"))
        return field + QLatin1Char(' ') + dir + QStringLiteral(", AName, ACode");
    return previous;
}

QString CaselessOrder(const QString& order) {
    // Names and companies compare without regard to case in the table itself; codes and
    // categories are stored exactly as typed, so they take the caseless order here, and codes
    // that differ only in case ("a", "A") still follow each other in one fixed order.
    QStringList terms;
    for (const QString& term : order.split(QLatin1Char(','))) {
        const QString t = term.trimmed();
        const qsizetype gap = t.indexOf(QLatin1Char(' '));
        const QString column = gap < 0 ? t : t.left(gap);
        // The rest keeps its leading space, and the collation goes in front of it because SQL
        // wants COLLATE before the direction: "ACode Desc" becomes "ACode COLLATE NOCASE Desc,
        // ACode Desc".
        const QString rest = gap < 0 ? QString() : t.mid(gap);
        if (column == QLatin1String("ACode")) {
            terms << column + QStringLiteral(" COLLATE NOCASE") + rest << t;
        } else if (column == QLatin1String("ACategory")) {
            terms << column + QStringLiteral(" COLLATE NOCASE") + rest;
        } else {
            terms << t;
        }
    }
    return terms.join(QStringLiteral(", "));
}

QString NextNewAccountCode(const std::function<bool(const QString&)>& exists) {
    QString code = QStringLiteral("New");
    // With "New" and "New 1" taken, the loop tries both and returns "New 2". It ends only when
    // `exists` answers false.
    for (int counter = 1; exists(code); ++counter)
        code = QStringLiteral("New %1").arg(counter);
    return code;
}

QStringList CodeListLines(const QString& memo) {
    QString text = memo;
    // CR LF pairs are replaced before lone CRs; the other way round each pair would count as two
    // line ends.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    // The last line end leaves one empty piece, which is not a line. Only that one goes, so blank
    // lines inside the list survive, and an empty memo gives no lines.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString CodeListText(const QStringList& lines) {
    QString out;
    for (const QString& l : lines)
        out += l + QStringLiteral("\r\n");
    return out;
}

// Line ends are made uniform even when nothing matches: "A\nB" comes back as "A\r\nB\r\n".
QString RenameInCodeList(const QString& memo, const QString& from, const QString& to) {
    QStringList lines = CodeListLines(memo);
    for (QString& l : lines)
        if (l == from)
            l = to;
    return CodeListText(lines);
}

QString RemoveFromCodeList(const QString& memo, const QString& code, bool sorted) {
    QStringList lines = CodeListLines(memo);
    // The stable sort keeps codes that differ only in case in their former order: "b", "A", "B"
    // without "A" leaves "b", "B".
    if (sorted)
        std::stable_sort(lines.begin(), lines.end(), [](const QString& a, const QString& b) {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        });
    lines.removeIf([&](const QString& l) { return l == code; });
    return CodeListText(lines);
}

QString QuotePageAddress(const QString& homePage, const QString& baseAddress, const QString& ticker,
                         const QString& type) {
    if (ticker.isEmpty())
        return homePage;
    // Only the first letter of the type counts, in upper case; another type leaves the mode empty.
    QString mode;
    if (type.startsWith(QLatin1Char('F')))
        mode = QStringLiteral("fund");
    else if (type.startsWith(QLatin1Char('O')))
        mode = QStringLiteral("options");
    else if (type.startsWith(QLatin1Char('S')))
        mode = QStringLiteral("stock");
    return baseAddress + QStringLiteral("quote.dll?page=quick&mode=") + mode +
           QStringLiteral("&symbol=") + ticker;
}

} // namespace quor
