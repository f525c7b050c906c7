// Comma-separated values: a value is quoted (quotes doubled) only when it
// holds a comma, a quote or a line break, so every value keeps its column.
#include "core/TextHelpers.h"
#include "results/ExportFormat.h"

namespace kvl {

std::string CsvQuote(const std::string& value)
{
    return value.find_first_of(",\"\r\n") == std::string::npos ? value : QuotedText(value, '"');
}

namespace {

template <class Value>
std::string Joined(Value&& value)
{
    std::string line;
    for (size_t i = 0; i <= 4; ++i) {
        if (i)
            line += ',';
        line += CsvQuote(value(i));
    }
    return line;
}

class CsvExport : public IExportFormat {
public:
    void Head(ExportOutput& out) override
    {
        out.Put(Joined([&](size_t i) { return out.table.Caption(i); }));
    }
    void Line(ExportOutput& out, const ExportLine& line) override
    {
        out.Put(Joined([&](size_t i) { return line.Cell(i); }));
    }
    void Tail(ExportOutput&) override { }
};

} // namespace

std::unique_ptr<IExportFormat> MakeCsvExport() { return std::make_unique<CsvExport>(); }

} // namespace kvl
