/*
 * Parses a scan log's INI text in one forward pass. IniLines splits the text into section and key
 * lines, and ForEachKey feeds the keys of one section to a callback. ReadScanLogHead fills the
 * codes and counts from [BASIC]. ReadScanLog then hands each [DETAILS] key to a DetailsReader,
 * which files the value by group number and member number into RawGroup and RawMember field slots,
 * with NumberSlots mapping numbers to vector positions. Build turns those raw fields into the
 * typed rows of the log's kind and drops groups and members past the written counts. The
 * string_views into the caller's text are kept only until Build copies them into strings.
 */
#include "history/ScanLogReader.h"

#include "history/LogTime.h"
#include "platform/IniFile.h"
#include "platform/TextCase.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <unordered_map>

namespace kvl {

namespace {

std::string_view Trim(std::string_view text) { return TrimmedView(text); }

// A value as the INI store gives it: trimmed, one pair of equal quotes gone.
std::string_view CleanValue(std::string_view raw)
{
    std::string_view v = Trim(raw);
    // Only a matching pair is removed: "abc" becomes abc, while "abc' or a lone quote character
    // stays as it is.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return v;
}

// ASCII only: adding 32 turns A..Z into a..z, and every other byte, UTF-8 bytes included, passes
// through unchanged.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; }

// text equals word (lower-case ASCII) without regard to case.
bool Is(std::string_view text, std::string_view word)
{
    // Only text is folded, so word must already be lower case; a size mismatch fails at once.
    if (text.size() != word.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (Lower(text[i]) != word[i])
            return false;
    return true;
}

// Takes word from the front of text, without regard to case.
bool Take(std::string_view& text, std::string_view word)
{
    // On failure text is left untouched, so the caller can still test it against another word.
    if (text.size() < word.size() || !Is(text.substr(0, word.size()), word))
        return false;
    text.remove_prefix(word.size());
    return true;
}

// Takes a number as the writer writes one into a key: decimal digits, no
// leading zero, at most 2^31 - 1 (no count reaches further).
bool TakeNumber(std::string_view& text, uint32_t& number)
{
    size_t n = 0;
    uint64_t value = 0;
    // At most ten digits are read: the eleventh makes ++n exceed 10 and fails, which also keeps
    // value far below uint64 overflow.
    while (n < text.size() && text[n] >= '0' && text[n] <= '9') {
        value = value * 10 + uint64_t(text[n] - '0');
        if (++n > 10)
            return false;
    }
    // Rejects no digits, a leading zero such as "07" (a lone "0" passes) and values above
    // 2147483647; text is consumed only on success.
    if (n == 0 || (n > 1 && text[0] == '0') || value > 0x7FFFFFFF)
        return false;
    number = uint32_t(value);
    text.remove_prefix(n);
    return true;
}

// One line of an INI text, as the INI store splits it.
struct IniLine {
    // Other covers blank lines, ';' comments, lines without '=' and keys with an empty name.
    enum Type { Other, Section, Key } type = Other;
    std::string_view name; // the section's name or the key
    std::string_view value;
};

class IniLines {
public:
    explicit IniLines(std::string_view text) : text_(text)
    {
        // A UTF-8 byte order mark at the very start is skipped.
        if (text_.substr(0, 3) == "\xEF\xBB\xBF")
            pos_ = 3;
    }
    bool Next(IniLine& out)
    {
        if (pos_ >= text_.size())
            return false;
        const size_t eol = text_.find('\n', pos_);
        std::string_view line = text_.substr(pos_, eol == std::string_view::npos ? std::string_view::npos : eol - pos_);
        // A last line without '\n' moves pos_ to the end, so the next call returns false.
        pos_ = eol == std::string_view::npos ? text_.size() : eol + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        out = IniLine{};
        const std::string_view trimmed = Trim(line);
        if (trimmed.empty())
            return true;
        // Sections are recognised on the trimmed line; the name is what lies between '[' and the
        // first ']', or the rest of the line when ']' is missing, trimmed again.
        if (trimmed.front() == '[') {
            const size_t close = trimmed.find(']');
            out.type = IniLine::Section;
            out.name = Trim(trimmed.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
            return true;
        }
        // The key is the trimmed text before the first '=', so a value may itself contain '='.
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos || trimmed.front() == ';')
            return true;
        out.name = Trim(line.substr(0, eq));
        // A line such as "=x" has no name and is ignored.
        if (out.name.empty())
            return true;
        out.type = IniLine::Key;
        out.value = CleanValue(line.substr(eq + 1));
        return true;
    }

private:
    std::string_view text_;
    size_t pos_ = 0;
};

// Calls onKey(key, value) for the keys of the first section named section
// (lower-case), in file order.
template <class OnKey>
void ForEachKey(std::string_view text, std::string_view section, OnKey&& onKey)
{
    IniLines lines(text);
    IniLine line;
    // Keys before any section header are ignored, because inside starts false; reading stops at
    // the first header after the wanted section.
    bool inside = false, seen = false;
    while (lines.Next(line)) {
        if (line.type == IniLine::Section) {
            if (inside)
                return; // a later section of the same name does not count
            inside = !seen && Is(line.name, section);
            seen = seen || inside;
        } else if (inside && line.type == IniLine::Key) {
            onKey(line.name, line.value);
        }
    }
}

int Integer(std::string_view value, int fallback) { return ParseIntegerOr(std::string(value), fallback); }

// A size no file has (below 0, or past 2^53 bytes) reads as 0, so sums of
// sizes stay within 64 bits.
int64_t Size(std::string_view value)
{
    int64_t n = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), n);
    const bool read = error == std::errc() && end == value.data() + value.size();
    // A value not consumed whole, such as "12kb" or " 12", also reads as 0.
    return read && n >= 0 && n <= (int64_t(1) << 53) ? n : 0;
}

double Real(std::string_view value)
{
    double d = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), d);
    // Anything that is not a whole finite number, "nan" and "inf" included, gives 0.
    return error == std::errc() && end == value.data() + value.size() && std::isfinite(d) ? d : 0;
}

