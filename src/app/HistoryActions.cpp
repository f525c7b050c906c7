/*
 * Connects the History window to the main window and shows a reopened scan log as that tool's
 * results. ShowHistoryWindow runs the modal window with a callback to ShowReopenedScan. That
 * function selects the tool, ticks the saved buttons by object name and applies the log to the
 * session state. It then refreshes the columns, the rows and the page shown.
 */
#include "app/HistoryActions.h"

#include "app/BookmarkPage.h"
#include "app/MainWindow.h"
#include "app/ResultPage.h"
#include "history/ScanReopen.h"
#include "history/ui/HistoryForm.h"
#include "platform/AppPaths.h"
#include "results/ui/ResultListItemModel.h"
#include "tools/bookmarks/BookmarkResults.h"
#include "widgets/PictureButtonWidget.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>

namespace kvl {

void ConnectHistory(TDeleteDuplicatesForm& form)
{
    form.onHistory = [&form] { ShowHistoryWindow(form); };
}

void ShowHistoryWindow(TDeleteDuplicatesForm& form)
{
    // The History window does not open while the session is busy.
    if (form.State().Busy)
        return;
    THistoryForm history(
        LogsFolder(), [&form](ReopenedScan& scan) { ShowReopenedScan(form, scan); }, &form);
    history.exec();
}

void ShowReopenedScan(TDeleteDuplicatesForm& form, ReopenedScan& scan)
{
    if (!scan.loaded)
        return;
    SessionState& state = form.State();
    state.ResultRows.clear();
    // A tool of 0 leaves the current tool selected.
    if (scan.target.tool != 0)
        form.SelectTool(scan.target.tool);
    for (const std::string& name : scan.target.radios)
        if (auto* radio = form.findChild<QAbstractButton*>(QString::fromStdString(name)))
            radio->setChecked(true);
    ApplyReopenedScan(state, scan);
    // Reopened bookmarks are backed up before removal as the page says, as after a scan.
    if (auto* bookmarks = dynamic_cast<BookmarkResults*>(state.Results.get())) {
        QCheckBox* backup = form.bookmarkPage->cbBackup;
        bookmarks->SetBackupQuery([backup] { return backup->isChecked(); });
    }
    // Columns are taken from the applied results only when there are results.
    if (state.Results)
        form.SetResultColumns(state.Results->Columns());
    form.resultPage->model->RowsChanged();
    // With no rows, the status line keeps its old text and the Finish page is shown.
    const bool rows = !state.ResultRows.empty();
    if (rows)
        form.resultPage->labStatus->setText(QString::fromStdString(scan.statusText));
    form.ShowRunPage(rows ? pgResult : pgFinish);
    // The log's rows are shown as they are: no scan to start or stop.
    for (TPictureButton* b : {form.ScanNowButton, form.StopButton, form.PauseButton})
        b->hide();
}

} // namespace kvl
