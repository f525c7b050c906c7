/*
 * Tests how removal into a folder is set up and recorded. MakeRemovalFolder creates numbered,
 * dated folders and lists each one in the FileRemoveLogs.ini index, and FreeTargetName picks an
 * unused name inside a folder. RemovalRecord writes FileRemove.ini as numbered From_/To_ pairs,
 * and RecordDeletedBookmark appends entries to DelBookmark.ini. Moves go through a journal
 * (BeginMove, EndMove, Close) that FoldRemovalJournal turns into the record after a crash. The
 * tests kill forked children partway through a removal and compare the folded record with what
 * actually moved on disk, and they also fork several processes that write to the index at the same
 * time.
 */
#include "results/RemovalFolder.h"
#include "results/VerifiedFile.h"

#include "results/DeletedBookmarkRecord.h"
#include "results/Removal.h"

#include "TestSupport.h"
#include "platform/FileFacts.h"
#include "results/EnvironmentScopes.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kvl;
using namespace kvl::test;

namespace {

// stat follows symlinks, so a link to a folder also counts as a folder here.
bool IsDir(const std::string& path)
{
    struct stat st { };
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

using Moves = std::vector<std::pair<std::string, std::string>>;

// The From_/To_ pairs of FileRemove.ini as the history reads them.
Moves RecordedMoves(const std::string& folder)
{
    // Values are stored escaped and unescaped here, so paths holding line breaks compare equal to
    // the real names.
    IniDocument ini = IniDocument::Load(folder + "FileRemove.ini");
    Moves moves;
    // A missing File Count reads as 0, which yields an empty list.
    const int count = ini.ReadInteger("BASIC", "File Count", 0);
    for (int n = 1; n <= count; ++n)
        moves.emplace_back(UnescapeIniValue(ini.ReadString("File Information", "From_" + std::to_string(n), "")),
                           UnescapeIniValue(ini.ReadString("File Information", "To_" + std::to_string(n), "")));
    return moves;
}

} // namespace

TEST(RemovalFolder, SecondRemovalOfTheDayGetsFolderTwoAndBothAreIndexed)
{
    TempDir dir;
    PathsScope paths(dir.Path() + "bin/", dir.Path());
    std::string chosen = dir.Mkdir("bin");
    const DateTime today = DateTimeNow();
    const std::string day = FormatDateTime("yyyymmdd", today);

    std::string first = MakeRemovalFolder(chosen, 3, today);
    // The second call passes the chosen folder without its trailing slash and must still land in
    // the same parent; being the second folder of the day, it gets suffix _2.
    std::string second = MakeRemovalFolder(chosen.substr(0, chosen.size() - 1), 1, today); // without the slash too
    EXPECT_EQ(first, chosen + day + "_1/");
    EXPECT_EQ(second, chosen + day + "_2/");
    EXPECT_TRUE(IsDir(first));
    EXPECT_TRUE(IsDir(second));

    IniFile index(dir.Path() + "logs/FileRemoveLogs.ini");
    EXPECT_EQ(index.ReadInteger("BASIC", "Path Count", 0), 2);
    std::string path1 = index.ReadString("Path Information", "Path1", "");
    std::string path2 = index.ReadString("Path Information", "Path2", "");
    // Each index value starts with a 14-character field whose first 8 characters are the yyyymmdd
    // day, followed by ",3," (3 is the count passed to MakeRemovalFolder) and then the folder.
    ASSERT_EQ(path1.size(), 14 + 3 + first.size());
    EXPECT_EQ(path1.substr(0, 8), day);
    EXPECT_EQ(path1.substr(14), ",3," + first);
    EXPECT_EQ(path2.substr(14), ",1," + second);

    // A folder that cannot be made leaves the chosen one and records nothing.
    std::string missing = dir.Path() + "no/such/";
    EXPECT_EQ(MakeRemovalFolder(missing, 1, today), missing);
    EXPECT_EQ(index.ReadInteger("BASIC", "Path Count", 0), 2);
}

TEST(RemovalFolder, FreeTargetNamesNumberBeforeTheExtension)
{
    struct Case {
        std::string name, taken, expected;
    };
    // Traced cases: with a.txt and a_1.txt both taken, the result is a_2.txt. The suffix goes
    // before the last dot only, so archive.tar.gz becomes archive.tar_1.gz, and a name with no dot
    // gets the suffix at the end.
    for (const Case& c : std::vector<Case>{
             {"a.txt", "", "a.txt"},
             {"a.txt", "a.txt", "a_1.txt"},
             {"a.txt", "a.txt a_1.txt", "a_2.txt"},
             {"archive.tar.gz", "archive.tar.gz", "archive.tar_1.gz"},
             {"README", "README", "README_1"},
         }) {
        TempDir d;
        std::string f = d.Mkdir("r");
        std::string taken = c.taken;
        // Splits the space-separated list and creates each named file in r/. An empty list creates
        // nothing.
        for (size_t start = 0; start < taken.size();) {
            size_t end = taken.find(' ', start);
            if (end == std::string::npos)
                end = taken.size();
            d.Write("r/" + taken.substr(start, end - start), "x");
            start = end + 1;
        }
        EXPECT_EQ(FreeTargetName(f, c.name), f + c.expected) << c.name << " with " << c.taken;
    }
}

TEST(RemovalFolder, RecordHoldsExactKeysAndContinuesItsNumbering)
{
    TempDir dir;
    std::string folder = dir.Mkdir("r");
    const DateTime start = DateTimeNow();
    {
        RemovalRecord record;
        ASSERT_TRUE(record.Open(folder, start));
        record.Add("/home/u/a/a.txt", folder + "a.txt");
        record.Add("/home/u/b/a.txt", folder + "a_1.txt");
        ASSERT_TRUE(record.Close());
    }
    const std::string text = ReadFile(folder + "FileRemove.ini");
    // The record uses CRLF line ends, puts BASIC before File Information, and numbers the
    // From_n/To_n pairs from 1 in the order Add was called.
    EXPECT_EQ(text, "[BASIC]\r\nLast Time=" + FormatDateTime("yyyy-mm-dd hh:nn:ss", start) +
                        "\r\nFile Count=2\r\n[File Information]\r\nFrom_1=/home/u/a/a.txt\r\nTo_1=" + folder +
                        "a.txt\r\nFrom_2=/home/u/b/a.txt\r\nTo_2=" + folder + "a_1.txt\r\n");

    // A later removal into the same folder goes on from the stored count.
    RemovalRecord again;
    // Open reads back the stored File Count of 2, so the next Add becomes entry 3 and no earlier
    // entry is overwritten.
    ASSERT_TRUE(again.Open(folder, start));
    EXPECT_EQ(again.Count(), 2);
    again.Add("/x/c.txt", folder + "c.txt");
    ASSERT_TRUE(again.Close());
    IniFile ini(folder + "FileRemove.ini");
    EXPECT_EQ(ini.ReadInteger("BASIC", "File Count", 0), 3);
    EXPECT_EQ(ini.ReadString("File Information", "From_3", ""), "/x/c.txt");
    EXPECT_EQ(ini.ReadString("File Information", "To_3", ""), folder + "c.txt");
}

TEST(RemovalFolder, DeletedBookmarksAreAppendedWithTheirKeys)
{
    TempDir dir;
    ASSERT_TRUE(RecordDeletedBookmark(5, "News", "http://a.example/", dir.Path() + "logs"));
    ASSERT_TRUE(RecordDeletedBookmark(6, "Mail, old", "http://b.example/?q=1&r=2", dir.Path() + "logs"));
    IniFile ini(dir.Path() + "logs/DelBookmark.ini");
    EXPECT_EQ(ini.ReadInteger("BASIC", "Bookmark Count", 0), 2);
    EXPECT_EQ(ini.ReadString("Bookmark Information", "Bookmark_Type1", ""), "5");
    EXPECT_EQ(ini.ReadString("Bookmark Information", "Bookmark_Name2", ""), "Mail, old");
    EXPECT_EQ(ini.ReadString("Bookmark Information", "Bookmark_URL2", ""), "http://b.example/?q=1&r=2");
    // Bookmark_Time depends on the clock, so only its length of 14 is checked.
    EXPECT_EQ(ini.ReadString("Bookmark Information", "Bookmark_Time2", "").size(), 14u);
    // ReadSection gives the keys in file order, which shows that each bookmark's four keys are
    // written together with Time first.
    EXPECT_EQ(ini.ReadSection("Bookmark Information"),
              (std::vector<std::string>{"Bookmark_Time1", "Bookmark_Type1", "Bookmark_Name1", "Bookmark_URL1",
                                        "Bookmark_Time2", "Bookmark_Type2", "Bookmark_Name2", "Bookmark_URL2"}));
}

// A removal killed at any instant: once its journal is folded, the record
// names every file that left its place, each where it now is, and nothing
// else; names with line breaks included.
TEST(RemovalFolder, KilledRemovalStillNamesEveryMovedFileAndNothingElse)
{
    // Each round kills the child after a longer delay, 4000 + round² × 1200 µs (4 ms in round 0,
    // 62.8 ms in round 7), so the kill lands at different points of the removal.
    for (int round = 0; round < 8; ++round) {
        TempDir dir;
        // Equal names in 30 folders, so the targets are numbered too.
        std::vector<std::string> sources;
        std::map<std::string, std::string> contentOf;
        for (int i = 0; i < 1500; ++i) {
            // Every seventh file name holds a newline, which exercises escaping in both the
            // journal and the record. Using i / 30 repeats each base name across the 30 folders
            // chosen by i % 30, so targets collide and must be numbered.
            std::string name = (i % 7 == 0 ? "two\nlines " : "f") + std::to_string(i / 30) + ".txt";
            sources.push_back(dir.Write("src/" + std::to_string(i % 30) + "/" + name, std::to_string(i)));
            contentOf[sources.back()] = std::to_string(i);
        }
        const std::string folder = dir.Mkdir("removed");
        pid_t child = ::fork();
        if (child == 0) {
            RemovalRecord record;
            record.Open(folder, DateTimeNow());
            std::unordered_map<std::string, long> nextNumber;
            std::string reason;
            for (const std::string& path : sources) {
                VerifiedFile file;
                // A file that fails VerifiedFile::Open is skipped. Nothing the child returns is
                // checked; only the disk state after the kill is compared.
                if (file.Open(path, IdentityNow(path, dir.Path()), reason))
                    RemoveVerifiedFile(file, DeletionOption::RemoveToFolder, folder, &record, &nextNumber, reason);
            }
            record.Close();
            ::_exit(0);
        }
        ::usleep(useconds_t(4000 + round * round * 1200));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);

        // The fold must succeed whether the child died before, during or after journaling, and it
        // must leave no journal behind.
        ASSERT_TRUE(FoldRemovalJournal(folder)) << "round " << round;
        EXPECT_FALSE(PathExists(folder + "FileRemove.journal"));
        std::map<std::string, std::string> recorded; // target to source
        for (const auto& [from, to] : RecordedMoves(folder)) {
            // Each target is recorded once, and each recorded source must really be gone from its
            // place.
            EXPECT_TRUE(recorded.emplace(to, from).second) << to;
            EXPECT_FALSE(PathExists(from)) << "named but not moved: " << from;
        }
        std::set<std::string> gone;
        for (const std::string& path : sources)
            if (!PathExists(path))
                gone.insert(path);
        std::set<std::string> named;
        // Every entry in the folder other than the record must be a recorded target that holds its
        // source's content.
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string path = entry.path().string();
            if (path.find("/FileRemove.ini") != std::string::npos)
                continue; // the record and an atomic write's leftover
            auto found = recorded.find(path);
            ASSERT_NE(found, recorded.end()) << "moved but not named: " << path;
            EXPECT_EQ(ReadFile(path), contentOf[found->second]) << path;
            named.insert(found->second);
        }
        // Equal sets plus equal sizes mean every moved file is recorded and every entry in the
        // record has its file.
        EXPECT_EQ(named, gone) << "round " << round;
        EXPECT_EQ(named.size(), recorded.size());
    }
}

