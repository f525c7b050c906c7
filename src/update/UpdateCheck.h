#pragma once
// The main program's update check: fetch "Update.xml", compare the offered
// versions with the installed ones, replace an outdated updater, and hand
// over to the updater when a newer main program is offered.
#include "update/HttpDownload.h"
#include "update/UpdateInfo.h"

#include <string>

namespace kvl {

// What "Check for Update" says in a copy the package manager keeps.
inline constexpr const char* kInstalledCopyText =
    "This copy of Kelvane is kept up to date by the system's package manager.";

// The "Live Update" window, shown while a check runs.
class ILiveUpdateView {
public:
    virtual ~ILiveUpdateView() = default;
    virtual void ShowChecking() = 0;
    virtual void CloseChecking() = 0;
};

// Starts the updater without waiting for it.
class IUpdaterStarter {
public:
    virtual ~IUpdaterStarter() = default;
    virtual bool StartUpdater(const std::string& program, const std::string& folder) = 0;
};

class DetachedUpdaterStarter : public IUpdaterStarter {
public:
    bool StartUpdater(const std::string& program, const std::string& folder) override;
};

struct UpdateCheckContext {
    std::string exeFolder; // ends with "/"
    std::string updateUrl; // of "Update.xml"
    std::string programVersion;
    std::string updaterVersion;
};

// Bit values of ReadUpdateInfo's result.
inline constexpr int kNewerProgram = 1;
inline constexpr int kNewerUpdater = 2;

enum class CheckOutcome { KeepRunning, EndProgram };

class UpdateCheck {
public:
    UpdateCheck(UpdateCheckContext context, ILiveUpdateView& view, IUpdaterStarter& starter);

    // Downloads "Update.xml" and compares versions: kNewerProgram plus
    // kNewerUpdater, or -1 when it could not be fetched or read.
    int ReadUpdateInfo();
    // Installs the updater offered in the last downloaded "Update.xml" when
    // its package is signed, unpacks and matches its MD5.
    bool UpdateUpdater();
    // The whole check; EndProgram when the updater was started.
    CheckOutcome CheckForUpdates(bool interactive);

    HttpDownloader& Downloader() { return downloader_; }
    std::string UpdateFolder() const;

private:
    bool DownloadToFile(const std::string& url, const std::string& path, long long maxBytes);

    UpdateCheckContext context_;
    ILiveUpdateView& view_;
    IUpdaterStarter& starter_;
    HttpDownloader downloader_;
    bool failed_ = false; // a download failed: the whole check ends quietly
};

} // namespace kvl
