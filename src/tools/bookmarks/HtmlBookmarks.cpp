/*
 * Reads and edits Firefox 2's bookmarks.html one line at a time. ParseHtmlBookmarkLine turns a
 * "<DT><A" line into a bookmark, decoding character references in its address and name through
 * DecodeReferences and AppendUtf8. ParseHtmlBookmarks keeps only the lines that yield an ID, a
 * name and an address. RemoveHtmlBookmark erases the first line with the given ID from a
 * StoreLines, together with its description line. The caller splits and joins the text, so lines
 * that are not touched keep their bytes.
 */
#include "tools/bookmarks/HtmlBookmarks.h"

#include <QString>

#include <cstdlib>

namespace kvl {
namespace {

// Appends the UTF-8 form of a code point (none for a surrogate or one out of range).
void AppendUtf8(std::string& out, unsigned long c)
{
    // Zero is dropped too, so "&#0;" disappears from the text instead of putting a NUL into it.
    if (c == 0 || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
        return;
    const char32_t code = char32_t(c);
    out += QString::fromUcs4(&code, 1).toStdString();
}

// The references Firefox writes in names and addresses; others stay as they are.
std::string DecodeReferences(std::string_view text)
{
    static const std::pair<std::string_view, char> kNamed[] = {{"&amp;", '&'},
                                                               {"&lt;", '<'},
                                                               {"&gt;", '>'},
                                                               {"&quot;", '"'},
                                                               {"&apos;", '\''}};
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (text[i] != '&') {
            out += text[i++];
            continue;
        }
        bool done = false;
        for (const auto& [name, c] : kNamed)
            if (text.compare(i, name.size(), name) == 0) {
                out += c;
                i += name.size();
                done = true;
                break;
            }
        // A numeric reference needs a semicolon, and one to eight digits between "&#" or "&#x" and
        // that semicolon. It must have no sign or space, which strtoul would otherwise accept.
        // "&#x41;" reads 41 in base 16 and appends "A", while "&#;" or "&#12a;" stays as written
        // because the end pointer stops short.
        if (!done && text.compare(i, 2, "&#") == 0) {
            const size_t semi = text.find(';', i);
            const bool hex = i + 2 < text.size() && (text[i + 2] == 'x' || text[i + 2] == 'X');
            const size_t digits = i + (hex ? 3 : 2);
            if (semi != std::string_view::npos && semi > digits && semi - digits <= 8) {
                const std::string number(text.substr(digits, semi - digits));
                char* end = nullptr;
                const unsigned long c = std::strtoul(number.c_str(), &end, hex ? 16 : 10);
                if (end && *end == 0 && number.find_first_of("+- ") == std::string::npos) {
                    AppendUtf8(out, c);
                    i = semi + 1;
                    done = true;
                }
            }
        }
        if (!done)
            out += text[i++];
    }
    return out;
}

// The text up to the next double quote (all of it when there is none).
std::string_view UpToQuote(std::string_view text) { return text.substr(0, text.find('"')); }

} // namespace

bool ParseHtmlBookmarkLine(std::string_view line, TBookmarkInfo& entry)
{
    const size_t a = line.find("<DT><A");
    if (a == std::string_view::npos || line.find("ADD_DATE=") == std::string_view::npos)
        return false;
    // The entry is reset only once the line is known to be a bookmark, so a false return leaves
    // entry as it was.
    entry = TBookmarkInfo{};
    entry.Browser = bkFirefox2;
    std::string_view rest = line.substr(a + 6);
    // Attributes are looked for in order: ID only after the closing quote of HREF's value, and the
    // name after the first '>' that follows. So an "ID=" inside the address is not taken for the
    // attribute.
    if (const size_t h = rest.find("HREF=\""); h != std::string_view::npos) {
        rest.remove_prefix(h + 6);
        entry.Url = DecodeReferences(UpToQuote(rest));
        rest.remove_prefix(std::min(rest.size(), rest.find('"')));
    }
    if (const size_t d = rest.find("ID=\""); d != std::string_view::npos) {
        rest.remove_prefix(d + 4);
        entry.BookmarkId = std::string(UpToQuote(rest));
        rest.remove_prefix(std::min(rest.size(), rest.find('"')));
    }
    if (const size_t gt = rest.find('>'); gt != std::string_view::npos) {
        rest.remove_prefix(gt + 1);
        // Without "</A>", the name runs to the end of the line.
        entry.Name = DecodeReferences(rest.substr(0, rest.find("</A>")));
    }
    return true;
}

BookmarkList ParseHtmlBookmarks(std::string_view text)
{
    BookmarkList list;
    TBookmarkInfo entry;
    // entry is reused and is moved into the list only after a match has just refilled it, so a
    // moved-from value never reaches the list.
    for (const std::string& line : StoreLines::Split(text).lines)
        if (ParseHtmlBookmarkLine(line, entry) && !entry.BookmarkId.empty() && !entry.Name.empty() &&
            !entry.Url.empty())
            list.push_back(std::move(entry));
    return list;
}

StoreOutcome RemoveHtmlBookmark(StoreLines& store, const std::string& id)
{
    std::vector<std::string>& lines = store.lines;
    TBookmarkInfo entry;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!ParseHtmlBookmarkLine(lines[i], entry) || entry.BookmarkId != id)
            continue;
        // The description line, never another bookmark.
        TBookmarkInfo next;
        // Only with such a line does the erase span two lines; for example, an entry at index 4
        // with its description at 5 removes both, and later lines move up by two.
        const bool description = i + 1 < lines.size() && lines[i + 1].find("<DD>") != std::string::npos &&
                                 !ParseHtmlBookmarkLine(lines[i + 1], next);
        lines.erase(lines.begin() + long(i), lines.begin() + long(i) + (description ? 2 : 1));
        return StoreOutcome::Done;
    }
    return StoreOutcome::NotFound;
}

} // namespace kvl
