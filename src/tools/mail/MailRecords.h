#pragma once
// The mail and contact records a store delivers and the matching groups:
// every listed item is a one-member group whose first member describes it.
#include <cstdint>
#include <string>
#include <vector>

namespace kvl {

enum OutlookItemKind : int { ikMail = 1, ikContact = 2 };

struct TScanMailResult {
    std::string Subject;  // trimmed
    std::string Received; // local "yyyy-mm-dd hh:nn:ss"
    std::string Sender;   // display name, trimmed
    std::string EntryId;  // how the store finds the item again
    int32_t Size = 0;
};

struct TSearchStatMail {
    std::string Subject;       // of the first mail, trimmed
    std::string ContentDigest; // MD5 of the first mail's body, 32 lower-case digits
    int32_t Count = 1;
    std::vector<TScanMailResult> Items;
};

struct TScanContactResult {
    std::string FirstName, LastName, Nickname;
    std::string Phone; // business telephone number, as read
    std::string Email1, Email2, Email3;
    std::string EntryId;
};

struct TSearchStatContact {
    std::string FirstName, LastName, Nickname;
    std::string Email1, Email2, Email3;
    int32_t Count = 1;
    std::vector<TScanContactResult> Items;
};

// A one-member group of a listed contact.
inline TSearchStatContact ContactGroupOf(TScanContactResult c)
{
    TSearchStatContact head{c.FirstName, c.LastName, c.Nickname, c.Email1, c.Email2, c.Email3, 1, {}};
    head.Items.push_back(std::move(c));
    return head;
}

using MailList = std::vector<TSearchStatMail>;
using ContactList = std::vector<TSearchStatContact>;

} // namespace kvl
