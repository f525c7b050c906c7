/*
 * Checks the MD5, SHA-1 and CRC-32 helpers and ContentHasher against fixed expected values, file
 * digests against buffer digests, and feeding data in pieces against feeding it whole. MD5 is
 * expected as lowercase hex and SHA-1 as uppercase hex, so a change of letter case in either
 * helper fails these tests.
 */
#include "common/Digest.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace kvl {
namespace {

// One input with its expected digests; md5 is compared in lowercase hex and sha1 in uppercase hex.
struct DigestCase {
    std::string input;
    std::string md5;
    std::string sha1;
};

// RFC 1321 appendix A.5 and FIPS 180-1 appendix A/B vectors.
TEST(Digest, KnownVectors)
{
    const DigestCase cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e", "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"},
        {"a", "0cc175b9c0f1b6a831c399e269772661", "86F7E437FAA5A7FCE15D1DDCB9EAEAEA377667B8"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72", "A9993E364706816ABA3E25717850C26C9CD0D89D"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0", "C12252CEDA8BE8994D5FA0290A47231C1D16AAE3"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b", "32D10C7B8CF96570CA04CE37F2A19D84240D3A89"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "8215ef0796a20bcaaae116d3876c664a",
         "84983E441C3BD26EBAAE4AA1F95129E5E54670F1"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a", "50ABF5706A150990A08B2C5EA40FA0E585554732"},
    };
    for (const DigestCase& c : cases) {
        EXPECT_EQ(Md5Hex(c.input), c.md5) << c.input;
        EXPECT_EQ(Sha1Hex(c.input), c.sha1) << c.input;
    }
    // A million bytes spans many 64-byte blocks, so the carrying of state from block to block is
    // tested, not only the final padding.
    EXPECT_EQ(Sha1Hex(std::string(1000000, 'a')), "34AA973CD4C4DAA4F61EEB2BDBAD27316534016F");
}

TEST(Digest, Crc32OfCheckString)
{
    // An empty input gives 0, so a running CRC can start from 0, as the next lines do.
    EXPECT_EQ(Crc32Of("123456789"), 0xCBF43926u);
    EXPECT_EQ(Crc32Of(""), 0u);
    // Feeding in pieces gives the same value as one piece.
    uint32_t crc = Crc32Update(0, "1234", 4);
    // The CRC of the first piece is passed back in as the start value, and the result must match
    // the one-call value for "123456789".
    EXPECT_EQ(Crc32Update(crc, "56789", 5), 0xCBF43926u);
}

TEST(Digest, FileDigestsMatchBufferDigests)
{
    test::TempDir dir;
    // 3 << 20 is 3,145,728 bytes of a position-dependent pattern, so a chunk read out of order or
    // dropped would change the file digest.
    std::string bytes(3 << 20, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 131) ^ (i >> 9));
    std::string path = dir.Write("big.bin", bytes);
    EXPECT_EQ(Md5HexOfFile(path), Md5Hex(bytes));
    EXPECT_EQ(Sha1HexOfFile(path), Sha1Hex(bytes));
    // A file that cannot be opened gives an empty string rather than an exception.
    EXPECT_EQ(Md5HexOfFile(dir.Path() + "missing.bin"), "");
}

TEST(Digest, ContentHasherTellsCollidingCrcsApart)
{
    // Two different 4-byte inputs with the same CRC-32 exist for any CRC; the
    // 128-bit digest must still differ. Search a small space for a collision.
    std::unordered_map<uint32_t, uint32_t> seen;
    uint32_t a = 0, b = 0;
    // The loop has no bound, but only 2^20 masked values exist, so two of them must match within
    // 2^20 + 1 steps.
    for (uint32_t i = 0;; ++i) {
        // The four bytes of i are hashed in memory order, and the same bytes go to ContentHasher
        // below.
        uint32_t crc = Crc32Update(0, &i, sizeof i) & 0xFFFFF; // 20 bits collide quickly
        auto [it, fresh] = seen.emplace(crc, i);
        if (!fresh) {
            a = it->second;
            b = i;
            break;
        }
    }
    ContentHasher ha, hb;
    ha.Update(&a, sizeof a);
    hb.Update(&b, sizeof b);
    // Only the low 20 bits are forced to match; the full digest must still tell the inputs apart.
    EXPECT_EQ(ha.Crc32() & 0xFFFFF, hb.Crc32() & 0xFFFFF);
    EXPECT_NE(ha.Digest(), hb.Digest());

    ContentHasher whole, pieces;
    whole.Update("hello world", 11);
    pieces.Update("hello ", 6);
    pieces.Update("world", 5);
    EXPECT_EQ(whole.Digest(), pieces.Digest());
    // ContentHasher's CRC agrees with Crc32Of over the same bytes.
    EXPECT_EQ(whole.Crc32(), Crc32Of("hello world"));
}

} // namespace
} // namespace kvl
