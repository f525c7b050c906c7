// The sheet database over real files: .xlsx written by openpyxl, .xls by
// xlwt, CSV by Python's csv; cells as the sheet shows them, header names,
// the CSV folder's tables, and files that must fail without harm.
#include "SheetFixtures.h"
#include "tools/excel/ExcelSearch.h"
#include "tools/excel/SheetDatabase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace kvl {
namespace {

using test::TempDir;

// Holds the column names and rows from one query. Each cell is copied out of the string_view it
// arrived as into an owned string.
struct Table {
    std::vector<std::string> names;
    std::vector<std::vector<std::string>> rows;
};

// Connects a new SheetDatabase to the file, loads the one table and selects every column. The
// steps are checked with EXPECT, not ASSERT, so a failing step still returns what was gathered,
// possibly an empty Table. The caller's comparisons then report the mismatch.
Table ReadAll(const std::string& path, const std::string& table)
{
    SheetDatabase db;
    Table t;
    EXPECT_TRUE(db.Connect(SheetDatabase::ConnectionStringFor(path))) << db.Error();
    EXPECT_TRUE(db.LoadTable(table)) << db.Error();
    // The first callback gets the column names once. The second is called for each row, and
    // returning true asks for the next row.
    EXPECT_TRUE(db.Query(
        "SELECT * FROM " + QuoteIdentifier(table), [&](const std::vector<std::string>& n) { t.names = n; },
        [&](const std::vector<std::string_view>& cells) {
            t.rows.emplace_back(cells.begin(), cells.end());
            return true;
        }))
        << db.Error();
    return t;
}

using Rows = std::vector<std::vector<std::string>>;
// Headings that are empty or repeat another apart from case are named "F" plus their 1-based
// position. Here the empty fifth becomes "F5", and the sixth, "name", clashes with "Name" and
// becomes "F6".
const std::vector<std::string> kNames{"Name", "City", "Born", "Count", "F5", "F6"};

// One sheet, the same cells in each format: dates with and without a time,
// whole and fractional numbers, empty cells, an empty and a repeated heading.
const char* const kRows = "['Name', 'City', 'Born', 'Count', None, 'name'],"
                          "['Ann', 'Paris', datetime.datetime(2020, 1, 31), 3, None, 'x'],"
                          "['ann', ' PARIS ', datetime.datetime(2020, 1, 31, 13, 5), 2.5],"
                          "[],"
                          "['Bob', None, None, 1234567890123, None, None]";
// Dates show as yyyy-mm-dd, adding " hh:mm:ss" only when the time is not midnight. The 13-digit
// integer prints in full, not in exponent form, and spaces in " PARIS " are kept. The empty row
// yields no row, and cells missing at a row's end read as "", so the four-cell second row gets two
// "".
const Rows kExpected{{"Ann", "Paris", "2020-01-31", "3", "", "x"},
                     {"ann", " PARIS ", "2020-01-31 13:05:00", "2.5", "", ""},
                     {"Bob", "", "", "1234567890123", "", ""}};

// Both writers name the sheet "People", which is listed as the table "People$". The same cells
// must read back identically from .xlsx and .xls.
TEST(SheetDatabase, ReadsWorkbooksAsTheSheetShowsThem)
{
    TempDir dir;
    struct Case {
        const char* module;
        std::string path;
    };
    if (!test::HavePythonModule("openpyxl") || !test::HavePythonModule("xlwt"))
        GTEST_SKIP() << "python3-openpyxl and python3-xlwt are needed";
    // A writer that fails returns an empty path, which the ASSERT in the loop catches for each
    // case.
    for (const Case& c : {Case{"openpyxl", test::MakeXlsx(dir, "book.xlsx", kRows)},
                          Case{"xlwt", test::MakeXls(dir, "book.xls", kRows)}}) {
        SCOPED_TRACE(c.module);
        ASSERT_FALSE(c.path.empty());
        ExcelSource source;
        ASSERT_TRUE(OpenExcelSource(c.path, source));
        EXPECT_EQ(source.tables, std::vector<std::string>{"People$"});
        EXPECT_EQ(source.fields, kNames);
        Table t = ReadAll(c.path, "People$");
        EXPECT_EQ(t.names, kNames);
        EXPECT_EQ(t.rows, kExpected);
    }
}

// Booleans read as TRUE/FALSE and a time alone as hh:mm:ss. 0.1 + 0.2 reads as "0.3", 1/3 as
// fifteen significant digits and 1e20 as "1E+20". The custom dd/mm/yyyy format still reads as
// 1999-12-31.
TEST(SheetDatabase, XlsxCellKinds)
{
    if (!test::HavePythonModule("openpyxl"))
        GTEST_SKIP() << "python3-openpyxl is needed";
    TempDir dir;
    // Booleans, a time alone, a formula's text, a large and a small number,
    // a custom date format, and a second sheet after a chart-free first.
    std::string path =
        test::MakeXlsx(dir, "kinds.xlsx",
                       "['A', 'B', 'C', 'D', 'E', 'F'],"
                       "[True, datetime.time(6, 30), 1e20, 0.1 + 0.2, datetime.datetime(1999, 12, 31), 'end'],"
                       "[False, None, -1234.5, 1/3, None, None]",
                       "ws['E2'].number_format = 'dd/mm/yyyy'\n"
                       "ws2 = wb.create_sheet('It\\'s \"odd\"')\n"
                       "ws2.append(['only'])\n"
                       "ws2.append(['one'])\n");
    ASSERT_FALSE(path.empty());
    Table t = ReadAll(path, "People$");
    EXPECT_EQ(t.rows, (Rows{{"TRUE", "06:30:00", "1E+20", "0.3", "1999-12-31", "end"},
                            {"FALSE", "", "-1234.5", "0.333333333333333", "", ""}}));
    ExcelSource source;
    ASSERT_TRUE(OpenExcelSource(path, source));
    // Sheet names keep their apostrophe and double quotes unescaped and gain "$". In the second
    // sheet, "only" is the header, so one data row remains.
    EXPECT_EQ(source.tables, (std::vector<std::string>{"People$", "It's \"odd\"$"}));
    EXPECT_EQ(ReadAll(path, "It's \"odd\"$").rows, Rows{{"one"}});
}

// Opening one CSV file lists the folder's .csv files in either case, with the dot shown as "#".
// Uppercase sorts first ("B#CSV" before "a#csv"), and selected is the index of the opened file in
// that list. The .txt file, the link to a file outside and the FIFO are not listed.
TEST(SheetDatabase, CsvFolderListsEveryCsvFileButLinks)
{
    if (!test::HavePythonModule("csv"))
        GTEST_SKIP();
    TempDir dir;
    std::string a = test::MakeCsv(dir, "a.csv", "['k', 'v'], ['1', 'x']");
    test::MakeCsv(dir, "B.CSV", "['k'], ['2']");
    dir.Write("notes.txt", "k\n1\n");
    TempDir outside;
    std::string secret = test::MakeCsv(outside, "secret.csv", "['s'], ['3']");
    ASSERT_EQ(::symlink(secret.c_str(), (dir.Path() + "link.csv").c_str()), 0);
    ASSERT_EQ(::mkfifo((dir.Path() + "pipe.csv").c_str(), 0600), 0);
    ExcelSource source;
    ASSERT_TRUE(OpenExcelSource(a, source));
    EXPECT_EQ(source.tables, (std::vector<std::string>{"B#CSV", "a#csv"}));
    EXPECT_EQ(source.selected, 1); // the file chosen
    EXPECT_EQ(source.fields, (std::vector<std::string>{"k", "v"}));
}

// Each case's table name is its file name with the first '.' replaced by '#', e.g. "quoted.csv"
// becomes "quoted#csv".
TEST(SheetDatabase, CsvTextAndShapes)
{
    TempDir dir;
    struct Case {
        const char* name;
        std::string bytes;
        Rows rows;
        std::vector<std::string> names;
    };
    // Quoted fields may hold commas, doubled quotes and newlines, and a UTF-8 byte-order mark is
    // dropped. Bytes that are not valid UTF-8 are read as Latin-1, so E9 becomes C3 A9. In
    // header.csv, "" becomes F2, "A" repeats "a" and becomes F3, and " " becomes F4. The literal
    // "F2" then clashes and becomes F5. An empty file still has one column, F1.
    const Case cases[] = {
        {"quoted.csv",
         "a,b\r\n\"x, y\",\"say \"\"hi\"\"\"\r\n\"two\nlines\",z\r\n",
         {{"x, y", "say \"hi\""}, {"two\nlines", "z"}},
         {"a", "b"}},
        {"bom.csv",
         "\xEF\xBB\xBF"
         "a\n\xC3\xA9t\xC3\xA9\n",
         {{"\xC3\xA9t\xC3\xA9"}},
         {"a"}},
        {"latin1.csv", "a\n\xE9t\xE9\n", {{"\xC3\xA9t\xC3\xA9"}}, {"a"}},
        // A longer row adds a column named by its position; blank lines hold nothing.
        {"ragged.csv", "a,b\n\n1\n1,2,3\n", {{"1", "", ""}, {"1", "2", "3"}}, {"a", "b", "F3"}},
        {"header.csv", "a,,A, ,F2\n1,2,3,4,5\n", {{"1", "2", "3", "4", "5"}}, {"a", "F2", "F3", "F4", "F5"}},
        {"empty.csv", "", {}, {"F1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir.Write(c.name, c.bytes);
        std::string table = c.name;
        table.replace(table.find('.'), 1, "#");
        Table t = ReadAll(path, table);
        EXPECT_EQ(t.names, c.names);
        EXPECT_EQ(t.rows, c.rows);
    }
}

// The FIFOs have no writer, so the loop finishing shows they are rejected rather than read like
// files. The folder, the missing file, the plain text and the 4096 bytes of 'x' must fail as well.
TEST(SheetDatabase, UnreadableFilesFailToConnect)
{
    TempDir dir;
    std::string text = dir.Write("text.xlsx", "Name,City\nAnn,Paris\n");
    std::string fakeXls = dir.Write("fake.xls", std::string(4096, 'x'));
    ASSERT_EQ(::mkfifo((dir.Path() + "pipe.xlsx").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((dir.Path() + "pipe.xls").c_str(), 0600), 0);
    std::filesystem::create_directory(dir.Path() + "folder.xlsx");
    for (std::string path : {text, fakeXls, dir.Path() + "pipe.xlsx", dir.Path() + "pipe.xls",
                             dir.Path() + "folder.xlsx", dir.Path() + "missing.xlsx"}) {
        ExcelSource source;
        EXPECT_FALSE(OpenExcelSource(path, source)) << path;
    }
    if (!test::HavePythonModule("openpyxl"))
        GTEST_SKIP() << "python3-openpyxl is needed";
    // Cutting the workbook in half drops the end of the zip, where its central directory lies, so
    // opening must fail.
    std::string good = test::MakeXlsx(dir, "good.xlsx", "['a'], ['1']");
    std::string bytes = test::ReadFile(good);
    std::string damaged = dir.Write("damaged.xlsx", bytes.substr(0, bytes.size() / 2));
    ExcelSource source;
    EXPECT_FALSE(OpenExcelSource(damaged, source));
}

// A sheet part that unpacks to more than any workbook part may: refused
// after the bound, not unpacked whole.
TEST(SheetDatabase, ZipBombIsRefused)
{
    // The unpacked sheet would be 520 MiB against a declared 4096 bytes. Connect needs only the
    // workbook parts, so it succeeds. LoadTable must then fail with an error containing "too
    // large".
    TempDir dir;
    // The sheet's deflate stream repeats one flushed block of a mebibyte of
    // blanks 520 times (a few hundred kilobytes), and its header says it
    // holds 4 KiB; its CRC is never reached.
    std::string path = test::RunPythonWriter(
        dir, "bomb.xlsx",
        "import struct, zlib\n"
        "def deflate(data):\n"
        "    c = zlib.compressobj(9, zlib.DEFLATED, -15)\n"
        "    return c.compress(data) + c.flush()\n"
        "c = zlib.compressobj(9, zlib.DEFLATED, -15)\n"
        "block = c.compress(b' ' * (1 << 20)) + c.flush(zlib.Z_FULL_FLUSH)\n"
        "parts = [('xl/workbook.xml', b'<workbook><sheets><sheet name=\"S\" r:id=\"rId1\" xmlns:r=\"r\"/>'\n"
        "          b'</sheets></workbook>'),\n"
        "         ('xl/_rels/workbook.xml.rels', b'<Relationships><Relationship Id=\"rId1\" Type=\"x/worksheet\"'\n"
        "          b' Target=\"worksheets/sheet1.xml\"/></Relationships>')]\n"
        "members = [(n.encode(), deflate(d), zlib.crc32(d), len(d)) for n, d in parts]\n"
        "members.append((b'xl/worksheets/sheet1.xml', block * 520 + c.flush(), 0, 4096))\n"
        "out, central = b'', b''\n"
        "for name, data, crc, size in members:\n"
        "    central += struct.pack('<IHHHHHHIIIHHHHHII', 0x02014b50, 20, 20, 0, 8, 0, 0, crc, len(data), size,\n"
        "                           len(name), 0, 0, 0, 0, 0, len(out)) + name\n"
        "    out += struct.pack('<IHHHHHIIIHH', 0x04034b50, 20, 0, 8, 0, 0, crc, len(data), size, len(name), 0)\n"
        "    out += name + data\n"
        "end = struct.pack('<IHHHHIIH', 0x06054b50, 0, 0, len(members), len(members), len(central), len(out), 0)\n"
        "open(OUT, 'wb').write(out + central + end)\n");
    ASSERT_FALSE(path.empty());
    ExcelSource source;
    EXPECT_FALSE(OpenExcelSource(path, source));
    SheetDatabase db;
    ASSERT_TRUE(db.Connect(SheetDatabase::ConnectionStringFor(path)));
    EXPECT_FALSE(db.LoadTable("S$"));
    EXPECT_NE(db.Error().find("too large"), std::string::npos) << db.Error();
}

} // namespace
} // namespace kvl
