/*
 * Presents a DriveTree to Qt: the item model's index pointers are the DriveNodes themselves, with
 * a single top row for the root, and folders not listed yet are read on demand in fetchMore. The
 * view turns presses, keys, drops and typed paths into changes on the DriveTree, then calls
 * ShowTree. ShowTree resets the model and reopens the branches recorded in each node's expanded
 * flag, which the view's expanded and collapsed signals keep up to date. TFolderPathBox emits the
 * typed text when Return is pressed, for a caller to pass to OpenFolder.
 */
#include "scan/ui/DriveTreeView.h"

#include "core/Settings.h"
#include "widgets/ButtonSkin.h"
#include "widgets/ImageListsSkin.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

namespace kvl {

namespace {

// mousePressEvent uses this width for hit testing, and NodePicture uses it to place the glyph.
constexpr int kTickWidth = 20; // the tick picture and its gap

// The tick picture followed by the node's own picture.
QPixmap NodePicture(bool ticked, int level, qreal dpr)
{
    // The picture is 38 by 16 logical pixels: 20 for the tick and its gap, then the 16-pixel glyph
    // starting at x 21. setIconSize uses the same size.
    QPixmap pm(QSize(38, 16) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.drawPixmap(0, 0, SkinImages().Picture(ImageListId::Tick16, ticked ? 1 : 0, dpr));
    Glyph glyph = level == 0 ? Glyph::Computer : level == 1 ? Glyph::Drive : Glyph::Folder;
    // Level 0 draws the computer glyph, level 1 a drive and deeper levels a folder; folders are
    // amber and the others use the skin's muted colour.
    DrawGlyph(p, glyph, QRectF(kTickWidth + 1, 0, 16, 16), level >= 2 ? QColor(0xC7, 0x8A, 0x12) : skin::Muted());
    return pm;
}

// The local folders among dropped addresses.
QStringList DroppedFolders(const QMimeData* data)
{
    QStringList folders;
    if (!data || !data->hasUrls())
        return folders;
    // Only local URLs that name an existing directory are kept; remote addresses and plain files
    // are dropped.
    for (const QUrl& url : data->urls())
        if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isDir())
            folders << url.toLocalFile();
    return folders;
}

} // namespace

DriveTreeItemModel::DriveTreeItemModel(DriveTree& tree, QObject* parent) : QAbstractItemModel(parent), tree_(tree) { }

DriveNode* DriveTreeItemModel::NodeOf(const QModelIndex& index) const
{
    // An invalid index is the invisible top level, and it maps to null.
    return index.isValid() ? static_cast<DriveNode*>(index.internalPointer()) : nullptr;
}

QModelIndex DriveTreeItemModel::IndexOf(const DriveNode& node) const
{
    if (!node.parent)
        return createIndex(0, 0, const_cast<DriveNode*>(&node));
    const auto& siblings = node.parent->children;
    // The row is found by a linear search of the siblings; a node not among its parent's children
    // gives an invalid index.
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == &node)
            return createIndex(int(i), 0, const_cast<DriveNode*>(&node));
    return {};
}

void DriveTreeItemModel::Reload()
{
    // A reset with nothing in between makes the views discard every index and expansion state and
    // ask the model again, which is why ShowTree reopens branches afterwards.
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

bool DriveTreeItemModel::hasChildren(const QModelIndex& parent) const
{
    DriveNode* node = NodeOf(parent);
    if (!node)
        return true;
    // A drive or folder that has not been listed shows an arrow before any child is known; the
    // root shows one only once it has drives.
    return !node->children.empty() || (node->level > 0 && !node->listed);
}

bool DriveTreeItemModel::canFetchMore(const QModelIndex& parent) const
{
    DriveNode* node = NodeOf(parent);
    return node && node->level > 0 && !node->listed;
}

void DriveTreeItemModel::fetchMore(const QModelIndex& parent)
{
    DriveNode* node = NodeOf(parent);
    if (!node || node->level == 0 || node->listed)
        return;
    std::vector<TDirectoryInfo> folders;
    DriveTree::ListSubfolders(node->info.path, folders);
    // A folder with no subfolders inserts no rows; it is still marked listed, and dataChanged
    // makes the view ask hasChildren again.
    if (folders.empty()) {
        tree_.SetSubfolders(*node, {});
        emit dataChanged(parent, parent); // the arrow goes
        return;
    }
    // The rows are inserted around SetSubfolders so the view sees them appear; for 3 folders that
    // is rows 0 to 2.
    beginInsertRows(parent, 0, int(folders.size()) - 1);
    tree_.SetSubfolders(*node, std::move(folders));
    endInsertRows();
}

int DriveTreeItemModel::columnCount(const QModelIndex&) const { return 1; }

QVariant DriveTreeItemModel::data(const QModelIndex& index, int role) const
{
    DriveNode* node = NodeOf(index);
    if (!node)
        return {};
    if (role == Qt::DisplayRole)
        return node->level == 0 ? QString("My Computer") : QString::fromStdString(node->info.displayName);
    // The picture is drawn anew for each request at the application's device pixel ratio, or 1.0
    // when there is no application object.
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
    // A double-click does not toggle a branch open or closed; presses on the text load subfolders
    // instead.
    setExpandsOnDoubleClick(false);
    setAcceptDrops(true);
    // An item view receives drops on its viewport, so both the view and the viewport must accept
    // them.
    viewport()->setAcceptDrops(true);
    model_ = new DriveTreeItemModel(tree_, this);
    setModel(model_);
    // Deep names scroll sideways rather than vanish.
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The nodes remember what is open, so a reload shows the same branches.
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex& index) {
        if (DriveNode* node = model_->NodeOf(index))
            node->expanded = true;
    });
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
        if (DriveNode* node = model_->NodeOf(index))
            node->expanded = false;
    });
    ShowTree();
}

