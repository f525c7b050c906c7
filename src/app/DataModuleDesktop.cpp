/*
 * Builds the data module made while the splash shows and runs the update check. The constructor
 * pre-draws each picture of six skin image lists and registers dialogs_ through SetDialogs, which
 * the destructor sets back to null. With Auto Update set, it runs the silent check and keeps
 * whether the outcome was EndProgram.
 */
#include "app/DataModuleDesktop.h"

#include "app/Startup.h"
#include "core/Settings.h"
#include "platform/AppPaths.h"
#include "update/UpdateSettings.h"
#include "update/ui/LiveUpdateForm.h"
#include "widgets/ImageListsSkin.h"

namespace kvl {

CheckOutcome TDM::CheckForUpdates(bool interactive)
{
    // Downloads serve events, so a second request could arrive meanwhile.
    static bool checking = false;
    // A nested call returns KeepRunning at once instead of starting a second check.
    if (checking)
        return CheckOutcome::KeepRunning;
    checking = true;
    // Done's destructor clears the flag on every way out of this function, including an exception
    // thrown by the check.
    struct Done {
        ~Done() { checking = false; }
    } done;
    LiveUpdateView view;
    DetachedUpdaterStarter starter;
    UpdateCheck check({ExeFolder(), UpdateUrl(SettingsFile()), ProgramVersion(), UpdaterVersion()}, view, starter);
    return check.CheckForUpdates(interactive);
}

TDM::TDM()
{
    // Draw every picture now, while the splash shows, not on first hover.
    const ImageLists& lists = SkinImages();
    for (ImageListId id : {ImageListId::Caption22x15, ImageListId::Header74x64, ImageListId::Button113x30,
                           ImageListId::Wide237x30, ImageListId::Small45x14, ImageListId::Tick16})
        for (int i = 0; i < ImageListCount(id); ++i)
            lists.Picture(id, i);
    SetDialogs(&dialogs_);
    if (ProgramInfo().AutoUpdate)
        endProgram_ = CheckForUpdates(false) == CheckOutcome::EndProgram;
}

TDM::~TDM() { SetDialogs(nullptr); }

} // namespace kvl
