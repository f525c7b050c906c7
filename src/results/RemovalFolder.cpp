#include "results/RemovalFolder.h"

#include "common/AtomicFile.h"
#include "platform/AppPaths.h"
#include "platform/RemovalLock.h"
#include "results/PathText.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvl {

namespace {

constexpr const char* kRecordName = "FileRemove.ini";
constexpr const char* kJournalName = "FileRemove.journal";
// The journal's first line is this and "File Count" when it was begun; then
// "M<TAB>from<TAB>to" before each move and "U" after one that failed, the
// paths escaped (so no tab or line break is left in them).
constexpr std::string_view kJournalHeader = "Kelvane removal journal 1\t";

bool Exists(const std::string& path)
{
    struct stat st { };
    return ::lstat(path.c_str(), &st) == 0;
}

// One write, so a killed run leaves the line whole or not at all; a short
// write (a full disk) counts as a failure.
bool AppendLine(int fd, std::string_view line)
{
    ssize_t n;
    do
        n = ::write(fd, line.data(), line.size());
    while (n < 0 && errno == EINTR);
    return n == ssize_t(line.size());
}

// A move in doubt took place when its file is at the target and gone from
// where it was (a copy across volumes that was never finished is neither).
bool Moved(const std::pair<std::string, std::string>& move) { return Exists(move.second) && !Exists(move.first); }

void WritePair(IniDocument& doc, int number, const std::pair<std::string, std::string>& move)
{
    doc.WriteString("File Information", "From_" + std::to_string(number), EscapeIniValue(move.first));
    doc.WriteString("File Information", "To_" + std::to_string(number), EscapeIniValue(move.second));
}

// What a run killed before its journal's first line was whole leaves.
bool IsTornHeader(std::string_view text)
{
    if (text.size() <= kJournalHeader.size())
        return kJournalHeader.substr(0, text.size()) == text;
    return text.substr(0, kJournalHeader.size()) == kJournalHeader &&
           text.find_first_not_of("0123456789", kJournalHeader.size()) == std::string_view::npos;
}

} // namespace

std::string MakeRemovalFolder(const std::string& chosen, int scanObject, DateTime today)
{
    const std::string base = WithSlash(chosen) + FormatDateTime("yyyymmdd", today) + "_";
    for (int number = 1; number < 1000000; ++number) {
        std::string candidate = base + std::to_string(number);
        // mkdir itself decides: a folder made meanwhile by someone else is skipped.
        if (::mkdir(candidate.c_str(), 0755) == 0) {
            std::string folder = candidate + "/";
            RecordRemovalFolder(scanObject, folder);
            return folder;
        }
        if (errno != EEXIST)
            break;
    }
    return WithSlash(chosen);
}

bool RecordRemovalFolder(int scanObject, const std::string& folder, const std::string& logsFolder)
{
    std::string logs = logsFolder.empty() ? LogsFolder() : WithSlash(logsFolder);
    if (logs.empty() || !MakeFolders(logs))
        return false;
    const std::string path = logs + "FileRemoveLogs.ini";
    // Read, change and write under the lock, or a run recording at the same
    // time could write back a document without this entry. A holder that
    // never lets go must not cost this entry, so after a while it goes in
    // anyway.
    RemovalLock lock(logs + "FileRemoveLogs.lock");
    lock.Lock(std::chrono::seconds(10));
    IniDocument doc = IniDocument::Load(path);
    int count = doc.ReadInteger("BASIC", "Path Count", 0);
    doc.WriteString("Path Information", "Path" + std::to_string(count + 1),
                    EscapeIniValue(FormatDateTime("yyyymmddhhnnss", DateTimeNow()) + "," + std::to_string(scanObject) +
                                   "," + folder));
    doc.WriteInteger("BASIC", "Path Count", count + 1);
    return doc.Save(path);
}

std::string FreeTargetName(const std::string& folder, const std::string& name, long firstNumber, long* usedNumber)
{
    std::string target = folder + name;
    if (usedNumber)
        *usedNumber = 0;
    if (firstNumber <= 1 && !Exists(target))
        return target;
    auto dot = name.rfind('.');
    std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
    for (long number = std::max(firstNumber, 1L);; ++number) {
        target = folder + stem + "_" + std::to_string(number) + extension;
        if (!Exists(target)) {
            if (usedNumber)
                *usedNumber = number;
            return target;
        }
    }
}

RemovalRecord::~RemovalRecord() { CloseJournal(); }

void RemovalRecord::CloseJournal()
{
    if (journal_ >= 0)
        ::close(journal_);
    journal_ = -1;
}