// Numbers (group or member positions) to slots, in the order they first
// appear. While they come as 0, 1, 2 ... (every log the program writes)
// a slot is its number and no table is kept; otherwise a hash table takes over.
class NumberSlots {
public:
    // The slot of number; added tells whether it is new.
    uint32_t Slot(uint32_t number, bool& added)
    {
        added = false;
        // Without a map, a number below size_ is its own slot and the number equal to size_ is
        // appended.
        if (!map_) {
            if (number < size_)
                return number;
            if (number == size_) {
                added = true;
                return size_++;
            }
            // A number out of sequence moves the identity slots into the map, so earlier numbers
            // keep their slots. For example 0, 1, 3 gives slots 0 and 1, then builds the map {0:0,
            // 1:1} and gives 3 slot 2; a later 2 gets slot 3.
            map_ = std::make_unique<std::unordered_map<uint32_t, uint32_t>>();
            for (uint32_t i = 0; i < size_; ++i)
                map_->emplace(i, i);
        }
        auto [at, isNew] = map_->try_emplace(number, size_);
        if (isNew) {
            added = true;
            ++size_;
        }
        return at->second;
    }
    // True while every number came as the next in line, so slot order equals number order and no
    // sort is needed.
    bool InOrder() const { return !map_; }

private:
    uint32_t size_ = 0;
    std::unique_ptr<std::unordered_map<uint32_t, uint32_t>> map_;
};

constexpr int kFields = 6;

// Fields of one row, by their place in the kind's field list; the first
// of equal keys counts.
struct RawFields {
    std::string_view values[kFields];
    // Bit mask of which of the kFields (6) values were set; it fits in 8 bits.
    uint8_t have = 0;
    void Set(int field, std::string_view value)
    {
        if (!(have & (1u << field))) {
            values[field] = value;
            have |= uint8_t(1u << field);
        }
    }
    bool Has(int field) const { return have & (1u << field); }
    // The fallback applies only when the key was absent; a present but empty value comes back
    // empty.
    std::string_view Or(int field, std::string_view fallback) const { return Has(field) ? values[field] : fallback; }
};

struct RawMember {
    // The member number taken from the key, kept for sorting and for the comparison with the
    // group's Num.
    uint32_t j = 0;
    RawFields fields;
};

struct RawGroup {
    uint32_t g = 0;
    RawFields fields;
    NumberSlots slots;
    std::vector<RawMember> members;
};

