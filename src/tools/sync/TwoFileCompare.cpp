/*
 * Compares two regular files property by property for the File Compare window.
 * FileCompareInputError is the first gate and only checks that both paths name regular files.
 * CompareTwoFiles then opens each file once to get its size and modification time, and resolves
 * both paths. It computes the SHA1 and MD5 digests, attribute letters, version text and a 32-byte
 * preview, and turns each pair into a row with a verdict. The helpers FileVersionString,
 * AttributeLetters and ContentPreview are also usable alone, and each returns empty text when it
 * cannot read the file.
 */
#include "tools/sync/TwoFileCompare.h"

#include "common/DateTime.h"
#include "common/Digest.h"
#include "platform/VersionInfo.h"
#include "scan/DirectoryWalk.h"
#include "scan/ScanEntry.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvl {

// Caption of the message boxes the compare window shows for refused input and read errors.
const char* const kFileCompareCaption = "KVL";

namespace {

bool RegularFileAt(const std::string& path, struct stat& st)
{
    // An empty path is refused before stat, and directories, devices and FIFOs fail the S_ISREG
    // test.
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string BaseName(const std::string& path)
{
    // A path with no slash is its own base name; "dir/a.txt" gives "a.txt".
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Opens a regular file for reading (no FIFO is ever opened blocking); -1 with errno.
int OpenRegular(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st { };
    // Checking the opened descriptor, not the path, means the type tested is the type of what was
    // actually opened.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        // EINVAL replaces whatever errno fstat left, so a caller's strerror message describes a
        // non-regular file rather than success.
        errno = EINVAL;
        return -1;
    }
    return fd;
}

std::string Hex(const unsigned char* bytes, size_t n)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        // The high nibble comes first, so byte 0x3C becomes "3C" and each byte always gives two
        // upper-case digits.
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

const char* Same(bool same, const char* yes, const char* no) { return same ? yes : no; }

} // namespace

std::string FileCompareInputError(const std::string& left, const std::string& right)
{
    struct stat st { };
    // Left is checked first, so when both files are missing only the left side's message is
    // returned.
    if (!RegularFileAt(left, st))
        return "Make sure that the left file exist.";
    if (!RegularFileAt(right, st))
        return "Make sure that the right file exist.";
    return {};
}

std::string FileVersionString(const std::string& path)
{
    // The program's own version note wins; the PE resource is only consulted when that text is
    // empty.
    std::string own = FileVersionText(path);
    if (!own.empty())
        return own;
    PeVersion pe = PeVersionOfFile(path);
    switch (pe.kind) {
    case PeVersion::Found: return pe.Text();
    // Kinds other than Found and Broken give empty text, which the Version row shows as "No
    // Version stamp".
    case PeVersion::Broken: return "-1";
    default: return {};
    }
}

std::string AttributeLetters(const std::string& path)
{
    struct stat st { };
    // A path stat cannot reach gives no letters at all, the same as a file with none of the four
    // flags.
    if (::stat(path.c_str(), &st) != 0)
        return {};
    const uint32_t a = AttributesOf(st.st_mode, st.st_uid, st.st_gid, BaseName(path));
    std::string out;
    if (a & faHidden)
        out += 'H';
    if (a & faReadOnly)
        out += 'R';
    if (a & faSystem)
        out += 'S';
    if (a & faArchive)
        out += 'A';
    return out;
}

std::string ContentPreview(const std::string& path)
{
    int fd = OpenRegular(path);
    if (fd < 0)
        return {};
    unsigned char bytes[32];
    size_t have = 0;
    // Short reads are retried until 32 bytes are in or the file ends; EINTR retries, and EOF or
    // another error keeps what was read so far.
    while (have < sizeof bytes) {
        ssize_t got = ::read(fd, bytes + have, sizeof bytes - have);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        have += size_t(got);
    }
    ::close(fd);
    // A full buffer means the file has at least 32 bytes, so even a file of exactly 32 bytes gets
    // "..."; a 5-byte file gives 10 digits and no suffix.
    return Hex(bytes, have) + (have == sizeof bytes ? "..." : "");
}

std::vector<FileCompareRow> CompareTwoFiles(const std::string& left, const std::string& right,
                                            const std::function<void()>& pump, std::string& error)
{
    error.clear();
    struct stat ls {
    }, rs{};
    auto readable = [&error](const std::string& path, struct stat& st, const char* side) {
        int fd = OpenRegular(path);
        // Size and date come from fstat on the opened descriptor, so they describe the same
        // regular file that OpenRegular accepted.
        const bool ok = fd >= 0 && ::fstat(fd, &st) == 0;
        if (!ok)
            error = std::string("Cannot read the ") + side + " file " + path + ": " + std::strerror(errno);
        if (fd >= 0)
            ::close(fd);
        return ok;
    };
    // Short-circuit: the right file is tried only when the left one passed, so error names at most
    // one side.
    if (!readable(left, ls, "left") || !readable(right, rs, "right"))
        return {};
    // The digests read through the path without following a final link; read
    // the files the user named.
    char* realLeft = ::realpath(left.c_str(), nullptr);
    char* realRight = ::realpath(right.c_str(), nullptr);
    // When realpath fails, the text as typed is used; both malloc'd results are freed right after
    // copying.
    const std::string l = realLeft ? realLeft : left, r = realRight ? realRight : right;
    std::free(realLeft);
    std::free(realRight);

    // Four full reads, run one after another, each handing pump to the digest code so the window
    // keeps painting.
    const std::string sha1L = Sha1HexOfFile(l, pump), sha1R = Sha1HexOfFile(r, pump);
    const std::string md5L = Md5HexOfFile(l, pump), md5R = Md5HexOfFile(r, pump);
    const int64_t sizeL = ls.st_size, sizeR = rs.st_size;
    const DateTime dateL = DateTimeFromParts(ls.st_mtim.tv_sec, ls.st_mtim.tv_nsec);
    const DateTime dateR = DateTimeFromParts(rs.st_mtim.tv_sec, rs.st_mtim.tv_nsec);
    const std::string attrL = AttributeLetters(l), attrR = AttributeLetters(r);
    const std::string verL = FileVersionString(l), verR = FileVersionString(r);
    const std::string preL = ContentPreview(l), preR = ContentPreview(r);
    auto shownVersion = [](const std::string& v) { return v.empty() ? std::string("No Version stamp") : v; };

    std::vector<FileCompareRow> rows;
    rows.push_back({"Size", std::to_string(sizeL), std::to_string(sizeR),
                    sizeL == sizeR  ? "The  files are the same sizes."
                    : sizeL > sizeR ? "The left file is larger than the right file. "
                                    : "The left file is smaller than the right file."});
    rows.push_back({"Date/Time", DateTimeText(dateL), DateTimeText(dateR),
                    dateL == dateR  ? "The  files are the same date/time."
                    : dateL > dateR ? "The left file is newer than the right. "
                                    : "The left file is older than the right."});
    rows.push_back({"Attributes", attrL, attrR,
                    Same(attrL == attrR, "The  files have same attributes.", "The  files have different attributes.")});
    // Two files without version text compare equal here, so the verdict says "same" while both
    // cells show "No Version stamp".
    rows.push_back({"Version", shownVersion(verL), shownVersion(verR),
                    Same(verL == verR, "The files version are the same.", "The files version are different.")});
    rows.push_back({"Binary Contents", preL, preR,
                    Same(preL == preR && sizeL == sizeR && md5L == md5R, "The file contents are the same.",
                         "The file contents are different.")});
    rows.push_back(
        {"MD5", md5L, md5R, Same(md5L == md5R, "The MD5 values are the same.", "The MD5 values are different.")});
    rows.push_back({"SHA1", sha1L, sha1R,
                    Same(sha1L == sha1R, "The SHA1 values are the same.", "The SHA1 values are different.")});
    return rows;
}

} // namespace kvl
