/*
 * Turns a result line into a request to the desktop shell: open the file, show it in its folder,
 * open its folder, or show its properties. Paths come from the line's caption or from
 * ResultRowPath, and all but the properties action first check that the file or folder exists.
 * Asked folds the shell's answer into a ShellOutcome that carries a message only on refusal; an
 * empty outcome means nothing was asked.
 */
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
    // Sources whose captions are not paths yield no path at all.
    if (!state.Results || !state.Results->CaptionsArePaths())
        return {};
    std::vector<std::string> cells = ResultRowCells(state, index);
    // A caption of "report.txt" fails the leading-slash test and yields empty, while
    // "/home/a/report.txt" is returned as it stands.
    if (cells.empty() || cells[0].empty() || cells[0][0] != '/')
        return {};
    return cells[0];
}

ShellOutcome Asked(bool done, const std::string& failure)
{
    if (done)
        return {ShellOutcome::Done, {}};
    return {ShellOutcome::Refused, failure};
}

std::string OpenFailure(const std::string& path)
{
    return "\"" + path + "\" could not be opened: no program on this desktop is set up to open it.";
}

} // namespace

bool OpensOnDoubleClick(const std::string& path)
{
    // A file whose lowercased extension is in this list is handed to the desktop to open; any
    // other file is only shown in its folder.
    static constexpr std::array<std::string_view, 24> kOpened{
        ".doc", ".ini", ".dot", ".log",  ".txt", ".wri", ".rtf", ".emf", ".gif", ".jfif", ".jpg", ".jpeg",
        ".png", ".jpe", ".tif", ".tiff", ".ico", ".bmp", ".mp3", ".wav", ".wma", ".ogg",  ".wmv", ".avi"};
    const std::string extension = LowerFileExtension(path);
    return std::find(kOpened.begin(), kOpened.end(), extension) != kOpened.end();
}

ShellOutcome OpenResultRow(const SessionState& state, size_t index, IShell& shell)
{
    // Rows that are no files (mails, contacts) are opened by their own tool.
    if (state.Results && !state.Results->CaptionsArePaths()) {
        // Header rows and indexes past the end ask nothing and return an empty outcome.
        if (index >= state.ResultRows.size() || state.ResultRows[index].RowKind == rkHeader)
            return {};
        return Asked(state.Results->OpenItem(state.ResultRows[index], shell),
                     "The item could not be opened: no program on this desktop answered.");
    }
    const std::string path = CaptionPath(state, index);
    if (path.empty() || !IsRegularFile(path))
        return {};
    if (OpensOnDoubleClick(path))
        return Asked(shell.OpenUrl(path), OpenFailure(path));
    return Asked(shell.ShowInFolder(path),
                 "The folder of \"" + path + "\" could not be shown: no file manager on this desktop answered.");
}

ShellOutcome OpenResultRowFolder(const SessionState& state, size_t index, IShell& shell)
{
    const std::string caption = CaptionPath(state, index);
    // The folder is everything up to and including the last slash, so "/a/b/c.txt" gives "/a/b/";
    // an empty caption has no slash and gives an empty outcome.
    const size_t slash = caption.rfind('/');
    if (slash == std::string::npos)
        return {};
    const std::string folder = caption.substr(0, slash + 1);
    if (!IsFolder(folder))
        return {};
    return Asked(shell.OpenUrl(folder), OpenFailure(folder));
}

ShellOutcome ShowResultRowProperties(const SessionState& state, size_t index, IShell& shell)
{
    // The path comes from the source's item path rather than the caption, so it is empty for
    // headers.
    const std::string path = ResultRowPath(state, index);
    if (path.empty())
        return {};
    return Asked(shell.ShowProperties(path), "The properties of \"" + path +
                                                 "\" could not be shown: no file manager on this desktop "
                                                 "offers them.");
}

ShellOutcome ShowResultRowFile(const SessionState& state, size_t index, IShell& shell)
{
    const std::string path = ResultRowPath(state, index);
    if (path.empty() || !IsRegularFile(path))
        return {};
    return Asked(shell.OpenUrl(path), OpenFailure(path));
}

} // namespace kvl
