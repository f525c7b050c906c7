/*
 * Turns a scan log into what the main window needs to show it again. ReopenTargetOf maps the log's
 * object and case codes to a tool, radio buttons and a ScanCase. ReopenScanLogText reads the log
 * with ReadScanLog, builds header and member rows, and moves the parsed groups into a result
 * source. ReopenScanLog adds reading the file, and ApplyReopenedScan moves a loaded result into
 * the SessionState, which empties the ReopenedScan.
 */
#include "history/ScanReopen.h"

#include "common/AtomicFile.h"
#include "core/TextHelpers.h"
#include "history/ReopenSources.h"
#include "history/ReopenedFiles.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace kvl {

ReopenTarget ReopenTargetOf(int objectCode, int caseCode)
{
    ReopenTarget t;
    switch (objectCode) {
    case 1:
    case 3:
    case 4: {
        t.tool = objectCode == 1 ? soBasic : objectCode == 3 ? soMusic : soPicture;
        const std::string suffix = objectCode == 1 ? "" : objectCode == 3 ? "_Music" : "_Photo";
        struct Mode {
            int caseCode;
            const char* radio;
            int16_t scanCase;
        };
        // Case codes map to ScanCase 1->1, 2->3, 3->2 and 4->4, the same swap as FileScanCase. For
        // example object 3 with case 2 checks rbScanTitle_Music with ScanCase 3, while object 1
        // with case 2 matches no mode, so it gets no radio and ScanCase -1.
        static const Mode modes[] = {{1, "rbScanFileName", 1},
                                     {2, "rbScanTitle", 3},
                                     {3, "rbScanFileBye", 2},
                                     {4, "rbScanSimilar", 4}};
        for (const Mode& m : modes) {
            // Only the Music page has a song title mode; the Basic page's similar mode is by name.
            if (m.caseCode != caseCode || (caseCode == 2 && objectCode != 3))
                continue;
            t.radios.push_back(m.radio + suffix);
            t.scanCase = m.scanCase;
        }
        break;
    }
    case 2:
    case 201: {
        t.tool = soOutlook;
        t.radios.push_back(objectCode == 2 ? "rbEmail" : "rbLinkman");
        t.scanCase = objectCode == 2 ? 5 : 7;
        // The object radio always comes first; case 2 adds a radio only for contacts, and cases
        // other than 1 to 3 add none.
        if (caseCode == 1)
            t.radios.push_back("rbScanSubject");
        else if (caseCode == 2 && objectCode == 201)
            t.radios.push_back("rbScanNick");
        else if (caseCode == 3)
            t.radios.push_back("rbScanContent");
        break;
    }
    case 9:
        t.tool = soBookmark;
        // Cases other than 1 and 3 leave no radio and ScanCase -1.
        if (caseCode == 1 || caseCode == 3) {
            t.radios.push_back(caseCode == 1 ? "rbBMName" : "rbBMUrl");
            t.scanCase = caseCode == 1 ? 12 : 13;
        }
        break;
    default: break;
    }
    return t;
}

namespace {

// The session's ScanCase a file log's case code was written from.
int16_t FileScanCase(int caseCode) { return caseCode == 2 ? 3 : caseCode == 3 ? 2 : int16_t(caseCode); }

// Rows in log order: each group's header and members, with the group
// number the log gave it. Groups that came back without members are left out.
template <class Group>
void AddRows(const std::vector<Group>& groups, ResultRowList& rows)
{
    // The row count is summed first, so rows is allocated once.
    size_t total = 0;
    for (const Group& g : groups)
        total += g.members.empty() ? 0 : 1 + g.members.size();
    rows.reserve(total);
    // gi indexes groups itself, empty groups included, so the rows keep pointing at the right
    // group in the source built from this same vector.
    for (size_t gi = 0; gi < groups.size(); ++gi) {
        const Group& g = groups[gi];
        if (g.members.empty())
            continue;
        rows.push_back({uint32_t(gi), 0, g.groupId, false, rkHeader});
        for (size_t mi = 0; mi < g.members.size(); ++mi)
            rows.push_back({uint32_t(gi), uint32_t(mi), g.groupId, false, rkMember});
    }
}

// A side tool's rows in its own source.
template <class Member>
void TakeRows(ReopenedScan& scan, std::vector<LoggedGroup<Member>>& groups, int32_t tool, int16_t scanCase)
{
    scan.tool = tool;
    scan.scanCase = scanCase;
    // The rows must be made before the groups are moved into the source.
    AddRows(groups, scan.rows);
    scan.source = MakeReopenedSource(std::move(groups), scanCase);
}

} // namespace

