// Why a file could not be removed, in the system's words, for the Finish row.
#include "results/Removal.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

namespace kvl {
namespace {

TEST(RemovalReason, AFailedRemovalSaysWhyAndASuccessfulOneSaysNothing)
{
    test::TempDir dir;
    const std::string becameFolder = dir.Mkdir("copy.txt"); // a ticked copy replaced by a folder
    std::filesystem::create_directories(becameFolder + "/inside");
    const std::string file = dir.Write("b/copy.txt", "copy");
    struct Case {
        std::string path;
        DeletionOption option;
        std::string folder;
        std::string status, reason;
    } cases[] = {
        {becameFolder, DeletionOption::DeleteDirectly, "", "Failed", std::generic_category().message(EISDIR)},
        {file, DeletionOption::RemoveToFolder, dir.Path() + "gone/", "Failed", std::generic_category().message(ENOENT)},
        {file, DeletionOption::DeleteDirectly, "", "Succeeded", ""},
    };
    for (const Case& c : cases) {
        std::string reason;
        EXPECT_EQ(RemoveTickedFile(c.path, c.option, c.folder, nullptr, nullptr, &reason), c.status) << c.path;
        EXPECT_EQ(reason, c.reason) << c.path;
    }
}

} // namespace
} // namespace kvl
