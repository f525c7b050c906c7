#pragma once
// The junk scan's one group, "Junk Files", behind the result list: every file
// found is one member row, all ticked. Removal goes through the file removal
// (results/), which first lets this source clean the categories cleaned as
// a whole (the trash) and asks it, per row, whether the row's browser runs.
#include "core/ResultSource.h"
#include "scan/Candidates.h"
#include "scan/ScanEntry.h"
#include "tools/junk/JunkPlaces.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kvl {

struct JunkFile {
    TScanResultBye file;
    uint32_t root = 0;    // in Roots(): the folder the walk started from
    int32_t browser = -1; // in Browsers(): whose running lock holds the file
};

class JunkResults : public IResultSource {
public:
    // The categories ticked for the run (list order) and where they were found.
    void SetCategories(std::vector<int> categories, JunkEnvironment env);
    const std::vector<int>& Categories() const { return categories_; }

    // Appends a file found below root (facts known). Adding is O(1) on average.
    void Add(const std::string& folder, const ScanEntry& entry, const std::string& root,
             const BrowserProfile& browser = {});
    size_t Count() const { return files_.size(); }
    const JunkFile& File(size_t index) const { return files_[index]; }
    std::string PathOf(size_t index) const;

    bool Empty() const override { return files_.empty(); }
    void Clear() override;
    void Sort(int, bool) override { } // junk keeps the order it was found in
    // One header and a member row per file; no group is numbered.
    ResultCounts FillRows(ResultRowList& rows) const override;
    ResultCounts RunningCounts() const override { return {0, int64_t(files_.size()), 0}; }

    ColumnSpecs Columns() const override;
    int SortKeyOfColumn(int) const override { return -1; }
    uint8_t& SortKey(SessionState& state) const override;

    std::vector<std::string> Cells(const ResultRow& row) const override;
    std::string ItemPath(const ResultRow& row) const override;
    bool ItemIdentity(const ResultRow& row, FileIdentity& identity) const override;
    bool KeepsFirstMember() const override { return false; }
    std::string RemovalHold(const ResultRow& row) const override;
    // Cleans the ticked categories that are cleaned as a whole: the trash.
    void BeforeFileRemoval() override;

    std::string SummaryText(const ResultCounts& counts) const override;
    ExportValues Export(DateTime today) const override;

    bool Logged() const override { return false; }
    int LogObjectCode() const override;
    int LogCaseCode() const override;
    LogDetailsWriter LogDetails(const ResultRowList& rows) const override;

private:
    const JunkFile* MemberOf(const ResultRow& row) const;

    std::vector<int> categories_;
    JunkEnvironment env_;
    FolderTable folders_;
    DeviceTable devices_;
    std::vector<std::string> roots_;
    std::vector<BrowserProfile> browsers_;
    std::vector<JunkFile> files_;
};

// The state's junk results, made anew (empty) when it holds another tool's.
JunkResults& UseJunkResults(SessionState& state);
// The state's junk results; nullptr when the last run was another tool's.
const JunkResults* JunkResultsOf(const SessionState& state);

// The running browser's row failure.
extern const char* const kBrowserRunningReason;

} // namespace kvl
