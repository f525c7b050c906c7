// Mail and contact matching: the indexed matcher against a plain walk over
// every group head in order (first matching head wins, a failed "also have"
// test drops the candidate), on generated lists, plus the cases that pin
// the rules down.
#include "platform/TextCase.h"
#include "tools/mail/MailMatcher.h"

#include <gtest/gtest.h>

#include <random>

namespace kvl {
namespace {

// The plain walk: each candidate against every head, in order.
MailList WalkMails(const MailList& candidates, int scanCase, MailAlsoHave also)
{
    // Reference grouping: each candidate is compared with the heads in creation order, and the
    // first head with an equal key decides. The key is the digest for case 6 and the lower-cased
    // subject otherwise. If the also-have tests pass, the candidate joins that head; if not, it is
    // dropped. Either way it never starts a new group.
    MailList heads;
    for (const TSearchStatMail& c : candidates) {
        bool fresh = true;
        for (TSearchStatMail& h : heads) {
            const bool equal =
                scanCase == 6 ? h.ContentDigest == c.ContentDigest : LowerText(h.Subject) == LowerText(c.Subject);
            if (!equal)
                continue;
            fresh = false;
            // Only the first item of the head is compared, never later members of its group.
            const TScanMailResult &a = h.Items[0], &b = c.Items[0];
            if ((!also.sameDate || a.Received == b.Received) && (!also.sameSize || a.Size == b.Size) &&
                (!also.sameSender || a.Sender == b.Sender)) {
                h.Items.push_back(b);
                ++h.Count;
            }
            break;
        }
        if (fresh)
            heads.push_back(c);
    }
    return heads;
}

// Contacts have no also-have tests: the first head with an equal key always takes the candidate.
// Case 7 compares first and last name, case 8 the nickname, and any other case compares the
// addresses, all ignoring case.
ContactList WalkContacts(const ContactList& candidates, int scanCase)
{
    ContactList heads;
    for (const TSearchStatContact& c : candidates) {
        bool fresh = true;
        for (TSearchStatContact& h : heads) {
            bool equal = false;
            if (scanCase == 7)
                equal =
                    LowerText(h.FirstName) == LowerText(c.FirstName) && LowerText(h.LastName) == LowerText(c.LastName);
            else if (scanCase == 8)
                equal = LowerText(h.Nickname) == LowerText(c.Nickname);
            else
                for (const std::string* a : {&h.Email1, &h.Email2, &h.Email3})
                    if (!a->empty())
                        for (const std::string* b : {&c.Email1, &c.Email2, &c.Email3})
                            equal = equal || LowerText(*a) == LowerText(*b);
            if (!equal)
                continue;
            fresh = false;
            h.Items.push_back(c.Items[0]);
            ++h.Count;
            break;
        }
        if (fresh)
            heads.push_back(c);
    }
    return heads;
}

TSearchStatMail Mail(const std::string& subject, const std::string& digest, const std::string& received, int size,
                     const std::string& sender, const std::string& id)
{
    // Aggregate initialisation follows member order (subject, received, sender, id, size in the
    // item), so reordering the members of TSearchStatMail or TScanMailResult silently shifts these
    // fields.
    return {subject, digest, 1, {{subject, received, sender, id, size}}};
}

TSearchStatContact Contact(const std::string& first, const std::string& last, const std::string& nick,
                           const std::string& e1, const std::string& e2, const std::string& e3, const std::string& id)
{
    // The item's fourth field is left empty, and Count starts at 1 for a group of one.
    return {first, last, nick, e1, e2, e3, 1, {{first, last, nick, "", e1, e2, e3, id}}};
}

// Groups are reduced to the entry ids of their items in order, so the comparison checks membership
// and order but no other field.
template <class List>
std::vector<std::vector<std::string>> Ids(const List& groups)
{
    std::vector<std::vector<std::string>> out;
    for (const auto& g : groups) {
        out.emplace_back();
        for (const auto& m : g.Items)
            out.back().push_back(m.EntryId);
    }
    return out;
}

TEST(MailMatcher, IndexedMatchingGivesTheWalksGroups)
{
    // The fixed seed makes every round the same on each run, and failures print the round, case
    // and mask.
    std::mt19937 random(12);
    auto pick = [&](std::initializer_list<const char*> from) {
        return std::string(from.begin()[random() % from.size()]);
    };
    for (int round = 0; round < 40; ++round) {
        MailList mails;
        ContactList contacts;
        for (int i = 0; i < 300; ++i) {
            const std::string id = std::to_string(i);
            // The small value pools with case variants make many keys collide, including empty
            // subjects, nicknames and addresses.
            mails.push_back(Mail(pick({"Hi", "hi", "HI", "", "Re: x", "re: X", "other"}), pick({"d1", "d2", "d3"}),
                                 pick({"2023-01-01 10:00:00", "2023-01-02 10:00:00"}), int(random() % 3),
                                 pick({"Ann", "ann", "Bob"}), id));
            contacts.push_back(Contact(pick({"Ann", "ann", ""}), pick({"Lee", "LEE", ""}), pick({"", "al", "AL"}),
                                       pick({"", "a@x", "A@X", "b@x"}), pick({"", "b@x", "c@x"}),
                                       pick({"", "c@X", "d@x", "e@x"}), id));
        }
        for (int scanCase : {5, 6})
            for (int mask = 0; mask < 8; ++mask) {
                // The eight masks cover every combination of the three also-have tests.
                const MailAlsoHave also{bool(mask & 1), bool(mask & 2), bool(mask & 4)};
                MailMatcher matcher(scanCase, also);
                // Each mail is copied before being moved into the matcher, so the list stays whole
                // for the reference walk.
                for (TSearchStatMail m : mails)
                    matcher.Add(std::move(m));
                ASSERT_EQ(Ids(matcher.Groups()), Ids(WalkMails(mails, scanCase, also)))
                    << "round " << round << " case " << scanCase << " mask " << mask;
            }
        for (int scanCase : {7, 8, 9}) {
            ContactMatcher matcher(scanCase);
            for (TSearchStatContact c : contacts)
                matcher.Add(std::move(c));
            ASSERT_EQ(Ids(matcher.Groups()), Ids(WalkContacts(contacts, scanCase)))
                << "round " << round << " case " << scanCase;
        }
    }
}

TEST(MailMatcher, RulesOfTheKeysAndTheAlsoHaveTests)
{
    // Same subject, dated d1, d2, d2, "Same date": the later two are dropped.
    MailMatcher dated(5, {true, false, false});
    // Add is true only when a mail starts a group. Both d2 mails are compared with the d1 head
    // alone, so both are dropped even though their dates are equal to each other.
    EXPECT_TRUE(dated.Add(Mail("s", "", "d1", 1, "a", "1")));
    EXPECT_FALSE(dated.Add(Mail("S", "", "d2", 1, "a", "2")));
    EXPECT_FALSE(dated.Add(Mail("s", "", "d2", 1, "a", "3")));
    ASSERT_EQ(dated.Groups().size(), 1u);
    EXPECT_EQ(dated.Groups()[0].Items.size(), 1u);
    // A group of one item is not counted.
    EXPECT_EQ(dated.Counts().groups, 0);

    // Empty subjects form a group; the counts follow.
    MailMatcher empty(5, {});
    empty.Add(Mail("", "", "d", 10, "a", "1"));
    empty.Add(Mail("", "", "d", 20, "a", "2"));
    empty.Add(Mail("", "", "d", 30, "a", "3"));
    EXPECT_EQ(empty.Groups()[0].Count, 3);
    EXPECT_EQ(empty.Counts().groups, 1);
    EXPECT_EQ(empty.Counts().members, 3);
    // Members and totalSize cover every item of a counted group, head included: 10 + 20 + 30 = 60.
    EXPECT_EQ(empty.Counts().totalSize, 60);

    // No nickname matches no nickname; no address never matches.
    ContactMatcher nick(8), mail(9);
    // Both matchers get two contacts with no nickname and no address. Empty nicknames are equal,
    // so they form one group, while addresses keep two groups.
    for (ContactMatcher* m : {&nick, &mail}) {
        m->Add(Contact("a", "", "", "", "", "", "1"));
        m->Add(Contact("b", "", "", "", "", "", "2"));
    }
    EXPECT_EQ(nick.Groups().size(), 1u);
    EXPECT_EQ(mail.Groups().size(), 2u);
    // Email2 of one equals Email3 of another, in another case.
    ContactMatcher cross(9);
    // Email2 of the head equals Email3 of the candidate apart from case. Add returns false, and
    // the candidate becomes the group's second item.
    cross.Add(Contact("a", "", "", "x@y", "Shared@Mail", "", "1"));
    EXPECT_FALSE(cross.Add(Contact("b", "", "", "", "", "shared@mail", "2")));
    EXPECT_EQ(cross.Groups()[0].Items[1].EntryId, "2");
}

} // namespace
} // namespace kvl
