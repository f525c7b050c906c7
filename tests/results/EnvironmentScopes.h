#pragma once
// Scopes that point the program's folders and the user's home into a
// temporary folder for one test and put the old values back afterwards.
#include "platform/AppPaths.h"

#include <cstdlib>
#include <optional>
#include <string>

namespace kvl::test {

// The program lives in exeFolder; custom.ini and logs/ sit in dataFolder.
class PathsScope {
public:
    PathsScope(const std::string& exeFolder, const std::string& dataFolder) : old_(Paths())
    {
        AppPaths p;
        p.ExeFolder = exeFolder;
        p.ProgramPath = exeFolder + "Kelvane";
        p.DataFolder = dataFolder;
        p.LogsFolder = dataFolder + "logs/";
        p.SettingsFile = dataFolder + "custom.ini";
        SetPaths(p);
    }
    ~PathsScope() { SetPaths(old_); }

private:
    AppPaths old_;
};

// HOME and XDG_DATA_HOME, so the home trash lands in home.
class TrashHomeScope {
public:
    explicit TrashHomeScope(const std::string& home) : oldHome_(Get("HOME")), oldData_(Get("XDG_DATA_HOME"))
    {
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home + ".local/share").c_str(), 1);
    }
    ~TrashHomeScope()
    {
        Put("HOME", oldHome_);
        Put("XDG_DATA_HOME", oldData_);
    }
    // The home trash inside home.
    static std::string TrashOf(const std::string& home) { return home + ".local/share/Trash/"; }

private:
    static std::optional<std::string> Get(const char* name)
    {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    }
    static void Put(const char* name, const std::optional<std::string>& value)
    {
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    std::optional<std::string> oldHome_, oldData_;
};

} // namespace kvl::test
