/*
 * Runs the main program's update check. It downloads the update description into the update folder
 * and compares its versions with the installed ones. A newer updater is installed from a signed,
 * MD5-checked package, and the updater is started detached when a newer main program is offered.
 * Every download goes through DownloadToFile, which records any failure in failed_.
 * CheckForUpdates clears that flag at its start and drives the steps in order, opening and closing
 * the checking view around the network work.
 */
#include "update/UpdateCheck.h"

#include "common/Digest.h"
#include "common/Inflate.h"
#include "core/Dialogs.h"
#include "platform/AppPaths.h"
#include "platform/FileFacts.h"
#include "update/PackageSignature.h"
#include "update/ProgramInstall.h"
#include "update/UpdateSettings.h"
#include "update/VersionNumber.h"

#include <QProcess>

#include <cstdio>

namespace kvl {

bool DetachedUpdaterStarter::StartUpdater(const std::string& program, const std::string& folder)
{
    return QProcess::startDetached(QString::fromStdString(program), {}, QString::fromStdString(folder));
}

UpdateCheck::UpdateCheck(UpdateCheckContext context, ILiveUpdateView& view, IUpdaterStarter& starter)
    : context_(std::move(context)), view_(view), starter_(starter)
{
    downloader_.limits.stallMs = 5000;
}

std::string UpdateCheck::UpdateFolder() const { return context_.exeFolder + kUpdateFolderName; }

bool UpdateCheck::DownloadToFile(const std::string& url, const std::string& path, long long maxBytes)
{
    // Each call sets its own size cap: 1 MiB for the description and the downloader's default for
    // packages.
    downloader_.limits.maxBytes = maxBytes;
    if (downloader_.Download(url, path) == DownloadResult::Ok)
        return true;
    failed_ = true;
    return false;
}

int UpdateCheck::ReadUpdateInfo()
{
    MakeFolders(UpdateFolder());
    std::string local = UpdateFolder() + "Update.xml";
    if (!DownloadToFile(context_.updateUrl, local, kMaxUpdateInfoBytes))
        return -1;
    UpdateInfo info;
    if (!LoadUpdateInfo(local, info)) {
        failed_ = true;
        return -1;
    }
    const std::string& program = context_.programVersion;
    const std::string& updater = context_.updaterVersion;
    // A missing installed version counts as outdated: with both versions empty the result is 3
    // (kNewerProgram + kNewerUpdater), and the offer is not consulted.
    if (program.empty() || updater.empty())
        return (program.empty() ? kNewerProgram : 0) + (updater.empty() ? kNewerUpdater : 0);
    return (IsNewerVersion(program, info.softver) ? kNewerProgram : 0) +
           (IsNewerVersion(updater, info.upver) ? kNewerUpdater : 0);
}

bool UpdateCheck::UpdateUpdater()
{
    const std::string folder = UpdateFolder();
    UpdateInfo info;
    // Works from the description the last ReadUpdateInfo left on disk; without that file nothing
    // is installed.
    if (!IsRegularFile(folder + "Update.xml"))
        return false;
    view_.ShowChecking();
    bool installed = false;
    // The package name must stay inside the update folder before it is joined to the folder and to
    // the download address.
    if (LoadUpdateInfo(folder + "Update.xml", info) && IsSafePackageName(info.upfile)) {
        const std::string package = folder + info.upfile;
        const std::string unpacked = folder + kUpdaterProgramName;
        if (DownloadToFile(info.uppos + info.upfile, package, DownloadLimits().maxBytes) &&
            VerifyPackageFile(package, info.upsig, context_.exeFolder)) {
            int64_t size = 0;
            try {
                size = DecompressFile(package, unpacked);
            } catch (const InflateError&) {
                size = 0;
            }
            // Only a non-empty unpacked file whose MD5 matches the description is installed, and
            // both files are removed only after that success. A failed signature or MD5 check
            // leaves failed_ unset; only a failed download sets it.
            if (size > 0 && Md5HexOfFile(unpacked) == info.upmd5 &&
                InstallProgramFile(unpacked, context_.exeFolder + kUpdaterProgramName)) {
                std::remove(package.c_str());
                std::remove(unpacked.c_str());
                installed = true;
            }
        }
    }
    view_.CloseChecking();
    return installed;
}

CheckOutcome UpdateCheck::CheckForUpdates(bool interactive)
{
    failed_ = false;
    // The package manager updates an installed copy; its folder is not ours.
    if (!CanReplacePrograms(context_.exeFolder)) {
        if (interactive)
            Dialogs().MessageBox(kInstalledCopyText, "Kelvane", MsgKind::Information);
        return CheckOutcome::KeepRunning;
    }
    if (interactive)
        view_.ShowChecking();
    int result = ReadUpdateInfo();
    if (result < 0) {
        view_.CloseChecking();
        return CheckOutcome::KeepRunning;
    }
    view_.CloseChecking();
    if (result == 0) {
        if (interactive)
            Dialogs().MessageBox("There are no updates available at this time.\rYour Kelvane is up-to-date.", "Kelvane",
                                 MsgKind::Information);
        return CheckOutcome::KeepRunning;
    }
    if (Dialogs().MessageBox("A newer version of Kelvane is available, Kelvane will shut down to install the newer "
                             "version.\rWould you like to update now?",
                             "Kelvane", MsgKind::Information, MsgButtons::YesNo) != MsgResult::Yes)
        return CheckOutcome::KeepRunning;

    // The description is fetched again after the user's answer and again after an updater install,
    // so each decision uses a fresh copy.
    result = ReadUpdateInfo();
    if (result < 0)
        return CheckOutcome::KeepRunning;
    if (result & kNewerUpdater) {
        UpdateUpdater();
        if (failed_)
            return CheckOutcome::KeepRunning;
    }
    result = ReadUpdateInfo();
    if (result < 0 || !(result & kNewerProgram))
        return CheckOutcome::KeepRunning;
    // A program that cannot hand over keeps running rather than vanish.
    if (!starter_.StartUpdater(context_.exeFolder + kUpdaterProgramName, context_.exeFolder))
        return CheckOutcome::KeepRunning;
    return CheckOutcome::EndProgram;
}

} // namespace kvl