enum GroupField { gName, gNum, gGroupId, gFirstName, gLastName };
// The order must match GroupField, since FieldOf returns an index into this list.
constexpr std::string_view kGroupFields[] = {"name", "num", "groupid", "firstname", "lastname"};

struct KindKeys {
    std::string_view word; // lower case
    std::string_view fields[kFields];
};
enum FileField { fFileName, fSimilarity, fFileSize, fModifyTime, fCreateTime, fFilePath };
enum MailField { mSubject, mMailSize, mReceivedTime, mSenderName, mEntryId };
enum ContactField { cFirstName, cLastName, cNickname, cPhone, cEmail, cEntryId };
enum BookmarkField { bBrowser, bSimilarity, bId, bName, bUrl, bPath };
const KindKeys kFileKeys{"file", {"filename", "similarity", "filesize", "modifytime", "createtime", "filepath"}};
// Mails have five fields; FieldOf skips the empty sixth name, so it never matches.
const KindKeys kMailKeys{"email", {"subject", "mailsize", "receivedtime", "sendername", "entryid", ""}};
const KindKeys kContactKeys{"contact", {"firstname", "lastname", "nickname", "phone", "email1address", "entryid"}};
const KindKeys kBookmarkKeys{"bookmark", {"browser", "similarity", "id", "name", "url", "path"}};

// Files and similar files share one key set; any other kind gives null, and ReadScanLog then reads
// no details.
const KindKeys* KeysOf(LoggedKind kind)
{
    switch (kind) {
    case LoggedKind::Files:
    case LoggedKind::SimilarFiles: return &kFileKeys;
    case LoggedKind::Mails: return &kMailKeys;
    case LoggedKind::Contacts: return &kContactKeys;
    case LoggedKind::Bookmarks: return &kBookmarkKeys;
    default: return nullptr;
    }
}

int FieldOf(std::string_view name, const std::string_view* fields, int count)
{
    for (int i = 0; i < count; ++i)
        if (!fields[i].empty() && Is(name, fields[i]))
            return i;
    return -1;
}

// [DETAILS] as groups of raw fields, in the order the groups first appear.
class DetailsReader {
public:
    // expected: how many groups to make room for.
    DetailsReader(const KindKeys& keys, size_t expected) : keys_(keys) { groups_.reserve(expected); }

    // Keys take two case-insensitive shapes: Group<g><field> for a group field, e.g. Group0Num,
    // and Group<g>_<word><j>_<field> for a member, e.g. Group0_File2_FileName when word is file.
    // Anything else is dropped.
    void Key(std::string_view key)
    {
        uint32_t g = 0;
        if (!Take(key, "group") || !TakeNumber(key, g))
            return;
        if (key.empty() || key.front() != '_') {
            // 5 is the length of kGroupFields. An unknown group field returns before GroupAt, so
            // it creates no group.
            const int field = FieldOf(key, kGroupFields, 5);
            if (field >= 0)
                GroupAt(g).fields.Set(field, value_);
            return;
        }
        key.remove_prefix(1);
        uint32_t j = 0;
        if (!Take(key, keys_.word) || !TakeNumber(key, j) || key.empty() || key.front() != '_')
            return;
        key.remove_prefix(1);
        // Unknown member fields are dropped here, before GroupAt, so they add neither a group nor
        // a member.
        const int field = FieldOf(key, keys_.fields, kFields);
        if (field < 0)
            return;
        RawGroup& group = GroupAt(g);
        bool added = false;
        // Members are stored in first-appearance order, and slot indexes group.members.
        const uint32_t slot = group.slots.Slot(j, added);
        if (added)
            group.members.push_back({j, {}});
        group.members[slot].fields.Set(field, value_);
    }
    // Must be called before Key for each pair, because Key stores whatever value_ holds at that
    // moment.
    void SetValue(std::string_view value) { value_ = value; }

    std::vector<RawGroup>& Groups() { return groups_; }
    // Covers group order only; Build asks each group's own slots about member order.
    bool InOrder() const { return slots_.InOrder(); }

private:
    RawGroup& GroupAt(uint32_t g)
    {
        bool added = false;
        const uint32_t slot = slots_.Slot(g, added);
        if (added) {
            groups_.emplace_back();
            groups_.back().g = g;
        }
        return groups_[slot];
    }

