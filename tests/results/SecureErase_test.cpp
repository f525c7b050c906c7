/*
 * Checks the secure eraser from its lowest layer to its highest: EraseStream's pass-by-pass
 * writes, EraseFile's pass clamping, EraseTickedFile's per-file statuses, and EraseSelected's
 * report over an EraseList. EraseHooks let each test see every write and the file after every
 * pass, and choose the pattern offset itself. The remaining tests cover links, hard links,
 * protected paths, permissions and sparse files. Together they check that nothing is written to a
 * file the eraser will not go on to remove.
 */
#include "results/SecureErase.h"

#include "TestSupport.h"
#include "platform/FileFacts.h"
#include "results/EnvironmentScopes.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kvl;
using namespace kvl::test;

namespace {

// Fills one erase block with a repeating pattern that differs from byte to byte. A pass that wrote
// from the wrong offset of the block would then leave bytes the tests can tell apart.
std::vector<uint8_t> PatternedBlock()
{
    std::vector<uint8_t> block(kEraseBlockSize);
    // Byte i is (7i + 3) mod 256. For example, byte 0 is 3, byte 1 is 10 and byte 37 is 262 & 0xFF
    // = 6.
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = uint8_t((i * 7 + 3) & 0xFF);
    return block;
}

} // namespace

