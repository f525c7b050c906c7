/*
 * Loads the tables that an ITableReader hands over into an in-memory SQLite database, where every
 * column is TEXT under a case-folding NOCASE collation, and runs queries on them. Connect parses
 * the connection string to choose a reader, and Attach opens a fresh database and hooks in the
 * collation and a progress handler that polls cancelled_. LoadTable streams rows through a RowSink
 * inside one transaction, creating the table from the first non-blank row and widening it when
 * longer rows arrive. loaded_ records how many rows each table was loaded with, so a later
 * LoadTable call reuses a table already loaded far enough. Query streams result rows as views into
 * SQLite's buffers.
 */
#include "tools/excel/SheetDatabase.h"

#include "core/TextHelpers.h"
#include "platform/TextCase.h"

#include <sqlite3.h>

#include <algorithm>
#include <set>

namespace kvl {

namespace {

// Bounds width times rows for one table, checked as each row is inserted.
constexpr int64_t kMaxCells = 200'000'000; // of one table

// Folds only A to Z, the way SQLite compares identifiers.
std::string LowerAscii(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c + 32);
    return s;
}

// NOCASE for every letter, not only A to Z: "Ä" and "ä" meet as "A" and
// "a" do. Plain ASCII stays on the fast path.
int CompareNoCase(void*, int na, const void* pa, int nb, const void* pb)
{
    const unsigned char* a = static_cast<const unsigned char*>(pa);
    const unsigned char* b = static_cast<const unsigned char*>(pb);
    int i = 0;
    // Fast path: bytes are compared one by one with A to Z folded, until the first byte at or
    // above 0x80 leaves the loop.
    for (; i < na && i < nb; ++i) {
        unsigned char x = a[i], y = b[i];
        if (x >= 0x80 || y >= 0x80)
            break;
        x = (x >= 'A' && x <= 'Z') ? x + 32 : x;
        y = (y >= 'A' && y <= 'Z') ? y + 32 : y;
        if (x != y)
            return x < y ? -1 : 1;
    }
    // One text ran out within the ASCII prefix, so the shorter sorts first ("ab" before "ABC") and
    // equal lengths are equal.
    if (i == na || i == nb)
        return na == nb ? 0 : (i == na ? -1 : 1);
    // The prefixes so far are equal, so only the remainders are lowered by LowerText and compared
    // byte by byte.
    std::string la = LowerText(std::string_view(reinterpret_cast<const char*>(a + i), size_t(na - i)));
    std::string lb = LowerText(std::string_view(reinterpret_cast<const char*>(b + i), size_t(nb - i)));
    int c = la.compare(lb);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// SQLite calls this every 20000 virtual machine steps, as registered in Attach. A nonzero return
// interrupts the running statement, so Query or Exec fails. An unset function never cancels.
int Progress(void* cancelled)
{
    auto* f = static_cast<std::function<bool()>*>(cancelled);
    return *f && (*f)() ? 1 : 0;
}

bool AllEmpty(const std::vector<std::string>& cells)
{
    return std::all_of(cells.begin(), cells.end(), [](const std::string& c) { return c.empty(); });
}

} // namespace

std::string QuoteIdentifier(std::string_view name) { return QuotedText(name, '"'); }

std::vector<std::string> ColumnNamesOf(const std::vector<std::string>& header)
{
    std::vector<std::string> names;
    std::set<std::string> taken; // SQLite's column names ignore the case of A to Z
    for (size_t i = 0; i < header.size(); ++i) {
        // A whitespace-only header counts as empty, but a name that is not blank is kept
        // untrimmed.
        std::string name = TrimText(header[i]).empty() ? std::string() : header[i];
        if (name.empty() || taken.count(LowerAscii(name)))
            name = "F" + std::to_string(i + 1);
        // Header ["Name","name","F2"] gives Name, F2, F3: "name" repeats "Name" and becomes F2, so
        // the header's own "F2" collides and becomes F3. Header ["f2","F2"] gives f2, F2_2.
        for (int k = 2; taken.count(LowerAscii(name)); ++k)
            name = "F" + std::to_string(i + 1) + "_" + std::to_string(k);
        taken.insert(LowerAscii(name));
        names.push_back(name);
    }
    return names;
}

SheetDatabase::SheetDatabase() = default;

SheetDatabase::~SheetDatabase() { Disconnect(); }

std::string SheetDatabase::ConnectionStringFor(const std::string& path)
{
    // The extension test is on the lower-cased path, so "Book.XLSX" counts as .xlsx. A CSV's data
    // source is its folder with the trailing slash, or "./" when the path has no slash.
    std::string lower = LowerText(path);
    auto endsWith = [&](const char* ext) {
        std::string e(ext);
        return lower.size() >= e.size() && lower.compare(lower.size() - e.size(), e.size(), e) == 0;
    };
    if (endsWith(".xls"))
        return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path + ";" + "Extended Properties=Excel 8.0;" +
               "Persist Security Info=False";
    if (endsWith(".xlsx"))
        return "Provider=Microsoft.ACE.OLEDB.12.0;Data Source=" + path + ";" + "Extended Properties=Excel 12.0;" +
               "Persist Security Info=False";
    if (endsWith(".csv")) {
        size_t slash = path.rfind('/');
        std::string folder = slash == std::string::npos ? "./" : path.substr(0, slash + 1);
        return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + folder + ";" + "Extended Properties=TEXT;" +
               "Persist Security Info=False";
    }
    return {};
}

bool SheetDatabase::Fail(const std::string& error)
{
    error_ = error;
    return false;
}

bool SheetDatabase::Connect(const std::string& connection)
{
    // Disconnecting first means a failed Connect leaves the object disconnected, not attached to
    // the previous source.
    Disconnect();
    // The path may hold ";" or "=": it runs from the first "Data Source=" to
    // the last ";Extended Properties=", whose value selects the reader.
    static const std::string kSource = "Data Source=", kProperties = ";Extended Properties=";
    const size_t at = connection.find(kSource);
    const size_t props = connection.rfind(kProperties);
    if (at == std::string::npos || props == std::string::npos || props < at + kSource.size())
        return Fail("connection string without a data source");
    // "Data Source=/a;b/x.xls;Extended Properties=Excel 8.0;Persist Security Info=False" gives
    // source "/a;b/x.xls" and properties "Excel 8.0". With no ";" after the value, find returns
    // npos and substr runs to the end.
    const std::string source = connection.substr(at + kSource.size(), props - at - kSource.size());
    const size_t from = props + kProperties.size();
    const std::string properties = connection.substr(from, connection.find(';', from) - from);
    std::string error;
    std::unique_ptr<ITableReader> reader;
    if (properties == "Excel 8.0")
        reader = OpenXlsFile(source, error);
    else if (properties == "Excel 12.0")
        reader = OpenXlsxFile(source, error);
    else if (properties == "TEXT")
        reader = OpenCsvFolder(source, error);
    else
        error = "no reader for " + properties;
    return reader ? Attach(std::move(reader)) : Fail(error);
}

bool SheetDatabase::Attach(std::unique_ptr<ITableReader> reader)
{
    Disconnect();
    reader_ = std::move(reader);
    // A fresh in-memory database per Attach keeps tables of different sources apart.
    if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        reader_.reset();
        return Fail("cannot open the in-memory database");
    }
    // Registering under the name NOCASE replaces SQLite's own collation on this connection, so
    // columns declared COLLATE NOCASE compare with CompareNoCase.
    sqlite3_create_collation(db_, "NOCASE", SQLITE_UTF8, nullptr, CompareNoCase);
    // The handler gets the member's address, so a later SetCancel changes what is polled without
    // registering again.
    sqlite3_progress_handler(db_, 20000, Progress, &cancelled_);
    tables_ = reader_->TableNames();
    return true;
}

