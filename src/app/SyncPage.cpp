/*
 * Builds the synchronise page and carries it through its stages: choosing folders, comparing them
 * (CompareFolders, reached from Scan Now through SetToolScan), acting on selected rows from the
 * action bar, and syncing from the sync bar. comparison_ holds the two folders and the comparison
 * result; Rebuild turns that result into model rows through RebuildView with a view filter. The
 * main window's buttons come in through SetButtons from ConnectSyncTool, and each stage shows or
 * hides them. syncing_ blocks Rebuild and ShowFolderChoice while SyncNow walks the rows and pumps
 * events, because either one would replace the rows being walked.
 */
#include "app/SyncPage.h"

#include "app/MainWindow.h"
#include "core/Dialogs.h"
#include "platform/TextCase.h"
#include "tools/sync/ui/FileCommandDialog.h"
#include "tools/sync/ui/FileCompareWindow.h"
#include "tools/sync/ui/SyncTreeModel.h"
#include "widgets/LinkLabelWidget.h"
#include "widgets/PictureButtonWidget.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace kvl {

namespace {

// A double click in a folder edit opens the picker, as its button does.
class DoubleClickFilter : public QObject {
public:
    // The filter is parented to the watched edit, so it is destroyed together with the edit.
    DoubleClickFilter(QObject* parent, std::function<void()> onDoubleClick)
        : QObject(parent), onDoubleClick_(std::move(onDoubleClick))
    {
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Returning true consumes the double click, so the edit does not also select a word; every
        // other event passes through unchanged.
        if (event->type() == QEvent::MouseButtonDblClick) {
            onDoubleClick_();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> onDoubleClick_;
};

// Null entries are skipped because buttons_ holds nullptr for any button that SetButtons has not
// supplied.
void ShowAll(std::initializer_list<QWidget*> widgets, bool visible)
{
    for (QWidget* w : widgets)
        if (w)
            w->setVisible(visible);
}

} // namespace

TSyncPage::TSyncPage(QWidget* parent) : QWidget(parent)
{
    setObjectName("pageSync");
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(16, 14, 16, 10);
    v->setSpacing(10);

    panFolderChoice = new QWidget(this);
    panFolderChoice->setObjectName("panFolderChoice");
    auto* g = new QGridLayout(panFolderChoice);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(8);
    // e and b are references to the page's member pointers, so each call fills those fields;
    // target copies the pointer for the lambdas, because the reference parameter does not outlive
    // the call.
    auto folderRow = [&](int row, const char* caption, const char* edit, const char* button, const char* hint,
                         QLineEdit*& e, QPushButton*& b) {
        g->addWidget(new QLabel(caption, panFolderChoice), row, 0);
        e = new QLineEdit(panFolderChoice);
        e->setObjectName(edit);
        b = new QPushButton("...", panFolderChoice);
        b->setObjectName(button);
        b->setToolTip(hint);
        b->setFixedWidth(36);
        g->addWidget(e, row, 1);
        g->addWidget(b, row, 2);
        QLineEdit* target = e;
        connect(b, &QPushButton::clicked, this, [this, target] { Browse(target); });
        e->installEventFilter(new DoubleClickFilter(e, [this, target] { Browse(target); }));
    };
    folderRow(0, "Left Folder", "edtLeftFolder", "btnLeftFolder", "Click me to open left folder", edtLeftFolder,
              btnLeftFolder);
    folderRow(1, "Right Folder", "edtRightFolder", "btnRightFolder", "Click me to open right folder", edtRightFolder,
              btnRightFolder);
    v->addWidget(panFolderChoice);

    tvSync = new QTreeView(this);
    tvSync->setObjectName("tvSync");
    model = new TSyncTreeModel(tvSync);
    tvSync->setModel(model);
    tvSync->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tvSync->setSelectionBehavior(QAbstractItemView::SelectRows);
    tvSync->setAllColumnsShowFocus(true);
    tvSync->setUniformRowHeights(true);
    tvSync->header()->setSectionsMovable(true);
    // Starting widths for the first six columns; the user may reorder the sections afterwards.
    const int widths[] = {200, 120, 70, 60, 120, 70};
    for (int i = 0; i < 6; ++i)
        tvSync->header()->resizeSection(i, widths[i]);
    v->addWidget(tvSync, 1);

    panSyncBottom = new QWidget(this);
    panSyncBottom->setObjectName("panSyncBottom");
    auto* b = new QVBoxLayout(panSyncBottom);
    b->setContentsMargins(0, 0, 0, 0);

    panActionBar = new QWidget(panSyncBottom);
    panActionBar->setObjectName("panActionBar");
    auto* a = new QVBoxLayout(panActionBar);
    a->setContentsMargins(0, 0, 0, 0);
    auto* legend = new QHBoxLayout;
    legend->addWidget(new QLabel("Icons Help : Left File DateTime Vs Right File Datetime :", panActionBar));
    // The legend shows the same icons the tree uses, each with its meaning as a tooltip.
    for (auto [icon, text] : {std::pair{int(siSame), "same"}, std::pair{int(siToLeft), "copy to the left"},
                              std::pair{int(siToRight), "copy to the right"}, std::pair{int(siFailed), "failed"}}) {
        auto* picture = new QLabel(panActionBar);
        picture->setPixmap(TSyncTreeModel::Icon(icon).pixmap(16, 16));
        picture->setToolTip(text);
        legend->addWidget(picture);
    }
    legend->addStretch(1);
    a->addLayout(legend);
    auto* links = new QHBoxLayout;
    // op and side are captured by value, so each of the six links calls SideAction with its own
    // pair.
    auto link = [&](const char* text, const char* name, FileOperation op, SyncSide side) {
        auto* l = new TLinkLabel(text, name, panActionBar);
        links->addWidget(l);
        connect(l, &TLinkLabel::clicked, this, [this, op, side] { SideAction(op, side); });
        return l;
    };
    links->addWidget(new QLabel("Left File :", panActionBar));
    labLeftCopy = link("Copy", "labLeftCopy", FileOperation::Copy, SyncSide::Left);
    labLeftMove = link("Move", "labLeftMove", FileOperation::Move, SyncSide::Left);
    labLeftDelete = link("Delete", "labLeftDelete", FileOperation::Delete, SyncSide::Left);
    links->addSpacing(30);
    links->addWidget(new QLabel("Right File :", panActionBar));
    labRightCopy = link("Copy", "labRightCopy", FileOperation::Copy, SyncSide::Right);
    labRightMove = link("Move", "labRightMove", FileOperation::Move, SyncSide::Right);
    labRightDelete = link("Delete", "labRightDelete", FileOperation::Delete, SyncSide::Right);
    links->addStretch(1);
    a->addLayout(links);
    b->addWidget(panActionBar);

    panSyncBar = new QWidget(panSyncBottom);
    panSyncBar->setObjectName("panSyncBar");
    auto* s = new QVBoxLayout(panSyncBar);
    s->setContentsMargins(0, 0, 0, 0);
    auto* direction = new QGroupBox("Sync Direction", panSyncBar);
    direction->setObjectName("rgSyncDirection");
    auto* d = new QHBoxLayout(direction);
    rbBothSides = new QRadioButton("Both Sides Copy", direction);
    rbBothSides->setObjectName("rbBothSides");
    rbLeftToRight = new QRadioButton("Copy Left To Right", direction);
    rbLeftToRight->setObjectName("rbLeftToRight");
    rbRightToLeft = new QRadioButton("Copy Right To Left", direction);
    rbRightToLeft->setObjectName("rbRightToLeft");
    for (QRadioButton* r : {rbBothSides, rbLeftToRight, rbRightToLeft}) {
        d->addWidget(r);
        // All three radios share the group box as parent, so as auto-exclusive siblings only one
        // is checked, and each click rebuilds the tree for the new direction.
        connect(r, &QRadioButton::clicked, this, &TSyncPage::ChangeDirection);
    }
    s->addWidget(direction);
    pbSync = new QProgressBar(panSyncBar);
    pbSync->setObjectName("pbSync");
    s->addWidget(pbSync);
    b->addWidget(panSyncBar);
    v->addWidget(panSyncBottom);
    // The page starts on the folder choice, with its bottom panel and tool buttons hidden.
    ShowFolderChoice();
}

void TSyncPage::ShowFolderChoice()
{
    // While a sync is running the rows must stay in place, so the request is ignored.
    if (syncing_)
        return;
    panSyncBottom->hide();
    // SetRows(nullptr) empties the tree.
    model->SetRows(nullptr);
    panFolderChoice->show();
    ShowAll({buttons_.sync, buttons_.syncNow, buttons_.fileCompare}, false);
}

void TSyncPage::Browse(QLineEdit* edit)
{
    // The picker starts from the edit's trimmed text, and whatever the dialog returns is written
    // back to the edit.
    std::string folder = Dialogs().BrowseForFolder(edit->text().trimmed().toStdString(), "Please specify a directory");
    edit->setText(QString::fromStdString(folder));
}

bool TSyncPage::CheckFolders()
{
    // An empty refusal means both folders passed SyncFolderInputError; otherwise the refusal text
    // is shown and false stops the scan.
    std::string refusal = SyncFolderInputError(TrimText(edtLeftFolder->text().toStdString()),
                                               TrimText(edtRightFolder->text().toStdString()));
    if (refusal.empty())
        return true;
    Dialogs().MessageBox(refusal, kSyncCaption, MsgKind::Information);
    return false;
}

void TSyncPage::Rebuild(ViewFilter filter, bool expandAll)
{
    if (syncing_)
        return;
    // No comparison result yet gives an empty tree.
    if (!comparison_.Result) {
        model->SetRows(nullptr);
        return;
    }
    model->SetRows(RebuildView(*comparison_.Result, filter));
    // Direction views open every row; other views open only the first top-level row.
    if (expandAll)
        tvSync->expandAll();
    else
        tvSync->expand(model->index(0, 0));
}

void TSyncPage::CompareFolders()
{
    // The comparison runs on the GUI thread without pumping, so the wait cursor stays until the
    // end of the method.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    comparison_.LeftFolder = TrimText(edtLeftFolder->text().toStdString());
    comparison_.RightFolder = TrimText(edtRightFolder->text().toStdString());
    model->SetRows(nullptr);
    comparison_.Compare();
    Rebuild(vfAll, false);
    // After a comparison the action bar is offered and the sync bar stays hidden until Sync is
    // pressed.
    ShowAll({buttons_.sync, buttons_.fileCompare, panSyncBottom, panActionBar}, true);
    panSyncBar->hide();
    QApplication::restoreOverrideCursor();
}

void TSyncPage::ShowSyncBar()
{
    panFolderChoice->hide();
    panActionBar->hide();
    panSyncBar->show();
    pbSync->hide();
    // Both sides is the default direction, and vfDifferences is the filter ChangeDirection picks
    // for it, so the tree matches the checked radio.
    rbBothSides->setChecked(true);
    ShowAll({buttons_.fileCompare, buttons_.sync, buttons_.scanNow}, false);
    ShowAll({buttons_.syncNow, buttons_.back}, true);
    Rebuild(vfDifferences, false);
}

void TSyncPage::ChangeDirection()
{
    // Left to right shows vfToRight, right to left shows vfToLeft, and both sides shows every
    // difference.
    const ViewFilter filter = rbLeftToRight->isChecked()   ? vfToRight
                              : rbRightToLeft->isChecked() ? vfToLeft
                                                           : vfDifferences;
    Rebuild(filter, true);
}

void TSyncPage::SyncNow()
{
    // With no rows there is nothing to sync, and no button or radio changes state.
    TVSTNode* root = model->Root();
    if (!root || root->Children.empty())
        return;
    // QProgressBar takes int, so the range is capped at INT32_MAX; for example, CountRows 101
    // gives a range of 0 to 100.
    pbSync->setRange(0, int(std::min<int64_t>(CountRows(*root) - 1, INT32_MAX)));
    pbSync->setValue(0);
    pbSync->show();
    // The radios are disabled so that the direction cannot change during the sync.
    for (QRadioButton* r : {rbBothSides, rbLeftToRight, rbRightToLeft})
        r->setEnabled(false);
    // The window stays responsive, but Back would take the rows away.
    syncing_ = true;
    if (buttons_.back)
        buttons_.back->setEnabled(false);
    // The pump runs processEvents at most once every 15 ms, which keeps the cost per step small;
    // each row step and each eachBlock callback from SyncRows go through this same throttle.
    QElapsedTimer sincePump;
    sincePump.start();
    auto pump = [&sincePump] {
        if (sincePump.elapsed() >= 15) {
            QCoreApplication::processEvents();
            sincePump.restart();
        }
    };
    SyncHooks hooks;
    hooks.step = [&] {
        pbSync->setValue(pbSync->value() + 1);
        pump();
    };
    hooks.eachBlock = pump;
    // Tells the model that the row has changed, so the view redraws it with its new state.
    hooks.done = [this](const TVSTNode& row) { model->RowChanged(&row); };
    SyncCounts counts;
    SyncRows(comparison_, *root, hooks, counts);
    // Restores the controls, hides the bar and trades Sync Now for Finish.
    syncing_ = false;
    if (buttons_.back)
        buttons_.back->setEnabled(true);
    for (QRadioButton* r : {rbBothSides, rbLeftToRight, rbRightToLeft})
        r->setEnabled(true);
    pbSync->hide();
    ShowAll({buttons_.syncNow}, false);
    ShowAll({buttons_.finish}, true);
}

std::vector<const TVSTNode*> TSyncPage::SelectedRows() const
{
    std::vector<const TVSTNode*> rows;
    // selectedRows(0) gives one index per selected row; RowOf's result can be null, which
    // CompareSelectedFile checks for.
    for (const QModelIndex& index : tvSync->selectionModel()->selectedRows(0))
        rows.push_back(model->RowOf(index));
    return rows;
}

void TSyncPage::SideAction(FileOperation op, SyncSide side)
{
    // SideActionFiles picks the files of the clicked side from the selection; when it picks none,
    // no dialog opens.
    const std::vector<std::string> files =
        SideActionFiles(SelectedRows(), side, comparison_.LeftFolder, comparison_.RightFolder);
    if (files.empty())
        return;
    // source is the clicked side's folder and other is the opposite folder.
    const std::string& source = side == SyncSide::Left ? comparison_.LeftFolder : comparison_.RightFolder;
    const std::string& other = side == SyncSide::Left ? comparison_.RightFolder : comparison_.LeftFolder;
    TFFileCMD dialog(op, side, files, source, other, window());
    dialog.exec();
    // After the dialog, whatever it did, the folders are compared again so the tree matches the
    // disk.
    CompareFolders();
}

void TSyncPage::CompareSelectedFile()
{
    std::vector<const TVSTNode*> rows = SelectedRows();
    // Only the first selected row is compared, and a null row counts as no selection.
    if (rows.empty() || !rows.front()) {
        Dialogs().MessageBox("Please select a file and compare.", "Error", MsgKind::Warning);
        return;
    }
    std::string left, right;
    RowFiles(*rows.front(), comparison_.LeftFolder, comparison_.RightFolder, left, right);
    TF_FileCompare window(left, right, this->window());
    window.exec();
}

void ConnectSyncTool(TDeleteDuplicatesForm& form)
{
    TDeleteDuplicatesForm* f = &form;
    TSyncPage* page = form.syncPage;
    page->SetButtons({form.ScanNowButton, form.BackButton, form.FinishButton, form.SyncButton, form.SyncNowButton,
                      form.FileCompareButton});
    // Scan Now on the sync tool first runs CheckFolders, then CompareFolders.
    form.SetToolScan(soSync, {[page] { return page->CheckFolders(); }, [page] { page->CompareFolders(); }});
    QObject::connect(form.SyncButton, &TPictureButton::clicked, page, [page] { page->ShowSyncBar(); });
    // The form is the connection's context object, so the connection ends with the form.
    QObject::connect(form.SyncNowButton, &TPictureButton::clicked, f, [f, page] {
        // Busy keeps the tool buttons still while files are copied.
        f->RunWhileBusy([page] { page->SyncNow(); });
    });
    QObject::connect(form.FileCompareButton, &TPictureButton::clicked, page, [page] { page->CompareSelectedFile(); });
}

} // namespace kvl
