/*
 * Reads and deletes Firefox bookmarks in a places.sqlite database through the SQLite C API. Db and
 * Statement close handles and finalize statements on every return. Open neither creates the file
 * nor waits on a lock, and HasTable and HasColumn let each statement run only where the profile's
 * schema has its tables. ReadPlacesBookmarks joins moz_bookmarks to moz_places for one folder.
 * DeletePlacesBookmark takes a write transaction first, reads the bookmark's place, folder and
 * position, removes it and what depends on it, and rolls back on any failure.
 */
#include "tools/bookmarks/PlacesBookmarks.h"

#include "platform/TextCase.h"

#include <sqlite3.h>

#include <charconv>
#include <memory>

namespace kvl {
namespace {

struct CloseDb {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct Finalize {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Db = std::unique_ptr<sqlite3, CloseDb>;
using Statement = std::unique_ptr<sqlite3_stmt, Finalize>;

// An existing database, never created; no waiting on a lock: a running
// Firefox keeps it locked for as long as it runs.
Db Open(const std::string& path, std::string& error)
{
    sqlite3* raw = nullptr;
    // Without SQLITE_OPEN_CREATE, a missing file fails instead of producing an empty database;
    // SQLITE_OPEN_NOFOLLOW refuses a symbolic link as the path.
    const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
    // The handle is owned at once because sqlite3_open_v2 can return one even on failure, and that
    // handle must still be closed; its message is then the more precise reason.
    Db db(raw);
    if (rc != SQLITE_OK) {
        error = path + ": " + (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
        return nullptr;
    }
    // A zero timeout makes a locked database fail at once with SQLITE_BUSY instead of waiting.
    sqlite3_busy_timeout(db.get(), 0);
    return db;
}

Statement Prepare(sqlite3* db, const char* sql, std::string& error)
{
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db);
        return nullptr;
    }
    return Statement(raw);
}

bool HasTable(sqlite3* db, const char* table, bool& has, std::string& error)
{
    Statement s = Prepare(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1", error);
    if (!s)
        return false;
    // SQLITE_STATIC suffices because table outlives this statement's single step.
    sqlite3_bind_text(s.get(), 1, table, -1, SQLITE_STATIC);
    const int rc = sqlite3_step(s.get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        error = sqlite3_errmsg(db);
        return false;
    }
    // A row means the table exists; SQLITE_DONE with no row means it does not.
    has = rc == SQLITE_ROW;
    return true;
}

bool HasColumn(sqlite3* db, const char* table, const char* column)
{
    // The call succeeds only when the column exists in the table, so any error reads as absence.
    return sqlite3_table_column_metadata(db, nullptr, table, column, nullptr, nullptr, nullptr, nullptr, nullptr) ==
           SQLITE_OK;
}

bool HasBookmarkTables(sqlite3* db, bool& has, std::string& error)
{
    bool bookmarks = false, places = false;
    if (!HasTable(db, "moz_bookmarks", bookmarks, error) || !HasTable(db, "moz_places", places, error))
        return false;
    has = bookmarks && places;
    return true;
}

// Runs a statement with integer parameters; false with the reason when it fails.
bool Run(sqlite3* db, const char* sql, std::initializer_list<sqlite3_int64> values, std::string& error)
{
    Statement s = Prepare(db, sql, error);
    if (!s)
        return false;
    int n = 0;
    // Parameters are bound in list order as ?1, ?2 and so on.
    for (sqlite3_int64 v : values)
        sqlite3_bind_int64(s.get(), ++n, v);
    if (sqlite3_step(s.get()) != SQLITE_DONE) {
        error = sqlite3_errmsg(db);
        return false;
    }
    return true;
}

std::string ColumnText(sqlite3_stmt* s, int column)
{
    const unsigned char* text = sqlite3_column_text(s, column);
    // sqlite3_column_bytes is read after sqlite3_column_text, so the length matches the text form;
    // SQL NULL gives an empty string.
    return text ? std::string(reinterpret_cast<const char*>(text), size_t(sqlite3_column_bytes(s, column))) : "";
}

} // namespace

bool ReadPlacesBookmarks(const std::string& path, BookmarkList& list, std::string& error)
{
    Db db = Open(path, error);
    if (!db)
        return false;
    bool has = false;
    if (!HasBookmarkTables(db.get(), has, error))
        return false;
    // Such a database is read as having no bookmarks, not as an error.
    if (!has)
        return true;
    // The WHERE condition makes the LEFT JOIN keep only matched rows. A NULL title also fails
    // "title != 'null'", so such rows are left out. LIKE matches "http" anywhere in the address,
    // ignoring ASCII case.
    Statement s = Prepare(db.get(),
                          "SELECT a.id AS id, a.title AS title, b.url AS url FROM moz_bookmarks a "
                          "LEFT JOIN moz_places b WHERE (a.fk = b.id) AND (a.title != 'null') AND (a.parent = 2) "
                          "AND (b.url LIKE '%http%')",
                          error);
    if (!s)
        return false;
    int rc;
    // Rows are appended to list, which is not cleared first.
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        TBookmarkInfo entry;
        entry.Browser = bkFirefox3;
        entry.BookmarkId = TrimText(ColumnText(s.get(), 0));
        entry.Name = TrimText(ColumnText(s.get(), 1));
        entry.Url = TrimText(ColumnText(s.get(), 2));
        list.push_back(std::move(entry));
    }
    if (rc != SQLITE_DONE) {
        error = path + ": " + sqlite3_errmsg(db.get());
        return false;
    }
    return true;
}

StoreOutcome DeletePlacesBookmark(const std::string& path, const std::string& id, std::string& error)
{
    sqlite3_int64 bookmark = 0;
    // The whole id must be an integer: "12" becomes 12, while "12a" or "" returns NotFound without
    // opening the database.
    const auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), bookmark);
    if (ec != std::errc() || end != id.data() + id.size())
        return StoreOutcome::NotFound; // no row has such an id
    Db db = Open(path, error);
    if (!db)
        return StoreOutcome::Failed;
    sqlite3* d = db.get();
    // Taken before anything is read, so that nothing changes between the
    // look and the deletion; a locked database fails here, untouched.
    if (!Run(d, "BEGIN IMMEDIATE", {}, error)) {
        const int code = sqlite3_errcode(d);
        // A busy or locked database gets kBookmarkReadErrorText; other failures keep the SQLite
        // message, prefixed with the path.
        error = code == SQLITE_BUSY || code == SQLITE_LOCKED ? kBookmarkReadErrorText : path + ": " + error;
        return StoreOutcome::Failed;
    }
    // Every failure after BEGIN goes through here, so the transaction is rolled back and the
    // database is left unchanged.
    auto fail = [&](std::string why) {
        sqlite3_exec(d, "ROLLBACK", nullptr, nullptr, nullptr);
        error = path + ": " + why;
        return StoreOutcome::Failed;
    };
    bool has = false;
    if (!HasBookmarkTables(d, has, error))
        return fail(error);
    if (!has) {
        sqlite3_exec(d, "ROLLBACK", nullptr, nullptr, nullptr);
        return StoreOutcome::NotFound;
    }

