// vCards of versions 2.1, 3.0 and 4.0 as address books write them.
#include "tools/mail/VCardReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace kvl {
namespace {

// One table entry: a label used in failure messages, the card text and the fields it must yield.
struct CardCase {
    const char* what;
    const char* text;
    // Listed in order: first name, last name, nickname, phone, then three emails. The eighth value
    // is not checked.
    TScanContactResult want;
};

TEST(MailVCardReader, ReadsTheFieldsOfEachVersion)
{
    // The expected values show these rules. N gives last;first. Quoted-printable soft breaks join
    // the lines. A work phone wins over the others. Escaped ; and , stay as text. A folded line
    // joins without its leading space. Emails are trimmed and a fourth is dropped. A tel: prefix
    // is cut. FN is used only when there is no N. A nested card is skipped while later lines are
    // still read.
    const CardCase cases[] = {
        {"2.1 with quoted-printable, a charset and a soft line break",
         "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:M=FCller;J=\r\n=FCrgen\r\n"
         "NICKNAME:Jay\r\nTEL;HOME:111\r\nTEL;WORK;VOICE:+49 30 1234\r\nEMAIL;INTERNET:j@a.de\r\nEND:VCARD\r\n",
         {"J\xC3\xBCrgen", "M\xC3\xBCller", "Jay", "+49 30 1234", "j@a.de", "", "", ""}},
        {"3.0 with folding, escapes, groups and four addresses",
         "BEGIN:VCARD\nVERSION:3.0\nN:O\\;Brien;Pat\\, Jr.;;;\nFN:Pat O;Brien\nNICKNAME:pa\n t\n"
         "item1.TEL;TYPE=CELL:0\nTEL;TYPE=work,voice:22 33\nEMAIL;TYPE=INTERNET: a@b.c \nEMAIL:d@e.f\n"
         "EMAIL:g@h.i\nEMAIL:fourth@x.y\nEND:VCARD\n",
         {"Pat, Jr.", "O;Brien", "pat", "22 33", "a@b.c", "d@e.f", "g@h.i", ""}},
        {"4.0 with a quoted type list and a tel: address",
         "BEGIN:VCARD\nVERSION:4.0\nFN:Ana Lima\nN:Lima;Ana;;;\nTEL;VALUE=uri;TYPE=\"voice,work\":tel:+1-555-0100\n"
         "EMAIL;PREF=1:ana@lima.br\nEND:VCARD\n",
         {"Ana", "Lima", "", "+1-555-0100", "ana@lima.br", "", "", ""}},
        {"4.0 with FN only", "BEGIN:VCARD\nVERSION:4.0\nFN: Solo \nEND:VCARD\n", {"Solo", "", "", "", "", "", "", ""}},
        {"an embedded card (2.1 AGENT) is passed over",
         "BEGIN:VCARD\nVERSION:2.1\nN:Boss;Big\nAGENT:\nBEGIN:VCARD\nN:Agent;Sec\nEND:VCARD\nEMAIL:late@x\nEND:VCARD\n",
         {"Big", "Boss", "", "", "late@x", "", "", ""}},
    };
    for (const CardCase& c : cases) {
        TScanContactResult got;
        // EntryId is set before parsing and checked afterwards, so ParseVCard must leave it as it
        // is.
        got.EntryId = "kept.vcf";
        ASSERT_TRUE(ParseVCard(c.text, got)) << c.what;
        EXPECT_EQ(got.FirstName, c.want.FirstName) << c.what;
        EXPECT_EQ(got.LastName, c.want.LastName) << c.what;
        EXPECT_EQ(got.Nickname, c.want.Nickname) << c.what;
        EXPECT_EQ(got.Phone, c.want.Phone) << c.what;
        EXPECT_EQ(got.Email1, c.want.Email1) << c.what;
        EXPECT_EQ(got.Email2, c.want.Email2) << c.what;
        EXPECT_EQ(got.Email3, c.want.Email3) << c.what;
        EXPECT_EQ(got.EntryId, "kept.vcf") << c.what;
    }
}

TEST(MailVCardReader, RefusesWhatIsNoCard)
{
    // Refused: empty input, a card with no BEGIN, a card with no END, END before BEGIN, and
    // another object type.
    for (const char* text : {"", "N:Doe;Jane\n", "BEGIN:VCARD\nN:Doe;Jane\n", "END:VCARD\nBEGIN:VCARD\n",
                             "BEGIN:VCALENDAR\nEND:VCALENDAR\n"}) {
        TScanContactResult got;
        EXPECT_FALSE(ParseVCard(text, got)) << text;
    }
}

// A short fuzz inside the tests: the seed cards, cut and spoiled at random.
TEST(MailVCardReader, SpoiledSeedsNeitherCrashNorHang)
{
    // The fixed seed makes every run spoil the seeds the same way, so a failure repeats.
    std::mt19937 random(7);
    const std::string folder = std::string(KVL_TEST_FIXTURES) + "/fuzz/corpus/vcard";
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::stringstream bytes;
        bytes << std::ifstream(entry.path(), std::ios::binary).rdbuf();
        const std::string seed = bytes.str();
        // Each seed gets 3000 variants. Each variant overwrites four random bytes, then is cut to
        // a random length from 0 to its full size.
        for (int i = 0; i < 3000; ++i) {
            std::string card = seed;
            for (int k = 0; k < 4; ++k)
                card[random() % card.size()] = char(random());
            card.resize(random() % (card.size() + 1));
            TScanContactResult got;
            // The result is ignored: the test only requires that parsing returns.
            ParseVCard(card, got);
        }
    }
}

} // namespace
} // namespace kvl
