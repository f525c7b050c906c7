/*
 * Splits store text into lines and joins them back to the same bytes. It records the line ending
 * taken from the first line and whether the last line ended. ReadStoreFile and RewriteStoreFile
 * check that the path is a regular file, not a link, before reading it or atomically replacing it.
 */
#include "tools/bookmarks/StoreText.h"

#include "common/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace kvl {

StoreLines StoreLines::Split(std::string_view text)
{
    StoreLines s;
    // Empty text counts as ended, so it splits into no lines and joins back to "".
    s.lastEnded = text.empty() || text.back() == '\n';
    // The first line's end is the file's; only in a CR LF file is a line's CR part of its end.
    const size_t firstEnd = text.find('\n');
    if (firstEnd != std::string_view::npos && firstEnd > 0 && text[firstEnd - 1] == '\r')
        s.eol = "\r\n";
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        const bool ended = end != std::string_view::npos;
        if (!ended)
            end = text.size();
        std::string_view line = text.substr(at, end - at);
        // Example: "a\r\nb\r" splits into "a" and "b\r", with eol "\r\n" and lastEnded false, and
        // Join gives back the same bytes; in a "\n" file, a CR stays in its line.
        if (ended && s.eol.size() == 2 && !line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        s.lines.emplace_back(line);
        // A final '\n' ends the loop without adding an empty line; lastEnded restores it on Join.
        at = end + 1;
    }
    return s;
}

std::string StoreLines::Join() const
{
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        text += lines[i];
        if (i + 1 < lines.size() || lastEnded)
            text += eol;
    }
    return text;
}

bool IsStoreFile(const std::string& path)
{
    struct stat st { };
    return !path.empty() && ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool ReadStoreFile(const std::string& path, std::string& bytes, std::string& error)
{
    if (!IsStoreFile(path)) {
        error = path + ": not a regular file";
        return false;
    }
    // errno is cleared first, so only an error set during the read is reported; otherwise the
    // generic text is used.
    errno = 0;
    if (!ReadWholeFile(path, bytes)) {
        error = path + ": " + (errno ? std::strerror(errno) : "cannot be read");
        return false;
    }
    return true;
}

bool RewriteStoreFile(const std::string& path, std::string_view bytes, std::string& error)
{
    if (!IsStoreFile(path)) {
        error = path + ": not a regular file";
        return false;
    }
    errno = 0;
    if (!AtomicWriteFile(path, bytes)) {
        error = path + ": " + (errno ? std::strerror(errno) : "cannot be written");
        return false;
    }
    return true;
}

} // namespace kvl
