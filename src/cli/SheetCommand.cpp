// kelvane-scan sheet: the Excel duplicate finder without its window. It
// opens the file as the page does, ticks the named fields, runs the same
// search and prints the result window's lines (or exports them as its
// Export button does).
#include "cli/Commands.h"
#include "cli/HeadlessRunControl.h"
#include "core/TextHelpers.h"
#include "results/Export.h"
#include "tools/excel/ExcelExport.h"
#include "tools/excel/ExcelSearch.h"
#include "tools/excel/SheetDatabase.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <sys/stat.h>

namespace kvl::cli {

namespace {

// Runs the sheet subcommand. It parses the command line with QCommandLineParser, checks that the
// path is a regular file whose kind SheetDatabase has a connection string for, and opens it as an
// ExcelSource. It then either lists every table with its fields, or resolves one table and the
// ticked fields and runs FindDuplicateRecords under a HeadlessRunControl. The ExcelResult it fills
// is a flat list of lines in which a header line opens each group and the lines up to the next
// header are that group's records; WriteText and WriteJson both walk it in that order. Any export
// is written only after stdout has received the result.
const char* const kSheetUsage = R"(Usage: kelvane-scan sheet FILE [--sheet NAME] --fields NAME,NAME [options]
       kelvane-scan sheet FILE --list [--format text|json]

Finds the rows of a worksheet (.xls, .xlsx) or of a CSV file that agree in
the named fields, as Kelvane's Excel duplicate finder does, and prints the
result window's lines: each group's key with "N Records", then its rows
("Record n" and the row's cells). Letter case does not matter; the file is
only read.

  --sheet NAME      the table: a worksheet "Name$", a CSV file "name#csv"
                    (default: the first worksheet; the CSV file named)
  --fields LIST     the fields to compare, separated by commas
  --field NAME      one field to compare (may be repeated; for a name that
                    holds a comma)
  --list            prints the tables and their fields instead
  --format FORMAT   text (default) or json: {"searchField", "fields",
                    "groups": [{"key", "records": [[cell, ...], ...]}],
                    "summary"}; with --list {"tables": [{"name", "fields"}]}
  --export FILE     also writes the lines as the window's Export button does:
                    HTML, XML or CSV by FILE's extension (.html is added when
                    it has none of them)

Exit status: 0 the search ran (whether or not it found duplicates); 1 the
export could not be written; 2 a wrong command line, a file that is missing
or cannot be read, an unknown table or field.
)";

// Every failure reported here exits with 2, the status the usage text gives for a wrong command
// line, a missing or unreadable file, or an unknown table or field.
int Fail(const std::string& message)
{
    std::fprintf(stderr, "kelvane-scan sheet: %s\n", message.c_str());
    return 2;
}

QJsonArray JsonStrings(const std::vector<std::string>& texts)
{
    QJsonArray a;
    for (const std::string& t : texts)
        a.append(QString::fromStdString(t));
    return a;
}

// A QJsonDocument holds either an object or an array, so the value is wrapped by its kind;
// anything else goes through toArray and prints as "[]". No line break is written, so callers add
// one.
void Print(const QJsonValue& value)
{
    const QByteArray json = value.isObject() ? QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact)
                                             : QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    std::fwrite(json.constData(), 1, size_t(json.size()), stdout);
}

// Each table's fields are read through the same connection; the first table that cannot be read
// ends the listing with status 2. In text mode earlier tables may already be printed by then,
// while in JSON mode nothing reaches stdout until every table has been read.
int ListTables(const ExcelSource& source, bool json)
{
    QJsonArray tables;
    for (const std::string& table : source.tables) {
        std::vector<std::string> fields;
        if (!LoadSheetFields(source.connection, table, fields))
            return Fail("cannot read table " + table);
        if (json) {
            tables.append(QJsonObject{{"name", QString::fromStdString(table)}, {"fields", JsonStrings(fields)}});
            continue;
        }
        std::printf("%s\n", table.c_str());
        for (const std::string& f : fields)
            std::printf("    %s\n", f.c_str());
    }
    if (json) {
        Print(QJsonObject{{"tables", tables}});
        std::fputc('\n', stdout);
    }
    return 0;
}

