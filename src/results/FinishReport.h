#pragma once
// What the Finish page shows after a removal or an erase run: one row per
// processed item with its status, and the three summary lines.
#include <cstdint>
#include <string>
#include <vector>

namespace kvl {

struct FinishRow {
    std::string caption;
    std::string status; // "Succeeded", "succeeded", "Failed", "Protected", "Not exist"
    // Why it failed, where known: the system's words for the error. Its own
    // initializer lets rows be written {caption, status}.
    std::string reason = {};
};

struct FinishReport {
    std::vector<FinishRow> rows;
    int64_t found = 0;
    int64_t selected = 0;
    int64_t successes = 0;
    int64_t failures = 0;
    std::string foundLine;
    std::string successLine;
    std::string failureLine;
    // The failure line is drawn red when anything failed.
    bool FailureLineRed() const { return failures > 0; }
    // Only "Failed" is drawn red in the Status column.
    static bool StatusRed(const std::string& status) { return status == "Failed"; }
};

} // namespace kvl
