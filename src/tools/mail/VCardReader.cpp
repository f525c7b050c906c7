/*
 * Reads the first vCard in a text into a contact record. LogicalLines undoes line folding and
 * quoted-printable soft breaks. SplitLine cuts each logical line into a name, parameters and a raw
 * value. DecodedValue then applies quoted-printable decoding and charset conversion, and
 * Components resolves backslash escapes and splits structured values. ParseVCard walks the lines
 * and tracks nested cards so that only the outer card's properties are kept.
 */
#include "tools/mail/VCardReader.h"

#include "platform/TextCase.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

namespace kvl {

namespace {

// Only ASCII letters change, so the bytes of UTF-8 text pass through unchanged.
std::string Upper(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return out;
}

// One content line: [group.]NAME;PARAM=VALUE;...:value
struct ContentLine {
    std::string name;                // upper case, group removed
    std::vector<std::string> params; // upper case, as written ("TYPE=WORK,VOICE", "WORK", ...)
    std::string value;               // raw, still escaped and encoded
};

// The word is searched for anywhere in the head, so both "ENCODING=QUOTED-PRINTABLE" and the bare
// 2.1 parameter match.
bool HasQuotedPrintable(std::string_view head) { return Upper(head).find("QUOTED-PRINTABLE") != std::string::npos; }

// The logical lines of text: folded lines joined, quoted-printable soft line
// breaks kept inside their line.
std::vector<std::string> LogicalLines(std::string_view text)
{
    // Both LF and CRLF endings are split here. A final newline adds no empty line, because the
    // loop ends once at passes the end.
    std::vector<std::string> raw;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        raw.emplace_back(line);
        at = end + 1;
    }
    std::vector<std::string> lines;
    for (size_t i = 0; i < raw.size(); ++i) {
        const std::string& line = raw[i];
        // A line starting with a space or tab continues the previous logical line without that
        // first character. Empty lines are never joined, and an indented first line stays as it
        // is.
        if (!lines.empty() && !line.empty() && (line[0] == ' ' || line[0] == '\t')) {
            lines.back().append(line, 1, std::string::npos);
            continue;
        }
        lines.push_back(line);
        // A quoted-printable value ending in "=" goes on on the next line.
        std::string& current = lines.back();
        const size_t colon = current.find(':');
        if (colon == std::string::npos || !HasQuotedPrintable(std::string_view(current).substr(0, colon)))
            continue;
        // For example, "NOTE;ENCODING=QUOTED-PRINTABLE:ab=" followed by "cd" becomes
        // "NOTE;ENCODING=QUOTED-PRINTABLE:abcd". The raw lines taken here are consumed by ++i, so
        // they are never read as lines of their own.
        while (!current.empty() && current.back() == '=' && i + 1 < raw.size()) {
            current.pop_back();
            std::string_view next = raw[++i];
            // Some writers also indent the continuation.
            if (!next.empty() && (next[0] == ' ' || next[0] == '\t'))
                next.remove_prefix(1);
            current += next;
        }
    }
    return lines;
}

// For example, item1.TEL;TYPE="WORK,VOICE":+1 gives the name TEL, one parameter TYPE=WORK,VOICE
// and the value +1. The quotes only shield separators and are dropped. A line with no colon
// outside quotes returns false, and ParseVCard skips it.
bool SplitLine(const std::string& line, ContentLine& out)
{
    // The name and parameters end at the first colon outside double quotes.
    bool quoted = false;
    size_t colon = std::string::npos;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ':' && !quoted) {
            colon = i;
            break;
        }
    }
    if (colon == std::string::npos)
        return false;
    std::vector<std::string> parts;
    std::string part;
    quoted = false;
    for (size_t i = 0; i < colon; ++i) {
        const char c = line[i];
        if (c == '"')
            quoted = !quoted;
        else if (c == ';' && !quoted) {
            parts.push_back(part);
            part.clear();
            continue;
        }
        if (c != '"')
            part += c;
    }
    parts.push_back(part);
    std::string name = Upper(parts[0]);
    // Only the part after the last dot is kept, so "A.B.TEL" becomes "TEL".
    if (const size_t dot = name.rfind('.'); dot != std::string::npos)
        name.erase(0, dot + 1);
    out.name = TrimText(name);
    out.params.clear();
    for (size_t i = 1; i < parts.size(); ++i)
        out.params.push_back(Upper(TrimText(parts[i])));
    out.value = line.substr(colon + 1);
    return true;
}

