// Test runner: one QApplication (offscreen) for the window tests, and a
// runtime folder of its own, so that per-user locks (one removal at a time,
// one window) taken by tests running in parallel never meet.
#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::string runtime = (std::filesystem::temp_directory_path() / "kvl-runtime-XXXXXX").string();
    const bool ownRuntime = ::mkdtemp(runtime.data()) != nullptr;
    if (ownRuntime)
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    int status = 0;
    {
        QApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        status = RUN_ALL_TESTS();
    }
    if (ownRuntime) {
        std::error_code ec;
        std::filesystem::remove_all(runtime, ec);
    }
    return status;
}
