/*
 * Runs the kelvane-scan program as a shell command through RunCommand and judges each run by its
 * exit status, standard output and standard error. WriteTree builds a shared tree that mixes exact
 * copies at different depths, a same-size file that differs only in its last byte, and a lone
 * file. The tests cover agreement with fdupes and jdupes, the JSON and text formats, exit statuses
 * 0, 1, 2 and 130, unreadable paths, names that are not UTF-8, and interruption. They also cover
 * the help text, scan as the default command, the version line and NUL-separated output. Each test
 * makes its own TempDir, so no run sees another's files.
 */
#include "TestSupport.h"
#include "cli/Commands.h"
#include "cli/ScannerCommand.h"
#include "platform/FileFacts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <sys/stat.h>
#include <system_error>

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
    // bigLate has big's 200000-byte size and differs only in its last byte, so a scan that
    // compared only sizes or leading bytes would wrongly group it with the two big files.
    const std::string big(200000, 'b');
    std::string bigLate = big;
    bigLate.back() = 'c';
    // The same text sits at three depths and under two extensions, so neither the folder nor the
    // extension may keep copies apart.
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
    // The fdupes format makes the output comparable, group for group, with what fdupes and jdupes
    // print.
    Output ours = RunCommand(Scanner() + " --mode content --format fdupes " + ShellQuote(tree));
    ASSERT_EQ(ours.status, 0);
    // OutputGroups yields a set of sets of paths, so neither the order of the groups nor the order
    // of members affects any comparison.
    auto found = OutputGroups(ours.out);
    EXPECT_EQ(found.size(), 3u);
    bool compared = false;
    for (const char* tool : {"fdupes", "jdupes"}) {
        if (!HaveTool(tool))
            continue;
        // Standard error is discarded so that only the other tool's group listing reaches
        // OutputGroups.
        Output theirs = RunCommand(std::string(tool) + " -r " + ShellQuote(tree) + " 2>/dev/null");
        EXPECT_EQ(found, OutputGroups(theirs.out)) << tool;
        compared = true;
    }
    // The skip comes only after the scanner's own result has been checked, so that part still
    // counts when neither tool is present.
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
    // The modified time is printed at a fixed width of 19 characters.
    EXPECT_EQ(file["modified"].toString().size(), 19);

    // Same name: README twice has no dot and is never a candidate.
    Output text = RunCommand(Scanner() + " " + tree);
    EXPECT_EQ(text.status, 0);
    // With no mode given, the scan matches by name, and no two names in the tree qualify, so
    // nothing is printed at all.
    EXPECT_EQ(text.out, "");

    // What is not a folder is said so; exit 2 either way.
    const std::string notFolder = dir.Path() + "t/a/other.txt";
    const std::string fileLink = dir.Path() + "file link", deadLink = dir.Path() + "dead link";
    // A link to a file and a link to a missing target show that a path given as an argument is
    // judged through its link: the dead link counts as missing, the file link as not a folder.
    ASSERT_EQ(::symlink(notFolder.c_str(), fileLink.c_str()), 0);
    ASSERT_EQ(::symlink((dir.Path() + "gone").c_str(), deadLink.c_str()), 0);
    for (const auto& [path, message] :
         std::vector<std::pair<std::string, std::string>>{{dir.Path() + "nowhere", "no such folder: "},
                                                          {deadLink, "no such folder: "},
                                                          {notFolder, "not a folder: "},
                                                          {fileLink, "not a folder: "}}) {
        // keepErrors is true so that standard error is captured and can be compared exactly; the
        // valid tree given first does not save the run.
        Output refused = RunCommand(Scanner() + " " + tree + " " + ShellQuote(path), true);
        EXPECT_EQ(refused.status, 2) << path;
        EXPECT_EQ(refused.err, "kelvane-scan: " + message + path + "\n");
        EXPECT_EQ(refused.out, "");
    }
    EXPECT_EQ(RunCommand(Scanner() + " --mode nonsense " + tree + " 2>/dev/null").status, 2);
    EXPECT_EQ(RunCommand(Scanner() + " --name-similarity 80 " + tree + " 2>/dev/null").status, 2); // not in name mode
    // 2>&1 merges standard error into the captured output, where the refusal's message is searched
    // for.
    Output noTypes = RunCommand(Scanner() + " --page music --types '' " + tree + " 2>&1");
    EXPECT_EQ(noTypes.status, 2);
    EXPECT_NE(noTypes.out.find("You have no choice types of music."), std::string::npos);

    Output similar = RunCommand(Scanner() + " --mode similar-name --name-similarity 60 --format json " + tree);
    EXPECT_EQ(similar.status, 0);
    // At 60 percent likeness, names such as "copy one.txt" and "copy two.txt" are expected to form
    // at least one group.
    EXPECT_TRUE(QJsonDocument::fromJson(QByteArray::fromStdString(similar.out)).object()["groups"].toArray().size() >
                0);
}

