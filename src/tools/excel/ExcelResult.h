#pragma once
// The lines of the Excel result window, apart from the window: one header
// line per group (the key, and "N Records" in its first cell) followed by
// its member lines ("Record n" and the record's cells), the columns with
// their widths, the ticks, and the removal of ticked lines from the list
// (never from the file). The records' texts sit in one buffer, so a million
// lines cost a few allocations; a line is 12 bytes.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kvl {

struct ExcelColumn {
    std::string caption;
    int width = 0; // pixels
};

class ExcelResult {
public:
    // The columns: "Filter" (100 pixels), then one per field (50 pixels).
    void SetFields(const std::vector<std::string>& fields);
    // Stores a record's cells, trimmed (one per field); its index. Cost O(cells).
    size_t StoreRecord(const std::vector<std::string_view>& cells);
    size_t RecordCount() const { return fieldCount_ ? ends_.size() / fieldCount_ : 0; }
    std::string_view RecordCell(size_t record, size_t field) const;

    // Adds the lines of a stored record whose key is key: a new group when
    // the key differs (letter case aside) from the previous record's, then
    // its member line; widens the columns to the texts. True when it began
    // a group.
    bool AddRecordLine(size_t record, const std::string& key);
    // Writes the last group's count into its header.
    void FinishGroups();

    int64_t Groups() const { return groups_; }
    int64_t Records() const { return records_; }
    // "%d duplicate groups found where %d Records."
    std::string SummaryText() const;

    // The window's texts besides the lines.
    std::string searchField; // "[Name],[City]"

    const std::vector<ExcelColumn>& Columns() const { return columns_; }
    size_t LineCount() const { return lines_.size(); }
    bool IsHeader(size_t line) const { return lines_[line].header; }
    bool Ticked(size_t line) const { return lines_[line].ticked; }
    // A header's member count; a member's number in its group.
    int32_t Number(size_t line) const { return lines_[line].number; }
    // Column 0 is the caption (the key, "Record n"); a header's column 1
    // is "N Records", its other cells empty; a member's are its record's.
    std::string Text(size_t line, size_t column) const;
    const std::string& Key(size_t line) const { return keys_[lines_[line].index]; }

    // A left press on a line's tick picture.
    void ClickTick(size_t line);
    // "Select All Duplicates": ticked, every line but each group's first
    // member; unticked, none.
    void SelectAll(bool ticked);
    void SetTicked(size_t line, bool ticked) { lines_[line].ticked = ticked; }
    // Removes the ticked members from the list, with the header of a group
    // left without members; other headers count what is left.
    void DeleteTicked();

private:
    struct Line {
        uint32_t index = 0; // a member's record, a header's key
        int32_t number = 0;
        bool header = false;
        bool ticked = false;
    };
    void Widen(size_t column, int width);

    std::vector<ExcelColumn> columns_;
    size_t fieldCount_ = 0;
    std::string text_;           // every stored cell, one after the other
    std::vector<uint64_t> ends_; // where each stored cell ends in text_
    std::vector<std::string> keys_;
    std::vector<Line> lines_;
    std::string previousKey_;
    size_t openHeader_ = SIZE_MAX;
    int32_t inGroup_ = 0;
    int64_t groups_ = 0;
    int64_t records_ = 0;
};

} // namespace kvl
