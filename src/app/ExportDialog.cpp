#include "app/ExportDialog.h"

#include "app/MainWindow.h"
#include "results/Export.h"

namespace kvl {

bool ExportButtonClick(TDeleteDuplicatesForm& form)
{
    if (form.State().ResultRows.empty())
        return false;
    // The columns as the list shows them now (a run adjusts them to its ScanCase).
    std::vector<ExportColumn> columns;
    for (const ColumnSpec& c : form.ResultColumns())
        columns.push_back({c.caption, c.width});
    return RunExport(ExportTableFromRows(form.State(), columns));
}

} // namespace kvl
