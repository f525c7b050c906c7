/*
 * Tests ScheduledJob, which writes a systemd service and timer to a folder of its own. Settings
 * are saved, loaded back and read from the units with systemd's escaping undone, and are verified
 * by systemd-analyze when it is installed. Other tests run the every-Nth-day ExecCondition script
 * through /bin/sh, parse timer text within the dialog's ranges, and check that Remove clears both
 * units and that a path holding a newline is refused.
 */
#include "platform/ScheduledJob.h"

#include "TestSupport.h"

#include <QDate>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <filesystem>

namespace kvl {
namespace {

// True when the tool can be found on PATH.
bool Installed(const char* tool) { return !QStandardPaths::findExecutable(tool).isEmpty(); }

// Runs a program; its exit status and what it printed.
std::pair<int, std::string> RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    process.waitForFinished(30000);
    // The exit code counts only after a normal exit; a crash or a run past the 30 s wait gives -1.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAll().toStdString()};
}

// The value of key in a unit file's text, with systemd's %% and $$ undone.
std::string UnitValue(const std::string& text, const std::string& key)
{
    // Searching with a leading "\n" makes the key match only at the start of a line, so a key that
    // ends in the same name does not match.
    auto at = text.find("\n" + key + "=");
    if (at == std::string::npos)
        return {};
    // Skips the newline, the key and the equals sign: for "OnCalendar" that is 10 + 2 characters.
    at += key.size() + 2;
    std::string value = text.substr(at, text.find('\n', at) - at);
    std::string plain;
    for (size_t i = 0; i < value.size(); ++i) {
        plain += value[i];
        // A doubled % or $ becomes one, so "100%%" reads as "100%"; a single one is kept as it is.
        if ((value[i] == '%' || value[i] == '$') && i + 1 < value.size() && value[i + 1] == value[i])
            ++i;
    }
    return plain;
}

TEST(ScheduledJob, WritesUnitsThatReadBackAndPassSystemd)
{
    test::TempDir dir;
    // The folder name holds a space, a percent sign and $HOME, all of which systemd would
    // otherwise expand.
    const std::string folder = dir.Mkdir("odd 100% $HOME folder");
    const std::string program = dir.Write("odd 100% $HOME folder/Kel\"vane", "#!/bin/sh\n");
    std::filesystem::permissions(program, std::filesystem::perms(0755));
    ScheduledJob job(dir.Path() + "units/");
    EXPECT_FALSE(job.Exists());
    EXPECT_FALSE(job.Load().has_value());

    // These settings are 21:15, every 3 days, with an empty start date, which loads back as
    // today's date.
    ASSERT_TRUE(job.Save({21, 15, 3, ""}, program, folder));
    ASSERT_TRUE(job.Exists());
    std::optional<ScheduleSettings> loaded = job.Load();
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->hour, 21);
    EXPECT_EQ(loaded->minute, 15);
    EXPECT_EQ(loaded->days, 3);
    EXPECT_EQ(loaded->startDate, TodayText());

    const std::string service = test::ReadFile(job.ServicePath());
    const std::string timer = test::ReadFile(job.TimerPath());
    EXPECT_EQ(UnitValue(timer, "OnCalendar"), "*-*-* 21:15:00");
    EXPECT_EQ(UnitValue(service, "WorkingDirectory"), folder);
    // ExecStart runs the program through /usr/bin/env with its path in quotes, the quote in the
    // name escaped with a backslash, and -Scan added.
    EXPECT_EQ(UnitValue(service, "ExecStart"), "/usr/bin/env \"" + folder + "Kel\\\"vane\" -Scan");

    // The checks below need systemd-analyze, so the test skips them on systems that lack it.
    if (!Installed("systemd-analyze"))
        GTEST_SKIP() << "systemd-analyze is not installed";
    auto [status, output] = RunTool("systemd-analyze", {"verify", QString::fromStdString(job.TimerPath()),
                                                        QString::fromStdString(job.ServicePath())});
    EXPECT_EQ(status, 0) << output;
    EXPECT_EQ(output, "");
    // This checks that systemd accepts the OnCalendar expression and can name its next times.
    auto [calendarStatus, calendar] = RunTool("systemd-analyze", {"calendar", "--iterations=2", "*-*-* 21:15:00"});
    EXPECT_EQ(calendarStatus, 0) << calendar;
    EXPECT_NE(calendar.find("21:15:00"), std::string::npos) << calendar;
}

