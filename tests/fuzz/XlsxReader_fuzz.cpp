// Reads any bytes as an .xlsx workbook: the zip, the workbook, shared
// strings, styles and every sheet, loaded into the sheet database.
#include "tools/excel/SheetDatabase.h"

#include <cstdint>
#include <string>

using namespace kvl;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string error;
    auto reader = OpenXlsxBytes(std::string(reinterpret_cast<const char*>(data), size), error);
    if (!reader)
        return 0;
    SheetDatabase db;
    if (!db.Attach(std::move(reader)))
        return 0;
    for (const std::string& table : db.TableNames())
        if (db.LoadTable(table))
            db.Query("SELECT * FROM " + QuoteIdentifier(table), nullptr,
                     [](const std::vector<std::string_view>&) { return true; });
    return 0;
}