void TDriveTreeView::ShowTree()
{
    // Only nodes whose children are loaded are reopened.
    model_->Reload();
    // The view keeps no expansion across a reload: take it from the nodes.
    for (DriveNode* node : tree_.NodesInTreeOrder())
        if (node->expanded && !node->children.empty())
            expand(model_->IndexOf(*node));
}

void TDriveTreeView::Refill(bool scanNetworkDrive)
{
    tree_.FillDriveTree(scanNetworkDrive);
    // The rebuilt tree always starts with its root unticked.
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
    // ShowTree's reset drops the current index, so it is set again from the node.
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
    // The tick zone is the first 24 pixels, kTickWidth plus a 4-pixel margin: a press at x 22
    // ticks, while one at x 30 hits the glyph or the text and loads subfolders.
    PressOn(*node, x < kTickWidth + 4);
    event->accept();
}

void TDriveTreeView::keyPressEvent(QKeyEvent* event)
{
    DriveNode* node = model_->NodeOf(currentIndex());
    if (node && event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        PressOn(*node, true);
        event->accept();
        return;
    }
    // Right on the root before any drive is there reads the drives; on a
    // folder the view opens it (reading it when not read yet).
    if (node && node->level == 0 && event->key() == Qt::Key_Right && node->children.empty()) {
        PressOn(*node, false);
        event->accept();
        return;
    }
    // Other keys, including Left and Right on drives and folders, get QTreeView's own handling;
    // opening an unlisted folder there goes through fetchMore.
    QTreeView::keyPressEvent(event);
}

std::string TDriveTreeView::OpenFolder(const QString& path, bool tick)
{
    QString wanted = path.trimmed();
    // For example, "~/Music" becomes the home path followed by "/Music".
    if (wanted == "~" || wanted.startsWith("~/"))
        wanted = QDir::homePath() + wanted.mid(1);
    if (wanted.startsWith("file://"))
        wanted = QUrl(wanted).toLocalFile();
    const QFileInfo info(wanted);
    // The tree lists real folders only: a link is opened where it leads.
    const QString real = info.canonicalFilePath();
    if (wanted.isEmpty() || real.isEmpty() || !QFileInfo(real).isDir())
        return "\"" + path.trimmed().toStdString() + "\" is not a folder.";
    DriveNode* node = tree_.OpenAt(real.toStdString());
    if (!node)
        return "\"" + real.toStdString() + "\" is on no drive of the tree.";
    // ToggleTick flips the tick, so it is called only when the node is not ticked yet; a ticked
    // folder stays ticked.
    if (tick && node->tickState != tsTicked)
        tree_.ToggleTick(*node);
    ShowTree();
    const QModelIndex index = model_->IndexOf(*node);
    setCurrentIndex(index);
    scrollTo(index);
    // An empty string means the folder was opened.
    return {};
}

void TDriveTreeView::dragEnterEvent(QDragEnterEvent* event)
{
    // Both dragEnterEvent and dragMoveEvent must accept for a drop to be allowed.
    if (!DroppedFolders(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void TDriveTreeView::dragMoveEvent(QDragMoveEvent* event)
{
    if (!DroppedFolders(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void TDriveTreeView::dropEvent(QDropEvent* event)
{
    const QStringList folders = DroppedFolders(event->mimeData());
    if (folders.isEmpty()) {
        event->ignore();
        return;
    }
    // Each dropped folder is opened and ticked in turn; the messages for folders that cannot be
    // opened are discarded here.
    for (const QString& folder : folders)
        OpenFolder(folder, true);
    event->acceptProposedAction();
}

TFolderPathBox::TFolderPathBox(QWidget* parent) : QLineEdit(parent)
{
    setObjectName("edtFolderPath");
    setPlaceholderText("Type or paste a folder path");
    setClearButtonEnabled(true);
}

void TFolderPathBox::keyPressEvent(QKeyEvent* event)
{
    // The event is consumed before QLineEdit sees it, so the line edit's own returnPressed is not
    // emitted. The text is sent untrimmed; OpenFolder trims it.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        emit FolderEntered(text());
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace kvl
