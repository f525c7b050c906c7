#pragma once
// What choosing a tool sets up on the main window, as plain data: the result
// list's columns, the criteria page, the ScanCase and the texts of the run
// pages. The window applies it; the result model and the exports read the
// same column specs.
#include "core/ResultColumns.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kvl {

struct ToolSetup {
    int page = 0;          // criteria page (PageIndex)
    int16_t scanCase = -1; // -1 leaves ScanCase as it was
    std::vector<ColumnSpec> columns;

    bool drivePanel = false;
    bool filesInGroupsVisible = true;
    bool groupsFoundVisible = true;
    bool deletionOptions = false;
    bool resultContextMenu = true;
    int resultBottomHeight = 121;

    std::string driveBox = "Select Drives or Directories";
    std::string resultHint = "Please take caution before you delete the duplicate files.";
    std::string finishColumn = "File";
    std::string filesInGroups = "Files in duplicate groups:";
    std::string foundLine = "0 files have been found. 0 files were selected for deletion.";
    std::string successLine = "0 files have been deleted successfully.";
    std::string failLine = "Fail to delete 0 files.";
    std::string note = "* Double click to open  your specified directory\r"
                       "* The selected duplicate files are older than the unselected one";
    std::string criteriaBox = "Scan Criteria For Duplicates With The Same Name";
    std::string scanningTitle = "Scanning in process";
    std::string selectAll = "Select All Duplicates";

    // Texts of the side tools' own pages (empty: leave as they are).
    std::string eraseHint;
    std::string excelTitle;
    std::string bookmarkTitle;
};

// The whole set-up of a tool (soBasic ... soBookmark); any other code gives
// the common texts with page 0.
ToolSetup ToolSetupOf(int32_t tool);

// The criteria page of a tool.
int CriteriaPageOf(int32_t tool);

// True for the tools that scan the ticked drives and folders.
bool UsesDrivePanel(int32_t tool);

// The three finish lines that ResetCriteria puts back for a tool; false for
// the tools whose lines it leaves alone (synchronisation, Excel).
struct FinishTexts {
    std::string found, success, fail;
};
bool ResetFinishTextsOf(int32_t tool, FinishTexts& texts);

// A run's adjustment of the columns to its ScanCase (columns 1 to 4),
// made when Scan Now starts a tool that fills the result list.
void AdjustColumnsToScanCase(std::vector<ColumnSpec>& columns, int16_t scanCase);

// Sum of the widths of columns from..to (0-based, inclusive, past the end ignored).
int ColumnWidthSum(const std::vector<ColumnSpec>& columns, size_t from, size_t to);

} // namespace kvl