    // The bookmark's place, folder and position; only a bookmark (a row with a place) is deleted.
    Statement look =
        Prepare(d, "SELECT fk, parent, position FROM moz_bookmarks WHERE id = ?1 AND fk IS NOT NULL", error);
    if (!look)
        return fail(error);
    sqlite3_bind_int64(look.get(), 1, bookmark);
    const int found = sqlite3_step(look.get());
    if (found == SQLITE_DONE) {
        sqlite3_exec(d, "ROLLBACK", nullptr, nullptr, nullptr);
        return StoreOutcome::NotFound;
    }
    if (found != SQLITE_ROW)
        return fail(sqlite3_errmsg(d));
    const sqlite3_int64 place = sqlite3_column_int64(look.get(), 0);
    const sqlite3_int64 parent = sqlite3_column_int64(look.get(), 1);
    const sqlite3_int64 position = sqlite3_column_int64(look.get(), 2);
    // The lookup statement is finalized here, so it does not stay open while the writes and COMMIT
    // run.
    look.reset();

    Statement others = Prepare(d, "SELECT count(*) FROM moz_bookmarks WHERE fk = ?1 AND id <> ?2", error);
    if (!others)
        return fail(error);
    sqlite3_bind_int64(others.get(), 1, place);
    sqlite3_bind_int64(others.get(), 2, bookmark);
    if (sqlite3_step(others.get()) != SQLITE_ROW)
        return fail(sqlite3_errmsg(d));
    // For example, if bookmarks 12 and 30 both point at place 7, deleting 12 counts one other
    // user, so place 7 stays.
    const bool shared = sqlite3_column_int64(others.get(), 0) > 0;
    others.reset();

