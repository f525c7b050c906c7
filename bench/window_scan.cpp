// The main window's scan of a tree, offscreen, as a user runs it: the folder
// ticked, Scan Now clicked, the work pumping the event loop, the Result page
// shown. Prints the seconds from the click to the Result page, for a
// comparison with kelvane-scan on the same tree.
//
//   kvl-window-scan TREE [--mode name|content|similar-name] [--runs N] [--no-log] [--pump MS]
//
// --pump sets the least time between two pumps of the event loop (the
// window's default is 15 ms), to see what pumping costs.
#include "app/MainWindow.h"
#include "app/PictureButtonWidget.h"
#include "app/ScanProcessPage.h"
#include "app/Settings.h"
#include "platform/AppPaths.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRadioButton>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    using namespace kvl;
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s TREE [--mode name|content|similar-name] [--runs N] [--no-log] [--pump MS]\n", argv[0]);
        return 2;
    }
    std::string tree = argv[1], mode = "name";
    int runs = 3, pump = -1;
    bool log = true;
    for (int i = 2; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--mode") && i + 1 < argc)
            mode = argv[++i];
        else if (!std::strcmp(argv[i], "--runs") && i + 1 < argc)
            runs = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--pump") && i + 1 < argc)
            pump = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--no-log"))
            log = false;
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);

    // Settings and scan logs in a folder of their own.
    QTemporaryDir data;
    AppPaths paths = Paths();
    paths.DataFolder = data.path().toStdString() + "/";
    paths.SettingsFile = paths.DataFolder + "custom.ini";
    paths.LogsFolder = paths.DataFolder + "logs/";
    SetPaths(paths);
    ProgramInfo().AutoLog = log;

    TDeleteDuplicatesForm form;
    form.resize(1000, 700);
    form.show();
    QCoreApplication::processEvents();
    if (pump >= 0)
        form.Run().SetPumpInterval(pump);
    const char* modeButton = mode == "content" ? "rbScanFileBye" : mode == "similar-name" ? "rbScanSimilar" : "rbScanFileName";
    for (int run = 0; run < runs; ++run) {
        form.SelectTool(soBasic);
        form.findChild<QRadioButton*>(modeButton)->click();
        form.Drives().AddFolderNode(tree);
        QElapsedTimer clock;
        clock.start();
        form.ScanNowButton->click();
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        std::printf("run %d: %.3f s, %zu rows, %lld groups\n", run + 1, seconds, form.State().ResultRows.size(),
                    static_cast<long long>(form.State().Candidates.duplicateGroups));
        std::fflush(stdout);
    }
    return 0;
}