TEST(KelvaneScan, WhatCannotBeReadIsToldOfOnStandardErrorAndAFolderGivenThatCannotBeReadFailsTheRun)
{
    test::TempDir dir, home;
    const std::string t = dir.Path() + "t/";
    dir.Write("t/a/x.txt", "same words");
    dir.Write("t/b/x.txt", "same words");
    const std::string secret = dir.Write("t/c/secret.txt", "same words"); // its size meets the others': read
    const std::vector<std::string> locked = {"locked/",       "more/locked0/", "more/locked1/",
                                             "more/locked2/", "more/locked3/", "listed only/"};
    for (const std::string& folder : locked)
        dir.Write("t/" + folder + "x.txt", "same words");
    // BoundByFileModes gives a command prefix that runs the scanner as an unprivileged user, who
    // cannot ignore file modes, or nothing when that cannot be done here.
    const std::optional<std::string> bound = test::BoundByFileModes({dir.Path(), home.Path()});
    if (!bound)
        GTEST_SKIP() << "root, and setpriv cannot run kelvane-scan as nobody here";
    for (const std::string& folder : locked)
        ::chmod((t + folder).c_str(), folder == "listed only/" ? 0444 : 0); // that one: listed, not searched
    ::chmod(secret.c_str(), 0);
    // HOME and KELVANE_HOME point at the second temp folder, which was also handed to
    // BoundByFileModes, so the unprivileged run keeps its own settings there.
    const std::string scanner =
        *bound + "env HOME=" + ShellQuote(home.Path()) + " KELVANE_HOME=" + ShellQuote(home.Path()) + " " + Scanner();
    // The expected suffix is built from the platform's own text for EACCES, so the checks follow
    // whatever wording the system uses.
    const std::string denied = ": " + std::generic_category().message(EACCES);

    // Passed over as the window does, then told of: the first five, and how many more.
    Output content = RunCommand(scanner + " --mode content --format fdupes " + ShellQuote(t), true);
    EXPECT_EQ(content.status, 0);
    // secret.txt has the same size as the others, so the scan tries to read it; being unreadable,
    // it drops out, and only the two readable copies are grouped.
    EXPECT_EQ(OutputGroups(content.out), (std::set<std::set<std::string>>{{t + "a/x.txt", t + "b/x.txt"}}));
    std::vector<std::string> lines;
    std::istringstream err(content.err);
    for (std::string line; std::getline(err, line);)
        lines.push_back(line);
    // There are seven places that cannot be read, six folders and one file: one summary line, five
    // named places and one line for the remaining 7 - 5 = 2.
    ASSERT_EQ(lines.size(), 7u) << content.err;
    EXPECT_EQ(lines[0], "kelvane-scan: could not read 6 folders and 1 file; the scan passed over:");
    std::set<std::string> places;
    for (size_t i = 1; i <= 5; ++i) {
        const std::string prefix = "kelvane-scan:   ";
        ASSERT_EQ(lines[i].rfind(prefix, 0), 0u) << lines[i];
        ASSERT_GT(lines[i].size(), prefix.size() + denied.size());
        EXPECT_EQ(lines[i].substr(lines[i].size() - denied.size()), denied) << lines[i];
        const std::string place = lines[i].substr(prefix.size(), lines[i].size() - prefix.size() - denied.size());
        // Each named place must be either the secret file or exactly one of the locked folders;
        // the size check after the loop then rules out any place named twice.
        EXPECT_TRUE(place == secret || std::count(locked.begin(), locked.end(), place.substr(t.size())) == 1) << place;
        places.insert(place);
    }
    EXPECT_EQ(places.size(), 5u);
    EXPECT_EQ(lines[6], "kelvane-scan:   and 2 more");

    // Folders given that cannot be read: each said, the rest scanned, exit 1.
    Output given = RunCommand(scanner + " --mode name --format fdupes " + ShellQuote(t + "locked") + " " +
                                  ShellQuote(t + "listed only") + " " + ShellQuote(t + "a") + " " + ShellQuote(t + "b"),
                              true);
    // Status 1: two of the four given folders cannot be read, yet a and b are still scanned and
    // grouped.
    EXPECT_EQ(given.status, 1);
    EXPECT_EQ(OutputGroups(given.out), (std::set<std::set<std::string>>{{t + "a/x.txt", t + "b/x.txt"}}));
    // The messages follow the order of the command line, and each folder is shown with a trailing
    // slash.
    EXPECT_EQ(given.err, "kelvane-scan: cannot read folder " + t + "locked/" + denied + "\n" +
                             "kelvane-scan: cannot read folder " + t + "listed only/" + denied + "\n");
}

