#pragma once
// The "Synchronize files" page: the two folders, the comparison tree (a view
// over TSyncTreeModel) and its bottom panel with the action bar (Copy, Move,
// Delete per side) or the synchronisation bar (direction and progress).
#include "tools/sync/FileCommand.h"
#include "tools/sync/FileCompare.h"

#include <QWidget>

#include <functional>

class QButtonGroup;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTreeView;

namespace kvl {

class TDeleteDuplicatesForm;
class TLinkLabel;
class TSyncTreeModel;

class TSyncPage : public QWidget {
    Q_OBJECT
public:
    explicit TSyncPage(QWidget* parent = nullptr);

    QWidget* panFolderChoice;
    QLineEdit* edtLeftFolder;
    QPushButton* btnLeftFolder;
    QLineEdit* edtRightFolder;
    QPushButton* btnRightFolder;
    QTreeView* tvSync;
    TSyncTreeModel* model;
    QWidget* panSyncBottom;
    QWidget* panActionBar;
    TLinkLabel* labLeftCopy;
    TLinkLabel* labLeftMove;
    TLinkLabel* labLeftDelete;
    TLinkLabel* labRightCopy;
    TLinkLabel* labRightMove;
    TLinkLabel* labRightDelete;
    QWidget* panSyncBar;
    QRadioButton* rbBothSides;
    QRadioButton* rbLeftToRight;
    QRadioButton* rbRightToLeft;
    QProgressBar* pbSync;

    // The main window's buttons this page shows and hides.
    struct Buttons {
        QWidget *scanNow = nullptr, *back = nullptr, *finish = nullptr, *sync = nullptr, *syncNow = nullptr,
                *fileCompare = nullptr;
    };
    void SetButtons(const Buttons& buttons) { buttons_ = buttons; }

    // Back to choosing folders: bottom panel hidden, tree empty.
    void ShowFolderChoice();
    // The checks of Scan Now: both folders must exist.
    bool CheckFolders();
    // Runs the comparison and shows it with the action bar.
    void CompareFolders();
    // The Sync button, the direction choice and the Sync Now button.
    void ShowSyncBar();
    void ChangeDirection();
    void SyncNow();
    // The six links.
    void SideAction(FileOperation op, SyncSide side);
    // The File Compare button.
    void CompareSelectedFile();

    const TFileCompare& Comparison() const { return comparison_; }

private:
    void Browse(QLineEdit* edit);
    void Rebuild(ViewFilter filter, bool expandAll);
    std::vector<const TVSTNode*> SelectedRows() const;

    TFileCompare comparison_;
    Buttons buttons_;
    // Sync Now is walking the rows: nothing may rebuild them meanwhile.
    bool syncing_ = false;
};

// Connects the page to the main window: Scan Now compares, and the Sync,
// Sync Now and File Compare buttons.
void ConnectSyncTool(TDeleteDuplicatesForm& form);

} // namespace kvl