ReopenedScan ReopenScanLogText(std::string_view text, const std::function<void(int64_t)>& progress)
{
    ScanLogContent log = ReadScanLog(text, progress);
    ReopenedScan scan;
    scan.objectCode = log.objectCode;
    scan.caseCode = log.caseCode;
    scan.groupCount = log.groupCount;
    scan.unitCount = log.unitCount;
    scan.target = ReopenTargetOf(log.objectCode, log.caseCode);
    // With no groups or units, loaded stays false and no rows or source are made.
    if (log.groupCount <= 0 || log.unitCount <= 0)
        return scan;
    scan.loaded = true;
    // Example: 3 groups over 10 units of object 1 give "3 duplicate groups found where 10 Files
    // are contained within."
    scan.statusText = FormatText("%d duplicate groups found where %d ", log.groupCount, log.unitCount) +
                      LoggedItemWord(log.objectCode) + " are contained within.";
    const int32_t tool = scan.target.tool;
    switch (log.kind) {
    case LoggedKind::Files:
    case LoggedKind::SimilarFiles:
        // A file log keeps Music or Picture from the target; any other tool, 0 for an unknown
        // object included, reads as Basic.
        scan.tool = tool == soMusic || tool == soPicture ? tool : soBasic;
        scan.scanCase = FileScanCase(log.caseCode);
        AddRows(log.files, scan.rows);
        scan.source = MakeReopenedFiles(scan.tool, scan.scanCase, std::move(log.files));
        break;
    // The log's case code says which mode wrote it, so a log written again says the same.
    case LoggedKind::Mails: TakeRows(scan, log.mails, soOutlook, log.caseCode == 3 ? 6 : 5); break;
    case LoggedKind::Contacts:
        TakeRows(scan, log.contacts, soOutlook, log.caseCode == 2 ? 8 : log.caseCode == 3 ? 9 : 7);
        break;
    case LoggedKind::Bookmarks:
        // Bookmark cases with no target ScanCase read as 12.
        TakeRows(scan, log.bookmarks, soBookmark, scan.target.scanCase > 0 ? scan.target.scanCase : 12);
        break;
    default: break; // a case no row type is read for: the tool switches, no rows come
    }
    return scan;
}

bool ReopenScanLog(const std::string& path, ReopenedScan& scan, std::string& error,
                   const std::function<void(int64_t)>& progress)
{
    std::string text;
    if (!ReadWholeFile(path, text)) {
        struct stat st { };
        // When stat fails the error is its errno text; when stat succeeds but reading fails, the
        // path is taken as not a regular file.
        error = ::stat(path.c_str(), &st) != 0 ? std::strerror(errno) : "not a regular file";
        return false;
    }
    scan = ReopenScanLogText(text, progress);
    return true;
}

void ApplyReopenedScan(SessionState& state, ReopenedScan& scan)
{
    if (!scan.loaded)
        return;
    // Tool 0 leaves ScanObject as it is, and ScanCase -1 leaves ScanCase as it is.
    if (scan.target.tool != 0)
        state.ScanObject = scan.target.tool;
    if (scan.target.scanCase >= 0)
        state.ScanCase = scan.target.scanCase;
    // The selection count is reset because the rows it counted are replaced; after the moves, scan
    // holds neither rows nor a source.
    state.SelectedCount = 0;
    state.ResultRows = std::move(scan.rows);
    state.Results = std::move(scan.source);
}

} // namespace kvl