    const KindKeys& keys_;
    std::string_view value_;
    NumberSlots slots_;
    std::vector<RawGroup> groups_;
};

std::string Text(std::string_view v) { return std::string(v); }

// The reading of the rows' times is left to ParseLogTime; a missing time passes it an empty
// string.
LoggedFile FileOf(const RawFields& f, bool similar)
{
    LoggedFile m;
    m.size = Size(f.Or(fFileSize, "0"));
    m.modified = ParseLogTime(f.Or(fModifyTime, ""));
    m.created = ParseLogTime(f.Or(fCreateTime, ""));
    if (similar) {
        m.name = Text(f.Or(fFileName, "None"));
        m.similarity = Real(f.Or(fSimilarity, "0"));
        // For similar files the full path is folder plus name, e.g. FilePath "/a/" and FileName
        // "b.txt" give "/a/b.txt".
        m.path = Text(f.Or(fFilePath, "")) + Text(f.Or(fFileName, ""));
    } else {
        m.name = Text(f.Or(fFileName, ""));
        m.path = Text(f.Or(fFilePath, "None"));
    }
    return m;
}

LoggedMail MailOf(const RawFields& f)
{
    return {Text(f.Or(mSubject, "None")), Size(f.Or(mMailSize, "0")), Text(f.Or(mReceivedTime, "")),
            Text(f.Or(mSenderName, "")), Text(f.Or(mEntryId, ""))};
}

LoggedContact ContactOf(const RawFields& f)
{
    return {Text(f.Or(cFirstName, "")), Text(f.Or(cLastName, "")), Text(f.Or(cNickname, "")),
            Text(f.Or(cPhone, "")),     Text(f.Or(cEmail, "")),    Text(f.Or(cEntryId, ""))};
}

LoggedBookmark BookmarkOf(const RawFields& f)
{
    // A missing Browser gives 1; a missing Similarity gives 100, while a present but unreadable
    // one gives 0.
    return {Integer(f.Or(bBrowser, ""), 1),
            f.Has(bSimilarity) ? Real(f.Or(bSimilarity, "")) : 100.0,
            Text(f.Or(bId, "")),
            Text(f.Or(bName, "")),
            Text(f.Or(bUrl, "")),
            Text(f.Or(bPath, ""))};
}

// The groups of raw fields as rows of the log's kind.
template <class Member, class Convert>
void Build(std::vector<RawGroup>& raw, const ScanLogContent& head, std::vector<LoggedGroup<Member>>& out,
           Convert&& convert, const std::string& defaultName, const std::function<void(int64_t)>& progress)
{
    int64_t done = 0;
    for (RawGroup& rg : raw) {
        // Groups numbered at or past Group Count are skipped, as are groups whose Num is missing,
        // unreadable or not above 0.
        if (int64_t(rg.g) >= head.groupCount)
            continue;
        const int count = Integer(rg.fields.Or(gNum, ""), 0);
        if (count <= 0)
            continue;
        LoggedGroup<Member>& group = out.emplace_back();
        if (head.kind == LoggedKind::Contacts)
            group.name = Text(rg.fields.Or(gFirstName, "")) + " " + Text(rg.fields.Or(gLastName, ""));
        else
            group.name = Text(rg.fields.Or(gName, defaultName));
        group.count = count;
        // A missing or unreadable GroupId gives 1.
        group.groupId = Integer(rg.fields.Or(gGroupId, ""), 1);
        if (!rg.slots.InOrder())
            std::sort(rg.members.begin(), rg.members.end(),
                      [](const RawMember& a, const RawMember& b) { return a.j < b.j; });
        group.members.reserve(rg.members.size());
        for (const RawMember& m : rg.members) {
            // Members are in j order here, so the first j at or past Num ends the group. For
            // example Num=2 with members 0, 1 and 5 keeps 0 and 1. Absent numbers leave no gap:
            // members 0 and 2 with Num=3 give two rows.
            if (int64_t(m.j) >= count)
                break;
            group.members.push_back(convert(m.fields));
            // Progress is reported every 4096 members, and once more at the end with the total,
            // which is 0 when nothing was read.
            if (progress && (++done & 4095) == 0)
                progress(done);
        }
        // Swapping with an empty vector frees the raw members of each group as soon as it is
        // built.
        std::vector<RawMember>().swap(rg.members); // what is read goes
    }
    if (progress)
        progress(done);
}

} // namespace

