/*
 * Wires the main window's Delete, Export and Zoom In buttons to their click handlers. Then the
 * Pulverizer, Outlook, sync and bookmark tools each register their own part of Scan Now on the
 * same form.
 */
#include "app/ResultActionsDesktop.h"

#include "app/BookmarkPage.h"
#include "app/DeleteProcessPage.h"
#include "app/ExportDialog.h"
#include "app/MainWindow.h"
#include "app/OutlookPage.h"
#include "app/PulverizerPage.h"
#include "app/SyncPage.h"
#include "app/ZoomInWindow.h"
#include "widgets/PictureButtonWidget.h"

namespace kvl {

void ConnectResultActions(TDeleteDuplicatesForm& form)
{
    TDeleteDuplicatesForm* f = &form;
    QObject::connect(form.DeleteButton, &TPictureButton::clicked, f, [f] { DeleteButtonClick(*f); });
    QObject::connect(form.ExportButton, &TPictureButton::clicked, f, [f] { ExportButtonClick(*f); });
    QObject::connect(form.ZoomInButton, &TPictureButton::clicked, f, [f] { ZoomInButtonClick(*f); });
    ConnectEraseRun(form);
    ConnectOutlookRun(form);
    ConnectSyncTool(form);
    ConnectBookmarkRun(form);
}

} // namespace kvl
