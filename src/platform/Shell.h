#pragma once
// The desktop's shell: opening files and addresses, showing a file in the
// file manager, its properties, and starting a program with elevation.
#include <string>

namespace kvl {

class IShell {
public:
    virtual ~IShell() = default;
    // Opens an address or a file with the desktop's default program.
    virtual bool OpenUrl(const std::string& target) = 0;
    // Shows the file manager with the file selected (falls back to its folder).
    virtual bool ShowInFolder(const std::string& path) = 0;
    // Shows the file manager's properties of the file.
    virtual bool ShowProperties(const std::string& path) = 0;
    // Starts path with elevated rights (pkexec), not waiting for it.
    virtual bool RunElevated(const std::string& path, const std::string& folder) = 0;
};

// The process-wide shell (the desktop one unless a test sets another).
IShell& Shell();
void SetShell(IShell* shell);

} // namespace kvl
