#include "app/ExcelCleanerPage.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvl {

TExcelCleanerPage::TExcelCleanerPage(QWidget* parent) : QWidget(parent)
{
    setObjectName("pageExcel");
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(16, 14, 16, 10);
    v->setSpacing(10);
    labExcelTitle = new QLabel(this);
    labExcelTitle->setObjectName("labExcelTitle");
    labExcelTitle->setProperty("role", "intro");
    labExcelTitle->setWordWrap(true);
    v->addWidget(labExcelTitle);

    auto* box = new QGroupBox("Scan Criteria For Duplicate Records", this);
    box->setObjectName("grpCriteria_Excel");
    box->setProperty("role", "criteria");
    auto* g = new QGridLayout(box);
    g->setContentsMargins(12, 16, 12, 12);
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(8);
    g->addWidget(new QLabel("Excel File:", box), 0, 0);
    edtExcelFile = new QLineEdit(box);
    edtExcelFile->setObjectName("edtExcelFile");
    btnExcelFile = new QPushButton("...", box);
    btnExcelFile->setObjectName("btnExcelFile");
    btnExcelFile->setFixedWidth(36);
    g->addWidget(edtExcelFile, 0, 1);
    g->addWidget(btnExcelFile, 0, 2);
    g->addWidget(new QLabel("Sheet:", box), 1, 0);
    cmbSheet = new QComboBox(box);
    cmbSheet->setObjectName("cmbSheet");
    g->addWidget(cmbSheet, 1, 1, 1, 2);
    g->addWidget(new QLabel("Scan Field:", box), 2, 0, Qt::AlignTop);
    chklstField = new QListWidget(box);
    chklstField->setObjectName("chklstField");
    g->addWidget(chklstField, 2, 1, 1, 2);
    g->setColumnStretch(1, 1);
    v->addWidget(box, 1);
}

} // namespace kvl
