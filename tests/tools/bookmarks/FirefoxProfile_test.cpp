// A real Firefox profile: Firefox itself imports duplicate bookmarks into its
// Bookmarks Menu, kelvane-scan deletes one of them, and Firefox started
// again keeps the database and the bookmark that stayed.
#include "BookmarkFixture.h"
#include "cli/ScannerCommand.h"
#include "tools/bookmarks/BookmarkStores.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace kvl {
namespace {

using namespace std::chrono_literals;

const char* const kFirefox = "/usr/bin/firefox-esr";

// firefox-esr --headless on a profile, with a home of its own; stopped when it goes.
class Firefox {
public:
    Firefox(const std::string& home, const std::string& profile, const std::string& page = "about:blank")
    {
        // Everything the child needs is made before the fork.
        std::vector<std::string> env{"HOME=" + home};
        for (char** e = environ; *e; ++e) {
            const std::string v = *e;
            if (v.rfind("HOME=", 0) != 0 && v.rfind("XDG_CONFIG_HOME=", 0) != 0 && v.rfind("DISPLAY=", 0) != 0)
                env.push_back(v);
        }
        std::vector<char*> envp;
        for (std::string& v : env)
            envp.push_back(v.data());
        envp.push_back(nullptr);
        std::string profileArg = profile, pageArg = page;
        char* argv[] = {const_cast<char*>(kFirefox),
                        const_cast<char*>("--headless"),
                        const_cast<char*>("--no-remote"),
                        const_cast<char*>("--profile"),
                        profileArg.data(),
                        pageArg.data(),
                        nullptr};
        const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::execve(kFirefox, argv, envp.data());
            ::_exit(127);
        }
        ::close(null);
    }
    ~Firefox() { Stop(); }
    bool Running() const { return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0; }
    void Stop()
    {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGTERM);
        // Firefox's first start can take minutes on a busy machine; its end is quicker.
        for (int i = 0; i < 120 && ::waitpid(pid_, nullptr, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(500ms);
        if (::waitpid(pid_, nullptr, WNOHANG) == 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

// Until done() holds (checked once a second) or ten minutes have passed.
bool WaitFor(const std::function<bool()>& done, const Firefox& firefox)
{
    for (int second = 0; second < 600; ++second) {
        if (done())
            return true;
        if (!firefox.Running())
            return done();
        std::this_thread::sleep_for(1s);
    }
    return false;
}

bool Contains(const std::string& path, const std::string& text)
{
    return test::ReadFile(path).find(text) != std::string::npos;
}

TEST(BookmarkFirefox, DeletingADuplicateKeepsTheProfileSound)
{
    if (::access(kFirefox, X_OK) != 0)
        GTEST_SKIP() << "firefox-esr is not installed (scripts/install-deps.sh installs it)";
    test::TempDir home;
    home.Write(".mozilla/firefox/profiles.ini", "[Profile0]\nName=test\nIsRelative=1\nPath=t.default\nDefault=1\n");
    const std::string profile = home.Mkdir(".mozilla/firefox/t.default");
    home.Write(".mozilla/firefox/t.default/user.js",
               "user_pref(\"browser.places.importBookmarksHTML\", true);\n"
               "user_pref(\"browser.shell.checkDefaultBrowser\", false);\n"
               "user_pref(\"datareporting.policy.dataSubmissionEnabled\", false);\n"
               "user_pref(\"app.update.enabled\", false);\n");
    home.Write(".mozilla/firefox/t.default/bookmarks.html",
               "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
               "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
               "<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks Menu</H1>\n<DL><p>\n"
               "    <DT><A HREF=\"http://dup.example/\" ADD_DATE=\"1600000000\">Dup</A>\n"
               "    <DT><A HREF=\"http://dup.example/\" ADD_DATE=\"1600000001\">Dup</A>\n"
               "    <DT><A HREF=\"http://solo.example/\" ADD_DATE=\"1600000002\">Solo</A>\n"
               "</DL><p>\n");
    const std::string places = profile + "places.sqlite";
    {
        Firefox firefox(home.Path(), profile);
        // Firefox clears the preference once the import is done.
        ASSERT_TRUE(WaitFor([&] { return Contains(profile + "prefs.js", "importBookmarksHTML\", false"); }, firefox));
        EXPECT_TRUE(FirefoxRunsOn(profile)); // so nothing is deleted under it
    }
    EXPECT_FALSE(FirefoxRunsOn(profile));
    const auto q = [&](const std::string& sql) { return test::Column(places, sql); };
    ASSERT_EQ(q("SELECT count(*) FROM moz_bookmarks b JOIN moz_places p ON p.id = b.fk WHERE p.url = "
                "'http://dup.example/' AND b.parent = 2"),
              std::vector<std::string>{"2"});

    const test::Output o = test::RunCommand("env -u XDG_CONFIG_HOME HOME=" + test::ShellQuote(home.Path()) +
                                                " KELVANE_HOME=" + test::ShellQuote(home.Path() + "k") + " " +
                                                test::Scanner() + " bookmarks --browser firefox3 --mode url --remove",
                                            true);
    ASSERT_EQ(o.status, 0) << o.out << o.err;
    EXPECT_EQ(o.out.substr(0, o.out.find('\n')), "Dup (http://dup.example/)\tSucceeded");

    EXPECT_EQ(q("PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    EXPECT_EQ(q("SELECT count(*) FROM moz_bookmarks b LEFT JOIN moz_places p ON p.id = b.fk"
                " WHERE b.fk IS NOT NULL AND p.id IS NULL"),
              std::vector<std::string>{"0"});
    const std::string kept = "SELECT p.url FROM moz_bookmarks b JOIN moz_places p ON p.id = b.fk WHERE b.title = 'Dup'";
    EXPECT_EQ(q(kept), std::vector<std::string>{"http://dup.example/"});
    EXPECT_EQ(q("SELECT foreign_count FROM moz_places WHERE url = 'http://dup.example/'"),
              std::vector<std::string>{"1"});

    // Firefox started again takes the database as it is (a corrupt one it
    // would rename before opening a new one): it records the visit of a page
    // in it, or holds it locked once its window is restored.
    {
        std::remove((profile + "user.js").c_str()); // it would ask for the import again
        std::remove((profile + "sessionCheckpoints.json").c_str());
        const std::string page = "file://" + home.Write("page.html", "<html><body>Kelvane</body></html>");
        Firefox firefox(home.Path(), profile, page);
        ASSERT_TRUE(WaitFor(
            [&] {
                const std::vector<std::string> visits = q("SELECT count(*) FROM moz_places WHERE url = '" + page + "'");
                return visits == std::vector<std::string>{"1"} ||
                       (visits.empty() &&
                        Contains(profile + "sessionCheckpoints.json", "sessionstore-windows-restored"));
            },
            firefox));
    }
    EXPECT_NE(::access((places + ".corrupt").c_str(), F_OK), 0);
    EXPECT_EQ(q(kept), std::vector<std::string>{"http://dup.example/"});
    EXPECT_EQ(q("PRAGMA integrity_check"), std::vector<std::string>{"ok"});
}

} // namespace
} // namespace kvl
