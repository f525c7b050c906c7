#pragma once
// What the mail tests share: the Maildir written by make_maildir.py, and a
// shell that records what it was asked to open.
#include "platform/Shell.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace kvl::test {

// Writes the test Maildir (Python's email package) at folder; returns folder.
inline std::string MakeMaildir(const std::string& folder)
{
    const std::string script = std::string(KVL_TEST_FIXTURES) + "/tools/mail/make_maildir.py";
    EXPECT_EQ(std::system(("python3 '" + script + "' '" + folder + "'").c_str()), 0);
    return folder;
}

class OpenedShell : public IShell {
public:
    bool OpenUrl(const std::string& target) override
    {
        opened.push_back(target);
        return true;
    }
    bool ShowInFolder(const std::string&) override { return false; }
    bool ShowProperties(const std::string&) override { return false; }
    bool RunElevated(const std::string&, const std::string&) override { return false; }
    std::vector<std::string> opened;
};

} // namespace kvl::test