// A header line prints only its first two columns, unindented; a record line is indented by four
// spaces and prints every column, tab-separated. For example, a group of two records gives one
// header line followed by two indented lines, and the summary line comes last.
void WriteText(const ExcelResult& r)
{
    for (size_t i = 0; i < r.LineCount(); ++i) {
        const bool header = r.IsHeader(i);
        std::fputs(header ? "" : "    ", stdout);
        const size_t columns = header ? 2 : r.Columns().size();
        for (size_t c = 0; c < columns; ++c) {
            if (c)
                std::fputc('\t', stdout);
            const std::string text = r.Text(i, c);
            std::fwrite(text.data(), 1, text.size(), stdout);
        }
        std::fputc('\n', stdout);
    }
    std::printf("%s\n", r.SummaryText().c_str());
}

// A JSON object's members without its braces.
std::string Members(const QJsonObject& object)
{
    // Compact output of an object is "{...}", so dropping the first and last byte leaves only the
    // members, and an empty object gives an empty string. This lets fixed members be spliced
    // around the groups array, which is streamed by hand.
    const QByteArray json = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return std::string(json.constData() + 1, size_t(json.size()) - 2);
}

// One group at a time, so a large result needs no document in memory.
void WriteJson(const ExcelResult& r)
{
    std::vector<std::string> fields;
    // Column 0 is skipped both here and in each record's cells, so "fields" and every record array
    // have the same length.
    for (size_t c = 1; c < r.Columns().size(); ++c)
        fields.push_back(r.Columns()[c].caption);
    std::printf("{%s,\"groups\":[", Members(QJsonObject{{"searchField", QString::fromStdString(r.searchField)},
                                                        {"fields", JsonStrings(fields)}})
                                        .c_str());
    bool first = true;
    // i advances only in the inner loop: the ++i steps past the group's header line, and the loop
    // stops on the next header, which becomes the next group's i. With no lines at all, "groups"
    // stays empty.
    for (size_t i = 0; i < r.LineCount();) {
        QJsonArray records;
        const std::string key = r.Key(i);
        for (++i; i < r.LineCount() && !r.IsHeader(i); ++i) {
            QJsonArray cells;
            for (size_t c = 1; c < r.Columns().size(); ++c)
                cells.append(QString::fromStdString(r.Text(i, c)));
            records.append(cells);
        }
        std::printf("%s{%s}", first ? "" : ",",
                    Members(QJsonObject{{"key", QString::fromStdString(key)}, {"records", records}}).c_str());
        first = false;
    }
    std::printf("],%s}\n", Members(QJsonObject{{"summary", QString::fromStdString(r.SummaryText())}}).c_str());
}

} // namespace

