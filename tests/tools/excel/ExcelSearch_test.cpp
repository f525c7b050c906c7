// The Excel search end to end on real CSV and .xlsx files: the query, the
// grouping into the result window's lines, letter case, and names from
// the file that must not change what the query does.
#include "SheetFixtures.h"
#include "platform/TextCase.h"
#include "tools/excel/ExcelSearch.h"
#include "tools/excel/SheetDatabase.h"

#include <gtest/gtest.h>

#include <set>

namespace kvl {
namespace {

using test::TempDir;

// The lines as the window shows them: caption, then the cells.
std::vector<std::vector<std::string>> Lines(const ExcelResult& r)
{
    std::vector<std::vector<std::string>> lines;
    for (size_t i = 0; i < r.LineCount(); ++i) {
        lines.emplace_back();
        for (size_t c = 0; c < r.Columns().size(); ++c)
            lines.back().push_back(r.Text(i, c));
    }
    return lines;
}

SearchOutcome Search(const std::string& path, const std::vector<std::string>& fields, ExcelResult& result,
                     std::string table = {})
{
    ExcelSource source;
    EXPECT_TRUE(OpenExcelSource(path, source));
    if (table.empty())
        table = source.tables.at(size_t(source.selected));
    SessionState state;
    test::ScriptedRunControl run(state);
    return FindDuplicateRecords(source.connection, table, fields, run, result);
}

TEST(ExcelSearch, QueryJoinsEveryTickedField)
{
    EXPECT_EQ(DuplicateRecordsQuery("Sheet1$", {"Name", "City", "Zip"}),
              "SELECT a.* from \"Sheet1$\" a INNER JOIN (SELECT \"Name\",\"City\",\"Zip\" FROM \"Sheet1$\" GROUP BY "
              "\"Name\",\"City\",\"Zip\" HAVING COUNT(*)>1) b ON (a.\"Name\"=b.\"Name\") and (a.\"City\"=b.\"City\") "
              "and (a.\"Zip\"=b.\"Zip\")");
    EXPECT_EQ(SearchFieldText({"Name", "City"}), "[Name],[City]");
    EXPECT_EQ(QuoteIdentifier("a\"b]"), "\"a\"\"b]\"");
}

TEST(ExcelSearch, GroupsRowsThatAgreeLetterCaseAside)
{
    if (!test::HavePythonModule("csv"))
        GTEST_SKIP();
    TempDir dir;
    // Case-only differences, non-ASCII letters among them, blanks around a
    // cell, and rows that agree in one field only.
    std::string path = test::MakeCsv(dir, "people.csv",
                                     "['Name', 'City', 'Zip'],"
                                     "['Ann', 'Paris', '1'],"
                                     "['Bob', 'Rome', '2'],"
                                     "['ann', 'PARIS', ' 3 '],"
                                     "['\u00c5sa', 'Oslo', '4'],"
                                     "['Cid', 'Rome', '5'],"
                                     "['\u00e5sa', 'oslo', '6'],"
                                     "['Dan', 'Bonn', '6']");
    ASSERT_FALSE(path.empty());
    ExcelResult r;
    ASSERT_EQ(Search(path, {"Name", "City"}, r), SearchOutcome::Found);
    EXPECT_EQ(r.searchField, "[Name],[City]");
    EXPECT_EQ(r.Groups(), 2);
    EXPECT_EQ(r.Records(), 4);
    EXPECT_EQ(r.SummaryText(), "2 duplicate groups found where 4 Records.");
    ASSERT_EQ(r.LineCount(), 6u);
    std::multiset<std::string> keys;
    for (size_t i = 0; i < r.LineCount(); ++i) {
        if (!r.IsHeader(i))
            continue;
        keys.insert(LowerText(r.Key(i)));
        EXPECT_EQ(r.Text(i, 1), "2 Records");
        EXPECT_EQ(r.Text(i, 2), "");
        EXPECT_EQ(r.Text(i + 1, 0), "Record 1");
        EXPECT_EQ(r.Text(i + 2, 0), "Record 2");
    }
    EXPECT_EQ(keys, (std::multiset<std::string>{"ann/paris", "\u00e5sa/oslo"}));
    // Cells are trimmed; the columns are "Filter" and the sheet's fields.
    EXPECT_EQ(r.Columns().size(), 4u);
    EXPECT_EQ(r.Columns()[0].caption, "Filter");
    for (const auto& line : Lines(r)) {
        if (line[0].rfind("Record", 0) == 0 && line[1] == "ann") {
            EXPECT_EQ(line[3], "3");
        }
    }

    // Three fields: a key of three parts; no row agrees in all three.
    ExcelResult three;
    EXPECT_EQ(Search(path, {"Name", "City", "Zip"}, three), SearchOutcome::NothingFound);
    ExcelResult zip;
    ASSERT_EQ(Search(path, {"Zip"}, zip), SearchOutcome::Found);
    EXPECT_EQ(zip.Key(0), "6");
}

TEST(ExcelSearch, NamesFromTheFileAreOnlyNames)
{
    if (!test::HavePythonModule("openpyxl"))
        GTEST_SKIP() << "python3-openpyxl is needed";
    TempDir dir;
    // A heading that would end the bracket and the statement if pasted in.
    const std::string evil = "x]\" FROM t; DROP TABLE t; --";
    std::string path =
        test::MakeXlsx(dir, "evil.xlsx", "['x]\" FROM t; DROP TABLE t; --', 'n'], ['a', '1'], ['A', '2'], ['b', '3']",
                       "ws.title = 'My \"Sheet\"'\n");
    ASSERT_FALSE(path.empty());
    ExcelResult r;
    ASSERT_EQ(Search(path, {evil}, r, "My \"Sheet\"$"), SearchOutcome::Found);
    EXPECT_EQ(r.Groups(), 1);
    EXPECT_EQ(r.Records(), 2);
    EXPECT_EQ(r.searchField, "[" + evil + "]");
}

TEST(ExcelSearch, FailuresAndStop)
{
    TempDir dir;
    std::string path = dir.Write("d.csv", "k\n1\n1\n");
    ExcelSource source;
    ASSERT_TRUE(OpenExcelSource(path, source));
    SessionState state;
    test::ScriptedRunControl run(state);
    ExcelResult r;
    EXPECT_EQ(FindDuplicateRecords(source.connection, "d#csv", {"nope"}, run, r), SearchOutcome::Failed);
    EXPECT_EQ(FindDuplicateRecords(source.connection, "gone#csv", {"k"}, run, r), SearchOutcome::Failed);
    // Stop pressed while the table loads.
    std::string big = "k\n";
    for (int i = 0; i < 300000; ++i)
        big += std::to_string(i % 1000) + "\n";
    dir.Write("d.csv", big);
    run.onPump = [&](long) { state.RunState = rsStopRequested; };
    ExcelResult stopped;
    EXPECT_EQ(FindDuplicateRecords(source.connection, "d#csv", {"k"}, run, stopped), SearchOutcome::Stopped);
}

} // namespace
} // namespace kvl
