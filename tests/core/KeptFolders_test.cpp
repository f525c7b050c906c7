// Which paths a kept folder holds: by whole names, made absolute, and by
// its real place when a path reaches it through a link.
#include "TestSupport.h"
#include "core/KeptFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace kvl {
namespace {

TEST(KeptFolders, HoldsPathsBelowByWholeNamesAndThroughLinks)
{
    test::TempDir dir;
    const std::string d = dir.Path();
    dir.Mkdir("data/keep/sub");
    dir.Mkdir("data/keeper");
    std::filesystem::create_directory_symlink(d + "data", d + "via");

    KeptFolders kept;
    kept.Add(d + "data/./x/../keep/"); // made plain by name
    struct Case {
        std::string path;
        bool held;
    } const cases[] = {
        {d + "data/keep/a.txt", true},    {d + "data/keep/sub/b.txt", true},
        {d + "data/keeper/a.txt", false},                               // a name that only begins alike
        {d + "data/keep", false},                                       // the folder itself is no file in it
        {d + "data/a.txt", false},        {d + "via/keep/a.txt", true}, // the same folder reached through a link
        {d + "via/keeper/a.txt", false},  {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kept.Holds(c.path), c.held) << c.path;
    ASSERT_EQ(kept.Folders().size(), 1u);
    EXPECT_EQ(kept.Folders()[0], d + "data/keep/");

    // A folder given through a link holds the files of its real place too;
    // one given relative to the working folder is made absolute.
    KeptFolders viaLink;
    viaLink.Add(d + "via/keep");
    EXPECT_TRUE(viaLink.Holds(d + "data/keep/a.txt"));
    const std::string before = std::filesystem::current_path().string();
    ASSERT_EQ(::chdir(d.c_str()), 0);
    KeptFolders relative;
    relative.Add("data/keeper");
    relative.Add("");
    ASSERT_EQ(::chdir(before.c_str()), 0);
    EXPECT_TRUE(relative.Holds(d + "data/keeper/a.txt"));
    EXPECT_FALSE(relative.Holds(d + "data/keep/a.txt"));
    EXPECT_EQ(relative.Folders().size(), 1u);
}

} // namespace
} // namespace kvl