TEST(SecureErase, TenByteFileGetsZerosOnesThenTheRandomBlockOneWriteEachPass)
{
    TempDir dir;
    std::string path = dir.Write("f.bin", "0123456789");
    int fd = ::open(path.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    std::vector<uint8_t> block = PatternedBlock();
    std::vector<std::string> afterPass;
    std::vector<int> offsets;
    std::vector<size_t> writes;
    EraseHooks hooks;
    // afterWrite gets the pass and the length of each write; afterPass gets the pass and the block
    // offset drawn for it. The file is read back at that moment, so each pass's bytes are seen
    // before the next pass covers them.
    hooks.afterWrite = [&](int, size_t bytes) { writes.push_back(bytes); };
    hooks.afterPass = [&](int, int r) {
        offsets.push_back(r);
        afterPass.push_back(ReadFile(path));
    };
    // No drawOffset hook is set here, so the offsets come from EraseStream's own draw. The test
    // can only check how they relate to one another.
    ASSERT_TRUE(EraseStream(fd, block.data(), 3, hooks));
    ::close(fd);

    ASSERT_EQ(afterPass.size(), 3u);
    EXPECT_EQ(afterPass[0], std::string(10, '\0'));
    EXPECT_EQ(afterPass[1], std::string(10, '\xFF'));
    // The third pass copies the pattern block starting at its drawn offset, so the expected bytes
    // are the 10 block bytes from offsets[2] onward.
    EXPECT_EQ(afterPass[2], std::string(reinterpret_cast<const char*>(block.data()) + offsets[2], 10));
    // Each pass of a 10-byte file is expected to take exactly one write, whatever offset was
    // drawn.
    EXPECT_EQ(writes, (std::vector<size_t>{10, 10, 10}));
    // The first drawn offset is never 0, and each later one differs from the one before it.
    EXPECT_NE(offsets[0], 0);
    EXPECT_NE(offsets[1], offsets[0]);
    EXPECT_NE(offsets[2], offsets[1]);
}

TEST(SecureErase, TwoHundredThousandBytesAreWrittenInFourOrFiveWritesByOffset)
{
    TempDir dir;
    std::string path = dir.Write("big.bin", std::string(200000, 'u'));
    int fd = ::open(path.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    std::vector<uint8_t> block = PatternedBlock();
    // The hook hands out these offsets in order, one per pass. Each write runs from the drawn
    // offset to the block's end, then continues in whole blocks.
    std::vector<int> draws = {62144, 62145, 0};
    size_t drawn = 0;
    std::vector<std::vector<size_t>> writes(3);
    std::vector<std::string> afterPass;
    EraseHooks hooks;
    hooks.drawOffset = [&](int) { return draws[drawn++]; };
    hooks.afterWrite = [&](int pass, size_t bytes) { writes[size_t(pass)].push_back(bytes); };
    hooks.afterPass = [&](int, int) { afterPass.push_back(ReadFile(path)); };
    ASSERT_TRUE(EraseStream(fd, block.data(), 3, hooks));
    ::close(fd);

    // Offset 62144 leaves 65536 − 62144 = 3392 bytes to the block's end. After that, 3 × 65536 =
    // 196608 bytes bring the total to 200000.
    EXPECT_EQ(writes[0], (std::vector<size_t>{3392, 65536, 65536, 65536}));
    // One offset further gives 3391 bytes first. The three full blocks then reach 199999, so one
    // last byte is written on its own.
    EXPECT_EQ(writes[1], (std::vector<size_t>{3391, 65536, 65536, 65536, 1}));
    // At offset 0 the pass is three whole blocks followed by the 3392 bytes left over.
    EXPECT_EQ(writes[2], (std::vector<size_t>{65536, 65536, 65536, 3392}));
    EXPECT_EQ(afterPass[0], std::string(200000, '\0'));
    EXPECT_EQ(afterPass[1], std::string(200000, '\xFF'));
    std::string expected(200000, '\0');
    for (size_t i = 0; i < expected.size(); ++i)
        expected[i] = char(block[i % kEraseBlockSize]);
    // With offset 0 the file is the block repeated end to end, so byte i is block[i mod
    // kEraseBlockSize].
    EXPECT_EQ(afterPass[2], expected);
}

TEST(SecureErase, PassesAreClampedAndOffsetsDrawnAfreshEachPass)
{
    TempDir dir;
    std::string path = dir.Write("f", std::string(300, 'a'));
    // Each pair is a requested pass count and the count of passes expected to run. 0 is raised to
    // 1 and 11 is lowered to 10.
    for (auto [asked, done] : std::vector<std::pair<int, int>>{{0, 1}, {3, 3}, {11, 10}}) {
        std::vector<int> offsets;
        EraseHooks hooks;
        hooks.afterPass = [&](int, int r) { offsets.push_back(r); };
        ASSERT_TRUE(EraseFile(path, asked, hooks));
        ASSERT_EQ(int(offsets.size()), done) << asked;
        for (size_t i = 0; i < offsets.size(); ++i) {
            EXPECT_GE(offsets[i], 0);
            EXPECT_LE(offsets[i], kEraseMaxOffset);
            // i == 0 compares the first offset against 0. Each later offset is compared against
            // the one drawn just before it.
            EXPECT_NE(offsets[i], i == 0 ? 0 : offsets[i - 1]);
        }
    }
    struct stat st { };
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // EraseFile only overwrites, so the file keeps its 300 bytes. Its removal is left to
    // EraseTickedFile.
    EXPECT_EQ(st.st_size, 300);
}

TEST(SecureErase, TickedFileIsErasedAndRemovedWithoutTouchingAnExistingDollarFile)
{
    TempDir dir;
    std::string empty = dir.Write("e/empty", "");
    std::string file = dir.Write("e/secret.txt", "secret");
    std::string readOnly = dir.Write("e/ro.txt", "ro");
    ::chmod(readOnly.c_str(), 0400);
    // A file named in the $-numbered form, already present in the folder. It must not be
    // overwritten, and no $000001.tmp may be left behind.
    std::string dollar = dir.Write("e/$000000.tmp", "the user's own file");

    // An empty file and a file readable only by its owner are both expected to be erased and
    // removed.
    EXPECT_EQ(EraseTickedFile(empty), "Succeeded");
    EXPECT_EQ(EraseTickedFile(file), "Succeeded");
    EXPECT_EQ(EraseTickedFile(readOnly), "Succeeded");
    EXPECT_FALSE(PathExists(empty));
    EXPECT_FALSE(PathExists(file));
    EXPECT_FALSE(PathExists(readOnly));
    EXPECT_EQ(ReadFile(dollar), "the user's own file");
    EXPECT_FALSE(PathExists(dir.Path() + "e/$000001.tmp"));
}

TEST(SecureErase, LinksAreRemovedAsLinksAndTheWalkNeverLeavesTheFolder)
{
    TempDir dir;
    std::string outsideFile = dir.Write("outside/keep.txt", "outside");
    std::string outsideDir = dir.Mkdir("outside/tree");
    dir.Write("outside/tree/deep.txt", "deep");
    std::string chosen = dir.Mkdir("chosen");
    dir.Write("chosen/a.txt", "aaaa");
    dir.Write("chosen/sub/b.txt", "bbbb");
    ASSERT_EQ(::symlink(outsideFile.c_str(), (chosen + "link.txt").c_str()), 0);
    ASSERT_EQ(::symlink(outsideDir.c_str(), (chosen + "sub/linkdir").c_str()), 0);
    // A named pipe in the chosen folder. It must be listed and removed like a file, without ever
    // being opened to write.
    ASSERT_EQ(::mkfifo((chosen + "pipe").c_str(), 0600), 0);
    std::string fileLink = dir.Path() + "filelink";
    ASSERT_EQ(::symlink(outsideFile.c_str(), fileLink.c_str()), 0);
    std::string folderLink = dir.Path() + "folderlink";
    ASSERT_EQ(::symlink(outsideDir.c_str(), folderLink.c_str()), 0);

    std::vector<std::string> files, folders;
    // With true the walk descends into sub. Links and the pipe appear as files, sub/linkdir is not
    // followed, and the only folder listed is sub.
    ListFolderFiles(chosen, &files, &folders, true);
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{chosen + "a.txt", chosen + "link.txt", chosen + "pipe",
                                               chosen + "sub/b.txt", chosen + "sub/linkdir"}));
    EXPECT_EQ(folders, std::vector<std::string>{chosen + "sub"});
    // EraseFile refuses a link, so the link's target is never overwritten.
    EXPECT_FALSE(EraseFile(fileLink, 3));

    EraseList list;
    // Three rows: the chosen folder, a link to a file and a link to a folder. Each link is
    // expected to be removed as a link while its target stays as it is.
    AddEraseFolder(list, chosen);
    AddEraseFiles(list, {fileLink});
    AddEraseFolder(list, folderLink);
    SessionState state;
    ScriptedRunControl run(state);
    FinishReport report;
    EraseSelected(list, run, report);
    ASSERT_EQ(report.rows.size(), 3u);
    EXPECT_EQ(report.rows[0].status, "Succeeded");
    EXPECT_EQ(report.rows[1].status, "Succeeded");
    EXPECT_EQ(report.rows[2].status, "Succeeded");
    EXPECT_FALSE(PathExists(chosen));
    EXPECT_FALSE(PathExists(fileLink));
    EXPECT_FALSE(PathExists(folderLink));
    EXPECT_EQ(ReadFile(outsideFile), "outside");
    EXPECT_EQ(ReadFile(outsideDir + "deep.txt"), "deep");
}

