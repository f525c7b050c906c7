#include "history/ReopenSources.h"

#include "platform/AppPaths.h"
#include "tools/bookmarks/BookmarkResults.h"
#include "tools/mail/OutlookResults.h"

#include <algorithm>
#include <limits>

namespace kvl {

namespace {

std::shared_ptr<ToutlookOp> LocalStoreAccess(int kind)
{
    return std::make_shared<ToutlookOp>(omOutlook, MailLocationsFromSettings(SettingsFile()), kind);
}

TScanMailResult MailOf(LoggedMail&& m)
{
    TScanMailResult r;
    r.Subject = std::move(m.subject);
    r.Received = std::move(m.received);
    r.Sender = std::move(m.sender);
    r.EntryId = std::move(m.entryId);
    r.Size = int32_t(std::clamp<int64_t>(m.size, 0, std::numeric_limits<int32_t>::max()));
    return r;
}

TScanContactResult ContactOf(LoggedContact&& c)
{
    TScanContactResult r;
    r.FirstName = std::move(c.firstName);
    r.LastName = std::move(c.lastName);
    r.Nickname = std::move(c.nickname);
    r.Phone = std::move(c.phone);
    r.Email1 = std::move(c.email);
    r.EntryId = std::move(c.entryId);
    return r;
}

TBookmarkInfo BookmarkOf(LoggedBookmark&& b)
{
    TBookmarkInfo r;
    r.Browser = int16_t(b.browser);
    r.Similarity = b.similarity;
    r.BookmarkId = std::move(b.id);
    r.Name = std::move(b.name);
    r.Url = std::move(b.url);
    r.Folder = std::move(b.folder);
    return r;
}

} // namespace

std::unique_ptr<IResultSource> MakeReopenedSource(std::vector<LoggedGroup<LoggedMail>>&& groups, int scanCase)
{
    auto results = std::make_unique<OutlookResults>(int16_t(scanCase), MailAlsoHave{}, LocalStoreAccess(ikMail));
    MailList& list = results->Mails().Groups();
    list.reserve(groups.size());
    for (LoggedGroup<LoggedMail>& g : groups) {
        TSearchStatMail head;
        head.Subject = std::move(g.name);
        head.Count = int32_t(g.members.size());
        for (LoggedMail& m : g.members)
            head.Items.push_back(MailOf(std::move(m)));
        list.push_back(std::move(head));
    }
    return results;
}

std::unique_ptr<IResultSource> MakeReopenedSource(std::vector<LoggedGroup<LoggedContact>>&& groups, int scanCase)
{
    auto results = std::make_unique<OutlookResults>(int16_t(scanCase), MailAlsoHave{}, LocalStoreAccess(ikContact));
    ContactList& list = results->ContactGroups().Groups();
    list.reserve(groups.size());
    for (LoggedGroup<LoggedContact>& g : groups) {
        TSearchStatContact head;
        head.Count = int32_t(g.members.size());
        for (LoggedContact& c : g.members)
            head.Items.push_back(ContactOf(std::move(c)));
        // A group is headed by its first contact, as the matching makes it.
        if (!head.Items.empty()) {
            const TScanContactResult& first = head.Items.front();
            head.FirstName = first.FirstName;
            head.LastName = first.LastName;
            head.Nickname = first.Nickname;
            head.Email1 = first.Email1;
        }
        list.push_back(std::move(head));
    }
    return results;
}

std::unique_ptr<IResultSource> MakeReopenedSource(std::vector<LoggedGroup<LoggedBookmark>>&& groups, int scanCase)
{
    auto results = std::make_unique<BookmarkResults>(int16_t(scanCase), false, 100);
    BookmarkGroups& list = results->Matcher().SortableGroups();
    list.reserve(groups.size());
    for (LoggedGroup<LoggedBookmark>& g : groups) {
        TSearchBookmark head;
        head.Count = int32_t(g.members.size());
        for (LoggedBookmark& b : g.members)
            head.Items.push_back(BookmarkOf(std::move(b)));
        // The header shows the group's key as logged: a sort may have moved its first bookmark.
        if (!head.Items.empty()) {
            head.Name = head.Items.front().Name;
            head.Url = head.Items.front().Url;
        }
        if (!g.name.empty())
            (scanCase == 13 ? head.Url : head.Name) = std::move(g.name);
        list.push_back(std::move(head));
    }
    return results;
}

} // namespace kvl
