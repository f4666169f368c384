#pragma once
// The returns window: the returns table of the chart shown, the returns from the start to every
// period end and each period's value change split into money in and market gain, drawn by the
// chart renderer; copy, CSV, print and PDF. It is thin over ComputeReturns.

#include "charts/chartidentity.h"
#include "core/seams.h"
#include "returns/returns.h"

#include <QDialog>
#include <memory>

namespace quor {

// What the window shows and where it writes.
struct ReturnsWindowInput {
    ChartRequest request;
    EntriesRead read;
    QString title; // the chart's title
    bool view3D = true;
    std::shared_ptr<Dialogs> dialogs;
    std::shared_ptr<PrinterSeam> printer;
    QString dataDir;      // never written into by an export
    QString footerNotice; // at the foot of a printed page
};

struct ReturnsWindowPrivate;
struct AppState;

class ReturnsWindow : public QDialog {
public:
    ReturnsWindow(QWidget* parent, ReturnsWindowInput input);
    ~ReturnsWindow() override;

    const ReturnsTable& table() const;
    // The row whose returns the charts draw (the total at first); selecting a row picks it.
    const ReturnsRow& chartedRow() const;

    void copyTable();
    void exportCsv();
    void print();
    void exportPdf();
    void setView3D(bool on);

private:
    void build();
    void drawCharts(const ReturnsRow& row, bool total);
    std::unique_ptr<ReturnsWindowPrivate> d_;
};

// Opens the returns window over `request` (the chart shown, titled `title`), its entries read
// once through the window's connection. The window is modal, so the data stays as its figures
// were read while it is open.
void OpenReturnsWindow(QWidget* parent, AppState& state, const ChartRequest& request,
                       const QString& title, bool view3D);

} // namespace quor