// Only the first parameter with exactly key followed by "=" counts. Keys must be upper case
// because every parameter was uppercased. "CHARSET=" yields an empty value, the same as an absent
// key.
std::string ParamValue(const ContentLine& line, const std::string& key)
{
    for (const std::string& p : line.params)
        if (p.size() > key.size() && p.compare(0, key.size(), key) == 0 && p[key.size()] == '=')
            return p.substr(key.size() + 1);
    return {};
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// An "=" not followed by two hex digits is kept literally. "=C3=A9" becomes the two bytes 0xC3
// 0xA9, still in the card's charset.
std::string DecodeQuotedPrintable(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '=' && i + 2 < text.size()) {
            const int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += char(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// Bytes in charset to UTF-8; the bytes unchanged when the charset is unknown
// or they do not convert.
std::string ToUtf8(const std::string& bytes, const std::string& charset)
{
    // Values already in UTF-8 or ASCII, values with no charset, and empty values skip iconv.
    if (charset.empty() || charset == "UTF-8" || charset == "UTF8" || charset == "US-ASCII" || bytes.empty())
        return bytes;
    iconv_t cd = iconv_open("UTF-8", charset.c_str());
    if (cd == iconv_t(-1))
        return bytes;
    // The buffer leaves room for four output bytes per input byte, plus a margin. A conversion
    // error, including one on incomplete input, returns the original bytes instead of partial
    // output.
    std::string out(bytes.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char* to = out.data();
    size_t outLeft = out.size();
    const size_t done = iconv(cd, &in, &inLeft, &to, &outLeft);
    iconv_close(cd);
    if (done == size_t(-1))
        return bytes;
    out.resize(out.size() - outLeft);
    return out;
}

// Splits an escaped value at unescaped separators and unescapes each part.
std::vector<std::string> Components(std::string_view value, char separator)
{
    // The vector starts with one part, so the result is never empty and callers may read parts[0].
    // "\n" or "\N" becomes a newline, any other escaped character is taken literally (as in "\;"),
    // and a trailing lone backslash is kept.
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '\\' && i + 1 < value.size()) {
            const char next = value[++i];
            parts.back() += (next == 'n' || next == 'N') ? '\n' : next;
        } else if (c == separator) {
            parts.emplace_back();
        } else {
            parts.back() += c;
        }
    }
    return parts;
}

// NUL is the separator here, so the first part is the whole unescaped value unless the value holds
// a NUL byte.
std::string Unescaped(std::string_view value) { return Components(value, '\0').front(); }

std::string DecodedValue(const ContentLine& line)
{
    std::string value = line.value;
    const std::string encoding = ParamValue(line, "ENCODING");
    const bool qp = encoding == "QUOTED-PRINTABLE" ||
                    std::find(line.params.begin(), line.params.end(), "QUOTED-PRINTABLE") != line.params.end();
    // Quoted-printable decoding comes before charset conversion, because the decoded bytes are
    // what is in the charset. The compared strings are upper case because parameters were
    // uppercased.
    if (qp)
        value = DecodeQuotedPrintable(value);
    return ToUtf8(value, ParamValue(line, "CHARSET"));
}

// A parameter counts either as a TYPE= list or, in the 2.1 form, as a bare list such as "WORK".
// Other key=value parameters are skipped. "TYPE=work,voice" arrives as "TYPE=WORK,VOICE" and
// matches.
bool IsWork(const ContentLine& line)
{
    for (const std::string& p : line.params) {
        std::string_view types = p;
        if (types.rfind("TYPE=", 0) == 0)
            types.remove_prefix(5);
        else if (p.find('=') != std::string::npos)
            continue;
        for (const std::string& t : Components(types, ','))
            if (TrimText(t) == "WORK")
                return true;
    }
    return false;
}

} // namespace

bool ParseVCard(std::string_view text, TScanContactResult& contact)
{
    // The record is reset to defaults except for EntryId. If the card turns out to be
    // unterminated, the fields filled before that stay in contact.
    const std::string entryId = contact.EntryId;
    contact = TScanContactResult{};
    contact.EntryId = entryId;
    bool inside = false, ended = false, haveN = false, havePhone = false;
    int nested = 0;
    std::string fullName;
    std::vector<std::string> emails;
    ContentLine line;
    for (const std::string& raw : LogicalLines(text)) {
        if (!SplitLine(raw, line))
            continue;
        // The uppercased value is used only to recognise BEGIN and END.
        const std::string value = TrimText(Upper(line.value));
        if (line.name == "BEGIN" && value == "VCARD") {
            // A card inside the card (2.1 AGENT): its lines are not this contact's.
            nested += inside ? 1 : 0;
            inside = true;
            continue;
        }
        // Lines before the first BEGIN:VCARD are ignored.
        if (!inside)
            continue;
        if (line.name == "END" && value == "VCARD") {
            if (nested == 0) {
                ended = true;
                // Reading stops at the outer card's END, so any later cards in the text are
                // ignored.
                break;
            }
            --nested;
            continue;
        }
        if (nested > 0)
            continue;
        if (line.name == "N") {
            // Components runs after decoding, so escaped semicolons inside names survive. Only the
            // family part (first) and the given part (second) are used.
            const std::vector<std::string> parts = Components(DecodedValue(line), ';');
            contact.LastName = TrimText(parts[0]);
            contact.FirstName = parts.size() > 1 ? TrimText(parts[1]) : std::string();
            haveN = true;
        } else if (line.name == "FN") {
            fullName = TrimText(Unescaped(DecodedValue(line)));
        } else if (line.name == "NICKNAME") {
            contact.Nickname = TrimText(Unescaped(DecodedValue(line)));
        } else if (line.name == "TEL" && !havePhone && IsWork(line)) {
            std::string phone = Unescaped(DecodedValue(line));
            // A 4.0 tel: URI loses its scheme. The number itself is not trimmed.
            if (phone.rfind("tel:", 0) == 0)
                phone.erase(0, 4);
            contact.Phone = phone;
            havePhone = true;
        } else if (line.name == "EMAIL" && emails.size() < 3) {
            emails.push_back(TrimText(Unescaped(DecodedValue(line))));
        }
    }
    if (!ended)
        return false;
    // The whole full name goes into FirstName, and LastName stays empty.
    if (!haveN)
        contact.FirstName = fullName; // a 4.0 card may carry only FN
    // Padding to three entries leaves the unused address fields empty.
    emails.resize(3);
    contact.Email1 = emails[0];
    contact.Email2 = emails[1];
    contact.Email3 = emails[2];
    return true;
}

} // namespace kvl
