#pragma once
// INI files with the semantics of the Windows private-profile functions:
// sections and keys compare without regard to case, the file's order is kept,
// values are read key by key, a missing key or a non-number yields the
// reader's default. Every change replaces the file atomically, so a crash
// leaves the old file or the new one, never half of one.
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kvl {

// An INI file held in memory; Load and Save work on whole files. Each
// section keeps an index of its keys (lower-cased, the first of equal keys),
// so finding or writing a key costs O(1) whatever the section's size.
class IniDocument {
public:
    struct Line {
        std::string key; // empty for comments and blank lines
        std::string value;
        std::string raw; // the text of a comment or blank line
    };
    struct Section {
        std::string name;
        std::vector<Line> lines;
        // Lower-cased key to its line in lines.
        std::unordered_map<std::string, size_t> index;
    };

    // A missing or unreadable file gives an empty document.
    static IniDocument Load(const std::string& path);
    static IniDocument Parse(const std::string& text);
    std::string Text() const;
    bool Save(const std::string& path) const;

    bool SectionExists(const std::string& section) const;
    bool ValueExists(const std::string& section, const std::string& key) const;
    std::string ReadString(const std::string& section, const std::string& key, const std::string& fallback) const;
    int ReadInteger(const std::string& section, const std::string& key, int fallback) const;
    // Key names of a section, in file order.
    std::vector<std::string> ReadSection(const std::string& section) const;
    // Key and value pairs of a section, in file order.
    std::vector<std::pair<std::string, std::string>> ReadSectionValues(const std::string& section) const;
    std::vector<std::string> SectionNames() const;

    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& key, int value);
    void DeleteKey(const std::string& section, const std::string& key);
    void EraseSection(const std::string& section);
    // Adds an empty section when there is none of that name.
    void AddSection(const std::string& section);

private:
    Section* FindSection(const std::string& name);
    const Section* FindSection(const std::string& name) const;
    static const Line* FindLine(const Section& section, const std::string& key);
    static void IndexLines(Section& section);
    std::vector<Line> preamble_; // lines before the first section
    std::vector<Section> sections_;
};

// A value as a line can hold it and the reader gives it back: a backslash
// becomes \\, CR \r, LF \n, any other control character \xHH, and so does a
// blank at either end or a quote that opens a quoted value (the reader
// strips those). Every other byte stays, so an ordinary value is written as
// it is. UnescapeIniValue undoes it exactly; a backslash that starts none of
// these forms is kept as it is.
std::string EscapeIniValue(std::string_view value);
std::string UnescapeIniValue(std::string_view text);

// Parses an integer as the settings readers do: optional sign, decimal digits
// or "$"/"0x" hexadecimal, surrounding blanks allowed; anything else, or a
// value outside 32 bits, gives fallback.
int ParseIntegerOr(const std::string& text, int fallback);

// The file-backed form: each call reads the file afresh, each write replaces it.
class IniFile {
public:
    explicit IniFile(std::string path) : path_(std::move(path)) { }
    const std::string& Path() const { return path_; }
    bool Exists() const;

    std::string ReadString(const std::string& section, const std::string& key, const std::string& fallback) const;
    int ReadInteger(const std::string& section, const std::string& key, int fallback) const;
    std::vector<std::string> ReadSection(const std::string& section) const;
    std::vector<std::pair<std::string, std::string>> ReadSectionValues(const std::string& section) const;
    bool SectionExists(const std::string& section) const;
    bool ValueExists(const std::string& section, const std::string& key) const;

    bool WriteString(const std::string& section, const std::string& key, const std::string& value);
    bool WriteInteger(const std::string& section, const std::string& key, int value);
    bool DeleteKey(const std::string& section, const std::string& key);
    bool EraseSection(const std::string& section);

private:
    std::string path_;
};

} // namespace kvl