TEST(RemovalFolder, JournalTakesBackFailedMovesAndFoldsOnceEvenWhenLeftTwice)
{
    TempDir dir;
    const std::string folder = dir.Mkdir("r");
    // The second name contains CR LF, to show that the record escapes it into a single line.
    const std::string a = dir.Write("a.txt", "a"), b = dir.Write("b\r\nc.txt", "b");
    RemovalRecord record;
    ASSERT_TRUE(record.Open(folder, DateTimeNow()));
    ASSERT_TRUE(record.BeginMove(a, folder + "a.txt"));
    // A move closed with false is left out of the record, so only b's move ends up in the result.
    record.EndMove(false); // say the move failed: a stays where it is
    ASSERT_TRUE(record.BeginMove(b, folder + "b\r\nc.txt"));
    ASSERT_EQ(::rename(b.c_str(), (folder + "b\r\nc.txt").c_str()), 0);
    record.EndMove(true);
    const std::string journal = ReadFile(folder + "FileRemove.journal");
    // A running removal's journal is not left over: no fold takes it.
    EXPECT_FALSE(FoldRemovalJournal(folder));
    EXPECT_EQ(ReadFile(folder + "FileRemove.journal"), journal);
    ASSERT_TRUE(record.Close());
    const Moves expected = {{b, folder + "b\r\nc.txt"}};
    EXPECT_EQ(RecordedMoves(folder), expected);
    // Only the escaped form reaches the file: one line per key.
    EXPECT_NE(ReadFile(folder + "FileRemove.ini").find("From_1=" + dir.Path() + "b\\r\\nc.txt\r\n"), std::string::npos);

    // Killed between writing the record and removing its journal: folding
    // that journal again changes nothing.
    dir.Write("r/FileRemove.journal", journal);
    ASSERT_TRUE(FoldRemovalJournal(folder));
    EXPECT_EQ(RecordedMoves(folder), expected);
    RemovalRecord again;
    ASSERT_TRUE(again.Open(folder, DateTimeNow()));
    // Open reads File Count as 1, confirming that the second fold added no duplicate entry.
    EXPECT_EQ(again.Count(), 1);
}

