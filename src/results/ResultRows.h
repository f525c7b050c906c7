#pragma once
// Rows of the result list: for each group a header row followed by its
// member rows. Each kind of result has its own row record; all begin with
// Ticked and RowKind.
#include "common/DateTime.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kvl {

enum RowKindCode : int32_t { rkHeader = 0, rkMember = 1 };

struct TResultRow {
    virtual ~TResultRow() = default;
    bool Ticked = false;
    int32_t RowKind = rkHeader;
    int32_t Count = 0;
    int32_t GroupId = 0;
};

// File, song, picture and junk results.
struct TSearchResult : TResultRow {
    std::string Name;
    int64_t Size = 0;
    DateTime Modified = 0;
    DateTime Created = 0;
    std::string Path;
};

// Similar-name and similar-picture results (ScanCase 4).
struct TSearchSimilarResult : TResultRow {
    std::string Name;
    double Similarity = 0;
    int64_t Size = 0;
    DateTime Modified = 0;
    DateTime Created = 0;
    std::string FullPath;
};

using ResultRowList = std::vector<std::unique_ptr<TResultRow>>;

} // namespace kvl
