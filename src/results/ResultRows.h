#pragma once
// Rows of the result list: for each group a header row followed by its
// member rows. A row does not copy the file's facts: it points at its group
// (and member) in the run's CandidateList, which outlives the rows and is
// not changed while they exist (every sort is followed by a rebuild). So a
// row costs 16 bytes and a million-row result stays small; the texts of a
// line are made only when the line is drawn or written.
#include "common/DateTime.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kvl {

enum RowKindCode : int32_t { rkHeader = 0, rkMember = 1 };

struct ResultRow {
    uint32_t Group = 0;     // the group's index in the run's candidate groups
    uint32_t Member = 0;    // the member's index in its group (member rows)
    int32_t GroupId = 0;    // the group number shown in the list, from 1
    bool Ticked = false;
    uint8_t RowKind = rkHeader;
};
static_assert(sizeof(ResultRow) == 16, "result rows are kept compact");

using ResultRowList = std::vector<ResultRow>;

// The values of one line of a file, song or picture result (ScanCases 1 to
// 3), as the removal, the log and the export read them.
struct TSearchResult {
    bool Ticked = false;
    int32_t RowKind = rkHeader;
    std::string Name;
    int32_t Count = 0;
    int32_t GroupId = 0;
    int64_t Size = 0;
    DateTime Modified = 0;
    DateTime Created = 0;
    std::string Path;   // ScanCase 1: the folder ("/" at the end); 2, 3: the full path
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

} // namespace kvl
