// The Copy, Move and Delete links of the synchronisation page on real files.
#include "TestSupport.h"
#include "platform/FileFacts.h"
#include "results/EnvironmentScopes.h"
#include "tools/sync/FileCommand.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace kvl {
namespace {

using test::ReadFile;
using test::TempDir;

// Each path becomes a command line whose other two fields start empty; RunFileCommand writes the
// line's status into it.
std::vector<FileCommandLine> LinesOf(const std::vector<std::string>& paths)
{
    std::vector<FileCommandLine> lines;
    for (const std::string& p : paths)
        lines.push_back({p, {}, {}});
    return lines;
}

TEST(SyncFileCommand, CopyAndMoveKeepTheRelativePath)
{
    TempDir d;
    const std::string src = d.Mkdir("L"), dst = d.Mkdir("R");
    const std::string a = d.Write("L/sub/a.txt", "a"), b = d.Write("L/b.txt", "new b");
    d.Write("R/b.txt", "old b");
    auto lines = LinesOf({a});
    // Copy keeps the path below src: L/sub/a.txt lands at R/sub/a.txt, creating sub, and the
    // source stays.
    RunFileCommand(FileOperation::Copy, false, src, dst, lines);
    EXPECT_EQ(lines[0].status, "Succeeded");
    EXPECT_EQ(ReadFile(dst + "sub/a.txt"), "a");
    EXPECT_TRUE(PathExists(a));

    // Onto an existing file: copied over it, the source goes only afterwards.
    lines = LinesOf({b, src + "missing.txt"});
    size_t after = 0;
    // The callback runs once for each line, failed ones included, so two lines give after == 2.
    RunFileCommand(FileOperation::Move, false, src, dst, lines, [&](size_t) { ++after; });
    EXPECT_EQ(after, 2u);
    EXPECT_EQ(lines[0].status, "Succeeded");
    EXPECT_EQ(lines[1].status, "Failed");
    // The existing R/b.txt now holds the source's bytes, and the source is gone.
    EXPECT_EQ(ReadFile(dst + "b.txt"), "new b");
    EXPECT_FALSE(PathExists(b));
}

TEST(SyncFileCommand, MoveOntoItselfLosesNothing)
{
    TempDir d;
    const std::string src = d.Mkdir("L");
    const std::string a = d.Write("L/a.txt", "keep me");
    auto lines = LinesOf({a});
    // With the same folder on both sides, the move reports Failed and the file keeps its content.
    RunFileCommand(FileOperation::Move, false, src, src, lines);
    EXPECT_EQ(lines[0].status, "Failed");
    EXPECT_EQ(ReadFile(a), "keep me");
}

TEST(SyncFileCommand, DeleteToTrashOrForGood)
{
    TempDir home;
    // The trash is redirected into the temporary home, so deleted files can be looked up there.
    test::TrashHomeScope scope(home.Path());
    const std::string src = home.Mkdir("L");
    const std::string a = home.Write("L/a.txt", "a"), b = home.Write("L/b.txt", "b");
    ASSERT_EQ(::symlink(a.c_str(), (src + "link.txt").c_str()), 0);
    auto lines = LinesOf({a, src + "link.txt"});
    // With false, deleting goes to the trash and the file turns up under files/ with its name. A
    // symlink in the folder is refused.
    RunFileCommand(FileOperation::Delete, false, src, {}, lines);
    EXPECT_EQ(lines[0].status, "Succeeded");
    EXPECT_EQ(lines[1].status, "Failed") << "a link is no file of the comparison";
    EXPECT_FALSE(PathExists(a));
    EXPECT_EQ(ReadFile(test::TrashHomeScope::TrashOf(home.Path()) + "files/a.txt"), "a");
    lines = LinesOf({b});
    // With true, the file is deleted for good.
    RunFileCommand(FileOperation::Delete, true, src, {}, lines);
    EXPECT_EQ(lines[0].status, "Succeeded");
    EXPECT_FALSE(PathExists(b));
}

TEST(SyncFileCommand, WhichRowsQualifyAndWhatIsAsked)
{
    TVSTNode rightOnly, leftOnly, same, folder;
    rightOnly.Name = "r.txt";
    rightOnly.State = stRightOnly;
    rightOnly.ToLeft = 1;
    leftOnly.Name = "l.txt";
    leftOnly.RelFolder = "sub/";
    leftOnly.State = stLeftOnly;
    leftOnly.ToRight = 1;
    same.Name = "s.txt";
    same.State = stSame;
    folder.Name = "f";
    folder.IsDir = 1;
    folder.ToRight = 1;
    // Only rows that have a file on the asked side count. Folders are left out. Each path is the
    // side's root + RelFolder + Name: "/L" gets a "/" added, and "/R/" is not doubled.
    EXPECT_TRUE(SideActionFiles({&rightOnly}, SyncSide::Left, "/L", "/R").empty());
    EXPECT_EQ(SideActionFiles({&rightOnly, &leftOnly, &same, &folder}, SyncSide::Left, "/L", "/R"),
              (std::vector<std::string>{"/L/sub/l.txt", "/L/s.txt"}));
    EXPECT_EQ(SideActionFiles({&rightOnly, &leftOnly, &same}, SyncSide::Right, "/L", "/R/"),
              (std::vector<std::string>{"/R/r.txt", "/R/s.txt"}));

    // Lines in the question are separated by \r. The copy question names the target folder, and
    // the permanent delete question names none.
    EXPECT_EQ(FileCommandQuestion(FileOperation::Copy, false, "/R"),
              "These files will be copyed to the appointed folder: /R.\rAre you sure to proceed?");
    EXPECT_EQ(FileCommandQuestion(FileOperation::Delete, true, ""),
              "These files will be permanently deleted and can not recovered!\r\rAre you sure to proceed?");
    // For a move from the right side, the target offered first is the left folder.
    const FileCommandTexts texts = FileCommandTextsOf(FileOperation::Move, SyncSide::Right);
    EXPECT_EQ(texts.group, "Move To");
    EXPECT_EQ(texts.first, "Left Folder");
    EXPECT_EQ(texts.listLabel, "Right File List");
}

} // namespace
} // namespace kvl
