// Ticking rows: "Select All Duplicates" and a click on a line's tick picture.
// SelectedCount always equals the number of ticked member rows afterwards.
#include "results/ResultList.h"

namespace kvl {

namespace {

// Whether ticking a group leaves its first member, the copy that is kept.
bool KeepsFirst(const SessionState& state) { return !state.Results || state.Results->KeepsFirstMember(); }

} // namespace

void SelectAllRows(SessionState& state, bool ticked)
{
    const bool everyRow = !KeepsFirst(state);
    bool firstMember = false;
    int64_t selected = 0;
    for (ResultRow& row : state.ResultRows) {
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
        if (row.RowKind == rkMember && row.Ticked)
            ++selected;
    }
    state.SelectedCount = selected;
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
    clicked.Ticked = tick;
    for (size_t i = index + 1; i < rows.size() && rows[i].RowKind == rkMember; ++i) {
        const bool now = (keepFirst && i == index + 1) ? false : tick;
        if (rows[i].Ticked != now)
            state.SelectedCount += now ? 1 : -1;
        rows[i].Ticked = now;
    }
}

} // namespace kvl
