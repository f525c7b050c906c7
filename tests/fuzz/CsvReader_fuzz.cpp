// Reads any bytes as a CSV file: the records, the text's encoding, the
// column names and the sheet database's loading of them, then the Excel
// search over the first field. Checks that each record round-trips through
// the CSV export's quoting.
#include "results/ExportFormat.h"
#include "tools/excel/CsvReader.h"
#include "tools/excel/ExcelSearch.h"
#include "tools/excel/SheetDatabase.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace kvl;

namespace {

class MemoryCsv : public ITableReader {
public:
    explicit MemoryCsv(std::string text) : text_(std::move(text)) { }
    std::vector<std::string> TableNames() const override { return {"f#csv"}; }
    bool ReadTable(const std::string&, const RowSink& sink, std::string&) override
    {
        ReadCsvRecords(text_, sink);
        return true;
    }

private:
    std::string text_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text = CsvTextAsUtf8(std::string(reinterpret_cast<const char*>(data), size));
    // A record written with the export's quoting reads back the same.
    ReadCsvRecords(text, [](std::vector<std::string>& cells) {
        std::string line;
        for (size_t i = 0; i < cells.size(); ++i)
            line += (i ? "," : "") + CsvQuote(cells[i]);
        std::vector<std::string> back;
        ReadCsvRecords(line, [&](std::vector<std::string>& again) {
            back = again;
            return false;
        });
        if (!(cells.size() == 1 && cells[0].empty()) && back != cells)
            std::abort();
        return true;
    });
    SheetDatabase db;
    if (!db.Attach(std::make_unique<MemoryCsv>(text)) || !db.LoadTable("f#csv"))
        return 0;
    std::vector<std::string> fields;
    db.Query(
        "SELECT * FROM \"f#csv\" LIMIT 1", [&](const std::vector<std::string>& n) { fields = n; }, nullptr);
    if (!fields.empty())
        db.Query(DuplicateRecordsQuery("f#csv", {fields.front()}), nullptr,
                 [](const std::vector<std::string_view>&) { return true; });
    return 0;
}
