#pragma once
// A home folder with a place of every junk category, and a folder of
// look-alike names for the junk types, made in a temporary folder. Nothing
// here points at the real home, /tmp or trash.
#include "TestSupport.h"
#include "scan/ToolFixtures.h"
#include "tools/junk/JunkPlaces.h"

#include <filesystem>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace kvl::test {

struct JunkFixture {
    TempDir dir;
    std::string home, tmp, outside, types, volume;
    JunkEnvironment env;
    bool otherOwnerMade = false; // a file of another user could be made (as root)

    JunkFixture()
    {
        namespace fs = std::filesystem;
        home = dir.Mkdir("home");
        tmp = dir.Mkdir("tmp");
        outside = dir.Mkdir("outside");
        volume = dir.Mkdir("volume");
        env.home = home;
        env.dataHome = home + ".local/share/";
        env.cacheHome = home + ".cache/";
        env.configHome = home + ".config/";
        env.tempFolder = tmp;
        env.winePrefix = home + ".wine/";
        env.uid = uint32_t(::getuid());
        // The only "volume" with a trash is a folder of the fixture.
        env.mountsFile = dir.Write("mounts", "/dev/fixture " + volume.substr(0, volume.size() - 1) + " ext4 rw 0 0\n");
        dir.Write("outside/keep.txt", "never touched");

        // 1: shared web caches and Internet Explorer's under Wine.
        dir.Write("home/.cache/webkitgtk/icons.db", "w");
        dir.Write("home/.cache/someapp/WebKitCache/Version 16/Records/r1", "w");
        dir.Write("home/.wine/drive_c/users/joe/AppData/Local/Microsoft/Windows/INetCache/IE/c.htm", "ie");
        // 2: the recently used list.
        dir.Write("home/.local/share/recently-used.xbel", "<xbel/>");
        // 3: the home trash and a volume's trash; a link in files/ to a file outside.
        dir.Write("home/.local/share/Trash/files/old.txt", "old");
        dir.Write("home/.local/share/Trash/info/old.txt.trashinfo", "[Trash Info]\nPath=/x/old.txt\n");
        dir.Write("home/.local/share/Trash/files/folder/inner.txt", "inner");
        fs::create_symlink(outside + "keep.txt", home + ".local/share/Trash/files/link.txt");
        dir.Write("volume/.Trash-" + std::to_string(::getuid()) + "/files/v.txt", "v");
        // 4: the temporary folder: own files, a socket, a FIFO, links out.
        dir.Write("tmp/mine.tmp", "mine");
        dir.Write("tmp/sub/deep.txt", "deep");
        fs::create_symlink(outside, tmp + "linked-folder");
        fs::create_symlink(outside + "keep.txt", tmp + "linked-file.tmp");
        ::mkfifo((tmp + "fifo").c_str(), 0600);
        MakeSocket(tmp + "sock");
        if (::geteuid() == 0) {
            const std::string theirs = dir.Write("tmp/theirs.tmp", "theirs");
            otherOwnerMade = ::chown(theirs.c_str(), 65534, 65534) == 0;
        }
        // 5 and 6: Firefox (running), Chrome (running), Chromium (closed), Opera.
        dir.Write("home/.mozilla/firefox/profiles.ini",
                  "[General]\nStartWithLastProfile=1\n\n[Profile0]\nName=default\nIsRelative=1\n"
                  "Path=ab12.default-release\nDefault=1\n");
        dir.Write("home/.mozilla/firefox/ab12.default-release/history.dat", "h");
        dir.Write("home/.mozilla/firefox/ab12.default-release/downloads.sqlite", "d");
        fs::create_symlink("127.0.0.1:+" + std::to_string(::getpid()),
                           home + ".mozilla/firefox/ab12.default-release/lock");
        dir.Write("home/.cache/mozilla/firefox/ab12.default-release/cache2/entries/E1", "c");
        dir.Write("home/.config/google-chrome/Default/History", "h");
        fs::create_symlink(HostName() + "-" + std::to_string(::getpid()), home + ".config/google-chrome/SingletonLock");
        dir.Write("home/.config/chromium/Default/History", "h");
        dir.Write("home/.config/chromium/Default/Visited Links", "v");
        dir.Write("home/.cache/chromium/Default/Cache/data_0", "c");
        dir.Write("home/.opera/typed_history.xml", "t");
        dir.Write("home/.opera/sessions/autosave.win", "s");
        dir.Write("home/.opera/cache4/opr0001", "c");

        // Junk types: look-alike names, a hidden folder, version-control metadata.
        types = dir.Mkdir("types");
        for (const char* name : {"thumbs.db", "THUMBS.DB", "sub/Thumbs.Db", "thumbs.db.txt", "mythumbs.db",
                                 "file0001._dd", "file01._dd", "FILE1234._DD", ".hidden/x.tmp", ".git/index.tmp",
                                 "proj/.svn/wc.tmp", "keep.txt", "History/desktop.ini", "chklist", "chklist.ms"})
            dir.Write("types/" + std::string(name), "t");
        fs::create_symlink(outside, types + "out-link");
    }

    static std::string HostName()
    {
        char name[256] = {};
        ::gethostname(name, sizeof name - 1);
        return name;
    }

    static void MakeSocket(const std::string& path)
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (fd >= 0 && path.size() < sizeof address.sun_path) {
            path.copy(address.sun_path, path.size());
            ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        }
        if (fd >= 0)
            ::close(fd);
    }

    // The environment a kelvane-scan started by the test gets.
    std::string EnvAssignments() const
    {
        return "HOME=" + ShellQuote(home) + " XDG_DATA_HOME=" + ShellQuote(env.dataHome) +
               " XDG_CACHE_HOME=" + ShellQuote(env.cacheHome) + " XDG_CONFIG_HOME=" + ShellQuote(env.configHome) +
               " TMPDIR=" + ShellQuote(tmp) + " WINEPREFIX=" + ShellQuote(env.winePrefix) +
               " KELVANE_HOME=" + ShellQuote(dir.Path() + "program/");
    }
};

} // namespace kvl::test