TEST(SecureErase, ProtectedFilesAndFolders)
{
    TempDir dir;
    // Makes Prog/ the program's folder for the duration of the test, so the program's own file
    // inside it counts as protected.
    PathsScope paths(dir.Path() + "Prog/", dir.Path() + "Prog/");
    std::string program = dir.Write("Prog/Kelvane", "program");
    std::string other = dir.Write("mine/KELVANE", "not the program");
    struct Case {
        std::string path;
        bool file, protectedPath;
    };
    // Names are compared without letter case and after resolving "..". A system file or folder is
    // protected, and a folder that holds the program is protected too. A file named like the
    // program elsewhere, or a folder merely named usr inside another folder, is not.
    for (const Case& c : std::vector<Case>{
             {program, true, true},
             {dir.Path() + "PROG/kelvane", true, true},
             {dir.Path() + "prog/KVLUPDATE", true, true},
             {dir.Path() + "Prog/custom.ini", true, true},
             {dir.Path() + "Prog/../Prog/Kelvane", true, true},
             {"/etc/passwd", true, true},
             {"/swapfile", true, true},
             {other, true, false},
             {"/", false, true},
             {"/usr", false, true},
             {"/USR/share/", false, true},
             {"/proc", false, true},
             {dir.Path() + "Prog", false, true},
             {dir.Path() + "prog/", false, true},
             {dir.Path() + "Prog/logs", false, true},
             {dir.Path() + "mine", false, false},
             {dir.Path() + "mine/usr", false, false},
         })
        EXPECT_EQ(c.file ? IsProtectedFile(c.path) : IsProtectedFolder(c.path), c.protectedPath) << c.path;

    // The same program reached through a linked folder is caught by identity.
    std::string linked = dir.Path() + "linked";
    // The link gives a path that no name match would catch; only the file's identity shows that it
    // is the program.
    ASSERT_EQ(::symlink((dir.Path() + "Prog").c_str(), linked.c_str()), 0);
    EXPECT_TRUE(IsProtectedFile(linked + "/Kelvane"));
}

