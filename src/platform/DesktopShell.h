#pragma once
#include "platform/Shell.h"

namespace kvl {

// The Linux desktop: xdg-open through Qt, the file manager over D-Bus
// (org.freedesktop.FileManager1), pkexec for elevation.
class DesktopShell : public IShell {
public:
    bool OpenUrl(const std::string& target) override;
    bool ShowInFolder(const std::string& path) override;
    bool ShowProperties(const std::string& path) override;
    bool RunElevated(const std::string& path, const std::string& folder) override;
};

} // namespace kvl
