#pragma once
// Result export: the table an export reads (the list's columns and, line by
// line, its caption and cells) and the one small interface each file format
// implements (head, lines, tail). Formats live one per file.
#include "common/DateTime.h"
#include "core/ResultSource.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kvl {

enum class ExportKind { Html = 1, Xml = 2, Csv = 3, Txt = 4 };

struct ExportColumn {
    std::string caption;
    int width = 0; // 0: a hidden carrier column, left out of the bodies
};

struct ExportLine {
    std::vector<std::string> cells; // the caption, then the cells
    bool header = false;
    int32_t count = 0; // a header's member count
    const std::string& Cell(size_t i) const
    {
        static const std::string none;
        return i < cells.size() ? cells[i] : none;
    }
};

struct ExportTable {
    int scanObject = 1; // written as the XML's object
    int scanCase = 0;
    ExportValues values; // the run's words and the report's layout
    std::vector<ExportColumn> columns;
    std::vector<ExportLine> lines;
    DateTime now = 0;

    // Columns 0 to 4 that are written in the bodies.
    bool Written(size_t column) const { return column < columns.size() && columns[column].width > 0; }
    const std::string& Caption(size_t column) const
    {
        static const std::string none;
        return column < columns.size() ? columns[column].caption : none;
    }
};

// Where a format writes: CR LF after each line, and the running counts
// (groups g and members m, raised after each header line is written).
struct ExportOutput {
    const ExportTable& table;
    std::string text;
    int64_t groups = 0;
    int64_t members = 0;
    void Put(const std::string& line)
    {
        text += line;
        text += "\r\n";
    }
};

class IExportFormat {
public:
    virtual ~IExportFormat() = default;
    virtual void Head(ExportOutput& out) = 0;
    virtual void Line(ExportOutput& out, const ExportLine& line) = 0;
    virtual void Tail(ExportOutput& out) = 0;
};

std::unique_ptr<IExportFormat> MakeHtmlExport();
std::unique_ptr<IExportFormat> MakeXmlExport();
std::unique_ptr<IExportFormat> MakeCsvExport();
std::unique_ptr<IExportFormat> MakeTxtExport();

// Texts the formats share.
// Markup characters as references ("&amp;", "&lt;", "&gt;", "&#39;",
// "&#34;"); control characters markup cannot carry, and bytes that are not
// UTF-8, become U+FFFD.
std::string EscapeMarkup(const std::string& text);
// A value for a CSV line: quoted (quotes doubled) when it holds a comma, a
// quote or a line break (RFC 4180).
std::string CsvQuote(const std::string& value);
// The HTML report's lines from the document type to "<body>", titleText
// (already escaped) in its title.
std::vector<std::string> HtmlHeadLines(const std::string& titleText);
// "mmmm d, yyyy, hh:nn:ss", with the day's name in front when withDay; names
// in the system's language.
std::string LongDateText(DateTime value, bool withDay);

} // namespace kvl
