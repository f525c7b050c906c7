#pragma once
// Junk file types: a file mask ("*.tmp") with its description, the built-in
// list, the user's list in section "Junk File Type" of the settings file,
// and the mask matching of the junk search.
#include <string>
#include <string_view>
#include <vector>

namespace kvl {

struct JunkType {
    std::string mask;
    std::string description;
    bool operator==(const JunkType&) const = default;
};

// The 45 built-in types, in their order.
const std::vector<JunkType>& DefaultJunkTypes();

// The types the main window lists: the section's entries in file order, or
// the built-in types when the section is missing or empty.
std::vector<JunkType> LoadJunkTypes(const std::string& settingsFile);
// The section's entries alone (what the type editor opens with).
std::vector<JunkType> StoredJunkTypes(const std::string& settingsFile);
// Erases the section and writes every type as mask = description, in one
// atomic write of the file.
bool SaveJunkTypes(const std::string& settingsFile, const std::vector<JunkType>& types);

// Whether a mask can be stored as a key of the settings file and read back
// the same: not empty, no "=", no control character, not starting with ";"
// or "[" and without blanks at either end.
bool IsStorableJunkMask(std::string_view mask);

// File-mask matching without regard to case: "*" any run of characters,
// "?" one character; a mask ending in ".*" also takes a name without any
// ".", as "chklist.*" takes "chklist". Cost O(name x mask) at worst.
bool MatchesJunkMask(std::string_view name, std::string_view mask);

// A list of masks prepared once (lower-cased, split into characters), so a
// search lower-cases each file name once and compares it with every mask.
class JunkMasks {
public:
    explicit JunkMasks(const std::vector<std::string>& masks);
    // The first mask that takes name, in list order; -1 when none does.
    int FirstMatch(std::string_view name) const;
    bool Empty() const { return masks_.empty(); }

private:
    struct Mask {
        std::vector<char32_t> chars;
        std::vector<char32_t> withoutExtension; // "name.*" as "name"; empty otherwise
    };
    std::vector<Mask> masks_;
};

} // namespace kvl
