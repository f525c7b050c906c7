#pragma once
// The file scan's groups as the result list, the removal, the scan log and
// the export read them: same name, same content, same title, similar name
// or picture (ScanCases 1 to 3 and 4) of the Basic, Music and Photo tools.
#include "common/DateTime.h"
#include "core/ResultSource.h"
#include "scan/Candidates.h"

#include <cstdint>
#include <string>

namespace kvl {

struct SessionState;

// The values of one line of a file, song or picture result (ScanCases 1 to
// 3), for readers of single fields.
struct TSearchResult {
    bool Ticked = false;
    int32_t RowKind = rkHeader;
    std::string Name;
    int32_t Count = 0;
    int32_t GroupId = 0;
    int64_t Size = 0;
    DateTime Modified = 0;
    DateTime Created = 0;
    std::string Path; // ScanCase 1: the folder ("/" at the end); 2, 3: the full path
};

// The values of one line of a similar-name or similar-picture result (ScanCase 4).
struct TSearchSimilarResult {
    bool Ticked = false;
    int32_t RowKind = rkHeader;
    std::string Name;
    int32_t Count = 0;
    int32_t GroupId = 0;
    double Similarity = 0;
    int64_t Size = 0;
    DateTime Modified = 0;
    DateTime Created = 0;
    std::string FullPath;
};

class FileResults : public IResultSource {
public:
    FileResults(int32_t scanObject, int16_t scanCase) : scanObject_(scanObject), scanCase_(scanCase) { }

    CandidateList& Candidates() { return candidates_; }
    const CandidateList& Candidates() const { return candidates_; }
    int32_t ScanObject() const { return scanObject_; }
    int16_t ScanCase() const { return scanCase_; }
    void SetCodes(int32_t scanObject, int16_t scanCase)
    {
        scanObject_ = scanObject;
        scanCase_ = scanCase;
    }

    bool Empty() const override { return candidates_.Empty(); }
    void Clear() override { candidates_.Clear(); }
    // Key 0 orders the groups by name, keys 1 to 4 the members inside each
    // group by folder, size, last write time or creation time.
    void Sort(int key, bool descending) override;
    ResultCounts FillRows(ResultRowList& rows) const override;
    ResultCounts RunningCounts() const override
    {
        return {candidates_.duplicateGroups, candidates_.filesInDuplicateGroups, 0};
    }

    ColumnSpecs Columns() const override;
    int SortKeyOfColumn(int column) const override { return column >= 0 && column <= 3 ? column + 1 : -1; }
    uint8_t& SortKey(SessionState& state) const override;

    std::vector<std::string> Cells(const ResultRow& row) const override;
    std::string ItemPath(const ResultRow& row) const override;
    bool ItemIdentity(const ResultRow& row, FileIdentity& identity) const override;
    bool GroupsShareContent() const override { return scanCase_ == 2; }
    // Junk files (the same records) keep no first copy and write no log.
    bool KeepsFirstMember() const override;
    bool Logged() const override;

    std::string SummaryText(const ResultCounts& counts) const override;
    ExportValues Export(DateTime today) const override;

    int LogObjectCode() const override;
    int LogCaseCode() const override;
    LogDetailsWriter LogDetails(const ResultRowList& rows) const override;

    // The values of a row, for readers of single fields (kelvane-scan).
    TSearchResult Record(const ResultRow& row) const;
    TSearchSimilarResult SimilarRecord(const ResultRow& row) const;

private:
    int32_t scanObject_;
    int16_t scanCase_;
    CandidateList candidates_;
};

// The state's file results, made empty when it has none or another tool's;
// it takes the state's ScanObject and ScanCase each time.
FileResults& UseFileResults(SessionState& state);
// The candidate groups of UseFileResults(state).
CandidateList& FileCandidates(SessionState& state);
// The state's file candidates, read only (an empty list when it has none).
const CandidateList& FileCandidates(const SessionState& state);
// The state's file results; nullptr when the last run was another tool's.
const FileResults* FileResultsOf(const SessionState& state);

// The values of line index of the state's file results (empty records when
// there is none or the index is past the end).
TSearchResult FileResultRecord(const SessionState& state, size_t index);
TSearchSimilarResult SimilarResultRecord(const SessionState& state, size_t index);

// The file list's columns of a tool before any run, and their adjustment to
// a run's ScanCase (the first and fourth columns).
ColumnSpecs FileResultColumns(int32_t tool);
void AdjustFileColumns(ColumnSpecs& columns, int scanCase);

// Orders the groups of a ScanCase (see FileResults::Sort). O(n log n).
void SortResultGroups(CandidateList& candidates, int scanCase, int key, bool descending);

} // namespace kvl