bool RemovalRecord::Open(const std::string& removalFolder, DateTime start)
{
    CloseJournal();
    ownJournal_ = false;
    pending_ = false;
    folder_ = WithSlash(removalFolder);
    // What a run cut short left goes in first; the numbering goes on after it.
    const bool folded = FoldRemovalJournal(folder_);
    doc_ = IniDocument::Load(folder_ + kRecordName);
    count_ = doc_.ReadInteger("BASIC", "File Count", 0);
    doc_.WriteString("BASIC", "Last Time", FormatDateTime("yyyy-mm-dd hh:nn:ss", start));
    if (!folded || !doc_.Save(folder_ + kRecordName))
        return false;
    const std::string journal = folder_ + kJournalName;
    journal_ = ::open(journal.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (journal_ < 0)
        return false;
    ownJournal_ = true;
    // Held while the run lasts, so no fold takes the journal from under it.
    if (::flock(journal_, LOCK_EX | LOCK_NB) != 0 ||
        !AppendLine(journal_, std::string(kJournalHeader) + std::to_string(count_) + "\n")) {
        CloseJournal();
        return false;
    }
    return true;
}

bool RemovalRecord::BeginMove(const std::string& from, const std::string& to)
{
    if (pending_)
        EndMove(Moved(pendingMove_));
    if (journal_ < 0 || count_ == INT_MAX)
        return false;
    if (!AppendLine(journal_, "M\t" + EscapeIniValue(from) + "\t" + EscapeIniValue(to) + "\n")) {
        // Whatever was cut short stays last, where a fold passes over it.
        CloseJournal();
        return false;
    }
    pendingMove_ = {from, to};
    pending_ = true;
    return true;
}

void RemovalRecord::EndMove(bool moved)
{
    if (!pending_)
        return;
    pending_ = false;
    if (!moved) {
        // Unless it says so, a fold would weigh the failed move as in doubt.
        if (journal_ >= 0 && !AppendLine(journal_, "U\n"))
            CloseJournal();
        return;
    }
    ++count_;
    WritePair(doc_, count_, pendingMove_);
    // The count goes with the pair, so every saved record is whole.
    doc_.WriteInteger("BASIC", "File Count", count_);
}

bool RemovalRecord::Add(const std::string& from, const std::string& to)
{
    if (!BeginMove(from, to))
        return false;
    EndMove(true);
    return true;
}

bool RemovalRecord::Close()
{
    if (pending_)
        EndMove(Moved(pendingMove_));
    if (folder_.empty())
        return false;
    doc_.WriteInteger("BASIC", "File Count", count_);
    if (!doc_.Save(folder_ + kRecordName))
        return false; // the journal stays for a later fold
    CloseJournal();
    // The journal goes only once the record holds what it held.
    if (ownJournal_)
        ::unlink((folder_ + kJournalName).c_str());
    ownJournal_ = false;
    return true;
}

bool ParseRemovalJournal(std::string_view text, RemovalJournal& journal)
{
    journal = RemovalJournal{};
    const size_t eol = text.find('\n');
    if (eol == std::string_view::npos || text.substr(0, kJournalHeader.size()) != kJournalHeader)
        return false;
    const int base = ParseIntegerOr(std::string(text.substr(kJournalHeader.size(), eol - kJournalHeader.size())), -1);
    if (base < 0)
        return false;
    journal.base = base;
    bool canTakeBack = false; // the line before was a move
    for (size_t pos = eol + 1; pos < text.size();) {
        const size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            break; // cut short: its move never began
        const std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        if (line == "U") {
            if (canTakeBack)
                journal.moves.pop_back();
            canTakeBack = false;
            continue;
        }
        const size_t tab = line.find('\t', 2);
        if (line.substr(0, 2) != "M\t" || tab == std::string_view::npos ||
            line.find('\t', tab + 1) != std::string_view::npos)
            continue;
        std::string from = UnescapeIniValue(line.substr(2, tab - 2)), to = UnescapeIniValue(line.substr(tab + 1));
        if (from.empty() || to.empty())
            continue;
        if (journal.moves.size() >= size_t(INT_MAX - base))
            break; // no number is left for it
        journal.moves.emplace_back(std::move(from), std::move(to));
        canTakeBack = true;
    }
    journal.lastInDoubt = canTakeBack;
    return true;
}

bool FoldRemovalJournal(const std::string& removalFolder)
{
    const std::string folder = WithSlash(removalFolder);
    const std::string journalPath = folder + kJournalName;
    int fd = ::open(journalPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT;
    // Far beyond any real journal (a million moves of long paths): not ours.
    constexpr off_t kLargest = off_t(1) << 32;
    struct stat st { };
    std::string text;
    // A run that is still writing its journal holds it locked.
    bool readable = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kLargest &&
                    ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ReadWholeFile(journalPath, text);
    bool folded = false;
    RemovalJournal journal;
    if (readable && !ParseRemovalJournal(text, journal)) {
        // Only a journal that never got its first line is ours to drop.
        folded = IsTornHeader(text) && ::unlink(journalPath.c_str()) == 0;
    } else if (readable) {
        if (journal.lastInDoubt && !Moved(journal.moves.back()))
            journal.moves.pop_back();
        IniDocument doc = IniDocument::Load(folder + kRecordName);
        int count = journal.base;
        for (const auto& move : journal.moves)
            WritePair(doc, ++count, move);
        doc.WriteInteger("BASIC", "File Count", std::max(count, doc.ReadInteger("BASIC", "File Count", 0)));
        folded = doc.Save(folder + kRecordName) && ::unlink(journalPath.c_str()) == 0;
    }
    ::close(fd);
    return folded;
}

} // namespace kvl
