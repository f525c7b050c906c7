#pragma once
// Reads a scan log back: [BASIC] (object and case codes, the counts) and
// the groups of [DETAILS] with their members' fields, as the result rows of
// the log's kind hold them. The text is read in one pass (cost O(size)),
// not key by key, with the INI rules the log was written for: sections and
// keys compare without regard to case, the first of equal keys and of equal
// sections counts, blanks around a value and one pair of quotes go.
#include "common/DateTime.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kvl {

// The kind of rows a log holds, from its object and case codes.
enum class LoggedKind { None, Files, SimilarFiles, Mails, Contacts, Bookmarks };
LoggedKind LoggedKindOf(int objectCode, int caseCode);
// "Files", "Emails", "Contacts", "Bookmarks" (the status line's word).
const char* LoggedItemWord(int objectCode);

// A file row (same name, content or title: Path is the folder in case 1
// and the full path otherwise) or a similar-file row (Path: the full path).
struct LoggedFile {
    std::string name;
    std::string path;
    int64_t size = 0;
    DateTime modified = 0;
    DateTime created = 0;
    double similarity = 0;
};

struct LoggedMail {
    std::string subject;
    int64_t size = 0;
    std::string received; // as it was shown
    std::string sender;
    std::string entryId;
};

struct LoggedContact {
    std::string firstName;
    std::string lastName;
    std::string nickname;
    std::string phone;
    std::string email;
    std::string entryId;
};

struct LoggedBookmark {
    int browser = 1;
    double similarity = 100; // percent
    std::string id;
    std::string name;
    std::string url;
    std::string folder;
};

// A group as its header row shows it: the name (for contacts the first and
// last name fields joined by a blank), the count written in the log and the
// group number shown in the list.
template <class Member>
struct LoggedGroup {
    std::string name;
    int32_t count = 0;
    int32_t groupId = 1;
    std::vector<Member> members;
};

struct ScanLogContent {
    int objectCode = 1;
    int caseCode = 1;
    int groupCount = 1; // "Group Count", as written
    int unitCount = 1;  // "Unit Count", as written
    LoggedKind kind = LoggedKind::None;
    // Only the vector of the log's kind is filled, groups in log order.
    std::vector<LoggedGroup<LoggedFile>> files;
    std::vector<LoggedGroup<LoggedMail>> mails;
    std::vector<LoggedGroup<LoggedContact>> contacts;
    std::vector<LoggedGroup<LoggedBookmark>> bookmarks;
    int64_t Members() const;
};

// The [BASIC] values alone (each 1 when missing or not a number).
void ReadScanLogHead(std::string_view text, ScanLogContent& head);

// The whole log. Groups are taken for g = 0 .. Group Count - 1 whose
// "Num" is above 0; members for j = 0 .. Num - 1 that the log holds at
// least one key of (so wrong counts and huge numbers cost nothing).
// progress, when given, is told the members read so far now and then.
ScanLogContent ReadScanLog(std::string_view text, const std::function<void(int64_t)>& progress = {});

} // namespace kvl
