#pragma once
// What every view of the result rows shares (the Result page's list and the
// enlarged window's): the look of the list, where a press ticks a line, and
// the panel under the list.
class QCheckBox;
class QEvent;
class QLabel;
class QMouseEvent;
class QString;
class QTreeView;
class QWidget;

namespace kvl {

class ResultListItemModel;
class TDeletionOptionsWidget;

// The panel under a result list, laid out in a grid on panel: the summary
// (named statusName), "Note:" and the note, the select-all box and the
// deletion options.
struct ResultStatusPanel {
    QLabel* status;
    QLabel* note;
    QCheckBox* selectAll;
    TDeletionOptionsWidget* deleteOptions;
};
ResultStatusPanel SetUpResultStatusPanel(QWidget* panel, const char* statusName, const QString& selectAllText);

// Shows model in view: whole-row selection, read-only, member lines indented.
void SetUpResultListView(QTreeView* view, ResultListItemModel* model);

// The line whose tick picture a left press (or double press) at event hits; -1 otherwise.
int TickPictureLineAt(const QTreeView* view, const QMouseEvent* event);
// The line an event on the view (not its viewport) ticks: Space on the current line; -1 otherwise.
int TickKeyLine(const QTreeView* view, const QEvent* event);

} // namespace kvl
