// The main window's scan of a tree, offscreen, as a user runs it: the folder
// ticked, Scan Now clicked, the work pumping the event loop, the Result page
// shown. Prints the seconds from the click to the Result page, for a
// comparison with kelvane-scan on the same tree.
//
//   kvl-window-scan TREE [--mode name|content|similar-name] [--name-similarity N] [--runs N] [--no-log]
//                   [--pump MS]
//
// --pump sets the least time between two pumps of the event loop (the
// window's default is 15 ms), to see what pumping costs.
//
// Also prints the longest the window went without handling a timer due
// every 5 ms (how long a click would wait), the time of a column click that
// re-sorts the result list, and the longest step of a scroll through it.
#include "app/MainWindow.h"
#include "app/ScanProcessPage.h"
#include "core/Settings.h"
#include "platform/AppPaths.h"
#include "scan/FileResults.h"
#include "widgets/PictureButtonWidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    using namespace kvl;
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: %s TREE [--mode name|content|similar-name] [--name-similarity N] [--runs N] [--no-log] "
                     "[--pump MS]\n",
                     argv[0]);
        return 2;
    }
    std::string tree = argv[1], mode = "name";
    int runs = 3, pump = -1, similarity = 0;
    bool log = true;
    for (int i = 2; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--mode") && i + 1 < argc)
            mode = argv[++i];
        else if (!std::strcmp(argv[i], "--runs") && i + 1 < argc)
            runs = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--name-similarity") && i + 1 < argc)
            similarity = std::atoi(argv[++i]);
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
    const char* modeButton = mode == "content"        ? "rbScanFileBye"
                             : mode == "similar-name" ? "rbScanSimilar"
                                                      : "rbScanFileName";
    for (int run = 0; run < runs; ++run) {
        form.SelectTool(soBasic);
        form.findChild<QRadioButton*>(modeButton)->click();
        if (similarity > 0) // the Basic page's "Name Similarity" percentage, as --name-similarity sets it
            form.findChild<QSpinBox*>("sedSimilarName")->setValue(similarity);
        form.Drives().AddFolderNode(tree);
        // A timer due every 5 ms: the longest gap between two of its ticks
        // is the longest the window kept a click waiting.
        QElapsedTimer sinceTick;
        qint64 longestGap = 0, longestAt = 0;
        std::vector<std::pair<qint64, qint64>> longGaps; // over 50 ms: length, end
        QElapsedTimer clock;
        QTimer ticker;
        ticker.setInterval(5);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const qint64 gap = sinceTick.restart();
            if (gap > 50)
                longGaps.push_back({gap, clock.elapsed()});
            if (gap > longestGap) {
                longestGap = gap;
                longestAt = clock.elapsed();
            }
        });
        clock.start();
        sinceTick.start();
        ticker.start();
        form.ScanNowButton->click();
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        ticker.stop();
        std::printf("run %d: %.3f s, %zu rows, %lld groups, longest wait for a click %lld ms (ending %.3f s in)\n",
                    run + 1, seconds, form.State().ResultRows.size(),
                    static_cast<long long>(FileCandidates(form.State()).duplicateGroups),
                    static_cast<long long>(longestGap), double(longestAt) / 1000);
        if (!longGaps.empty()) {
            std::sort(longGaps.rbegin(), longGaps.rend());
            std::printf("       %zu waits over 50 ms:", longGaps.size());
            for (size_t i = 0; i < longGaps.size() && i < 5; ++i)
                std::printf(" %lld ms at %.3f s", static_cast<long long>(longGaps[i].first),
                            double(longGaps[i].second) / 1000);
            std::printf("\n");
        }
        auto* list = form.findChild<QTreeView*>("lstvResult");
        if (list && !form.State().ResultRows.empty()) {
            QElapsedTimer sort;
            sort.start();
            emit list->header()->sectionClicked(2); // by size
            QCoreApplication::processEvents();
            const double sortSeconds = double(sort.nsecsElapsed()) / 1e9;
            // Scrolls through the list a page at a time, painting each step.
            QScrollBar* bar = list->verticalScrollBar();
            qint64 longestStep = 0;
            int steps = 0;
            for (int v = 0; v <= bar->maximum() && steps < 2000; v += std::max(1, bar->pageStep()), ++steps) {
                QElapsedTimer step;
                step.start();
                bar->setValue(v);
                list->viewport()->repaint();
                longestStep = std::max(longestStep, step.elapsed());
            }
            std::printf("       column click re-sort %.3f s; scroll: %d pages, longest step %lld ms\n", sortSeconds,
                        steps, static_cast<long long>(longestStep));
        }
        std::fflush(stdout);
    }
    return 0;
}
