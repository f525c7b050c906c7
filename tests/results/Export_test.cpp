/*
 * Tests how a table of result lines is written as XML, HTML, CSV and plain text, and how export
 * files are named. Helpers build a table of file columns in which each group starts with a header
 * line carrying its count and is followed by its member lines; the names hold markup, commas,
 * quotes, bytes that are not UTF-8 and a control character, so each format's escaping can be
 * checked. ExportText gives the text, whose lines each end in CR LF, and Lines splits it back for
 * comparison. Further tests cover thumbnail sizes for picture scans, building a table from the
 * session's result rows, and RunExport with its dialogs answered by a scripted scope.
 */
#include "core/ScanCodes.h"
#include "results/Export.h"
#include "scan/FileResults.h"

#include "TestSupport.h"
#include "results/ResultList.h"

#include <QImage>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <fstream>

using namespace kvl;
using namespace kvl::test;

namespace {

// Captions with widths; ResultFlag has width 0 and is expected in none of the XML, HTML or CSV
// outputs below.
std::vector<ExportColumn> FileColumns()
{
    return {{"Name and Path", 310}, {"File Size", 55}, {"Modified", 105},
            {"Created", 105},       {"Group", 43},     {"ResultFlag", 0}};
}

// A group's opening line: caption first, "N files" in the size cell, empty dates, the group number
// and flag "0"; true marks it a header and count is the group size, e.g. group "2" with count 3
// gets rowspan="4" in HTML.
ExportLine Header(const std::string& caption, int count, const std::string& group)
{
    return {{caption, std::to_string(count) + " files", "", "", group, "0"}, true, count};
}

// A member line with fixed size and dates, flag "1", not a header and a count of 0.
ExportLine Member(const std::string& path, const std::string& group)
{
    return {{path, "1.0 KB", "2024-01-02 03:04:05", "2024-01-02 03:04:05", group, "1"}, false, 0};
}

// Two groups whose names carry markup, commas and quotes.
ExportTable SmallTable(int scanObject = soBasic)
{
    ExportTable t;
    t.scanObject = scanObject;
    t.scanCase = 2;
    t.columns = FileColumns();
    // A fixed moment makes the XML date attribute predictable; ExportValuesOf takes object, case
    // and time as arguments, so all three are set before it.
    t.now = DateTimeFromParts(1700000000, 0);
    t.values = ExportValuesOf(t.scanObject, t.scanCase, t.now);
    // A file name that is an HTML tag with a handler, used to check that every format escapes or
    // encodes it.
    const std::string evil = "/d/<img src=x onerror=alert(1)>.txt";
    // Group "1" has two members and group "2" three; the second group's name holds a comma and
    // quotes for the CSV rules.
    t.lines = {Header(evil, 2, "1"),
               Member(evil, "1"),
               Member("/e/a<b&c", "1"),
               Header("/f/x,y \"q\".txt", 3, "2"),
               Member("/f/x,y \"q\".txt", "2"),
               Member("/g/plain.txt", "2"),
               Member("/h/plain.txt", "2")};
    return t;
}

// Splits at each CR LF; a tail without one is not returned and makes the EXPECT fail, so output
// must end with CR LF.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2)
        out.push_back(text.substr(start, at - start));
    EXPECT_EQ(start, text.size()) << "every line ends with CR LF";
    return out;
}

} // namespace

