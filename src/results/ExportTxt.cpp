// The plain text list.
#include "results/ExportFormat.h"

namespace kvl {

namespace {

// Writes the list as plain, unescaped lines: a heading block, then for each group a bracketed
// caption with its count, and for each member one "caption: value" line per written column among 0
// to 3.
class TxtExport : public IExportFormat {
public:
    void Head(ExportOutput& out) override
    {
        const ExportTable& t = out.table;
        out.Put(t.values.title);
        out.Put("Date of search:" + LongDateText(t.now, true));
        out.Put("Scan mode:" + t.values.modeText);
        out.Put(std::string(60, '-'));
    }

    void Line(ExportOutput& out, const ExportLine& line) override
    {
        if (line.header) {
            out.Put("[" + line.Cell(0) + "]");
            out.Put("Count: " + std::to_string(line.count));
            out.Put("");
            return;
        }
        // Column 4 is never written here, even when the table shows it.
        for (size_t c = 0; c <= 3; ++c)
            if (out.table.Written(c))
                out.Put(out.table.Caption(c) + ": " + line.Cell(c));
        out.Put("");
    }

    void Tail(ExportOutput& out) override
    {
        const std::string kind = out.table.values.kindWord;
        // With originals, groups counts one original per group, and members minus groups counts
        // the duplicates.
        if (!out.table.values.listsOriginals)
            out.Put("* Number of junk " + kind + ":" + std::to_string(out.members));
        else
            out.Put("* Number of original " + kind + " and duplicates:" + std::to_string(out.groups) + " + " +
                    std::to_string(out.members - out.groups));
    }
};

} // namespace

std::unique_ptr<IExportFormat> MakeTxtExport() { return std::make_unique<TxtExport>(); }

} // namespace kvl