TEST(KelvaneScan, JsonKeepsTheExactBytesOfAPathThatIsNotUtf8)
{
    test::TempDir dir;
    const std::string latin1 = dir.Write("t/caf\xe9.txt", "same words"); // Latin-1: not UTF-8
    const std::string utf8 = dir.Write("t/caf\xc3\xa9.txt", "same words");
    test::SetModified(utf8, 2000000000);
    test::SetModified(latin1, 1000000000); // the older copy: the one --remove takes
    const std::string tree = ShellQuote(dir.Path() + "t");
    auto objects = [](const QJsonArray& array) {
        std::vector<QJsonObject> out;
        for (const QJsonValue& v : array)
            out.push_back(v.toObject());
        return out;
    };
    // pathBytes and fileBytes carry raw path bytes as base64; bytesOf decodes them back for
    // comparison with the name as written.
    auto bytesOf = [](const QJsonValue& v) { return QByteArray::fromBase64(v.toString().toLatin1()).toStdString(); };

    Output json = RunCommand(Scanner() + " --mode content --format json " + tree);
    ASSERT_EQ(json.status, 0);
    const QJsonArray groups = QJsonDocument::fromJson(QByteArray::fromStdString(json.out)).object()["groups"].toArray();
    ASSERT_EQ(groups.size(), 1);
    const std::vector<QJsonObject> files = objects(groups[0].toObject()["files"].toArray());
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0]["path"].toString(), QString::fromStdString(utf8));
    // A path that is valid UTF-8 is given only as text, with no pathBytes field.
    EXPECT_FALSE(files[0].contains("pathBytes"));
    // The byte that is not UTF-8 shows in the text field as U+FFFD, while pathBytes keeps the
    // exact original bytes.
    EXPECT_EQ(files[1]["path"].toString(), QString::fromStdString(dir.Path() + "t/caf\uFFFD.txt"));
    EXPECT_EQ(bytesOf(files[1]["pathBytes"]), latin1);

    Output removed = RunCommand(Scanner() + " --mode content --remove delete --format json " + tree);
    ASSERT_EQ(removed.status, 0);
    const std::vector<QJsonObject> rows =
        objects(QJsonDocument::fromJson(QByteArray::fromStdString(removed.out)).object()["finish"].toArray());
    ASSERT_EQ(rows.size(), 1u);
    // The single removal row names the older copy by its exact bytes; the file on disk is then
    // gone and the UTF-8 copy stays.
    EXPECT_EQ(bytesOf(rows[0]["fileBytes"]), latin1);
    EXPECT_FALSE(PathExists(latin1));
    EXPECT_TRUE(PathExists(utf8));
}

