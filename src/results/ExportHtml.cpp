// The HTML report. Every text from the list is escaped and every link target
// percent-encoded, so no file name can add markup or script to the report.
#include "results/Export.h"
#include "results/ExportFormat.h"

#include <QByteArray>

namespace kvl {

// Returns the fixed prologue: the document type, the head with the given title, an inline style
// sheet with the classes the table rows use (duplist, Color01, GridSpace, GridPhoto), and the
// opening body tag.
std::vector<std::string> HtmlHeadLines(const std::string& titleText)
{
    std::vector<std::string> lines{"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">", "<html>",
                                   "<head>", "<title>" + titleText + "</title>"};
    for (const char* line : {"<STYLE type=\"text/css\">",
                             "<!--",
                             "BODY {",
                             "\t  COLOR: #4B4B4B;",
                             "   FONT-SIZE: 14px;",
                             "   FONT-FAMILY:  Tahoma, Verbana, Helvetica, sans-serif;",
                             "   BACKGROUND-COLOR: white;",
                             "}",
                             "A {COLOR: #004080}",
                             "A:hover {COLOR: #f60}",
                             "A:visited {COLOR: #004080}",
                             "P {MARGIN-TOP: 15px;MARGIN-BOTTOM: 15px;padding-left:20px;}",
                             "TABLE.duplist {WIDTH: 100%;font-size : 14px;}",
                             ".Color01 {COLOR: #0000FF;font-size : 14px;}",
                             ".GridSpace {padding-top: 2px;padding-right: 0px;padding-bottom: 2px;padding-left: 8px;}",
                             ".GridPhoto {padding-top: 8px;padding-right: 8px;padding-bottom: 8px;padding-left: 8px;}",
                             "-->",
                             "</STYLE>",
                             "</head>",
                             "<body>"})
        lines.emplace_back(line);
    return lines;
}

namespace {

// A file address for a path, escaped for an attribute.
std::string FileUrl(const std::string& path)
{
    // Every byte except letters, digits, "-._~" and "/" is percent-encoded, so blanks, quotes and
    // "#" in a name cannot end or redirect the link.
    QByteArray encoded = QByteArray(path.data(), qsizetype(path.size())).toPercentEncoding("/");
    std::string url = (!path.empty() && path[0] == '/' ? "file://" : "file:///") + encoded.toStdString();
    return EscapeMarkup(url);
}

// Writes one table row per line: a green header row carries the group number spanning its members,
// and each member gets a white row; the counts kept in ExportOutput supply the group numbers and
// the closing totals.
class HtmlExport : public IExportFormat {
public:
    void Head(ExportOutput& out) override
    {
        const ExportTable& t = out.table;
        const std::string title = EscapeMarkup(t.values.title);
        // The title element pairs the escaped title with the date without the weekday; the
        // paragraph below uses the form with the weekday.
        for (const std::string& line : HtmlHeadLines(title + " - " + EscapeMarkup(LongDateText(t.now, false))))
            out.Put(line);
        out.Put("<h1>" + title + "</h1>");
        out.Put("<p><b>Date of search:</b> " + EscapeMarkup(LongDateText(t.now, true)) + "<br>");
        out.Put("<b>Scan mode:</b> " + EscapeMarkup(t.values.modeText) + " <br />");
        out.Put("</p>");
        if (t.values.listsOriginals)
            out.Put("<p><font color=\"#CC0303\">This list includes original " + EscapeMarkup(t.values.kindWord) +
                    " and duplicates.</font></p>");
        out.Put("<TABLE class=\"duplist\" cellSpacing=1 cellPadding=1 border=0 bgcolor=\"#4B4B4B\">");
        out.Put("  <TBODY>");
        out.Put("    <TR bgcolor=\"#dddddd\">");
        out.Put("      <TD align=\"center\" width=\"4%\"><b>#</b></TD>");
        // With thumbnails the caption heading spans two columns, one for the picture and one for
        // the link.
        if (t.Written(0))
            out.Put("      <TD style=\"padding-left:10px;\" width=\"" + std::to_string(Width(t, 0)) +
                    (t.values.thumbnails ? "%\" colspan=\"2\"><b>" : "%\"><b>") + EscapeMarkup(t.Caption(0)) +
                    "</b></TD>");
        for (size_t c = 1; c <= 4; ++c) {
            // Column 4 gets a heading only when the list includes originals.
            if (!t.Written(c) || (c == 4 && !t.values.listsOriginals))
                continue;
            out.Put("      <TD align=\"center\" width=\"" + std::to_string(Width(t, c)) + "%\"><b>" +
                    EscapeMarkup(t.Caption(c)) + "</b></TD>");
        }
        out.Put("    </TR>");
    }

