#include "scan/Matcher.h"

#include "common/JobThread.h"
#include "core/Settings.h"
#include "scan/ContentReadPlan.h"
#include "scan/DirectoryWalk.h"
#include "scan/FileResults.h"
#include "scan/FirstBlocks.h"
#include "scan/LateFacts.h"
#include "scan/NameSimilarity.h"
#include "scan/PictureSimilarity.h"
#include "scan/SimilarNameIndex.h"
#include "scan/SongTags.h"

#include <fcntl.h>
#include <sys/mman.h>

#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>
#include <absl/container/inlined_vector.h>

#include <algorithm>
#include <deque>
#include <future>
#include <new>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace kvl {

namespace {

using GroupIndex = uint32_t;

// Groups of one file size in a content scan. A file is compared in stages,
// each cheaper than the next and each able to rule groups out: equal size,
// equal first bytes, equal whole content. The heads' keys are read only when
// a file of their size turns up, and each at most once.
struct PrefixClass {
    // In list order. Most first bytes are met by one group only: kept in
    // place, so a large scan's classes are not a heap block each.
    absl::InlinedVector<GroupIndex, 2> groups;
    size_t fullResolved = 0; // groups[0, fullResolved) are in the content index

    // The first group per content: looked through in place while few, in a
    // table once many.
    void AddFull(const ContentKey& key, GroupIndex gi)
    {
        if (!byFull.empty()) {
            byFull.emplace(key, gi);
            return;
        }
        if (FindFull(key) >= 0)
            return;
        fewFull.push_back({key, gi});
        if (fewFull.size() > kFew) {
            for (const auto& [k, g] : fewFull)
                byFull.emplace(k, g);
            fewFull.clear();
            fewFull.shrink_to_fit();
        }
    }
    int64_t FindFull(const ContentKey& key) const
    {
        if (!byFull.empty()) {
            auto it = byFull.find(key);
            return it == byFull.end() ? -1 : int64_t(it->second);
        }
        for (const auto& [k, g] : fewFull)
            if (k == key)
                return int64_t(g);
        return -1;
    }

private:
    static constexpr size_t kFew = 8;
    absl::InlinedVector<std::pair<ContentKey, GroupIndex>, 1> fewFull;
    absl::flat_hash_map<ContentKey, GroupIndex, ContentKeyHash> byFull;
};

struct SizeBucket {
    std::vector<GroupIndex> pendingPrefix; // heads whose first bytes are not read yet, in list order
    absl::flat_hash_map<ContentKey, PrefixClass, ContentKeyHash> byPrefix;
};

// The same-name groups by name: open addressing over group numbers, each
// slot with 32 bits of the name's hash (which also place the slot, so growing
// never reads a name again) and most probes never touch a name. Finding or
// adding is O(1) on average; 8 to 16 bytes per group instead of a node and a
// second copy of the name.
class NameIndex {
public:
    static constexpr GroupIndex kEmpty = ~GroupIndex(0);

    NameIndex() = default;
    ~NameIndex() { Release(slots_, size_); }
    NameIndex(const NameIndex&) = delete;
    NameIndex& operator=(const NameIndex&) = delete;

    static uint32_t Hash(std::string_view name)
    {
        uint64_t h = std::hash<std::string_view>()(name);
        return uint32_t((h ^ (h >> 32)) * 0x9E3779B1u);
    }

    // The group whose name is `name` (of hash h), or kEmpty; nameOf(gi)
    // gives a group's name.
    template <class NameOf>
    GroupIndex Find(std::string_view name, uint32_t h, NameOf nameOf) const
    {
        if (size_ == 0)
            return kEmpty;
        for (size_t i = h & mask_;; i = (i + 1) & mask_) {
            const Slot& s = slots_[i];
            if (s.groupPlusOne == 0)
                return kEmpty;
            if (s.tag == h && nameOf(s.groupPlusOne - 1) == name)
                return s.groupPlusOne - 1;
        }
    }

    // Starts loading the slot a look-up of hash h begins at (a miss costs
    // more than the rest of the look-up).
    void Prefetch(uint32_t h) const
    {
        if (size_ != 0)
            __builtin_prefetch(&slots_[h & mask_]);
    }

    // Adds a group whose name (of hash h) is not in the index yet.
    void Add(uint32_t h, GroupIndex group)
    {
        if ((count_ + 1) * 2 > size_)
            Grow();
        Place({group + 1, h});
        ++count_;
    }

private:
    struct Slot {
        GroupIndex groupPlusOne; // 0: free
        uint32_t tag;
    };

