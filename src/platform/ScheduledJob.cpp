/*
 * Installs, reads back and removes a systemd user timer and service that start a scheduled scan.
 * ServiceText and TimerText build the unit files from ScheduleSettings. Save writes both files
 * atomically into folder_ and then has the user manager reload and restart the timer. The timer
 * fires every day at the set time. For schedules of more than one day, the service's ExecCondition
 * shell test skips each day whose distance from the start date is not a multiple of days. Load
 * parses the timer back, taking start date and day step from its X-Kelvane- keys.
 */
#include "platform/ScheduledJob.h"

#include "common/AtomicFile.h"
#include "platform/AppPaths.h"
#include "platform/IniFile.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QProcess>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <unistd.h>

namespace kvl {

namespace {

// A unit file's value: %% for % (no specifier is meant) and, in a command
// line, $$ for $ (no variable is meant).
std::string UnitEscape(const std::string& text, bool commandLine)
{
    std::string out;
    for (char c : text) {
        // Doubling escapes the character; for example, 50% becomes 50%%, and $HOME becomes $$HOME
        // in a command line.
        if (c == '%' || (commandLine && c == '$'))
            out += c;
        out += c;
    }
    return out;
}

bool HasControl(const std::string& text)
{
    // Save refuses any path with such a byte, since a line break would end the unit file's line.
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f)
            return true;
    return false;
}

// One argument of ExecStart, double-quoted with C escapes.
std::string QuotedArgument(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string StartDateOf(const ScheduleSettings& settings)
{
    // An empty start date means today, so Save pins a fixed date into both unit files.
    return settings.startDate.empty() ? TodayText() : settings.startDate;
}

// systemctl --user, when a user manager runs; bounded in time.
void Systemctl(const QStringList& arguments)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // The private socket exists only while a user manager runs; without it, each call does
    // nothing.
    if (!runtime || !*runtime || ::access((std::string(runtime) + "/systemd/private").c_str(), F_OK) != 0)
        return;
    QProcess process;
    process.start("systemctl", QStringList{"--user"} + arguments);
    // Waits up to 5 s for the start and 15 s for the finish, then kills; the exit status is not
    // checked.
    if (process.waitForStarted(5000) && !process.waitForFinished(15000))
        process.kill();
}

} // namespace

long long LocalDayNumber(const std::string& date)
{
    QDate day = QDate::fromString(QString::fromStdString(date), Qt::ISODate);
    if (!day.isValid())
        return 0;
    // Counting from local noon keeps a daylight saving shift from moving the day. An invalid date
    // gives 0.
    return QDateTime(day, QTime(12, 0)).toSecsSinceEpoch() / 86400;
}

std::string TodayText() { return QDate::currentDate().toString(Qt::ISODate).toStdString(); }

ScheduledJob::ScheduledJob(std::string unitFolder)
    : folder_(unitFolder.empty() ? ConfigHome() + "systemd/user/" : std::move(unitFolder))
{
}

bool ScheduledJob::Exists() const { return ::access(TimerPath().c_str(), F_OK) == 0; }

std::string ScheduledJob::RunDayScript(const ScheduleSettings& settings)
{
    // Both sides are day numbers taken at local noon. Example: with days 3, the test passes on the
    // start day and every third day after it.
    return "test $(( ($(date -d 12:00 +%s) / 86400 - " + std::to_string(LocalDayNumber(StartDateOf(settings))) +
           ") % " + std::to_string(settings.days) + " )) -eq 0";
}

std::string ScheduledJob::ServiceText(const ScheduleSettings& settings, const std::string& programPath,
                                      const std::string& workingFolder)
{
    std::string text = "[Unit]\n"
                       "Description=Kelvane scheduled scan\n"
                       "\n"
                       "[Service]\n"
                       "Type=exec\n"
                       "WorkingDirectory=" +
                       UnitEscape(workingFolder, false) + "\n";
    // With days of 1 there is no condition, and the service runs every time the timer fires.
    if (settings.days > 1)
        text += "ExecCondition=/bin/sh -c '" + UnitEscape(RunDayScript(settings), true) + "'\n";
    // The program reads no command line; -Scan only marks a scheduled start.
    // systemd takes the executable's name literally and refuses a quote or a
    // backslash in it; such a path goes through env as an ordinary argument.
    if (programPath.find_first_of("\"\\") == std::string::npos)
        text += "ExecStart=\"" + UnitEscape(programPath, false) + "\" -Scan\n";
    else
        text += "ExecStart=/usr/bin/env " + UnitEscape(QuotedArgument(programPath), true) + " -Scan\n";
    return text;
}