void SheetDatabase::Disconnect()
{
    if (db_)
        sqlite3_close_v2(db_);
    db_ = nullptr;
    reader_.reset();
    tables_.clear();
    loaded_.clear();
}

bool SheetDatabase::Exec(const std::string& sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    error_ = message ? message : "SQL error";
    sqlite3_free(message);
    return false;
}

bool SheetDatabase::LoadTable(const std::string& table, int64_t maxRows)
{
    if (!db_)
        return Fail("not connected");
    auto done = loaded_.find(table);
    // A table loaded with 1 row serves later requests for 1 row, but a request for 5 rows or for
    // all rows reloads it. A table loaded whole (-1) serves every request.
    if (done != loaded_.end() && (done->second < 0 || (maxRows >= 0 && maxRows <= done->second)))
        return true;
    const std::string name = QuoteIdentifier(table);
    // The drop runs before BEGIN, outside the transaction, so a rolled-back load leaves no table
    // behind instead of an older partial one.
    if (!Exec("DROP TABLE IF EXISTS " + name) || !Exec("BEGIN"))
        return false;
    // Columns are capped at the smaller of SQLite's current column limit less one and
    // ReadLimits::kMaxColumns.
    const size_t maxColumns =
        std::min<size_t>(size_t(sqlite3_limit(db_, SQLITE_LIMIT_COLUMN, -1)) - 1, ReadLimits::kMaxColumns);
    sqlite3_stmt* insert = nullptr;
    size_t width = 0;
    int64_t rows = 0;
    bool failed = false;

    // The insert has one placeholder per column, so it is prepared again whenever width grows.
    auto prepareInsert = [&] {
        sqlite3_finalize(insert);
        insert = nullptr;
        std::string sql = "INSERT INTO " + name + " VALUES (";
        for (size_t i = 0; i < width; ++i)
            sql += i ? ",?" : "?";
        sql += ")";
        if (sqlite3_prepare_v2(db_, sql.c_str(), int(sql.size()), &insert, nullptr) != SQLITE_OK)
            return Fail(sqlite3_errmsg(db_));
        return true;
    };
    auto column = [](const std::string& n) { return QuoteIdentifier(n) + " TEXT COLLATE NOCASE"; };

    RowSink sink = [&](std::vector<std::string>& cells) {
        // Blank trailing cells are dropped so that they never widen the table. Blank rows are
        // skipped before the header test, so the first non-blank row becomes the header.
        while (!cells.empty() && cells.back().empty())
            cells.pop_back();
        if (cells.size() > maxColumns)
            cells.resize(maxColumns);
        if (cells.empty() || AllEmpty(cells))
            return true;  // blank rows hold nothing to compare
        if (width == 0) { // the header
            std::vector<std::string> names = ColumnNamesOf(cells);
            std::string sql = "CREATE TABLE " + name + " (";
            for (size_t i = 0; i < names.size(); ++i)
                sql += (i ? ", " : "") + column(names[i]);
            width = names.size();
            if (!Exec(sql + ")") || !prepareInsert())
                return !(failed = true);
            // With maxRows 0 reading stops after the header, leaving only the columns.
            return maxRows != 0;
        }
        // A 3-column header followed by a 5-cell row adds F4 and F5. Earlier rows hold NULL there,
        // which Query hands on as empty text.
        if (cells.size() > width) { // a longer row adds columns named by position
            for (size_t i = width; i < cells.size(); ++i)
                if (!Exec("ALTER TABLE " + name + " ADD COLUMN " + column("F" + std::to_string(i + 1))))
                    return !(failed = true);
            width = cells.size();
            if (!prepareInsert())
                return !(failed = true);
        }
        // With 100 columns the load fails once rows + 1 passes 2,000,000.
        if (int64_t(width) * (rows + 1) > kMaxCells)
            return !(failed = Fail("too many cells in " + table));
        for (size_t i = 0; i < width; ++i) {
            // Texts are bound without a copy, so they must live until the step below; both the
            // step and the reset finish before the sink returns.
            if (i < cells.size())
                sqlite3_bind_text(insert, int(i + 1), cells[i].data(), int(cells[i].size()), SQLITE_STATIC);
            else
                sqlite3_bind_text(insert, int(i + 1), "", 0, SQLITE_STATIC);
        }
        int rc = sqlite3_step(insert);
        sqlite3_reset(insert);
        if (rc != SQLITE_DONE)
            return !(failed = Fail(sqlite3_errmsg(db_)));
        ++rows;
        // Cancellation is polled every 4096 inserted rows; between polls only the progress handler
        // can stop a statement.
        if ((rows & 4095) == 0 && cancelled_ && cancelled_())
            return !(failed = Fail("stopped"));
        // With maxRows 1 this returns false right after the first data row, which ends the
        // reading.
        return maxRows < 0 || rows < maxRows;
    };
    std::string readError;
    bool read = reader_->ReadTable(table, sink, readError);
    sqlite3_finalize(insert);
    // A reader error is recorded only when the sink did not fail, so the sink's own message stays
    // in error_.
    if (!read && !failed) {
        failed = true;
        error_ = readError;
    }
    if (!failed && width == 0 && !Exec("CREATE TABLE " + name + " (" + column("F1") + ")"))
        failed = true; // a sheet without rows is a table without rows
    if (failed) {
        // Its result is ignored; erasing the entry makes the next LoadTable read the table again.
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        loaded_.erase(table);
        return false;
    }
    if (!Exec("COMMIT"))
        return false;
    loaded_[table] = maxRows;
    return true;
}