// The kind's extension is added unless the name already ends with it, case ignored: "report.XML"
// stays, "a.xml.txt" gains ".xml", and ".htm" does not count for HTML. A name without extension is
// read as HTML.
TEST(Export, ExtensionRuleAndDefaultNames)
{
    struct Case {
        std::string name;
        ExportKind kind;
        std::string expected;
    };
    for (const Case& c : std::vector<Case>{
             {"report", ExportKind::Xml, "report.xml"},
             {"report.XML", ExportKind::Xml, "report.XML"},
             {"a.xml.txt", ExportKind::Xml, "a.xml.txt.xml"},
             {"a.csv.csv", ExportKind::Csv, "a.csv.csv.csv"},
             {"list.html", ExportKind::Html, "list.html"},
             {"list.htm", ExportKind::Html, "list.htm.html"},
             {"notes", ExportKind::Txt, "notes.txt"},
         })
        EXPECT_EQ(ExportFileName(c.name, c.kind), c.expected) << c.name;
    EXPECT_EQ(ExportKindOfName("/x/r.CSV"), ExportKind::Csv);
    EXPECT_EQ(ExportKindOfName("/x/r"), ExportKind::Html);

    // Default names join a prefix chosen by scan object with the day as yyyymmdd.
    DateTime day = TodayMidnight();
    std::string date = FormatDateTime("yyyymmdd", day);
    EXPECT_EQ(ExportDefaultName(soMusic, 1, day), "DuplicateFile_" + date);
    EXPECT_EQ(ExportDefaultName(soOutlook, 7, day), "DuplicateEmail_" + date);
    EXPECT_EQ(ExportDefaultName(soJunk, 10, day), "JunkFile_" + date);
    EXPECT_EQ(ExportDefaultName(soBookmark, 12, day), "Bookmark_" + date);
}

TEST(Export, XmlIsWellFormedUtf8AndEscapesEveryValue)
{
    ExportTable t = SmallTable();
    t.lines.push_back(Header("/ü/名前.txt", 2, "3"));
    t.lines.push_back(Member("/ü/名前.txt", "3"));
    t.lines.push_back(Member("/latin1/caf\xE9\x01.txt", "3")); // not UTF-8, and a control character
    std::string text = ExportText(t, ExportKind::Xml);
    std::vector<std::string> lines = Lines(text);
    // The double blank before encoding is part of the expected header.
    EXPECT_EQ(lines[0], "<?xml version=\"1.0\"  encoding=\"UTF-8\"?>");
    EXPECT_EQ(lines[1], "<DuplicateInformation scanmode=\"Scan for same byte\" date=\"" +
                            FormatDateTime("yyyy-mm-dd hh:nn:ss", t.now) + "\" object=\"1\">");
    // Text content escapes < and & as entities, and attribute values escape quotes as &#34;.
    EXPECT_NE(text.find("<Field1 name=\"Name and Path\">/e/a&lt;b&amp;c</Field1>"), std::string::npos);
    EXPECT_NE(text.find("<Group name=\"/f/x,y &#34;q&#34;.txt\" num=\"3\">"), std::string::npos);
    EXPECT_EQ(text.find("ResultFlag"), std::string::npos);
    EXPECT_EQ(lines.back(), "</DuplicateInformation>");

    // A real parser reads it back, names and all.
    QXmlStreamReader reader(QByteArray::fromStdString(text));
    std::vector<std::string> names;
    int groups = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("Group"))
            ++groups;
        if (reader.isStartElement() && reader.name() == QLatin1String("Field1"))
            names.push_back(reader.readElementText().toStdString());
    }
    ASSERT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    EXPECT_EQ(groups, 3);
    EXPECT_EQ(names,
              (std::vector<std::string>{"/d/<img src=x onerror=alert(1)>.txt", "/e/a<b&c", "/f/x,y \"q\".txt",
                                        "/g/plain.txt", "/h/plain.txt", "/ü/名前.txt", "/latin1/caf\uFFFD\uFFFD.txt"}));
}

