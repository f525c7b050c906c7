// The CSV files of a folder as tables, and reading a file whole.
#include "tools/excel/CsvReader.h"
#include "tools/excel/TableReader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvl {

// The file is opened first and the opened descriptor is checked, so the regular-file and size
// tests apply to the very file that is read. With followLink false, a link as the last path
// component makes the open fail.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error, bool followLink)
{
    // O_NONBLOCK: a FIFO named like a workbook must not hold the window.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (followLink ? 0 : O_NOFOLLOW));
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat st { };
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (!ok)
        error = "not a regular file";
    else if (st.st_size > ReadLimits::kMaxFileBytes) {
        error = "file too large";
        ok = false;
    }
    if (ok) {
        bytes.clear();
        bytes.resize(size_t(st.st_size));
        size_t done = 0;
        // Reading goes on until the expected size and retries on EINTR; end of file or an error
        // stops it early, and what was read so far is kept.
        while (done < bytes.size()) {
            ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += size_t(n);
        }
        bytes.resize(done); // a file that shrank meanwhile
    }
    ::close(fd);
    return ok;
}

namespace {

std::string LowerAscii(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c + 32);
    return s;
}

class CsvFolderReader : public ITableReader {
public:
    explicit CsvFolderReader(std::string folder) : folder_(std::move(folder)) { }

    bool List(std::string& error)
    {
        DIR* dir = ::opendir(folder_.c_str());
        if (!dir) {
            error = std::strerror(errno);
            return false;
        }
        int dfd = ::dirfd(dir);
        while (dirent* e = ::readdir(dir)) {
            std::string name = e->d_name;
            // There must be at least one character before the extension, which matches in any
            // letter case: "Data.CSV" is listed and ".csv" is not.
            if (name.size() < 5 || LowerAscii(name.substr(name.size() - 4)) != ".csv")
                continue;
            struct stat st { };
            // Links are never followed out of the folder; only regular files are tables.
            if (::fstatat(dfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
                continue;
            files_.push_back(name);
        }
        ::closedir(dir);
        // Sorting gives the tables the same byte order on every call, whatever order readdir
        // returns.
        std::sort(files_.begin(), files_.end());
        return true;
    }

    // Table names hold no dots: "a.b.csv" becomes "a#b#csv".
    static std::string TableOf(std::string file)
    {
        std::replace(file.begin(), file.end(), '.', '#');
        return file;
    }

    std::vector<std::string> TableNames() const override
    {
        std::vector<std::string> names;
        for (const std::string& f : files_)
            names.push_back(TableOf(f));
        return names;
    }

    bool ReadTable(const std::string& table, const RowSink& sink, std::string& error) override
    {
        // The search is linear; when two files map to one table name, such as "a.b.csv" and
        // "a#b.csv", the first in sorted order is read.
        for (const std::string& f : files_) {
            if (TableOf(f) != table)
                continue;
            std::string bytes;
            // The file as listed: a link put in its place since is not followed.
            if (!ReadWholeFile(folder_ + f, bytes, error, false))
                return false;
            ReadCsvRecords(CsvTextAsUtf8(std::move(bytes)), sink);
            return true;
        }
        error = "no such table: " + table;
        return false;
    }

private:
    std::string folder_;
    std::vector<std::string> files_;
};

} // namespace

std::unique_ptr<ITableReader> OpenCsvFolder(const std::string& folder, std::string& error)
{
    // A trailing "/" is added so that folder_ + name in ReadTable forms the path; an empty folder
    // stays empty.
    auto reader = std::make_unique<CsvFolderReader>(folder.empty() || folder.back() == '/' ? folder : folder + "/");
    // The folder is listed only once, here: files added later are not seen, and files removed
    // since make ReadTable fail.
    if (!reader->List(error))
        return nullptr;
    return reader;
}

} // namespace kvl
