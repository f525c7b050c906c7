/*
 * Keeps the per-scan tables that candidate records refer to by number. FolderTable stores each
 * folder path once. DeviceTable numbers devices from 1. CandidateList::Clear resets both tables
 * and releases every group vector.
 */
#include "scan/Candidates.h"

namespace kvl {

FolderId FolderTable::Intern(std::string_view folder)
{
    // The lookup is by string_view, so finding an existing folder makes no copy.
    auto it = index_.find(folder);
    if (it != index_.end())
        return it->second;
    // An id is the path's position in paths_, so Path(id) is a direct index.
    FolderId id = FolderId(paths_.size());
    paths_.emplace_back(folder);
    index_.emplace(paths_.back(), id);
    return id;
}

void FolderTable::Clear()
{
    paths_.clear();
    index_.clear();
}

uint32_t DeviceTable::Number(uint64_t device)
{
    // Slot 0 is reserved for "not known". The last_ != 0 test keeps a fresh table, where
    // devices_[0] is 0, from answering 0.
    if (devices_[last_] == device && last_ != 0)
        return last_;
    // For example, device 42 in a fresh table is pushed and gets 1. Asking for 42 again is
    // answered by the last_ shortcut.
    for (uint32_t i = 1; i < devices_.size(); ++i)
        if (devices_[i] == device)
            return last_ = i;
    devices_.push_back(device);
    return last_ = uint32_t(devices_.size() - 1);
}

void CandidateList::Clear()
{
    folders.Clear();
    devices.Clear();
    roots.clear();
    sameName.clear();
    // shrink_to_fit gives the memory back; clear alone would keep the capacity of a large scan.
    sameName.shrink_to_fit();
    sameContent.clear();
    sameContent.shrink_to_fit();
    sameTitle.clear();
    sameTitle.shrink_to_fit();
    similar.clear();
    similar.shrink_to_fit();
    duplicateGroups = 0;
    filesInDuplicateGroups = 0;
}

bool CandidateList::Empty() const
{
    // Only the group vectors count; roots and the counters are not looked at.
    return sameName.empty() && sameContent.empty() && sameTitle.empty() && similar.empty();
}

} // namespace kvl
