/*
 * Builds a sample folder in order (program directory, data folder, its entries, then the ini that
 * points at the data) and keeps it in a static map keyed by account count, so a later call with
 * the same count skips the work.
 */
#include "bench/sample_folders.h"

#include "core/settings.h"
#include "store/datafolder.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <map>
#include <memory>

namespace quor::bench {

const SampleFolder& SampleFolderFor(int accounts) {
    static std::map<int, std::unique_ptr<SampleFolder>> folders;
    // A size not asked for before gets a null pointer here, which triggers the build below.
    auto& f = folders[accounts];
    if (!f) {
        f = std::make_unique<SampleFolder>();
        QDir().mkpath(f->program());
        QString err = createDataFolder(f->data(), Settings::shipped().controlTablePassword);
        if (err.isEmpty()) {
            SampleOptions o;
            o.accounts = accounts;
            o.years = 20;
            o.seed = 11;
            o.end = QDate(2026, 11, 30);
            err = fillSampleData(f->data(), o);
        }
        if (!err.isEmpty())
            qFatal("cannot make the benchmark data: %s", qPrintable(err));
        QFile ini(f->program() + QStringLiteral("/QuorConnect.ini"));
        ini.open(QIODevice::WriteOnly);
        ini.write(QStringLiteral("[Connect]\nDataDir=%1\n").arg(f->data()).toUtf8());
    }
    return *f;
}

} // namespace quor::bench
