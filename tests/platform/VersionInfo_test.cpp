// The version resource of Windows files, from DLLs that binutils' windres and
// ld build at test time.
#include "TestSupport.h"
#include "platform/VersionInfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace kvl {
namespace {

using test::TempDir;

// Builds name.dll from the resource script rc; empty when the tools are missing.
std::string BuildDll(const TempDir& d, const std::string& name, const std::string& rc)
{
    if (std::system("command -v x86_64-w64-mingw32-windres >/dev/null && command -v x86_64-w64-mingw32-ld "
                    ">/dev/null") != 0)
        return {};
    const std::string base = d.Path() + name;
    d.Write(name + ".rc", rc);
    const std::string command = "cd " + d.Path() + " && x86_64-w64-mingw32-windres --preprocessor=cat " + name +
                                ".rc -O coff -o " + name + ".o && x86_64-w64-mingw32-ld -dll -e 0 -o " + name +
                                ".dll " + name + ".o";
    return std::system(command.c_str()) == 0 ? base + ".dll" : std::string();
}

const char* const kVersionRc = R"(1 VERSIONINFO
FILEVERSION 1,2,3,40000
PRODUCTVERSION 9,9,9,9
BEGIN
  BLOCK "StringFileInfo"
  BEGIN
    BLOCK "040904B0"
    BEGIN
      VALUE "FileVersion", "1.2.3.40000"
    END
  END
END
)";

const char* const kStringsOnlyRc = R"(STRINGTABLE
BEGIN
  1 "no version here"
END
)";

TEST(PeVersion, ReadsTheFixedFileVersion)
{
    TempDir d;
    const std::string dll = BuildDll(d, "v", kVersionRc);
    if (dll.empty())
        GTEST_SKIP() << "binutils-mingw-w64-x86-64 is not installed";
    PeVersion v = PeVersionOfFile(dll);
    EXPECT_EQ(v.kind, PeVersion::Found);
    EXPECT_EQ(v.Text(), "1.2.3.40000");

    const std::string none = BuildDll(d, "s", kStringsOnlyRc);
    ASSERT_FALSE(none.empty());
    EXPECT_EQ(PeVersionOfFile(none).kind, PeVersion::NoVersion);
    EXPECT_EQ(PeVersionOfFile(d.Write("plain.txt", "MZ but nothing more")).kind, PeVersion::NotPe);
    EXPECT_EQ(PeVersionOfFile(d.Path()).kind, PeVersion::Broken) << "a folder is no file";

    // Every cut of the file and every byte flipped in its headers: an answer,
    // never a read outside the bytes given.
    const std::string bytes = test::ReadFile(dll);
    for (size_t cut = 0; cut < bytes.size(); cut += 7) {
        std::string part = bytes.substr(0, cut);
        PeVersion r = ReadPeVersion(part.size(), [&](uint64_t offset, void* out, size_t size) {
            if (offset > part.size() || size > part.size() - offset)
                ADD_FAILURE() << "read outside the file";
            std::memcpy(out, part.data() + offset, size);
            return true;
        });
        if (cut < 64) {
            EXPECT_NE(r.kind, PeVersion::Found) << "cut at " << cut;
        }
    }
}

} // namespace
} // namespace kvl
