#pragma once
// The main window's side of the history: the "History  " menu entry opens
// the History window, and a scan log it reopens is shown on the Result page
// as after that tool's run.
namespace kvl {

class TDeleteDuplicatesForm;
struct ReopenedScan;

// Sets the window's onHistory hook.
void ConnectHistory(TDeleteDuplicatesForm& form);
// Opens the History window, modal; returns when it closes.
void ShowHistoryWindow(TDeleteDuplicatesForm& form);
// Switches to the log's tool and mode and shows its rows (or the Finish
// page when none came back). Nothing changes for a log with no groups.
void ShowReopenedScan(TDeleteDuplicatesForm& form, ReopenedScan& scan);

} // namespace kvl
