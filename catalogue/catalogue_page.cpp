// The "Custom Charts" page: the user's chart definitions.

#include "app/tformquor.h"

#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

using namespace quor;

void TFormQuor::BuildCustomChartsPage(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(8, 8, 10, 10);
    DBGChartsC = new QTableView(page);
    DBGChartsC->setObjectName(QStringLiteral("DBGChartsC"));
    DBGChartsC->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGChartsC->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGChartsC->verticalHeader()->setVisible(false);
    DBGChartsC->setAccessibleName(QStringLiteral("Custom charts"));
    layout->addWidget(DBGChartsC, 1);
}

// The custom chart list's row change; filled in with the custom chart editor.
void TFormQuor::DBGChartsCRowChanged(QObject*) {}

// The chart list's selection; filled in with the chart list.
void TFormQuor::LBChartsClick(QObject*) {}

// Draws the custom chart being edited; filled in with the custom chart editor.
void TFormQuor::BtnCustomChartClick(QObject*) {}
