/*
 * Checks DecompressFile against streams made with zlib. A good stream replaces the target's old
 * contents and returns the number of plain bytes. A truncated, altered, foreign or empty source
 * throws InflateError and leaves an existing target unchanged. A missing source throws without
 * creating the target.
 */
#include "common/Inflate.h"

#include "TestSupport.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace kvl {
namespace {

// Compresses at level 9 into a buffer of compressBound size, then shrinks it to the size that
// compress2 reports.
std::string Deflate(const std::string& plain)
{
    uLongf size = compressBound(uLong(plain.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(plain.data()),
              uLong(plain.size()), 9);
    out.resize(size);
    return out;
}

TEST(DecompressFile, InflatesAndReplacesTarget)
{
    test::TempDir dir;
    std::string plain;
    for (int i = 0; i < 20000; ++i)
        plain += "line " + std::to_string(i) + "\n";
    const struct {
        const char* name;
        std::string plain;
    } cases[] = {{"empty", ""}, {"small", "x"}, {"large", plain}};
    for (const auto& c : cases) {
        std::string source = dir.Write(std::string(c.name) + ".z", Deflate(c.plain));
        std::string target = dir.Write(std::string(c.name) + ".out", "old contents");
        // The target starts as "old contents", so an equal result shows it was replaced, not
        // appended to.
        EXPECT_EQ(DecompressFile(source, target), int64_t(c.plain.size())) << c.name;
        EXPECT_EQ(test::ReadFile(target), c.plain) << c.name;
    }
}

TEST(DecompressFile, DamagedStreamIsAnErrorAndLeavesTargetAlone)
{
    test::TempDir dir;
    std::string packed = Deflate(std::string(100000, 'k') + "tail");
    std::string flipped = packed;
    // XOR with 0x55 flips four bits of the middle byte, which damages the stream without
    // shortening it.
    flipped[flipped.size() / 2] ^= 0x55;
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"truncated", packed.substr(0, packed.size() / 2)},
        {"flipped", flipped},
        {"garbage", "this is not a zlib stream at all"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        std::string source = dir.Write(std::string(c.name) + ".z", c.bytes);
        std::string target = dir.Write("target.bin", "keep me");
        EXPECT_THROW(DecompressFile(source, target), InflateError) << c.name;
        EXPECT_EQ(test::ReadFile(target), "keep me") << c.name;
    }
    EXPECT_THROW(DecompressFile(dir.Path() + "missing.z", dir.Path() + "t"), InflateError);
    // After the failure no target file exists, so the error is raised before anything is written.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() + "t"));
}

} // namespace
} // namespace kvl
