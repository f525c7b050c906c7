/*
 * Implements the test helpers. TempDir creates a unique folder with mkdtemp and deletes it when
 * destroyed. ReadFile returns a file's whole contents, and SetModified sets a file's modification
 * time. ScriptedDialogs records every message box and answers boxes and pickers from queues that a
 * test fills beforehand.
 */
#include "TestSupport.h"

#include "common/AtomicFile.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <sys/stat.h>
#include <utime.h>

namespace kvl::test {

TempDir::TempDir()
{
    // mkdtemp replaces the trailing XXXXXX in place, so the template is kept in a writable
    // std::string and passed through data().
    std::string templ = (std::filesystem::temp_directory_path() / "kvltest-XXXXXX").string();
    if (!mkdtemp(templ.data()))
        throw std::runtime_error("mkdtemp failed");
    // The stored path ends with a slash, so callers can append relative names by plain
    // concatenation.
    path_ = templ + "/";
}

TempDir::~TempDir()
{
    // The error_code overloads keep the destructor from throwing; a failed removal leaves files
    // behind without an error.
    std::error_code ec;
    // Make read-only folders removable again before deleting.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_directory(ec) && !it->is_symlink(ec))
            ::chmod(it->path().c_str(), 0755);
    std::filesystem::remove_all(path_, ec);
}

std::string TempDir::Write(const std::string& relative, const std::string& bytes) const
{
    std::filesystem::path full = std::filesystem::path(path_) / relative;
    // Missing parent folders are created first, so nested names such as a/b/c.txt work; an
    // existing file is truncated.
    std::filesystem::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return full.string();
}

std::string TempDir::Mkdir(const std::string& relative) const
{
    std::filesystem::path full = std::filesystem::path(path_) / relative;
    std::filesystem::create_directories(full);
    std::string s = full.string();
    // The joined path has no trailing slash unless the relative name had one, so the slash is
    // added only when missing, matching Path().
    if (s.back() != '/')
        s += '/';
    return s;
}

std::string ReadFile(const std::string& path)
{
    std::string bytes;
    ReadWholeFile(path, bytes);
    return bytes;
}

void SetModified(const std::string& path, long long seconds)
{
    // The access time and the modification time are both set to the given seconds.
    struct utimbuf times {
        static_cast<time_t>(seconds), static_cast<time_t>(seconds)
    };
    ::utime(path.c_str(), &times);
}

MsgResult ScriptedDialogs::MessageBox(const std::string& text, const std::string& caption, MsgKind kind,
                                      MsgButtons buttons)
{
    boxes.push_back({text, caption, kind, buttons});
    // Every box is recorded before it is answered, even when no answer is queued; queued answers
    // are used first-in, first-out.
    if (!answers.empty()) {
        MsgResult r = answers.front();
        answers.pop_front();
        return r;
    }
    // With no queued answer, the Ok and OkCancel button sets get Ok, and every other set gets Yes.
    return buttons == MsgButtons::Ok || buttons == MsgButtons::OkCancel ? MsgResult::Ok : MsgResult::Yes;
}

std::string ScriptedDialogs::BrowseForFolder(const std::string&, const std::string&)
{
    // When no path is queued, the picker returns an empty string.
    if (paths.empty())
        return {};
    std::string p = paths.front();
    paths.pop_front();
    return p;
}

std::string ScriptedDialogs::OpenFileName(const std::string& t, const std::string&, const std::string& s)
{
    // The open and save pickers take from the folder picker's queue, so one paths deque scripts
    // all three kinds in call order; the filter is ignored.
    return BrowseForFolder(s, t);
}
std::string ScriptedDialogs::SaveFileName(const std::string& t, const std::string&, const std::string& s)
{
    return BrowseForFolder(s, t);
}

} // namespace kvl::test