    // Zeroed slots straight from the system; a large table asks for huge
    // pages, since every probe lands on a random page.
    static Slot* Allocate(size_t n)
    {
        void* p = ::mmap(nullptr, n * sizeof(Slot), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        if (n * sizeof(Slot) >= (size_t(2) << 20))
            ::madvise(p, n * sizeof(Slot), MADV_HUGEPAGE);
        return static_cast<Slot*>(p);
    }
    static void Release(Slot* slots, size_t n)
    {
        if (slots)
            ::munmap(slots, n * sizeof(Slot));
    }

    void Place(Slot slot)
    {
        size_t i = slot.tag & mask_;
        while (slots_[i].groupPlusOne != 0)
            i = (i + 1) & mask_;
        slots_[i] = slot;
    }

    void Grow()
    {
        Slot* old = slots_;
        const size_t oldSize = size_;
        size_ = oldSize == 0 ? 1024 : oldSize * 2;
        slots_ = Allocate(size_);
        mask_ = size_ - 1;
        for (size_t i = 0; i < oldSize; ++i)
            if (old[i].groupPlusOne != 0)
                Place(old[i]);
        Release(old, oldSize);
    }

    Slot* slots_ = nullptr;
    size_t size_ = 0;
    size_t mask_ = 0;
    size_t count_ = 0;
};

// A member's size is this while its facts are not fetched: a same-name file
// that has met no other file of its name yet (such a file is never shown).
constexpr int64_t kFactsPending = -1;

} // namespace

struct CandidateMatcher::Impl {
    Impl(SessionState& s, const CriteriaPage& p, RunControl& r)
        : state(s), list(FileCandidates(s)), page(p), run(r), scanCase(s.ScanCase)
    {
        nameSimilarity = page.nameSimilarity;
        keepExtension = page.sameExtension;
        threshold = page.nameSimilarityPercent;
        picture = page.scanObject == soPicture && page.pictureSimilarity;
        if (scanCase == 1 && !page.sameSize && !page.sameDate)
            lateFacts = std::make_unique<LateFacts>();
        if (scanCase == 4 && nameSimilarity && threshold >= 1 && threshold < 100)
            similarNames = std::make_unique<SimilarNameIndex>(threshold);
        if (scanCase == 4 && picture)
            pictures = std::make_unique<PictureComparer>();
        if (scanCase == 2 && ContentReadPool::DefaultWorkers() > 0) {
            pool = std::make_unique<ContentReadPool>(ContentReadPool::DefaultWorkers());
            if (const char* env = std::getenv("KELVANE_READ_BATCH"); env && std::atoi(env) > 0)
                batchLimit = size_t(std::atoi(env));
            OpenStore();
        }
    }

    SessionState& state;
    CandidateList& list;
    const CriteriaPage& page;
    RunControl& run;
    const int scanCase;
    bool nameSimilarity = false;
    bool keepExtension = false;
    int threshold = 100;
    bool picture = false;

    // The folder of the last file, interned once per folder rather than per file.
    std::string lastFolder;
    FolderId lastFolderId = 0;
    bool haveFolder = false;

    // ScanCase 1: the one group of each name.
    NameIndex byName;
    // ScanCase 2.
    // Flat tables: a file costs a few look-ups in each, so a node and a
    // division per look-up would be a large share of a scan.
    absl::flat_hash_map<int64_t, SizeBucket> bySize;
    absl::flat_hash_set<FileId, FileIdHash> collected; // files already in the list
    // ScanCases 3 and 4: the files with more than one name met so far.
    absl::flat_hash_set<FileId, FileIdHash> linked;
    ChecksumCache checksums;
    // ScanCase 3: the one group of each title; the tags of the file at hand.
    std::unordered_map<std::string, GroupIndex> byTitle;
    std::string tagsPath;
    std::vector<std::string> tags;
    // ScanCase 4: heads' prepared names and the indexes that narrow the search.
    std::vector<std::string> headNames;
    std::vector<std::string> headSorted;            // their bytes sorted (thresholds below 100)
    std::unique_ptr<SimilarNameIndex> similarNames; // thresholds below 100
    std::unordered_map<std::string, std::vector<GroupIndex>> byPreparedName; // threshold 100
    std::unordered_map<int64_t, std::vector<GroupIndex>> bySimilarSize;      // "Same size" only
    std::unique_ptr<PictureComparer> pictures;

    FolderId FolderOf(const std::string& folder)
    {
        if (!haveFolder || folder != lastFolder) {
            lastFolder = folder;
            lastFolderId = list.folders.Intern(folder);
            haveFolder = true;
        }
        return lastFolderId;
    }

    // Keeps the progress counters in step when a group grows to n members.
    void NoteGrowth(int32_t n)
    {
        if (n == 2) {
            ++list.duplicateGroups;
            list.filesInDuplicateGroups += 2;
        } else if (n > 2) {
            ++list.filesInDuplicateGroups;
        }
    }

