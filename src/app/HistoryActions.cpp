#include "app/HistoryActions.h"

#include "app/MainWindow.h"
#include "app/ResultPage.h"
#include "history/ScanReopen.h"
#include "history/ui/HistoryForm.h"
#include "platform/AppPaths.h"
#include "results/ui/ResultListItemModel.h"
#include "widgets/PictureButtonWidget.h"

#include <QAbstractButton>
#include <QLabel>

namespace kvl {

void ConnectHistory(TDeleteDuplicatesForm& form)
{
    form.onHistory = [&form] { ShowHistoryWindow(form); };
}

void ShowHistoryWindow(TDeleteDuplicatesForm& form)
{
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
    if (scan.target.tool != 0)
        form.SelectTool(scan.target.tool);
    for (const std::string& name : scan.target.radios)
        if (auto* radio = form.findChild<QAbstractButton*>(QString::fromStdString(name)))
            radio->setChecked(true);
    ApplyReopenedScan(state, scan);
    if (state.Results)
        form.SetResultColumns(state.Results->Columns());
    form.resultPage->model->RowsChanged();
    const bool rows = !state.ResultRows.empty();
    if (rows)
        form.resultPage->labStatus->setText(QString::fromStdString(scan.statusText));
    form.ShowRunPage(rows ? pgResult : pgFinish);
    // The log's rows are shown as they are: no scan to start or stop.
    for (TPictureButton* b : {form.ScanNowButton, form.StopButton, form.PauseButton})
        b->hide();
}

} // namespace kvl
