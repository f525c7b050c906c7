// The indexed matching against a plain first-group-wins walk over every
// group, on generated files: both must give exactly the same groups.
#include "ScanFixture.h"
#include "scan/FileResults.h"
#include "scan/Matcher.h"
#include "scan/NameSimilarity.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <random>
#include <set>

namespace kvl {
namespace {

// A file as the matcher receives it: a folder path ending in a slash, and the entry listed in that
// folder; Path joins the two.
struct Offered {
    std::string folder;
    ScanEntry entry;
    std::string Path() const { return folder + entry.name; }
};

// The criteria a run is checked with. In ReferenceGroups, case 1 tests the threshold only when
// nameSimilarity is set, while case 4 tests it always.
struct Options {
    bool sameSize = false, sameDate = false, nameSimilarity = false, keepExtension = false;
    int threshold = 100;
};

// Makes 240 draws from a fixed seed over twelve folders f0 to f11, so every run sees the same
// tree. A draw that repeats a folder-and-name pair is skipped, so fewer than 240 files result.
// Once a written file exists, about one draw in fifteen becomes a hard link to an earlier written
// file. The others get one of four sizes, filled with 'a' or 'b', with at most one byte changed.
std::vector<Offered> MakeFiles(const test::TempDir& dir, unsigned seed)
{
    std::mt19937 rng(seed);
    const char* names[] = {"photo1.jpg",
                           "photo2.jpg",
                           "Photo1.jpg",
                           "report.txt",
                           "reports.txt",
                           "img_0001.png",
                           "img_0002.png",
                           "abc.txt",
                           "abd.txt",
                           "x.y",
                           "song.mp3",
                           "gnos.mp3",
                           ".cfg",
                           "a.b.c",
                           "longer name here.doc",
                           "longer_name_here.doc",
                           "teh.txt",
                           "the.txt"};
    const int64_t sizes[] = {0, 7, 5000, 70000};
    std::vector<Offered> files;
    std::set<std::string> used;
    std::vector<std::string> linkable;
    for (int i = 0; i < 240; ++i) {
        std::string folder = dir.Path() + "f" + std::to_string(rng() % 12) + "/";
        std::string name = names[rng() % std::size(names)];
        // insert fails on a repeated path, so each path appears at most once in files.
        if (!used.insert(folder + name).second)
            continue;
        if (!linkable.empty() && rng() % 15 == 0) {
            // The link's folder may not exist yet. A failed link drops the draw, and links are
            // never added to linkable.
            dir.Mkdir(folder.substr(dir.Path().size()));
            if (::link(linkable[rng() % linkable.size()].c_str(), (folder + name).c_str()) != 0)
                continue;
        } else {
            int64_t size = sizes[rng() % std::size(sizes)];
            std::string bytes(size_t(size), char('a' + rng() % 2));
            if (size > 0) {
                int where = int(rng() % 4); // differ early, late, in the last byte, or not at all
                // For size 7: where 0 changes byte 0, where 1 changes byte 7*3/4 = 5, and where 2
                // changes byte 6. Where 3 also computes byte 6 but leaves the contents unchanged.
                size_t at = where == 0 ? 0 : where == 1 ? size_t(size) * 3 / 4 : size_t(size) - 1;
                if (where != 3) // enough variants that one size and first bytes hold over eight contents
                    bytes[at] = char('0' + rng() % 6);
            }
            dir.Write(folder.substr(dir.Path().size()) + name, bytes);
            linkable.push_back(folder + name);
        }
        // Only two times are used, so sameDate splits files that would otherwise match.
        test::SetModified(folder + name, 1600000000 + long(rng() % 2));
        files.push_back({folder, test::EntryFor(folder + name)});
    }
    // Listed once the tree is made: a later time given to a hard link is
    // the time of every name of that file.
    for (Offered& f : files)
        f.entry = test::EntryFor(f.Path());
    return files;
}

// Two names of one inode never count as equal bytes here, so a hard link cannot join a content
// group with its own file. Otherwise the sizes must match before both files are read whole and
// compared.
bool SameBytes(const Offered& a, const Offered& b)
{
    if (a.entry.device == b.entry.device && a.entry.inode == b.entry.inode)
        return false;
    return a.entry.size == b.entry.size && test::ReadFile(a.Path()) == test::ReadFile(b.Path());
}

// The reference walk. Each file, in order, is tried against the group heads in the order the
// groups were made. Case 1 keys on equal names, case 2 on equal bytes, and case 4 on name
// similarity. In cases 1 and 2, the first head whose key matches claims the file; if the file then
// fails an extra criterion, it is dropped rather than starting a group. Only a file that no head
// claims starts a new group.
std::vector<std::vector<std::string>> ReferenceGroups(const std::vector<Offered>& files, int scanCase, const Options& o)
{
    struct Group {
        Offered head;
        std::vector<std::string> paths;
        std::set<std::pair<uint64_t, uint64_t>> files; // two names of one file never share a group
    };
    std::vector<Group> groups;
    // collected holds every inode that heads a group or has joined one in case 2, so a later name
    // of that file is skipped. linked holds the first name met of each multi-link file in case 4.
    std::set<std::pair<uint64_t, uint64_t>> collected, linked;
    // A negative NameSimilarity result is read as "not alike"; zero and above pass.
    auto namesAlike = [&](const Offered& head, const Offered& f) {
        return NameSimilarity(head.entry.name, f.entry.name, o.keepExtension, o.threshold) >= 0;
    };
    for (const Offered& f : files) {
        const ScanEntry& e = f.entry;
        bool absorbed = false;
        // A later name of an already collected inode is skipped outright: it neither joins a group
        // nor starts one.
        if (scanCase == 2 && collected.count({e.device, e.inode}))
            continue;
        // Only the first name met of a file with more than one link takes part. Single-link files
        // always pass.
        if (scanCase == 4 && e.links != 1 && !linked.insert({e.device, e.inode}).second)
            continue;
        for (Group& g : groups) {
            const ScanEntry& h = g.head.entry;
            // A file with the same name as a head is claimed even when it fails size, date,
            // similarity, or the one-name-per-inode rule. In that case it is dropped. So each name
            // heads at most one group.
            if (scanCase == 1 && h.name == e.name) {
                absorbed = true;
                if (!((o.sameSize && h.size != e.size) || (o.sameDate && h.modified != e.modified) ||
                      (o.nameSimilarity && !namesAlike(g.head, f)) || g.files.count({e.device, e.inode}))) {
                    g.paths.push_back(f.Path());
                    g.files.insert({e.device, e.inode});
                }
                break;
            }
            // Sizes are compared before SameBytes reads anything. A dropped file is not added to
            // collected.
            if (scanCase == 2 && h.size == e.size && SameBytes(g.head, f)) {
                absorbed = true;
                if (!((o.sameDate && h.modified != e.modified) || (o.nameSimilarity && !namesAlike(g.head, f)))) {
                    g.paths.push_back(f.Path());
                    collected.insert({e.device, e.inode});
                }
                break;
            }
            // Unlike cases 1 and 2, failing size or date here just moves on to the next head. The
            // criteria are part of the match, so the file can still join a later group or start
            // its own.
            if (scanCase == 4 && !(o.sameSize && h.size != e.size) && !(o.sameDate && h.modified != e.modified) &&
                namesAlike(g.head, f)) {
                absorbed = true;
                g.paths.push_back(f.Path());
                break;
            }
        }
        if (!absorbed) {
            // The new head's inode goes into both the group's own set and collected. In case 2,
            // this makes another name of a head's file get skipped.
            groups.push_back({f, {f.Path()}, {{e.device, e.inode}}});
            collected.insert({e.device, e.inode});
        }
    }
    // Every group is returned, one-file groups included, in the order the groups were made.
    std::vector<std::vector<std::string>> out;
    for (const Group& g : groups)
        out.push_back(g.paths);
    return out;
}

// How the files reach the matching: described in full; listed by name and
// kind only with their open folder (facts fetched by the matching); or
// through the walk's queue, read in batches on two worker threads.
enum class Feed { Described, Listed, ReadAhead };

// Open folders for the Listed feed, closed at the end of the test.
struct FolderFds {
    // One descriptor per folder path, opened on the first request.
    std::map<std::string, int> fds;
    int Of(const std::string& folder)
    {
        // try_emplace inserts only on the first request for a folder. A failed open stores -1, and
        // -1 is returned on later requests without another try.
        auto [it, added] = fds.try_emplace(folder, -1);
        if (added)
            it->second = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        return it->second;
    }
    ~FolderFds()
    {
        for (auto& [folder, fd] : fds)
            ::close(fd);
    }
};

// Runs CandidateMatcher over the same files in the same order. It then flattens sameName, then
// sameContent, then similar into the path-list shape ReferenceGroups returns. Along the way it
// checks that members of groups of two or more carry the file's real facts, and that the duplicate
// counters agree with the lists.
std::vector<std::vector<std::string>> IndexedGroups(const std::vector<Offered>& files, int scanCase, const Options& o,
                                                    Feed feed = Feed::Described)
{
    SessionState state;
    state.ScanCase = int16_t(scanCase);
    CriteriaPage page(soBasic);
    page.sameSize = o.sameSize;
    page.sameDate = o.sameDate;
    page.nameSimilarity = o.nameSimilarity;
    page.sameExtension = o.keepExtension;
    page.nameSimilarityPercent = o.threshold;
    test::ScriptedRunControl run(state);
    // The variables are set only around the matcher's construction and unset right after it, so
    // later matchers in the process see them unset.
    if (feed == Feed::ReadAhead) {
        // Small batches, so that files pair with files of earlier batches.
        ::setenv("KELVANE_READ_THREADS", "2", 1);
        ::setenv("KELVANE_READ_BATCH", "5", 1);
    }
    CandidateMatcher matcher(state, page, run);
    ::unsetenv("KELVANE_READ_THREADS");
    ::unsetenv("KELVANE_READ_BATCH");
    FolderFds folders;
    for (size_t i = 0; i < files.size(); ++i) {
        const Offered& f = files[i];
        // A listed entry carries only the name, the archive attribute and the open folder, with
        // factsKnown false. Size, times and inode are left for the matching to fetch.
        ScanEntry listed;
        listed.name = f.entry.name;
        listed.attributes = faArchive;
        listed.factsKnown = false;
        listed.folderFd = folders.Of(f.folder);
        if (feed == Feed::Described)
            matcher.Offer(f.folder, f.entry);
        else if (feed == Feed::Listed)
            matcher.Offer(f.folder, listed);
        else // the workers describe (and may read first bytes of) every third file
            matcher.Queue(f.folder, i % 3 == 0 ? listed : f.entry);
    }
    matcher.Drain();
    std::vector<std::vector<std::string>> out;
    const CandidateList& c = FileCandidates(state);
    // Members of a same-name group share the group's name, so each path is the member's folder
    // plus g.name. The other two lists use each member's own name.
    for (const auto& g : c.sameName) {
        out.emplace_back();
        for (const auto& m : g.members) {
            out.back().push_back(c.folders.Path(m.folder) + g.name);
            if (g.members.size() >= 2) {
                // Shown files carry the facts of the file, however it was listed.
                ScanEntry real = test::EntryFor(out.back().back());
                EXPECT_EQ(m.size, real.size) << out.back().back();
                EXPECT_EQ(m.modified, real.modified) << out.back().back();
                EXPECT_EQ(m.created, real.created) << out.back().back();
            }
        }
    }
    auto add = [&](const auto& groups) {
        for (const auto& g : groups) {
            out.emplace_back();
            for (const auto& m : g.members)
                out.back().push_back(c.folders.Path(m.folder) + m.name);
        }
    };
    add(c.sameContent);
    add(c.similar);
    // Counts groups of two or more across all three lists, and the files in them. These counts
    // must equal the matcher's own duplicateGroups and filesInDuplicateGroups.
    int64_t dupGroups = 0, dupFiles = 0;
    for (const auto& g : out)
        if (g.size() >= 2) {
            ++dupGroups;
            dupFiles += int64_t(g.size());
        }
    EXPECT_EQ(c.duplicateGroups, dupGroups);
    EXPECT_EQ(c.filesInDuplicateGroups, dupFiles);
    return out;
}

TEST(IndexedMatching, GivesTheGroupsOfTheFirstGroupWinsWalk)
{
    // 24 runs: case 1 with every size/date pair plus one run at 60 % keeping extensions; case 2
    // with and without date plus one run at 50 %; and case 4 with four thresholds, each with and
    // without kept extensions and same size.
    std::vector<std::pair<int, Options>> runs;
    for (bool size : {false, true})
        for (bool date : {false, true})
            runs.push_back({1, Options{size, date, false, false, 100}});
    runs.push_back({1, Options{false, false, true, true, 60}});
    for (bool date : {false, true})
        runs.push_back({2, Options{false, date, false, false, 100}});
    runs.push_back({2, Options{false, false, true, false, 50}});
    for (int threshold : {100, 85, 60, 30})
        for (bool keep : {false, true})
            for (bool size : {false, true})
                runs.push_back({4, Options{size, false, true, keep, threshold}});

    // Each seed gets a fresh TempDir, so the trees of different seeds never mix.
    for (unsigned seed : {1u, 2u, 3u}) {
        test::TempDir dir;
        std::vector<Offered> files = MakeFiles(dir, seed);
        for (const auto& [scanCase, o] : runs) {
            auto expected = ReferenceGroups(files, scanCase, o);
            for (Feed feed : {Feed::Described, Feed::Listed, Feed::ReadAhead}) {
                // The ReadAhead feed is tried only with case 2; the other cases use the Described
                // and Listed feeds.
                if (feed == Feed::ReadAhead && scanCase != 2)
                    continue;
                auto actual = IndexedGroups(files, scanCase, o, feed);
                EXPECT_EQ(actual, expected)
                    << "seed " << seed << " case " << scanCase << " size " << o.sameSize << " date " << o.sameDate
                    << " t " << o.threshold << " keep " << o.keepExtension << " feed " << int(feed);
            }
        }
    }
}

// Names made to sit near every threshold: words from one family changed by a
// letter or two, running numbers, case and blanks, names that are only an
// extension, bytes that are not ASCII, names past the 255 bytes whose byte
// counts the index cannot hold.
std::vector<Offered> MakeNames(unsigned seed, size_t count)
{
    // Only entries are made; no files exist on disk. Each entry has its own inode, one link, a
    // size of 0 to 2, and the same modified time. So the names decide the groups, together with
    // the sizes when sameSize is on. The entries are spread over seven folder paths.
    std::mt19937 rng(seed);
    const char* stems[] = {"photo", "report", "img_00", "holiday", "backup copy", "abc", "readme", "x"};
    const char* extensions[] = {".jpg", ".JPG", ".txt", ".tar.gz", "", ".doc"};
    const std::string letters = "abcdefghijklmnopqrstuvwxyz0123456789_ -.\xc3\xa9\xff";
    std::vector<Offered> files;
    for (size_t i = 0; i < count; ++i) {
        std::string name = stems[rng() % std::size(stems)];
        if (rng() % 3 == 0)
            name += std::to_string(rng() % 40);
        // Makes zero to three random edits: replace a byte, insert one, erase one, or swap a byte
        // with the next, wrapping at the end.
        for (unsigned edits = rng() % 4; edits > 0 && !name.empty(); --edits) {
            const size_t at = rng() % name.size();
            const char c = letters[rng() % letters.size()];
            switch (rng() % 4) {
            case 0: name[at] = c; break;
            case 1: name.insert(name.begin() + long(at), c); break;
            case 2: name.erase(at, 1); break;
            default: std::swap(name[at], name[(at + 1) % name.size()]); break;
            }
        }
        if (rng() % 8 == 0)
            name[0] = char(std::toupper(static_cast<unsigned char>(name[0])));
        if (rng() % 40 == 0)
            name.clear();
        // Appends "er" and "long" in turn until the name is long enough. The bound is drawn afresh
        // on each pass, somewhere from 250 to 269 bytes.
        if (rng() % 50 == 0)
            for (int k = 0; name.size() < 250 + rng() % 20; ++k)
                name += k % 2 ? "long" : "er";
        name += extensions[rng() % std::size(extensions)];
        // An empty name, a lone ".", or a name with a slash is replaced by x.y. The blanks added
        // next come after this check.
        if (name.empty() || name == "." || name.find('/') != std::string::npos)
            name = "x.y";
        if (rng() % 20 == 0)
            name = " " + name + " ";
        ScanEntry e;
        e.name = name;
        e.attributes = faArchive;
        e.size = int64_t(rng() % 3);
        e.modified = 1600000000;
        e.device = 1;
        e.inode = i + 1;
        e.links = 1;
        files.push_back({"/n" + std::to_string(i % 7) + "/", e});
    }
    return files;
}

// Similar names below 100 % go through an index of the groups' names by
// length and byte counts: it must never leave out a group that the walk
// over every group would have given the file.
TEST(IndexedMatching, SimilarNamesFindTheGroupsOfTheWalkOverEveryGroup)
{
    // 84 comparisons in all: six seeds, seven thresholds, and extensions kept or not. sameSize is
    // on for even seeds.
    for (unsigned seed = 1; seed <= 6; ++seed) {
        const std::vector<Offered> files = MakeNames(seed, 400);
        for (int threshold : {99, 90, 80, 67, 50, 25, 1})
            for (bool keep : {false, true}) {
                const Options o{seed % 2 == 0, false, true, keep, threshold};
                EXPECT_EQ(IndexedGroups(files, 4, o), ReferenceGroups(files, 4, o))
                    << "seed " << seed << " t " << threshold << " keep " << keep << " size " << o.sameSize;
            }
    }
}

} // namespace
} // namespace kvl
