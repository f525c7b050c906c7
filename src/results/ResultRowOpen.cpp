#include "results/ResultRowOpen.h"

#include "core/FileExtension.h"
#include "platform/FileFacts.h"
#include "results/ResultList.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace kvl {

namespace {

// The caption of a file line. Only an absolute path names a file: a header's
// caption can be a bare file name, which must not resolve against the
// program's working folder.
std::string CaptionPath(const SessionState& state, size_t index)
{
    if (!state.Results || !state.Results->CaptionsArePaths())
        return {};
    std::vector<std::string> cells = ResultRowCells(state, index);
    if (cells.empty() || cells[0].empty() || cells[0][0] != '/')
        return {};
    return cells[0];
}

} // namespace

bool OpensOnDoubleClick(const std::string& path)
{
    static constexpr std::array<std::string_view, 24> kOpened{
        ".doc", ".ini", ".dot", ".log",  ".txt", ".wri", ".rtf", ".emf", ".gif", ".jfif", ".jpg", ".jpeg",
        ".png", ".jpe", ".tif", ".tiff", ".ico", ".bmp", ".mp3", ".wav", ".wma", ".ogg",  ".wmv", ".avi"};
    const std::string extension = LowerFileExtension(path);
    return std::find(kOpened.begin(), kOpened.end(), extension) != kOpened.end();
}

bool OpenResultRow(const SessionState& state, size_t index, IShell& shell)
{
    // Rows that are no files (mails, contacts) are opened by their own tool.
    if (state.Results && !state.Results->CaptionsArePaths())
        return index < state.ResultRows.size() && state.Results->OpenItem(state.ResultRows[index], shell);
    const std::string path = CaptionPath(state, index);
    if (path.empty() || !IsRegularFile(path))
        return false;
    return OpensOnDoubleClick(path) ? shell.OpenUrl(path) : shell.ShowInFolder(path);
}

bool OpenResultRowFolder(const SessionState& state, size_t index, IShell& shell)
{
    const std::string caption = CaptionPath(state, index);
    const size_t slash = caption.rfind('/');
    if (slash == std::string::npos)
        return false;
    const std::string folder = caption.substr(0, slash + 1);
    return IsFolder(folder) && shell.OpenUrl(folder);
}

bool ShowResultRowProperties(const SessionState& state, size_t index, IShell& shell)
{
    const std::string path = ResultRowPath(state, index);
    return !path.empty() && shell.ShowProperties(path);
}

bool ShowResultRowFile(const SessionState& state, size_t index, IShell& shell)
{
    const std::string path = ResultRowPath(state, index);
    return !path.empty() && IsRegularFile(path) && shell.OpenUrl(path);
}

} // namespace kvl
