#pragma once
// THistoryForm: the modal History window. Three tabs list the scan logs,
// the removals to a folder (index, or the files of one removal) and the
// deleted bookmarks; Find, Read, Delete (or Resume) and Cancel act on the
// active tab. Reopening a log and putting moved files back run on a thread
// of their own while the window shows progress and refuses to close.
#include "core/SessionState.h"
#include "history/HistoryLists.h"
#include "history/ScanReopen.h"

#include <QDialog>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QThread;
class QTimer;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace kvl {

class THistoryForm : public QDialog {
    Q_OBJECT
public:
    // onReopened gets a reopened log on the GUI thread (the main window
    // shows it); the window closes afterwards.
    THistoryForm(std::string logsFolder, std::function<void(ReopenedScan&)> onReopened, QWidget* parent = nullptr);
    ~THistoryForm() override;

    void FormShow();
    void pgcHistoryChange();
    void ListScanLogs();
    void ListRemoveIndex();
    void ListRemoveRecord(const std::string& path);
    void ListBookmarkHistory();
    void BtnFindClick();
    void BtnReadClick();
    void BtnDeleteClick();
    void BtnCancelClick();
    void chkSelectAllClick(QCheckBox* box);
    void lstvScanColumnClick(QTreeWidget* list, int column);
    void lstvRemoveClick();
    void lstvRemoveDblClick();
    void sbtnOpenClick();

    // The busy state: a loader task is running.
    bool Busy() const;
    // Until the running task has ended and its results are shown (tests).
    void WaitForTask();
    int RemoveViewMode = 0;

    QTabWidget* pgcHistory;
    QWidget* tabScanHistory;
    QWidget* tabRemove;
    QWidget* tabBookmark;
    QTreeWidget* lstvScan;
    QTreeWidget* lstvRemove;
    QTreeWidget* lstvBookmark;
    QDateEdit* dayBeg;
    QDateEdit* dayEnd;
    QDateEdit* dayBegBM;
    QDateEdit* dayEndBM;
    QComboBox* cmbObject;
    QCheckBox* chkSelectAll;
    QCheckBox* chkSelectAllFile;
    QCheckBox* chkNoReplace;
    QCheckBox* chkSelectAllBM;
    QLineEdit* edtFile;
    QToolButton* sbtnOpen;
    QProgressBar* pBar;
    QWidget* panRight;
    QPushButton* BtnFind;
    QPushButton* BtnRead;
    QPushButton* BtnDelete;
    QPushButton* BtnCancel;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void StartReopen(const std::string& path);
    void StartRestore();
    void EnterBusy(int maximum);
    void LeaveBusy();
    void PollTask();
    void FinishTask();
    QTreeWidget* ActiveList() const;
    bool AnyTicked(QTreeWidget* list) const;

    std::string logs_;
    std::function<void(ReopenedScan&)> onReopened_;
    bool shown_ = false;

    // The running task: its thread, its progress and what it hands back.
    QThread* thread_ = nullptr;
    QTimer* poll_ = nullptr;
    std::atomic<int64_t> done_{0};
    std::atomic<bool> finished_{false};
    bool reopening_ = false;
    ReopenedScan reopened_;
    std::vector<QTreeWidgetItem*> restoreRows_;
    std::vector<RemovedFile> restoreFiles_;
    std::vector<std::string> statuses_;
    size_t shownStatuses_ = 0;
};

} // namespace kvl
