#pragma once
// What the Result page's list and the enlarged window's list share beyond
// the engine: the pop-up menu (opening the line's file or folder, and
// ticking by place), opening a line with a box when the desktop cannot, the
// Space key, and the filter that shows only some paths.
#include <QString>

#include <cstddef>
#include <functional>

class QMenu;
class QTreeView;

namespace kvl {

struct SessionState;
struct ShellOutcome;

// The line chosen in view (-1 when none).
int ChosenLine(const QTreeView* view, const SessionState& state);

// Builds the pop-up menu of view: "Open with Directory" (the default),
// "Property", "Show file", then the entries that tick by place. It pops up
// when the view's context menu policy asks for it (the tools whose lines
// are files). ticksChanged runs after an entry changed ticks.
QMenu* AttachResultMenu(QTreeView* view, SessionState& state, std::function<void()> ticksChanged);

// Double click: opens the line's file; a box says why when the desktop could not.
void OpenLine(const SessionState& state, size_t line);
// The box of a shell call that failed; nothing otherwise.
void ShowShellFailure(const ShellOutcome& outcome);

// Hides the lines whose path does not hold text (and the headers of groups
// with no such line). Called again whenever the rows are rebuilt.
void FilterLines(QTreeView* view, const SessionState& state, const QString& text);

} // namespace kvl
