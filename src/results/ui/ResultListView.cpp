/*
 * Shared setup and hit tests for every view of the result rows. SetUpResultListView gives the list
 * its flat, read-only, whole-row look. SetUpResultStatusPanel builds the panel under the list and
 * hands back its widgets. TickPictureLineAt and TickKeyLine turn a mouse press or a Space key into
 * the row to tick, or -1. The two hit tests rely on the flat layout that SetUpResultListView sets.
 */
#include "results/ui/ResultListView.h"

#include "results/ui/DeletionOptionsWidget.h"
#include "results/ui/ResultListItemModel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTreeView>

namespace kvl {

void SetUpResultListView(QTreeView* view, ResultListItemModel* model)
{
    view->setModel(model);
    // The delegate is parented to the view, so it is deleted with it.
    view->setItemDelegate(new ResultListDelegate(view));
    // Without branch decoration, column 0 starts at the cell's left edge, which is what
    // TickPictureLineAt measures from.
    view->setRootIsDecorated(false);
    view->setUniformRowHeights(true);
    view->setAllColumnsShowFocus(true);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->header()->setStretchLastSection(false);
    view->header()->setSectionsClickable(true);
}

ResultStatusPanel SetUpResultStatusPanel(QWidget* panel, const char* statusName, const QString& selectAllText)
{
    // Every widget is parented to panel, so the panel owns them; the returned struct only points
    // at them.
    auto* g = new QGridLayout(panel);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(12);
    ResultStatusPanel p;
    p.status = new QLabel(panel);
    p.status->setObjectName(statusName);
    p.status->setProperty("role", "summary");
    auto* noteCaption = new QLabel("Note:", panel);
    noteCaption->setObjectName("labNoteCaption");
    p.note = new QLabel(panel);
    p.note->setObjectName("labNote");
    p.note->setProperty("role", "note");
    p.note->setWordWrap(true);
    p.selectAll = new QCheckBox(selectAllText, panel);
    p.selectAll->setObjectName("chkSelectAll");
    p.deleteOptions = new TDeletionOptionsWidget(panel);
    // Row 0 holds the summary across columns 0–1 and the select-all box. The deletion options span
    // rows 1–2 of column 2. Column 1 takes any spare width, so the note can wrap, and row 2 takes
    // any spare height.
    g->addWidget(p.status, 0, 0, 1, 2);
    g->addWidget(p.selectAll, 0, 2, Qt::AlignRight);
    g->addWidget(noteCaption, 1, 0, Qt::AlignTop);
    g->addWidget(p.note, 1, 1, Qt::AlignTop);
    g->addWidget(p.deleteOptions, 1, 2, 2, 1, Qt::AlignRight | Qt::AlignTop);
    g->setColumnStretch(1, 1);
    g->setRowStretch(2, 1);
    return p;
}

int TickPictureLineAt(const QTreeView* view, const QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return -1;
    QModelIndex index = view->indexAt(event->position().toPoint());
    if (!index.isValid() || index.column() != 0)
        return -1;
    QRect cell = view->visualRect(index);
    // Member lines are drawn kIndent further right, so their tick picture starts there.
    int left = cell.left() + (index.data(kMemberLineRole).toBool() ? ResultListDelegate::kIndent : 0);
    int x = int(event->position().x());
    int iconWidth = view->iconSize().isValid() ? view->iconSize().width() : 16;
    // The hit band is the icon width plus 8 pixels. With a 16-pixel icon on a member line whose
    // cell starts at 0, presses at x 16 to 39 hit.
    return x >= left && x < left + iconWidth + 8 ? index.row() : -1;
}

int TickKeyLine(const QTreeView* view, const QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return -1;
    const auto* key = static_cast<const QKeyEvent*>(event);
    // Only a bare Space ticks; Shift+Space and other chords return -1.
    if (key->key() != Qt::Key_Space || key->modifiers() != Qt::NoModifier)
        return -1;
    const QModelIndex current = view->currentIndex();
    return current.isValid() ? current.row() : -1;
}

} // namespace kvl
