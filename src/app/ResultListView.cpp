/*
 * Sets up how a tree view shows the result model, and finds the tick picture inside a row for
 * mouse presses.
 */
#include "app/ResultListView.h"

#include "app/ResultListItemModel.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QTreeView>

namespace kvl {

void SetUpResultListView(QTreeView* view, ResultListItemModel* model)
{
    view->setModel(model);
    // The delegate is parented to the view, so it is destroyed along with the view.
    view->setItemDelegate(new ResultListDelegate(view));
    view->setRootIsDecorated(false);
    view->setUniformRowHeights(true);
    view->setAllColumnsShowFocus(true);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->header()->setStretchLastSection(false);
    view->header()->setSectionsClickable(true);
}

int TickPictureLineAt(const QTreeView* view, const QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return -1;
    QModelIndex index = view->indexAt(event->position().toPoint());
    if (!index.isValid() || index.column() != 0)
        return -1;
    QRect cell = view->visualRect(index);
    // Member lines start kIndent pixels further right, so the hit area moves with them.
    int left = cell.left() + (index.data(kMemberLineRole).toBool() ? ResultListDelegate::kIndent : 0);
    int x = int(event->position().x());
    int iconWidth = view->iconSize().isValid() ? view->iconSize().width() : 16;
    // The hit area is the icon width (16 when the view has no valid icon size) plus 8 pixels. With
    // a left edge of 0 and a width of 16, x from 0 to 23 hits.
    return x >= left && x < left + iconWidth + 8 ? index.row() : -1;
}

} // namespace kvl