std::string ScheduledJob::TimerText(const ScheduleSettings& settings)
{
    char time[16];
    // Example: hour 7 and minute 5 give 07:05:00.
    std::snprintf(time, sizeof(time), "%02d:%02d:00", settings.hour, settings.minute);
    // systemd ignores keys that begin with X-, so the start date and day step ride along only for
    // Load.
    return "[Unit]\n"
           "Description=Runs Kelvane at Scheduled Time.\n"
           "\n"
           "[Timer]\n"
           "OnCalendar=*-*-* " +
           std::string(time) +
           "\n"
           "AccuracySec=1min\n"
           "Unit=Kelvane.service\n"
           "X-Kelvane-StartDate=" +
           StartDateOf(settings) + "\nX-Kelvane-DayIncrement=" + std::to_string(settings.days) +
           "\n"
           "\n"
           "[Install]\n"
           "WantedBy=timers.target\n";
}

std::optional<ScheduleSettings> ScheduledJob::Load() const
{
    std::string text;
    // A missing timer file means no schedule is installed.
    if (!ReadWholeFile(TimerPath(), text))
        return std::nullopt;
    return ScheduleFromTimerText(text);
}

std::optional<ScheduleSettings> ScheduleFromTimerText(const std::string& text)
{
    IniDocument timer = IniDocument::Parse(text);
    ScheduleSettings settings;
    // "*-*-* HH:MM" or "*-*-* HH:MM:SS", as the dialog writes it.
    const std::string calendar = timer.ReadString("Timer", "OnCalendar", "");
    const std::string prefix = "*-*-* ";
    if (calendar.rfind(prefix, 0) != 0)
        return std::nullopt;
    int hour = -1, minute = -1;
    const char* p = calendar.data() + prefix.size();
    const char* end = calendar.data() + calendar.size();
    auto [afterHour, hourError] = std::from_chars(p, end, hour);
    // The hour is one or two digits followed by ':'.
    if (hourError != std::errc() || afterHour == p || afterHour - p > 2 || afterHour == end || *afterHour != ':')
        return std::nullopt;
    auto [afterMinute, minuteError] = std::from_chars(afterHour + 1, end, minute);
    // The distance of 3 covers the colon plus exactly two minute digits, so 07:05 passes and 07:5
    // does not. Seconds, when present, are not read.
    if (minuteError != std::errc() || afterMinute - afterHour != 3 || (afterMinute != end && *afterMinute != ':') ||
        hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return std::nullopt;
    settings.hour = hour;
    settings.minute = minute;
    int days = timer.ReadInteger("Timer", "X-Kelvane-DayIncrement", 1);
    // A missing or out-of-range day step is clamped to 1 through 31.
    settings.days = days < 1 ? 1 : days > 31 ? 31 : days;
    settings.startDate = timer.ReadString("Timer", "X-Kelvane-StartDate", "");
    return settings;
}

bool ScheduledJob::Save(const ScheduleSettings& settings, const std::string& programPath,
                        const std::string& workingFolder)
{
    if (HasControl(programPath) || HasControl(workingFolder) || !MakeFolders(folder_))
        return false;
    ScheduleSettings saved = settings;
    // Service and timer both get the same pinned date, so the run-day test matches what Load
    // reports.
    saved.startDate = StartDateOf(settings);
    if (!AtomicWriteFile(ServicePath(), ServiceText(saved, programPath, workingFolder)) ||
        !AtomicWriteFile(TimerPath(), TimerText(saved)))
        return false;
    Systemctl({"daemon-reload"});
    Systemctl({"enable", "--now", "Kelvane.timer"});
    // A changed time takes effect at once.
    Systemctl({"restart", "Kelvane.timer"});
    return true;
}

bool ScheduledJob::Remove()
{
    // The timer is stopped and disabled before its file goes.
    Systemctl({"disable", "--now", "Kelvane.timer"});
    bool removed = true;
    for (const std::string& path : {TimerPath(), ServicePath()})
        if (::unlink(path.c_str()) != 0 && errno != ENOENT)
            removed = false;
    // The reload makes the user manager drop the deleted units.
    Systemctl({"daemon-reload"});
    return removed;
}

} // namespace kvl
