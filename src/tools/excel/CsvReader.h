#pragma once
// Comma-separated values as RFC 4180 writes them: fields in double quotes
// may hold commas, line breaks and doubled quotes; records end with CR LF,
// LF or CR. Text is UTF-8 (a byte order mark is dropped), else Latin-1.
#include "tools/excel/TableReader.h"

#include <string>
#include <string_view>

namespace kvl {

// The text of a CSV file as UTF-8.
std::string CsvTextAsUtf8(std::string bytes);
// Hands every record of text (UTF-8) to sink, in order, until it says stop.
// Lenient where the RFC is strict: a quote inside an unquoted field is kept,
// text after a closing quote joins the field, an open quote runs to the end.
void ReadCsvRecords(std::string_view text, const RowSink& sink);

} // namespace kvl