TEST(SecureErase, RunReportsEachRowAndStopsBeforeTheNextOne)
{
    TempDir dir;
    PathsScope paths(dir.Path() + "Prog/", dir.Path() + "Prog/");
    std::string program = dir.Write("Prog/Kelvane", "program");
    std::string a = dir.Write("w/a", "a"), b = dir.Write("w/b", "b");
    EraseList list;
    AddEraseFiles(list, {program, dir.Path() + "gone", a});
    // Differs from a row already in the list only in letter case, so it is not added.
    AddEraseFiles(list, {dir.Path() + "W/A"}); // only the letter case differs: dropped
    AddEraseFolder(list, dir.Path() + "Prog/");
    AddEraseFiles(list, {b});
    // The last row (b) is unticked, so it is counted as found but is neither erased nor reported.
    list.back().ticked = false;
    // The same folder added a second time returns false and adds no row.
    EXPECT_FALSE(AddEraseFolder(list, dir.Path() + "Prog/"));
    ASSERT_EQ(list.size(), 5u);

    SessionState state;
    ScriptedRunControl run(state);
    FinishReport report;
    EraseSelected(list, run, report);
    std::vector<std::string> statuses;
    for (const FinishRow& r : report.rows)
        statuses.push_back(r.status);
    // Only ticked rows get a status, in list order. The program file and its folder are Protected,
    // and the missing path is Not exist.
    EXPECT_EQ(statuses, (std::vector<std::string>{"Protected", "Not exist", "Succeeded", "Protected"}));
    EXPECT_EQ(report.foundLine, "5 items have been found. 4 items were selected for erasion.");
    EXPECT_EQ(report.successLine, "1 items have been erased successfully.");
    EXPECT_EQ(report.failureLine, "Fail to erase 3 items.");
    EXPECT_EQ(ReadFile(program), "program");
    EXPECT_EQ(ReadFile(b), "b");

    // Stop pressed during the second row's pump: only the first is done.
    std::string c = dir.Write("s/c", "c"), d = dir.Write("s/d", "d");
    EraseList two;
    AddEraseFiles(two, {c, d});
    ScriptedRunControl stopping(state);
    // The stop flag is set while the second row is being pumped, so the run ends before that row.
    // The report is cleared first, so it holds the first row only.
    stopping.onPump = [&](long pump) {
        if (pump == 2)
            state.RunState = rsStopRequested;
    };
    EraseSelected(two, stopping, report);
    EXPECT_EQ(report.rows.size(), 1u);
    EXPECT_FALSE(PathExists(c));
    EXPECT_EQ(ReadFile(d), "d");
}

TEST(SecureErase, ConfirmationTexts)
{
    DialogsScope scope;
    EraseList list;
    AddEraseFiles(list, {"/tmp/x"});
    list[0].ticked = false;
    // With no row ticked, an error box is shown and the function returns false without asking
    // anything.
    EXPECT_FALSE(ConfirmErase(list));
    EXPECT_EQ(scope.dialogs.boxes.back().text, "You haven't selected the file to be erased.");
    EXPECT_EQ(scope.dialogs.boxes.back().caption, "Kelvane - Error");

    list[0].ticked = true;
    // The scripted dialogs answer the next question with Yes, so the erase is confirmed.
    scope.dialogs.answers = {MsgResult::Yes};
    EXPECT_TRUE(ConfirmErase(list));
    EXPECT_EQ(
        scope.dialogs.boxes.back().text,
        "1 file will be erased. Once the file have been erased,it cannot be recovered.\rAre you sure to erase it?");
    // A folder row counts as one more item, so the text switches to its plural form. The No answer
    // cancels.
    AddEraseFolder(list, "/tmp/y/");
    scope.dialogs.answers = {MsgResult::No};
    EXPECT_FALSE(ConfirmErase(list));
    EXPECT_EQ(scope.dialogs.boxes.back().text, "2 files will be erased. Once the files have been erased,they cannot be "
                                               "recovered.\rAre you sure to erase them?");
    EXPECT_EQ(scope.dialogs.boxes.back().caption, "Kelvane");
}

