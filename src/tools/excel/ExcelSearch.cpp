/*
 * Opens a workbook or CSV folder to list its tables and the chosen table's header fields, and
 * finds the rows of a table that repeat in the ticked fields. OpenExcelSource and LoadSheetFields
 * each build their own SheetDatabase and read only the header and one data row through FieldsOf.
 * FindDuplicateRecords loads the whole table, indexes the ticked columns and runs
 * DuplicateRecordsQuery inside watch.RunAside, storing every row into the ExcelResult. It then
 * builds a "/"-joined key per stored record for the result's grouping. StopWatch turns a stop
 * request seen while pumping into an atomic flag that the database's cancel callback polls, so the
 * aside work never reads the run's state. Nothing loaded carries over between calls, since each
 * call owns its database.
 */
#include "tools/excel/ExcelSearch.h"

#include "tools/excel/SheetDatabase.h"

#include <algorithm>
#include <atomic>

namespace kvl {

const char* const kConnectFailedText = "Connect Failed!";
const char* const kSearchFailedText = "Sorry,did not find duplicate records.";
const char* const kNothingFoundText = "Did not find duplicate records.";
const char* const kNoFieldsText = "Scan Field is empty.";
const char* const kNoFieldTickedText = "You haven't checked the field of Search field.";
const char* const kExcelOpenFilter =
    "All Support File (*.xls *.xlsx *.csv);;Microsoft Excel File (*.xls);;Microsoft Excel 2007 File (*.xlsx);;"
    "CSV File (*.csv)";

namespace {

// "SELECT top 1 * FROM [S]" in SQLite's words.
std::string FirstRowQuery(const std::string& table) { return "SELECT * FROM " + QuoteIdentifier(table) + " LIMIT 1"; }

// Loads at most one data row, then reads the field names from a LIMIT 1 query. Fields are filled
// only when a data row came back, so a sheet with a header but no data yields no fields and still
// returns true.
bool FieldsOf(SheetDatabase& db, const std::string& table, std::vector<std::string>& fields)
{
    fields.clear();
    if (!db.LoadTable(table, 1))
        return false;
    std::vector<std::string> names;
    bool any = false;
    // The row callback records that a row exists and returns false, so reading stops after the
    // first row; Query counts that early stop as success.
    if (!db.Query(
            FirstRowQuery(table), [&](const std::vector<std::string>& n) { names = n; },
            [&](const std::vector<std::string_view>&) { return !(any = true); }))
        return false;
    if (any)
        fields = names;
    return true;
}

// Passes the pumps on to the run's own control and notes a Stop for the
// work aside, which must not read the session state itself.
class StopWatch : public RunControl {
public:
    // Shares the run's state object through the base, while pumping is passed on to the wrapped
    // run.
    explicit StopWatch(RunControl& run) : RunControl(run.State()), run_(run) { }
    void ProcessPendingMessages() override
    {
        run_.ProcessPendingMessages();
        if (run_.StopRequested())
            stop = true;
    }
    // Atomic because it is set while pumping and read by the database's cancel callback during the
    // aside work.
    std::atomic<bool> stop{false};

private:
    RunControl& run_;
};

} // namespace

bool OpenExcelSource(const std::string& path, ExcelSource& source, std::string* why)
{
    // Resets the source so that selected is -1 and the lists are empty when the connection fails
    // or there are no tables.
    source = {};
    source.connection = SheetDatabase::ConnectionStringFor(path);
    SheetDatabase db;
    auto failed = [&] {
        if (why)
            *why = db.Error();
        return false;
    };
    if (!db.Connect(source.connection))
        return failed();
    source.tables = db.TableNames();
    if (source.tables.empty())
        return true;
    source.selected = 0;
    // A CSV file's folder lists all its CSV files; the one chosen comes first to hand.
    const size_t slash = path.rfind('/');
    std::string own = path.substr(slash == std::string::npos ? 0 : slash + 1);
    std::replace(own.begin(), own.end(), '.', '#');
    auto at = std::find(source.tables.begin(), source.tables.end(), own);
    if (at != source.tables.end())
        source.selected = int(at - source.tables.begin());
    // A FieldsOf failure goes through failed(), which copies the database's error into why and
    // returns false.
    return FieldsOf(db, source.tables[size_t(source.selected)], source.fields) || failed();
}

bool LoadSheetFields(const std::string& connection, const std::string& table, std::vector<std::string>& fields)
{
    SheetDatabase db;
    fields.clear();
    return db.Connect(connection) && FieldsOf(db, table, fields);
}

// Puts brackets around the names without escaping them; the text only fills result.searchField and
// is never used in SQL.
std::string SearchFieldText(const std::vector<std::string>& fields)
{
    std::string text;
    for (const std::string& f : fields)
        text += (text.empty() ? "[" : ",[") + f + "]";
    return text;
}

// For table "Sheet1$" and fields Name, City this joins every row to the groups of (Name, City)
// seen more than once, on a."Name"=b."Name" and a."City"=b."City". The NOCASE columns make "Bob"
// and "BOB" one key. Blank cells are stored as empty text, so rows that are blank in a key field
// also match one another.
std::string DuplicateRecordsQuery(const std::string& table, const std::vector<std::string>& fields)
{
    std::string list, join;
    for (const std::string& f : fields) {
        const std::string b = QuoteIdentifier(f);
        list += (list.empty() ? "" : ",") + b;
        join += (join.empty() ? "" : " and ") + ("(a." + b + "=b." + b + ")");
    }
    const std::string s = QuoteIdentifier(table);
    return "SELECT a.* from " + s + " a INNER JOIN " + "(SELECT " + list + " FROM " + s + " " + "GROUP BY " + list +
           " HAVING COUNT(*)>1) b ON " + join;
}

SearchOutcome FindDuplicateRecords(const std::string& connection, const std::string& table,
                                   const std::vector<std::string>& tickedFields, RunControl& run, ExcelResult& result)
{
    // With no ticked field there is no key, so nothing is loaded or queried.
    if (tickedFields.empty())
        return SearchOutcome::NothingFound;
    StopWatch watch(run);
    SheetDatabase db;
    db.SetCancel([&] { return watch.stop.load(); });
    std::vector<std::string> fields;
    bool ok = false;
    watch.RunAside([&] {
        // The index gives the provider's order: rows of one key together, in
        // sheet order within the key (without it the rows would come in
        // sheet order, and a key's rows are seldom next to each other).
        ok = db.Connect(connection) && db.LoadTable(table) && db.IndexColumns(table, tickedFields) &&
             db.Query(
                 DuplicateRecordsQuery(table, tickedFields),
                 [&](const std::vector<std::string>& names) {
                     fields = names;
                     result.SetFields(names);
                 },
                 [&](const std::vector<std::string_view>& cells) {
                     result.StoreRecord(cells);
                     return true;
                 });
    });
    // A cancelled load or query also leaves ok false, so the stop is checked first so that it is
    // reported as Stopped and not as Failed.
    if (watch.stop)
        return SearchOutcome::Stopped;
    if (!ok)
        return SearchOutcome::Failed;
    const size_t records = result.RecordCount();
    if (records == 0) {
        // With no records the gauge is set to its maximum so it shows the search as finished.
        run.SetGaugePosition(run.GaugeMaximum());
        return SearchOutcome::NothingFound;
    }
    run.SetGaugeMaximum(int64_t(records));
    // Where each ticked field sits among the result's fields.
    std::vector<size_t> keyColumns;
    // An exact-name search among the query's columns, which are the table's own columns because
    // the query selects a.*.
    for (const std::string& f : tickedFields) {
        size_t at = 0;
        while (at < fields.size() && fields[at] != f)
            ++at;
        keyColumns.push_back(at);
    }
    result.searchField = SearchFieldText(tickedFields);
    std::string key;
    for (size_t r = 0; r < records; ++r) {
        key.clear();
        for (size_t k = 0; k < keyColumns.size(); ++k)
            key.append(k ? "/" : "").append(result.RecordCell(r, keyColumns[k]));
        if (result.AddRecordLine(r, key))
            run.SetScanMessage(key);
        // Every 1024th record (r = 0, 1024, 2048, ...) the gauge moves and messages are pumped. A
        // stop here breaks out, but the records seen so far are still grouped and Found is
        // returned.
        if ((r & 1023) == 0) {
            run.SetGaugePosition(int64_t(r));
            run.ProcessPendingMessages();
            if (run.StopRequested())
                break;
        }
    }
    run.SetGaugePosition(int64_t(records));
    result.FinishGroups();
    return SearchOutcome::Found;
}

} // namespace kvl
