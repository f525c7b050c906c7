// The result window's lines apart from the window: grouping of consecutive
// keys, ticks by the tick picture's rules, "Select All Duplicates", Delete,
// and the exports' texts.
#include "tools/excel/ExcelExport.h"
#include "tools/excel/ExcelResult.h"

#include <gtest/gtest.h>

namespace kvl {
namespace {

// Records with cells {key, n}, grouped by key in the order given.
ExcelResult Build(const std::vector<std::string>& keys)
{
    ExcelResult r;
    r.SetFields({"Name", "N"});
    r.searchField = "[Name]";
    for (size_t i = 0; i < keys.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        size_t record = r.StoreRecord({keys[i], n});
        r.AddRecordLine(record, keys[i]);
    }
    r.FinishGroups();
    return r;
}

std::string Ticks(const ExcelResult& r)
{
    std::string t;
    for (size_t i = 0; i < r.LineCount(); ++i)
        t += r.IsHeader(i) ? (r.Ticked(i) ? 'H' : 'h') : (r.Ticked(i) ? 'M' : 'm');
    return t;
}

TEST(ExcelResult, ConsecutiveKeysGroupLetterCaseAside)
{
    // A key that comes back after another forms a group of its own.
    ExcelResult r = Build({"Ann", "ANN", "Bob", "ann"});
    EXPECT_EQ(r.Groups(), 3);
    EXPECT_EQ(r.Records(), 4);
    EXPECT_EQ(Ticks(r), "hmmhmhm");
    EXPECT_EQ(r.Text(0, 0), "Ann");
    EXPECT_EQ(r.Text(0, 1), "2 Records");
    EXPECT_EQ(r.Text(2, 0), "Record 2");
    EXPECT_EQ(r.Text(2, 1), "ANN");
    EXPECT_EQ(r.Text(6, 2), "4");
    // Filter widens to the key (length x 8 + 50); a short cell's column to 80.
    EXPECT_EQ(r.Columns()[0].width, 100);
    EXPECT_EQ(r.Columns()[1].width, 80);
    ExcelResult wide = Build({"A key of twenty char", "A key of twenty char"});
    EXPECT_EQ(wide.Columns()[0].width, 20 * 8 + 50);
    EXPECT_EQ(wide.Columns()[1].width, 160);
}

TEST(ExcelResult, TicksFollowThePictureRules)
{
    ExcelResult r = Build({"a", "a", "a", "b", "b"});
    r.ClickTick(0); // an empty header: all but its first member
    EXPECT_EQ(Ticks(r), "HmMMhmm");
    r.ClickTick(0); // a ticked header: none
    EXPECT_EQ(Ticks(r), "hmmmhmm");
    r.ClickTick(1); // a member toggles
    EXPECT_EQ(Ticks(r), "hMmmhmm");
    r.SelectAll(true);
    EXPECT_EQ(Ticks(r), "HmMMHmM");
    r.SelectAll(false);
    EXPECT_EQ(Ticks(r), "hmmmhmm");
}

TEST(ExcelResult, DeleteRemovesTickedLinesOnly)
{
    ExcelResult r = Build({"a", "a", "a", "b", "b"});
    r.DeleteTicked(); // nothing ticked: nothing goes
    EXPECT_EQ(r.LineCount(), 7u);
    r.SetTicked(2, true); // one of a's three members
    r.ClickTick(4);       // b: all but its first member
    r.SetTicked(5, true); // ... and its first
    r.DeleteTicked();
    ASSERT_EQ(r.LineCount(), 3u); // b's header went with its members
    EXPECT_EQ(r.Text(0, 1), "2 Records");
    EXPECT_EQ(r.Text(1, 0), "Record 1");
    EXPECT_EQ(r.Text(2, 0), "Record 3");
}

TEST(ExcelResult, ExportsEscapeAndQuote)
{
    ExcelResult r;
    r.SetFields({"Na<me>", "Note"});
    r.searchField = "[Na<me>]";
    for (const char* note : {"a, \"quoted\"\nline", "<script>&"}) {
        size_t record = r.StoreRecord({"<b>", note});
        r.AddRecordLine(record, "<b>");
    }
    r.FinishGroups();
    const DateTime now = DateTimeNow();

    const std::string csv = ExcelExportText(r, ExportKind::Csv, now);
    EXPECT_EQ(csv, "Na<me>,Note\r\n<b>,\"a, \"\"quoted\"\"\nline\"\r\n<b>,<script>&\r\n");

    const std::string html = ExcelExportText(r, ExportKind::Html, now);
    EXPECT_EQ(html.find("<script>"), std::string::npos);
    EXPECT_NE(html.find("<title>List of Duplicate Records - "), std::string::npos);
    EXPECT_NE(html.find("<b>Search Field:</b> [Na&lt;me&gt;] <br />"), std::string::npos);
    EXPECT_NE(html.find("      <TD align=\"center\"><b>Na&lt;me&gt;</b></TD>"), std::string::npos);
    EXPECT_NE(
        html.find("    <TR bgcolor=\"#C0DCC0\">\r\n      <TD align=\"center\" rowspan=\"3\">1</TD>\r\n"
                  "      <TD class=\"GridSpace\" height=\"23\"><b><SPAN class=\"Color01\">&lt;b&gt;</SPAN></B></TD>"
                  "\r\n      <TD class=\"GridSpace\" height=\"23\"><b><SPAN class=\"Color01\">2 Records</SPAN></B>"
                  "</TD>"),
        std::string::npos);
    EXPECT_NE(html.find("      <TD class=\"GridSpace\" height=\"23\">&lt;script&gt;&amp;</TD>"), std::string::npos);
    const std::string tail = "  </TBODY>\r\n</TABLE>\r\n</body>\r\n</html>\r\n";
    EXPECT_EQ(html.substr(html.size() - tail.size()), tail);

    const std::string xml = ExcelExportText(r, ExportKind::Xml, now);
    EXPECT_NE(xml.find("<DuplicateInformation scanmode=\"[Na&lt;me&gt;]\" date=\""), std::string::npos);
    EXPECT_NE(xml.find("\" object=\"7\">\r\n<Group name=\"&lt;b&gt;\" num=\"2\">\r\n<Record>\r\n"
                       "<Field1 name=\"Na&lt;me&gt;\">&lt;b&gt;</Field1>\r\n"),
              std::string::npos);
    EXPECT_NE(xml.find("<Field2 name=\"Note\">&lt;script&gt;&amp;</Field2>\r\n</Record>\r\n</Group>\r\n"
                       "</DuplicateInformation>\r\n"),
              std::string::npos);

    EXPECT_EQ(ExcelExportKindOfName("out.CSV"), ExportKind::Csv);
    EXPECT_EQ(ExcelExportKindOfName("out.xml"), ExportKind::Xml);
    EXPECT_EQ(ExcelExportKindOfName("out.txt"), ExportKind::Html);
}

} // namespace
} // namespace kvl