TEST(SecureErase, FileWithOtherHardLinksIsRefusedBeforeAByteIsWritten)
{
    TempDir dir;
    const std::string file = dir.Write("e/ticked.txt", "shared data");
    const std::string other = dir.Path() + "elsewhere.txt";
    // The second name makes the file's link count 2.
    ASSERT_EQ(::link(file.c_str(), other.c_str()), 0);
    int error = 0;
    // The erase fails with EMLINK before any byte is written, so both names still read the same
    // data.
    EXPECT_EQ(EraseTickedFile(file, {}, &error), "Failed");
    EXPECT_EQ(error, EMLINK);
    EXPECT_EQ(ReadFile(file), "shared data");
    EXPECT_EQ(ReadFile(other), "shared data");
    // Inside a chosen folder too: the walk stops and the folder stays.
    EXPECT_FALSE(EraseFolderFiles(dir.Path() + "e", true, 3));
    EXPECT_EQ(ReadFile(other), "shared data");
}

// Erasing as a user who may write to the file but not remove it: nothing is
// written. Run in a child process, as "nobody" when the tests run as root
// (root may remove anything), so the system's own checks decide.
TEST(SecureErase, FileThatCouldNotBeRemovedAfterwardsIsNeverOverwritten)
{
    TempDir dir;
    // As root the child runs as uid and gid 65534 (the "nobody" of the comment above). Otherwise
    // it keeps the caller's own ids.
    const bool root = ::geteuid() == 0;
    const uid_t user = root ? 65534 : ::geteuid();
    const gid_t group = root ? 65534 : ::getegid();
    ::chmod(dir.Path().c_str(), 0755);
    // Writes a file, gives it the given owner and mode, and returns its path. The (void)! form
    // discards chown's result on purpose.
    auto make = [&](const std::string& relative, uid_t owner, mode_t mode) {
        std::string path = dir.Write(relative, "content of " + relative);
        (void)!::chown(path.c_str(), owner, group);
        ::chmod(path.c_str(), mode);
        return path;
    };
    struct Case {
        std::string path, status;
    };
    std::vector<Case> cases;
    // A folder we may not write to.
    cases.push_back({make("ro/mine.txt", user, 0644), "Failed"});
    (void)!::chown((dir.Path() + "ro").c_str(), user, group);
    ::chmod((dir.Path() + "ro").c_str(), 0555);
    // A sticky folder that is not ours: only our own file may go (another
    // user's file there can only be made by root).
    cases.push_back({make("sticky/mine.txt", user, 0644), "Succeeded"});
    // Only root can give another user a file in the sticky folder. The file is writable by
    // everyone but may not be removed by the child.
    if (root)
        cases.push_back({make("sticky/theirs.txt", 0, 0666), "Failed"});
    (void)!::chown((dir.Path() + "sticky").c_str(), root ? 0 : user, group);
    ::chmod((dir.Path() + "sticky").c_str(), 01777);

    // The child writes one status per line into the pipe. The parent closes its own write end so
    // that its read loop ends once the child exits.
    int results[2];
    ASSERT_EQ(::pipe(results), 0);
    pid_t child = ::fork();
    if (child == 0) {
        // The child ends with _exit, so it runs none of the test framework's teardown. Exit code 2
        // marks a failed switch of user.
        if (root && (::setgid(group) != 0 || ::setuid(user) != 0))
            ::_exit(2);
        for (const Case& c : cases) {
            std::string line = EraseTickedFile(c.path) + "\n";
            (void)!::write(results[1], line.data(), line.size());
        }
        ::_exit(0);
    }
    ::close(results[1]);
    std::string out;
    char buffer[256];
    for (ssize_t n; (n = ::read(results[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, size_t(n));
    ::close(results[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A nonzero exit means the child could not drop to the test user, so the statuses it sent
    // would prove nothing.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    std::string expected;
    for (const Case& c : cases)
        expected += c.status + "\n";
    EXPECT_EQ(out, expected);
    // A Failed file must still hold its original content. The expected text is rebuilt from the
    // path relative to the temp folder.
    for (const Case& c : cases) {
        if (c.status == "Failed")
            EXPECT_EQ(ReadFile(c.path), "content of " + c.path.substr(dir.Path().size())) << c.path;
        else
            EXPECT_FALSE(PathExists(c.path)) << c.path;
    }
}

// A sparse file: its data is overwritten pass by pass in the pattern's
// places, its holes stay holes and its length stays.
TEST(SecureErase, SparseFileHasOnlyItsDataOverwritten)
{
    TempDir dir;
    const std::string path = dir.Path() + "sparse.img";
    // A 256 MiB file with 70000 bytes of data at its start and 12288 bytes at 100 MiB. Everything
    // else is a hole.
    const int64_t size = 256LL << 20, second = 100LL << 20;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, size), 0);
    const std::string first(70000, 'd'), later(12288, 'e');
    ASSERT_EQ(::pwrite(fd, first.data(), first.size(), 0), ssize_t(first.size()));
    ASSERT_EQ(::pwrite(fd, later.data(), later.size(), second), ssize_t(later.size()));
    ::fsync(fd);
    struct stat st { };
    ::fstat(fd, &st);
    ::close(fd);
    // If the blocks allocated to the file cover its whole length, the file system filled the
    // holes, and the test has nothing to check.
    if (st.st_blocks * 512 >= size)
        GTEST_SKIP() << "this file system keeps no holes";

    std::vector<uint8_t> block = PatternedBlock();
    auto at = [&](int64_t offset, size_t length) {
        std::string bytes(length, '?');
        int in = ::open(path.c_str(), O_RDONLY);
        EXPECT_EQ(::pread(in, bytes.data(), length, offset), ssize_t(length));
        ::close(in);
        return bytes;
    };
    // Offsets for passes 0, 1 and 2. The third pass uses 7, which the head check at the end relies
    // on.
    std::vector<int> draws = {1234, 60000, 7};
    size_t drawn = 0;
    std::vector<int64_t> written(3, 0);
    EraseHooks hooks;
    hooks.drawOffset = [&](int) { return draws[drawn++]; };
    hooks.afterWrite = [&](int pass, size_t bytes) { written[size_t(pass)] += int64_t(bytes); };
    // Checks the first and last byte of each data run after each pass. Passes 0 and 1 leave fills
    // of 0x00 and 0xFF; pass 2 leaves block byte (r + offset) mod kEraseBlockSize.
    hooks.afterPass = [&](int pass, int r) {
        const char fill = pass == 0 ? '\0' : '\xFF';
        for (int64_t offset : {int64_t(0), int64_t(first.size()) - 1, second, second + int64_t(later.size()) - 1}) {
            const char expected = pass < 2 ? fill : char(block[size_t((r + offset) % int64_t(kEraseBlockSize))]);
            EXPECT_EQ(at(offset, 1)[0], expected) << "pass " << pass << " offset " << offset;
        }
        // A hole reads as zeros. A pass that wrote 0xFF there would show up after pass 1.
        EXPECT_EQ(at(second - 8192, 4096), std::string(4096, '\0')) << "a hole was written in pass " << pass;
    };
    int fdErase = ::open(path.c_str(), O_RDWR);
    ASSERT_GE(fdErase, 0);
    ASSERT_TRUE(EraseStream(fdErase, block.data(), 3, hooks));
    ::close(fdErase);
    // Each pass must write at least the 82288 data bytes and less than 1 MiB, far below the 256
    // MiB length. So holes are skipped.
    for (int64_t bytes : written) {
        EXPECT_GE(bytes, int64_t(first.size() + later.size()));
        EXPECT_LT(bytes, int64_t(1) << 20);
    }
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, size);
    // Fewer than 1 MiB of blocks allocated means no hole was filled in by the writes.
    EXPECT_LT(st.st_blocks * 512, int64_t(1) << 20);
    // The pattern runs on across the data from its offset, as in a full write.
    const std::string head = at(0, 70000);
    // Every 997th byte of the head is checked against block[(7 + i) mod kEraseBlockSize]. The
    // pattern runs on from the last pass's offset just as in a full write.
    for (size_t i = 0; i < head.size(); i += 997)
        EXPECT_EQ(uint8_t(head[i]), block[(7 + i) % kEraseBlockSize]) << i;
}