    TScanResultBye ByeMember(const std::string& folder, const ScanEntry& e)
    {
        return {e.name, FolderOf(folder), e.size, e.modified, e.created, list.devices.Number(e.device), e.inode};
    }

    // Appends a member to a content or title group.
    template <class Group>
    void JoinBye(Group& g, const std::string& folder, const ScanEntry& e)
    {
        g.members.push_back(ByeMember(folder, e));
        g.totalSize += e.size;
        NoteGrowth(g.Count());
    }

    // A new group's record of its first file (content, title and similar groups).
    template <class Group>
    Group GroupOf(const std::string& folder, const ScanEntry& e)
    {
        Group g;
        g.name = e.name;
        g.folder = FolderOf(folder);
        g.size = decltype(g.size)(e.size);
        g.modified = e.modified;
        return g;
    }

    // Pumped before each group a file is tested against; false once Stop is pressed.
    bool Visit()
    {
        run.ProcessPendingMessages();
        return !run.StopRequested();
    }

    bool NamesAlike(const std::string& first, const std::string& next) const
    {
        return NameSimilarity(first, next, keepExtension, threshold) >= 0;
    }

    const std::vector<std::string>& TagsOf(const std::string& path)
    {
        if (path != tagsPath) {
            tagsPath = path;
            ReadSongTags(path, tags);
        }
        return tags;
    }

    // ---- ScanCase 1 ----
    // A file listed without its facts gets them here; false when it is gone.
    static bool Complete(const std::string& folder, const ScanEntry& e, ScanEntry& out)
    {
        out = e;
        if (e.factsKnown)
            return true;
        return e.folderFd >= 0 ? FetchFileFacts(e.folderFd, e.name.c_str(), out)
                               : FetchFileFacts(AT_FDCWD, (folder + e.name).c_str(), out);
    }

    // The facts of a group's first file, fetched when a second file of its
    // name turns up; false when it is gone.
    bool CompleteHead(TSearchStat& g)
    {
        TScanResult& head = g.members.front();
        if (head.size != kFactsPending)
            return true;
        ScanEntry facts;
        if (!FetchFileFacts(AT_FDCWD, (list.folders.Path(head.folder) + g.name).c_str(), facts))
            return false;
        head = {facts.size, facts.modified, facts.created, head.folder, list.devices.Number(facts.device), facts.inode};
        return true;
    }

    TScanResult NameMember(const ScanEntry& e, FolderId folder)
    {
        if (!e.factsKnown)
            return {kFactsPending, 0, 0, folder, 0, 0};
        return {e.size, e.modified, e.created, folder, list.devices.Number(e.device), e.inode};
    }

    // Another name of a file already in the group (a hard link) is no copy of it.
    bool HasFile(const TSearchStat& g, const ScanEntry& e)
    {
        if (e.links == 1)
            return false;
        const uint32_t device = list.devices.Number(e.device);
        for (const TScanResult& m : g.members)
            if (m.inode == e.inode && m.device == device)
                return true;
        return false;
    }

    // Without "Same size" and "Same date" no test needs a file's facts: a
    // file joins its group at once and its facts (and its group's first
    // file's) are fetched by lateFacts while the walk goes on. When the walk
    // ends, files gone meanwhile leave their groups, and so does a second
    // name of a file already in its group (the tests the walk would have
    // made file by file).
    std::unique_ptr<LateFacts> lateFacts;
    static constexpr int64_t kFactsAsked = -2; // a first file's size while lateFacts fetches its facts
    static constexpr int64_t kGone = -3;

    static uint64_t FactsTag(GroupIndex gi, size_t mi) { return uint64_t(gi) << 32 | uint64_t(mi); }

    void JoinNameLate(TSearchStat& g, GroupIndex gi, const std::string& folder, const ScanEntry& e)
    {
        TScanResult& head = g.members.front();
        if (head.size == kFactsPending) {
            lateFacts->Ask(FactsTag(gi, 0), 0, -1, list.folders.Path(head.folder) + g.name);
            head.size = kFactsAsked;
        }
        const FolderId folderId = FolderOf(folder);
        if (!e.factsKnown)
            lateFacts->Ask(FactsTag(gi, g.members.size()), folderId, e.folderFd,
                           e.folderFd >= 0 ? e.name : folder + e.name);
        else if (e.links != 1)
            linkedNames.push_back(gi);
        g.members.push_back(NameMember(e, folderId));
        NoteGrowth(g.Count());
    }

