/*
 * Tests the editor's built-in category table and the saving and loading of custom types in the
 * [File Type] section of an INI file. Each save test starts from kStart, an INI with CRLF line
 * endings and three sections, then reads the stored rows back through LoadCustomFileTypes.
 * OpenFileTypeEditor chooses between the first built-in category and the custom rows, depending on
 * whether any custom rows are stored.
 */
#include "scan/FileTypeEditor.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace kvl;

namespace {

const char* const kStart = "[Settings]\r\nAuto Log=1\r\n[File Type]\r\nOld=*.old\r\n[Junk File Type]\r\nTemp=*.tmp\r\n";

// Turns the stored rows back into name and filter pairs, so a whole save result compares in one
// check.
std::vector<std::pair<std::string, std::string>> Stored(const std::string& file)
{
    std::vector<std::pair<std::string, std::string>> out;
    for (const FileTypeRow& r : LoadCustomFileTypes(file))
        out.emplace_back(r.name, r.filter);
    return out;
}

} // namespace

TEST(FileTypeEditor, TenCategoriesWithTheirRows)
{
    const auto& c = FileTypeCategories();
    ASSERT_EQ(c.size(), 10u);
    // The expected caption and row count for each category, in table order. The custom category
    // starts empty.
    const std::vector<std::pair<std::string, size_t>> expected = {
        {"General Documents", 11},
        {"Web Documents", 10},
        {"Pictures and Photos", 21},
        {"Music", 21},
        {"Video and movies", 36},
        {"Data files", 4},
        {"Archives", 15},
        {"Temp files", 3},
        {"Program files", 7},
        {"Custom file types", 0},
    };
    for (size_t i = 0; i < c.size(); ++i) {
        EXPECT_EQ(c[i].caption, expected[i].first);
        EXPECT_EQ(c[i].rows.size(), expected[i].second) << c[i].caption;
    }
    EXPECT_EQ(c[6].rows[5].name, "7-ZIP File");
    EXPECT_EQ(c[6].rows[5].filter, "*.7-zip");
    EXPECT_EQ(c[3].rows[11].name, "MP3Pro File");
    EXPECT_EQ(c[5].rows[3].name, "Microsfot Access File");
    EXPECT_EQ(c[4].rows.back().filter, "*.wm");
}

TEST(FileTypeEditor, SaveRules)
{
    // Each case saves its rows into a fresh copy of kStart and lists what reads back. Names and
    // filters are trimmed and cleared of blanks, and filters are lower-cased. A filter must be
    // "*." plus at least one more character, and a name holding '=' or starting with '[' or ';' is
    // dropped. The first row of a name decides for all rows of that name, so an invalid first row
    // drops them all.
    const struct {
        const char* what;
        std::vector<FileTypeRow> rows;
        std::vector<std::pair<std::string, std::string>> stored;
    } cases[] = {
        {"capitals", {{"Layers", "*.PSD"}}, {{"Layers", "*.psd"}}},
        {"blanks", {{"  Spaced ", " *. TXT "}}, {{"Spaced", "*.txt"}}},
        {"too short and no star", {{"Dot", "*."}, {"Bare", "doc"}, {"Good", "*.x"}}, {{"Good", "*.x"}}},
        {"empty name or filter", {{"", "*.a"}, {"NoFilter", ""}, {"B", "*.b"}}, {{"B", "*.b"}}},
        // The first row of a name supplies the filter; both rows become one entry.
        {"same name", {{"Pic", "*.png"}, {"Other", "*.o"}, {"Pic", "*.gif"}}, {{"Pic", "*.png"}, {"Other", "*.o"}}},
        {"same name first invalid", {{"Pic", "png"}, {"Pic", "*.gif"}, {"Z", "*.z"}}, {{"Z", "*.z"}}},
        {"keys that would not read back",
         {{"a=b", "*.a"}, {"[x]", "*.x"}, {";c", "*.c"}, {"ok", "*.ok"}},
         {{"ok", "*.ok"}}},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        const std::string file = dir.Write("custom.ini", kStart);
        EXPECT_TRUE(SaveCustomFileTypes(file, c.rows)) << c.what;
        EXPECT_EQ(Stored(file), c.stored) << c.what;
    }
}

TEST(FileTypeEditor, SaveReplacesOnlyTheTypeSection)
{
    test::TempDir dir;
    const std::string file = dir.Write("custom.ini", kStart);
    // Saves the 15 archive rows. The earlier Old entry must go, while [Settings] and [Junk File
    // Type] keep their lines.
    ASSERT_TRUE(SaveCustomFileTypes(file, FileTypeCategories()[6].rows));
    auto stored = Stored(file);
    ASSERT_EQ(stored.size(), 15u);
    EXPECT_EQ(stored.front(), (std::pair<std::string, std::string>{"ZIP File", "*.zip"}));
    EXPECT_EQ(stored.back(), (std::pair<std::string, std::string>{"BZIP2 File", "*.bzip2"}));
    const std::string text = test::ReadFile(file);
    EXPECT_EQ(text.find("Old="), std::string::npos);
    EXPECT_NE(text.find("Auto Log=1"), std::string::npos);
    EXPECT_NE(text.find("Temp=*.tmp"), std::string::npos);

    // No valid row: the file is left exactly as it was.
    const std::string before = test::ReadFile(file);
    // Rows that all fail the rules, and no rows at all, both make the save report false.
    EXPECT_FALSE(SaveCustomFileTypes(file, {{"A", "*."}, {"", "*.b"}}));
    EXPECT_FALSE(SaveCustomFileTypes(file, {}));
    EXPECT_EQ(test::ReadFile(file), before);
}

TEST(FileTypeEditor, OpeningShowsStoredRowsOrWritesDefaults)
{
    test::TempDir dir;
    const std::string file = dir.Path() + "custom.ini";
    // A missing file is created with defaults, and the editor opens on category 0 with its 11
    // rows.
    FileTypeEditorStart fresh = OpenFileTypeEditor(file);
    EXPECT_EQ(fresh.category, 0);
    EXPECT_EQ(fresh.rows.size(), 11u);
    EXPECT_NE(test::ReadFile(file).find("[Settings]"), std::string::npos); // default file written
    // The default file has no custom types stored.
    EXPECT_TRUE(LoadCustomFileTypes(file).empty());

    ASSERT_TRUE(SaveCustomFileTypes(file, {{"Zeta", "*.z"}, {"Alpha", "*.a"}}));
    FileTypeEditorStart again = OpenFileTypeEditor(file);
    // Once custom rows exist, the editor opens on the custom category instead.
    EXPECT_EQ(again.category, kCustomFileTypesItem);
    ASSERT_EQ(again.rows.size(), 2u);
    EXPECT_EQ(again.rows[0].name, "Zeta"); // the file's order
    EXPECT_EQ(again.rows[1].filter, "*.a");
}
