#pragma once
// The synchronisation view as a Qt model over the view rows (TVSTNode): the
// view only draws; nothing is copied into widgets item by item.
#include "tools/sync/SyncView.h"

#include <QAbstractItemModel>
#include <QIcon>

#include <memory>

namespace kvl {

class TSyncTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit TSyncTreeModel(QObject* parent = nullptr);

    // Takes the rows of RebuildView (an invisible root); nullptr empties the view.
    void SetRows(std::unique_ptr<TVSTNode> root);
    TVSTNode* Root() const { return root_.get(); }
    TVSTNode* RowOf(const QModelIndex& index) const;
    QModelIndex IndexOf(const TVSTNode* row, int column = 0) const;
    // Repaints a row whose cells changed.
    void RowChanged(const TVSTNode* row);
    // The icon of a SyncIcon value (from the style's standard pictures).
    static QIcon Icon(int icon);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::unique_ptr<TVSTNode> root_;
};

} // namespace kvl
