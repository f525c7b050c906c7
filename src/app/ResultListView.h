#pragma once
// What every view of the result rows shares (the Result page's list and the
// enlarged window's): the look of the list and where a press ticks a line.
class QMouseEvent;
class QTreeView;

namespace kvl {

class ResultListItemModel;

// Shows model in view: whole-row selection, read-only, member lines indented.
void SetUpResultListView(QTreeView* view, ResultListItemModel* model);

// The line whose tick picture a left press (or double press) at event hits; -1 otherwise.
int TickPictureLineAt(const QTreeView* view, const QMouseEvent* event);

} // namespace kvl
