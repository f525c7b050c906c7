/*
 * Maps the shared ScanObject and ScanCase numbers to what the scan log, the export and the summary
 * line show. Cases 7 to 9 are the contact cases: for the Outlook object they turn the log object
 * code into 201, and they turn the export and summary words to contacts. ExportValuesOf starts
 * from the ExportValues defaults and overrides only what each object needs.
 */
#include "core/ScanCodes.h"

#include "core/SessionState.h"
#include "core/TextHelpers.h"

#include <algorithm>
#include <iterator>

namespace kvl {

namespace {

// Cases 7, 8 and 9 (same name, nickname, email) mark a contacts run.
bool IsContactCase(int scanCase) { return scanCase >= 7 && scanCase <= 9; }

} // namespace

int ScanLogObjectCode(int scanObject, int scanCase)
{
    // Only an Outlook run of a contact case gets its own code: object 2 with case 8 logs 201,
    // while case 5 logs 2.
    if (scanObject == soOutlook && IsContactCase(scanCase))
        return 201;
    return scanObject;
}

int ScanLogCaseCode(int scanCase)
{
    // Case 10 and any unlisted case fall to 0; case 13, for example, counts as content and gives
    // 3.
    switch (scanCase) {
    case 1:
    case 5:
    case 7:
    case 12: return 1;
    case 3:
    case 8: return 2;
    case 2:
    case 6:
    case 9:
    case 13: return 3;
    case 4: return 4;
    default: return 0;
    }
}

std::string ScanModeText(int scanCase)
{
    switch (scanCase) {
    case 1: return "Scan for same name";
    case 2: return "Scan for same byte";
    case 3: return "Scan for same title";
    case 4: return "Scan for similar";
    case 5: return "Scan for same subject";
    case 6: return "Scan for same content";
    case 7: return "Scan for same name";
    case 8: return "Scan for same nickname";
    case 9: return "Scan for same email";
    case 10: return "Custom Junk File Type";
    case 12: return "Scan for Bookmark name";
    case 13: return "Scan for Bookmark URL";
    default: return "none";
    }
}

std::string ExportDefaultName(int scanObject, int scanCase, DateTime today)
{
    (void)scanCase;
    std::string date = FormatDateTime("yyyymmdd", today);
    switch (scanObject) {
    case soOutlook: return "DuplicateEmail_" + date;
    case soJunk: return "JunkFile_" + date;
    case soBookmark: return "Bookmark_" + date;
    default: return "DuplicateFile_" + date;
    }
}

ExportValues ExportValuesOf(int scanObject, int scanCase, DateTime today)
{
    ExportValues words;
    words.modeText = ScanModeText(scanCase);
    words.defaultName = ExportDefaultName(scanObject, scanCase, today);
    words.kindWord = "files";
    switch (scanObject) {
    case soMusic:
        words.title = "List of Duplicate Music";
        words.kindWord = "songs";
        break;
    case soPicture:
        words.title = "List of Duplicate Pictures";
        words.thumbnails = true;
        break;
    case soOutlook:
        // Captions are not linked, since the rows are mails or contacts and not files.
        words.title = IsContactCase(scanCase) ? "List of Duplicate Contacts" : "List of Duplicate Mails";
        words.kindWord = IsContactCase(scanCase) ? "contacts" : "mails";
        words.captionLinks = false;
        break;
    case soJunk:
        words.title = "List of Junk Files";
        words.listsOriginals = false;
        break;
    case soBookmark: {
        words.title = "List of Bookmark";
        words.kindWord = "items";
        // Case 12 copies 24,8,8,30,6 over the default widths; any other bookmark case copies
        // 50,8,8,24,6.
        const bool byName = scanCase == 12;
        const int widths[5] = {byName ? 24 : 50, 8, 8, byName ? 30 : 24, 6};
        std::copy(std::begin(widths), std::end(widths), words.widths);
        break;
    }
    default: words.title = "List of Duplicate Files"; break;
    }
    return words;
}

std::string ResultSummaryText(int scanObject, int scanCase, const ResultCounts& counts)
{
    // Cast to long long so that the values match the %lld formats on every platform.
    const auto groups = static_cast<long long>(counts.groups);
    const auto members = static_cast<long long>(counts.members);
    const std::string size = SizeText(counts.totalSize);
    if (scanObject == soJunk)
        return FormatText("%lld junk files have been found, ", members) + size + " are contained within.";
    if (scanObject == soBookmark)
        return FormatText("%lld duplicate groups found where %lld Bookmarks.", groups, members);
    const char* kind = "Files";
    // The kind is chosen by case alone, so cases 5 and 6 read Emails whatever the object.
    if (scanCase == 5 || scanCase == 6)
        kind = "Emails";
    else if (IsContactCase(scanCase))
        kind = "Contacts";
    return FormatText("%lld duplicate groups found where %lld %s, ", groups, members, kind) + size +
           " are contained within.";
}

} // namespace kvl
