#include "scan/ui/DriveTreeView.h"

#include "core/Settings.h"
#include "widgets/ButtonSkin.h"
#include "widgets/ImageListsSkin.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>

namespace kvl {

namespace {

constexpr int kTickWidth = 20; // the tick picture and its gap

// The tick picture followed by the node's own picture.
QPixmap NodePicture(bool ticked, int level, qreal dpr)
{
    QPixmap pm(QSize(38, 16) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.drawPixmap(0, 0, SkinImages().Picture(ImageListId::Tick16, ticked ? 1 : 0, dpr));
    Glyph glyph = level == 0 ? Glyph::Computer : level == 1 ? Glyph::Drive : Glyph::Folder;
    DrawGlyph(p, glyph, QRectF(kTickWidth + 1, 0, 16, 16), level >= 2 ? QColor(0xC7, 0x8A, 0x12) : skin::Muted());
    return pm;
}

} // namespace

DriveTreeItemModel::DriveTreeItemModel(DriveTree& tree, QObject* parent) : QAbstractItemModel(parent), tree_(tree) { }

DriveNode* DriveTreeItemModel::NodeOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<DriveNode*>(index.internalPointer()) : nullptr;
}

QModelIndex DriveTreeItemModel::IndexOf(const DriveNode& node) const
{
    if (!node.parent)
        return createIndex(0, 0, const_cast<DriveNode*>(&node));
    const auto& siblings = node.parent->children;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == &node)
            return createIndex(int(i), 0, const_cast<DriveNode*>(&node));
    return {};
}

void DriveTreeItemModel::Reload()
{
    beginResetModel();
    endResetModel();
}

QModelIndex DriveTreeItemModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0)
        return {};
    if (!parent.isValid())
        return row == 0 ? createIndex(0, 0, &tree_.Root()) : QModelIndex();
    DriveNode* p = NodeOf(parent);
    if (size_t(row) >= p->children.size())
        return {};
    return createIndex(row, 0, p->children[size_t(row)].get());
}

QModelIndex DriveTreeItemModel::parent(const QModelIndex& child) const
{
    DriveNode* node = NodeOf(child);
    if (!node || !node->parent)
        return {};
    return IndexOf(*node->parent);
}

int DriveTreeItemModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return 1;
    return int(NodeOf(parent)->children.size());
}

int DriveTreeItemModel::columnCount(const QModelIndex&) const { return 1; }

QVariant DriveTreeItemModel::data(const QModelIndex& index, int role) const
{
    DriveNode* node = NodeOf(index);
    if (!node)
        return {};
    if (role == Qt::DisplayRole)
        return node->level == 0 ? QString("My Computer") : QString::fromStdString(node->info.displayName);
    if (role == Qt::DecorationRole)
        return NodePicture(node->tickState == tsTicked, node->level, qApp ? qApp->devicePixelRatio() : 1.0);
    if (role == Qt::ToolTipRole && node->level > 0)
        return QString::fromStdString(node->info.path);
    return {};
}

TDriveTreeView::TDriveTreeView(DriveTree& tree, QWidget* parent) : QTreeView(parent), tree_(tree)
{
    setObjectName("tvDiskDir");
    setHeaderHidden(true);
    setEditTriggers(NoEditTriggers);
    setSelectionBehavior(SelectRows);
    setIconSize(QSize(38, 16));
    setExpandsOnDoubleClick(false);
    model_ = new DriveTreeItemModel(tree_, this);
    setModel(model_);
    ShowTree();
}

void TDriveTreeView::ShowTree()
{
    model_->Reload();
    // The view keeps no expansion across a reload: take it from the nodes.
    for (DriveNode* node : tree_.NodesInTreeOrder())
        if (node->expanded && !node->children.empty())
            expand(model_->IndexOf(*node));
}

void TDriveTreeView::Refill(bool scanNetworkDrive)
{
    tree_.FillDriveTree(scanNetworkDrive);
    tree_.Root().tickState = tsUnticked;
    ShowTree();
}

void TDriveTreeView::PressOn(DriveNode& node, bool onTickPicture)
{
    if (onTickPicture)
        tree_.ToggleTick(node);
    else if (node.level == 0)
        tree_.FillDriveTree(ProgramInfo().ScanNetworkDrive);
    else
        tree_.LoadSubfolders(node);
    ShowTree();
    setCurrentIndex(model_->IndexOf(node));
}

void TDriveTreeView::mousePressEvent(QMouseEvent* event)
{
    QModelIndex index = indexAt(event->position().toPoint());
    DriveNode* node = model_->NodeOf(index);
    if (!node || event->button() != Qt::LeftButton) {
        QTreeView::mousePressEvent(event);
        return;
    }
    // The decoration starts a few pixels into the item's rectangle.
    int x = int(event->position().x()) - visualRect(index).left();
    if (x < 0) { // the branch arrow
        QTreeView::mousePressEvent(event);
        return;
    }
    PressOn(*node, x < kTickWidth + 4);
    event->accept();
}

} // namespace kvl
