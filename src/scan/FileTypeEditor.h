#pragma once
// The custom file type list: the ten template categories of its editor, the
// stored list (section "File Type" of the settings file) and the rules by
// which the editor's rows become that list.
#include <string>
#include <vector>

namespace kvl {

struct FileTypeRow {
    std::string name;   // filter name, the key
    std::string filter; // "*." followed by an extension, the value
};

struct FileTypeCategory {
    std::string caption;
    std::vector<FileTypeRow> rows;
};

// The editor's ten categories by item index; the last, "Custom file types",
// has no rows of its own (it stands for the stored list).
const std::vector<FileTypeCategory>& FileTypeCategories();
constexpr int kCustomFileTypesItem = 9;

// The stored list, in the file's order.
std::vector<FileTypeRow> LoadCustomFileTypes(const std::string& settingsFile);

// What the editor shows when it opens: with no settings file, "General
// Documents" (item 0) and its rows, and the default settings file is written;
// otherwise the stored rows with "Custom file types" (item 9) chosen.
struct FileTypeEditorStart {
    int category = kCustomFileTypesItem;
    std::vector<FileTypeRow> rows;
};
FileTypeEditorStart OpenFileTypeEditor(const std::string& settingsFile);

// The rows a save keeps, in row order: names trimmed, each filter taken from
// the first row of that name, blanks removed and lower-cased; rows without a
// name or without a "*.x" filter are dropped, as are names the settings file
// cannot hold as a key. Rows of the same name become one entry.
std::vector<FileTypeRow> FileTypeRowsToSave(const std::vector<FileTypeRow>& rows);

// Replaces the stored list by the rows a save keeps, in one write of the
// file. When no row is kept nothing is written and the result is false.
bool SaveCustomFileTypes(const std::string& settingsFile, const std::vector<FileTypeRow>& rows);

} // namespace kvl
