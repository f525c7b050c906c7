#pragma once
// TDeleteDuplicatesForm: the program's one main window. A frameless, rounded
// window with a header of tool buttons and menus, the drive panel, the
// notebook of 14 pages and the bar of picture buttons. It owns the state a
// run shares (SessionState), the criteria pages' model and the run control.
#include "app/ToolSetup.h"
#include "core/SessionState.h"
#include "scan/DriveTree.h"
#include "scan/ScanCriteria.h"
#include "scan/ScanProgress.h"

#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QLabel;
class QMenu;
class QSplitter;
class QStackedWidget;
class QTimer;

namespace kvl {

class TAdvancedPage;
class TBasicCriteriaPage;
class TBookmarkPage;
class TDeleteProcessPage;
class TDriveTreeView;
class TExcelCleanerPage;
class TFolderPathBox;
class TFinishPage;
class TJunkCleanerPage;
class TLinkLabel;
class TMusicCriteriaPage;
class TOutlookPage;
class TPhotoCriteriaPage;
class TPictureButton;
class TPulverizerPage;
class TResultPage;
class TScanProcessPage;
class TSyncPage;
class TWindowRunControl;

class TDeleteDuplicatesForm : public QWidget {
    Q_OBJECT
public:
    explicit TDeleteDuplicatesForm(QWidget* parent = nullptr);
    ~TDeleteDuplicatesForm() override;

    SessionState& State() { return state_; }
    ScanCriteria& Criteria() { return criteria_; }
    DriveTree& Drives() { return drives_; }
    TWindowRunControl& Run() { return *run_; }

    // The window's first show: pictures, drive tree, options, the Basic tool.
    void FormShow();
    void FormResize();
    void SelectTool(int32_t tool);
    void ResetCriteria();
    void ShowRunPage(int16_t state);
    void BackButtonClick();
    void FinishButtonClick();
    void WaitWhilePaused();
    // The tool buttons, the Advanced button and the menus' tool entries: do
    // nothing while Busy.
    void ToolButtonClick(int32_t tool);
    void AdvancedButtonClick();
    void ScanNowButtonClick();
    void StopButtonClick();
    void PauseButtonClick();
    // The progress timer's work: counters, elapsed and remaining time.
    void UpdateScanProgress();

    // Runs work with Busy set. A close asked for meanwhile stops the run and
    // closes the window once the work has returned.
    void RunWhileBusy(const std::function<void()>& work);
    // A tool's part of Scan Now. check: the tool's input checks, each failure
    // shown in its own box (false stops the handler), and its ScanCase;
    // work: the run itself, called with Busy set and, except for the folder
    // synchronisation, on the scanning page. Scan Now does nothing for a tool
    // without work. The file tools' entries are set by the window.
    struct ToolScan {
        std::function<bool()> check;
        std::function<void()> work;
    };
    void SetToolScan(int32_t tool, ToolScan scan);
    // Hooks of menu entries whose windows come later.
    std::function<void()> onHistory, onOptions, onUpdate;

    // The result list's columns as SelectTool (and a run) set them.
    const std::vector<ColumnSpec>& ResultColumns() const { return resultColumns_; }
    void SetResultColumns(const std::vector<ColumnSpec>& columns);

    // Widgets, by the names the pages and the tests use.
    QStackedWidget* pages = nullptr;
    QWidget* panHeader = nullptr;
    QWidget* panDrive = nullptr;
    QLabel* labDrive = nullptr;
    TFolderPathBox* edtFolderPath = nullptr;
    TDriveTreeView* tvDiskDir = nullptr;
    // The drive panel and the pages: the panel can be widened.
    QSplitter* splBody = nullptr;
    QWidget* panButtonBar = nullptr;
    QLabel* labVersion = nullptr;
    TLinkLabel* labDuplicateMenu = nullptr;
    TLinkLabel* labActionsMenu = nullptr;
    TLinkLabel* labHelpMenu = nullptr;
    QMenu* mnuDuplicate = nullptr;
    QMenu* mnuActions = nullptr;
    QMenu* mnuHelp = nullptr;
    // Every 10 ms while a run's work is under way (not while paused).
    QTimer* ProgressTimer = nullptr;

    TPictureButton* MinimizeButton = nullptr;
    TPictureButton* CloseButton = nullptr;
    TPictureButton* BasicButton = nullptr;
    TPictureButton* OutlookButton = nullptr;
    TPictureButton* MusicButton = nullptr;
    TPictureButton* PhotoButton = nullptr;
    TPictureButton* AdvancedButton = nullptr;
    TPictureButton* BackButton = nullptr;
    TPictureButton* DeleteButton = nullptr;
    TPictureButton* ExportButton = nullptr;
    TPictureButton* PauseButton = nullptr;
    TPictureButton* StopButton = nullptr;
    TPictureButton* FileCompareButton = nullptr;
    TPictureButton* SyncButton = nullptr;
    TPictureButton* SyncNowButton = nullptr;
    TPictureButton* ZoomInButton = nullptr;
    TPictureButton* ScanNowButton = nullptr;
    TPictureButton* FinishButton = nullptr;

    TBasicCriteriaPage* basicPage = nullptr;
    TScanProcessPage* scanPage = nullptr;
    TResultPage* resultPage = nullptr;
    TFinishPage* finishPage = nullptr;
    TDeleteProcessPage* deletePage = nullptr;
    TAdvancedPage* advancedPage = nullptr;
    TPulverizerPage* pulverizerPage = nullptr;
    TSyncPage* syncPage = nullptr;
    TJunkCleanerPage* junkPage = nullptr;
    TOutlookPage* outlookPage = nullptr;
    TMusicCriteriaPage* musicPage = nullptr;
    TPhotoCriteriaPage* photoPage = nullptr;
    TExcelCleanerPage* excelPage = nullptr;
    TBookmarkPage* bookmarkPage = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Enter on a criteria page starts the scan.
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Empties the candidate groups and rows.
    void ClearResults();
    void BuildHeader();
    void BuildMenus();
    void BuildDrivePanel();
    void BuildPages();
    void BuildButtonBar();
    void ApplyToolTexts(const ToolSetup& setup);
    void PopupBelow(QMenu* menu, QWidget* label);
    void RefreshCriteriaPages();
    void ResetDriveTree();
    void LoadJunkTypes();
    void SetFileScanTools();
    bool CheckFileScan(int32_t tool);
    void ShowRunEnd(int32_t tool);

    SessionState state_;
    ScanCriteria criteria_;
    DriveTree drives_;
    std::unique_ptr<TWindowRunControl> run_;
    std::vector<ColumnSpec> resultColumns_;
    std::map<int32_t, ToolScan> toolScans_;
    RemainingEstimate remaining_;
    bool shown_ = false;
    bool closePending_ = false;
};

} // namespace kvl