TEST(ScheduledJob, RunsOnEveryNthDayFromTheStartDate)
{
    // ExecCondition's test, run by the shell as systemd runs it.
    const QDate today = QDate::currentDate();
    struct Case {
        int daysAgo;
        int period;
        bool runs;
    };
    // A run happens when the number of days since the start date is a multiple of the period: 3
    // days ago with a period of 3 runs, 45 days ago with a period of 2 does not, and 46 does. A
    // period of 1 writes no condition at all.
    for (const Case& c : {Case{0, 1, true}, Case{0, 3, true}, Case{1, 3, false}, Case{2, 3, false}, Case{3, 3, true},
                          Case{31, 31, true}, Case{30, 31, false}, Case{45, 2, false}, Case{46, 2, true}}) {
        ScheduleSettings settings{9, 30, c.period, today.addDays(-c.daysAgo).toString(Qt::ISODate).toStdString()};
        std::string service = ScheduledJob::ServiceText(settings, "/opt/Kelvane", "/opt/");
        if (c.period == 1) {
            EXPECT_EQ(service.find("ExecCondition"), std::string::npos);
            continue;
        }
        std::string condition = UnitValue(service, "ExecCondition");
        const std::string prefix = "/bin/sh -c '";
        // The condition must be "/bin/sh -c '" followed by the script and a closing single quote,
        // and the script has to be exactly what RunDayScript gives for these settings.
        ASSERT_EQ(condition.rfind(prefix, 0), 0u) << condition;
        std::string script = condition.substr(prefix.size(), condition.size() - prefix.size() - 1);
        EXPECT_EQ(script, ScheduledJob::RunDayScript(settings));
        // An exit status of 0 from the script means the job runs that day.
        EXPECT_EQ(RunTool("/bin/sh", {"-c", QString::fromStdString(script)}).first == 0, c.runs)
            << c.daysAgo << " days ago, every " << c.period;
    }
}

TEST(ScheduledJob, ReadsOnlyTimersOfItsOwnShape)
{
    auto timer = [](const std::string& calendar, const std::string& days) {
        return "[Timer]\nOnCalendar=" + calendar + "\nX-Kelvane-DayIncrement=" + days + "\n";
    };
    // "7:05" is accepted with a one-digit hour and no seconds; a day count of 40 is lowered to 31,
    // and -3 is raised to 1.
    std::optional<ScheduleSettings> read = ScheduleFromTimerText(timer("*-*-* 7:05", "40"));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->hour, 7);
    EXPECT_EQ(read->minute, 5);
    EXPECT_EQ(read->days, 31); // held to the dialog's range
    EXPECT_EQ(ScheduleFromTimerText(timer("*-*-* 21:15:00", "-3"))->days, 1);
    // Refused: a word instead of a time, hour 24, minute 60, an hour that overflows, a missing
    // minute or hour, a one-digit minute, a weekday prefix, and an empty value.
    for (const char* calendar : {"daily", "*-*-* 24:00:00", "*-*-* 21:60", "*-*-* 99999999999:00", "*-*-* 21",
                                 "*-*-* :15", "*-*-* 21:5", "Mon *-*-* 21:15", ""})
        EXPECT_FALSE(ScheduleFromTimerText(timer(calendar, "1")).has_value()) << calendar;
}

TEST(ScheduledJob, RemoveTakesBothUnitsAway)
{
    test::TempDir dir;
    ScheduledJob job(dir.Path() + "units/");
    ASSERT_TRUE(job.Save({9, 30, 1, ""}, dir.Path() + "Kelvane", dir.Path()));
    EXPECT_TRUE(job.Remove());
    EXPECT_FALSE(job.Exists());
    EXPECT_FALSE(std::filesystem::exists(job.ServicePath()));
    // Removing again when nothing is left still reports success.
    EXPECT_TRUE(job.Remove());
    // A path a unit line cannot hold is refused, not written.
    EXPECT_FALSE(job.Save({9, 30, 1, ""}, dir.Path() + "Kel\nvane", dir.Path()));
    EXPECT_FALSE(job.Exists());
}

} // namespace
} // namespace kvl
