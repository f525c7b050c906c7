#include "TestSupport.h"
#include "cli/ScannerCommand.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace kvl {
namespace {

using test::HaveTool;
using test::Output;
using test::OutputGroups;
using test::RunCommand;
using test::Scanner;
using test::ShellQuote;

void WriteTree(const test::TempDir& dir)
{
    const std::string big(200000, 'b');
    std::string bigLate = big;
    bigLate.back() = 'c';
    dir.Write("t/a/copy one.txt", "same words");
    dir.Write("t/b/deep/er/copy two.txt", "same words");
    dir.Write("t/c/copy three.dat", "same words");
    dir.Write("t/a/other.txt", "diff words");
    dir.Write("t/a/big.bin", big);
    dir.Write("t/b/big copy.bin", big);
    dir.Write("t/c/big-late.bin", bigLate);
    dir.Write("t/c/Ünïcode ßame.txt", "unicode bytes");
    dir.Write("t/a/unicode.txt", "unicode bytes");
    dir.Write("t/a/README", "no dot here");
    dir.Write("t/b/README", "no dot here");
    dir.Write("t/b/lonely.txt", "no copy");
}

TEST(KelvaneScan, ContentScanAgreesWithEstablishedFinders)
{
    test::TempDir dir;
    WriteTree(dir);
    const std::string tree = dir.Path() + "t";
    Output ours = RunCommand(Scanner() + " --mode content --format fdupes " + ShellQuote(tree));
    ASSERT_EQ(ours.status, 0);
    auto found = OutputGroups(ours.out);
    EXPECT_EQ(found.size(), 3u);
    bool compared = false;
    for (const char* tool : {"fdupes", "jdupes"}) {
        if (!HaveTool(tool))
            continue;
        Output theirs = RunCommand(std::string(tool) + " -r " + ShellQuote(tree) + " 2>/dev/null");
        EXPECT_EQ(found, OutputGroups(theirs.out)) << tool;
        compared = true;
    }
    if (!compared)
        GTEST_SKIP() << "neither fdupes nor jdupes is installed";
}

TEST(KelvaneScan, JsonTextAndExitCodes)
{
    test::TempDir dir;
    WriteTree(dir);
    const std::string tree = ShellQuote(dir.Path() + "t");
    Output json = RunCommand(Scanner() + " --mode content --format json " + tree);
    ASSERT_EQ(json.status, 0);
    QJsonParseError error;
    QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(json.out), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << json.out;
    EXPECT_EQ(doc.object()["scanObject"].toInt(), 1);
    EXPECT_EQ(doc.object()["scanCase"].toInt(), 2);
    QJsonArray groups = doc.object()["groups"].toArray();
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[0].toObject()["group"].toInt(), 1);
    QJsonObject file = groups[0].toObject()["files"].toArray()[0].toObject();
    EXPECT_TRUE(file["path"].toString().startsWith(QString::fromStdString(dir.Path())));
    EXPECT_EQ(file["modified"].toString().size(), 19);

    // Same name: README twice has no dot and is never a candidate.
    Output text = RunCommand(Scanner() + " " + tree);
    EXPECT_EQ(text.status, 0);
    EXPECT_EQ(text.out, "");

    Output missing = RunCommand(Scanner() + " " + ShellQuote(dir.Path() + "nowhere") + " 2>&1");
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.out.find("nowhere"), std::string::npos);
    EXPECT_EQ(RunCommand(Scanner() + " --mode nonsense " + tree + " 2>/dev/null").status, 2);
    EXPECT_EQ(RunCommand(Scanner() + " --name-similarity 80 " + tree + " 2>/dev/null").status, 2); // not in name mode
    Output noTypes = RunCommand(Scanner() + " --page music --types '' " + tree + " 2>&1");
    EXPECT_EQ(noTypes.status, 2);
    EXPECT_NE(noTypes.out.find("You have no choice types of music."), std::string::npos);

    Output similar = RunCommand(Scanner() + " --mode similar-name --name-similarity 60 --format json " + tree);
    EXPECT_EQ(similar.status, 0);
    EXPECT_TRUE(QJsonDocument::fromJson(QByteArray::fromStdString(similar.out)).object()["groups"].toArray().size() > 0);
}

TEST(KelvaneScan, HelpNamesEveryOption)
{
    Output help = RunCommand(Scanner() + " --help");
    EXPECT_EQ(help.status, 0);
    for (const char* option : {"--mode", "--page", "--filter", "--types", "--same-date", "--same-size",
                               "--same-extension", "--name-similarity", "--same-artist", "--picture-similarity",
                               "--min-size", "--skip-zero", "--no-protect-system", "--no-protect-system-files",
                               "--format", "--help"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
}

} // namespace
} // namespace kvl

namespace kvl {
namespace {

TEST(KelvaneScanCommands, FileScanIsTheDefaultAndANamedCommand)
{
    test::TempDir dir;
    WriteTree(dir);
    dir.Write("scan/x.txt", "same words"); // a folder named like the command
    const std::string tree = test::ShellQuote(dir.Path() + "t");
    Output plain = RunCommand(Scanner() + " --mode content --format fdupes " + tree);
    Output named = RunCommand(Scanner() + " scan --mode content --format fdupes " + tree);
    ASSERT_EQ(plain.status, 0);
    EXPECT_EQ(named.status, 0);
    EXPECT_EQ(named.out, plain.out);
    Output folder = RunCommand("cd " + test::ShellQuote(dir.Path()) + " && " + Scanner() +
                               " --mode content --format fdupes -- scan t");
    EXPECT_EQ(folder.status, 0);
    EXPECT_NE(folder.out.find("/scan/x.txt"), std::string::npos) << folder.out;
}

} // namespace
} // namespace kvl