bool SheetDatabase::IndexColumns(const std::string& table, const std::vector<std::string>& columns)
{
    if (!db_)
        return Fail("not connected");
    // A control character keeps the index's name apart from every table's.
    const std::string index = QuoteIdentifier(table + "\x01key");
    std::string list;
    for (const std::string& c : columns)
        list += (list.empty() ? "" : ", ") + QuoteIdentifier(c);
    // The index is dropped first so that a search on other columns replaces it.
    return Exec("DROP INDEX IF EXISTS " + index) &&
           Exec("CREATE INDEX " + index + " ON " + QuoteIdentifier(table) + " (" + list + ")");
}

bool SheetDatabase::Query(const std::string& sql, const std::function<void(const std::vector<std::string>&)>& names,
                          const std::function<bool(const std::vector<std::string_view>&)>& row)
{
    if (!db_)
        return Fail("not connected");
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), int(sql.size()), &stmt, nullptr) != SQLITE_OK)
        return Fail(sqlite3_errmsg(db_));
    const int n = sqlite3_column_count(stmt);
    std::vector<std::string> fields;
    for (int i = 0; i < n; ++i)
        fields.emplace_back(sqlite3_column_name(stmt, i) ? sqlite3_column_name(stmt, i) : "");
    if (names)
        names(fields);
    // The views point into SQLite's buffers and are valid only until the next step or finalize, so
    // a row callback must copy what it keeps.
    std::vector<std::string_view> cells(static_cast<size_t>(n));
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        for (int i = 0; i < n; ++i) {
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
            cells[size_t(i)] =
                text ? std::string_view(text, size_t(sqlite3_column_bytes(stmt, i))) : std::string_view();
        }
        if (row && !row(cells)) {
            // A row callback returning false counts as success, not as an error.
            rc = SQLITE_DONE;
            break;
        }
    }
    bool ok = rc == SQLITE_DONE;
    if (!ok)
        error_ = sqlite3_errmsg(db_);
    sqlite3_finalize(stmt);
    return ok;
}

} // namespace kvl
