/*
 * A table model over state_.ResultRows whose columns are supplied by the caller. The row count is
 * cached in rows_ and changes only through SetColumns or RowsChanged, each of which resets the
 * whole model. Cell text is rebuilt by ResultRowCells on every request. Header lines are drawn
 * bold and blue on light grey. The delegate indents member lines in the first column.
 */
#include "results/ui/ResultListItemModel.h"

#include "results/ResultList.h"
#include "widgets/ImageListsSkin.h"

#include <QFont>
#include <QPainter>

namespace kvl {

ResultListItemModel::ResultListItemModel(SessionState& state, QObject* parent)
    : QAbstractTableModel(parent), state_(state)
{
}

void ResultListItemModel::SetColumns(const std::vector<ColumnSpec>& columns)
{
    beginResetModel();
    columns_ = columns;
    // rows_ is a snapshot of the row count: after ResultRows changes, RowsChanged must be called,
    // or views keep using the old count.
    rows_ = int(state_.ResultRows.size());
    endResetModel();
}

void ResultListItemModel::RowsChanged()
{
    beginResetModel();
    rows_ = int(state_.ResultRows.size());
    endResetModel();
}

int ResultListItemModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int ResultListItemModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant ResultListItemModel::data(const QModelIndex& index, int role) const
{
    // Checking against the live size protects against a stale rows_ that is larger than the rows
    // now present.
    if (!index.isValid() || size_t(index.row()) >= state_.ResultRows.size())
        return {};
    size_t row = size_t(index.row());
    switch (role) {
    case Qt::DisplayRole: {
        // All of the row's cells are built to answer one cell. A column past the end of the cells
        // shows as empty.
        std::vector<std::string> cells = ResultRowCells(state_, row);
        return size_t(index.column()) < cells.size() ? QString::fromStdString(cells[size_t(index.column())])
                                                     : QString();
    }
    case Qt::DecorationRole:
        // Tick image 1 is shown for a ticked row and 0 for an unticked one; only the first column
        // gets an image.
        if (index.column() == 0)
            return SkinImages().Picture(ImageListId::Tick16, state_.ResultRows[row].Ticked ? 1 : 0);
        return {};
    case Qt::TextAlignmentRole:
        if (size_t(index.column()) < columns_.size() && columns_[size_t(index.column())].align == ColumnAlign::Center)
            return int(Qt::AlignCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::BackgroundRole:
    case Qt::ForegroundRole:
    case Qt::FontRole: {
        // Whether a row is a header is decided from its cell text. For other rows, returning
        // nothing leaves the view's own colours and font in place.
        if (!IsHeaderLine(ResultRowCells(state_, row)))
            return {};
        if (role == Qt::BackgroundRole)
            return QColor(245, 245, 245);
        if (role == Qt::ForegroundRole)
            return QColor(Qt::blue);
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    // This custom role is what the delegate reads to decide whether to indent the line.
    case kMemberLineRole: return state_.ResultRows[row].RowKind == rkMember;
    default: return {};
    }
}

QVariant ResultListItemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || size_t(section) >= columns_.size())
        return {};
    if (role == Qt::DisplayRole)
        return QString::fromStdString(columns_[size_t(section)].caption);
    if (role == Qt::TextAlignmentRole)
        return int(columns_[size_t(section)].align == ColumnAlign::Center ? Qt::AlignCenter
                                                                          : Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

void ResultListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Member lines in the first column are drawn kIndent pixels to the right. The gap is filled
    // first, so a coloured row has no blank strip.
    if (index.column() == 0 && index.data(kMemberLineRole).toBool()) {
        // The indent keeps the line's own background.
        QVariant bg = index.data(Qt::BackgroundRole);
        if (bg.isValid())
            painter->fillRect(QRect(option.rect.left(), option.rect.top(), kIndent, option.rect.height()),
                              bg.value<QColor>());
        QStyleOptionViewItem shifted(option);
        shifted.rect.setLeft(option.rect.left() + kIndent);
        QStyledItemDelegate::paint(painter, shifted, index);
        return;
    }
    QStyledItemDelegate::paint(painter, option, index);
}

} // namespace kvl
