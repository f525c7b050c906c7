#pragma once
// kelvane-scan's history commands: reopen a scan log, list the history,
// put moved files back.
namespace kvl::cli {

// reopen LOG [--format F] [--export FILE] [--remove HOW] [--log]
int RunReopen(int argc, char** argv);
// history scans|removals|bookmarks [--from yyyy-mm-dd] [--to yyyy-mm-dd]
//   [--object ITEM] [--record FILE]
int RunHistory(int argc, char** argv);
// restore RECORD [--no-replace] [--only PATH]... [PATH...]
int RunRestore(int argc, char** argv);

} // namespace kvl::cli