    // Puts the facts fetched late in place and takes out of their groups
    // the files gone and the second names of files.
    void FinishNames()
    {
        if (!lateFacts)
            return;
        std::vector<GroupIndex>& changed = linkedNames;
        lateFacts->Finish([&](uint64_t tag, const ScanEntry* facts) {
            const GroupIndex gi = GroupIndex(tag >> 32);
            TScanResult& m = list.sameName[gi].members[size_t(uint32_t(tag))];
            if (!facts) {
                m.size = kGone;
                changed.push_back(gi);
                return;
            }
            m = {facts->size, facts->modified, facts->created, m.folder, list.devices.Number(facts->device),
                 facts->inode};
            if (facts->links != 1)
                changed.push_back(gi);
        });
        lateFacts.reset();
        std::sort(changed.begin(), changed.end());
        changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
        if (changed.empty())
            return;
        for (GroupIndex gi : changed) {
            std::vector<TScanResult>& members = list.sameName[gi].members;
            size_t kept = 0;
            for (size_t i = 0; i < members.size(); ++i) {
                const TScanResult& m = members[i];
                bool drop = m.size == kGone;
                for (size_t k = 0; k < kept && !drop; ++k)
                    drop = members[k].inode == m.inode && members[k].device == m.device;
                if (!drop)
                    members[kept++] = m;
            }
            members.resize(kept);
        }
        list.duplicateGroups = list.filesInDuplicateGroups = 0;
        for (const TSearchStat& g : list.sameName)
            if (g.members.size() >= 2) {
                ++list.duplicateGroups;
                list.filesInDuplicateGroups += int64_t(g.members.size());
            }
    }
    std::vector<GroupIndex> linkedNames; // groups holding a file with other names, or a file gone

    bool MatchName(const std::string& folder, const ScanEntry& listed)
    {
        const GroupIndex gi = byName.Find(listed.name, NameIndex::Hash(listed.name),
                                          [&](GroupIndex i) -> const std::string& { return list.sameName[i].name; });
        if (gi == NameIndex::kEmpty || !Visit())
            return false;
        TSearchStat& g = list.sameName[gi];
        if (lateFacts) {
            if (!(nameSimilarity && !NamesAlike(g.name, listed.name)))
                JoinNameLate(g, gi, folder, listed);
            return true;
        }
        ScanEntry e;
        if (!Complete(folder, listed, e))
            return true; // gone since it was listed
        if (!CompleteHead(g)) {
            // The first file went away before its facts were needed: this
            // one takes its place.
            g.members.front() = NameMember(e, FolderOf(folder));
            return true;
        }
        const TScanResult& first = g.members.front();
        if ((page.sameSize && first.size != e.size) || (page.sameDate && first.modified != e.modified) ||
            (nameSimilarity && !NamesAlike(g.name, e.name)) || HasFile(g, e))
            return true;
        g.members.push_back(NameMember(e, FolderOf(folder)));
        NoteGrowth(g.Count());
        return true;
    }

    void AddName(const std::string& folder, const ScanEntry& e)
    {
        GroupIndex index = GroupIndex(list.sameName.size());
        TSearchStat g;
        g.name = e.name;
        g.members.reserve(1);
        g.members.push_back(NameMember(e, FolderOf(folder)));
        list.sameName.push_back(std::move(g));
        byName.Add(NameIndex::Hash(e.name), index);
    }

    // ---- ScanCase 2 ----
    std::vector<FileId> headIds; // of each content group's first file

    // The head as the walk described it; its identity is checked again when
    // its bytes are read.
    ScanEntry HeadEntry(GroupIndex gi) const
    {
        ScanEntry head;
        head.size = list.sameContent[gi].size;
        head.device = headIds[gi].device;
        head.inode = headIds[gi].inode;
        return head;
    }

    // Reads the first bytes of the bucket's pending heads; false on Stop.
    bool ResolvePrefixes(SizeBucket& bucket)
    {
        size_t done = 0;
        bool stopped = false;
        for (; done < bucket.pendingPrefix.size(); ++done) {
            GroupIndex gi = bucket.pendingPrefix[done];
            const TSearchStatBye& g = list.sameContent[gi];
            ContentKey key;
            ReadOutcome o = checksums.Prefix(list.folders.Path(g.folder), g.name, HeadEntry(gi), &run, key);
            if (o == ReadOutcome::Stopped) {
                stopped = true;
                break;
            }
            if (o == ReadOutcome::Done)
                bucket.byPrefix[key].groups.push_back(gi);
        }
        bucket.pendingPrefix.erase(bucket.pendingPrefix.begin(), bucket.pendingPrefix.begin() + long(done));
        return !stopped;
    }

    // The first group whose head holds the same bytes, or -1.
    int64_t FirstEqualGroup(PrefixClass& cls, const ContentKey& full)
    {
        for (; cls.fullResolved < cls.groups.size(); ++cls.fullResolved) {
            GroupIndex gi = cls.groups[cls.fullResolved];
            const TSearchStatBye& g = list.sameContent[gi];
            ContentKey key;
            ReadOutcome o = checksums.Full(list.folders.Path(g.folder), g.name, HeadEntry(gi), &run, key);
            if (o == ReadOutcome::Stopped)
                return -1;
            if (o == ReadOutcome::Done)
                cls.AddFull(key, gi); // the first group of each content stays
        }
        return cls.FindFull(full);
    }

