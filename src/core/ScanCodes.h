#pragma once
// What the shared ScanObject and ScanCase codes stand for in the texts and
// records every tool writes: the scan log's codes, the export's words and
// the summary line. One table, so each tool's result source picks its
// words from it instead of spelling them again.
#include "common/DateTime.h"
#include "core/ResultSource.h"

#include <string>

namespace kvl {

// The log's object code: the ScanObject, 201 for contacts.
int ScanLogObjectCode(int scanObject, int scanCase);
// The log's case code: 1 name, 2 title or nickname, 3 content, 4 similar, 0 other.
int ScanLogCaseCode(int scanCase);

// "Scan for same name", ... ("none" for a case without one).
std::string ScanModeText(int scanCase);
// The export's title, kind word, mode text, default file name
// ("DuplicateFile_yyyymmdd", ...) and report layout of a run made on today.
ExportValues ExportValuesOf(int scanObject, int scanCase, DateTime today);
std::string ExportDefaultName(int scanObject, int scanCase, DateTime today);

// "%d duplicate groups found where %d Files, ... are contained within." and
// the other tools' forms.
std::string ResultSummaryText(int scanObject, int scanCase, const ResultCounts& counts);

} // namespace kvl
