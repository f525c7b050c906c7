#pragma once
// kelvane-scan junk: the junk file cleaner without a window.
#include "cli/ResultWriter.h"
#include "cli/ScanOptions.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kvl::cli {

struct JunkOptions : OutputOptions {
    std::vector<int> categories;                   // --category 1,2,...: in the page's order
    std::optional<std::vector<std::string>> types; // --types "*.tmp,*.bak"
    bool defaultTypes = false;                     // --default-types: the 45 built-in masks
    bool help = false;
    std::vector<std::string> folders;
};

// Reads argv (argv[0] is the command's name); false with a message on a
// malformed command line.
bool ParseJunkOptions(int argc, char** argv, JunkOptions& options, std::string& error);

// {"scanObject":8,"scanCase":10,"files":[{"path","size","modified","created"}],
//  "count":N,"totalSize":N}
std::unique_ptr<ResultWriter> MakeJunkJsonWriter();

extern const char* const kJunkUsage;

} // namespace kvl::cli
