#include "app/KelvaneStart.h"

#include "app/QtDialogs.h"
#include "app/Settings.h"
#include "app/Startup.h"
#include "platform/AppPaths.h"
#include "platform/DesktopShell.h"
#include "platform/SingleInstance.h"

#include <QApplication>
#include <QLabel>

namespace kvl {

int RunKelvane(int argc, char** argv)
{
    // Steps 1 to 4: versions and folders.
    bool logsReady = ResolveStartupValues();

    // Step 5: one instance only; a second start ends at once, silently.
    SingleInstance instance("Kelvane");
    if (!instance.TryAcquire())
        return 0;
    if (!logsReady) {
        std::fprintf(stderr, "Kelvane: cannot create the logs folder %s\n", LogsFolder().c_str());
        return 1;
    }

    static DesktopShell shell;
    SetShell(&shell);

    // Step 6: the elevated hand-over (never on Linux, which is not Windows 6+).
    LinuxPlatformHost host;
    if (HandOverToElevatedCopy(host, Paths().ProgramPath))
        return 0;

    QApplication app(argc, argv);
    QApplication::setApplicationName("Kelvane");
    QApplication::setApplicationDisplayName("Kelvane");
    static QtDialogs dialogs;
    SetDialogs(&dialogs);

    LoadSettings();
    QLabel placeholder("Kelvane");
    placeholder.show();
    return app.exec();
}

} // namespace kvl
