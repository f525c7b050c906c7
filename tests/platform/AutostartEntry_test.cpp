/*
 * Checks that SetRunAtStartup writes a desktop entry under XDG_CONFIG_HOME/autostart, that the
 * entry passes desktop-file-validate when that tool is installed, and that an awkward program path
 * is escaped into Exec. It also checks that turning the entry off removes it, that turning it off
 * again still succeeds, and that a path holding a newline is refused.
 */
#include "platform/AutostartEntry.h"

#include "TestSupport.h"

#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <filesystem>

namespace kvl {
namespace {

TEST(AutostartEntry, WrittenValidAndRemoved)
{
    test::TempDir dir;
    ::setenv("XDG_CONFIG_HOME", (dir.Path() + "config").c_str(), 1);
    const bool validator = !QStandardPaths::findExecutable("desktop-file-validate").isEmpty();
    // The second path carries a space, a percent sign, double quotes, a dollar sign, backticks and
    // a backslash, each of which needs escaping in Exec.
    for (const std::string program : {"/opt/kelvane/Kelvane", "/home/a b/100% \"odd\" $x `y` \\z/Kelvane"}) {
        ASSERT_TRUE(SetRunAtStartup(true, program)) << program;
        const std::string entry = AutostartEntryPath();
        EXPECT_EQ(entry, dir.Path() + "config/autostart/Kelvane.desktop");
        if (validator) {
            QProcess process;
            process.setProcessChannelMode(QProcess::MergedChannels);
            process.start("desktop-file-validate", {QString::fromStdString(entry)});
            process.waitForFinished(30000);
            EXPECT_EQ(process.exitCode(), 0) << process.readAll().toStdString();
            // The validator must print nothing at all, so warnings fail the test as well as
            // errors.
            EXPECT_EQ(process.readAll().toStdString(), "");
        }
    }
    // The odd path, escaped twice over as the entry's Exec needs it.
    EXPECT_NE(test::ReadFile(AutostartEntryPath())
                  .find("Exec=\"/home/a b/100%% \\\\\"odd\\\\\" \\\\$x \\\\`y\\\\` \\\\\\\\z/Kelvane\"\n"),
              std::string::npos)
        << test::ReadFile(AutostartEntryPath());
    // The first call removes the entry; the second finds nothing to remove and must still report
    // success.
    EXPECT_TRUE(SetRunAtStartup(false, ""));
    EXPECT_FALSE(std::filesystem::exists(AutostartEntryPath()));
    EXPECT_TRUE(SetRunAtStartup(false, ""));
    EXPECT_FALSE(SetRunAtStartup(true, "/opt/Kel\nvane"));
    ::unsetenv("XDG_CONFIG_HOME");
}

} // namespace
} // namespace kvl
