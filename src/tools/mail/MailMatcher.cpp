/*
 * Adds candidates one by one to mail or contact groups, looking up heads_ for the group that
 * already holds the candidate's key. The first candidate with a key becomes a group's head, and
 * later ones are appended to its Items. counts_ records only groups that reach two members.
 */
#include "tools/mail/MailMatcher.h"

#include "platform/TextCase.h"

#include <algorithm>

namespace kvl {

namespace {

// Counts a member joining a group that had size members before.
void CountJoin(ResultCounts& counts, size_t size, int64_t bytes, int64_t firstBytes)
{
    // A group that had one member becomes a pair, so both members and both sizes are counted at
    // once. Example: sizes 10 and 20 add one group, two members and 30 bytes; a third member of
    // size 5 then adds one member and 5 bytes.
    if (size == 1) {
        ++counts.groups;
        counts.members += 2;
        counts.totalSize += firstBytes + bytes;
    } else {
        ++counts.members;
        counts.totalSize += bytes;
    }
}

} // namespace

bool MailMatcher::Add(TSearchStatMail&& candidate)
{
    if (candidate.Items.empty())
        return false;
    // Content scans key on the body digest; other scans key on the lower-cased subject.
    std::string key = scanCase_ == 6 ? candidate.ContentDigest : LowerText(candidate.Subject);
    // A new key maps to the index the candidate will take at the end of groups_.
    auto [at, added] = heads_.try_emplace(std::move(key), groups_.size());
    if (added) {
        candidate.Count = int32_t(candidate.Items.size());
        groups_.push_back(std::move(candidate));
        return true;
    }
    TSearchStatMail& head = groups_[at->second];
    const TScanMailResult& first = head.Items.front();
    const TScanMailResult& own = candidate.Items.front();
    // The also-have tests compare only with the group's first member.
    if ((also_.sameDate && first.Received != own.Received) || (also_.sameSize && first.Size != own.Size) ||
        (also_.sameSender && first.Sender != own.Sender))
        return false; // dropped: it joins no group and starts none
    // Only the candidate's first item joins the group; any further items it carried are not kept.
    CountJoin(counts_, head.Items.size(), own.Size, first.Size);
    head.Items.push_back(own);
    head.Count = int32_t(head.Items.size());
    return false;
}

bool ContactMatcher::Add(TSearchStatContact&& candidate)
{
    if (candidate.Items.empty())
        return false;
    // groups_.size() is never a valid index, so it marks "no match".
    const size_t none = groups_.size();
    size_t found = none;
    std::string addresses[3];
    if (scanCase_ == 9) {
        // The earliest head that holds any of the candidate's addresses.
        const std::string* own[3] = {&candidate.Email1, &candidate.Email2, &candidate.Email3};
        for (int i = 0; i < 3; ++i) {
            addresses[i] = LowerText(*own[i]);
            if (addresses[i].empty())
                continue;
            if (auto it = heads_.find(addresses[i]); it != heads_.end())
                found = std::min(found, it->second);
        }
    } else {
        // The NUL between the names keeps "Ann"+"Lee" apart from "An"+"nLee".
        std::string key = scanCase_ == 8 ? LowerText(candidate.Nickname)
                                         : LowerText(candidate.FirstName) + '\0' + LowerText(candidate.LastName);
        auto [at, added] = heads_.try_emplace(std::move(key), groups_.size());
        if (!added)
            found = at->second;
    }
    if (found == none) {
        // A new head registers each of its non-empty addresses. try_emplace leaves an address that
        // is already listed pointing to the earlier head.
        if (scanCase_ == 9)
            for (std::string& a : addresses)
                if (!a.empty())
                    heads_.try_emplace(std::move(a), groups_.size());
        candidate.Count = int32_t(candidate.Items.size());
        groups_.push_back(std::move(candidate));
        return true;
    }
    TSearchStatContact& head = groups_[found];
    // Contacts have no size, so only groups and members are counted.
    CountJoin(counts_, head.Items.size(), 0, 0);
    TScanContactResult member = candidate.Items.front();
    member.FirstName = candidate.FirstName;
    member.LastName = candidate.LastName;
    member.Nickname = candidate.Nickname;
    member.Email1 = candidate.Email1;
    member.Email2 = candidate.Email2;
    member.Email3 = candidate.Email3;
    head.Items.push_back(std::move(member));
    head.Count = int32_t(head.Items.size());
    return false;
}

} // namespace kvl
