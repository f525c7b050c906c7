// Why a file could not be removed, in the system's words, for the Finish row.
#include "results/Removal.h"

#include "TestSupport.h"
#include "results/VerifiedFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace kvl {
namespace {

TEST(RemovalReason, AFailedRemovalSaysWhyAndASuccessfulOneSaysNothing)
{
    test::TempDir dir;
    const std::string file = dir.Write("b/copy.txt", "copy");
    const std::string other = dir.Write("c/copy.txt", "copy");
    // A folder that cannot be written to cannot lose an entry (root can: skip then).
    const std::string locked = dir.Write("ro/copy.txt", "copy");
    std::filesystem::permissions(dir.Path() + "ro",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const bool root = ::geteuid() == 0;
    struct Case {
        std::string path;
        DeletionOption option;
        std::string folder;
        std::string status, reason;
    } cases[] = {
        {file, DeletionOption::RemoveToFolder, dir.Path() + "gone/", "Failed", std::generic_category().message(ENOENT)},
        {locked, DeletionOption::DeleteDirectly, "", root ? "Succeeded" : "Failed",
         root ? "" : std::generic_category().message(EACCES)},
        {other, DeletionOption::DeleteDirectly, "", "Succeeded", ""},
    };
    for (const Case& c : cases) {
        std::string reason;
        VerifiedFile checked;
        ASSERT_TRUE(checked.Open(c.path, IdentityNow(c.path, dir.Path()), reason)) << reason;
        EXPECT_EQ(RemoveVerifiedFile(checked, c.option, c.folder, nullptr, nullptr, reason), c.status) << c.path;
        EXPECT_EQ(reason, c.reason) << c.path;
    }
    std::filesystem::permissions(dir.Path() + "ro", std::filesystem::perms::owner_all);
}

} // namespace
} // namespace kvl
