#include "app/PulverizerPage.h"

#include "app/LinkLabelWidget.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kvl {

TPulverizerPage::TPulverizerPage(QWidget* parent) : QWidget(parent)
{
    setObjectName("pagePulverizer");
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(16, 14, 16, 10);
    v->setSpacing(10);
    labEraseHint = new QLabel(this);
    labEraseHint->setObjectName("labEraseHint");
    labEraseHint->setProperty("role", "warning");
    labEraseHint->setWordWrap(true);
    v->addWidget(labEraseHint);

    lstvErase = new QTreeWidget(this);
    lstvErase->setObjectName("lstvErase");
    lstvErase->setRootIsDecorated(false);
    lstvErase->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstvErase->setHeaderLabels({"File/Path", "Type"});
    lstvErase->header()->setStretchLastSection(false);
    lstvErase->header()->resizeSection(0, 550);
    lstvErase->header()->resizeSection(1, 60);
    v->addWidget(lstvErase, 1);

    auto* links = new QHBoxLayout;
    links->setSpacing(18);
    labAddFiles = new TLinkLabel("Add Files", "labAddFiles", this);
    labAddFolder = new TLinkLabel("Add Folder", "labAddFolder", this);
    labRemoveItem = new TLinkLabel("Remove Item", "labRemoveItem", this);
    links->addWidget(labAddFiles);
    links->addWidget(labAddFolder);
    links->addWidget(labRemoveItem);
    links->addStretch(1);
    v->addLayout(links);
}

void TPulverizerPage::AddRow(const QString& path, bool folder)
{
    auto* item = new QTreeWidgetItem(lstvErase, {path, folder ? "Folder" : "File"});
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Checked);
}

int TPulverizerPage::TickedCount() const
{
    int n = 0;
    for (int i = 0; i < lstvErase->topLevelItemCount(); ++i)
        n += lstvErase->topLevelItem(i)->checkState(0) == Qt::Checked;
    return n;
}

void TPulverizerPage::RemoveTickedRows()
{
    for (int i = lstvErase->topLevelItemCount() - 1; i >= 0; --i)
        if (lstvErase->topLevelItem(i)->checkState(0) == Qt::Checked)
            delete lstvErase->takeTopLevelItem(i);
}

} // namespace kvl
