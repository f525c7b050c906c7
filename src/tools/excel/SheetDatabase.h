#pragma once
// The sheet database: a workbook or a folder of CSV files, opened read-only
// through the reader its connection string names, with each table loaded
// (when first asked for) into an in-memory SQLite database under the name
// the reader gives it ("Sheet1$", "data#csv"). The first row names the
// columns; every cell is text, compared without regard to letter case.
// Cost: loading a table is O(cells); the file itself is never written.
#include "tools/excel/TableReader.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace kvl {

class SheetDatabase {
public:
    SheetDatabase();
    ~SheetDatabase();
    SheetDatabase(const SheetDatabase&) = delete;
    SheetDatabase& operator=(const SheetDatabase&) = delete;

    // The connection string of a file by its lower-cased extension (".xls",
    // ".xlsx", ".csv"); empty for any other.
    static std::string ConnectionStringFor(const std::string& path);

    // Opens what the connection string names; false (see Error) when it
    // names nothing readable.
    bool Connect(const std::string& connection);
    // Opens the tables of a reader made elsewhere.
    bool Attach(std::unique_ptr<ITableReader> reader);
    void Disconnect();
    bool Connected() const { return reader_ != nullptr; }
    // The tables, in the reader's order.
    const std::vector<std::string>& TableNames() const { return tables_; }

    // Loads table with at most maxRows data rows (all when negative); a
    // table loaded whole stays loaded.
    bool LoadTable(const std::string& table, int64_t maxRows = -1);

    // Indexes a loaded table on columns, so that a query joining on them
    // finds each row by its key and hands rows of one key one after another.
    bool IndexColumns(const std::string& table, const std::vector<std::string>& columns);

    // Runs sql: names gets the result's field names once, row each row's
    // texts (an empty cell as empty text) until it returns false.
    bool Query(const std::string& sql, const std::function<void(const std::vector<std::string>&)>& names,
               const std::function<bool(const std::vector<std::string_view>&)>& row);

    // Polled during long steps (loading, querying); true ends them with an error.
    void SetCancel(std::function<bool()> cancelled) { cancelled_ = std::move(cancelled); }

    const std::string& Error() const { return error_; }

private:
    bool Fail(const std::string& error);
    bool Exec(const std::string& sql);

    sqlite3* db_ = nullptr;
    std::unique_ptr<ITableReader> reader_;
    std::vector<std::string> tables_;
    std::map<std::string, int64_t> loaded_; // table -> rows asked for (-1 all)
    std::function<bool()> cancelled_;
    std::string error_;
};

// A name as an SQL identifier: in double quotes, each quote doubled, so no
// name from a file can change what a statement does.
std::string QuoteIdentifier(std::string_view name);

// The column names a header row gives: each cell's text; an empty or
// repeated one (letter case aside) is "F" + its position.
std::vector<std::string> ColumnNamesOf(const std::vector<std::string>& header);

} // namespace kvl