TEST(KelvaneScan, CtrlCEndsTheRunWithStatus130AfterPrintingWhatWasFound)
{
    test::TempDir dir;
    // More output than a pipe holds: the run cannot end before the test reads it.
    for (int i = 0; i < 1500; ++i) {
        const std::string name = "a file named at some length " + std::to_string(i) + ".txt";
        dir.Write("t/a/" + name, "words " + std::to_string(i));
        dir.Write("t/b/" + name, "words " + std::to_string(i));
    }
    const std::string line = Scanner() + " --mode content --format fdupes " + ShellQuote(dir.Path() + "t");
    Output whole = RunCommand(line);
    ASSERT_EQ(whole.status, 0);
    ASSERT_GT(whole.out.size(), 65536u);

    test::Started run(line);
    // SIGINT's default action would end the process without printing, so the signal is sent only
    // once the run is seen to catch it.
    ASSERT_TRUE(run.CatchesInterrupt("kelvane-scan"));
    ASSERT_EQ(::kill(run.Pid(), SIGINT), 0);
    Output stopped = run.Finish();
    // 130 is 128 plus SIGINT's number 2, the shell's status for a run ended by that signal.
    EXPECT_EQ(stopped.status, 130);
    // The groups found before the stop, whole (each has two files).
    const auto every = OutputGroups(whole.out), found = OutputGroups(stopped.out);
    // std::includes works on sorted ranges, which std::set provides; each group printed before the
    // stop must equal a whole group of the full run.
    EXPECT_TRUE(std::includes(every.begin(), every.end(), found.begin(), found.end()));
}

TEST(KelvaneScan, HelpNamesEveryOption)
{
    Output help = RunCommand(Scanner() + " --help");
    EXPECT_EQ(help.status, 0);
    for (const char* option : {"--mode", "--page", "--filter", "--types", "--same-date", "--same-size",
                               "--same-extension", "--name-similarity", "--same-artist", "--picture-similarity",
                               "--min-size", "--skip-zero", "--no-protect-system", "--no-protect-system-files",
                               "--no-cache", "--format", "--null", "--help", "--version"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    for (const cli::Command& command : cli::Commands())
        EXPECT_NE(help.out.find(std::string("  ") + command.name + " "), std::string::npos) << command.name;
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
    // The named scan command must print byte for byte what the plain form prints.
    EXPECT_EQ(named.out, plain.out);
    // After "--", "scan" is read as a folder relative to the working directory rather than as the
    // command name, so its file shows up in the output.
    Output folder = RunCommand("cd " + test::ShellQuote(dir.Path()) + " && " + Scanner() +
                               " --mode content --format fdupes -- scan t");
    EXPECT_EQ(folder.status, 0);
    EXPECT_NE(folder.out.find("/scan/x.txt"), std::string::npos) << folder.out;
}

TEST(KelvaneScanCommands, VersionAndNulSeparatedPaths)
{
    Output version = RunCommand(Scanner() + " --version");
    EXPECT_EQ(version.status, 0);
    // The expected line is built from KELVANE_VERSION_TEXT, the same text the program prints.
    EXPECT_EQ(version.out, std::string("kelvane-scan ") + KELVANE_VERSION_TEXT + "\n");

    test::TempDir dir;
    dir.Write("t/line\nbreak.txt", "one");
    dir.Write("t/plain.txt", "one");
    dir.Write("t/a.dat", "two");
    dir.Write("t/b.dat", "two");
    const std::string tree = test::ShellQuote(dir.Path() + "t");
    Output lines = RunCommand(Scanner() + " --mode content --format fdupes " + tree);
    Output nul = RunCommand(Scanner() + " --mode content --format fdupes -0 " + tree);
    ASSERT_EQ(nul.status, 0);
    // The same output with NUL in the line breaks' place; the name keeps its own line break.
    std::string expected = lines.out;
    // Every newline becomes NUL except one preceded by "/line": in ".../t/line\nbreak.txt\n" the
    // first newline belongs to the name and stays, while the second becomes NUL.
    for (size_t at = 0; (at = expected.find('\n', at)) != std::string::npos; ++at)
        if (at < 5 || expected.compare(at - 5, 5, "/line") != 0)
            expected[at] = '\0';
    EXPECT_EQ(nul.out, expected);
    EXPECT_NE(nul.out.find("line\nbreak.txt"), std::string::npos);
    EXPECT_NE(nul.out.find(std::string("\0\0", 2)), std::string::npos); // an empty entry between the groups
    // --null without --format fdupes, that is with the default text output, is refused with status
    // 2.
    EXPECT_EQ(RunCommand(Scanner() + " --mode content --null " + tree, true).status, 2);
}

} // namespace
} // namespace kvl
