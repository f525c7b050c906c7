/*
 * Builds the file scan's result source from logged file groups. Fill writes each group into the
 * candidate list matching the scan case (1 same name, 2 same content, 3 same title, otherwise
 * similar), interns folders, counts groups of two or more, and frees each logged member list after
 * copying it. ReopenedFileResults overrides ItemIdentity so that a row yields an identity only
 * while the file on disk has the logged size and modification second.
 */
#include "history/ReopenedFiles.h"

#include "results/VerifiedFile.h"
#include "scan/FileResults.h"

namespace kvl {

namespace {

class ReopenedFileResults : public FileResults {
public:
    using FileResults::FileResults;

    // What the file is now, when it is still the one logged.
    bool ItemIdentity(const ResultRow& row, FileIdentity& identity) const override
    {
        if (row.RowKind != rkMember)
            return false;
        int64_t size = 0;
        DateTime modified = 0;
        // Case 4 keeps its records in the similar-record form; every other case uses the plain
        // record.
        if (ScanCase() == 4) {
            const TSearchSimilarResult r = SimilarRecord(row);
            size = r.Size;
            modified = r.Modified;
        } else {
            const TSearchResult r = Record(row);
            size = r.Size;
            modified = r.Modified;
        }
        const std::string path = ItemPath(row);
        // Only absolute paths are checked; anything else has no identity.
        if (path.empty() || path.front() != '/')
            return false;
        FileIdentity now = IdentityNow(path, {});
        // Both times are truncated to whole kSecond units, so 5700000000 and 5200000000 both
        // become 5 and match.
        constexpr DateTime kSecond = 1000000000;
        // An inode of 0 counts as not found.
        if (now.inode == 0 || now.size != size || now.modified / kSecond != modified / kSecond)
            return false;
        identity = now;
        return true;
    }
};

// path split after its last "/".
void Split(std::string_view path, std::string_view& folder, std::string_view& name)
{
    // "/a/b.txt" gives folder "/a/" (slash kept) and name "b.txt"; without a slash the folder is
    // empty and the name is the whole path.
    const size_t slash = path.rfind('/');
    folder = slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
    name = slash == std::string_view::npos ? path : path.substr(slash + 1);
}

template <class Group>
void SetHead(CandidateList& c, Group& group, const std::string& title)
{
    std::string_view folder, name;
    Split(title, folder, name);
    group.name = name;
    group.folder = c.folders.Intern(folder);
}

template <class Member>
void SetMember(CandidateList& c, Member& member, const LoggedFile& f)
{
    std::string_view folder, name;
    Split(f.path, folder, name);
    member.name = name;
    member.folder = c.folders.Intern(folder);
    member.size = f.size;
    member.modified = f.modified;
    member.created = f.created;
}

void Fill(CandidateList& c, int scanCase, std::vector<LoggedGroup<LoggedFile>>& groups)
{
    for (LoggedGroup<LoggedFile>& lg : groups) {
        switch (scanCase) {
        case 1: {
            TSearchStat& g = c.sameName.emplace_back();
            g.name = lg.name;
            for (const LoggedFile& f : lg.members)
                g.members.push_back({f.size, f.modified, f.created, c.folders.Intern(f.path), 0, 0});
            break;
        }
        case 2:
        case 3: {
            auto fill = [&](auto& g) {
                SetHead(c, g, lg.name);
                for (const LoggedFile& f : lg.members) {
                    SetMember(c, g.members.emplace_back(), f);
                    g.totalSize += f.size;
                }
                // The group header takes its size and time from the first member.
                if (!lg.members.empty()) {
                    g.size = lg.members.front().size;
                    g.modified = lg.members.front().modified;
                }
            };
            if (scanCase == 2)
                fill(c.sameContent.emplace_back());
            else
                fill(c.sameTitle.emplace_back());
            break;
        }
        default: {
            TSearchSimilar& g = c.similar.emplace_back();
            SetHead(c, g, lg.name);
            for (const LoggedFile& f : lg.members) {
                TScanResultSimilar& m = g.members.emplace_back();
                SetMember(c, m, f);
                m.similarity = f.similarity;
            }
            if (!lg.members.empty()) {
                // The similar header keeps size as a double and also as an integer in firstSize.
                g.size = double(lg.members.front().size);
                g.firstSize = lg.members.front().size;
                g.modified = lg.members.front().modified;
            }
            break;
        }
        }
        // Only groups with at least two members count as duplicates.
        if (lg.members.size() >= 2) {
            ++c.duplicateGroups;
            c.filesInDuplicateGroups += int64_t(lg.members.size());
        }
        // Swapping with an empty vector releases the capacity as well, which clear alone would
        // keep.
        std::vector<LoggedFile>().swap(lg.members); // what is kept goes
    }
}

} // namespace

std::unique_ptr<IResultSource> MakeReopenedFiles(int tool, int scanCase, std::vector<LoggedGroup<LoggedFile>>&& groups)
{
    // The inherited FileResults constructor is used; Fill then writes straight into its candidate
    // list.
    auto source = std::make_unique<ReopenedFileResults>(tool, int16_t(scanCase));
    Fill(source->Candidates(), scanCase, groups);
    return source;
}

} // namespace kvl