    bool MatchContent(const std::string& folder, const ScanEntry& e)
    {
        if (collected.count(FileId{e.device, e.inode}))
            return true; // the same file by another path is no copy of itself
        auto bucketIt = bySize.find(e.size);
        if (bucketIt == bySize.end())
            return false;
        SizeBucket& bucket = bucketIt->second;
        ContentKey prefix, full;
        // A file that cannot be read (or whose read was stopped) matches nothing.
        if (checksums.Prefix(folder, e.name, e, &run, prefix) != ReadOutcome::Done || !ResolvePrefixes(bucket))
            return false;
        auto cls = bucket.byPrefix.find(prefix);
        if (cls == bucket.byPrefix.end())
            return false;
        if (checksums.Full(folder, e.name, e, &run, full) != ReadOutcome::Done)
            return false;
        int64_t gi = FirstEqualGroup(cls->second, full);
        if (gi < 0 || !Visit())
            return false;
        TSearchStatBye& g = list.sameContent[size_t(gi)];
        if ((page.sameDate && g.modified != e.modified) || (nameSimilarity && !NamesAlike(g.name, e.name)))
            return true;
        JoinBye(g, folder, e);
        collected.insert(FileId{e.device, e.inode});
        return true;
    }

    void AddContent(const std::string& folder, const ScanEntry& e)
    {
        GroupIndex index = GroupIndex(list.sameContent.size());
        TSearchStatBye g = GroupOf<TSearchStatBye>(folder, e);
        g.totalSize = e.size;
        g.members.push_back(ByeMember(folder, e));
        list.sameContent.push_back(std::move(g));
        headIds.push_back(FileId{e.device, e.inode});
        bySize[e.size].pendingPrefix.push_back(index);
        collected.insert(FileId{e.device, e.inode});
    }

    // ---- ScanCase 3 ----
    bool MatchTitle(const std::string& folder, const ScanEntry& e)
    {
        if (list.sameTitle.empty())
            return false;
        const std::vector<std::string>& t = TagsOf(folder + e.name);
        if (t.empty() || t[0].empty())
            return false;
        auto it = byTitle.find(t[0]);
        if (it == byTitle.end() || !Visit())
            return false;
        TSearchStatID3& g = list.sameTitle[it->second];
        const std::string artist = t.size() > 1 ? t[1] : std::string();
        if ((page.sameSize && g.size != e.size) || (page.sameDate && g.modified != e.modified) ||
            (page.sameArtist && g.artist != artist) || (nameSimilarity && !NamesAlike(g.name, e.name)))
            return true;
        JoinBye(g, folder, e);
        return true;
    }

    void AddTitle(const std::string& folder, const ScanEntry& e)
    {
        const std::vector<std::string>& t = TagsOf(folder + e.name);
        if (t.empty() || t[0].empty())
            return; // files without a title start no group
        GroupIndex index = GroupIndex(list.sameTitle.size());
        TSearchStatID3 g = GroupOf<TSearchStatID3>(folder, e);
        g.title = t[0];
        g.artist = t.size() > 1 ? t[1] : std::string();
        g.totalSize = e.size;
        g.members.push_back(ByeMember(folder, e));
        list.sameTitle.push_back(std::move(g));
        byTitle.emplace(list.sameTitle.back().title, index);
    }

    // ---- ScanCase 4 ----
    // Calls tryGroup(gi) on the groups that could take a file, in list order,
    // until it returns true. Groups left out would reject the file anyway: a
    // different prepared name at threshold 100, a name too far off in length
    // or in the bytes it holds to reach the threshold (SimilarNameIndex), or
    // another size.
    template <class Try>
    void ForEachSimilarCandidate(const std::string& prepared, const ByteBins& bins, int64_t size, Try tryGroup)
    {
        auto walk = [&](const std::vector<GroupIndex>& groups) {
            for (GroupIndex gi : groups)
                if (tryGroup(gi))
                    return;
        };
        if (nameSimilarity && threshold >= 100) {
            auto it = byPreparedName.find(prepared);
            if (it != byPreparedName.end())
                walk(it->second);
        } else if (similarNames) {
            // Messages are pumped for every group tested, and every 4096 passed over.
            similarNames->ForEachCandidate(prepared, bins, tryGroup, [this] { return Visit(); });
        } else if (page.sameSize) {
            auto it = bySimilarSize.find(size);
            if (it != bySimilarSize.end())
                walk(it->second);
        } else {
            for (GroupIndex gi = 0; gi < GroupIndex(list.similar.size()); ++gi)
                if (tryGroup(gi))
                    return;
        }
    }

