/*
 * Reads and writes the junk type list in the settings file and matches file names against masks.
 * DefaultJunkTypes builds the built-in list once. StoredJunkTypes reads the section as it stands,
 * and LoadJunkTypes falls back to the built-in list when that read finds nothing. SaveJunkTypes
 * rewrites the whole section and skips masks that IsStorableJunkMask refuses. JunkMasks
 * lower-cases each mask and decodes it into code points once; FirstMatch does the same to a name
 * and runs Glob against each mask in list order.
 */
#include "tools/junk/JunkTypes.h"

#include "platform/IniFile.h"
#include "platform/TextCase.h"

namespace kvl {

namespace {

// Reading and writing both name the section through this constant, so they stay in step.
const char* const kSection = "Junk File Type";

// Decodes one UTF-8 code point (a stray byte stands for itself), so that "?"
// takes one character, not one byte.
std::vector<char32_t> CodePoints(std::string_view text)
{
    std::vector<char32_t> out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        // The lead byte sets the length: 0xC3 gives (0xC3 >> 5) == 6, so 2 bytes. A continuation
        // byte (0x80 to 0xBF) falls through to 1 and is handled as a stray byte.
        size_t length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
        // A sequence that the end of the text cuts short is taken as one stray byte.
        if (i + length > text.size())
            length = 1;
        // This keeps the payload bits of the lead byte. For length 2 the mask is 0xFF >> 3 = 0x1F,
        // so 0xC3 gives 0x03. With the continuation byte 0xA9, the loop then makes (0x03 << 6) |
        // 0x29 = 0xE9.
        char32_t c = length == 1 ? b : (b & (0xFF >> (length + 1)));
        bool valid = true;
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            c = (c << 6) | (next & 0x3F);
        }
        if (!valid) {
            length = 1;
            // The stray byte is shifted by 0xDC00, so different stray bytes stay different, and
            // decoding resumes at the next byte.
            c = 0xDC00 + b; // a byte that is no character matches only itself
        }
        out.push_back(c);
        i += length;
    }
    return out;
}

