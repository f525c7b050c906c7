// The XML document, in UTF-8 (the encoding it declares).
#include "results/ExportFormat.h"

namespace kvl {

namespace {

// Emits groups as Group elements and members as Record elements; groupOpen_ keeps at most one
// Group open, closed by the next header or by Tail.
class XmlExport : public IExportFormat {
public:
    void Head(ExportOutput& out) override
    {
        const ExportTable& t = out.table;
        out.Put("<?xml version=\"1.0\"  encoding=\"UTF-8\"?>");
        // The date uses the fixed "yyyy-mm-dd hh:nn:ss" form, not the local long date the other
        // formats write.
        out.Put("<DuplicateInformation scanmode=\"" + EscapeMarkup(t.values.modeText) + "\" date=\"" +
                FormatDateTime("yyyy-mm-dd hh:nn:ss", t.now) + "\" object=\"" + std::to_string(t.scanObject) + "\">");
    }

    void Line(ExportOutput& out, const ExportLine& line) override
    {
        if (line.header) {
            if (groupOpen_)
                out.Put("</Group>");
            out.Put("<Group name=\"" + EscapeMarkup(line.Cell(0)) + "\" num=\"" + std::to_string(line.count) + "\">");
            groupOpen_ = true;
            return;
        }
        // Records before the first header sit directly under the root element.
        out.Put("<Record>");
        for (size_t c = 0; c <= 4; ++c) {
            if (!out.table.Written(c))
                continue;
            // Field names count from 1, so column 0 becomes Field1 and hidden columns leave gaps
            // in the numbering.
            std::string n = std::to_string(c + 1);
            out.Put("<Field" + n + " name=\"" + EscapeMarkup(out.table.Caption(c)) + "\">" +
                    EscapeMarkup(line.Cell(c)) + "</Field" + n + ">");
        }
        out.Put("</Record>");
    }

    void Tail(ExportOutput& out) override
    {
        if (groupOpen_)
            out.Put("</Group>");
        out.Put("</DuplicateInformation>");
    }

private:
    bool groupOpen_ = false;
};

} // namespace

std::unique_ptr<IExportFormat> MakeXmlExport() { return std::make_unique<XmlExport>(); }

} // namespace kvl
