#pragma once
// The state a run shares between the main window, the tools' work, the
// result list and the removal. Toolkit-free: the window owns one, the
// headless front end and the tests build their own.
#include "common/DateTime.h"
#include "core/KeptFolders.h"
#include "core/ResultRows.h"
#include "core/ResultSource.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kvl {

enum ScanObjectCode : int32_t {
    soBasic = 1,
    soOutlook = 2,
    soMusic = 3,
    soPicture = 4,
    soPulverizer = 5,
    soSync = 6,
    soExcel = 7,
    soJunk = 8,
    soBookmark = 9,
};

enum RunStateCode : uint8_t {
    rsIdle = 0,
    rsRunning = 1,
    rsStopRequested = 2,
    rsFinished = 3,
    rsStopDuringRemoval = 5,
};

enum PauseStateCode : int32_t { psRunning = 0, psPaused = 1, psStopped = 2 };

enum PageStateCode : int16_t { pgCriteria = 0, pgScanning = 1, pgResult = 2, pgRemoving = 3, pgFinish = 4 };

// Pages of the main window's notebook, by index.
enum PageIndex : int {
    piBasic = 0,
    piScanProcess = 1,
    piResult = 2,
    piFinish = 3,
    piDeleteProcess = 4,
    piAdvanced = 5,
    piPulverizer = 6,
    piSync = 7,
    piJunk = 8,
    piOutlook = 9,
    piMusic = 10,
    piPhoto = 11,
    piExcel = 12,
    piBookmark = 13,
};

struct SessionState {
    int32_t ScanObject = soBasic;
    int16_t ScanCase = 0;
    uint8_t RunState = rsIdle;
    int32_t PauseState = psRunning;
    int16_t PageState = pgCriteria;
    bool Busy = false;
    // The groups of the tool that ran last (the run's candidate groups),
    // behind the interface the result list reads; none before a run.
    std::unique_ptr<IResultSource> Results;
    ResultRowList ResultRows;
    std::vector<std::string> FilterList;
    int32_t FolderCount = 0;
    DateTime ScanStartTime = 0;
    uint8_t FileSortKey = 3;
    uint8_t MailSortKey = 2;
    uint8_t ContactSortKey = 0;
    bool SortDescending = true;
    // Ticked member rows of ResultRows.
    int64_t SelectedCount = 0;
    // Files below these are never ticked by the list, never removed, and
    // kept first in their group.
    KeptFolders Kept;
};

} // namespace kvl
