// Where the stores are found: everything from HOME and the XDG variables.
#include "tools/bookmarks/BookmarkStores.h"

#include "tools/bookmarks/BookmarkInfo.h"
#include "tools/bookmarks/BookmarkOp.h"

#include "BookmarkFixture.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kvl {
namespace {

using test::BookmarkHome;

TEST(BookmarkStores, FirefoxProfileByProfilesIni)
{
    // Every case gets a home holding the folders a.default-esr, b.default and zz.default, plus the
    // given profiles.ini unless ini is nullptr.
    struct Case {
        const char* ini;     // profiles.ini of ~/.mozilla/firefox (nullptr: none)
        const char* profile; // the folder expected, relative to the profile root
    };
    // An Install section's Default outranks a profile's Default=1, and without one the Default=1
    // profile is taken. A Default naming a missing folder, or no profiles.ini at all, ends at
    // a.default-esr.
    const Case cases[] = {
        {"[Profile1]\nPath=b.default\nIsRelative=1\nDefault=1\n[Profile0]\nPath=a.default-esr\nIsRelative=1\n"
         "[Install4F96D1932A9F858E]\nDefault=a.default-esr\nLocked=1\n",
         "a.default-esr/"},
        {"[Profile0]\nPath=a.default-esr\nIsRelative=1\n[Profile1]\nPath=b.default\nIsRelative=1\nDefault=1\n",
         "b.default/"},
        {"[Install1]\nDefault=gone.default\n[Profile0]\nPath=gone.default\nDefault=1\n", "a.default-esr/"},
        {nullptr, "a.default-esr/"},
    };
    for (const Case& c : cases) {
        // A new home for each case gives each one its own folder, and its destructor puts HOME and
        // the other variables back.
        BookmarkHome home;
        home.dir.Mkdir(".mozilla/firefox/a.default-esr");
        home.dir.Mkdir(".mozilla/firefox/b.default");
        home.dir.Mkdir(".mozilla/firefox/zz.default");
        if (c.ini)
            home.Write(".mozilla/firefox/profiles.ini", c.ini);
        EXPECT_EQ(FirefoxProfileFolder(), home.Home() + ".mozilla/firefox/" + c.profile) << (c.ini ? c.ini : "");
    }
}

TEST(BookmarkStores, FirefoxRootsBeyondTheClassicOne)
{
    BookmarkHome home;
    // With no profile folder anywhere, the result is empty.
    EXPECT_EQ(FirefoxProfileFolder(), "");
    // Each root made below wins over those made before it: snap, then the .var one, then
    // XDG_CONFIG_HOME, and last the classic ~/.mozilla/firefox wins over all.
    home.dir.Mkdir("snap/firefox/common/.mozilla/firefox/s.default");
    EXPECT_EQ(FirefoxProfileFolder(), home.Home() + "snap/firefox/common/.mozilla/firefox/s.default/");
    home.dir.Mkdir(".var/app/org.mozilla.firefox/.mozilla/firefox/f.default");
    EXPECT_EQ(FirefoxProfileFolder(), home.Home() + ".var/app/org.mozilla.firefox/.mozilla/firefox/f.default/");
    ::setenv("XDG_CONFIG_HOME", (home.Home() + "cfg").c_str(), 1);
    // XDG_CONFIG_HOME is in the fixture's list, so setting it above is undone when home goes.
    home.dir.Mkdir("cfg/mozilla/firefox/x.default-release");
    EXPECT_EQ(FirefoxProfileFolder(), home.Home() + "cfg/mozilla/firefox/x.default-release/");
    home.dir.Mkdir(".mozilla/firefox/c.default");
    EXPECT_EQ(FirefoxProfileFolder(), home.Home() + ".mozilla/firefox/c.default/");
}

TEST(BookmarkStores, StoreFilesOnlyWhenTheyAreRegularFiles)
{
    BookmarkHome home;
    // An empty home has no store for any browser kind.
    for (int kind = 1; kind <= kBrowserKinds; ++kind)
        EXPECT_EQ(BookmarkFilePath(kind), "") << kind;
    const std::string profile = home.Profile();
    const std::string places = home.Write(".mozilla/firefox/p.default/places.sqlite", "");
    const std::string opera9 = home.Write(".opera/opera6.adr", "");
    const std::string chromium = home.Write(".config/chromium/Default/Bookmarks", "{}");
    home.dir.Mkdir(".wine/drive_c/users/tester/Favorites");
    // The IE store is the Favorites folder with a trailing slash; the Opera 10 and Firefox 2 files
    // were not written, so both give empty.
    EXPECT_EQ(BookmarkFilePath(bkIE), home.Favorites());
    EXPECT_EQ(BookmarkFilePath(bkOpera9), opera9);
    EXPECT_EQ(BookmarkFilePath(bkOpera10), "");
    EXPECT_EQ(BookmarkFilePath(bkFirefox3), places);
    EXPECT_EQ(BookmarkFilePath(bkFirefox2), "");
    EXPECT_EQ(BookmarkFilePath(bkChrome), chromium);
    const std::string chrome = home.Write(".config/google-chrome/Default/Bookmarks", "{}");
    // Once Chrome's own file exists, it is taken instead of Chromium's.
    EXPECT_EQ(BookmarkFilePath(bkChrome), chrome);
    // A link in the store's place is not taken for the store.
    ASSERT_EQ(::symlink(chrome.c_str(), (profile + "bookmarks.html").c_str()), 0);
    EXPECT_EQ(BookmarkFilePath(bkFirefox2), "");
    // Another Wine prefix.
    ::setenv("WINEPREFIX", (home.Home() + "wine2").c_str(), 1);
    // With WINEPREFIX set, only that prefix is looked in, so the ~/.wine Favorites no longer
    // count.
    EXPECT_EQ(BookmarkFilePath(bkIE), "");
    home.dir.Mkdir("wine2/drive_c/users/tester/Favorites");
    EXPECT_EQ(BookmarkFilePath(bkIE), home.Home() + "wine2/drive_c/users/tester/Favorites/");
}

TEST(BookmarkStores, ARunningFirefoxIsToldByItsLiveLock)
{
    BookmarkHome home;
    const std::string profile = home.Profile();
    home.Write(".mozilla/firefox/p.default/places.sqlite", "");
    EXPECT_FALSE(FirefoxRunsOn(profile));
    // This process stands for the running Firefox.
    ASSERT_EQ(::symlink(("127.0.1.1:+" + std::to_string(::getpid())).c_str(), (profile + "lock").c_str()), 0);
    // A lock link whose target ends in the id of a live process counts as a running Firefox.
    EXPECT_TRUE(FirefoxRunsOn(profile));
    TBookmarkOp op;
    std::string reason;
    // With Firefox running, the deletion is refused and the reason is the read error text.
    EXPECT_FALSE(op.DeleteBookmark(bkFirefox3, "1", "", &reason));
    EXPECT_EQ(reason, kBookmarkReadErrorText);
    // A lock left behind by a Firefox that is gone.
    const pid_t gone = ::fork();
    // The child exits at once and is reaped, so the new lock names a process that is gone.
    if (gone == 0)
        ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    // The old link is removed first, because symlink fails on a name that already exists.
    std::remove((profile + "lock").c_str());
    ASSERT_EQ(::symlink(("127.0.1.1:+" + std::to_string(gone)).c_str(), (profile + "lock").c_str()), 0);
    EXPECT_FALSE(FirefoxRunsOn(profile));
}

} // namespace
} // namespace kvl
