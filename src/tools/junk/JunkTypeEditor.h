#pragma once
// The rules of the junk type editor, apart from its window: the rows with
// their ticks, Save, Delete, Default, and what Close writes.
#include "tools/junk/JunkTypes.h"

#include <string>
#include <vector>

namespace kvl {

class JunkTypeEditor {
public:
    struct Row {
        JunkType type;
        bool ticked = false;
    };

    // Opens on the stored types (none when the section is missing), unticked.
    explicit JunkTypeEditor(const std::string& settingsFile);

    const std::vector<Row>& Rows() const { return rows_; }
    void SetTicked(size_t row, bool ticked);

    // "&Save": the trimmed mask replaces the type and description of the row
    // with that mask (letter case aside), or is appended. False (nothing
    // changes) when the mask is empty or cannot be stored as a key.
    bool Save(const std::string& mask, const std::string& description);
    // "&Delete": removes the ticked rows.
    void DeleteTicked();
    // "De&fault": the built-in types, unticked.
    void LoadDefaults();

    // Whether Save has recorded a change (deletions and default loads made
    // before a Save count once Save is pressed).
    bool Changed() const { return changed_; }
    // "&Close": when a change was recorded, writes the rows (the section
    // erased first) and gives true; the caller then lists them, all ticked.
    bool Close();

private:
    std::string settingsFile_;
    std::vector<Row> rows_;
    bool changed_ = false;
};

} // namespace kvl
