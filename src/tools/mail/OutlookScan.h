#pragma once
// A run of the mail and contact tool: create the store access, list the
// items, match them, and leave the groups in the session's results.
#include "core/RunControl.h"
#include "tools/mail/MailMatcher.h"
#include "tools/mail/OutlookOp.h"

#include <memory>
#include <string>

namespace kvl {

struct OutlookScanOptions {
    uint16_t mode = omOutlook;
    int16_t scanCase = 5; // 5 to 9
    MailAlsoHave also;
    MailLocations locations;
};

struct OutlookScanOutcome {
    bool started = false; // false: the store could not be reached (failure holds the message)
    std::string failure;
    std::string listError; // the store was reached but its items could not be read
    int64_t listed = 0;
    int64_t skipped = 0; // items that could not be read or parsed
};

// Runs the scan on state (ScanCase set, results replaced). access, when
// given, replaces the store made from options (tests, other stores).
OutlookScanOutcome RunOutlookScan(SessionState& state, RunControl& run, const OutlookScanOptions& options,
                                  std::shared_ptr<ToutlookOp> access = nullptr);

} // namespace kvl
