// kelvane-scan sheet: the window's lines on standard output, JSON, the
// table list, the export, and clear errors for what cannot be searched.
#include "ScannerCommand.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace kvl {
namespace {

using test::Output;
using test::RunCommand;
using test::Scanner;
using test::ShellQuote;

// The first run groups only Ann and ann, with Paris and PARIS, so those fields match without
// regard to case. The quoted "Doe, J" stays one cell. The key lists Name before City, whatever the
// --fields order.
TEST(SheetCommand, PrintsGroupsAsTheWindowShowsThem)
{
    test::TempDir dir;
    const std::string csv =
        dir.Write("p.csv", "Name,City,Zip\nAnn,Paris,1\nBob,Rome,2\nann,PARIS,3\n\"Doe, J\",Oslo,4\n");
    // The path is quoted once and reused, so that a temporary folder with spaces survives sh in
    // every command below.
    const std::string file = ShellQuote(csv);
    // Standard error is not kept here, so a failure shows up only in the status and the output.
    Output text = RunCommand(Scanner() + " sheet " + file + " --fields City,Name");
    EXPECT_EQ(text.status, 0);
    EXPECT_EQ(text.out, "Ann/Paris\t2 Records\n"
                        "    Record 1\tAnn\tParis\t1\n"
                        "    Record 2\tann\tPARIS\t3\n"
                        "1 duplicate groups found where 2 Records.\n");

    // p#csv is the table name that --list reports for p.csv, as checked below.
    Output json = RunCommand(Scanner() + " sheet " + file + " --sheet p#csv --field Name --format json");
    ASSERT_EQ(json.status, 0);
    QJsonObject doc = QJsonDocument::fromJson(QByteArray::fromStdString(json.out)).object();
    // The search field comes back in brackets, and fields lists all three columns, not only the
    // searched one.
    EXPECT_EQ(doc["searchField"].toString(), "[Name]");
    EXPECT_EQ(doc["fields"].toArray().size(), 3);
    QJsonArray groups = doc["groups"].toArray();
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(groups[0].toObject()["key"].toString(), "Ann");
    // The second record's third cell is the Zip of the ann row.
    EXPECT_EQ(groups[0].toObject()["records"].toArray()[1].toArray()[2].toString(), "3");

    Output list = RunCommand(Scanner() + " sheet " + file + " --list");
    // The table name comes first, then each column indented by four spaces, in file order.
    EXPECT_EQ(list.out, "p#csv\n    Name\n    City\n    Zip\n");

    Output exported =
        RunCommand(Scanner() + " sheet " + file + " --fields Name --export " + ShellQuote(dir.Path() + "rows.csv"));
    EXPECT_EQ(exported.status, 0);
    // The export writes the header and only the grouped rows, with CRLF line ends; Bob and Doe are
    // left out.
    EXPECT_EQ(test::ReadFile(dir.Path() + "rows.csv"), "Name,City,Zip\r\nAnn,Paris,1\r\nann,PARIS,3\r\n");
}

// Every bad input ends with status 2 and a message on standard error that names the problem.
TEST(SheetCommand, ErrorsExitWithTwo)
{
    test::TempDir dir;
    const std::string csv = ShellQuote(dir.Write("p.csv", "Name\nAnn\n"));
    struct Case {
        std::string args, error;
    };
    // The cases are a missing file, an .xlsx that is not a zip, an unknown field, no search field,
    // an unknown sheet, an unknown format and a folder given as the file.
    for (const Case& c : {
             Case{ShellQuote(dir.Path() + "missing.csv") + " --fields Name", "no such file"},
             Case{ShellQuote(dir.Write("bad.xlsx", "not a zip")) + " --fields Name", "Connect Failed!"},
             Case{csv + " --fields Nope", "no field Nope"},
             Case{csv, "You haven't checked the field of Search field."},
             Case{csv + " --sheet x$ --fields Name", "no table x$"},
             Case{csv + " --fields Name --format fdupes", "--format takes text or json"},
             Case{ShellQuote(dir.Path()) + " --fields Name", "not a file"},
         }) {
        // keepErrors is on so that o.err holds standard error, and the failure messages show the
        // arguments and that text.
        Output o = RunCommand(Scanner() + " sheet " + c.args, true);
        EXPECT_EQ(o.status, 2) << c.args;
        EXPECT_NE(o.err.find(c.error), std::string::npos) << c.args << ": " << o.err;
    }
}

} // namespace
} // namespace kvl