    static std::string SortedBytes(std::string text)
    {
        std::sort(text.begin(), text.end());
        return text;
    }

    bool MatchSimilar(const std::string& folder, const ScanEntry& e)
    {
        if (list.similar.empty())
            return false;
        const std::string prepared = nameSimilarity ? PrepareSimilarName(e.name, keepExtension) : std::string();
        const bool bounded = nameSimilarity && threshold < 100;
        const std::string sorted = bounded ? SortedBytes(prepared) : std::string();
        const ByteBins bins = bounded ? ByteBinsOf(prepared) : ByteBins();
        bool taken = false;
        ForEachSimilarCandidate(prepared, bins, e.size, [&](GroupIndex gi) {
            if (!Visit())
                return true; // stopped: the file joins nothing
            TSearchSimilar& g = list.similar[gi];
            if ((page.sameSize && g.firstSize != e.size) || (page.sameDate && g.modified != e.modified))
                return false;
            double similarity = 0;
            if (nameSimilarity) {
                // The bytes the names share cap the measure.
                if (bounded && CharSimilarityBoundSorted(headSorted[gi], sorted) < threshold)
                    return false;
                int s = PreparedNameSimilarity(headNames[gi], prepared, threshold);
                if (s < 0)
                    return false;
                similarity = s;
            }
            if (picture) {
                // A percentage of 100 asks for pictures that compare at 100.
                double percent = page.pictureSimilarityPercent;
                double r = pictures->Similarity(list.folders.Path(g.folder) + g.name, folder + e.name, percent);
                if (percent > r)
                    return false;
                similarity = r;
            }
            g.members.push_back({e.name, FolderOf(folder), similarity, e.size, e.modified, e.created,
                                 list.devices.Number(e.device), e.inode});
            NoteGrowth(g.Count());
            taken = true;
            return true;
        });
        return taken;
    }

    // ---- ScanCase 2, reading on worker threads ----
    // Listed files gather in a batch. A full batch goes to the workers, who
    // read what its matching will ask for (see ContentReadPlanner) while
    // the walk goes on; batches are then taken back in the order given,
    // their keys kept and their files offered in list order, finding their
    // keys known: the groups are those of reading in turn.
    ContentReadPlanner planner;
    std::unique_ptr<ContentBatch> walking;
    std::deque<std::unique_ptr<ContentBatch>> reading; // handed over, oldest first
    // Batches handed over beyond the one to offer next: the workers go on
    // to the next while the matching works through one that came quickly.
    static constexpr size_t kBatchesAhead = 2;
    uint32_t batchSerial = 0;
    size_t batchLimit = 4096;
    static constexpr size_t kBatchFolders = 128; // open descriptors a batch holds at most
    // How far ahead table slots are loaded: most look-ups would otherwise
    // wait for memory.
    static constexpr size_t kPrefetchAhead = 8;
    // Keys kept from earlier scans: loaded on a thread of its own while the
    // walk fills the first batch; new keys are written when the scan ends.
    std::future<std::unique_ptr<ChecksumStore>> storeLoading;
    std::unique_ptr<ChecksumStore> store;
    std::unique_ptr<ContentReadPool> pool; // last: its workers stop before the batches go and the store

    void OpenStore()
    {
        const std::string path = ProgramInfo().ChecksumCache ? ChecksumStore::DefaultPath() : std::string();
        if (path.empty())
            return;
        // Files changed from now on are not settled for this scan.
        storeLoading = std::async(std::launch::async, [path, roots = list.roots, start = DateTimeNow()] {
            return ChecksumStore::Open(path, ChecksumStore::CacheableDevices(roots), start);
        });
    }

    ChecksumStore* Store()
    {
        if (storeLoading.valid())
            store = storeLoading.get();
        return store.get();
    }

    // A key read now (not recalled from the store) is remembered there.
    void Remember(const ContentBatch& b, const ReadJob& job)
    {
        if (!store || job.outcome != ReadOutcome::Done ||
            (job.stored >= 0 && (!job.full || store->HasWhole(job.stored))))
            return;
        // Kept from an earlier batch with nothing left to read: its first
        // bytes were read as it was described, and remembered with its batch.
        if (job.path.empty() && !job.name)
            return;
        // A job kept from an earlier batch names its file by path.
        const std::string_view folder = job.path.empty()
                                            ? std::string_view(b.folders[job.folder])
                                            : std::string_view(job.path).substr(0, job.path.rfind('/') + 1);
        store->Remember(FileId{job.device, job.inode}, FileStamp{job.size, job.modified, job.changed}, job.stored,
                        folder, job.full, job.key);
    }

