/*
 * Hands a window the same fake objects the test holds, so scripted answers and recorded calls stay
 * within the test's reach, and prints to a PDF file.
 */
#include "tests/support/fakes.h"
#include <QPageSize>

#include <QPageLayout>
#include <QPrinter>

namespace quor::test {

std::unique_ptr<QPrinter> PdfPrinter::makePrinter() {
    auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
    p->setOutputFormat(QPrinter::PdfFormat);
    p->setOutputFileName(path);
    if (paperSize)
        p->setPageSize(QPageSize(static_cast<QPageSize::PageSizeId>(*paperSize)));
    return p;
}

bool PdfPrinter::setup(QWidget*, QPrinter& printer) {
    ++setupCalls;
    if (chooseOrientation)
        printer.setPageOrientation(static_cast<QPageLayout::Orientation>(*chooseOrientation));
    return accept;
}

Seams TestSeams::make(const QString& programDir, const QString& pdfPath) {
    // Null until now and new on every call, so printer options are set after make().
    printer = std::make_shared<PdfPrinter>(pdfPath);
    Seams s;
    s.dialogs = dialogs;
    s.shell = shell;
    s.help = help;
    s.clock = clock;
    s.printer = printer;
    s.programDir = programDir;
    // Captures this object, which must outlive the seams.
    s.terminate = [this](int code) { terminateCodes.push_back(code); };
    return s;
}

} // namespace quor::test
