/*
 * Keeps INI text as lines, either in a preamble or in sections, so a rewrite preserves order,
 * comments and blank lines. Parse sorts each line into the current section, and IndexLines then
 * maps each lowercase key to its first line. Readers find a section by a linear case-blind search
 * and then use that index. WriteString and DeleteKey keep the index in step with the lines they
 * change. IniFile wraps each call in a fresh Load and, for changes, a Save.
 */
#include "platform/IniFile.h"

#include "common/AtomicFile.h"
#include "platform/TextCase.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>

namespace kvl {

namespace {

// Surrounding blanks go, and one pair of matching quotes around the value.
std::string CleanValue(const std::string& raw)
{
    std::string v = TrimText(raw);
    // Example: 'abc' gives abc, while "abc' keeps its quotes because the two ends differ.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return v;
}

bool IsQuote(char c) { return c == '"' || c == '\''; }

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::string EscapeIniValue(std::string_view value)
{
    static const char digits[] = "0123456789ABCDEF";
    // Index of the final byte; for an empty value it is 0, but the loop never runs then.
    const size_t last = value.empty() ? 0 : value.size() - 1;
    // CleanValue strips one pair of equal quotes around the value.
    const bool quoted = value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front();
    std::string out;
    out.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(value[i]);
        if (c == '\\')
            out += "\\\\";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c < 0x20 || c == 0x7F || (c == ' ' && (i == 0 || i == last)) || (i == 0 && quoted)) {
            // Two uppercase hex digits, high nibble first; for example, byte 0x1F becomes \x1F.
            out += "\\x";
            out += digits[c >> 4];
            out += digits[c & 15];
        } else {
            out += char(c);
        }
    }
    return out;
}

std::string UnescapeIniValue(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A backslash as the very last byte has nothing to escape and is kept.
        if (c != '\\' || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const char next = text[i + 1];
        if (next == '\\' || next == 'r' || next == 'n') {
            out += next == 'r' ? '\r' : next == 'n' ? '\n' : '\\';
            ++i;
        } else if (next == 'x' && i + 3 < text.size() && HexDigit(text[i + 2]) >= 0 && HexDigit(text[i + 3]) >= 0) {
            out += char(HexDigit(text[i + 2]) * 16 + HexDigit(text[i + 3]));
            // Together with the loop's ++i, this skips the four bytes of the \xHH form.
            i += 3;
        } else {
            out += c; // not one of ours: the backslash is the value's own
        }
    }
    return out;
}