    void Queue(const std::string& folder, const ScanEntry& listed)
    {
        if (walking && walking->folders.size() >= kBatchFolders && walking->folders.back() != folder)
            Cycle();
        if (!walking) {
            walking = std::make_unique<ContentBatch>(++batchSerial);
            walking->files.reserve(std::min<size_t>(batchLimit, 4096));
        }
        walking->Add(folder, listed.folderFd, listed);
        if (walking->files.size() >= batchLimit)
            Cycle();
    }

    // Hands the walked batch to the workers (they describe its files when
    // listed without facts, read first bytes, then whole contents), then,
    // once enough batches are ahead of it (all of them at the end), offers
    // the oldest one when it is read.
    void Cycle(bool last = false)
    {
        if (walking && !walking->files.empty() && !run.StopRequested()) {
            ContentBatch& b = *walking;
            b.phases = {
                // Counted when the workers take the batch up, after every
                // batch before it: the planner's view of them is complete.
                // By stretches of files: with cold caches their first
                // blocks are asked for together before each is described.
                {[this, &b] {
                     // A first batch the store may know is described by statx alone.
                     b.readFirstBytes =
                         planner.ReadFirstBytesEarly() && !(b.serial == 1 && b.store && b.store->Size() > 0);
                     return (b.files.size() + FirstBlocks::kMaxFiles - 1) / FirstBlocks::kMaxFiles;
                 },
                 [this, &b](size_t stretch) {
                     const size_t first = stretch * FirstBlocks::kMaxFiles;
                     const size_t end = std::min(first + FirstBlocks::kMaxFiles, b.files.size());
                     if (b.readFirstBytes && pool->Cold()) {
                         FirstBlocks blocks;
                         for (size_t i = first; i < end; ++i)
                             if (!b.files[i].entry.factsKnown)
                                 blocks.Add(b.files[i].entry.folderFd, b.files[i].entry.name.c_str());
                         blocks.Read();
                     }
                     for (size_t i = first; i < end; ++i)
                         b.Describe(i, [this] { return pool->Stopping(); });
                 },
                 [this, &b] { planner.PlanPrefixes(b); }},
                {[&b] { return b.prefixReads.size(); }, [this, &b](size_t i) { ReadOne(b, b.prefixReads[i]); },
                 [this, &b] { planner.PlanFulls(b); }},
                {[&b] { return b.fullReads.size(); }, [this, &b](size_t i) { ReadOne(b, b.fullReads[i]); }, nullptr},
            };
            b.store = Store();
            pool->Start(b.phases);
            reading.push_back(std::move(walking));
        }
        walking.reset();
        while (reading.size() > (last ? 0 : kBatchesAhead)) {
            const bool finished = pool->Wait(&run);
            std::unique_ptr<ContentBatch> read = std::move(reading.front());
            reading.pop_front();
            for (const std::vector<ReadJob>* jobs : {&read->prefixReads, &read->fullReads})
                for (size_t j = 0; j < jobs->size(); ++j) {
                    if (const size_t ahead = j + kPrefetchAhead; ahead < jobs->size())
                        checksums.Prefetch(FileId{(*jobs)[ahead].device, (*jobs)[ahead].inode});
                    const ReadJob& job = (*jobs)[j];
                    checksums.Store(FileId{job.device, job.inode}, job.full, job.size, job.outcome, job.key, job.error);
                    Remember(*read, job);
                }
            if (store)
                for (const ContentBatch::File& f : read->files)
                    if (!f.gone && f.stored < 0 && f.prefixOutcome == ReadOutcome::Done)
                        store->Remember(FileId{f.entry.device, f.entry.inode},
                                        FileStamp{f.entry.size, f.entry.modified, f.entry.changed}, -1,
                                        read->folders[f.folder], false, f.prefixKey);
            if (finished)
                OfferBatch(*read);
        }
    }

    void ReadOne(const ContentBatch& b, ReadJob& job)
    {
        if (job.outcome != ReadOutcome::Stopped)
            return; // read (or recalled) while its file was described
        if (job.full && job.stored >= 0 && b.store->HasWhole(job.stored)) {
            job.key = b.store->Whole(job.stored);
            job.outcome = ReadOutcome::Done;
            return;
        }
        ReadJobKey(job, [this] { return pool->Stopping(); });
    }

    // The files of a read batch in list order; their keys are known.
    void OfferBatch(const ContentBatch& b)
    {
        // The tables a file's matching looks into, loaded a few files ahead.
        auto prefetch = [&](size_t i) {
            if (i >= b.files.size() || b.files[i].gone)
                return;
            const ScanEntry& e = b.files[i].entry;
            const FileId id{e.device, e.inode};
            collected.prefetch(id);
            bySize.prefetch(e.size);
            checksums.Prefetch(id);
        };
        for (size_t i = 0; i < kPrefetchAhead; ++i)
            prefetch(i);
        for (size_t i = 0; i < b.files.size(); ++i) {
            const ContentBatch::File& f = b.files[i];
            prefetch(i + kPrefetchAhead);
            run.ProcessPendingMessages();
            if (run.StopRequested())
                break;
            if (f.gone)
                continue; // gone since it was listed
            const std::string& folder = b.folders[f.folder];
            if (!MatchContent(folder, f.entry))
                AddContent(folder, f.entry);
        }
    }

