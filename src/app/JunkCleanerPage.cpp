/*
 * Builds the Junk Cleaner page and registers its scan. Six fixed categories are tick items,
 * numbered from 1 in list order. Junk types are masks with descriptions, and each one is added
 * ticked. The link opens the add-junk dialog, whose list replaces the type rows. Before the scan,
 * the ticked masks go to FilterList and ScanCase is set to 10; the scan then hides the Pause
 * button and runs ScanJunk with the ticked category numbers, the process environment and the
 * form's drives.
 */
#include "app/JunkCleanerPage.h"

#include "app/MainWindow.h"
#include "app/ScanProcessPage.h"
#include "tools/junk/JunkScan.h"
#include "tools/junk/ui/AddJunkDialog.h"
#include "widgets/LinkLabelWidget.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kvl {

TJunkCleanerPage::TJunkCleanerPage(QWidget* parent) : QWidget(parent)
{
    setObjectName("pageJunk");
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(16, 14, 16, 10);
    auto* box = new QGroupBox("Scan Criteria For Junk File", this);
    box->setObjectName("grpCriteria_Junk");
    box->setProperty("role", "criteria");
    auto* b = new QVBoxLayout(box);
    b->setContentsMargins(12, 16, 12, 12);
    b->setSpacing(8);
    auto* basic = new QLabel("Basic Options", box);
    basic->setProperty("role", "heading");
    b->addWidget(basic);
    chklstJunk = new QListWidget(box);
    chklstJunk->setObjectName("chklstJunk");
    chklstJunk->setFlow(QListView::TopToBottom);
    chklstJunk->setWrapping(true);
    chklstJunk->setResizeMode(QListView::Adjust);
    // Items flow downward in fixed 240 by 24 cells and wrap into the next 240-pixel column.
    chklstJunk->setGridSize(QSize(240, 24));
    chklstJunk->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chklstJunk->setFixedHeight(3 * 24 + 8); // three rows: two columns
    // The caption order sets the category numbers, from 1 for the first caption to 6 for the last;
    // TickCategories and TickedCategories both depend on this order.
    for (const char* caption : {"Temporary internet files", "Empty recent documents", "Empty the recycle bin",
                                "Temporary directory", "Internet history", "Internet cache"}) {
        auto* item = new QListWidgetItem(caption, chklstJunk);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    b->addWidget(chklstJunk);
    // A running browser keeps its history and cache: their rows would fail.
    labBrowserNote = new QLabel("Please close your web browsers before you clean their history and cache.", box);
    labBrowserNote->setObjectName("labBrowserNote");
    b->addWidget(labBrowserNote);
    auto* types = new QLabel("Junk File Type (Must select the driver or directory)", box);
    types->setProperty("role", "heading");
    b->addWidget(types);
    lvJunkType = new QTreeWidget(box);
    lvJunkType->setObjectName("lvJunkType");
    lvJunkType->setRootIsDecorated(false);
    lvJunkType->setHeaderLabels({"Type", "Description"});
    lvJunkType->header()->resizeSection(0, 100);
    lvJunkType->header()->resizeSection(1, 250);
    b->addWidget(lvJunkType, 1);
    // "&&" in the stored caption shows as one ampersand.
    labJunkType = new TLinkLabel("Add Type & Delete Type", "labJunkType", box);
    b->addWidget(labJunkType, 0, Qt::AlignLeft);
    v->addWidget(box, 1);
}

void TJunkCleanerPage::TickCategories(const std::set<int>& numbers)
{
    for (int i = 0; i < chklstJunk->count(); ++i)
        chklstJunk->item(i)->setCheckState(numbers.count(i + 1) ? Qt::Checked : Qt::Unchecked);
}

void TJunkCleanerPage::SetJunkTypes(const std::vector<JunkType>& types)
{
    // All type rows are replaced, and each new row starts ticked.
    lvJunkType->clear();
    for (const JunkType& type : types) {
        auto* item = new QTreeWidgetItem(lvJunkType,
                                         {QString::fromStdString(type.mask), QString::fromStdString(type.description)});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Checked);
    }
}

std::vector<std::string> TJunkCleanerPage::TickedJunkTypes() const
{
    std::vector<std::string> masks;
    for (int i = 0; i < lvJunkType->topLevelItemCount(); ++i)
        if (lvJunkType->topLevelItem(i)->checkState(0) == Qt::Checked)
            masks.push_back(lvJunkType->topLevelItem(i)->text(0).toStdString());
    return masks;
}

std::vector<int> TJunkCleanerPage::TickedCategories() const
{
    std::vector<int> numbers;
    for (int i = 0; i < chklstJunk->count(); ++i)
        if (chklstJunk->item(i)->checkState() == Qt::Checked)
            numbers.push_back(i + 1);
    return numbers;
}

void ConnectJunkRun(TDeleteDuplicatesForm& form)
{
    TDeleteDuplicatesForm* f = &form;
    TJunkCleanerPage* page = form.junkPage;
    QObject::connect(page->labJunkType, &TLinkLabel::clicked, page, [f, page] {
        // The dialog's callback replaces the type rows with the types it passes back.
        ShowAddJunkDialog(f, [page](const std::vector<JunkType>& types) { page->SetJunkTypes(types); });
    });
    form.SetToolScan(soJunk, {[f, page] {
                                  // The ticked masks are read when Scan Now runs, not when the
                                  // steps are connected.
                                  f->State().FilterList = page->TickedJunkTypes();
                                  f->State().ScanCase = 10;
                                  return true;
                              },
                              [f, page] {
                                  f->Run().ShowPauseButton(false);
                                  ScanJunk(f->State(), f->Run(), page->TickedCategories(),
                                           JunkEnvironment::FromProcess(), f->Drives());
                              }});
}

} // namespace kvl