TEST(RemovalFolder, FoldWeighsTheLastMoveInDoubtAndPassesOverTornLines)
{
    TempDir dir;
    const std::string folder = dir.Mkdir("r");
    // A complete header line. The entries after it are tab-separated M lines (source, then
    // target), and in the fourth case a U line withdraws the M line before it.
    const std::string header = "Kelvane removal journal 1\t0\n";
    const std::string moved = dir.Write("r/moved.txt", "m"), stayed = dir.Write("stayed.txt", "s");
    struct Case {
        std::string journal;
        Moves expected;
    };
    // Earlier M lines are taken as done. Only the last one is checked on disk, and it counts only
    // if its source is gone; case three is dropped even though its target exists, because
    // stayed.txt remains.
    for (const Case& c : std::vector<Case>{
             // The last move's file arrived: it counts.
             {header + "M\t/gone/moved.txt\t" + moved + "\n", {{"/gone/moved.txt", moved}}},
             // Killed before the move, or the copy never finished: the source is still there.
             {header + "M\t/gone/moved.txt\t" + moved + "\nM\t" + stayed + "\t" + folder + "stayed.txt\n",
              {{"/gone/moved.txt", moved}}},
             {header + "M\t" + stayed + "\t" + moved + "\n", {}},
             // A line cut short never began its move; a stray line is passed over.
             {header + "M\t/gone/moved.txt\t" + moved + "\nbogus\nU\nM\t/x\t/y", {}},
             {header + "U\nU\n", {}},
         }) {
        ::unlink((folder + "FileRemove.ini").c_str());
        // Each case starts with no record, because FileRemove.ini was unlinked just before.
        dir.Write("r/FileRemove.journal", c.journal);
        ASSERT_TRUE(FoldRemovalJournal(folder)) << c.journal;
        EXPECT_EQ(RecordedMoves(folder), c.expected) << c.journal;
        EXPECT_FALSE(PathExists(folder + "FileRemove.journal"));
    }

    // A run killed before its journal's first line was whole: nothing to fold.
    dir.Write("r/FileRemove.journal", "Kelvane removal jou");
    // A header cut short means no move was ever journaled, so the fold succeeds just by deleting
    // the file.
    EXPECT_TRUE(FoldRemovalJournal(folder));
    EXPECT_FALSE(PathExists(folder + "FileRemove.journal"));
    // Anything else under that name is not ours: kept, and no move is recorded into that folder.
    dir.Write("r/FileRemove.journal", "the user's own notes\n");
    EXPECT_FALSE(FoldRemovalJournal(folder));
    RemovalRecord record;
    // Open refuses a folder that holds a foreign journal, and BeginMove then refuses as well. The
    // foreign file's bytes stay untouched.
    EXPECT_FALSE(record.Open(folder, DateTimeNow()));
    EXPECT_FALSE(record.BeginMove(stayed, folder + "stayed.txt"));
    EXPECT_EQ(ReadFile(folder + "FileRemove.journal"), "the user's own notes\n");
    ::unlink((folder + "FileRemove.journal").c_str());
    // A symlink under the journal's name is not folded, and the file it points to keeps its
    // content.
    ASSERT_EQ(::symlink(stayed.c_str(), (folder + "FileRemove.journal").c_str()), 0);
    EXPECT_FALSE(FoldRemovalJournal(folder));
    EXPECT_EQ(ReadFile(stayed), "s");
}

