/*
 * Gives a result list view its pop-up menu, its chosen line, double-click opening and a path
 * filter, all working on the shared SessionState rather than on the view's model. Each menu action
 * first turns the view's selection into a result line with ChosenLine and does nothing when there
 * is none. Shell actions go through Shell(), and any failure is shown in a warning box. Entries
 * are enabled or hidden anew each time the menu is about to show.
 */
#include "app/ResultListMenu.h"

#include "core/Dialogs.h"
#include "core/SessionState.h"
#include "platform/Shell.h"
#include "results/ResultList.h"
#include "results/ResultRowOpen.h"

#include <QItemSelectionModel>
#include <QMenu>
#include <QTreeView>

namespace kvl {

namespace {

// The failures of the desktop's shell are told in the main window's box.
constexpr const char* kShellFailureCaption = "Kelvane";

// Returns the directory part of the line's path with its trailing slash, so "/a/b/c.txt" gives
// "/a/b/". A path without a slash, or line -1, gives an empty string, which callers treat as
// having no folder.
std::string FolderOfLine(const SessionState& state, int line)
{
    if (line < 0)
        return {};
    const std::string path = ResultRowPath(state, size_t(line));
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

int ChosenLine(const QTreeView* view, const SessionState& state)
{
    const QModelIndexList rows = view->selectionModel() ? view->selectionModel()->selectedRows() : QModelIndexList();
    // Only the first selected row counts, and a row at or past the end of ResultRows is treated as
    // no choice.
    if (rows.isEmpty() || size_t(rows.first().row()) >= state.ResultRows.size())
        return -1;
    return rows.first().row();
}

void ShowShellFailure(const ShellOutcome& outcome)
{
    if (outcome.Failed())
        Dialogs().MessageBox(outcome.failure, kShellFailureCaption, MsgKind::Warning);
}

void OpenLine(const SessionState& state, size_t line) { ShowShellFailure(OpenResultRow(state, line, Shell())); }

QMenu* AttachResultMenu(QTreeView* view, SessionState& state, std::function<void()> ticksChanged)
{
    auto* menu = new QMenu(view);
    menu->setObjectName("mnuResult");
    SessionState* s = &state;
    struct Entry {
        const char* text;
        const char* name;
        ShellOutcome (*action)(const SessionState&, size_t, IShell&);
    };
    for (Entry e : {Entry{"Open with Directory", "mnuOpenDirectory", &OpenResultRowFolder},
                    Entry{"Property", "mnuProperty", &ShowResultRowProperties},
                    Entry{"Show file", "mnuShowFile", &ShowResultRowFile}}) {
        // Each action works on the line chosen at the moment it is triggered, not the line chosen
        // when the menu opened.
        QAction* a = menu->addAction(e.text, view, [view, s, action = e.action] {
            if (int line = ChosenLine(view, *s); line >= 0)
                ShowShellFailure(action(*s, size_t(line), Shell()));
        });
        a->setObjectName(e.name);
        // The first entry added, "Open with Directory", becomes the menu's default action.
        if (!menu->defaultAction())
            menu->setDefaultAction(a);
    }
    menu->addSeparator();
    // Wraps ticksChanged so that callers may pass an empty function.
    auto changed = [ticksChanged] {
        if (ticksChanged)
            ticksChanged();
    };
    QAction* tickFolder = menu->addAction("Tick every copy in this folder", view, [view, s, changed] {
        if (std::string folder = FolderOfLine(*s, ChosenLine(view, *s)); !folder.empty()) {
            TickInFolder(*s, folder, true);
            changed();
        }
    });
    tickFolder->setObjectName("mnuTickFolder");
    QAction* untickFolder = menu->addAction("Untick every file in this folder", view, [view, s, changed] {
        if (std::string folder = FolderOfLine(*s, ChosenLine(view, *s)); !folder.empty()) {
            TickInFolder(*s, folder, false);
            changed();
        }
    });
    untickFolder->setObjectName("mnuUntickFolder");
    QAction* newest = menu->addAction("Keep the newest of each group", view, [s, changed] {
        KeepOneOfEachGroup(*s, true);
        changed();
    });
    newest->setObjectName("mnuKeepNewest");
    QAction* oldest = menu->addAction("Keep the oldest of each group", view, [s, changed] {
        KeepOneOfEachGroup(*s, false);
        changed();
    });
    oldest->setObjectName("mnuKeepOldest");

    // Runs before every display. The folder entries need a chosen line whose path has a folder,
    // and the keep-newest and keep-oldest entries show only when the results keep a first member
    // in each group.
    QObject::connect(menu, &QMenu::aboutToShow, view, [=] {
        const bool onFile = !FolderOfLine(*s, ChosenLine(view, *s)).empty();
        tickFolder->setEnabled(onFile);
        untickFolder->setEnabled(onFile);
        // Junk lists tick every file: there is no copy to keep.
        const bool groups = s->Results && s->Results->KeepsFirstMember();
        newest->setVisible(groups);
        oldest->setVisible(groups);
    });
    QObject::connect(view, &QWidget::customContextMenuRequested, menu, [view, s, menu](const QPoint& at) {
        // A request while no line is chosen opens nothing.
        if (ChosenLine(view, *s) >= 0)
            menu->popup(view->viewport()->mapToGlobal(at));
    });
    return menu;
}

void FilterLines(QTreeView* view, const SessionState& state, const QString& text)
{
    const std::vector<bool> shown = LinesMatching(state, text.trimmed().toStdString());
    const int rows = view->model() ? view->model()->rowCount() : 0;
    // Repainting is suspended so that a long list is redrawn once, not once per row.
    view->setUpdatesEnabled(false);
    // isRowHidden equal to shown[i] means the row is in the wrong state: a hidden row that should
    // show, or the reverse. Only those rows are changed, and rows beyond the end of shown keep
    // their state.
    for (int i = 0; i < rows && size_t(i) < shown.size(); ++i)
        if (view->isRowHidden(i, {}) == shown[size_t(i)])
            view->setRowHidden(i, {}, !shown[size_t(i)]);
    view->setUpdatesEnabled(true);
}

} // namespace kvl
