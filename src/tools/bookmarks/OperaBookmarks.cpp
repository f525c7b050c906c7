/*
 * Reads and edits Opera hotlist text held as StoreLines. An entry opens at a "#URL" line and runs
 * until an empty line, the next "#URL" line or the end of the text. ValueOf picks out the entry's
 * indented ID, NAME and URL values. ParseOperaBookmarks collects the complete entries, and
 * RemoveOperaBookmark erases the entry with a given ID and then folds the empty lines.
 */
#include "tools/bookmarks/OperaBookmarks.h"

#include "platform/TextCase.h"

namespace kvl {
namespace {

bool IsBlank(const std::string& line) { return TrimText(line).empty(); }

bool IsUrlEntryStart(const std::string& line) { return TrimText(line) == "#URL"; }

// The value of an indented "KEY=value" line when its key is key. Only the
// whole key counts, so "UNIQUEID=" or "SHORT NAME=" is not "ID=" or "NAME=".
bool ValueOf(const std::string& line, std::string_view key, std::string& value)
{
    size_t at = 0;
    while (at < line.size() && (line[at] == '\t' || line[at] == ' '))
        ++at;
    // The key must follow at least one tab or space, so an unindented "ID=x" line is not a value;
    // "\tNAME= Foo " gives "Foo" after trimming.
    if (at == 0 || line.compare(at, key.size(), key) != 0 || line.compare(at + key.size(), 1, "=") != 0)
        return false;
    value = TrimText(std::string_view(line).substr(at + key.size() + 1));
    return true;
}

} // namespace

BookmarkList ParseOperaBookmarks(std::string_view text, int16_t kind)
{
    BookmarkList list;
    const StoreLines store = StoreLines::Split(text);
    bool inEntry = false;
    TBookmarkInfo entry;
    auto finish = [&] {
        if (inEntry && !entry.BookmarkId.empty() && !entry.Name.empty() && !entry.Url.empty())
            list.push_back(entry);
        inEntry = false;
        entry = TBookmarkInfo{};
        entry.Browser = kind;
    };
    // This first call only sets up an empty entry with Browser set to kind; with inEntry false, it
    // pushes nothing.
    finish();
    for (const std::string& line : store.lines) {
        if (IsBlank(line)) {
            finish();
        } else if (IsUrlEntryStart(line)) {
            finish();
            inEntry = true;
        } else if (inEntry) {
            std::string value;
            if (ValueOf(line, "ID", value))
                entry.BookmarkId = value;
            else if (ValueOf(line, "NAME", value))
                entry.Name = value;
            else if (ValueOf(line, "URL", value))
                entry.Url = value;
        }
    }
    finish();
    return list;
}

StoreOutcome RemoveOperaBookmark(StoreLines& store, const std::string& id)
{
    std::vector<std::string>& lines = store.lines;
    size_t start = 0, end = 0;
    bool inEntry = false, sought = false, found = false;
    // start marks the latest "#URL" line. sought turns true once that entry's ID matches and then
    // stays true, since later lines are not checked again.
    for (size_t i = 0; i < lines.size() && !found; ++i) {
        if (IsUrlEntryStart(lines[i])) {
            if (sought) { // the entry sought ran into the next one
                // The range stops before the next "#URL" line, which stays, whereas an ending
                // empty line is erased with the entry.
                end = i - 1;
                found = true;
                break;
            }
            start = i;
            inEntry = true;
        } else if (IsBlank(lines[i])) {
            if (sought) {
                end = i;
                found = true;
            }
            inEntry = false;
        } else if (inEntry && !sought) {
            std::string value;
            sought = ValueOf(lines[i], "ID", value) && value == id;
        }
    }
    if (sought && !found) {
        // An entry that runs to the end of the file ends at its last line.
        end = lines.size() - 1;
        found = true;
    }
    if (!found)
        return StoreOutcome::NotFound;
    lines.erase(lines.begin() + long(start), lines.begin() + long(end) + 1);
    // Each run of empty lines keeps its last line.
    std::vector<std::string> folded;
    folded.reserve(lines.size());
    // A blank line goes when the next line is blank too: "a", "", "", "b" becomes "a", "", "b".
    for (size_t i = 0; i < lines.size(); ++i)
        if (!(IsBlank(lines[i]) && i + 1 < lines.size() && IsBlank(lines[i + 1])))
            folded.push_back(std::move(lines[i]));
    lines = std::move(folded);
    return StoreOutcome::Done;
}

} // namespace kvl
