#pragma once
// Reaches the candidate groups of the ScanCase in use, whatever their record
// type, so the row builder, the sort and the line texts share one dispatch.
#include "scan/Candidates.h"

#include <string>

namespace kvl {

// Calls visit(groups) with the group vector of scanCase 1 to 4; returns
// false for any other case.
template <class Candidates, class Visit>
bool VisitFileGroups(Candidates& candidates, int scanCase, Visit&& visit)
{
    switch (scanCase) {
    case 1: visit(candidates.sameName); return true;
    case 2: visit(candidates.sameContent); return true;
    case 3: visit(candidates.sameTitle); return true;
    case 4: visit(candidates.similar); return true;
    default: return false;
    }
}

// Full path of a member: same-name members share the group's name.
inline std::string MemberPath(const FolderTable& folders, const TSearchStat& group, const TScanResult& member)
{
    return folders.Path(member.folder) + group.name;
}
template <class Group, class Member>
std::string MemberPath(const FolderTable& folders, const Group&, const Member& member)
{
    return folders.Path(member.folder) + member.name;
}

// The header's title: the shared name (ScanCase 1) or the first file's full path.
inline std::string GroupTitle(const FolderTable&, const TSearchStat& group) { return group.name; }
template <class Group>
std::string GroupTitle(const FolderTable& folders, const Group& group)
{
    return folders.Path(group.folder) + group.name;
}

} // namespace kvl
