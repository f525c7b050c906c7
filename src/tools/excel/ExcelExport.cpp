/*
 * Renders an ExcelResult as HTML, XML or CSV text with CR LF line ends, collects it in an Out and
 * writes it through AtomicWriteFile. RunExcelExport asks for a name, takes the format from it,
 * writes the file and reports the outcome in a message box; WriteExcelExport writes without any
 * dialog. Each format reads the result only through its line accessors, where header lines carry
 * groups and member lines carry records.
 */
#include "tools/excel/ExcelExport.h"

#include "common/AtomicFile.h"
#include "core/Dialogs.h"
#include "results/Export.h"

#include <cstdlib>

namespace kvl {

namespace {

struct Out {
    std::string text;
    void Put(const std::string& line)
    {
        text += line;
        text += "\r\n";
    }
};

void Html(const ExcelResult& r, DateTime now, Out& out)
{
    for (const std::string& line :
         HtmlHeadLines("List of Duplicate Records - " + EscapeMarkup(LongDateText(now, false))))
        out.Put(line);
    out.Put("<h1>List of Duplicate Records</h1>");
    out.Put("<p><b>Date of search:</b> " + EscapeMarkup(LongDateText(now, true)) + "<br>");
    out.Put("<b>Search Field:</b> " + EscapeMarkup(r.searchField) + " <br />");
    out.Put("</p>");
    out.Put("<TABLE class=\"duplist\" cellSpacing=1 cellPadding=1 border=0 bgcolor=\"#4B4B4B\">");
    out.Put("  <TBODY>");
    out.Put("    <TR bgcolor=\"#dddddd\">");
    out.Put("      <TD align=\"center\" width=\"4%\"><b>#</b></TD>");
    out.Put("      <TD align=\"center\" width=\"10%\"><b>Filter</b></TD>");
    // The header row puts the "#" and "Filter" cells first, so captions start at column 1 and skip
    // column 0, whose caption is "Filter".
    const size_t columns = r.Columns().size();
    for (size_t c = 1; c < columns; ++c)
        out.Put("      <TD align=\"center\"><b>" + EscapeMarkup(r.Columns()[c].caption) + "</b></TD>");
    out.Put("    </TR>");
    int64_t group = 0;
    for (size_t i = 0; i < r.LineCount(); ++i) {
        const bool header = r.IsHeader(i);
        // A header's "#" cell spans its own row and its Number() member rows, so member rows begin
        // directly with column 0; this relies on Number holding the current member count.
        if (header) {
            out.Put("    <TR bgcolor=\"#C0DCC0\">");
            // The count in front of "Records" in the header's first cell.
            out.Put("      <TD align=\"center\" rowspan=\"" + std::to_string(r.Number(i) + 1) + "\">" +
                    std::to_string(++group) + "</TD>");
        } else {
            out.Put("    <TR bgcolor=\"#FFFFFF\">");
        }
        // Every column is written, column 0 included, so each row carries its "Filter" text, which
        // is the key or "Record n".
        for (size_t c = 0; c < columns; ++c) {
            const std::string value = EscapeMarkup(r.Text(i, c));
            if (header)
                out.Put("      <TD class=\"GridSpace\" height=\"23\"><b><SPAN class=\"Color01\">" + value +
                        "</SPAN></B></TD>");
            else
                out.Put("      <TD class=\"GridSpace\" height=\"23\">" + value + "</TD>");
        }
        out.Put("    </TR>");
    }
    out.Put("  </TBODY>");
    out.Put("</TABLE>");
    out.Put("</body>");
    out.Put("</html>");
}

void Xml(const ExcelResult& r, DateTime now, Out& out)
{
    out.Put("<?xml version=\"1.0\"  encoding=\"UTF-8\"?>");
    out.Put("<DuplicateInformation scanmode=\"" + EscapeMarkup(r.searchField) + "\" date=\"" +
            FormatDateTime("yyyy-mm-dd hh:nn:ss", now) + "\" object=\"7\">");
    // A group element is closed when the next header opens one, and once more at the end.
    bool open = false;
    for (size_t i = 0; i < r.LineCount(); ++i) {
        if (r.IsHeader(i)) {
            if (open)
                out.Put("</Group>");
            out.Put("<Group name=\"" + EscapeMarkup(r.Key(i)) + "\" num=\"" + std::to_string(r.Number(i)) + "\">");
            open = true;
            continue;
        }
        out.Put("<Record>");
        // Field elements are numbered by column, so Field1 is the first record field; the "Filter"
        // column is not written.
        for (size_t c = 1; c < r.Columns().size(); ++c) {
            const std::string n = std::to_string(c);
            out.Put("<Field" + n + " name=\"" + EscapeMarkup(r.Columns()[c].caption) + "\">" +
                    EscapeMarkup(r.Text(i, c)) + "</Field" + n + ">");
        }
        out.Put("</Record>");
    }
    if (open)
        out.Put("</Group>");
    out.Put("</DuplicateInformation>");
}

void Csv(const ExcelResult& r, Out& out)
{
    auto joined = [&](auto&& value) {
        std::string line;
        for (size_t c = 1; c < r.Columns().size(); ++c)
            line += (c > 1 ? "," : "") + CsvQuote(value(c));
        return line;
    };
    out.Put(joined([&](size_t c) { return r.Columns()[c].caption; }));
    // Headers are left out, so the CSV is the caption line followed by every member's cells,
    // without the "Filter" column.
    for (size_t i = 0; i < r.LineCount(); ++i)
        if (!r.IsHeader(i))
            out.Put(joined([&](size_t c) { return r.Text(i, c); }));
}

} // namespace

ExportKind ExcelExportKindOfName(const std::string& name)
{
    // A name that ExportFileName leaves unchanged for a kind is taken to be of that kind, with XML
    // tried before CSV; any other name is HTML.
    for (ExportKind kind : {ExportKind::Xml, ExportKind::Csv})
        if (ExportFileName(name, kind) == name)
            return kind;
    return ExportKind::Html;
}

std::string ExcelExportText(const ExcelResult& result, ExportKind kind, DateTime now)
{
    Out out;
    if (kind == ExportKind::Xml)
        Xml(result, now, out);
    else if (kind == ExportKind::Csv)
        Csv(result, out);
    else
        Html(result, now, out);
    return std::move(out.text);
}

bool WriteExcelExport(const ExcelResult& result, ExportKind kind, const std::string& path)
{
    return AtomicWriteFile(path, ExcelExportText(result, kind, DateTimeNow()));
}

bool RunExcelExport(const ExcelResult& result)
{
    if (result.LineCount() == 0)
        return false;
    // One time serves both the offered name and the file's date, so the two agree.
    const DateTime now = DateTimeNow();
    std::string name = Dialogs().SaveFileName("", "Html File (*.html);;XML File (*.xml);;CSV File (*.csv)",
                                              "DuplicateRec_" + FormatDateTime("yyyymmdd", now) + ".html");
    // No name means no file and no message; the function returns false.
    if (name.empty())
        return false;
    const ExportKind kind = ExcelExportKindOfName(name);
    // The file written and the name reported are both the name ExportFileName gives for the kind.
    name = ExportFileName(name, kind);
    if (!AtomicWriteFile(name, ExcelExportText(result, kind, now))) {
        Dialogs().MessageBox("Failed to export data to " + name, "Kelvane - Export", MsgKind::Error);
        return false;
    }
    Dialogs().MessageBox("Data has been exported to " + name, "Kelvane - Export", MsgKind::Information);
    return true;
}

} // namespace kvl
