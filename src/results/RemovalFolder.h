#pragma once
// "Remove to a folder": the dated removal folder, the free names inside it,
// and the two records the history reads back: FileRemoveLogs.ini in the logs
// folder (one line per removal folder) and FileRemove.ini in each removal
// folder (one From_/To_ pair per moved file). Every record write replaces
// its file atomically.
#include "common/DateTime.h"
#include "platform/IniFile.h"

#include <chrono>
#include <string>

namespace kvl {

// Creates chosen + "yyyymmdd_N" with the lowest N from 1 that is free and
// records it with RecordRemovalFolder. Returns the new folder (ending with
// "/"), or the chosen folder itself (nothing recorded) when creation fails.
std::string MakeRemovalFolder(const std::string& chosen, int scanObject, DateTime today);

// Appends "yyyymmddhhnnss,scanObject,folder" to FileRemoveLogs.ini in logsFolder
// (LogsFolder() when empty).
bool RecordRemovalFolder(int scanObject, const std::string& folder, const std::string& logsFolder = {});

// folder + name, or, while that exists, folder + stem + "_N" + extension
// with the lowest free N. Numbers below firstNumber are known to be taken
// (a removal that moves many files of one name keeps that count, so finding
// a name stays O(1) instead of trying every number again); the number used
// goes to usedNumber (0 for the plain name).
std::string FreeTargetName(const std::string& folder, const std::string& name, long firstNumber = 1,
                           long* usedNumber = nullptr);

// FileRemove.ini of one removal: Open reads "File Count" and stamps "Last
// Time"; each Add writes From_n and To_n; Close writes "File Count". The
// file is saved on Open, on Close and, in between, a few times a second, so
// a removal that is cut short still lists (nearly) everything it moved.
class RemovalRecord {
public:
    bool Open(const std::string& removalFolder, DateTime start);
    bool Add(const std::string& from, const std::string& to);
    bool Close();
    int Count() const { return count_; }

private:
    std::string path_;
    IniDocument doc_;
    int count_ = 0;
    std::chrono::steady_clock::time_point lastSave_;
};

} // namespace kvl
