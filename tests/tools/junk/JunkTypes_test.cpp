// Junk file types: the built-in list, the masks, the stored list and the
// rules of the type editor.
#include "tools/junk/JunkTypeEditor.h"
#include "tools/junk/JunkTypes.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kvl {
namespace {

// The built-in list is pinned by its size and four samples (indexes 0, 10, 30 and the last), so
// inserting, removing or reordering a type breaks this test even if every mask is kept.
TEST(JunkTypes, BuiltInListHasItsFortyFiveMasksInOrder)
{
    const std::vector<JunkType>& types = DefaultJunkTypes();
    ASSERT_EQ(types.size(), 45u);
    EXPECT_EQ(types.front(), (JunkType{"*.swp", "Temporary Junk File"}));
    EXPECT_EQ(types[10], (JunkType{"*.db$", "Temporary Files (Database)"}));
    EXPECT_EQ(types[30], (JunkType{"file????._dd", "CHKDSK Log File"}));
    EXPECT_EQ(types.back(), (JunkType{"readme.txt", "Readme File"}));
}

TEST(JunkTypes, MasksMatchAsFileMasksWithoutRegardToCase)
{
    struct Case {
        const char* name;
        const char* mask;
        bool matches;
    };
    const Case cases[] = {
        {"thumbs.db", "thumbs.db", true},
        {"THUMBS.DB", "thumbs.db", true},
        {"Thumbs.Db", "THUMBS.db", true},
        {"thumbs.db.txt", "thumbs.db", false},
        {"mythumbs.db", "thumbs.db", false},
        {"file0001._dd", "file????._dd", true},
        {"file01._dd", "file????._dd", false},
        {"file00001._dd", "file????._dd", false},
        {"a.tmp", "*.tmp", true},
        {"a.tmp.txt", "*.tmp", false},
        {".tmp", "*.tmp", true},
        {"~$report.doc", "~*.*", true},
        {"chklist", "chklist.*", true},
        {"chklist.ms", "chklist.*", true},
        {"notes.ab~", "*.??~", true},
        {"notes.a~", "*.??~", false},
        {"x.$$$", "*.$$$", true},
        {"ÄRGER.TMP", "ärger.tmp", true},
        {"é1.x", "??.x", true},
        {"data.db$", "*.db$", true},
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*c", false},
        {"*i", "*", true},
        {"a*b.tmp", "a*.tmp", true},
    };
    // The name and mask are printed with any failure, so the failing row can be found.
    for (const Case& c : cases)
        EXPECT_EQ(MatchesJunkMask(c.name, c.mask), c.matches) << c.name << " / " << c.mask;
}

// LoadJunkTypes falls back to the built-in list both for a missing file and for a section that
// exists but holds nothing, while StoredJunkTypes returns only what is stored.
TEST(JunkTypes, StoredListOrBuiltInOnesAndSavedAtomically)
{
    test::TempDir dir;
    const std::string ini = dir.Path() + "custom.ini";
    EXPECT_EQ(LoadJunkTypes(ini), DefaultJunkTypes()) << "no file";
    dir.Write("custom.ini", "[Settings]\nAutoLog=1\n[Junk File Type]\n");
    EXPECT_EQ(LoadJunkTypes(ini), DefaultJunkTypes()) << "empty section";
    EXPECT_TRUE(StoredJunkTypes(ini).empty());

    // The '=' and the backslash in descriptions, and their outer spaces, must come back unchanged.
    // The mask "bad=mask" cannot be a key, so only 2 of the 3 rows are stored.
    const std::vector<JunkType> mine{{"*.zz", "Zed = junk"}, {"*.aa", " padded \\ text "}, {"bad=mask", "x"}};
    ASSERT_TRUE(SaveJunkTypes(ini, mine));
    const std::vector<JunkType> back = LoadJunkTypes(ini);
    ASSERT_EQ(back.size(), 2u) << "a mask no key can hold is not written";
    EXPECT_EQ(back[0], mine[0]);
    EXPECT_EQ(back[1], mine[1]);
    // The save rewrites only the junk section, so the AutoLog line written before it must survive.
    EXPECT_NE(test::ReadFile(ini).find("AutoLog=1"), std::string::npos) << "other sections stay";
}

// Four editor sessions on the same file, each starting from what the one before it left.
TEST(JunkTypeEditor, SaveDeleteDefaultAndCloseRules)
{
    test::TempDir dir;
    const std::string ini = dir.Path() + "custom.ini";
    {
        JunkTypeEditor editor(ini);
        // Unlike LoadJunkTypes, the editor shows nothing for a missing file. LoadDefaults fills in
        // the 45 built-ins, and deleting ticked row 0 leaves 44.
        EXPECT_TRUE(editor.Rows().empty()) << "the built-in types are not shown for a missing section";
        editor.LoadDefaults();
        editor.SetTicked(0, true);
        editor.DeleteTicked();
        EXPECT_EQ(editor.Rows().size(), 44u);
        // Without a Save, Close reports no change and writes no file, even after defaults were
        // loaded and a row deleted.
        EXPECT_FALSE(editor.Close()) << "no Save, no change";
        EXPECT_FALSE(std::filesystem::exists(ini));
    }
    {
        JunkTypeEditor editor(ini);
        // A blank mask and a mask holding '=' are refused, and a refused Save leaves Changed
        // false.
        EXPECT_FALSE(editor.Save("   ", "blank"));
        EXPECT_FALSE(editor.Save("a=b", "not a key"));
        EXPECT_FALSE(editor.Changed());
        // Mask and description are trimmed (" *.tmp " is stored as "*.tmp"), rows keep the order
        // they were saved in, and Close after a Save returns true and writes them.
        EXPECT_TRUE(editor.Save(" *.tmp ", " Temp "));
        EXPECT_TRUE(editor.Save("*.old", "Old"));
        EXPECT_TRUE(editor.Close());
        EXPECT_EQ(StoredJunkTypes(ini), (std::vector<JunkType>{{"*.tmp", "Temp"}, {"*.old", "Old"}}));
    }
    {
        // Only a description edited: the row keeps its place, with the typed case.
        JunkTypeEditor editor(ini);
        // "*.TMP" equals "*.tmp" apart from case, so it replaces that row with the typed case
        // instead of adding a third row.
        EXPECT_TRUE(editor.Save("*.TMP", "Temporary"));
        ASSERT_EQ(editor.Rows().size(), 2u);
        EXPECT_TRUE(editor.Close());
        EXPECT_EQ(StoredJunkTypes(ini), (std::vector<JunkType>{{"*.TMP", "Temporary"}, {"*.old", "Old"}}));
    }
    {
        // A deletion before a Save is written by it.
        JunkTypeEditor editor(ini);
        // Row 1 is "*.old"; after the Save, "*.bak" takes the end of the list in its place.
        editor.SetTicked(1, true);
        editor.DeleteTicked();
        EXPECT_TRUE(editor.Save("*.bak", "Backup"));
        EXPECT_TRUE(editor.Close());
        EXPECT_EQ(StoredJunkTypes(ini), (std::vector<JunkType>{{"*.TMP", "Temporary"}, {"*.bak", "Backup"}}));
    }
}

} // namespace
} // namespace kvl
