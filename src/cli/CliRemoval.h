#pragma once
// What kelvane-scan does after the scan besides printing the list: the
// export file (--export), and the removal of the copies "Select All
// Duplicates" ticks (--remove) with the Finish page printed instead of the
// list. Without --remove nothing is ever removed.
#include "cli/ScanOptions.h"
#include "core/SessionState.h"
#include "results/FinishReport.h"
#include "results/Removal.h"
#include "results/ResultList.h"

#include <csignal>
#include <cstdio>
#include <string>

namespace kvl::cli {

class ResultWriter;

// "trash", "delete", "folder:DIR" or "erase". folder becomes DIR made
// absolute, ending with "/". False with a message for anything else.
bool ParseRemoveOption(const std::string& text, DeletionOption& option, std::string& folder, std::string& error);

// Writes the export of the built rows in the format its name asks for (as the
// Export button does). Returns the name written, or empty text with error set.
std::string ExportRows(const SessionState& state, const std::string& name, std::string& error);

// Ticks what "Select All Duplicates" ticks and removes those files; for a
// removal folder, makes the dated folder in folder and keeps the records.
// interrupted (Ctrl-C) stops before the next row, as Stop does.
FinishReport RemoveDuplicates(SessionState& state, DeletionOption option, const std::string& folder,
                              const volatile std::sig_atomic_t& interrupted);

// The Finish page: text (one "caption<TAB>status" line per row, with
// "<TAB>reason" when it failed for a known reason, then the three lines) or
// json.
void WriteFinishReport(const FinishReport& report, const std::string& format, std::FILE* out);

class ResultWriter;

// Everything after the scan: the export, then the removal with its Finish
// page or the result list (a scan that was stopped, RunState 2, removes
// nothing). interrupted stops the removal. Returns the exit status (0; 1
// when the export could not be written; 3 when an item could not be removed).
// writer, when given, prints the list instead of the one --format names.
int WriteRunOutput(SessionState& state, const OutputOptions& options, const ResultSummary& summary,
                   const volatile std::sig_atomic_t& interrupted, std::FILE* out, ResultWriter* writer = nullptr);

} // namespace kvl::cli
