/*
 * Turns logged groups back into each tool's own result objects. Mails and contacts go into
 * OutlookResults, with store access built from the settings file; bookmarks go into
 * BookmarkResults. TakeGroups moves each logged member through a per-kind converter into the
 * tool's group list in order, lets a head callback fill the group's header, and then sets the
 * count. Logged strings are moved out, so the input groups are left emptied.
 */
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
    // The size is clamped into the int32 range: a negative size becomes 0, and anything above
    // 2147483647 becomes that maximum.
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
    // The single logged email address becomes Email1.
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

// The logged groups as the tool's: members converted by item in their
// order, the header filled by head from the logged group and the members,
// the count that of the members read.
template <class Group, class Member, class Item, class Head>
void TakeGroups(std::vector<LoggedGroup<Member>>& groups, std::vector<Group>& list, Item item, Head head)
{
    // Every logged group yields one group, empty ones included, so group i stays at index i.
    list.reserve(groups.size());
    for (LoggedGroup<Member>& g : groups) {
        Group group;
        for (Member& m : g.members)
            group.Items.push_back(item(std::move(m)));
        // head runs after the members are moved in, so it can read group.Items.
        head(g, group);
        // Count is set after head because the contact head replaces the whole group object.
        group.Count = int32_t(group.Items.size());
        list.push_back(std::move(group));
    }
}

} // namespace

std::unique_ptr<IResultSource> MakeReopenedSource(std::vector<LoggedGroup<LoggedMail>>&& groups, int scanCase)
{
    auto results = std::make_unique<OutlookResults>(int16_t(scanCase), MailAlsoHave{}, LocalStoreAccess(ikMail));
    TakeGroups(groups, results->Mails().Groups(), MailOf,
               [](LoggedGroup<LoggedMail>& g, TSearchStatMail& group) { group.Subject = std::move(g.name); });
    return results;
}

std::unique_ptr<IResultSource> MakeReopenedSource(std::vector<LoggedGroup<LoggedContact>>&& groups, int scanCase)
{
    auto results = std::make_unique<OutlookResults>(int16_t(scanCase), MailAlsoHave{}, LocalStoreAccess(ikContact));
    // A group is headed by its first contact, as the matching makes it.
    TakeGroups(groups, results->ContactGroups().Groups(), ContactOf,
               [](LoggedGroup<LoggedContact>&, TSearchStatContact& group) {
                   if (group.Items.empty())
                       return;
                   // The header comes from the first contact, and the logged group name is not
                   // used. The items are then moved back into the new group.
                   TSearchStatContact headed = ContactGroupOf(group.Items.front());
                   headed.Items = std::move(group.Items);
                   group = std::move(headed);
               });
    return results;
}

std::unique_ptr<IResultSource> MakeReopenedSource(std::vector<LoggedGroup<LoggedBookmark>>&& groups, int scanCase)
{
    auto results = std::make_unique<BookmarkResults>(int16_t(scanCase), false, 100);
    TakeGroups(groups, results->Matcher().SortableGroups(), BookmarkOf,
               [scanCase](LoggedGroup<LoggedBookmark>& g, TSearchBookmark& group) {
                   // The header first takes the first bookmark's name and URL.
                   if (!group.Items.empty()) {
                       group.Name = group.Items.front().Name;
                       group.Url = group.Items.front().Url;
                   }
                   // The header shows the group's key as logged: a sort may have moved its first bookmark.
                   if (!g.name.empty())
                       (scanCase == 13 ? group.Url : group.Name) = std::move(g.name);
               });
    return results;
}

} // namespace kvl