// Eight runs that each record their removal folder at the same moment: all
// eight entries are there.
TEST(RemovalFolder, ConcurrentRunsEachKeepTheirEntryInTheIndex)
{
    TempDir dir;
    const std::string logs = dir.Mkdir("logs");
    // 8 runs of 3 entries each must give exactly 24 Path entries in the index.
    constexpr int kRuns = 8, kEach = 3;
    std::vector<pid_t> children;
    for (int run = 0; run < kRuns; ++run) {
        pid_t child = ::fork();
        if (child == 0) {
            bool ok = true;
            for (int i = 0; i < kEach; ++i)
                ok = RecordRemovalFolder(1, "/removed/run" + std::to_string(run) + "\n" + std::to_string(i) + "/",
                                         logs) &&
                     ok;
            ::_exit(ok ? 0 : 1);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    IniDocument index = IniDocument::Load(logs + "FileRemoveLogs.ini");
    ASSERT_EQ(index.ReadInteger("BASIC", "Path Count", 0), kRuns * kEach);
    std::set<std::string> folders;
    for (int n = 1; n <= kRuns * kEach; ++n) {
        std::string value = UnescapeIniValue(index.ReadString("Path Information", "Path" + std::to_string(n), ""));
        ASSERT_GT(value.size(), 17u);
        // Characters 14 to 16 must be ",1,", the count passed in. From character 17 on is the
        // folder, and 24 distinct folders mean no run's entry replaced another's.
        EXPECT_EQ(value.substr(14, 3), ",1,");
        folders.insert(value.substr(17));
    }
    EXPECT_EQ(folders.size(), size_t(kRuns * kEach));
    EXPECT_TRUE(folders.count("/removed/run7\n2/"));
}
