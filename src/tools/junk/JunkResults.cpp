/*
 * Holds the junk scan's found files and shows them to the result list as one "Junk Files" header
 * row followed by one member row per file. Add stores each file with indexes into a folder table,
 * a device table, a root list and a browser profile list, and the row methods turn those indexes
 * back into paths, identities and removal holds. SetCategories keeps the run's categories and
 * environment so that BeforeFileRemoval can empty the trashes when category 3 was ticked.
 */
#include "tools/junk/JunkResults.h"

#include "core/ScanCodes.h"
#include "core/SessionState.h"
#include "core/TextHelpers.h"
#include "tools/junk/JunkTrash.h"

#include <algorithm>

namespace kvl {

namespace {
// The scan case number this source passes to the shared summary, export and log code helpers.
constexpr int kJunkScanCase = 10;
} // namespace

// Returned by RemovalHold as the row's failure reason.
const char* const kBrowserRunningReason = "the browser is running: close it, then clean again";

void JunkResults::SetCategories(std::vector<int> categories, JunkEnvironment env)
{
    categories_ = std::move(categories);
    env_ = std::move(env);
}

void JunkResults::Add(const std::string& folder, const ScanEntry& entry, const std::string& root,
                      const BrowserProfile& browser)
{
    JunkFile f;
    f.file.name = entry.name;
    f.file.folder = folders_.Intern(folder);
    f.file.size = entry.size;
    f.file.modified = entry.modified;
    f.file.created = entry.created;
    f.file.device = devices_.Number(entry.device);
    f.file.inode = entry.inode;
    // Few roots and browsers per run: a short search each.
    auto r = std::find(roots_.begin(), roots_.end(), root);
    // The index is taken before any push_back, so a new root gets the old size, which is where
    // push_back puts it: with two roots known, a third gets index 2.
    f.root = uint32_t(r - roots_.begin());
    if (r == roots_.end())
        roots_.push_back(root);
    if (browser.kind != BrowserKind::None) {
        auto b = std::find(browsers_.begin(), browsers_.end(), browser);
        // A file with no browser keeps -1, which RemovalHold reads as no lock to check.
        f.browser = int32_t(b - browsers_.begin());
        if (b == browsers_.end())
            browsers_.push_back(browser);
    }
    files_.push_back(std::move(f));
}

std::string JunkResults::PathOf(size_t index) const
{
    const JunkFile& f = files_[index];
    return folders_.Path(f.file.folder) + f.file.name;
}

// Categories and environment are kept; the scan sets them again right after clearing.
void JunkResults::Clear()
{
    files_.clear();
    folders_.Clear();
    devices_.Clear();
    roots_.clear();
    browsers_.clear();
}

ResultCounts JunkResults::FillRows(ResultRowList& rows) const
{
    ResultCounts counts;
    rows.clear();
    if (files_.empty())
        return counts;
    // One extra slot for the header row.
    rows.reserve(files_.size() + 1);
    // The header's Member value is never used to index files_; only rkMember rows are looked up.
    rows.push_back({0, 0, 0, false, rkHeader});
    for (size_t i = 0; i < files_.size(); ++i) {
        rows.push_back({0, uint32_t(i), 0, false, rkMember});
        counts.totalSize += files_[i].file.size;
    }
    // No group count is set, since the single group is not numbered.
    counts.members = int64_t(files_.size());
    return counts;
}

ColumnSpecs JunkResults::Columns() const
{
    constexpr ColumnAlign L = ColumnAlign::Left, C = ColumnAlign::Center;
    return {{"Name and Path", L, 355},
            {"File Size", C, 55},
            {"Modified", C, 105},
            {"Created", C, 115},
            {"ResultFlag", C, 0}};
}

// Shares the file scan's sort key in the session state, although Sort does nothing here.
uint8_t& JunkResults::SortKey(SessionState& state) const { return state.FileSortKey; }

const JunkFile* JunkResults::MemberOf(const ResultRow& row) const
{
    // The bounds check makes a row left over from before a Clear give nullptr instead of reading
    // past files_.
    return row.RowKind == rkMember && row.Member < files_.size() ? &files_[row.Member] : nullptr;
}

std::vector<std::string> JunkResults::Cells(const ResultRow& row) const
{
    if (row.RowKind == rkHeader)
        return {"Junk Files", FormatText("%zu ", files_.size()) + " files", "", "", "0", "0"};
    const JunkFile* f = MemberOf(row);
    if (!f)
        return {};
    return {
        ItemPath(row), SizeText(f->file.size), DateTimeText(f->file.modified), DateTimeText(f->file.created), "0", "1"};
}

std::string JunkResults::ItemPath(const ResultRow& row) const
{
    const JunkFile* f = MemberOf(row);
    return f ? folders_.Path(f->file.folder) + f->file.name : std::string();
}

bool JunkResults::ItemIdentity(const ResultRow& row, FileIdentity& identity) const
{
    const JunkFile* f = MemberOf(row);
    // An inode of 0 gives nothing to match the file on disk against, so no identity is given.
    if (!f || f->file.inode == 0)
        return false;
    // Valid because Add always pushes a new root before storing its index.
    identity.root = roots_[f->root];
    identity.device = devices_.Device(f->file.device);
    identity.inode = f->file.inode;
    identity.size = f->file.size;
    identity.modified = f->file.modified;
    return true;
}

std::string JunkResults::RemovalHold(const ResultRow& row) const
{
    const JunkFile* f = MemberOf(row);
    // The lock is checked at removal time, not at scan time, so a browser started after the scan
    // still holds its rows back.
    if (f && f->browser >= 0 && BrowserRunning(browsers_[size_t(f->browser)]))
        return kBrowserRunningReason;
    return {};
}

// Runs before the ticked rows are removed; the counts EmptyUserTrashes returns are not kept.
void JunkResults::BeforeFileRemoval()
{
    // Categories 1 and 4 share their folders with other programs and users:
    // they are cleaned only through their ticked rows, like 2, 5 and 6.
    if (std::find(categories_.begin(), categories_.end(), int(jcRecycleBin)) != categories_.end())
        EmptyUserTrashes(env_);
}

std::string JunkResults::SummaryText(const ResultCounts& counts) const
{
    return ResultSummaryText(soJunk, kJunkScanCase, counts);
}

ExportValues JunkResults::Export(DateTime today) const { return ExportValuesOf(soJunk, kJunkScanCase, today); }

int JunkResults::LogObjectCode() const { return ScanLogObjectCode(soJunk, kJunkScanCase); }

int JunkResults::LogCaseCode() const { return ScanLogCaseCode(kJunkScanCase); }

LogDetailsWriter JunkResults::LogDetails(const ResultRowList&) const
{
    return [](ILogKeys&) {}; // junk runs write no scan log
}

JunkResults& UseJunkResults(SessionState& state)
{
    // The cast gives nullptr both when no results are held and when they belong to another tool.
    auto* junk = dynamic_cast<JunkResults*>(state.Results.get());
    if (!junk) {
        // Replacing the pointer destroys the other tool's results.
        state.Results = std::make_unique<JunkResults>();
        junk = static_cast<JunkResults*>(state.Results.get());
    }
    return *junk;
}

const JunkResults* JunkResultsOf(const SessionState& state)
{
    // nullptr when no results are held or they belong to another tool.
    return dynamic_cast<const JunkResults*>(state.Results.get());
}

} // namespace kvl
