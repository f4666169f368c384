// The returns table as CSV, with the program's CSV rules.

#include "returns/returns.h"

#include "backup/csv.h"

#include <QDir>
#include <QSaveFile>
#include <cmath>

namespace quor {

namespace {

// Turns a computed returns table into CSV bytes and saves them to disk. Each row becomes a list of
// nine texts, money with two decimals and returns with ten, and the total passes through the same
// conversion as the series rows. The finished text is built in memory before it is written.
QString moneyText(double v) {
    // A sum of nothing reads 0.00, never -0.00.
    return QString::number(std::fabs(v) < 0.005 ? 0.0 : v, 'f', 2);
}

// NaN and infinity both give an empty field.
QString returnText(double v) {
    return std::isfinite(v) ? QString::number(v, 'f', 10) : QString();
}

QStringList recordOf(const ReturnsRow& row) {
    const ReturnsFigures& f = row.figures;
    // The order must match the header list in ReturnsCsv, since nothing else ties a value to its
    // column name.
    return {NeutraliseCsvText(row.series),
            moneyText(f.startValue),
            moneyText(f.moneyIn),
            moneyText(f.fees),
            moneyText(f.endValue),
            moneyText(f.gain),
            returnText(f.twr),
            returnText(f.twrPerYear),
            returnText(f.mwrPerYear)};
}

} // namespace

QByteArray ReturnsCsv(const ReturnsTable& table) {
    std::vector<QStringList> records;
    records.push_back({QStringLiteral("series"), QStringLiteral("start_value"),
                       QStringLiteral("money_in"), QStringLiteral("fees"),
                       QStringLiteral("end_value"), QStringLiteral("gain"), QStringLiteral("twr"),
                       QStringLiteral("twr_per_year"), QStringLiteral("mwr_per_year")});
    for (const ReturnsRow& row : table.rows)
        records.push_back(recordOf(row));
    records.push_back(recordOf(table.total));
    return CsvText(records);
}

QString WriteReturnsCsv(const ReturnsTable& table, const QString& path) {
    QSaveFile out(path);
    const QByteArray csv = ReturnsCsv(table);
    // The order matters: commit, which puts the new file in place, is reached only after a
    // complete write. Leaving earlier discards the temporary file.
    if (!out.open(QIODevice::WriteOnly) || out.write(csv) != csv.size() || !out.commit())
        return QStringLiteral("Could not write \"%1\": %2")
            .arg(QDir::toNativeSeparators(path), out.errorString());
    return {};
}

} // namespace quor
