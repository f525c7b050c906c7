/*
 * Builds the Finish page: a two-column list of processed items with their status, and a Results
 * box holding the found, success and failure lines. ShowReport replaces the list and the three
 * lines from a FinishReport. It colours each status red or green according to
 * FinishReport::StatusRed, and the failure line according to the report's FailureLineRed.
 */
#include "app/FinishPage.h"

#include "results/FinishReport.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kvl {

TFinishPage::TFinishPage(QWidget* parent) : QWidget(parent)
{
    setObjectName("pageFinish");
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(12, 10, 12, 8);
    v->setSpacing(10);
    lstvFinish = new QTreeWidget(this);
    lstvFinish->setObjectName("lstvFinish");
    lstvFinish->setRootIsDecorated(false);
    lstvFinish->setUniformRowHeights(true);
    lstvFinish->setColumnCount(2);
    lstvFinish->setHeaderLabels({"File", "Status"});
    lstvFinish->headerItem()->setTextAlignment(1, Qt::AlignCenter);
    // The last section is not stretched, so the 520 and 120 pixel widths stay as set.
    lstvFinish->header()->setStretchLastSection(false);
    lstvFinish->header()->resizeSection(0, 520);
    lstvFinish->header()->resizeSection(1, 120);
    v->addWidget(lstvFinish, 1);

    grpResults = new QGroupBox("Results", this);
    grpResults->setObjectName("grpResults");
    auto* r = new QVBoxLayout(grpResults);
    r->setContentsMargins(14, 16, 14, 10);
    labFound = new QLabel(grpResults);
    labFound->setObjectName("labFound");
    labSuccess = new QLabel(grpResults);
    labSuccess->setObjectName("labSuccess");
    labFail = new QLabel(grpResults);
    labFail->setObjectName("labFail");
    r->addWidget(labFound);
    r->addWidget(labSuccess);
    r->addWidget(labFail);
    v->addWidget(grpResults);
}

// The same red is used for failed status cells in ShowReport.
void TFinishPage::SetFailureRed(bool red) { labFail->setStyleSheet(red ? "color: #D32F2F;" : "color: black;"); }

void TFinishPage::ShowReport(const FinishReport& report)
{
    // The list is cleared first, so a second report replaces the first instead of adding to it.
    lstvFinish->clear();
    for (const FinishRow& row : report.rows) {
        auto* item =
            new QTreeWidgetItem(lstvFinish, {QString::fromStdString(row.caption), QString::fromStdString(row.status)});
        item->setTextAlignment(1, Qt::AlignCenter);
        // A non-empty reason becomes the tooltip of both cells of the row.
        if (!row.reason.empty())
            for (int column : {0, 1})
                item->setToolTip(column, QString::fromStdString(row.reason));
        item->setForeground(1,
                            FinishReport::StatusRed(row.status) ? QColor(0xD3, 0x2F, 0x2F) : QColor(0x16, 0x9C, 0x5B));
    }
    labFound->setText(QString::fromStdString(report.foundLine));
    labSuccess->setText(QString::fromStdString(report.successLine));
    labFail->setText(QString::fromStdString(report.failureLine));
    SetFailureRed(report.FailureLineRed());
}

} // namespace kvl
