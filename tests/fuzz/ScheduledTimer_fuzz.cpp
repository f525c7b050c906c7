// The scheduled scan's timer file, read back by the Preferences dialog: it
// sits in the user's config folder, where anything may have written it.
#include "platform/ScheduledJob.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::optional<kvl::ScheduleSettings> settings =
        kvl::ScheduleFromTimerText(std::string(reinterpret_cast<const char*>(data), size));
    if (settings && (settings->hour < 0 || settings->hour > 23 || settings->minute < 0 || settings->minute > 59 ||
                     settings->days < 1 || settings->days > 31))
        std::abort();
    return 0;
}
