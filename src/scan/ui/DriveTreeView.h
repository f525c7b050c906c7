#pragma once
// The drive panel's tree: a view over the DriveTree model. A press on a
// node's tick picture ticks it (and two levels below); a press on its text
// or picture loads its subfolders (the root reloads the drives). Besides,
// as on any desktop: an arrow opens a folder not read yet (reading it, so
// ticks stay), Space ticks, Right and Left open and close, folders dropped
// from a file manager are opened and ticked, and a typed path is opened.
#include "scan/DriveTree.h"

#include <QAbstractItemModel>
#include <QLineEdit>
#include <QTreeView>

namespace kvl {

class DriveTreeItemModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit DriveTreeItemModel(DriveTree& tree, QObject* parent = nullptr);
    DriveNode* NodeOf(const QModelIndex& index) const;
    QModelIndex IndexOf(const DriveNode& node) const;
    void Reload();

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // A folder not read yet may have subfolders: it shows an arrow, and
    // opening it reads them.
    bool hasChildren(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    DriveTree& tree_;
};

class TDriveTreeView : public QTreeView {
    Q_OBJECT
public:
    explicit TDriveTreeView(DriveTree& tree, QWidget* parent = nullptr);
    DriveTree& Tree() { return tree_; }
    // Rebuilds the drives and unticks the root (window show, Back, Finish).
    void Refill(bool scanNetworkDrive);
    // The press handling, by node: on the tick picture or on the text.
    void PressOn(DriveNode& node, bool onTickPicture);
    // Opens the tree at a folder (a typed or dropped path; "~" is the home
    // folder) and selects it; tick also ticks it. The reason when it cannot.
    std::string OpenFolder(const QString& path, bool tick);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void ShowTree();
    DriveTree& tree_;
    DriveTreeItemModel* model_;
};

// The small box above the tree: a path typed or pasted there opens the
// tree at that folder when Return is pressed (and starts no scan).
class TFolderPathBox : public QLineEdit {
    Q_OBJECT
public:
    explicit TFolderPathBox(QWidget* parent = nullptr);

signals:
    void FolderEntered(const QString& path);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace kvl
