#include "results/RemovalFolder.h"

#include "platform/AppPaths.h"
#include "results/PathText.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <sys/stat.h>

namespace kvl {

namespace {

bool Exists(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

} // namespace

std::string MakeRemovalFolder(const std::string& chosen, int scanObject, DateTime today)
{
    const std::string base = WithSlash(chosen) + FormatDateTime("yyyymmdd", today) + "_";
    for (int number = 1; number < 1000000; ++number) {
        std::string candidate = base + std::to_string(number);
        // mkdir itself decides: a folder made meanwhile by someone else is skipped.
        if (::mkdir(candidate.c_str(), 0755) == 0) {
            std::string folder = candidate + "/";
            RecordRemovalFolder(scanObject, folder);
            return folder;
        }
        if (errno != EEXIST)
            break;
    }
    return WithSlash(chosen);
}

bool RecordRemovalFolder(int scanObject, const std::string& folder, const std::string& logsFolder)
{
    std::string logs = logsFolder.empty() ? LogsFolder() : WithSlash(logsFolder);
    if (logs.empty() || !MakeFolders(logs))
        return false;
    const std::string path = logs + "FileRemoveLogs.ini";
    IniDocument doc = IniDocument::Load(path);
    int count = doc.ReadInteger("BASIC", "Path Count", 0);
    doc.WriteString("Path Information", "Path" + std::to_string(count + 1),
                    FormatDateTime("yyyymmddhhnnss", DateTimeNow()) + "," + std::to_string(scanObject) + "," + folder);
    doc.WriteInteger("BASIC", "Path Count", count + 1);
    return doc.Save(path);
}

std::string FreeTargetName(const std::string& folder, const std::string& name, long firstNumber, long* usedNumber)
{
    std::string target = folder + name;
    if (usedNumber)
        *usedNumber = 0;
    if (firstNumber <= 1 && !Exists(target))
        return target;
    auto dot = name.rfind('.');
    std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
    for (long number = std::max(firstNumber, 1L);; ++number) {
        target = folder + stem + "_" + std::to_string(number) + extension;
        if (!Exists(target)) {
            if (usedNumber)
                *usedNumber = number;
            return target;
        }
    }
}

bool RemovalRecord::Open(const std::string& removalFolder, DateTime start)
{
    path_ = WithSlash(removalFolder) + "FileRemove.ini";
    doc_ = IniDocument::Load(path_);
    count_ = doc_.ReadInteger("BASIC", "File Count", 0);
    doc_.WriteString("BASIC", "Last Time", FormatDateTime("yyyy-mm-dd hh:nn:ss", start));
    lastSave_ = std::chrono::steady_clock::now();
    return doc_.Save(path_);
}

bool RemovalRecord::Add(const std::string& from, const std::string& to)
{
    ++count_;
    doc_.WriteString("File Information", "From_" + std::to_string(count_), from);
    doc_.WriteString("File Information", "To_" + std::to_string(count_), to);
    // The count goes with the pair, so every saved record is whole. Saving
    // rewrites the whole file, so during a long removal it happens at most
    // every quarter second rather than after every file.
    doc_.WriteInteger("BASIC", "File Count", count_);
    auto now = std::chrono::steady_clock::now();
    if (now - lastSave_ < std::chrono::milliseconds(250))
        return true;
    lastSave_ = now;
    return doc_.Save(path_);
}

bool RemovalRecord::Close()
{
    doc_.WriteInteger("BASIC", "File Count", count_);
    return doc_.Save(path_);
}

} // namespace kvl

