/*
 * Connects the result form's delete, export and zoom-in buttons to their click handlers, then
 * hands the rest of the wiring to ConnectEraseRun.
 */
#include "results/ResultActionsDesktop.h"

#include "app/DeleteProcessPage.h"
#include "app/MainWindow.h"
#include "app/PictureButtonWidget.h"
#include "app/PulverizerPage.h"
#include "results/ExportDialog.h"
#include "results/ZoomInWindow.h"

namespace kvl {

void ConnectResultActions(TDeleteDuplicatesForm& form)
{
    TDeleteDuplicatesForm* f = &form;
    // With the form as context object, Qt drops each connection when the form is destroyed, so no
    // lambda runs on a destroyed form.
    QObject::connect(form.DeleteButton, &TPictureButton::clicked, f, [f] { DeleteButtonClick(*f); });
    QObject::connect(form.ExportButton, &TPictureButton::clicked, f, [f] { ExportButtonClick(*f); });
    QObject::connect(form.ZoomInButton, &TPictureButton::clicked, f, [f] { ZoomInButtonClick(*f); });
    ConnectEraseRun(form);
}

} // namespace kvl