TEST(Export, HtmlCannotBeMadeToRunScriptByAFileName)
{
    // The script-like name must appear only percent-encoded in the file: link and as escaped link
    // text, never as a raw tag.
    std::string text = ExportText(SmallTable(), ExportKind::Html);
    EXPECT_EQ(text.find("<img src=x"), std::string::npos);
    EXPECT_NE(text.find("<a href=\"file:///d/%3Cimg%20src%3Dx%20onerror%3Dalert%281%29%3E.txt\">"
                        "/d/&lt;img src=x onerror=alert(1)&gt;.txt</a>"),
              std::string::npos);
    std::vector<std::string> lines = Lines(text);
    EXPECT_EQ(lines[0], "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">");
    EXPECT_EQ(lines[3].rfind("<title>List of Duplicate Files - ", 0), 0u);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "<b>Scan mode:</b> Scan for same byte <br />"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "<p><font color=\"#CC0303\">This list includes original files and duplicates.</font></p>"),
              lines.end());
    // Group "2" has count 3 and gets rowspan 4.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "      <TD rowspan=\"4\" align=\"center\">2</TD>"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "      <TD style=\"padding-left:10px;\" width=\"50%\"><b>Name and Path</b></TD>"),
              lines.end());
    EXPECT_EQ(text.find("ResultFlag"), std::string::npos);
    // The totals line is third from the end, before the closing tags.
    EXPECT_EQ(lines[lines.size() - 3], "<p><b>* Number of original files and duplicates:</b> 2 + 3<br>");
    EXPECT_EQ(lines.back(), "</html>");
}

TEST(Export, CsvQuotesOnlyWhatNeedsIt)
{
    // Eight lines: the column header plus the seven table lines.
    std::vector<std::string> lines = Lines(ExportText(SmallTable(), ExportKind::Csv));
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "Name and Path,File Size,Modified,Created,Group");
    EXPECT_EQ(lines[1], "/d/<img src=x onerror=alert(1)>.txt,2 files,,,1");
    EXPECT_EQ(lines[5], "\"/f/x,y \"\"q\"\".txt\",1.0 KB,2024-01-02 03:04:05,2024-01-02 03:04:05,2");
    EXPECT_EQ(lines[6], "/g/plain.txt,1.0 KB,2024-01-02 03:04:05,2024-01-02 03:04:05,2");
}

TEST(Export, TextListAndTheJunkForms)
{
    std::vector<std::string> lines = Lines(ExportText(SmallTable(), ExportKind::Txt));
    EXPECT_EQ(lines[0], "List of Duplicate Files");
    EXPECT_EQ(lines[2], "Scan mode:Scan for same byte");
    EXPECT_EQ(lines[3], std::string(60, '-'));
    // Each group is its name in brackets, a count line and a blank, then one "caption: value" line
    // per column of each member, without the Group column, and a blank.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 4, lines.begin() + 12),
              (std::vector<std::string>{"[/d/<img src=x onerror=alert(1)>.txt]", "Count: 2", "",
                                        "Name and Path: /d/<img src=x onerror=alert(1)>.txt", "File Size: 1.0 KB",
                                        "Modified: 2024-01-02 03:04:05", "Created: 2024-01-02 03:04:05", ""}));
    EXPECT_EQ(lines.back(), "* Number of original files and duplicates:2 + 3");

    // A junk table has no Group column and one group numbered "0".
    ExportTable junk;
    junk.scanObject = soJunk;
    junk.scanCase = 10;
    junk.values = ExportValuesOf(junk.scanObject, junk.scanCase, junk.now);
    junk.columns = {{"Name and Path", 355}, {"File Size", 55}, {"Modified", 105}, {"Created", 105}, {"ResultFlag", 0}};
    junk.lines = {Header("Junk Files", 2, "0"), Member("/tmp/a.tmp", "0"), Member("/tmp/b.tmp", "0")};
    std::string html = ExportText(junk, ExportKind::Html);
    // Junk HTML drops the originals note and the Group heading and ends with a count of junk files
    // right after the table.
    EXPECT_EQ(html.find("This list includes"), std::string::npos);
    EXPECT_EQ(html.find(">Group<"), std::string::npos);
    EXPECT_NE(html.find("</TABLE>\r\n* Number of junk files:2\r\n</body>"), std::string::npos);
    EXPECT_EQ(Lines(ExportText(junk, ExportKind::Txt)).back(), "* Number of junk files:2");
}

