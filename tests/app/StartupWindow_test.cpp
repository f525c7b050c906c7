// A second start of the program while one runs ends at once, silently.
#include "TestSupport.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <gtest/gtest.h>

#include <filesystem>

namespace kvl {
namespace {

TEST(StartupWindow, SecondStartEndsAtOnceWhileTheFirstRuns)
{
    test::TempDir dir;
    std::string runtime = dir.Mkdir("runtime");
    // Restricts the runtime folder to its owner, as an XDG runtime folder is expected to be; the
    // lock file is looked for in it.
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime));
    env.insert("KELVANE_HOME", QString::fromStdString(dir.Mkdir("home")));
    const QString program = KVL_BINARY_DIR "/src/Kelvane";

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(program, {});
    ASSERT_TRUE(first.waitForStarted());
    // The first instance holds its lock before it opens any window.
    const std::string lock = runtime + "Kelvane.lock";
    // Polls up to 3000 times at 10 ms, about 30 seconds, for the first instance to create its
    // lock.
    for (int i = 0; i < 3000 && !std::filesystem::exists(lock); ++i)
        QThread::msleep(10);
    ASSERT_TRUE(std::filesystem::exists(lock));

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(program, {});
    // The second start gets 60 seconds to exit. A normal exit with code 0 while the first still
    // runs is the silent refusal.
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);

    // The first instance would run on otherwise, so it is killed and reaped.
    first.kill();
    first.waitForFinished();
}

} // namespace
} // namespace kvl
