// Mail and contact groups behind the result list: rows, the cells of each
// line (made when drawn), columns, sorting, the scan log's keys, the export's
// words and the removal of ticked rows through the run's store access.
#include "tools/mail/OutlookResults.h"

#include "core/ScanCodes.h"
#include "core/SessionState.h"
#include "core/TextHelpers.h"
#include "platform/TextCase.h"

#include <algorithm>
#include <utility>

namespace kvl {

namespace {

constexpr ColumnAlign L = ColumnAlign::Left;
constexpr ColumnAlign C = ColumnAlign::Center;

template <class Group>
const Group* GroupOf(const std::vector<Group>& groups, const ResultRow& row)
{
    // A row that points past the groups, or a member row that points past its group's items, gives
    // null, so stale rows are treated as missing.
    if (row.Group >= groups.size())
        return nullptr;
    const Group& g = groups[row.Group];
    // Header rows are not checked against Member.
    if (row.RowKind == rkMember && row.Member >= g.Items.size())
        return nullptr;
    return &g;
}

// Stable: equal keys keep their order.
template <class T, class Key>
void SortBy(std::vector<T>& items, bool descending, Key key)
{
    // Descending order swaps the arguments instead of negating the result, so equal keys still
    // keep their order.
    std::stable_sort(items.begin(), items.end(),
                     [&](const T& a, const T& b) { return descending ? key(b) < key(a) : key(a) < key(b); });
}

std::string HeaderName(const TSearchStatContact& g) { return g.FirstName + " " + g.LastName; }

// Deletes rows that the session lists by index: the row gives the entry id, and the run's store
// access removes the item.
class OutlookRowRemover : public IRowRemover {
public:
    OutlookRowRemover(const SessionState& state, const OutlookResults& results) : state_(state), results_(results) { }
    std::string KindWord() const override { return results_.Contacts() ? "contacts" : "mails"; }
    std::string DisplayText(size_t index) const override
    {
        if (index >= state_.ResultRows.size())
            return {};
        const std::vector<std::string> cells = results_.Cells(state_.ResultRows[index]);
        // The first cell, the subject or the full name, names the row.
        return cells.empty() ? std::string() : cells[0];
    }
    std::string Remove(size_t index) override
    {
        reason_.clear();
        ToutlookOp* op = results_.Access();
        const std::string id = index < state_.ResultRows.size() ? results_.EntryIdOf(state_.ResultRows[index]) : "";
        // Gives "Failed" when there is no store access, when the row is a header (whose id is
        // empty), or when the store refuses; the store's reason stays in reason_ for Reason.
        if (!op || id.empty() || !op->DeleteItem(results_.Kind(), id, reason_))
            return "Failed";
        return "Succeeded";
    }
    std::string Reason() const override { return reason_; }

private:
    const SessionState& state_;
    const OutlookResults& results_;
    std::string reason_;
};

} // namespace

OutlookResults::OutlookResults(int16_t scanCase, MailAlsoHave also, std::shared_ptr<ToutlookOp> op)
    : scanCase_(scanCase), also_(also), mails_(scanCase, also), contacts_(scanCase), op_(std::move(op))
{
}

bool OutlookResults::Empty() const { return Contacts() ? contacts_.Groups().empty() : mails_.Groups().empty(); }

void OutlookResults::Clear()
{
    // New matchers with the same scan case and options drop the groups and the head index
    // together.
    mails_ = MailMatcher(scanCase_, also_);
    contacts_ = ContactMatcher(scanCase_);
}

void OutlookResults::Sort(int key, bool descending)
{
    if (Contacts()) {
        ContactList& groups = contacts_.Groups();
        switch (key) {
        // Contact keys sort whole groups by their head's fields; member order is untouched.
        case 0: SortBy(groups, descending, [](const TSearchStatContact& g) { return TrimText(g.FirstName); }); break;
        case 1: SortBy(groups, descending, [](const TSearchStatContact& g) { return TrimText(g.LastName); }); break;
        case 2: SortBy(groups, descending, [](const TSearchStatContact& g) { return TrimText(g.Nickname); }); break;
        case 3: SortBy(groups, descending, [](const TSearchStatContact& g) { return TrimText(g.Email1); }); break;
        default: break;
        }
        return;
    }
    MailList& groups = mails_.Groups();
    if (key == 0) {
        SortBy(groups, descending, [](const TSearchStatMail& g) { return TrimText(g.Subject); });
        return;
    }
    // Mail keys other than the subject sort the members inside each group, and the groups keep
    // their order.
    for (TSearchStatMail& g : groups) {
        switch (key) {
        case 1: SortBy(g.Items, descending, [](const TScanMailResult& m) { return m.Size; }); break;
        // Received text is "yyyy-mm-dd hh:nn:ss", so text order matches time order.
        case 2: SortBy(g.Items, descending, [](const TScanMailResult& m) { return m.Received; }); break;
        case 3: SortBy(g.Items, descending, [](const TScanMailResult& m) { return m.Sender; }); break;
        default: break;
        }
    }
}

ResultCounts OutlookResults::FillRows(ResultRowList& rows) const
{
    ResultCounts counts;
    rows.clear();
    // Only groups of two or more members get rows, and their ids run from 1 in list order.
    // Example: groups of 1, 3 and 2 members give ids 1 and 2, seven rows, and five members
    // counted.
    auto fill = [&](const auto& groups, auto sizeOf) {
        for (size_t gi = 0; gi < groups.size(); ++gi) {
            const auto& g = groups[gi];
            if (g.Items.size() < 2)
                continue;
            const int32_t id = int32_t(++counts.groups);
            rows.push_back({uint32_t(gi), 0, id, false, rkHeader});
            for (size_t mi = 0; mi < g.Items.size(); ++mi) {
                rows.push_back({uint32_t(gi), uint32_t(mi), id, false, rkMember});
                // Contacts add no size; mails add each member's size.
                counts.totalSize += sizeOf(g.Items[mi]);
            }
            counts.members += int64_t(g.Items.size());
        }
    };
    if (Contacts())
        fill(contacts_.Groups(), [](const TScanContactResult&) { return int64_t(0); });
    else
        fill(mails_.Groups(), [](const TScanMailResult& m) { return int64_t(m.Size); });
    return counts;
}

ColumnSpecs OutlookResults::Columns() const
{
    // The last two columns have width 0 and carry the row flag and the entry id.
    if (Contacts())
        return {{"Full Name", L, 200}, {"Nickname", C, 80},  {"Phone", C, 110}, {"Email Address", C, 200},
                {"Group", C, 45},      {"ResultFlag", C, 0}, {"EntryID", C, 0}};
    return {{"Subject", L, 310}, {"Size", C, 65},      {"Received", C, 105}, {"From", C, 105},
            {"Group", C, 45},    {"ResultFlag", C, 0}, {"EntryID", C, 0}};
}

uint8_t& OutlookResults::SortKey(SessionState& state) const
{
    // Returns a reference into the session state so the caller can store the chosen key.
    return Contacts() ? state.ContactSortKey : state.MailSortKey;
}

std::vector<std::string> OutlookResults::Cells(const ResultRow& row) const
{
    const std::string groupId = std::to_string(row.GroupId);
    if (Contacts()) {
        const TSearchStatContact* g = GroupOf(contacts_.Groups(), row);
        if (!g)
            return {};
        if (row.RowKind == rkHeader)
            // The header's first-name field holds the full name, its last-name field is empty.
            return {HeaderName(*g) + " ", FormatText("%d ", g->Count) + " contacts", "", "", groupId, "0", ""};
        const TScanContactResult& m = g->Items[row.Member];
        return {m.FirstName + " " + m.LastName, m.Nickname, m.Phone, m.Email1, groupId, "1", m.EntryId};
    }
    const TSearchStatMail* g = GroupOf(mails_.Groups(), row);
    if (!g)
        return {};
    if (row.RowKind == rkHeader)
        return {g->Subject, FormatText("%d ", g->Count) + " mails", "", "", groupId, "0", ""};
    const TScanMailResult& m = g->Items[row.Member];
    return {m.Subject, SizeText(m.Size), m.Received, m.Sender, groupId, "1", m.EntryId};
}

std::string OutlookResults::EntryIdOf(const ResultRow& row) const
{
    // Header rows have no entry id, and callers treat the empty result as nothing to act on.
    if (row.RowKind != rkMember)
        return {};
    if (Contacts()) {
        const TSearchStatContact* g = GroupOf(contacts_.Groups(), row);
        return g ? g->Items[row.Member].EntryId : std::string();
    }
    const TSearchStatMail* g = GroupOf(mails_.Groups(), row);
    return g ? g->Items[row.Member].EntryId : std::string();
}

bool OutlookResults::OpenItem(const ResultRow& row, IShell& shell) const
{
    const std::string id = EntryIdOf(row);
    // Nothing is opened without a store access or an id.
    return op_ && !id.empty() && op_->OpenItem(Kind(), id, shell);
}

std::string OutlookResults::SummaryText(const ResultCounts& counts) const
{
    return ResultSummaryText(soOutlook, scanCase_, counts);
}

ExportValues OutlookResults::Export(DateTime today) const { return ExportValuesOf(soOutlook, scanCase_, today); }

int OutlookResults::LogObjectCode() const { return ScanLogObjectCode(soOutlook, scanCase_); }

int OutlookResults::LogCaseCode() const { return ScanLogCaseCode(scanCase_); }

LogDetailsWriter OutlookResults::LogDetails(const ResultRowList& rows) const
{
    // The keys are taken now, on the caller's thread; the writer only replays them.
    auto keys = std::make_shared<std::vector<std::pair<std::string, std::string>>>();
    // g counts headers from 0, and j numbers the members within a group; rows before the first
    // header are skipped.
    long long g = -1, j = 0;
    const bool contacts = Contacts();
    for (const ResultRow& row : rows) {
        if (row.RowKind == rkHeader) {
            ++g;
            j = 0;
        }
        if (g < 0)
            continue;
        // Example: the second header writes "Group1Name", and its first mail writes
        // "Group1_Email0_Subject"; GroupID holds the row's own group id.
        const std::string group = "Group" + std::to_string(g);
        auto put = [&](const std::string& key, std::string value) { keys->emplace_back(key, std::move(value)); };
        if (contacts) {
            // A contact header logs the full name under FirstName and an empty LastName, as
            // ContactRecord builds it.
            const TSearchContactResult r = ContactRecord(row);
            if (row.RowKind == rkHeader) {
                put(group + "FirstName", r.FirstName);
                put(group + "LastName", r.LastName);
                put(group + "Num", std::to_string(r.Count));
                put(group + "EntryID", "");
                put(group + "GroupID", std::to_string(r.GroupId));
                continue;
            }
            const std::string item = group + "_Contact" + std::to_string(j++);
            put(item + "_FirstName", r.FirstName);
            put(item + "_LastName", r.LastName);
            put(item + "_Nickname", r.Nickname);
            put(item + "_Phone", r.Phone);
            put(item + "_Email1Address", r.Email);
            put(item + "_EntryID", r.EntryId);
            continue;
        }
        const TSearchMailResult r = MailRecord(row);
        if (row.RowKind == rkHeader) {
            put(group + "Name", r.Subject);
            put(group + "Num", std::to_string(r.Count));
            put(group + "EntryID", r.EntryId);
            put(group + "GroupID", std::to_string(r.GroupId));
            continue;
        }
        const std::string item = group + "_Email" + std::to_string(j++);
        put(item + "_Subject", r.Subject);
        put(item + "_MailSize", std::to_string(r.Size));
        put(item + "_ReceivedTime", r.Received);
        put(item + "_SenderName", r.Sender);
        put(item + "_EntryID", r.EntryId);
    }
    // The writer captures the shared key list, so the list stays valid after this call returns and
    // after the groups change.
    return [keys](ILogKeys& out) {
        for (const auto& [key, value] : *keys)
            out.Put(key, value);
    };
}

std::unique_ptr<IRowRemover> OutlookResults::MakeRowRemover(SessionState& state)
{
    // The remover keeps references to state and to these results, so it must not outlive either of
    // them.
    return std::make_unique<OutlookRowRemover>(state, *this);
}

TSearchMailResult OutlookResults::MailRecord(const ResultRow& row) const
{
    TSearchMailResult r;
    r.Ticked = row.Ticked;
    r.RowKind = row.RowKind;
    r.GroupId = row.GroupId;
    // In contact mode, or for a stale row, only the row's tick, kind and group id are filled.
    const TSearchStatMail* g = Contacts() ? nullptr : GroupOf(mails_.Groups(), row);
    if (!g)
        return r;
    r.Count = g->Count;
    if (row.RowKind == rkHeader) {
        r.Subject = g->Subject;
        return r;
    }
    const TScanMailResult& m = g->Items[row.Member];
    r.Subject = m.Subject;
    r.Size = m.Size;
    r.Received = m.Received;
    r.Sender = m.Sender;
    r.EntryId = m.EntryId;
    return r;
}

TSearchContactResult OutlookResults::ContactRecord(const ResultRow& row) const
{
    TSearchContactResult r;
    r.Ticked = row.Ticked;
    r.RowKind = row.RowKind;
    r.GroupId = row.GroupId;
    const TSearchStatContact* g = Contacts() ? GroupOf(contacts_.Groups(), row) : nullptr;
    if (!g)
        return r;
    r.Count = g->Count;
    if (row.RowKind == rkHeader) {
        // A header's full name goes into FirstName, and LastName stays empty.
        r.FirstName = HeaderName(*g);
        return r;
    }
    const TScanContactResult& m = g->Items[row.Member];
    r.FirstName = m.FirstName;
    r.LastName = m.LastName;
    r.Nickname = m.Nickname;
    r.Phone = m.Phone;
    // Only the first e-mail address is carried into the record.
    r.Email = m.Email1;
    r.EntryId = m.EntryId;
    return r;
}

OutlookResults* OutlookResultsOf(const SessionState& state)
{
    // Null when the session's results are not an OutlookResults.
    return dynamic_cast<OutlookResults*>(state.Results.get());
}

} // namespace kvl
