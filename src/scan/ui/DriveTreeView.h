#pragma once
// The drive panel's tree: a view over the DriveTree model. A press on a
// node's tick picture ticks it (and two levels below); a press on its text
// or picture loads its subfolders (the root reloads the drives).
#include "scan/DriveTree.h"

#include <QAbstractItemModel>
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

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void ShowTree();
    DriveTree& tree_;
    DriveTreeItemModel* model_;
};

} // namespace kvl
