#pragma once
// Reopening a scan log into the result list: the log read and turned into
// the result source of its kind with the rows in log order, the tool and
// scan mode the main window switches to, and the status line. Reading runs
// on any thread; applying it to the session is the main window's part.
#include "core/SessionState.h"
#include "history/ScanLogReader.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kvl {

// What the main window selects for a log's object and case codes: the
// tool (0: none, for an object it does not know), the radio buttons to
// check by name, in order, and the ScanCase (-1: left as it is).
struct ReopenTarget {
    int32_t tool = 0;
    std::vector<std::string> radios;
    int16_t scanCase = -1;
};
ReopenTarget ReopenTargetOf(int objectCode, int caseCode);

struct ReopenedScan {
    int objectCode = 1;
    int caseCode = 1;
    int groupCount = 1;
    int unitCount = 1;
    // False when the log holds no groups or units: nothing changes but the window closes.
    bool loaded = false;
    ReopenTarget target;
    // The tool and ScanCase the rows are read as.
    int32_t tool = soBasic;
    int16_t scanCase = 1;
    std::unique_ptr<IResultSource> source;
    ResultRowList rows;
    // "%d duplicate groups found where %d <Files> are contained within."
    std::string statusText;
};

// Reads and builds; false with error when the file cannot be read.
// progress is told the member rows read so far now and then.
bool ReopenScanLog(const std::string& path, ReopenedScan& scan, std::string& error,
                   const std::function<void(int64_t)>& progress = {});
// The same from a log's text.
ReopenedScan ReopenScanLogText(std::string_view text, const std::function<void(int64_t)>& progress = {});

// Hands a loaded scan's source and rows to the session (ScanCase from the
// target when it sets one). Nothing changes when it was not loaded.
void ApplyReopenedScan(SessionState& state, ReopenedScan& scan);

} // namespace kvl