int ParseIntegerOr(const std::string& text, int fallback)
{
    std::string t = TrimText(text);
    if (t.empty())
        return fallback;
    size_t i = 0;
    bool negative = false;
    if (t[i] == '+' || t[i] == '-') {
        negative = t[i] == '-';
        ++i;
    }
    // Accepted forms include 12, -12, +12, $1F, -$1F and 0x1F; the sign comes before any hex
    // prefix.
    int base = 10;
    if (i < t.size() && t[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < t.size() && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // A sign or prefix with no digits after it, such as "-" or "$", gives fallback.
    if (i >= t.size())
        return fallback;
    long long value = 0;
    for (; i < t.size(); ++i) {
        int digit = HexDigit(t[i]);
        // HexDigit accepts letters too, so in base 10 a digit at or above the base, such as 'A',
        // rejects the text.
        if (digit < 0 || digit >= base)
            return fallback;
        value = value * base + digit;
        // The check after each digit keeps the accumulator within 32 bits, so long long never
        // overflows however long the text is.
        if (value > 0xFFFFFFFFLL)
            return fallback;
    }
    if (negative)
        value = -value;
    // Hex values above INT_MAX wrap into the negative range: $FFFFFFFF is 4294967295, minus
    // 4294967296, which gives -1. Decimal text gets no such wrap.
    if (base == 16 && value > INT_MAX && value <= 0xFFFFFFFFLL)
        value -= 0x100000000LL; // "$FFFFFFFF" is -1, as in the original readers
    // Example: decimal 3000000000 is out of range and gives fallback, while -2147483648 fits.
    if (value < INT_MIN || value > INT_MAX)
        return fallback;
    return int(value);
}

IniDocument IniDocument::Parse(const std::string& text)
{
    IniDocument doc;
    std::vector<Line>* current = &doc.preamble_;
    size_t pos = 0;
    // A leading UTF-8 byte order mark is skipped, so it never sticks to the first key or section
    // name.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        pos = 3;
    while (pos < text.size()) {
        size_t eol = text.find('\n', pos);
        std::string line = text.substr(pos, eol == std::string::npos ? std::string::npos : eol - pos);
        pos = eol == std::string::npos ? text.size() : eol + 1;
        // Removing one trailing CR lets CRLF files parse like LF files.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::string trimmed = TrimText(line);
        // The name runs to the first ']', or to the end of the line when there is none. Any text
        // after ']' is dropped and is not written back by Text.
        if (!trimmed.empty() && trimmed.front() == '[') {
            size_t close = trimmed.find(']');
            std::string name = TrimText(trimmed.substr(1, close == std::string::npos ? std::string::npos : close - 1));
            // A repeated section name makes a second Section; FindSection and every reader see
            // only the first one.
            doc.sections_.push_back({name, {}, {}});
            current = &doc.sections_.back().lines;
            continue;
        }
        size_t eq = line.find('=');
        // Lines without '=', blank lines and ';' comments keep their exact text in raw, leading
        // blanks included.
        if (eq == std::string::npos || trimmed.empty() || trimmed.front() == ';') {
            current->push_back({"", "", line});
            continue;
        }
        std::string key = TrimText(line.substr(0, eq));
        if (key.empty()) {
            current->push_back({"", "", line});
            continue;
        }
        // Spacing around '=' and a stripped pair of quotes are not kept, so Text writes key=value
        // in their place.
        current->push_back({key, CleanValue(line.substr(eq + 1)), ""});
    }
    for (Section& section : doc.sections_)
        IndexLines(section);
    return doc;
}

IniDocument IniDocument::Load(const std::string& path)
{
    std::string text;
    if (!ReadWholeFile(path, text))
        return {};
    return Parse(text);
}

std::string IniDocument::Text() const
{
    std::string out;
    auto put_lines = [&out](const std::vector<Line>& lines) {
        for (const Line& l : lines) {
            // Keyless lines come back byte for byte; keyed lines lose their original spacing.
            if (l.key.empty())
                out += l.raw;
            else
                out += l.key + "=" + l.value;
            // Every line, the last one included, ends with CRLF, whatever endings the input had.
            out += "\r\n";
        }
    };
    put_lines(preamble_);
    for (const Section& s : sections_) {
        out += "[" + s.name + "]\r\n";
        put_lines(s.lines);
    }
    return out;
}

bool IniDocument::Save(const std::string& path) const { return AtomicWriteFile(path, Text()); }

IniDocument::Section* IniDocument::FindSection(const std::string& name)
{
    for (Section& s : sections_)
        if (SameTextIgnoreCase(s.name, name))
            return &s;
    return nullptr;
}

const IniDocument::Section* IniDocument::FindSection(const std::string& name) const
{
    // The const overload reuses the search and changes nothing through the cast.
    return const_cast<IniDocument*>(this)->FindSection(name);
}

const IniDocument::Line* IniDocument::FindLine(const Section& section, const std::string& key)
{
    // Keys are lowercased both here and in IndexLines, so the lookup ignores case.
    auto found = section.index.find(LowerText(key));
    return found == section.index.end() ? nullptr : &section.lines[found->second];
}

void IniDocument::IndexLines(Section& section)
{
    section.index.clear();
    for (size_t i = 0; i < section.lines.size(); ++i)
        if (!section.lines[i].key.empty())
            section.index.emplace(LowerText(section.lines[i].key), i); // the first of equal keys counts
}

bool IniDocument::SectionExists(const std::string& section) const { return FindSection(section) != nullptr; }

bool IniDocument::ValueExists(const std::string& section, const std::string& key) const
{
    const Section* s = FindSection(section);
    return s && FindLine(*s, key);
}

std::string IniDocument::ReadString(const std::string& section, const std::string& key,
                                    const std::string& fallback) const
{
    const Section* s = FindSection(section);
    const Line* line = s ? FindLine(*s, key) : nullptr;
    return line ? line->value : fallback;
}

int IniDocument::ReadInteger(const std::string& section, const std::string& key, int fallback) const
{
    // A missing key gives fallback at once; a key that is present but not a number gives fallback
    // through ParseIntegerOr.
    if (!ValueExists(section, key))
        return fallback;
    return ParseIntegerOr(ReadString(section, key, ""), fallback);
}

std::vector<std::string> IniDocument::ReadSection(const std::string& section) const
{
    std::vector<std::string> keys;
    // Lists every keyed line of the first matching section, so duplicate keys all appear, although
    // ReadString sees only the first.
    if (const Section* s = FindSection(section))
        for (const Line& l : s->lines)
            if (!l.key.empty())
                keys.push_back(l.key);
    return keys;
}

std::vector<std::pair<std::string, std::string>> IniDocument::ReadSectionValues(const std::string& section) const
{
    std::vector<std::pair<std::string, std::string>> pairs;
    if (const Section* s = FindSection(section))
        for (const Line& l : s->lines)
            if (!l.key.empty())
                pairs.emplace_back(l.key, l.value);
    return pairs;
}

std::vector<std::string> IniDocument::SectionNames() const
{
    std::vector<std::string> names;
    for (const Section& s : sections_)
        names.push_back(s.name);
    return names;
}

void IniDocument::WriteString(const std::string& section, const std::string& key, const std::string& value)
{
    // A line break inside a value would start a new key; keep the value on one line.
    std::string clean;
    for (char c : value)
        clean += (c == '\r' || c == '\n') ? ' ' : c;
    Section* s = FindSection(section);
    // A new section goes at the end of the document; s is taken after push_back, so a reallocation
    // of sections_ cannot leave it dangling.
    if (!s) {
        sections_.push_back({section, {}, {}});
        s = &sections_.back();
    }
    // try_emplace reserves the index slot with a placeholder. When the key already exists, only
    // the value of its first line changes and the key keeps its stored case.
    auto [found, added] = s->index.try_emplace(LowerText(key), 0);
    if (!added) {
        s->lines[found->second].value = std::move(clean);
        return;
    }
    // New keys go after the section's last key, before trailing blank lines;
    // only those keyless lines move, so the index stays right.
    auto at = s->lines.end();
    // Example: lines [a=1, "", ;c, ""] end with one blank line, so at stops before it and the new
    // key goes in at position 3, after the comment.
    while (at != s->lines.begin() && std::prev(at)->key.empty() && TrimText(std::prev(at)->raw).empty())
        --at;
    // The placeholder becomes the real position before insert shifts the trailing lines.
    found->second = size_t(at - s->lines.begin());
    s->lines.insert(at, Line{key, std::move(clean), ""});
}

void IniDocument::WriteInteger(const std::string& section, const std::string& key, int value)
{
    WriteString(section, key, std::to_string(value));
}

void IniDocument::DeleteKey(const std::string& section, const std::string& key)
{
    if (Section* s = FindSection(section)) {
        // Every line with that key goes, not just the first, and removing them shifts positions,
        // so the index is rebuilt.
        std::erase_if(s->lines, [&](const Line& l) { return !l.key.empty() && SameTextIgnoreCase(l.key, key); });
        IndexLines(*s);
    }
}

void IniDocument::EraseSection(const std::string& section)
{
    // Removes every section of that name, duplicates included.
    std::erase_if(sections_, [&](const Section& s) { return SameTextIgnoreCase(s.name, section); });
}

void IniDocument::AddSection(const std::string& section)
{
    if (!FindSection(section))
        sections_.push_back({section, {}, {}});
}

bool IniFile::Exists() const
{
    struct stat st { };
    // stat follows links, so a link to a regular file counts; a folder does not.
    return ::stat(path_.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string IniFile::ReadString(const std::string& section, const std::string& key, const std::string& fallback) const
{
    // A missing or unreadable file loads as an empty document, so fallback comes back.
    return IniDocument::Load(path_).ReadString(section, key, fallback);
}

int IniFile::ReadInteger(const std::string& section, const std::string& key, int fallback) const
{
    return IniDocument::Load(path_).ReadInteger(section, key, fallback);
}

std::vector<std::string> IniFile::ReadSection(const std::string& section) const
{
    return IniDocument::Load(path_).ReadSection(section);
}

std::vector<std::pair<std::string, std::string>> IniFile::ReadSectionValues(const std::string& section) const
{
    return IniDocument::Load(path_).ReadSectionValues(section);
}

bool IniFile::SectionExists(const std::string& section) const
{
    return IniDocument::Load(path_).SectionExists(section);
}

bool IniFile::ValueExists(const std::string& section, const std::string& key) const
{
    return IniDocument::Load(path_).ValueExists(section, key);
}

bool IniFile::WriteString(const std::string& section, const std::string& key, const std::string& value)
{
    // Read, change, write: the whole file is loaded, edited in memory and saved again, with no
    // lock held across the steps.
    IniDocument doc = IniDocument::Load(path_);
    doc.WriteString(section, key, value);
    return doc.Save(path_);
}

bool IniFile::WriteInteger(const std::string& section, const std::string& key, int value)
{
    return WriteString(section, key, std::to_string(value));
}

bool IniFile::DeleteKey(const std::string& section, const std::string& key)
{
    IniDocument doc = IniDocument::Load(path_);
    // When the key is absent, nothing is saved, so the file is left untouched and is not created.
    if (!doc.ValueExists(section, key))
        return true;
    doc.DeleteKey(section, key);
    return doc.Save(path_);
}

bool IniFile::EraseSection(const std::string& section)
{
    IniDocument doc = IniDocument::Load(path_);
    // As in DeleteKey, a missing section means no write.
    if (!doc.SectionExists(section))
        return true;
    doc.EraseSection(section);
    return doc.Save(path_);
}

} // namespace kvl
