// Ticking rows: "Select All Duplicates", a click on a line's tick picture,
// and ticking by place. SelectedCount always equals the number of ticked
// member rows afterwards.
#include "platform/TextCase.h"
#include "results/ResultList.h"

#include <algorithm>

namespace kvl {

namespace {

// Whether ticking a group leaves its first member, the copy that is kept.
bool KeepsFirst(const SessionState& state) { return !state.Results || state.Results->KeepsFirstMember(); }

// Whether the file of a member row lies in a kept folder.
bool InKeptFolder(const SessionState& state, size_t index)
{
    return !state.Kept.Empty() && state.Kept.Holds(ResultRowPath(state, index));
}

// Header pictures and SelectedCount after ticks changed member by member.
void SettleTicks(SessionState& state);

} // namespace

void SelectAllRows(SessionState& state, bool ticked)
{
    const bool everyRow = !KeepsFirst(state);
    const bool anyKept = ticked && !state.Kept.Empty();
    bool firstMember = false;
    int64_t selected = 0;
    for (size_t i = 0; i < state.ResultRows.size(); ++i) {
        ResultRow& row = state.ResultRows[i];
        if (everyRow)
            row.Ticked = ticked;
        else if (row.RowKind == rkHeader) {
            row.Ticked = ticked;
            firstMember = true;
        } else {
            // The first copy of each group is the one kept.
            row.Ticked = firstMember ? false : ticked;
            firstMember = false;
        }
        if (anyKept && row.RowKind == rkMember && row.Ticked && InKeptFolder(state, i))
            row.Ticked = false;
        if (row.RowKind == rkMember && row.Ticked)
            ++selected;
    }
    state.SelectedCount = selected;
    if (anyKept)
        SettleTicks(state);
}

void ToggleRowAt(SessionState& state, size_t index)
{
    ResultRowList& rows = state.ResultRows;
    if (index >= rows.size())
        return;
    ResultRow& clicked = rows[index];
    if (clicked.RowKind == rkMember) {
        clicked.Ticked = !clicked.Ticked;
        state.SelectedCount += clicked.Ticked ? 1 : -1;
        return;
    }
    const bool tick = !clicked.Ticked;
    const bool keepFirst = tick && KeepsFirst(state);
    bool anyTicked = false;
    for (size_t i = index + 1; i < rows.size() && rows[i].RowKind == rkMember; ++i) {
        const bool now = (keepFirst && i == index + 1) || (tick && InKeptFolder(state, i)) ? false : tick;
        if (rows[i].Ticked != now)
            state.SelectedCount += now ? 1 : -1;
        rows[i].Ticked = now;
        anyTicked = anyTicked || now;
    }
    // A group held in kept folders takes no tick.
    clicked.Ticked = tick && (anyTicked || state.Kept.Empty());
}

namespace {

// The member rows of each group: [first, end) after its header.
template <class Visit>
void ForEachGroup(ResultRowList& rows, Visit visit)
{
    for (size_t i = 0; i < rows.size();) {
        size_t header = rows[i].RowKind == rkHeader ? i : rows.size();
        size_t first = header == i ? i + 1 : i;
        size_t end = first;
        while (end < rows.size() && rows[end].RowKind == rkMember)
            ++end;
        visit(header, first, end);
        i = end;
    }
}

void SettleTicks(SessionState& state)
{
    int64_t selected = 0;
    ForEachGroup(state.ResultRows, [&](size_t header, size_t first, size_t end) {
        bool any = false;
        for (size_t i = first; i < end; ++i) {
            any = any || state.ResultRows[i].Ticked;
            selected += state.ResultRows[i].Ticked ? 1 : 0;
        }
        if (header < state.ResultRows.size())
            state.ResultRows[header].Ticked = any;
    });
    state.SelectedCount = selected;
}

bool InFolder(const std::string& path, const std::string& folder)
{
    return !folder.empty() && path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0;
}

} // namespace

int64_t TickInFolder(SessionState& state, const std::string& folder, bool tick)
{
    std::string base = folder;
    if (!base.empty() && base.back() != '/')
        base += '/';
    const bool keepOne = tick && KeepsFirst(state);
    int64_t changed = 0;
    ForEachGroup(state.ResultRows, [&](size_t, size_t first, size_t end) {
        std::vector<size_t> inside;
        bool othersStay = false;
        for (size_t i = first; i < end; ++i) {
            if (InFolder(ResultRowPath(state, i), base))
                inside.push_back(i);
            else if (!state.ResultRows[i].Ticked)
                othersStay = true;
        }
        for (size_t k = 0; k < inside.size(); ++k) {
            ResultRow& row = state.ResultRows[inside[k]];
            // Every copy of the group lies here: the first one is kept.
            const bool kept = tick && InKeptFolder(state, inside[k]);
            const bool now = (keepOne && !othersStay && k == 0) || kept ? false : tick;
            othersStay = othersStay || kept;
            changed += row.Ticked != now ? 1 : 0;
            row.Ticked = now;
        }
    });
    SettleTicks(state);
    return changed;
}

void KeepOneOfEachGroup(SessionState& state, bool newest)
{
    if (!KeepsFirst(state) || !state.Results)
        return;
    ForEachGroup(state.ResultRows, [&](size_t, size_t first, size_t end) {
        size_t kept = end;
        DateTime keptTime = 0;
        std::vector<bool> inKept(end - first);
        for (size_t i = first; i < end; ++i) {
            FileIdentity identity;
            if (!state.Results->ItemIdentity(state.ResultRows[i], identity))
                return; // a time not known: leave the group as it is
            if (kept == end || (newest ? identity.modified > keptTime : identity.modified < keptTime)) {
                kept = i;
                keptTime = identity.modified;
            }
            inKept[i - first] = InKeptFolder(state, i);
        }
        // A file in a kept folder is the one kept, whatever its time.
        if (std::find(inKept.begin(), inKept.end(), true) != inKept.end())
            kept = end;
        for (size_t i = first; i < end; ++i)
            state.ResultRows[i].Ticked = i != kept && !inKept[i - first];
    });
    SettleTicks(state);
}

std::vector<bool> LinesMatching(const SessionState& state, const std::string& text)
{
    const std::string needle = LowerText(text);
    std::vector<bool> shown(state.ResultRows.size(), needle.empty());
    if (needle.empty())
        return shown;
    size_t header = shown.size();
    for (size_t i = 0; i < shown.size(); ++i) {
        if (state.ResultRows[i].RowKind == rkHeader) {
            header = i;
            continue;
        }
        if (LowerText(ResultRowPath(state, i)).find(needle) == std::string::npos)
            continue;
        shown[i] = true;
        if (header < shown.size())
            shown[header] = true;
    }
    return shown;
}

} // namespace kvl
