/*
 * Maps a tool id, one of the so* constants, to the setup of the main window: which criteria page,
 * which panels, the result columns and the texts of the scanning and finish pages. ToolSetupOf
 * starts from ToolSetup's defaults and overrides only what each tool needs, and file-based tools
 * take their columns from FileResultColumns. ResetFinishTextsOf writes fresh zero-count finish
 * lines. AdjustColumnsToScanCase rewrites the captions and widths of the first four columns for a
 * given scan case. ColumnWidthSum adds up widths over an inclusive range of columns.
 */
#include "app/ToolSetup.h"

#include "core/SessionState.h"
#include "scan/FileResults.h"
#include "tools/bookmarks/BookmarkResults.h"

namespace kvl {

namespace {

// Short aliases keep the column tables below on a few lines.
constexpr ColumnAlign L = ColumnAlign::Left;
constexpr ColumnAlign C = ColumnAlign::Center;

} // namespace

int CriteriaPageOf(int32_t tool)
{
    switch (tool) {
    case soOutlook: return piOutlook;
    case soMusic: return piMusic;
    case soPicture: return piPhoto;
    case soPulverizer: return piPulverizer;
    case soSync: return piSync;
    case soExcel: return piExcel;
    case soJunk: return piJunk;
    case soBookmark: return piBookmark;
    // Any tool not listed here, soBasic among them, gets the basic criteria page.
    default: return piBasic;
    }
}

bool UsesDrivePanel(int32_t tool) { return tool == soBasic || tool == soMusic || tool == soPicture || tool == soJunk; }

ToolSetup ToolSetupOf(int32_t tool)
{
    ToolSetup s;
    s.page = CriteriaPageOf(tool);
    s.drivePanel = UsesDrivePanel(tool);
    // Deletion options show exactly when the drive panel does.
    s.deletionOptions = s.drivePanel;
    // Both counters depend on the numeric order of the so* constants: a tool from soPulverizer to
    // soExcel inclusive hides the files count, and one from soPulverizer to soJunk inclusive hides
    // the groups count.
    s.filesInGroupsVisible = tool < soPulverizer || tool > soExcel;
    s.groupsFoundVisible = tool < soPulverizer || tool > soJunk;

    switch (tool) {
    case soBasic:
        s.columns = FileResultColumns(tool);
        s.scanCase = 1;
        break;
    case soOutlook:
        // Columns of width 0 take no space on screen but still have a place in the column list.
        s.columns = {{"Subject", L, 310}, {"Size", C, 65},      {"Received", C, 105}, {"From", C, 105},
                     {"Group", C, 45},    {"ResultFlag", C, 0}, {"EntryID", C, 0}};
        s.scanCase = 5;
        s.resultBottomHeight = 80;
        s.resultHint = "Please take caution before you delete the duplicate emails.";
        s.finishColumn = "Email";
        s.filesInGroups = "Emails in duplicate groups:";
        s.foundLine = "0 emails have been found. 0 emails were selected for deletion.";
        s.successLine = "0 emails have been deleted successfully.";
        s.failLine = "Fail to delete 0 emails.";
        // "\r" separates the lines of these texts.
        s.note = "* Double click to open  your specified email\r"
                 "* The selected duplicate mails are older than the unselected one";
        s.resultContextMenu = false;
        break;
    case soMusic:
        s.columns = FileResultColumns(tool);
        s.scanCase = 1;
        break;
    case soPicture:
        s.columns = FileResultColumns(tool);
        s.scanCase = 1;
        s.note = "* Double click to open  your specified picture\r"
                 "* The selected duplicate pictures are older than the unselected one";
        break;
    case soPulverizer:
        s.eraseHint = "Pulverizer can completely erase the selected files and file folders. It's beyond "
                      "retrieve even with file recovery programs.\rSo please exercise extreme caution when "
                      "applying this function and avoid unwanted lose.";
        s.scanningTitle = "Erasing in process";
        s.foundLine = "0 items have been found. 0 items were selected for erasion.";
        s.successLine = "0 items have been erased successfully.";
        s.failLine = "Fail to erase 0 items.";
        break;
    // The sync tool keeps every default apart from its criteria page and panel flags.
    case soSync: break;
    case soExcel:
        s.excelTitle = "Excel Duplicate Finder can scan duplicate content of selected Excel list.\rPlease "
                       "select the Excel file you want to scan, choose the Field as the scan condition and "
                       "click \"Scan Now\" button.";
        s.finishColumn = "Record";
        s.foundLine = "0 records have been found. 0 records were selected for deletion.";
        s.successLine = "0 records have been deleted successfully.";
        s.failLine = "Fail to delete 0 records.";
        s.filesInGroups = "Records in duplicate groups:";
        break;
    case soJunk:
        s.columns = {{"Name and Path", L, 355},
                     {"File Size", C, 55},
                     {"Modified", C, 105},
                     {"Created", C, 105},
                     {"ResultFlag", C, 0}};
        s.filesInGroups = "Junk Files Number:";
        s.note = "* Double click to open  your specified file\r";
        s.finishColumn = "File";
        s.resultHint = "Please take caution before you delete the junk files.";
        s.selectAll = "Select All Junk Files";
        break;
    case soBookmark:
        s.columns = BookmarkResultColumns();
        s.resultBottomHeight = 80;
        s.bookmarkTitle = "Bookmark Cleaner scan and clean duplicate bookmarks of browsers. \rSupport Internet "
                          "Explorer, Firefox, Opera, Chrome, Maxthon and many other mainstream browser "
                          "bookmarks.";
        s.finishColumn = "Bookmark";
        s.foundLine = "0 bookmarks have been found. 0 bookmarks were selected for deletion.";
        s.successLine = "0 bookmarks have been deleted successfully.";
        s.failLine = "Fail to delete 0 bookmarks.";
        s.filesInGroups = "bookmarks in duplicate groups:";
        s.resultHint = "Please take caution before you delete the duplicate bookmarks.";
        s.note = "* Make sure that you want to delete the bookmark, delete will not be able to resume.";
        s.resultContextMenu = false;
        break;
    // Unknown tools get the defaults together with the basic criteria page.
    default: break;
    }
    return s;
}

// Tools not listed here, such as Sync and Excel, return false and leave texts untouched.
bool ResetFinishTextsOf(int32_t tool, FinishTexts& texts)
{
    const char* unit = nullptr;
    switch (tool) {
    case soBasic:
    case soMusic:
    case soPicture:
    case soPulverizer:
    case soJunk: unit = "files"; break;
    case soOutlook: unit = "mails"; break;
    case soBookmark: unit = "bookmarks"; break;
    default: return false;
    }
    std::string u = unit;
    // For soOutlook this gives "0 mails have been scanned. 0 mails were selected for deletion."
    texts.found = "0 " + u + " have been scanned. 0 " + u + " were selected for deletion.";
    texts.success = "0 " + u + " have been deleted successfully";
    texts.fail = "Fail to delete 0 " + u;
    return true;
}

// The range is inclusive and clipped to the vector, so from beyond to, or past the end, gives 0;
// for widths {310, 65, 105}, from 1 to 5 gives 65 + 105 = 170.
int ColumnWidthSum(const std::vector<ColumnSpec>& columns, size_t from, size_t to)
{
    int sum = 0;
    for (size_t i = from; i <= to && i < columns.size(); ++i)
        sum += columns[i].width;
    return sum;
}

void AdjustColumnsToScanCase(std::vector<ColumnSpec>& columns, int16_t scanCase)
{
    // Every case below writes indices 0 to 3, so a shorter list is left as it is.
    if (columns.size() < 4)
        return;
    auto set = [&](size_t column, const char* caption, int width) {
        // A null caption keeps the current caption and changes only the width.
        if (caption)
            columns[column].caption = caption;
        columns[column].width = width;
    };
    switch (scanCase) {
    case 5:
    case 6:
        set(0, "Subject", 310);
        set(1, "Size", 65);
        set(2, "Received", 105);
        set(3, "From", 105);
        break;
    case 7:
    case 8:
    case 9:
        set(0, "Full Name", 200);
        set(1, "Nickname", 80);
        set(2, "Phone", 110);
        set(3, "Email Address", 200);
        break;
    case 10:
        set(0, nullptr, 355);
        set(3, "Created", 115);
        break;
    case 12:
    // Cases 12 and 13 keep the columns as they are.
    case 13: break;
    // Every other scan case goes to AdjustFileColumns.
    default: // the file cases
        AdjustFileColumns(columns, scanCase);
        break;
    }
}

} // namespace kvl
