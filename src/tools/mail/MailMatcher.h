#pragma once
// Groups mails and contacts into duplicates. A candidate joins the first
// group whose head has its key, or starts a group; a mail that meets a head
// but fails a ticked "also have" test is dropped. Heads are found through
// a hash of the lower-cased key (for e-mail addresses, an index of every
// head's addresses to the earliest head holding it), so a candidate costs
// O(1) on average instead of one comparison per group, with the same groups
// a walk over all heads in order would give.
#include "core/ResultSource.h"
#include "tools/mail/MailRecords.h"

#include <absl/container/flat_hash_map.h>

#include <cstdint>
#include <string>

namespace kvl {

struct MailAlsoHave {
    bool sameDate = false;
    bool sameSize = false;
    bool sameSender = false;
};

class MailMatcher {
public:
    // scanCase 5 (subject) or 6 (content).
    MailMatcher(int scanCase, MailAlsoHave also) : scanCase_(scanCase), also_(also) { }
    // True when the candidate started a group.
    bool Add(TSearchStatMail&& candidate);
    MailList& Groups() { return groups_; }
    const MailList& Groups() const { return groups_; }
    // Groups of two or more and the mails in them.
    const ResultCounts& Counts() const { return counts_; }

private:
    int scanCase_;
    MailAlsoHave also_;
    MailList groups_;
    absl::flat_hash_map<std::string, size_t> heads_;
    ResultCounts counts_;
};

class ContactMatcher {
public:
    // scanCase 7 (name), 8 (nickname) or 9 (e-mail address).
    explicit ContactMatcher(int scanCase) : scanCase_(scanCase) { }
    bool Add(TSearchStatContact&& candidate);
    ContactList& Groups() { return groups_; }
    const ContactList& Groups() const { return groups_; }
    const ResultCounts& Counts() const { return counts_; }

private:
    int scanCase_;
    ContactList groups_;
    absl::flat_hash_map<std::string, size_t> heads_;
    ResultCounts counts_;
};

} // namespace kvl
