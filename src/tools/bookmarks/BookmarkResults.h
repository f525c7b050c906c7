#pragma once
// The bookmark scan's groups as the result list, the removal, the scan log
// and the export read them (ScanCases 12 and 13).
#include "core/ResultSource.h"
#include "tools/bookmarks/BookmarkMatch.h"

#include <functional>

namespace kvl {

// The values of one line of a bookmark result.
struct TSearchBookmarkResult {
    bool Ticked = false;
    int32_t RowKind = rkHeader;
    std::string KeyText; // header: the group's name (12) or address (13)
    int32_t Count = 0;
    int32_t GroupId = 0;
    int16_t Browser = 0;
    double Similarity = 0;
    std::string BookmarkId;
    std::string Name;
    std::string Url;
    std::string Folder;
};

class BookmarkResults : public IResultSource {
public:
    BookmarkResults(int16_t scanCase, bool otherRequired, int threshold) : matcher_(scanCase, otherRequired, threshold)
    {
    }

    BookmarkMatcher& Matcher() { return matcher_; }
    const BookmarkGroups& Groups() const { return matcher_.Groups(); }
    int16_t ScanCase() const { return matcher_.ScanCase(); }
    // Whether a removal first records each bookmark in DelBookmark.ini
    // ("Backup before delete the duplicate data"), asked when it starts.
    void SetBackupQuery(std::function<bool()> backup) { backup_ = std::move(backup); }
    bool BackupWanted() const { return backup_ ? backup_() : true; }

    bool Empty() const override { return Groups().empty(); }
    void Clear() override;
    // Key 0 orders the groups by trimmed key text, 1 the members by browser,
    // 2 by similarity; any other key leaves the order of matching.
    void Sort(int key, bool descending) override;
    ResultCounts FillRows(ResultRowList& rows) const override;
    ResultCounts RunningCounts() const override;

    ColumnSpecs Columns() const override;
    int SortKeyOfColumn(int column) const override { return column >= 0 && column <= 2 ? column : -1; }
    uint8_t& SortKey(SessionState& state) const override;

    std::vector<std::string> Cells(const ResultRow& row) const override;
    std::string ItemPath(const ResultRow&) const override { return {}; }
    bool CaptionsArePaths() const override { return false; }

    std::string SummaryText(const ResultCounts& counts) const override;
    ExportValues Export(DateTime today) const override;

    int LogObjectCode() const override;
    int LogCaseCode() const override;
    LogDetailsWriter LogDetails(const ResultRowList& rows) const override;

    std::unique_ptr<IRowRemover> MakeRowRemover(SessionState& state) override;

    // The values of a row (empty for a row that points nowhere).
    TSearchBookmarkResult Record(const ResultRow& row) const;

private:
    BookmarkMatcher matcher_;
    std::function<bool()> backup_;
};

// The bookmark columns of the result list.
ColumnSpecs BookmarkResultColumns();

// The state's bookmark results; nullptr when the last run was another tool's.
const BookmarkResults* BookmarkResultsOf(const SessionState& state);

} // namespace kvl
