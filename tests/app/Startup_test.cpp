/*
 * Tests the start-up helpers: handing the start over to an elevated copy, consuming the one-time
 * setup flag, reading version text from built programs, and the single-instance lock. A fake host
 * supplies a chosen Windows major version and a registry store kept in an ini file in a temporary
 * folder. It records elevated starts instead of launching anything. Each test, and each table
 * case, makes its own folder, so registry values never carry over from one check to the next.
 */
#include "app/Startup.h"
#include "platform/SingleInstance.h"
#include "platform/VersionInfo.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace kvl {
namespace {

// A Windows host with a chosen version; records elevated starts.
class FakeWindowsHost : public IPlatformHost {
public:
    FakeWindowsHost(int major, const std::string& registryFile) : major_(major), registry_(registryFile) { }
    int WindowsMajorVersion() const override { return major_; }
    RegistryStore& Registry() override { return registry_; }
    // Records "path|folder" and reports success, so the hand-over counts as launched without
    // starting a process.
    bool RunElevated(const std::string& path, const std::string& folder) override
    {
        elevated.push_back(path + "|" + folder);
        return true;
    }
    std::vector<std::string> elevated;

private:
    int major_;
    RegistryStore registry_;
};

// Key names match without regard to case: SkippedCases writes "setup" under SOFTWARE\\Kelvane and
// finds it again under Software\\Kelvane.
const char* kPolicies = "Software\\microsoft\\Windows\\CurrentVersion\\Policies\\System";

TEST(ElevatedHandOver, TwoStartsUnderUacHandOverOnce)
{
    test::TempDir dir;
    FakeWindowsHost host(6, dir.Path() + "registry.ini");
    host.Registry().WriteString(kHklm, kPolicies, "EnableLUA", "1");

    // With version 6 and EnableLUA "1", the first call starts the elevated copy with an empty
    // folder and writes "vista" = "1" under the current user's key.
    EXPECT_TRUE(HandOverToElevatedCopy(host, "/opt/kelvane/Kelvane"));
    EXPECT_EQ(host.elevated, std::vector<std::string>{"/opt/kelvane/Kelvane|"});
    EXPECT_EQ(host.Registry().ReadString(kHkcu, "Software\\Kelvane", "vista"), "1");

    // The elevated copy clears the flag and runs.
    EXPECT_FALSE(HandOverToElevatedCopy(host, "/opt/kelvane/Kelvane"));
    // The second call finds "vista", so there is no second launch. The flag is left as an empty
    // string, not removed, which is why this compares with "" while SkippedCases expects no value
    // at all.
    EXPECT_EQ(host.elevated.size(), 1u);
    EXPECT_EQ(host.Registry().ReadString(kHkcu, "Software\\Kelvane", "vista"), "");
}

TEST(ElevatedHandOver, SkippedCases)
{
    const struct {
        const char* name;
        int major;
        const char* enableLua; // nullptr: no value
        const char* setup;     // nullptr: no value
    } cases[] = {
        {"Linux", 0, "1", nullptr},       {"XP", 5, "1", "1"},
        {"UAC off", 6, "0", nullptr},     {"no policy", 6, nullptr, nullptr},
        {"just installed", 10, "1", "1"},
    };
    // Worked cases: "XP" (major 5, setup "1") skips the hand-over and keeps setup, so setupLeft
    // must be true. "just installed" (major 10, setup "1") also skips, but its setup value is
    // gone.
    for (const auto& c : cases) {
        test::TempDir dir;
        FakeWindowsHost host(c.major, dir.Path() + "registry.ini");
        if (c.enableLua)
            host.Registry().WriteString(kHklm, kPolicies, "EnableLUA", c.enableLua);
        if (c.setup)
            host.Registry().WriteString(kHkcu, "SOFTWARE\\Kelvane", "setup", c.setup);
        EXPECT_FALSE(HandOverToElevatedCopy(host, "/k")) << c.name;
        EXPECT_TRUE(host.elevated.empty()) << c.name;
        EXPECT_FALSE(host.Registry().ReadString(kHkcu, "Software\\Kelvane", "vista").has_value()) << c.name;
        // Below version 6 nothing is touched; from 6 on "setup" is always deleted.
        bool setupLeft = host.Registry().ReadString(kHkcu, "Software\\Kelvane", "setup").has_value();
        EXPECT_EQ(setupLeft, c.major < 6 && c.setup != nullptr) << c.name;
    }
}

// TakeSetupFlag is true only when the stored value was "1", and it deletes the value whatever it
// held.
TEST(TakeSetupFlag, DeletesTheValueWhateverItHeld)
{
    test::TempDir dir;
    RegistryStore registry(dir.Path() + "registry.ini");
    EXPECT_FALSE(TakeSetupFlag(registry));
    registry.WriteString(kHkcu, "SOFTWARE\\Kelvane", "setup", "0");
    EXPECT_FALSE(TakeSetupFlag(registry));
    EXPECT_FALSE(registry.ReadString(kHkcu, "software\\kelvane", "setup").has_value());
    registry.WriteString(kHkcu, "SOFTWARE\\Kelvane", "setup", "1");
    EXPECT_TRUE(TakeSetupFlag(registry));
    // The value was deleted by the call before, so a second take finds nothing and returns false.
    EXPECT_FALSE(TakeSetupFlag(registry));
}

TEST(FileVersionText, ReadsOurProgramsAndNothingElse)
{
    const std::string bin = KVL_BINARY_DIR "/src/";
    for (const char* program : {"Kelvane", "kvlUpdate", "kelvane-scan"})
        EXPECT_EQ(FileVersionText(bin + program), KELVANE_VERSION_TEXT) << program;
    test::TempDir dir;
    EXPECT_EQ(FileVersionText(dir.Path() + "missing"), "");
    EXPECT_EQ(FileVersionText(dir.Write("text.txt", "FileVersion=1.2.3.4")), "");
    EXPECT_EQ(FileVersionText("/bin/sh"), "");
    // A damaged header must not be trusted.
    std::string elf = test::ReadFile(bin + "kvlUpdate");
    // Keeping only the first 200 bytes gives a header that names the right format but breaks off
    // inside the file.
    elf.resize(200);
    EXPECT_EQ(FileVersionText(dir.Write("cut", elf)), "");
    EXPECT_EQ(ShortVersionLabel("2.5.4.170"), "v2.5");
    EXPECT_EQ(ShortVersionLabel(""), "v");
}

TEST(SingleInstance, SecondHolderIsRefusedUntilTheFirstEnds)
{
    test::TempDir dir;
    // The lock then lives under the temporary folder, as the start-up window test finds it in
    // XDG_RUNTIME_DIR.
    setenv("XDG_RUNTIME_DIR", dir.Path().c_str(), 1);
    {
        SingleInstance first("KelvaneTest");
        ASSERT_TRUE(first.TryAcquire());
        SingleInstance second("KelvaneTest");
        EXPECT_FALSE(second.TryAcquire());
    }
    SingleInstance third("KelvaneTest");
    EXPECT_TRUE(third.TryAcquire());
    unsetenv("XDG_RUNTIME_DIR");
}

} // namespace
} // namespace kvl
