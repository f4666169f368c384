#pragma once
// Every account and category of the data folder in one sorted order, so that a series keeps its
// colour in every chart: an account takes the palette colour of its place among all account
// codes, a category the one of its place among all categories. The order depends only on the
// names, never on the order they were read in, so the colours stay the same from run to run.

#include <QColor>
#include <QHash>
#include <QString>
#include <QStringList>

namespace quor {

class ChartIdentities {
public:
    void addAccount(const QString& code, const QString& name, const QString& category);
    // Sorts what was added; call once after the last add.
    void finish();

    // The colour of a series or slice labelled with an account code (byAccount) or a category;
    // a label not found there is looked for in the other list; invalid when in neither.
    QColor colorOf(const QString& label, bool byAccount) const;
    // The account's name for a code; empty for anything else.
    QString nameOf(const QString& code) const { return names_.value(code); }
    // "CODE — Name", or the code alone when the account has no name.
    QString codeAndName(const QString& code) const;

private:
    static int placeIn(const QStringList& sorted, const QString& label);
    QStringList codes_, categories_;
    QHash<QString, QString> names_;
};

} // namespace quor
