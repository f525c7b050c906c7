#pragma once
// The engine side of the program's start: folders, versions, the setup flag
// and the elevated hand-over, behind a platform seam so the Windows-only
// branch can be tested against a fake.
#include "platform/RegistryStore.h"

#include <string>

namespace kvl {

// What the start-up needs to know about the system it runs on.
class IPlatformHost {
public:
    virtual ~IPlatformHost() = default;
    // Windows' major version; 0 for any other system (Linux never hands over).
    virtual int WindowsMajorVersion() const = 0;
    virtual RegistryStore& Registry() = 0;
    virtual bool RunElevated(const std::string& path, const std::string& folder) = 0;
};

class LinuxPlatformHost : public IPlatformHost {
public:
    int WindowsMajorVersion() const override { return 0; }
    RegistryStore& Registry() override { return registry_; }
    bool RunElevated(const std::string& path, const std::string& folder) override;

private:
    RegistryStore registry_;
};

extern const char* const kHkcu; // "HKEY_CURRENT_USER"
extern const char* const kHklm; // "HKEY_LOCAL_MACHINE"

// True when "setup" under HKCU "SOFTWARE\Kelvane" was "1"; deletes it always.
bool TakeSetupFlag(RegistryStore& registry);
// True when HKLM "Software\microsoft\Windows\CurrentVersion\Policies\System"
// has a non-zero "EnableLUA".
bool IsUacEnabled(RegistryStore& registry);

// Step 6 of the start: true when this process handed over to an elevated
// copy and must end now.
bool HandOverToElevatedCopy(IPlatformHost& host, const std::string& programPath);

// Versions read at start-up.
const std::string& ProgramVersion();
const std::string& UpdaterVersion();

// Steps 1 to 4: paths and versions, creating the logs folder. Returns false
// when the logs folder cannot be created.
bool ResolveStartupValues();

// "v2.5" from "2.5.4.170".
std::string ShortVersionLabel(const std::string& version);

} // namespace kvl
