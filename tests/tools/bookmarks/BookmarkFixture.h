#pragma once
// A home folder of its own for each bookmark test: HOME and the XDG folders
// point into a temporary folder, so the browsers' stores are the test's.
#include "TestSupport.h"

#include <sqlite3.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace kvl::test {

class BookmarkHome {
public:
    BookmarkHome()
    {
        for (const char* name : kVariables) {
            const char* v = std::getenv(name);
            saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
            ::unsetenv(name);
        }
        ::setenv("HOME", dir.Path().c_str(), 1);
        ::setenv("USER", "tester", 1);
    }
    ~BookmarkHome()
    {
        for (size_t i = 0; i < std::size(kVariables); ++i) {
            if (saved_[i])
                ::setenv(kVariables[i], saved_[i]->c_str(), 1);
            else
                ::unsetenv(kVariables[i]);
        }
    }
    std::string Home() const { return dir.Path(); }
    std::string Write(const std::string& relative, const std::string& text) const { return dir.Write(relative, text); }
    std::string Favorites() const { return dir.Path() + ".wine/drive_c/users/tester/Favorites/"; }
    // A Firefox profile "p.default" named in profiles.ini; its folder.
    std::string Profile() const
    {
        dir.Write(".mozilla/firefox/profiles.ini",
                  "[Profile0]\nName=default\nIsRelative=1\nPath=p.default\nDefault=1\n");
        return dir.Mkdir(".mozilla/firefox/p.default");
    }

    TempDir dir;

private:
    static constexpr const char* kVariables[] = {"HOME", "USER", "XDG_CONFIG_HOME", "WINEPREFIX"};
    std::vector<std::optional<std::string>> saved_;
};

// Runs SQL on a database (created when missing); false on any error.
inline bool Sql(const std::string& path, const std::string& sql)
{
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
              sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// The first column of every row of a query, as text ("NULL" for null).
inline std::vector<std::string> Column(const std::string& path, const std::string& sql)
{
    std::vector<std::string> values;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK)
            while (sqlite3_step(s) == SQLITE_ROW) {
                const unsigned char* t = sqlite3_column_text(s, 0);
                values.push_back(t ? reinterpret_cast<const char*>(t) : "NULL");
            }
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return values;
}

} // namespace kvl::test