    struct Step {
        const char* table; // skipped when the schema has no such table
        const char* sql;
    };
    // The place and what hangs on it, when no other bookmark uses it.
    static const Step kPlaceSteps[] = {
        {"moz_favicons", "DELETE FROM moz_favicons WHERE id IN (SELECT favicon_id FROM moz_places WHERE id = ?1)"},
        {"moz_historyvisits", "DELETE FROM moz_historyvisits WHERE place_id = ?1"},
        {"moz_inputhistory", "DELETE FROM moz_inputhistory WHERE place_id = ?1"},
        {"moz_annos", "DELETE FROM moz_annos WHERE place_id = ?1"},
        {"moz_places", "DELETE FROM moz_places WHERE id = ?1"},
    };
    // When the place is shared, it stays, and where the schema has foreign_count, that count drops
    // by one but never below zero. Otherwise the steps run in order, and the favicon step comes
    // first because its subquery reads favicon_id from the moz_places row that the last step
    // deletes.
    if (!shared) {
        for (const Step& step : kPlaceSteps) {
            bool exists = false;
            if (!HasTable(d, step.table, exists, error))
                return fail(error);
            // Old schemas keep favicon_id in moz_places; current ones have neither.
            if (exists && std::string_view(step.table) == "moz_favicons")
                exists = HasColumn(d, "moz_places", "favicon_id");
            // A table the schema lacks is skipped rather than prepared, since a failed prepare
            // would roll everything back.
            if (exists && !Run(d, step.sql, {place}, error))
                return fail(error);
        }
    } else if (HasColumn(d, "moz_places", "foreign_count") &&
               !Run(d, "UPDATE moz_places SET foreign_count = foreign_count - 1 WHERE id = ?1 AND foreign_count > 0",
                    {place}, error)) {
        return fail(error);
    }
    bool itemAnnos = false;
    if (!HasTable(d, "moz_items_annos", itemAnnos, error))
        return fail(error);
    // Item annotations are keyed by the bookmark's own id, so they go whether or not the place is
    // shared.
    if (itemAnnos && !Run(d, "DELETE FROM moz_items_annos WHERE item_id = ?1", {bookmark}, error))
        return fail(error);
    // After this row goes, the later children of its folder move up: deleting position 1 in a
    // folder holding positions 0 to 3 turns 2 and 3 into 1 and 2.
    if (!Run(d, "DELETE FROM moz_bookmarks WHERE id = ?1", {bookmark}, error))
        return fail(error);
    // The folder's positions stay without a gap, as Firefox keeps them.
    if (!Run(d, "UPDATE moz_bookmarks SET position = position - 1 WHERE parent = ?1 AND position > ?2",
             {parent, position}, error))
        return fail(error);
    // A failed COMMIT also rolls back through fail, leaving the database as it was.
    if (!Run(d, "COMMIT", {}, error))
        return fail(error);
    return StoreOutcome::Done;
}

} // namespace kvl
