#pragma once
// A column of the result list, as every tool describes its own and the
// window, the export and kelvane-scan read them.
#include <string>
#include <vector>

namespace kvl {

enum class ColumnAlign { Left, Center };

struct ColumnSpec {
    std::string caption;
    ColumnAlign align = ColumnAlign::Left;
    int width = 0; // 0: a hidden carrier column
};

using ColumnSpecs = std::vector<ColumnSpec>;

} // namespace kvl
