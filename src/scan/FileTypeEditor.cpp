/*
 * Builds the file type editor's ten template categories once and moves the custom list between the
 * editor's rows and the settings file. OpenFileTypeEditor uses the file's existence to choose
 * between a template and the stored list. SaveCustomFileTypes passes the rows through
 * FileTypeRowsToSave before rewriting the section. The templates are shared read-only data, while
 * the stored list lives only in the settings file.
 */
#include "scan/FileTypeEditor.h"

#include "core/Settings.h"
#include "platform/IniFile.h"
#include "platform/TextCase.h"

namespace kvl {
namespace {

// FileTypes.cpp reads the same section by the literal "File Type", so the two names must change
// together.
const char* const kSection = "File Type";

std::vector<FileTypeRow> Rows(std::initializer_list<std::pair<const char*, const char*>> pairs)
{
    std::vector<FileTypeRow> rows;
    for (const auto& [name, filter] : pairs)
        rows.push_back({name, filter});
    return rows;
}

// Rows "EXT File" "*.ext" for each extension, the shape of most categories.
std::vector<FileTypeRow> Upper(std::initializer_list<const char*> extensions)
{
    std::vector<FileTypeRow> rows;
    for (const char* ext : extensions) {
        std::string name;
        for (const char* c = ext; *c; ++c)
            name += char(*c >= 'a' && *c <= 'z' ? *c - 'a' + 'A' : *c);
        rows.push_back({name + " File", std::string("*.") + ext});
    }
    return rows;
}

// The order is the editor's item index: "Custom file types" must stay tenth, at
// kCustomFileTypesItem (9).
std::vector<FileTypeCategory> MakeCategories()
{
    return {
        {"General Documents", Rows({{"Word File", "*.doc"},
                                    {"PDF File", "*.pdf"},
                                    {"Rich Text Format", "*.rtf"},
                                    {"PowerPoint File", "*.ppt"},
                                    {"Text File", "*.txt"},
                                    {"WRI File", "*.wri"},
                                    {"Microsoft Excel File", "*.xls"},
                                    {"LOG File", "*.log"},
                                    {"INI File", "*.ini"},
                                    {"CFG File", "*.cfg"},
                                    {"CONF File", "*.conf"}})},
        {"Web Documents", Rows({{"HTML File", "*.html"},
                                {"HTM File", "*.htm"},
                                {"ASP File", "*.asp"},
                                {"CSS File", "*.css"},
                                {"PHP File", "*.php"},
                                {"PHP3 File", "*.php3"},
                                {"JSP File", "*.jsp"},
                                {"ASPX File", "*.aspx"},
                                {"Javascript File", "*.js"},
                                {"XML File", "*.xml"}})},
        {"Pictures and Photos", Upper({"bmp", "gif", "png", "psd", "ico", "jpg", "jpeg", "jp2",  "jpx", "jpk", "jpe",
                                       "jif", "wmf", "emf", "dcx", "pic", "sgi", "wbm",  "wbmp", "tga", "tif"})},
        {"Music",
         Rows({{"AA File", "*.aa"},   {"AAC File", "*.aac"}, {"AIF File", "*.aif"},   {"AU File", "*.au"},
               {"CDA File", "*.cda"}, {"MID File", "*.mid"}, {"MIDI File", "*.midi"}, {"RMI File", "*.rmi"},
               {"MPL File", "*.mpl"}, {"MP2 File", "*.mp2"}, {"MP3 File", "*.mp3"},   {"MP3Pro File", "*.mp3pro"},
               {"MPA File", "*.mpa"}, {"M4A File", "*.m4a"}, {"MP4 File", "*.mp4"},   {"MPC File", "*.mpc"},
               {"RA File", "*.ra"},   {"TTA File", "*.tta"}, {"WAV File", "*.wav"},   {"WMA File", "*.wma"},
               {"OGG File", "*.ogg"}})},
        {"Video and movies",
         Upper({"avi", "vob",  "ifo", "flv", "ivf", "mpg", "mpeg", "mpe",  "m1v", "m2v", "mpv2", "mp2v",
                "asf", "ts",   "tp",  "tpr", "pva", "pss", "mp4",  "m4v",  "m4p", "m4b", "3gp",  "3gpp",
                "3g2", "3gp2", "mov", "qt",  "amr", "rm",  "ram",  "rmvb", "rpm", "wmv", "wmp",  "wm"})},
        {"Data files", Rows({{"Paradox File", "*.db"},
                             {"dBASE File", "*.dbf"},
                             {"DATA File", "*.dat"},
                             {"Microsfot Access File", "*.mdb"}})},
        {"Archives", Upper({"zip", "cab", "rar", "arc", "arj", "7-zip", "7zip", "7z", "bz2", "tbz", "tgz", "gz", "lzh",
                            "gzip", "bzip2"})},
        {"Temp files", Rows({{"Temp File", "*.tmp"}, {"BACKUP File", "*.bak"}, {"OLD File", "*.old"}})},
        {"Program files", Upper({"exe", "dll", "com", "sys", "bat", "ocx", "vbx"})},
        {"Custom file types", {}},
    };
}

std::string WithoutBlanks(const std::string& text)
{
    std::string out;
    // Trims first and then drops every space left, so " *. TXT " becomes "*.TXT"; the caller
    // lowers the case.
    for (char c : TrimText(text))
        if (c != ' ')
            out += c;
    return out;
}

// A key must read back as itself: no "=", no section or comment start.
bool StorableKey(const std::string& name)
{
    // front() needs a non-empty name, and the only caller rejects empty names first.
    return name.find('=') == std::string::npos && name.front() != '[' && name.front() != ';';
}

} // namespace

const std::vector<FileTypeCategory>& FileTypeCategories()
{
    // Built on the first call and kept for the program's life; the language makes this first
    // initialization thread-safe.
    static const std::vector<FileTypeCategory> categories = MakeCategories();
    return categories;
}

std::vector<FileTypeRow> LoadCustomFileTypes(const std::string& settingsFile)
{
    const IniDocument ini = IniDocument::Load(settingsFile);
    std::vector<FileTypeRow> rows;
    // Each key becomes a row; a key whose value cannot be read gets an empty filter.
    for (const std::string& key : ini.ReadSection(kSection))
        rows.push_back({key, ini.ReadString(kSection, key, "")});
    return rows;
}

FileTypeEditorStart OpenFileTypeEditor(const std::string& settingsFile)
{
    FileTypeEditorStart start;
    // The default file is written here, so the next open finds it and starts on the stored list
    // instead.
    if (!IniFile(settingsFile).Exists()) {
        start.category = 0;
        start.rows = FileTypeCategories()[0].rows;
        WriteDefaultSettings(settingsFile);
        return start;
    }
    start.rows = LoadCustomFileTypes(settingsFile);
    return start;
}

std::vector<FileTypeRow> FileTypeRowsToSave(const std::vector<FileTypeRow>& rows)
{
    std::vector<FileTypeRow> kept;
    for (const FileTypeRow& row : rows) {
        const std::string name = TrimText(row.name);
        if (name.empty() || !StorableKey(name))
            continue;
        // The filter comes from the first row of that name.
        std::string filter;
        // Matching is by trimmed name, ignoring case. For rows ("Notes", "*.TXT") and (" notes ",
        // "*.md"), both take "*.txt", and the second is then dropped as a repeat. If the first
        // row's filter is invalid, the name is dropped altogether, even when a later row of that
        // name has a good filter.
        for (const FileTypeRow& other : rows)
            if (SameTextIgnoreCase(TrimText(other.name), name)) {
                filter = LowerText(WithoutBlanks(other.filter));
                break;
            }
        // The filter must be "*." plus at least one character: "*." alone or "doc" is rejected,
        // while "*.x" is kept.
        if (filter.size() <= 2 || filter.compare(0, 2, "*.") != 0)
            continue;
        // Repeats are tested case-blind against the rows already kept, so the first spelling of a
        // name wins.
        bool seen = false;
        for (const FileTypeRow& k : kept)
            seen = seen || SameTextIgnoreCase(k.name, name);
        if (!seen)
            kept.push_back({name, filter});
    }
    return kept;
}

bool SaveCustomFileTypes(const std::string& settingsFile, const std::vector<FileTypeRow>& rows)
{
    const std::vector<FileTypeRow> kept = FileTypeRowsToSave(rows);
    // With nothing kept, the file stays untouched, so clearing every row does not clear the stored
    // list.
    if (kept.empty())
        return false;
    IniDocument ini = IniDocument::Load(settingsFile);
    // Erasing the section before writing removes keys that are absent from the rows; the rest of
    // the loaded document is saved with it.
    ini.EraseSection(kSection);
    for (const FileTypeRow& row : kept)
        ini.WriteString(kSection, row.name, row.filter);
    return ini.Save(settingsFile);
}

} // namespace kvl
