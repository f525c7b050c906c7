// A same-name walk lists files without their facts unless its filter needs a
// size; the facts of a file are fetched once its name meets a second file.
// Either way the groups and the facts shown must be the same.
#include "ScanFixture.h"
#include "scan/FileResults.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace kvl {
namespace {

using test::Groups;
using test::ScanRun;

struct Shown {
    Groups groups;
    std::vector<std::vector<TScanResult>> members;
};

Shown ScanWith(ScanRun& s, bool sameSize, bool sameDate, bool factsFirst)
{
    CriteriaPage& page = s.Page();
    page.ChooseMode(ScanMode::SameName);
    page.sameSize = sameSize;
    page.sameDate = sameDate;
    // No file is empty, so skipping empty files only makes the walk fetch
    // every file's facts as it lists it.
    page.skipZeroSize = factsFirst;
    s.Scan();
    Shown out{s.Found(), {}};
    for (const TSearchStat& g : FileCandidates(s.state).sameName)
        if (g.members.size() >= 2)
            out.members.push_back(g.members);
    return out;
}

TEST(FolderWalk, SameNameGroupsAndFactsDoNotDependOnWhenFactsAreFetched)
{
    ScanRun s;
    const char* folders[] = {"a/", "b/", "b/deep/", "c/"};
    int n = 0;
    for (const char* folder : folders)
        for (const char* name : {"same.txt", "photo.jpg", "once.txt", "README"}) {
            if ((std::string(name) == "once.txt") != (folder == std::string("c/")) &&
                std::string(name) != "photo.jpg" && std::string(name) != "README")
                continue;
            const std::string path = s.Write(std::string(folder) + name, std::string(size_t(1 + n % 3), 'x'));
            test::SetModified(path, 1600000000 + n % 2);
            ++n;
        }
    ASSERT_EQ(::symlink((s.dir.Path() + "a/same.txt").c_str(), (s.dir.Path() + "c/same.txt").c_str()), 0);
    // Not regular files, though named like the groups: never candidates.
    s.dir.Mkdir("d");
    ASSERT_EQ(::mkfifo((s.dir.Path() + "d/photo.jpg").c_str(), 0644), 0);
    s.Node();

    for (bool size : {false, true})
        for (bool date : {false, true}) {
            Shown late = ScanWith(s, size, date, false);
            Shown early = ScanWith(s, size, date, true);
            EXPECT_EQ(late.groups, early.groups) << size << date;
            ASSERT_EQ(late.members.size(), early.members.size());
            for (size_t g = 0; g < late.members.size(); ++g)
                for (size_t m = 0; m < late.members[g].size(); ++m) {
                    EXPECT_EQ(late.members[g][m].size, early.members[g][m].size);
                    EXPECT_EQ(late.members[g][m].modified, early.members[g][m].modified);
                    EXPECT_EQ(late.members[g][m].created, early.members[g][m].created);
                }
            if (!size && !date) {
                ASSERT_EQ(late.groups.size(), 2u);
                EXPECT_EQ(late.groups[0].size() + late.groups[1].size(), 7u);
            }
        }
}

TEST(FolderWalk, FileGoneBeforeItsNameRecursLeavesTheOtherInItsPlace)
{
    ScanRun s;
    s.Write("1/gone.txt", "x");
    s.Write("2/gone.txt", "yy");
    s.Write("3/gone.txt", "zzz");
    s.Node("1");
    s.Node("2");
    s.Node("3");
    // The first file goes away once listed, before a second file of its name
    // turns up: it is never shown, and the others group as if it had never been.
    bool removed = false;
    s.run.onPump = [&](long) {
        if (!removed && !FileCandidates(s.state).sameName.empty()) {
            removed = true;
            ::unlink((s.dir.Path() + "1/gone.txt").c_str());
        }
    };
    s.Scan();
    EXPECT_EQ(s.Found(), (Groups{{"2/gone.txt", "3/gone.txt"}}));
    EXPECT_EQ(FileCandidates(s.state).sameName[0].members[0].size, 2);
}

} // namespace
} // namespace kvl