TEST(Export, ThumbnailSizes)
{
    TempDir dir;
    // Writes a solid red PNG of the given size and returns its path, named after the size.
    auto picture = [&](int w, int h) {
        std::string path = dir.Path() + std::to_string(w) + "x" + std::to_string(h) + ".png";
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::red);
        EXPECT_TRUE(image.save(QString::fromStdString(path)));
        return path;
    };
    using Size = std::pair<int, int>;
    // Pictures are scaled down to fit 70 wide and 140 high with their aspect kept: 100x400 becomes
    // 35x140, 60x300 becomes 28x140, 71x10 becomes 70x10 (9.86 rounded); 50x40 already fits and
    // keeps its size.
    EXPECT_EQ(ThumbnailSize(picture(700, 500)), Size(70, 50));
    EXPECT_EQ(ThumbnailSize(picture(100, 400)), Size(35, 140));
    EXPECT_EQ(ThumbnailSize(picture(60, 300)), Size(28, 140));
    EXPECT_EQ(ThumbnailSize(picture(50, 40)), Size(50, 40));
    EXPECT_EQ(ThumbnailSize(picture(71, 10)), Size(70, 10));
    // A missing or unreadable file gets 20x20; the 2,000,000-byte file of zeros gets the full
    // 70x140 box although its bytes are no picture.
    EXPECT_EQ(ThumbnailSize(dir.Path() + "missing.png"), Size(20, 20));
    EXPECT_EQ(ThumbnailSize(dir.Write("not-a-picture.jpg", "plain text")), Size(20, 20));
    std::string big = dir.Write("big.jpg", "");
    std::filesystem::resize_file(big, 2000000);
    EXPECT_EQ(ThumbnailSize(big), Size(70, 140));

    ExportTable t = SmallTable(soPicture);
    t.lines = {Header("/p/", 1, "1"), Member(picture(700, 500), "1")};
    // Picture scans give the image width and height attributes, and the name column spans two
    // columns.
    std::string html = ExportText(t, ExportKind::Html);
    EXPECT_NE(html.find("700x500.png\" width=\"70\" height=\"50\"/></TD>"), std::string::npos);
    EXPECT_NE(html.find("width=\"50%\" colspan=\"2\"><b>Name and Path"), std::string::npos);
}

TEST(Export, TableFromResultRowsAndTheButton)
{
    // One same-content group of two 10-byte files named a.txt in /x/ and /y/; FillResultRows turns
    // it into rows and ExportTableFromRows into a header with count 2 and two members, /y/a.txt
    // last.
    SessionState s;
    s.ScanObject = soBasic;
    s.ScanCase = 2;
    TSearchStatBye g;
    g.name = "a.txt";
    g.folder = FileCandidates(s).folders.Intern("/x/");
    g.members = {{"a.txt", g.folder, 10, 0, 0}, {"a.txt", FileCandidates(s).folders.Intern("/y/"), 10, 0, 0}};
    FileCandidates(s).sameContent.push_back(g);
    FillResultRows(s);
    ExportTable t = ExportTableFromRows(s, FileColumns());
    ASSERT_EQ(t.lines.size(), 3u);
    EXPECT_TRUE(t.lines[0].header);
    EXPECT_EQ(t.lines[0].count, 2);
    EXPECT_EQ(t.lines[2].Cell(0), "/y/a.txt");

    TempDir dir;
    // paths supplies the path the save dialog returns; boxes records each message box shown.
    DialogsScope dialogs;
    dialogs.dialogs.paths = {dir.Path() + "out.csv"};
    EXPECT_TRUE(RunExport(t));
    EXPECT_EQ(dialogs.dialogs.boxes.back().text, "Data has been exported to " + dir.Path() + "out.csv");
    EXPECT_EQ(dialogs.dialogs.boxes.back().caption, "Kelvane - Export");
    EXPECT_EQ(ReadFile(dir.Path() + "out.csv").substr(0, 14), "Name and Path,");

    // A folder that does not exist makes the write fail with an error box; an empty table returns
    // false as well.
    dialogs.dialogs.paths = {dir.Path() + "no/such/folder/out"};
    EXPECT_FALSE(RunExport(t));
    EXPECT_EQ(dialogs.dialogs.boxes.back().kind, MsgKind::Error);
    EXPECT_FALSE(RunExport(ExportTable{}));
}
