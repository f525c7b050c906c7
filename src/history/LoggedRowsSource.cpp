/*
 * A generic result source over logged groups of mails, contacts or bookmarks, with the member type
 * choosing the columns, cells, display text and kind word through overloads. FillRows flattens the
 * groups into a header row followed by one row per member, and Cells maps each row back through
 * its group and member indexes. Sorting does nothing, the source is never logged again, and its
 * remover fails every removal. MakeLoggedRowsSource is explicitly instantiated for the three
 * member types, so the template body can stay in this file.
 */
#include "history/LoggedRowsSource.h"

#include "core/ScanCodes.h"
#include "core/SessionState.h"
#include "core/TextHelpers.h"

namespace kvl {

namespace {

constexpr ColumnAlign L = ColumnAlign::Left;
constexpr ColumnAlign C = ColumnAlign::Center;

// The null pointer only selects the overload by type. Each kind has six columns, ending with Group
// and a zero-width ResultFlag, which Cells sets to "0" for headers and "1" for members.
ColumnSpecs ColumnsOf(const LoggedMail*)
{
    return {{"Subject", L, 250}, {"Size", C, 60},  {"Received", C, 120},
            {"Sender", L, 120},  {"Group", C, 45}, {"ResultFlag", C, 0}};
}
ColumnSpecs ColumnsOf(const LoggedContact*)
{
    return {{"Name", L, 200},  {"Nickname", L, 100}, {"Phone", L, 100},
            {"Email", L, 150}, {"Group", C, 45},     {"ResultFlag", C, 0}};
}
ColumnSpecs ColumnsOf(const LoggedBookmark*)
{
    return {{"Name", L, 200},   {"URL", L, 220},  {"Similarity", C, 70},
            {"Browser", C, 70}, {"Group", C, 45}, {"ResultFlag", C, 0}};
}

// Four cells per kind; Cells appends the group id and the flag to reach the six columns.
std::vector<std::string> CellsOf(const LoggedMail& m) { return {m.subject, SizeText(m.size), m.received, m.sender}; }
std::vector<std::string> CellsOf(const LoggedContact& m)
{
    return {m.firstName + " " + m.lastName, m.nickname, m.phone, m.email};
}
std::vector<std::string> CellsOf(const LoggedBookmark& m)
{
    return {m.name, m.url, std::to_string(m.similarity) + "%", std::to_string(m.browser)};
}

std::string DisplayOf(const LoggedMail& m) { return m.subject; }
std::string DisplayOf(const LoggedContact& m) { return m.firstName + " " + m.lastName + " (" + m.email + ")"; }
std::string DisplayOf(const LoggedBookmark& m) { return m.name + " (" + m.url + ")"; }

const char* KindWordOf(const LoggedMail*) { return "mails"; }
const char* KindWordOf(const LoggedContact*) { return "contacts"; }
const char* KindWordOf(const LoggedBookmark*) { return "bookmarks"; }

template <class Member>
class LoggedRows : public IResultSource {
public:
    LoggedRows(std::vector<LoggedGroup<Member>>&& groups, int tool, int scanCase)
        : groups_(std::move(groups)), tool_(tool), scanCase_(scanCase)
    {
    }

    bool Empty() const override { return groups_.empty(); }
    void Clear() override { groups_.clear(); }
    void Sort(int, bool) override { } // the log's order stays
    // Example: groups of sizes {2, 0, 1} give header(0, id 1), member 0, member 1, header(2, id
    // 2), member 0, with counts of 2 groups and 3 members. Row Group stays the vector index, so
    // after a skipped empty group the index and the shown id differ.
    ResultCounts FillRows(ResultRowList& rows) const override
    {
        ResultCounts counts;
        rows.clear();
        for (size_t gi = 0; gi < groups_.size(); ++gi) {
            const auto& g = groups_[gi];
            if (g.members.empty())
                continue;
            // Ids count shown groups only, starting at 1.
            const int32_t id = int32_t(++counts.groups);
            rows.push_back({uint32_t(gi), 0, id, false, rkHeader});
            for (size_t mi = 0; mi < g.members.size(); ++mi)
                rows.push_back({uint32_t(gi), uint32_t(mi), id, false, rkMember});
            counts.members += int64_t(g.members.size());
        }
        return counts;
    }
    ColumnSpecs Columns() const override { return ColumnsOf(static_cast<const Member*>(nullptr)); }
    int SortKeyOfColumn(int) const override { return -1; }
    // The session state is ignored, and the key lives in this source; since Sort does nothing, its
    // value never changes the order.
    uint8_t& SortKey(SessionState&) const override { return sortKey_; }