    void Line(ExportOutput& out, const ExportLine& line) override
    {
        const ExportTable& t = out.table;
        if (line.header) {
            out.Put("    <TR bgcolor=\"#C0DCC0\">");
            // The rowspan covers the header row and its count member rows; groups is raised only
            // after this call, so groups + 1 numbers the groups from 1.
            out.Put("      <TD rowspan=\"" + std::to_string(line.count + 1) + "\" align=\"center\">" +
                    std::to_string(out.groups + 1) + "</TD>");
            for (size_t c = 0; c <= 4; ++c) {
                if (!t.Written(c))
                    continue;
                if (c == 0)
                    out.Put(std::string("      <TD class=\"GridSpace\" height=\"23\"") +
                            (t.values.thumbnails ? " colspan=\"2\"" : "") + "><b><SPAN class=\"Color01\">" +
                            EscapeMarkup(line.Cell(0)) + "</SPAN><b></TD>");
                else
                    out.Put("      <TD align=\"center\"><b><SPAN class=\"Color01\">" + EscapeMarkup(line.Cell(c)) +
                            "</SPAN></b></TD>");
            }
            return;
        }
        out.Put("    <TR bgcolor=\"#FFFFFF\">");
        for (size_t c = 0; c <= 4; ++c) {
            if (!t.Written(c))
                continue;
            if (c > 0) {
                out.Put("      <TD align=\"center\">" + EscapeMarkup(line.Cell(c)) + "</TD>");
                continue;
            }
            const std::string& caption = line.Cell(0);
            // Without caption links the caption is plain escaped text, and no thumbnail is written
            // even when thumbnails are on.
            if (!t.values.captionLinks) {
                out.Put("      <TD class=\"GridSpace\" height=\"23\">" + EscapeMarkup(caption) + "</TD>");
                continue;
            }
            if (t.values.thumbnails) {
                // ThumbnailSize treats the caption as a path, so the width and height come from
                // the file on disk at export time.
                auto [w, h] = ThumbnailSize(caption);
                out.Put("      <TD class=\"GridPhoto\" height=\"30\" width=\"80\" align=\"center\"><img src=\"" +
                        FileUrl(caption) + "\" width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) +
                        "\"/></TD>");
            }
            // The link's target is the encoded file address and its text is the escaped caption.
            out.Put("      <TD class=\"GridSpace\" height=\"23\"><a href=\"" + FileUrl(caption) + "\">" +
                    EscapeMarkup(caption) + "</a></TD>");
        }
        out.Put("    </TR>");
    }

    void Tail(ExportOutput& out) override
    {
        const std::string kind = EscapeMarkup(out.table.values.kindWord);
        out.Put("  </TBODY>");
        out.Put("</TABLE>");
        // Example with originals: 3 groups with 7 members in all give "3 + 4", one original per
        // group and the rest duplicates; without originals only the member total is written.
        if (!out.table.values.listsOriginals)
            out.Put("* Number of junk " + kind + ":" + std::to_string(out.members));
        else
            out.Put("<p><b>* Number of original " + kind + " and duplicates:</b> " + std::to_string(out.groups) +
                    " + " + std::to_string(out.members - out.groups) + "<br>");
        out.Put("</body>");
        out.Put("</html>");
    }

private:
    // Columns above 4 share the width at index 4.
    static int Width(const ExportTable& t, size_t column) { return t.values.widths[column < 4 ? column : 4]; }
};

} // namespace

std::unique_ptr<IExportFormat> MakeHtmlExport() { return std::make_unique<HtmlExport>(); }

} // namespace kvl
