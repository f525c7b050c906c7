#include "cli/ResultWriter.h"

namespace kvl::cli {

std::unique_ptr<ResultWriter> MakeResultWriter(const std::string& format)
{
    if (format == "text")
        return MakeTextWriter();
    if (format == "fdupes")
        return MakeFdupesWriter();
    if (format == "json")
        return MakeJsonWriter();
    return nullptr;
}

std::vector<RowGroup> RowGroups(const SessionState& state)
{
    std::vector<RowGroup> groups;
    for (size_t i = 0; i < state.ResultRows.size(); ++i) {
        const ResultRow& row = state.ResultRows[i];
        if (row.RowKind == rkHeader)
            groups.push_back({row.GroupId, i, {}});
        else if (!groups.empty())
            groups.back().members.push_back(i);
    }
    return groups;
}

} // namespace kvl::cli
