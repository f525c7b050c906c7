/*
 * Holds the list of paths to wipe as a two-column tree (path, then "File" or "Folder") with a tick
 * on each row, and plugs the erase into the window's Scan Now. Each link click and column sort
 * makes the same round trip: Items reads the rows into an EraseList, a function from the
 * secure-erase layer edits that list, and SetItems rebuilds the tree from it. The erase run hides
 * the scanning page's gauge and remaining time, hands the rows to EraseSelected, shows the report
 * on the Finish page, and then shows the hidden widgets again.
 */
#include "app/PulverizerPage.h"

#include "app/FinishPage.h"
#include "app/MainWindow.h"
#include "app/ScanProcessPage.h"
#include "core/Dialogs.h"
#include "widgets/LinkLabelWidget.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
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
    lstvErase->header()->setSectionsClickable(true);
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

    connect(labAddFiles, &TLinkLabel::clicked, this, &TPulverizerPage::AddEraseFilesClick);
    connect(labAddFolder, &TLinkLabel::clicked, this, &TPulverizerPage::AddEraseFolderClick);
    connect(labRemoveItem, &TLinkLabel::clicked, this, &TPulverizerPage::RemoveEraseItemsClick);
    // Header clicks sort through SortByColumn instead of the tree's own sorting, so the new order
    // is kept in the EraseList that is written back.
    connect(lstvErase->header(), &QHeaderView::sectionClicked, this, &TPulverizerPage::SortByColumn);
}

EraseList TPulverizerPage::Items() const
{
    EraseList items;
    for (int i = 0; i < lstvErase->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = lstvErase->topLevelItem(i);
        // The type is read back from the shown text, so "Folder" must match the label AddRow
        // writes, and any other text counts as a file.
        items.push_back({row->text(0).toStdString(), row->text(1) == "Folder", row->checkState(0) == Qt::Checked});
    }
    return items;
}

void TPulverizerPage::SetItems(const EraseList& items)
{
    lstvErase->clear();
    for (const EraseItem& item : items) {
        AddRow(QString::fromStdString(item.path), item.folder);
        // AddRow always ticks a new row, so only unticked items need a second step, applied to the
        // row just appended at the end.
        if (!item.ticked)
            lstvErase->topLevelItem(lstvErase->topLevelItemCount() - 1)->setCheckState(0, Qt::Unchecked);
    }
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
    // Walks backward so that taking row i does not shift the indexes still to be visited.
    for (int i = lstvErase->topLevelItemCount() - 1; i >= 0; --i)
        if (lstvErase->topLevelItem(i)->checkState(0) == Qt::Checked)
            delete lstvErase->takeTopLevelItem(i);
}

void TPulverizerPage::AddEraseFilesClick()
{
    std::vector<std::string> chosen = Dialogs().OpenFileNames("", "All Type (*);;XLS (*.xls)", "");
    // An empty choice, such as a cancelled dialog, leaves the list untouched.
    if (chosen.empty())
        return;
    EraseList items = Items();
    AddEraseFiles(items, chosen);
    SetItems(items);
}

void TPulverizerPage::AddEraseFolderClick()
{
    std::string folder = Dialogs().BrowseForFolder("", "Please select the folder to wipe...");
    EraseList items = Items();
    // The tree is rebuilt only when AddEraseFolder reports that it changed the list; otherwise the
    // rows and their ticks stay as they are.
    if (AddEraseFolder(items, folder))
        SetItems(items);
}

void TPulverizerPage::RemoveEraseItemsClick()
{
    EraseList items = Items();
    RemoveEraseItems(items);
    SetItems(items);
}

void TPulverizerPage::SortByColumn(int column)
{
    EraseList items = Items();
    SortEraseList(items, column);
    SetItems(items);
}

// The first function asks for confirmation over the current rows, and the second does the erase.
// Both capture the form's address, so the form must outlive this registration.
void ConnectEraseRun(TDeleteDuplicatesForm& form)
{
    TDeleteDuplicatesForm* f = &form;
    form.SetToolScan(soPulverizer, {[f] { return ConfirmErase(f->pulverizerPage->Items()); },
                                    [f] {
                                        // An erase has no gauge and no remaining time.
                                        TScanProcessPage* scan = f->scanPage;
                                        // The caption has no member of its own, so it is looked up
                                        // by object name, and the null checks below cover a page
                                        // without it.
                                        QWidget* remainingCaption = scan->findChild<QWidget*>("labRemainingCaption");
                                        for (QWidget* w : {static_cast<QWidget*>(scan->pbScan),
                                                           static_cast<QWidget*>(scan->labRemaining), remainingCaption})
                                            if (w)
                                                w->hide();
                                        EraseHooks hooks;
                                        // Inside one file only painting goes on.
                                        hooks.paint = [] {
                                            // User input is excluded so that clicks cannot start
                                            // other actions while a file is being erased; only
                                            // repaints and other queued events run.
                                            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                                        };
                                        FinishReport report;
                                        // The window's run control goes to EraseSelected together
                                        // with the rows. The report it fills is then shown on the
                                        // Finish page.
                                        EraseSelected(f->pulverizerPage->Items(), f->Run(), report, hooks);
                                        f->finishPage->ShowReport(report);
                                        // The other tools' runs show them again.
                                        for (QWidget* w : {static_cast<QWidget*>(scan->pbScan),
                                                           static_cast<QWidget*>(scan->labRemaining), remainingCaption})
                                            if (w)
                                                w->show();
                                    }});
}

} // namespace kvl
