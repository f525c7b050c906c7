/*
 * Presents an ExcelResult as a flat table for a Qt view, asking the result for each cell's text,
 * tick picture and header styling only when the view asks for it. The row count is cached and
 * changes only through LinesChanged, which wraps the change in a model reset. The delegate shifts
 * a member line's first cell by the indent the model reports.
 */
#include "tools/excel/ui/ExcelResultModel.h"

#include "widgets/ImageListsSkin.h"

#include <QFont>
#include <QPainter>

namespace kvl {

ExcelResultModel::ExcelResultModel(ExcelResult& result, QObject* parent)
    : QAbstractTableModel(parent), result_(result), lines_(int(result.LineCount()))
{
}

void ExcelResultModel::LinesChanged()
{
    beginResetModel();
    // The cached count changes only between the begin and end of the reset, so a view never sees a
    // row count it wasn't told about.
    lines_ = int(result_.LineCount());
    endResetModel();
}

int ExcelResultModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : lines_; }

int ExcelResultModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(result_.Columns().size());
}

QVariant ExcelResultModel::data(const QModelIndex& index, int role) const
{
    // Also checked against the live count, in case the result shrank before LinesChanged ran.
    if (!index.isValid() || size_t(index.row()) >= result_.LineCount())
        return {};
    const size_t line = size_t(index.row());
    const bool header = result_.IsHeader(line);
    switch (role) {
    case Qt::DisplayRole: return QString::fromStdString(result_.Text(line, size_t(index.column())));
    case Qt::DecorationRole:
        if (index.column() != 0)
            return {};
        // Picture 1 for a ticked line and 0 otherwise, in the first column only.
        return SkinImages().Picture(ImageListId::Tick16, result_.Ticked(line) ? 1 : 0);
    case Qt::BackgroundRole: return header ? QVariant(QColor(245, 245, 245)) : QVariant();
    case Qt::ForegroundRole: return header ? QVariant(QColor(Qt::blue)) : QVariant(QColor(Qt::black));
    case Qt::FontRole: {
        if (!header)
            return {};
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    // Header lines sit at indent 0 and member lines at 1. The delegate and the window's tick hit
    // test both read this value.
    case kIndentRole: return header ? 0 : 1;
    default: return {};
    }
}

QVariant ExcelResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        size_t(section) >= result_.Columns().size())
        return {};
    return QString::fromStdString(result_.Columns()[size_t(section)].caption);
}

void ExcelLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Only column 0 moves: a member line (indent 1) starts 16 px in, and a header line stays at 0.
    const int shift = index.column() == 0 ? index.data(ExcelResultModel::kIndentRole).toInt() * kIndentStep : 0;
    QStyleOptionViewItem moved(option);
    moved.rect.adjust(shift, 0, 0, 0);
    QStyledItemDelegate::paint(painter, moved, index);
}

} // namespace kvl
