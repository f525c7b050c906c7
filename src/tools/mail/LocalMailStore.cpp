/*
 * Reads and changes a Maildir Inbox and a folder of vCard files through POSIX calls. Listing walks
 * cur/ and new/, or the contacts folder, and reads each regular file into a one-member group;
 * files that cannot be read are counted in note.skipped. Deleting and opening first pass the
 * identifier through IsPlainName and a no-follow regular-file check, so they act only on a plain
 * file name directly inside one of these folders. Files are opened and tested without following
 * symbolic links.
 */
#include "tools/mail/LocalMailStore.h"

#include "platform/FileFacts.h"
#include "results/Trash.h"
#include "tools/mail/MailMessage.h"
#include "tools/mail/VCardReader.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace kvl {

namespace {

// 16 << 20 is 16,777,216 bytes; a larger .vcf file is skipped as unreadable.
constexpr int64_t kLargestCard = 16 << 20; // a card with a big photo still fits

std::string WithSlash(std::string folder)
{
    // An empty folder stays empty, so the paths built from it become relative to the working
    // directory.
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

// The regular files of folder (no links, no hidden names), sorted by name.
std::vector<std::string> RegularFiles(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return names;
    // fstatat relative to the open folder with AT_SYMLINK_NOFOLLOW sees a link as a link, so links
    // to files are left out.
    const int fd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        // Skips hidden names together with "." and "..".
        if (entry->d_name[0] == '.')
            continue;
        struct stat st { };
        if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

bool IsRegularNoFollow(const std::string& path)
{
    struct stat st { };
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool EndsWithVcf(const std::string& name)
{
    if (name.size() < 4)
        return false;
    std::string ext = name.substr(name.size() - 4);
    // Only ASCII letters are lowered, so "CARD.VCF" matches and no locale is consulted.
    for (char& c : ext)
        c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return ext == ".vcf";
}

// The bytes of a regular file (read without following a link), at most limit of them.
bool ReadSmallFile(const std::string& path, int64_t limit, std::string& bytes)
{
    // O_NOFOLLOW makes the open fail on a link. O_NONBLOCK keeps a FIFO from blocking the open
    // before fstat rejects it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st { };
    // A file larger than limit gives false without being read.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= limit;
    if (ok) {
        bytes.resize(size_t(st.st_size));
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += size_t(n);
        }
        // If the file shrank during reading, bytes is cut to what was read, and the result is
        // still true.
        bytes.resize(done);
    }
    ::close(fd);
    return ok;
}

// A folder below parent, made when missing; never a link.
bool EnsureFolder(const std::string& path)
{
    // An existing entry is accepted only when lstat shows a real folder, not a link to one.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st { };
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string ErrorText(int error) { return std::strerror(error); }

} // namespace

bool IsPlainName(const std::string& id)
{
    // Rejects empty names, the dot entries, and any slash or NUL, so the id can only name an entry
    // directly inside the folder it is appended to.
    return !id.empty() && id != "." && id != ".." && id.find('/') == std::string::npos &&
           id.find('\0') == std::string::npos;
}

LocalMailStore::LocalMailStore(std::string mailFolder, std::string contactsFolder)
    : mailFolder_(WithSlash(std::move(mailFolder))), contactsFolder_(WithSlash(std::move(contactsFolder)))
{
}

bool LocalMailStore::Reachable(int kind) const
{
    if (kind == ikContact)
        return IsFolder(contactsFolder_);
    // Mail counts as reachable when either cur or new exists.
    return IsFolder(mailFolder_ + "cur") || IsFolder(mailFolder_ + "new");
}

int64_t LocalMailStore::ListMails(MailList& mails, RunControl* run, ListNote& note)
{
    mails.clear();
    struct Entry {
        const char* folder;
        std::string name;
    };
    std::vector<Entry> entries;
    // cur/ entries are collected before new/ ones, so when both folders hold the same name the
    // stable sort keeps the cur/ entry first.
    for (const char* folder : {"cur/", "new/"})
        for (std::string& name : RegularFiles(mailFolder_ + folder))
            entries.push_back({folder, std::move(name)});
    // Maildir names begin with the delivery time: name order is arrival order.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    if (run)
        run->SetGaugeMaximum(int64_t(entries.size()));
    mails.reserve(entries.size());
    for (const Entry& e : entries) {
        StepListing(run);
        TSearchStatMail mail;
        // A file that cannot be read as a message is counted in note.skipped and adds no group.
        if (ReadMailMessage(mailFolder_ + e.folder + e.name, e.name, mail))
            mails.push_back(std::move(mail));
        else
            ++note.skipped;
    }
    return int64_t(mails.size());
}

int64_t LocalMailStore::ListContacts(ContactList& contacts, RunControl* run, ListNote& note)
{
    contacts.clear();
    std::vector<std::string> names = RegularFiles(contactsFolder_);
    names.erase(std::remove_if(names.begin(), names.end(), [](const std::string& n) { return !EndsWithVcf(n); }),
                names.end());
    if (run)
        run->SetGaugeMaximum(int64_t(names.size()));
    // One buffer is reused for every card; ReadSmallFile resizes it each time.
    std::string bytes;
    for (const std::string& name : names) {
        StepListing(run);
        TScanContactResult c;
        c.EntryId = name;
        // An oversized, unreadable or unparsable card is skipped and counted, not reported as an
        // error.
        if (!ReadSmallFile(contactsFolder_ + name, kLargestCard, bytes) || !ParseVCard(bytes, c)) {
            ++note.skipped;
            continue;
        }
        contacts.push_back(ContactGroupOf(std::move(c)));
    }
    return int64_t(contacts.size());
}

std::string LocalMailStore::MessageFolder(const std::string& id) const
{
    if (!IsPlainName(id))
        return {};
    // cur/ is checked first, so an id present in both folders resolves to cur/.
    for (const char* folder : {"cur/", "new/"})
        if (IsRegularNoFollow(mailFolder_ + folder + id))
            return folder;
    return {};
}

bool LocalMailStore::DeleteItem(int kind, const std::string& id, std::string& reason)
{
    reason.clear();
    if (kind == ikContact) {
        const std::string path = contactsFolder_ + id;
        if (!IsPlainName(id) || !IsRegularNoFollow(path)) {
            reason = "no such contact";
            return false;
        }
        if (!MoveToTrash(path)) {
            reason = "could not move it to the trash";
            return false;
        }
        return true;
    }
    const std::string folder = MessageFolder(id);
    if (folder.empty()) {
        reason = "no such mail";
        return false;
    }
    // The Maildir++ trash folder, made as a mail program makes it.
    const std::string trash = mailFolder_ + ".Trash/";
    // The trash folder is made before its cur, new and tmp folders. errno still holds the failing
    // call's code when reason is built.
    for (const std::string& f : {trash, trash + "cur", trash + "new", trash + "tmp"})
        if (!EnsureFolder(f)) {
            reason = "cannot make " + f + ": " + ErrorText(errno);
            return false;
        }
    // The maildirfolder marker is made only once. O_EXCL leaves an existing marker alone, and a
    // failure to make it does not stop the delete.
    if (!PathExists(trash + "maildirfolder"))
        if (const int fd = ::open((trash + "maildirfolder").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
            fd >= 0)
            ::close(fd);
    // A message from new/ has not been seen: in cur/ it needs the info part.
    std::string target = id;
    // Example: "123.M4.host" from new/ becomes "123.M4.host:2," in the trash; a name that already
    // holds a colon keeps it as it is.
    if (folder == "new/" && id.find(':') == std::string::npos)
        target += ":2,";
    const std::string from = mailFolder_ + folder + id;
    const std::string to = trash + "cur/" + target;
    // RENAME_NOREPLACE makes the move fail with EEXIST rather than overwrite a trashed mail of the
    // same name.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
        reason = ErrorText(errno);
        return false;
    }
    return true;
}

bool LocalMailStore::OpenItem(int kind, const std::string& id, IShell& shell)
{
    if (kind == ikContact) {
        const std::string path = contactsFolder_ + id;
        // The contact's .vcf file itself is handed to the shell; no copy is made.
        return IsPlainName(id) && IsRegularNoFollow(path) && shell.OpenUrl(path);
    }
    const std::string folder = MessageFolder(id);
    if (folder.empty())
        return false;
    // The viewer gets a copy named .eml, so the desktop knows what it is and
    // the Maildir stays as it was.
    const char* tmp = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp. mkdtemp fills in the six X's and creates the
    // folder.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kelvane-mail-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        return false;
    std::string name = id;
    // Colons become underscores in the copy's name, so "123.M4.host:2,S" gives
    // "123.M4.host_2,S.eml".
    std::replace(name.begin(), name.end(), ':', '_');
    const std::string copy = pattern + "/" + name + ".eml";
    std::string bytes;
    // INT64_MAX lets the whole message be copied whatever its size.
    if (!ReadSmallFile(mailFolder_ + folder + id, INT64_MAX, bytes))
        return false;
    // The "x" mode makes fopen fail if the name already exists, instead of writing into that file.
    std::FILE* out = std::fopen(copy.c_str(), "wbx");
    if (!out)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // A short write and a failing close both count as failure, so the shell is asked to open only
    // a complete copy.
    if (std::fclose(out) != 0 || !written)
        return false;
    return shell.OpenUrl(copy);
}

} // namespace kvl
