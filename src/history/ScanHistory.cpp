// The Scan History list: the scan logs of the logs folder, by date and object.
#include "history/HistoryLists.h"

#include "common/AtomicFile.h"
#include "core/TextHelpers.h"
#include "history/LogTime.h"
#include "history/ScanLogReader.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace kvl {

namespace {

// The head of a log is its first lines; a log of ours has [BASIC] first,
// so a large one is not read whole to be listed.
std::string LogHead(const std::string& path, int64_t size)
{
    // Logs up to 16 × 64 KiB (1 MiB) are read whole; larger ones get a single read of up to the
    // first 64 KiB.
    constexpr int64_t kHead = 64 * 1024;
    std::string text;
    if (size <= 16 * kHead) {
        ReadWholeFile(path, text);
        return text;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return text;
    text.resize(size_t(kHead));
    const ssize_t n = ::read(fd, text.data(), text.size());
    ::close(fd);
    // A failed read gives an empty head.
    text.resize(n > 0 ? size_t(n) : 0);
    return text;
}

bool EndsWithLog(const std::string& name)
{
    if (name.size() < 4)
        return false;
    std::string ext = name.substr(name.size() - 4);
    for (char& c : ext)
        c = char(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return ext == ".log";
}

} // namespace

// Unknown codes give an empty text.
std::string ScanObjectText(int objectCode)
{
    switch (objectCode) {
    case 1: return "Basic";
    case 2: return "Outlook - Email";
    case 201: return "Outlook - Contacts";
    case 3: return "Music";
    case 4: return "Picture";
    case 9: return "Bookmark";
    default: return {};
    }
}

// caseCode 1 to 4 selects a column, and an empty string marks a case the object lacks. For example
// (4, 4) gives "Scan for similar picture", while (1, 2) gives "".
std::string ScanModeText(int objectCode, int caseCode)
{
    if (caseCode < 1 || caseCode > 4)
        return {};
    static const struct {
        int object;
        const char* modes[4];
    } table[] = {
        {1, {"Scan for same name", "", "Scan for same byte", ""}},
        {2, {"Scan for same subject", "", "Scan for same content", ""}},
        {201, {"Scan for same name", "Scan for same nickname", "Scan for same email", ""}},
        {3, {"Scan for same file name", "Scan for same song title", "Scan for same byte", ""}},
        {4, {"Scan for same file name", "", "Scan for same byte", "Scan for similar picture"}},
        {9, {"Scan for bookmark name", "", "Scan for bookmark URL", ""}},
    };
    for (const auto& row : table)
        if (row.object == objectCode)
            return row.modes[caseCode - 1];
    return {};
}

int ScanObjectFilterOfItem(int item)
{
    // List item 0 maps to filter 0, meaning all objects; any out-of-range item also gives 0.
    static const int filters[] = {0, 1, 2, 201, 3, 4, 9};
    return item >= 0 && item < 7 ? filters[item] : 0;
}

void ScanLogRange(DateTime beginDay, DateTime endDay, std::string& begin, std::string& end)
{
    if (beginDay > endDay)
        std::swap(beginDay, endDay);
    // Both bounds are 14-digit stamps, so comparing them as text orders them by time.
    begin = FormatDateTime("yyyymmdd", beginDay) + "000001";
    end = FormatDateTime("yyyymmdd", endDay) + "235959";
}

std::vector<ScanLogEntry> ListScanLogs(const std::string& logsFolder, const std::string& begin, const std::string& end,
                                       int objectFilter)
{
    std::vector<ScanLogEntry> rows;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(logsFolder.c_str()), ::closedir);
    if (!dir)
        return rows;
    std::vector<std::pair<std::string, std::string>> logs; // stamp, file name
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        // The stamp is the name up to its first dot, so "<14 digits>.log" qualifies, while
        // "abc.log" and an all-zero stamp do not.
        const std::string stamp = name.substr(0, name.find('.'));
        if (!EndsWithLog(name) || !IsStamp(stamp) || stamp.find_first_not_of('0') == std::string::npos)
            continue;
        if (stamp < begin || stamp > end)
            continue;
        logs.emplace_back(stamp, name);
    }
    // Sorting by stamp, then by name, orders the logs oldest first.
    std::sort(logs.begin(), logs.end());
    int number = 0;
    for (const auto& [stamp, name] : logs) {
        const std::string path = logsFolder + name;
        struct stat st { };
        // Links and non-regular files are skipped before numbering.
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        ScanLogContent head;
        ReadScanLogHead(LogHead(path, st.st_size), head);
        // Numbers are counted before the object filter, so a log keeps its number under every
        // filter, and filtered lists show gaps.
        ++number;
        if (objectFilter != 0 && head.objectCode != objectFilter)
            continue;
        ScanLogEntry& row = rows.emplace_back();
        row.number = number;
        row.date = PunctuateStamp(stamp);
        row.objectCode = head.objectCode;
        row.objectText = ScanObjectText(head.objectCode);
        row.modeText = ScanModeText(head.objectCode, head.caseCode);
        row.groupCount = head.groupCount;
        row.unitCount = head.unitCount;
        row.size = st.st_size;
        row.sizeText = SizeText(st.st_size);
        row.path = path;
    }
    return rows;
}

std::string ScanLogPathOfDate(const std::string& logsFolder, const std::string& date)
{
    std::string stamp;
    // Takes the digits at the fixed places of "yyyy-mm-dd hh:nn:ss", the reverse of
    // PunctuateStamp; a shorter date gives a shorter stamp.
    for (size_t at : {0, 5, 8, 11, 14, 17})
        if (at < date.size())
            stamp += date.substr(at, at == 0 ? 4 : 2);
    return logsFolder + stamp + ".log";
}

int DeleteScanLogs(const std::vector<std::string>& paths)
{
    int deleted = 0;
    for (const std::string& path : paths)
        deleted += ::unlink(path.c_str()) == 0;
    return deleted;
}

} // namespace kvl
