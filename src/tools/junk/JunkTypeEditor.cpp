/*
 * Edits the stored junk types in memory: rows load unticked from the settings file, Save adds or
 * replaces a mask, DeleteTicked and LoadDefaults reshape the rows, and Close writes them back only
 * once changed_ has been set, which only Save does here.
 */
#include "tools/junk/JunkTypeEditor.h"

#include "platform/TextCase.h"

#include <algorithm>

namespace kvl {

JunkTypeEditor::JunkTypeEditor(const std::string& settingsFile) : settingsFile_(settingsFile)
{
    for (JunkType& type : StoredJunkTypes(settingsFile))
        rows_.push_back({std::move(type), false});
}

void JunkTypeEditor::SetTicked(size_t row, bool ticked)
{
    if (row < rows_.size())
        rows_[row].ticked = ticked;
}

bool JunkTypeEditor::Save(const std::string& mask, const std::string& description)
{
    const std::string t = TrimText(mask);
    // An empty or unstorable mask changes nothing and returns false.
    if (t.empty() || !IsStorableJunkMask(t))
        return false;
    const std::string d = TrimText(description);
    auto same =
        std::find_if(rows_.begin(), rows_.end(), [&](const Row& r) { return SameTextIgnoreCase(r.type.mask, t); });
    if (same != rows_.end())
        same->type = {t, d};
    else
        rows_.push_back({{t, d}, false});
    changed_ = true;
    return true;
}

void JunkTypeEditor::DeleteTicked()
{
    std::erase_if(rows_, [](const Row& r) { return r.ticked; });
}

void JunkTypeEditor::LoadDefaults()
{
    rows_.clear();
    for (const JunkType& type : DefaultJunkTypes())
        rows_.push_back({type, false});
}

bool JunkTypeEditor::Close()
{
    if (!changed_)
        return false;
    std::vector<JunkType> types;
    for (const Row& r : rows_)
        types.push_back(r.type);
    // Returns what SaveJunkTypes reports.
    return SaveJunkTypes(settingsFile_, types);
}

} // namespace kvl
