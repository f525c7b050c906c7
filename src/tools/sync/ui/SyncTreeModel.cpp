/*
 * Presents the view rows built by RebuildView to Qt views as a six-column tree model without
 * copying them. The model owns the invisible root, and every QModelIndex carries a raw pointer to
 * its TVSTNode. Each index's row number is the node's Position within its parent's Children, so
 * Position must match that index. Rows directly under the root are top-level items, and only
 * column 0 has children. Cells come from DateCell and SizeCell, and the icons come from ItemIcon
 * and DirectIcon through Icon.
 */
#include "tools/sync/ui/SyncTreeModel.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

namespace kvl {

namespace {

// Header texts by column; the data columns use the same indexes, and column 3 ("Direct") shows
// only an icon.
const char* const kColumns[] = {"Item", "L Date", "L Size", "Direct", "R Date", "R Szie"};

// A small picture with a text on it, for the direction icons.
QIcon TextIcon(const QString& text, const QColor& color)
{
    // The 16 by 16 transparent pixmap is drawn on with one bold 13-pixel glyph centred in the
    // given colour.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(color);
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(13);
    p.setFont(font);
    p.drawText(pixmap.rect(), Qt::AlignCenter, text);
    return QIcon(pixmap);
}

} // namespace

TSyncTreeModel::TSyncTreeModel(QObject* parent) : QAbstractItemModel(parent) { }

QIcon TSyncTreeModel::Icon(int icon)
{
    QStyle* style = QApplication::style();
    switch (icon) {
    case siSame: return TextIcon("=", QColor(0, 128, 0));
    case siToLeft: return TextIcon("<", QColor(0, 64, 192));
    case siToRight: return TextIcon(">", QColor(0, 64, 192));
    case siFolder: return style->standardIcon(QStyle::SP_DirOpenIcon);
    case siFolderItem: return style->standardIcon(QStyle::SP_DirIcon);
    case siFileItem: return style->standardIcon(QStyle::SP_FileIcon);
    case siFailed: return TextIcon("x", QColor(200, 0, 0));
    // siNone and any value without a case give an empty icon, so no picture is drawn.
    default: return {};
    }
}

void TSyncTreeModel::SetRows(std::unique_ptr<TVSTNode> root)
{
    // A reset is needed because every index held by views points into the old tree, which is freed
    // by this assignment.
    beginResetModel();
    root_ = std::move(root);
    endResetModel();
}

TVSTNode* TSyncTreeModel::RowOf(const QModelIndex& index) const
{
    // Every valid index made by this model stores its TVSTNode in the internal pointer, so the
    // cast recovers the row.
    return index.isValid() ? static_cast<TVSTNode*>(index.internalPointer()) : nullptr;
}

QModelIndex TSyncTreeModel::IndexOf(const TVSTNode* row, int column) const
{
    // The invisible root, which has no parent, has no index; a null row likewise gives an invalid
    // index.
    if (!row || !row->Parent)
        return {};
    // Position stands in for the row number, so it must equal the node's index in its parent's
    // Children or the index points at the wrong place.
    return createIndex(row->Index(), column, const_cast<TVSTNode*>(row));
}

// Columns 0 to 5 are repainted together, since a synchronised row can change both sides and the
// icons.
void TSyncTreeModel::RowChanged(const TVSTNode* row) { emit dataChanged(IndexOf(row, 0), IndexOf(row, 5)); }

QModelIndex TSyncTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    const TVSTNode* p = parent.isValid() ? RowOf(parent) : root_.get();
    // Out-of-range rows or columns give an invalid index rather than reading past Children.
    if (!p || row < 0 || size_t(row) >= p->Children.size() || column < 0 || column >= 6)
        return {};
    return createIndex(row, column, p->Children[size_t(row)].get());
}

QModelIndex TSyncTreeModel::parent(const QModelIndex& child) const
{
    const TVSTNode* row = RowOf(child);
    // Children of the invisible root are top-level items, whose parent in Qt is the invalid index.
    if (!row || !row->Parent || row->Parent == root_.get())
        return {};
    return IndexOf(row->Parent);
}

int TSyncTreeModel::rowCount(const QModelIndex& parent) const
{
    // Only column 0 carries children, so the tree expands from the Item column alone.
    if (parent.isValid() && parent.column() != 0)
        return 0;
    const TVSTNode* p = parent.isValid() ? RowOf(parent) : root_.get();
    return p ? int(p->Children.size()) : 0;
}

int TSyncTreeModel::columnCount(const QModelIndex&) const { return 6; }

QVariant TSyncTreeModel::data(const QModelIndex& index, int role) const
{
    const TVSTNode* row = RowOf(index);
    if (!row)
        return {};
    const int column = index.column();
    if (role == Qt::DisplayRole) {
        switch (column) {
        case 0: return QString::fromStdString(row->Name);
        case 1: return QString::fromStdString(DateCell(row->LeftDate));
        case 2: return QString::fromStdString(SizeCell(row->LeftSize));
        case 4: return QString::fromStdString(DateCell(row->RightDate));
        case 5: return QString::fromStdString(SizeCell(row->RightSize));
        default: return {};
        }
    }
    if (role == Qt::DecorationRole) {
        if (column == 0)
            return Icon(ItemIcon(*row));
        if (column == 3)
            return Icon(DirectIcon(*row));
    }
    // Only failed rows with a recorded reason get a tooltip, and it appears over every column of
    // the row.
    if (role == Qt::ToolTipRole && row->State == stFailed && !row->Reason.empty())
        return QString::fromStdString(row->Reason);
    // Sizes are right-aligned and the direction icon is centred.
    if (role == Qt::TextAlignmentRole && (column == 2 || column == 5))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::TextAlignmentRole && column == 3)
        return int(Qt::AlignCenter);
    return {};
}

QVariant TSyncTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= 6)
        return {};
    if (role == Qt::DisplayRole)
        return QString(kColumns[section]);
    if (role == Qt::TextAlignmentRole && section == 3)
        return int(Qt::AlignCenter);
    return {};
}

} // namespace kvl
