#pragma once
// The Export button's work: the file name rules, the table read from the
// result rows, and writing a file in one of the four formats.
#include "core/SessionState.h"
#include "results/ExportFormat.h"

#include <string>
#include <utility>
#include <vector>

namespace kvl {

// ".html", ".xml", ".csv" or ".txt".
const char* ExportExtension(ExportKind kind);
// Keeps name when the first occurrence of the extension in the lower-cased
// name ends the name; else appends the extension.
std::string ExportFileName(const std::string& name, ExportKind kind);
// The format a chosen name asks for by its extension (HTML when none fits).
ExportKind ExportKindOfName(const std::string& name);

// Thumbnail width and height of a picture in the HTML report.
std::pair<int, int> ThumbnailSize(const std::string& path);

// The table of state.ResultRows under the list's columns.
ExportTable ExportTableFromRows(const SessionState& state, const std::vector<ExportColumn>& columns);

// The whole file's text.
std::string ExportText(const ExportTable& table, ExportKind kind);
// Writes the file, replacing one of that name whole; false on failure.
bool WriteExport(const ExportTable& table, ExportKind kind, const std::string& path);

// The button: nothing without lines; else the save dialog, the file and the
// confirmation (or an error box), all through Dialogs(). True when written.
bool RunExport(const ExportTable& table);

} // namespace kvl
