#pragma once
// The Export button of the Excel result window: HTML, XML or CSV of its
// lines, every text escaped (markup) or quoted (CSV) as the result export's.
#include "common/DateTime.h"
#include "results/ExportFormat.h"
#include "tools/excel/ExcelResult.h"

#include <string>

namespace kvl {

// The format a chosen name asks for (HTML unless it ends in ".xml" or ".csv").
ExportKind ExcelExportKindOfName(const std::string& name);
// The whole file made at now.
std::string ExcelExportText(const ExcelResult& result, ExportKind kind, DateTime now);
// Writes the file, replacing one of that name whole; false on failure.
bool WriteExcelExport(const ExcelResult& result, ExportKind kind, const std::string& path);
// The button: the save dialog ("DuplicateRec_yyyymmdd.html" offered), the
// file and the confirmation, through Dialogs(). True when written.
bool RunExcelExport(const ExcelResult& result);

} // namespace kvl