// Iterative wildcard match with one back-tracking point per "*": linear in
// practice, O(n x m) at worst.
bool Glob(const std::vector<char32_t>& name, const std::vector<char32_t>& mask)
{
    // starMask is the mask index of the last "*" met (npos when there is none yet). starName is
    // the name index where that "*" began to match.
    size_t n = 0, m = 0, starMask = std::string::npos, starName = 0;
    while (n < name.size()) {
        // "*" first: a name may hold a "*" of its own, which a mask's "*" does not match literally.
        if (m < mask.size() && mask[m] == U'*') {
            // A new "*" first tries to match nothing, and the match carries on after it.
            starMask = m++;
            starName = n;
        } else if (m < mask.size() && (mask[m] == U'?' || mask[m] == name[n])) {
            ++n;
            ++m;
        } else if (starMask != std::string::npos) {
            // On a mismatch after a "*", that "*" swallows one more name character and the mask
            // restarts just past it. With "*.tmp" on "a.b.tmp", the first try fails at "b" against
            // "t", and the "*" grows until it covers "a.b".
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    // Once the name is used up, only trailing "*"s may remain, so "abc*" takes "abc".
    while (m < mask.size() && mask[m] == U'*')
        ++m;
    return m == mask.size();
}

} // namespace

const std::vector<JunkType>& DefaultJunkTypes()
{
    // Built on the first call, then reused. Each mask becomes its own entry carrying its row's
    // description, which gives 45 entries in row order.
    static const std::vector<JunkType> types = [] {
        struct Row {
            std::vector<const char*> masks;
            const char* description;
        };
        const Row rows[] = {
            {{"*.swp", "*.$$$", "*.~*", "*._", "*.^", "*.tmp", "*.temp", "*.---", "~*.*", "*.??~"},
             "Temporary Junk File"},
            {{"*.db$"}, "Temporary Files (Database)"},
            {{"*.nch"}, "Temporary File created by Outlook Express"},
            {{"*.pch", "*.ilk", "*.exp"}, "Visual Studio Temporary File"},
            {{"*.ilc", "*.ild", "*.ils", "*.ilf", "*.tds"}, "C++ Builder Temporary File"},
            {{"iebak.dat"}, "Internet Explorer Junk File"},
            {{"ffastun.*"}, "Microsoft Find Fast Indexer File"},
            {{"chklist.*"}, "Microsoft Junk File"},
            {{"*.sik"}, "Junk File"},
            {{"*.gid"}, "Windows Help Index File"},
            {{"*.fts", "*.ftg"}, "Word List File of *.HLP"},
            {{"*.err"}, "Error File"},
            {{"*.dmp"}, "Memory Dump - Junk File"},
            {{"*.chk", "file????._dd"}, "CHKDSK Log File"},
            {{"*.diz"}, "Description File"},
            {{"*.log"}, "Log File"},
            {{"*.prv", "*.old", "*.bak"}, "Backup File"},
            {{"*.nu3"}, "Symantec Norton Utilities Backup File"},
            {{"system.1st"}, "Windows Diagnostic Registry File"},
            {{"suhdlog.dat", "modemdet.txt"}, "Windows Diagnostic File"},
            {{"twain???.mtx"}, "TWAIN Temporary File"},
            {{"thumbs.db"}, "ThumbNails created by Windows"},
            {{"mscreate.dir"}, "Microsoft Temporary Installation File"},
            {{"*.wri", "readme.txt"}, "Readme File"},
        };
        std::vector<JunkType> list;
        for (const Row& row : rows)
            for (const char* mask : row.masks)
                list.push_back({mask, row.description});
        return list;
    }();
    return types;
}

std::vector<JunkType> StoredJunkTypes(const std::string& settingsFile)
{
    std::vector<JunkType> types;
    // Entries keep the order that ReadSectionValues gives. Values are unescaped to undo the
    // EscapeIniValue in SaveJunkTypes.
    for (auto& [key, value] : IniDocument::Load(settingsFile).ReadSectionValues(kSection))
        types.push_back({key, UnescapeIniValue(value)});
    return types;
}

std::vector<JunkType> LoadJunkTypes(const std::string& settingsFile)
{
    std::vector<JunkType> types = StoredJunkTypes(settingsFile);
    // An empty read (section missing or without entries) yields the built-in list alone; stored
    // types are never merged with it.
    return types.empty() ? DefaultJunkTypes() : types;
}

bool SaveJunkTypes(const std::string& settingsFile, const std::vector<JunkType>& types)
{
    IniDocument ini = IniDocument::Load(settingsFile);
    // Erasing the section before adding it drops every old entry, so a deleted type is not left
    // behind.
    ini.EraseSection(kSection);
    ini.AddSection(kSection);
    // Unstorable masks are skipped without notice, so the file may hold fewer types than were
    // passed.
    for (const JunkType& type : types)
        if (IsStorableJunkMask(type.mask))
            ini.WriteString(kSection, type.mask, EscapeIniValue(type.description));
    return ini.Save(settingsFile);
}

bool IsStorableJunkMask(std::string_view mask)
{
    // A leading ";" or "[", or blanks at either end, would make the line read back as something
    // else.
    if (mask.empty() || mask.front() == ';' || mask.front() == '[' || mask.front() == ' ' || mask.back() == ' ')
        return false;
    for (char c : mask)
        if (c == '=' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return false;
    return true;
}

JunkMasks::JunkMasks(const std::vector<std::string>& masks)
{
    masks_.reserve(masks.size());
    for (const std::string& text : masks) {
        Mask mask;
        mask.chars = CodePoints(LowerText(text));
        const auto& m = mask.chars;
        // Only a mask of at least two code points ending in ".*" gets a dot-free form: "chklist.*"
        // gives "chklist". A mask of just ".*" gives an empty one, which FirstMatch skips.
        if (m.size() >= 2 && m[m.size() - 2] == U'.' && m.back() == U'*')
            mask.withoutExtension.assign(m.begin(), m.end() - 2);
        masks_.push_back(std::move(mask));
    }
}

int JunkMasks::FirstMatch(std::string_view name) const
{
    // The name is lowered and decoded the same way as the masks, so the comparison is by code
    // point without regard to case.
    const std::vector<char32_t> n = CodePoints(LowerText(name));
    // A dot anywhere in the name turns off the second try without the ".*".
    const bool noDot = name.find('.') == std::string_view::npos;
    for (size_t i = 0; i < masks_.size(); ++i)
        if (Glob(n, masks_[i].chars) ||
            (noDot && !masks_[i].withoutExtension.empty() && Glob(n, masks_[i].withoutExtension)))
            return int(i);
    return -1;
}

bool MatchesJunkMask(std::string_view name, std::string_view mask)
{
    // The one mask is prepared again on every call; JunkMasks prepares a list once for many names.
    return JunkMasks({std::string(mask)}).FirstMatch(name) == 0;
}

} // namespace kvl