LoggedKind LoggedKindOf(int objectCode, int caseCode)
{
    // Object codes 2, 9 and 201 decide alone. Any other object is a file log, where case 1 to 3
    // means Files, 4 means SimilarFiles and anything else None; e.g. (3, 4) gives SimilarFiles and
    // (201, 4) gives Contacts.
    switch (objectCode) {
    case 2: return LoggedKind::Mails;
    case 9: return LoggedKind::Bookmarks;
    case 201: return LoggedKind::Contacts;
    default:
        if (caseCode >= 1 && caseCode <= 3)
            return LoggedKind::Files;
        return caseCode == 4 ? LoggedKind::SimilarFiles : LoggedKind::None;
    }
}

const char* LoggedItemWord(int objectCode)
{
    switch (objectCode) {
    case 2: return "Emails";
    case 9: return "Bookmarks";
    case 201: return "Contacts";
    // Any object code other than 2, 9 and 201 reads as files.
    default: return "Files";
    }
}

int64_t ScanLogContent::Members() const
{
    int64_t n = 0;
    // A generic lambda, so one body sums the members of all four row types.
    auto add = [&n](const auto& groups) {
        for (const auto& g : groups)
            n += int64_t(g.members.size());
    };
    add(files);
    add(mails);
    add(contacts);
    add(bookmarks);
    return n;
}

void ReadScanLogHead(std::string_view text, ScanLogContent& head)
{
    // have[i] lets the first key of each name win. Values start at 1 and Integer falls back to 1,
    // so a missing or unreadable entry reads as 1.
    bool have[4] = {};
    int* values[4] = {&head.objectCode, &head.caseCode, &head.groupCount, &head.unitCount};
    static constexpr std::string_view names[4] = {"scan object", "scan case", "group count", "unit count"};
    for (int* v : values)
        *v = 1;
    ForEachKey(text, "basic", [&](std::string_view key, std::string_view value) {
        for (int i = 0; i < 4; ++i)
            if (!have[i] && Is(key, names[i])) {
                have[i] = true;
                *values[i] = Integer(value, 1);
            }
    });
    head.kind = LoggedKindOf(head.objectCode, head.caseCode);
}

ScanLogContent ReadScanLog(std::string_view text, const std::function<void(int64_t)>& progress)
{
    ScanLogContent log;
    ReadScanLogHead(text, log);
    const KindKeys* keys = KeysOf(log.kind);
    // With no row kind, or a count at or below 0, only the head is returned and every row vector
    // stays empty.
    if (!keys || log.groupCount <= 0 || log.unitCount <= 0)
        return log;
    // No group takes less than a line of some 12 bytes ("Group0Num=1\n").
    DetailsReader details(*keys, std::min<size_t>(size_t(log.groupCount), text.size() / 12));
    ForEachKey(text, "details", [&](std::string_view key, std::string_view value) {
        // The value goes in first, because Key stores the current value.
        details.SetValue(value);
        details.Key(key);
    });
    std::vector<RawGroup>& raw = details.Groups();
    // Out-of-order group numbers are sorted back into g order, so output follows group numbers
    // rather than file order.
    if (!details.InOrder())
        std::sort(raw.begin(), raw.end(), [](const RawGroup& a, const RawGroup& b) { return a.g < b.g; });
    switch (log.kind) {
    case LoggedKind::Files:
        Build(
            raw, log, log.files, [](const RawFields& f) { return FileOf(f, false); }, "None", progress);
        break;
    case LoggedKind::SimilarFiles:
        Build(
            raw, log, log.files, [](const RawFields& f) { return FileOf(f, true); }, "", progress);
        break;
    case LoggedKind::Mails: Build(raw, log, log.mails, MailOf, "", progress); break;
    case LoggedKind::Contacts: Build(raw, log, log.contacts, ContactOf, "", progress); break;
    case LoggedKind::Bookmarks: Build(raw, log, log.bookmarks, BookmarkOf, "", progress); break;
    default: break;
    }
    return log;
}

} // namespace kvl