    std::vector<std::string> Cells(const ResultRow& row) const override
    {
        const Member* m = MemberOf(row);
        // For a header m is always null, so only member rows need a found member; any row with a
        // Group past the end gives no cells.
        if (row.Group >= groups_.size() || (row.RowKind == rkMember && !m))
            return {};
        const auto& g = groups_[row.Group];
        const std::string id = std::to_string(row.GroupId);
        if (row.RowKind == rkHeader)
            return {g.name, FormatText("%d ", int(g.members.size())) + " " + KindWordOf(m), "", "", id, "0"};
        std::vector<std::string> cells = CellsOf(*m);
        cells.push_back(id);
        cells.push_back("1");
        return cells;
    }
    std::string ItemPath(const ResultRow&) const override { return {}; }
    bool CaptionsArePaths() const override { return false; }

    std::string SummaryText(const ResultCounts& counts) const override
    {
        return ResultSummaryText(tool_, scanCase_, counts);
    }
    ExportValues Export(DateTime today) const override { return ExportValuesOf(tool_, scanCase_, today); }

    // A reopened log is not logged again: the tool that wrote it is not here.
    bool Logged() const override { return false; }
    int LogObjectCode() const override { return ScanLogObjectCode(tool_, scanCase_); }
    int LogCaseCode() const override { return ScanLogCaseCode(scanCase_); }
    LogDetailsWriter LogDetails(const ResultRowList&) const override { return {}; }

    // The remover keeps references to this source and to the state, so it must not outlive either.
    std::unique_ptr<IRowRemover> MakeRowRemover(SessionState& state) override
    {
        return std::make_unique<Remover>(*this, state);
    }

private:
    // Null for header rows and for any index out of range; Cells and the remover both rely on
    // this.
    const Member* MemberOf(const ResultRow& row) const
    {
        if (row.RowKind != rkMember || row.Group >= groups_.size() || row.Member >= groups_[row.Group].members.size())
            return nullptr;
        return &groups_[row.Group].members[row.Member];
    }

    // Leaves every item where it is.
    class Remover : public IRowRemover {
    public:
        Remover(const LoggedRows& rows, SessionState& state) : rows_(rows), state_(state) { }
        std::string KindWord() const override { return KindWordOf(static_cast<const Member*>(nullptr)); }
        std::string DisplayText(size_t index) const override
        {
            // The index refers to the session's ResultRows, not to groups_.
            const Member* m = index < state_.ResultRows.size() ? rows_.MemberOf(state_.ResultRows[index]) : nullptr;
            return m ? DisplayOf(*m) : std::string();
        }
        // Every removal fails, and Reason gives the explanation shown.
        std::string Remove(size_t) override { return "Failed"; }
        std::string Reason() const override { return "reopened from a scan log without its tool"; }

    private:
        const LoggedRows& rows_;
        SessionState& state_;
    };

    std::vector<LoggedGroup<Member>> groups_;
    int tool_;
    int scanCase_;
    // Mutable so that the const SortKey can hand out a writable reference.
    mutable uint8_t sortKey_ = 0;
};

} // namespace

template <class Member>
std::unique_ptr<IResultSource> MakeLoggedRowsSource(std::vector<LoggedGroup<Member>>&& groups, int tool, int scanCase)
{
    return std::make_unique<LoggedRows<Member>>(std::move(groups), tool, scanCase);
}

// Only these three member types link; any other would need its own instantiation here.
template std::unique_ptr<IResultSource> MakeLoggedRowsSource(std::vector<LoggedGroup<LoggedMail>>&&, int, int);
template std::unique_ptr<IResultSource> MakeLoggedRowsSource(std::vector<LoggedGroup<LoggedContact>>&&, int, int);
template std::unique_ptr<IResultSource> MakeLoggedRowsSource(std::vector<LoggedGroup<LoggedBookmark>>&&, int, int);

} // namespace kvl
