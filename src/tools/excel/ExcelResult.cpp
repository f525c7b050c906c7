/*
 * Stores records and the lines of the result list. StoreRecord appends trimmed cells to one text
 * buffer and keeps a running end offset per cell, so record r field f is entry r × field count +
 * f. SetFields must come before any StoreRecord, because that count lays out the buffer.
 * AddRecordLine builds headers and members from records arriving in key order, FinishGroups writes
 * the last group's count, and ClickTick, SelectAll and DeleteTicked work on the ticks.
 */
#include "tools/excel/ExcelResult.h"

#include "core/TextHelpers.h"
#include "platform/TextCase.h"
#include "tools/excel/CellText.h"

#include <algorithm>

namespace kvl {

namespace {

std::string_view Trimmed(std::string_view text)
{
    // Bytes up to and including space, control characters among them, are trimmed; bytes from 0x80
    // up stay.
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.remove_suffix(1);
    return text;
}

// A column grows with its longest text, up to a width a screen can show.
constexpr int kMaxColumnWidth = 1000;

} // namespace

void ExcelResult::SetFields(const std::vector<std::string>& fields)
{
    columns_.clear();
    columns_.push_back({"Filter", 100});
    for (const std::string& f : fields)
        columns_.push_back({f, 50});
    fieldCount_ = fields.size();
}

size_t ExcelResult::StoreRecord(const std::vector<std::string_view>& cells)
{
    for (size_t i = 0; i < fieldCount_; ++i) {
        // A missing cell is stored empty and extra cells are ignored, so every record has exactly
        // one end per field.
        if (i < cells.size())
            text_ += Trimmed(cells[i]);
        ends_.push_back(text_.size());
    }
    return RecordCount() - 1;
}

std::string_view ExcelResult::RecordCell(size_t record, size_t field) const
{
    size_t i = record * fieldCount_ + field;
    if (field >= fieldCount_ || i >= ends_.size())
        return {};
    // For example, cells "ab", "" and "c" give text_ "abc" and ends 2, 2, 3, so cell 1 is the
    // empty span from 2 to 2.
    size_t begin = i == 0 ? 0 : size_t(ends_[i - 1]);
    return std::string_view(text_).substr(begin, size_t(ends_[i]) - begin);
}

void ExcelResult::Widen(size_t column, int width)
{
    width = std::min(width, kMaxColumnWidth);
    if (column < columns_.size() && columns_[column].width < width)
        columns_[column].width = width;
}

bool ExcelResult::AddRecordLine(size_t record, const std::string& key)
{
    // Only consecutive records with the same key share a group, so records must arrive sorted by
    // key.
    bool begins = lines_.empty() || !SameTextIgnoreCase(key, previousKey_);
    if (begins) {
        // The group being ended gets its member count before the new header takes openHeader_.
        FinishGroups();
        openHeader_ = lines_.size();
        lines_.push_back({uint32_t(keys_.size()), 0, true, false});
        keys_.push_back(key);
        Widen(0, int(CharacterCount(key)) * 8 + 50);
        ++groups_;
        inGroup_ = 0;
        previousKey_ = key;
    }
    lines_.push_back({uint32_t(record), ++inGroup_, false, false});
    for (size_t f = 0; f < fieldCount_; ++f) {
        int width = int(std::min<size_t>(CharacterCount(RecordCell(record, f)), kMaxColumnWidth)) * 8;
        // A column gets eight pixels per character, with a floor of 80: 5 characters give 80 and
        // 12 give 96.
        Widen(f + 1, width < 73 ? 80 : width);
    }
    ++records_;
    return begins;
}

void ExcelResult::FinishGroups()
{
    if (openHeader_ < lines_.size())
        lines_[openHeader_].number = inGroup_;
}

std::string ExcelResult::SummaryText() const
{
    return FormatText("%lld duplicate groups found where %lld Records.", static_cast<long long>(groups_),
                      static_cast<long long>(records_));
}

std::string ExcelResult::Text(size_t line, size_t column) const
{
    const Line& l = lines_[line];
    if (l.header) {
        if (column == 0)
            return keys_[l.index];
        return column == 1 ? std::to_string(l.number) + " Records" : std::string();
    }
    if (column == 0)
        return "Record " + std::to_string(l.number);
    return std::string(RecordCell(l.index, column - 1));
}

void ExcelResult::ClickTick(size_t line)
{
    if (line >= lines_.size())
        return;
    if (!lines_[line].header) {
        lines_[line].ticked = !lines_[line].ticked;
        return;
    }
    const bool tick = !lines_[line].ticked;
    lines_[line].ticked = tick;
    // Ticking a header ticks all its members but the first, and unticking it clears them all; for
    // header, m1, m2, m3, ticking leaves m2 and m3 ticked.
    for (size_t i = line + 1; i < lines_.size() && !lines_[i].header; ++i)
        lines_[i].ticked = tick && i != line + 1;
}

void ExcelResult::SelectAll(bool ticked)
{
    for (size_t i = 0; i < lines_.size(); ++i)
        lines_[i].ticked = ticked && !(i > 0 && lines_[i - 1].header && !lines_[i].header);
}

void ExcelResult::DeleteTicked()
{
    if (lines_.empty())
        return;
    std::vector<bool> marked(lines_.size(), false);
    size_t header = SIZE_MAX;
    int32_t members = 0, gone = 0;
    auto settle = [&] {
        if (header == SIZE_MAX)
            return;
        if (gone == members)
            marked[header] = true;
        else
            lines_[header].number = members - gone;
    };
    // Only members' ticks count: a header goes when all its members go, whatever its own tick, and
    // the remaining members keep their numbers.
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].header) {
            settle();
            header = i;
            members = gone = 0;
            continue;
        }
        ++members;
        if (lines_[i].ticked) {
            marked[i] = true;
            ++gone;
        }
    }
    settle();
    size_t out = 0;
    for (size_t i = 0; i < lines_.size(); ++i)
        if (!marked[i])
            lines_[out++] = lines_[i];
    lines_.resize(out);
    openHeader_ = SIZE_MAX; // the groups are settled
}

} // namespace kvl
