#pragma once
// What a double click and the pop-up menu of the result list open through
// the desktop's shell, for the file behind a line. Nothing happens for a
// line past the end, a line without a file, or a file that is gone; when
// the desktop was asked and said no, the outcome carries the reason to show.
#include "core/SessionState.h"
#include "platform/Shell.h"

#include <string>

namespace kvl {

struct ShellOutcome {
    enum Kind { NotAsked, Done, Refused } kind = NotAsked;
    std::string failure; // the message for the user when Refused
    bool Failed() const { return kind == Refused; }
};

// Double click: a file the desktop can show (documents, pictures, sounds,
// films) is opened; any other file is shown selected in its folder.
ShellOutcome OpenResultRow(const SessionState& state, size_t index, IShell& shell);
// "Open with Directory": the folder of the line's caption.
ShellOutcome OpenResultRowFolder(const SessionState& state, size_t index, IShell& shell);
// "Property": the file manager's properties of a member line's file.
ShellOutcome ShowResultRowProperties(const SessionState& state, size_t index, IShell& shell);
// "Show file": opens a member line's file.
ShellOutcome ShowResultRowFile(const SessionState& state, size_t index, IShell& shell);

// True for the extensions a double click opens rather than shows in its folder.
bool OpensOnDoubleClick(const std::string& path);

} // namespace kvl
