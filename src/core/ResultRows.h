#pragma once
// Rows of the result list: for each group a header row followed by its
// member rows. A row does not copy the item's facts: it points at its group
// (and member) in the run's result source, which outlives the rows and is
// not changed while they exist (every sort is followed by a rebuild). So a
// row costs 16 bytes and a million-row result stays small; the texts of a
// line are made only when the line is drawn or written.
#include <cstdint>
#include <string>
#include <vector>

namespace kvl {

enum RowKindCode : int32_t { rkHeader = 0, rkMember = 1 };

struct ResultRow {
    uint32_t Group = 0;  // the group's index in the run's candidate groups
    uint32_t Member = 0; // the member's index in its group (member rows)
    int32_t GroupId = 0; // the group number shown in the list, from 1
    bool Ticked = false;
    uint8_t RowKind = rkHeader;
};
static_assert(sizeof(ResultRow) == 16, "result rows are kept compact");

using ResultRowList = std::vector<ResultRow>;

} // namespace kvl
