#pragma once
// The mail and contact groups of a run (ScanCases 5 to 9) as the result
// list, the removal, the scan log and the export read them. It keeps the
// run's store access, so that rows can be opened and removed later.
#include "core/ResultSource.h"
#include "tools/mail/MailMatcher.h"
#include "tools/mail/OutlookOp.h"

#include <memory>
#include <optional>

namespace kvl {

// The values of one mail line.
struct TSearchMailResult {
    bool Ticked = false;
    int32_t RowKind = rkHeader;
    std::string Subject;
    int32_t Count = 0;
    int32_t GroupId = 0;
    int32_t Size = 0;
    std::string Received, Sender, EntryId;
};

// The values of one contact line.
struct TSearchContactResult {
    bool Ticked = false;
    int32_t RowKind = rkHeader;
    std::string FirstName, LastName, Nickname, Phone, Email;
    int32_t Count = 0;
    int32_t GroupId = 0;
    std::string EntryId;
};

class OutlookResults : public IResultSource {
public:
    OutlookResults(int16_t scanCase, MailAlsoHave also, std::shared_ptr<ToutlookOp> op);

    int16_t ScanCase() const { return scanCase_; }
    bool Contacts() const { return scanCase_ >= 7; }
    int Kind() const { return Contacts() ? ikContact : ikMail; }
    // The matching, fed one candidate at a time.
    MailMatcher& Mails() { return mails_; }
    ContactMatcher& ContactGroups() { return contacts_; }
    const MailList& MailGroups() const { return mails_.Groups(); }
    const ContactList& ContactGroupList() const { return contacts_.Groups(); }
    ToutlookOp* Access() const { return op_.get(); }

    bool Empty() const override;
    void Clear() override;
    // Mails: key 0 orders the groups by subject, 1 to 3 the members of each
    // group by size, received text or sender. Contacts: keys 0 to 3 order the
    // groups by first name, last name, nickname or first address.
    void Sort(int key, bool descending) override;
    ResultCounts FillRows(ResultRowList& rows) const override;
    ResultCounts RunningCounts() const override { return Contacts() ? contacts_.Counts() : mails_.Counts(); }

    ColumnSpecs Columns() const override;
    int SortKeyOfColumn(int column) const override { return column >= 0 && column <= 3 ? column : -1; }
    uint8_t& SortKey(SessionState& state) const override;

    std::vector<std::string> Cells(const ResultRow& row) const override;
    std::string ItemPath(const ResultRow&) const override { return {}; }
    bool CaptionsArePaths() const override { return false; }
    bool OpenItem(const ResultRow& row, IShell& shell) const override;

    std::string SummaryText(const ResultCounts& counts) const override;
    ExportValues Export(DateTime today) const override;
    int LogObjectCode() const override;
    int LogCaseCode() const override;
    LogDetailsWriter LogDetails(const ResultRowList& rows) const override;
    std::unique_ptr<IRowRemover> MakeRowRemover(SessionState& state) override;

    // The values of a line, for readers of single fields (kelvane-scan).
    TSearchMailResult MailRecord(const ResultRow& row) const;
    TSearchContactResult ContactRecord(const ResultRow& row) const;
    // The identifier of a member line; empty for headers.
    std::string EntryIdOf(const ResultRow& row) const;

private:
    int16_t scanCase_;
    MailAlsoHave also_;
    MailMatcher mails_;
    ContactMatcher contacts_;
    std::shared_ptr<ToutlookOp> op_;
};

// The state's mail or contact results; nullptr when the last run was another tool's.
OutlookResults* OutlookResultsOf(const SessionState& state);

} // namespace kvl
