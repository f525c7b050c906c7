#pragma once
// The Excel duplicate finder's work, apart from its page and window: open a
// workbook (or a CSV file's folder) and list its tables, list a table's
// fields, and find the rows that agree in the ticked fields with one query
// on the sheet database, grouping consecutive rows of the same key.
#include "core/RunControl.h"
#include "tools/excel/ExcelResult.h"

#include <string>
#include <vector>

namespace kvl {

// Texts of the tool's boxes.
extern const char* const kConnectFailedText; // "Connect Failed!" (caption "Error")
extern const char* const kSearchFailedText;  // "Sorry,did not find duplicate records."
extern const char* const kNothingFoundText;  // "Did not find duplicate records."
extern const char* const kNoFieldsText;      // "Scan Field is empty."
extern const char* const kNoFieldTickedText; // "You haven't checked the field of Search field."
extern const char* const kExcelOpenFilter;   // the open dialog's filter

// A chosen file: its connection string, tables and the chosen table's fields.
struct ExcelSource {
    std::string connection;
    std::vector<std::string> tables;
    int selected = -1; // the table shown first
    std::vector<std::string> fields;
};

// Connects, lists the tables, and loads the fields of the first (of a CSV
// file, of the file's own table); false when the file cannot be read (why
// then says what went wrong).
bool OpenExcelSource(const std::string& path, ExcelSource& source, std::string* why = nullptr);
// The fields of a table (none when it has no data row); false on failure.
bool LoadSheetFields(const std::string& connection, const std::string& table, std::vector<std::string>& fields);

// "[Name],[City]"
std::string SearchFieldText(const std::vector<std::string>& fields);
// The table's rows whose ticked fields together occur more than once.
std::string DuplicateRecordsQuery(const std::string& table, const std::vector<std::string>& fields);

enum class SearchOutcome { Found, NothingFound, Failed, Stopped };
// Runs the query and builds the result lines: the table loads and the query
// runs on a thread aside while run pumps; Stop ends the run.
SearchOutcome FindDuplicateRecords(const std::string& connection, const std::string& table,
                                   const std::vector<std::string>& tickedFields, RunControl& run, ExcelResult& result);

} // namespace kvl