int RunSheetScan(int argc, char** argv)
{
    // The parser drops the first list entry as the program name, so a fixed name fills that place
    // and the words from argv[1] onward follow it.
    QStringList args{"kelvane-scan sheet"};
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    // In this mode a single-dash word such as -sheet is read as --sheet rather than as a cluster
    // of one-letter options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption sheet("sheet", "", "NAME"), fieldsList("fields", "", "LIST"), field("field", "", "NAME"),
        list("list"), format("format", "", "FORMAT", "text"), exportFile("export", "", "FILE"), help("help");
    parser.addOptions({sheet, fieldsList, field, list, format, exportFile, help});
    if (!parser.parse(args))
        return Fail(parser.errorText().toStdString() + " (see --help)");
    if (parser.isSet(help)) {
        std::fputs(kSheetUsage, stdout);
        return 0;
    }
    // The option's default makes the value "text" when --format is absent, so it is never empty.
    const std::string fmt = parser.value(format).toStdString();
    if (fmt != "text" && fmt != "json")
        return Fail("--format takes text or json");
    if (parser.positionalArguments().size() != 1)
        return Fail("needs one FILE (see --help)");
    const std::string path = parser.positionalArguments().front().toStdString();
    // stat follows symbolic links, so a link to a regular file passes; a folder or device is
    // refused as "not a file".
    struct stat st { };
    if (::stat(path.c_str(), &st) != 0)
        return Fail("no such file: " + path);
    if (!S_ISREG(st.st_mode))
        return Fail("not a file: " + path);
    // An empty connection string is treated as a file kind that cannot be opened. It is checked
    // before opening so that the message can list the accepted kinds.
    if (SheetDatabase::ConnectionStringFor(path).empty())
        return Fail("not a workbook or CSV file (.xls, .xlsx, .csv): " + path);

    ExcelSource source;
    std::string why;
    if (!OpenExcelSource(path, source, &why))
        return Fail(std::string(kConnectFailedText) + " " + path + (why.empty() ? "" : ": " + why));
    if (parser.isSet(list))
        return ListTables(source, fmt == "json");

    // A negative source.selected leaves table empty unless --sheet names one. A name given with
    // --sheet must equal a listed table exactly, since std::find compares the strings as they are.
    std::string table = source.selected >= 0 ? source.tables[size_t(source.selected)] : std::string();
    if (parser.isSet(sheet)) {
        table = parser.value(sheet).toStdString();
        if (std::find(source.tables.begin(), source.tables.end(), table) == source.tables.end())
            return Fail("no table " + table + " (see --list)");
    }
    if (table.empty())
        return Fail("the file holds no table");
    std::vector<std::string> all;
    if (!LoadSheetFields(source.connection, table, all))
        return Fail("cannot read table " + table);
    if (all.empty())
        return Fail(kNoFieldsText);
    std::vector<std::string> wanted;
    // --fields is split at commas and each --field is appended, so both may be given together.
    if (parser.isSet(fieldsList))
        SplitText(parser.value(fieldsList).toStdString(), ',', wanted);
    for (const QString& f : parser.values(field))
        wanted.push_back(f.toStdString());
    if (wanted.empty())
        return Fail(kNoFieldTickedText);
    // In the page's list order, as the window ticks them.
    std::vector<std::string> ticked;
    // ticked follows the order of all, not the order given, and duplicates in wanted collapse: all
    // {A,B,C} with wanted {C,A,C} gives ticked {A,C}.
    for (const std::string& f : all)
        if (std::find(wanted.begin(), wanted.end(), f) != wanted.end())
            ticked.push_back(f);
    // Any wanted name that is absent from all fails with status 2, even after others have matched.
    for (const std::string& f : wanted)
        if (std::find(all.begin(), all.end(), f) == all.end())
            return Fail("no field " + f + " in " + table + " (see --list)");

    CatchInterrupt();
    // The session is set up as a running Excel scan before the HeadlessRunControl is built over
    // it.
    SessionState state;
    state.ScanObject = soExcel;
    state.ScanCase = 11;
    state.RunState = rsRunning;
    HeadlessRunControl run(state);
    ExcelResult result;
    const SearchOutcome outcome = FindDuplicateRecords(source.connection, table, ticked, run, result);
    // EndProgress runs before the outcome is examined, so it is reached on every outcome, Failed
    // and Stopped included.
    run.EndProgress();
    switch (outcome) {
    case SearchOutcome::Failed: return Fail(kSearchFailedText);
    // 130 is the shell's status for a SIGINT stop (128 + 2); nothing is printed.
    case SearchOutcome::Stopped: return 130;
    case SearchOutcome::NothingFound:
    case SearchOutcome::Found: break;
    }
    // When the search left searchField empty, it is built from the ticked fields.
    if (result.searchField.empty())
        result.searchField = SearchFieldText(ticked);
    if (fmt == "json")
        WriteJson(result);
    else
        WriteText(result);
    // An export that cannot be written, or a failed flush of stdout, gives 1 even though the
    // result was already printed; g_interrupted overrides either status with 130.
    int status = 0;
    if (parser.isSet(exportFile)) {
        std::string name = parser.value(exportFile).toStdString();
        const ExportKind kind = ExcelExportKindOfName(name);
        name = ExportFileName(name, kind);
        if (!WriteExcelExport(result, kind, name)) {
            std::fprintf(stderr, "kelvane-scan sheet: cannot write %s\n", name.c_str());
            status = 1;
        }
    }
    if (std::fflush(stdout) != 0)
        status = 1;
    return g_interrupted ? 130 : status;
}

} // namespace kvl::cli
