#include "platform/AutostartEntry.h"

#include "common/AtomicFile.h"
#include "platform/AppPaths.h"

#include <cerrno>
#include <unistd.h>

namespace kvl {

std::string AutostartEntryPath() { return ConfigHome() + "autostart/Kelvane.desktop"; }

std::string AutostartEntryText(const std::string& programPath)
{
    // One quoted argument of Exec: ", `, $ and \ take a backslash inside the
    // quotes, and every backslash is doubled again by the value's own escape
    // (a quote is written \\" and a backslash \\\\); %% stands for a literal %.
    std::string exec = "\"";
    for (unsigned char c : programPath) {
        if (c < 0x20 || c == 0x7f)
            return {};
        if (c == '"' || c == '`' || c == '$')
            exec += "\\\\";
        if (c == '\\')
            exec += "\\\\\\";
        if (c == '%')
            exec += '%';
        exec += char(c);
    }
    exec += "\"";
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Kelvane\n"
           "Comment=Finds duplicate files and removes the copies you tick\n"
           "Exec=" +
           exec +
           "\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

bool SetRunAtStartup(bool on, const std::string& programPath)
{
    const std::string path = AutostartEntryPath();
    if (!on)
        return ::unlink(path.c_str()) == 0 || errno == ENOENT;
    std::string text = AutostartEntryText(programPath);
    if (text.empty() || !MakeFolders(ConfigHome() + "autostart/"))
        return false;
    return AtomicWriteFile(path, text);
}

} // namespace kvl
