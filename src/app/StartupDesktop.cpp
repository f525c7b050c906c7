#include "app/KelvaneStart.h"

#include "app/DataModuleDesktop.h"
#include "app/MainWindow.h"
#include "app/OptionsForm.h"
#include "app/SplashWindow.h"
#include "app/Startup.h"
#include "core/Settings.h"
#include "platform/AppPaths.h"
#include "platform/DesktopShell.h"
#include "platform/ProcessLimits.h"
#include "platform/SingleInstance.h"
#include "widgets/ButtonSkin.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QIcon>
#include <QPainter>
#include <QScreen>
#include <QStyleFactory>
#include <QThread>

#include <cstdio>
#include <memory>

namespace kvl {

namespace {

QIcon ProgramIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        DrawProductMark(p, QRectF(0, 0, size, size));
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

// Keeps the splash up for ms milliseconds while the window system is served.
void WaitPumping(int ms)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

} // namespace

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

    RaiseOpenFileLimit();
    static DesktopShell shell;
    SetShell(&shell);

    // Step 6: the elevated hand-over (never on Linux, which is not Windows 6+).
    LinuxPlatformHost host;
    if (HandOverToElevatedCopy(host, Paths().ProgramPath))
        return 0;

    // Step 7.
    QApplication app(argc, argv);
    QApplication::setApplicationName("Kelvane");
    // No display name: the toolkit would append it to every window's caption
    // ("Kelvane - Error — Kelvane"), and each box carries its exact caption.
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    QApplication::setWindowIcon(ProgramIcon());

    // Step 8.
    LoadSettings();

    // Steps 9 to 12: the splash while the data module is made.
    auto splash = std::make_unique<TStartForm>();
    splash->ShowAtOnce();
    TDM dm;
    if (dm.EndProgram())
        return 0;
    if (!ProgramInfo().AutoUpdate)
        WaitPumping(1000);
    splash.reset();

    // Step 13.
    TDeleteDuplicatesForm form;
    form.onUpdate = [&form] {
        if (TDM::CheckForUpdates(true) == CheckOutcome::EndProgram)
            form.close();
    };
    form.onOptions = [&form] {
        TFormOptions options(&form);
        options.exec();
        if (options.EndProgram())
            form.close();
    };
    if (QScreen* screen = QGuiApplication::primaryScreen())
        form.move(screen->availableGeometry().center() - form.rect().center());
    form.show();
    return app.exec();
}

} // namespace kvl
