#pragma once
// The scheduled scan: a systemd user service and timer named Kelvane in
// $XDG_CONFIG_HOME/systemd/user/ that start the main program at a time of
// day every N days, counted from the day the job was saved.
//
// systemd's calendar events cannot say "every N days" across month ends, so
// the timer fires daily at the chosen time and the service's ExecCondition
// lets the start through only on every Nth day since the start date (days
// counted by local noon, so daylight saving shifts do not move them). The
// timer also carries the settings as X-Kelvane- keys, which systemd ignores
// and the Preferences dialog reads back.
#include <optional>
#include <string>

namespace kvl {

struct ScheduleSettings {
    int hour = 9;
    int minute = 30;
    int days = 1;          // 1 to 31
    std::string startDate; // yyyy-mm-dd (local); empty means today
};

class ScheduledJob {
public:
    // unitFolder ends with "/"; empty means $XDG_CONFIG_HOME/systemd/user/.
    explicit ScheduledJob(std::string unitFolder = {});

    std::string ServicePath() const { return folder_ + "Kelvane.service"; }
    std::string TimerPath() const { return folder_ + "Kelvane.timer"; }
    // The job exists when its timer does.
    bool Exists() const;
    // The settings of an existing job; nothing when there is none or it
    // cannot be read.
    std::optional<ScheduleSettings> Load() const;
    // Writes both units (atomically) for the program, then lets a running
    // user manager reload and enable the timer. False when a unit could not
    // be written (a path with a control character in it, no rights).
    bool Save(const ScheduleSettings& settings, const std::string& programPath, const std::string& workingFolder);
    // Disables the timer (when a user manager runs) and removes both units.
    bool Remove();

    static std::string ServiceText(const ScheduleSettings& settings, const std::string& programPath,
                                   const std::string& workingFolder);
    static std::string TimerText(const ScheduleSettings& settings);
    // The shell test of ExecCondition before the unit file's escapes: true
    // (status 0) on the days the job runs.
    static std::string RunDayScript(const ScheduleSettings& settings);

private:
    std::string folder_;
};

// The settings a timer's text carries; nothing when it is not one of ours.
std::optional<ScheduleSettings> ScheduleFromTimerText(const std::string& text);

// Days since 1970-01-01 of a local date, counted at local noon.
long long LocalDayNumber(const std::string& date);
std::string TodayText();

} // namespace kvl
