/*
 * Builds and marks the nodes of the comparison. AddChild appends an owned child with its
 * lower-cased sort key. SetState records a state and, on childless nodes, the 0-or-1 copy counts.
 * CopyDirection maps a state to the side data flows to.
 */
#include "tools/sync/FileTree.h"

#include "platform/TextCase.h"

namespace kvl {

TFileTree* TFileTree::AddChild(const TFileAttri& attri)
{
    auto child = std::make_unique<TFileTree>();
    child->Parent = this;
    child->Name = attri.Name;
    child->SortKey = LowerText(attri.Name);
    child->HasAttri = true;
    child->Attri = attri;
    Children.push_back(std::move(child));
    return Children.back().get();
}

void TFileTree::SetState(int32_t state)
{
    State = state;
    // A node with children keeps its counts, because PrepareTree sums them from below.
    if (!Children.empty())
        return;
    // Example: stLeftNewer gives ToRight 1 and ToLeft 0; stSame and stFailed give 0 and 0.
    ToRight = (state == stLeftOnly || state == stLeftNewer) ? 1 : 0;
    ToLeft = (state == stRightOnly || state == stRightNewer) ? 1 : 0;
}

void TFileTree::SetStateDeep(int32_t state)
{
    SetState(state);
    for (auto& child : Children)
        child->SetStateDeep(state);
}

CopyWay CopyDirection(int32_t state)
{
    switch (state) {
    case stLeftOnly:
    case stLeftNewer: return CopyWay::ToRight;
    case stRightOnly:
    case stRightNewer: return CopyWay::ToLeft;
    default: return CopyWay::None;
    }
}

} // namespace kvl
