// The junk scan over a fixture home: the categories' places, the type search
// with its exclusions, and the removal through the file removal (trash
// emptied, running browsers' files kept, unticked rows left in place).
#include "tools/junk/JunkScan.h"

#include "results/EnvironmentScopes.h"
#include "results/Removal.h"
#include "results/ResultList.h"
#include "tools/junk/JunkFixture.h"
#include "tools/junk/JunkTrash.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace kvl {
namespace {

namespace fs = std::filesystem;

// Uses symlink_status, so a link counts as present by itself, whether or not its target exists.
bool Exists(const std::string& path) { return fs::exists(fs::symlink_status(path)); }

// Members are built in declaration order, so fx exists before paths reads fx.dir. Moving paths
// above fx would break its initializer.
class JunkScanTest : public ::testing::Test {
protected:
    JunkScanTest() : paths(fx.dir.Path() + "program/", fx.dir.Path() + "program/") { }

    // Runs the scan and builds the rows; the listed paths relative to the fixture.
    std::set<std::string> Scan(const std::vector<int>& categories, std::vector<std::string> masks = {},
                               const std::vector<std::string>& nodes = {})
    {
        // Every call starts from a new SessionState and DriveTree, so results and ticks from an
        // earlier Scan do not carry over.
        state = SessionState{};
        state.ScanObject = soJunk;
        state.ScanCase = 10;
        state.FilterList = std::move(masks);
        tree = std::make_unique<DriveTree>();
        // No volumes are reported, so the type search covers only the folders given in nodes.
        tree->SetVolumeSource([] { return std::vector<Volume>{}; });
        for (const std::string& node : nodes)
            tree->AddFolderNode(node);
        state.RunState = rsRunning;
        test::ScriptedRunControl run(state);
        ScanJunk(state, run, categories, fx.env, *tree);
        BuildResultRows(state, false);
        // Only member rows count, with the fixture prefix cut off; for example fx.dir.Path() +
        // "tmp/mine.tmp" becomes "tmp/mine.tmp".
        std::set<std::string> listed;
        for (size_t i = 0; i < state.ResultRows.size(); ++i)
            if (state.ResultRows[i].RowKind == rkMember)
                listed.insert(ResultRowPath(state, i).substr(fx.dir.Path().size()));
        return listed;
    }

    // Searches the rows by full path. When the path is missing, it records a failure and returns 0
    // so the test can go on.
    size_t RowOf(const std::string& relative) const
    {
        for (size_t i = 0; i < state.ResultRows.size(); ++i)
            if (ResultRowPath(state, i) == fx.dir.Path() + relative)
                return i;
        ADD_FAILURE() << relative << " is not listed";
        return 0;
    }

