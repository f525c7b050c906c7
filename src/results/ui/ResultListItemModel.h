#pragma once
// The result list's model: a view over SessionState::ResultRows. Nothing is
// copied; each line's texts are made by the result list engine when drawn.
#include "core/ResultColumns.h"
#include "core/SessionState.h"

#include <QAbstractTableModel>
#include <QStyledItemDelegate>

#include <vector>

namespace kvl {

class ResultListItemModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ResultListItemModel(SessionState& state, QObject* parent = nullptr);

    void SetColumns(const std::vector<ColumnSpec>& columns);
    const std::vector<ColumnSpec>& Columns() const { return columns_; }
    // The rows changed as a whole (rebuilt, emptied, ticks changed).
    void RowsChanged();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    SessionState& state_;
    std::vector<ColumnSpec> columns_;
    int rows_ = 0;
};

// Indents member lines by one level in the first column.
class ResultListDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static constexpr int kIndent = 16;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// Data role: true for member lines.
constexpr int kMemberLineRole = Qt::UserRole + 1;

} // namespace kvl