    void Drain()
    {
        Cycle(true); // the last batch goes to the workers, and all are offered
        // Pruning needs the whole walk. Closed here, not with the indexes on
        // another thread: the store is free for the next scan once this one
        // has ended.
        if (Store())
            store->Save(list.roots, !run.StopRequested());
        store.reset();
    }

    void AddSimilar(const std::string& folder, const ScanEntry& e)
    {
        GroupIndex index = GroupIndex(list.similar.size());
        TSearchSimilar g = GroupOf<TSearchSimilar>(folder, e);
        g.firstSize = e.size;
        g.members.push_back(
            {e.name, g.folder, 100.0, e.size, e.modified, e.created, list.devices.Number(e.device), e.inode});
        list.similar.push_back(std::move(g));
        std::string prepared = PrepareSimilarName(e.name, keepExtension);
        if (nameSimilarity && threshold >= 100)
            byPreparedName[prepared].push_back(index);
        if (nameSimilarity && threshold < 100) {
            headSorted.push_back(SortedBytes(prepared));
            if (similarNames)
                similarNames->Add(index, prepared);
        } else if (page.sameSize)
            bySimilarSize[e.size].push_back(index);
        headNames.push_back(std::move(prepared));
    }
};

CandidateMatcher::CandidateMatcher(SessionState& state, const CriteriaPage& page, RunControl& run)
    : impl_(std::make_unique<Impl>(state, page, run))
{
}

CandidateMatcher::~CandidateMatcher()
{
    // A large scan's indexes take a noticeable time to give back; that
    // happens on another thread, so the result shows at once. Nothing in
    // them refers to the session.
    static JobThread disposal;
    Impl* impl = impl_.release();
    disposal.Queue([impl] { delete impl; });
}

bool CandidateMatcher::MatchCandidate(const std::string& folder, const ScanEntry& listed)
{
    // Only same-name groups take a file whose facts are still to be fetched.
    ScanEntry completed;
    if (impl_->scanCase != 1 && !listed.factsKnown && !Impl::Complete(folder, listed, completed))
        return true; // gone since it was listed
    const ScanEntry& entry = listed.factsKnown || impl_->scanCase == 1 ? listed : completed;
    // A second name of a file already taken (a hard link) is no copy of it.
    // Same name and same content check within their groups.
    if ((impl_->scanCase == 3 || impl_->scanCase == 4) && entry.links != 1 &&
        !impl_->linked.insert(FileId{entry.device, entry.inode}).second)
        return true;
    switch (impl_->scanCase) {
    case 1: return impl_->MatchName(folder, entry);
    case 2: return impl_->MatchContent(folder, entry);
    case 3: return impl_->MatchTitle(folder, entry);
    case 4: return impl_->MatchSimilar(folder, entry);
    default: return false;
    }
}

void CandidateMatcher::AddCandidate(const std::string& folder, const ScanEntry& listed)
{
    ScanEntry completed;
    if (impl_->scanCase != 1 && !listed.factsKnown && !Impl::Complete(folder, listed, completed))
        return;
    const ScanEntry& entry = listed.factsKnown || impl_->scanCase == 1 ? listed : completed;
    switch (impl_->scanCase) {
    case 1: impl_->AddName(folder, entry); break;
    case 2: impl_->AddContent(folder, entry); break;
    case 3: impl_->AddTitle(folder, entry); break;
    case 4: impl_->AddSimilar(folder, entry); break;
    default: break;
    }
}

void CandidateMatcher::Prefetch(std::string_view name) const
{
    if (impl_->scanCase == 1)
        impl_->byName.Prefetch(NameIndex::Hash(name));
}

void CandidateMatcher::Queue(const std::string& folder, const ScanEntry& entry)
{
    if (impl_->pool)
        impl_->Queue(folder, entry);
    else
        Offer(folder, entry);
}

void CandidateMatcher::Drain()
{
    if (impl_->pool)
        impl_->Drain();
    impl_->FinishNames();
}

void CandidateMatcher::WaitWhilePaused()
{
    RunControl& run = impl_->run;
    if (!impl_->pool || run.State().PauseState != psPaused)
        return run.WaitWhilePaused();
    impl_->pool->SetPaused(true);
    run.WaitWhilePaused();
    impl_->pool->SetPaused(false);
}

const ChecksumCache& CandidateMatcher::Checksums() const { return impl_->checksums; }

} // namespace kvl