    test::JunkFixture fx;
    test::PathsScope paths;
    SessionState state;
    std::unique_ptr<DriveTree> tree;
};

// Each category must list exactly its own places, and category 3, the trash, none. Together that
// is 3 + 1 + 0 + 2 + 7 + 3 = 16 rows, all ticked.
TEST_F(JunkScanTest, EachCategoryListsItsOwnPlacesAndNothingElse)
{
    const std::set<std::string> internetFiles{"home/.cache/webkitgtk/icons.db",
                                              "home/.cache/someapp/WebKitCache/Version 16/Records/r1",
                                              "home/.wine/drive_c/users/joe/AppData/Local/Microsoft/Windows/"
                                              "INetCache/IE/c.htm"};
    const std::set<std::string> recent{"home/.local/share/recently-used.xbel"};
    // Only the user's own regular files: no socket, FIFO, link or other user's file.
    const std::set<std::string> temporary{"tmp/mine.tmp", "tmp/sub/deep.txt"};
    const std::set<std::string> history{"home/.mozilla/firefox/ab12.default-release/downloads.sqlite",
                                        "home/.mozilla/firefox/ab12.default-release/history.dat",
                                        "home/.config/google-chrome/Default/History",
                                        "home/.config/chromium/Default/History",
                                        "home/.config/chromium/Default/Visited Links",
                                        "home/.opera/typed_history.xml",
                                        "home/.opera/sessions/autosave.win"};
    const std::set<std::string> cache{"home/.cache/mozilla/firefox/ab12.default-release/cache2/entries/E1",
                                      "home/.cache/chromium/Default/Cache/data_0", "home/.opera/cache4/opr0001"};
    const std::pair<int, std::set<std::string>> cases[] = {{1, internetFiles}, {2, recent},  {3, {}},
                                                           {4, temporary},     {5, history}, {6, cache}};
    for (const auto& [category, expected] : cases)
        EXPECT_EQ(Scan({category}), expected) << "category " << category;

    // Every row comes ticked, under one "Junk Files" header; sizes add up.
    const std::set<std::string> all = Scan({1, 2, 3, 4, 5, 6});
    EXPECT_EQ(all.size(), 16u);
    ASSERT_FALSE(state.ResultRows.empty());
    EXPECT_EQ(ResultRowCells(state, 0)[0], "Junk Files");
    EXPECT_EQ(state.SelectedCount, 16);
    for (const ResultRow& row : state.ResultRows)
        EXPECT_TRUE(row.Ticked || row.RowKind == rkHeader);
}

// With ~/.mozilla gone, history is found under ~/.config/mozilla/firefox/, while the profile's
// cache is still under ~/.cache/mozilla/firefox/.
TEST_F(JunkScanTest, FirefoxProfilesUnderTheXdgRootAreFoundAsTheBookmarkCleanerFindsThem)
{
    // Current Firefox makes its profiles under $XDG_CONFIG_HOME when ~/.mozilla does not exist.
    std::filesystem::create_directories(fx.home + ".config/mozilla");
    std::filesystem::rename(fx.home + ".mozilla/firefox", fx.home + ".config/mozilla/firefox");
    EXPECT_EQ(Scan({5}).count("home/.config/mozilla/firefox/ab12.default-release/history.dat"), 1u);
    EXPECT_EQ(Scan({6}).count("home/.cache/mozilla/firefox/ab12.default-release/cache2/entries/E1"), 1u);
}

// A place replaced by a link is not listed. The linked recent list gives a count of 0, and nothing
// under the linked webkitgtk folder appears.
TEST_F(JunkScanTest, PlacesAreRealFoldersAndFilesNeverLinks)
{
    fs::remove(fx.env.dataHome + "recently-used.xbel");
    fs::create_symlink(fx.outside + "keep.txt", fx.env.dataHome + "recently-used.xbel");
    fs::remove_all(fx.env.cacheHome + "webkitgtk");
    fs::create_symlink(fx.outside, fx.env.cacheHome + "webkitgtk");
    std::vector<TJunkPathInfo> list;
    EXPECT_EQ(ListCategoryPaths(list, 2, fx.env), 0);
    ListCategoryPaths(list, 1, fx.env);
    for (const TJunkPathInfo& place : list)
        EXPECT_EQ(place.Path.find("webkitgtk"), std::string::npos) << place.Path;
    EXPECT_EQ(ListCategoryPaths(list, 3, fx.env), 0) << "the trash has no rows of its own";
}

TEST_F(JunkScanTest, TypeSearchMatchesNamesAndKeepsOutOfWhatItMustNotTouch)
{
    const std::vector<std::string> masks{"thumbs.db", "file????._dd", "*.tmp", "chklist.*", "*.ini", "*.log"};
    EXPECT_EQ(
        Scan({}, masks, {fx.types}),
        (std::set<std::string>{"types/thumbs.db", "types/THUMBS.DB", "types/sub/Thumbs.Db", "types/file0001._dd",
                               "types/FILE1234._DD", "types/.hidden/x.tmp", "types/chklist", "types/chklist.ms"}));

    // Over the whole fixture: the temporary folder is the category's (its
    // files listed once, another user's never), the program's settings file
    // and logs are left, and so is everything below a link.
    fx.dir.Write("program/custom.ini", "[Settings]\n");
    fx.dir.Write("program/logs/ScanLog_1.log", "log");
    fx.dir.Write("notes/today.log", "mine");
    // Category 4 and the "*.tmp" mask both reach tmp/, yet mine.tmp must be listed once. Logs
    // outside the program folder, like notes/today.log, are still found.
    const std::set<std::string> listed = Scan({4}, masks, {fx.dir.Path()});
    EXPECT_EQ(listed.count("tmp/mine.tmp"), 1u);
    EXPECT_EQ(listed.count("tmp/sub/deep.txt"), 1u);
    EXPECT_EQ(listed.count("tmp/theirs.tmp"), 0u);
    EXPECT_EQ(listed.count("tmp/linked-file.tmp"), 0u);
    EXPECT_EQ(listed.count("program/custom.ini"), 0u);
    EXPECT_EQ(listed.count("program/logs/ScanLog_1.log"), 0u);
    EXPECT_EQ(listed.count("notes/today.log"), 1u);
    EXPECT_EQ(listed.count("types/.git/index.tmp"), 0u);
    EXPECT_EQ(listed.count("types/proj/.svn/wc.tmp"), 0u);
    EXPECT_EQ(listed.count("types/History/desktop.ini"), 0u) << "protected";
    for (const std::string& path : listed)
        EXPECT_EQ(path.find("outside/"), std::string::npos) << path;
}

TEST_F(JunkScanTest, StopEndsTheSearch)
{
    // A full run first shows the search finds more than 10 files. Stopping at the fourth pump must
    // leave at most one.
    const size_t whole = Scan({1, 4, 6}, {"*"}, {fx.types}).size();
    // The second run reuses the state and tree left by the full Scan, so only the run state is set
    // back to running.
    state.RunState = rsRunning;
    test::ScriptedRunControl run(state);
    run.onPump = [&](long pump) {
        if (pump == 4)
            state.RunState = rsStopRequested;
    };
    ScanJunk(state, run, {1, 4, 6}, fx.env, *tree);
    ASSERT_NE(JunkResultsOf(state), nullptr);
    EXPECT_LE(JunkResultsOf(state)->Count(), 1u);
    EXPECT_GT(whole, 10u);
}

TEST_F(JunkScanTest, RemovalEmptiesTheTrashKeepsUntickedRowsAndRunningBrowsersFiles)
{
    // When running as root, a trashed file owned by uid 65534 is added, and it must survive the
    // emptying.
    if (fx.otherOwnerMade) {
        const std::string theirs = fx.dir.Write("home/.local/share/Trash/files/theirs.txt", "theirs");
        ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
    }
    // Category 3 adds no rows, but the removal still empties both the home trash and the fixture
    // volume's trash.
    Scan({2, 3, 4, 5, 6});
    const std::vector<std::string> unticked{"tmp/sub/deep.txt", "home/.local/share/recently-used.xbel",
                                            "home/.config/chromium/Default/Visited Links"};
    // Each toggle unticks a row that came ticked, so those three files must stay.
    for (const std::string& path : unticked)
        ToggleRowAt(state, RowOf(path));
    state.RunState = rsFinished;
    test::ScriptedRunControl run(state);
    FinishReport report;
    RemoveTickedRows(state, run, DeletionOption::DeleteDirectly, "", report);

    for (const std::string& path : unticked)
        EXPECT_TRUE(Exists(fx.dir.Path() + path)) << path;
    // Firefox and Chrome run (their locks name this process): their rows fail.
    std::set<std::string> failed;
    for (const FinishRow& row : report.rows)
        if (row.status == "Failed") {
            failed.insert(row.caption.substr(fx.dir.Path().size()));
            EXPECT_EQ(row.reason, kBrowserRunningReason);
        }
    EXPECT_EQ(failed, (std::set<std::string>{"home/.mozilla/firefox/ab12.default-release/downloads.sqlite",
                                             "home/.mozilla/firefox/ab12.default-release/history.dat",
                                             "home/.config/google-chrome/Default/History",
                                             "home/.cache/mozilla/firefox/ab12.default-release/cache2/entries/E1"}));
    for (const std::string& path : failed)
        EXPECT_TRUE(Exists(fx.dir.Path() + path)) << path;
    for (const char* gone : {"tmp/mine.tmp", "home/.config/chromium/Default/History",
                             "home/.cache/chromium/Default/Cache/data_0", "home/.opera/typed_history.xml"})
        EXPECT_FALSE(Exists(fx.dir.Path() + gone)) << gone;
    // Every selected row ends as either a success or a failure.
    EXPECT_EQ(report.successes + report.failures, report.selected);

    // The trash: the user's entries of files/ and info/ are gone, a link
    // went as a link, and what the user does not own stays.
    const std::string trash = fx.env.dataHome + "Trash/";
    for (const char* gone : {"files/old.txt", "files/folder", "files/link.txt", "info/old.txt.trashinfo"})
        EXPECT_FALSE(Exists(trash + gone)) << gone;
    EXPECT_TRUE(Exists(trash + "files")) << "the trash itself stays";
    EXPECT_FALSE(Exists(fx.volume + ".Trash-" + std::to_string(::getuid()) + "/files/v.txt"));
    EXPECT_EQ(test::ReadFile(fx.outside + "keep.txt"), "never touched");
    EXPECT_EQ(Exists(trash + "files/theirs.txt"), fx.otherOwnerMade);
    // The temporary folder's special files were never rows and are still there.
    for (const char* kept : {"tmp/fifo", "tmp/sock", "tmp/linked-folder", "tmp/linked-file.tmp"})
        EXPECT_TRUE(Exists(fx.dir.Path() + kept)) << kept;
}

// With the home trash a link to an outside folder, only the volume's trash is listed, and emptying
// must not reach outside/files/.
TEST_F(JunkScanTest, ALinkedTrashIsNeitherEmptiedNorFollowed)
{
    const std::string trash = fx.env.dataHome + "Trash";
    fs::remove_all(trash);
    fx.dir.Write("outside/files/precious.txt", "keep");
    fs::create_symlink(fx.outside, trash);
    EXPECT_TRUE(UserTrashFolders(fx.env).size() == 1u) << "only the volume's own";
    EmptyUserTrashes(fx.env);
    EXPECT_TRUE(Exists(fx.outside + "files/precious.txt"));
}

// A profile with Default=1 wins, unless an [Install…] section's Default names another; with
// neither, the first profile is used. An absolute path is used only when IsRelative=0. A relative
// path with IsRelative=0, or a path whose ".." climbs above the profiles folder, as "x/../../y"
// does by one level, gives "".
TEST(JunkPlaces, FirefoxProfileFromProfilesIni)
{
    struct Case {
        const char* ini;
        const char* profile;
    };
    const Case cases[] = {
        {"[Profile0]\nPath=a.default\n[Profile1]\nPath=b.dev\nDefault=1\n", "b.dev/"},
        {"[Install4F96D1932A9F858E]\nDefault=c.default-release\n[Profile0]\nPath=a.default\nDefault=1\n",
         "c.default-release/"},
        {"[Profile0]\nPath=a.default\n[Profile1]\nPath=b.dev\n", "a.default/"},
        {"[Profile0]\nIsRelative=0\nPath=/srv/ff/p\nDefault=1\n", "/srv/ff/p/"},
        {"[Profile0]\nIsRelative=0\nPath=rel\n", ""},
        {"[Profile0]\nPath=../../.ssh\nDefault=1\n", ""},
        {"[Profile0]\nPath=x/../../y\n", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FirefoxProfileFromIni(c.ini), c.profile) << c.ini;
}

// Two forms are read: "host:+pid" and "host-pid", the latter split at the last hyphen, so
// "my-laptop-77" gives host "my-laptop" and pid 77. An empty or non-numeric pid, an overlong
// number or no separator gives 0.
TEST(JunkPlaces, LockLinksNameTheirProcess)
{
    std::string host;
    EXPECT_EQ(LockOwnerPid("127.0.1.1:+4242", &host), 4242);
    EXPECT_EQ(host, "127.0.1.1");
    EXPECT_EQ(LockOwnerPid("my-laptop-77", &host), 77);
    EXPECT_EQ(host, "my-laptop");
    for (const char* bad : {"", "host-", "host-12x", "1.2.3.4:+", "host-99999999999", "nohyphen"})
        EXPECT_EQ(LockOwnerPid(bad), 0) << bad;
}

} // namespace
} // namespace kvl
