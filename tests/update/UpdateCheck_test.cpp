/*
 * Runs UpdateCheck against the test server with a view and an updater starter that only record
 * calls. The fixture offers a compressed updater package whose MD5 is of the uncompressed updater
 * and whose signature is of the compressed bytes. Tests cover the version comparison in
 * ReadUpdateInfo, the boxes and outcome of CheckForUpdates when up to date, when the server fails
 * and after Yes or No, and that a package failing any check leaves the installed updater alone.
 */
#include "update/UpdateCheck.h"

#include "TestSupport.h"
#include "update/TestHttpServer.h"
#include "update/UpdateFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kvl {
namespace {

class RecordingView : public ILiveUpdateView {
public:
    // Counts each showing and tracks whether the view is still open.
    void ShowChecking() override { ++shown, visible = true; }
    void CloseChecking() override { visible = false; }
    int shown = 0;
    bool visible = false;
};

class RecordingStarter : public IUpdaterStarter {
public:
    // Records the path and reports success without starting anything.
    bool StartUpdater(const std::string& program, const std::string&) override
    {
        started.push_back(program);
        return true;
    }
    std::vector<std::string> started;
};

// A program folder with an installed updater, a test key beside it and a
// server offering versions and an updater package.
class UpdateCheckTest : public ::testing::Test {
protected:
    UpdateCheckTest()
    {
        // The test key beside the program is what the check trusts.
        dir.Write(kPublicKeyFileName, signer.PublicKeyHex());
        dir.Write("kvlUpdate", "old updater");
        package = test::Compressed(newUpdater);
        server.Set("up/kvlUpdate.pkg", {200, QByteArray::fromStdString(package)});
    }
    // The updater offered is the signed package unless the test gives another.
    void Offer(const std::string& softver, const std::string& upver)
    {
        // MD5 of the uncompressed updater, signature of the compressed package, which is looked
        // for under up/.
        Offer(softver, upver, {upver, Md5Hex(newUpdater), server.Url("up/"), "kvlUpdate.pkg", signer.Sign(package)});
    }
    void Offer(const std::string& softver, const std::string& upver, test::Offer up)
    {
        up.version = upver;
        // Only a version is offered for the main program.
        server.Set("Update.xml", {200, QByteArray::fromStdString(test::UpdateXml({softver, "", "", "", ""}, up))});
    }
    // Installed versions; an empty string means not installed.
    UpdateCheck Check(std::string program = "2.0.0.0", std::string updater = "2.0.0.0")
    {
        return UpdateCheck({dir.Path(), server.Url("Update.xml"), program, updater}, view, starter);
    }

    test::TempDir dir;
    test::TestHttpServer server;
    test::TestSigner signer;
    test::DialogsScope dialogs;
    RecordingView view;
    RecordingStarter starter;
    const std::string newUpdater = "#!/bin/sh\necho new updater\n";
    std::string package;
};

TEST_F(UpdateCheckTest, ReadUpdateInfoComparesBothOffers)
{
    struct Case {
        std::string softver, upver, program, updater;
        int result;
    };
    for (const Case& c :
         {Case{"2.0.0.0", "2.0.0.0", "2.0.0.0", "2.0.0.0", 0},
          Case{"2.1.0.10", "2.0.0.0", "2.1.0.5", "2.0.0.0", kNewerProgram},
          Case{"2.0.0.0", "3.1.0.0", "2.0.0.0", "2.10.0.0", kNewerUpdater}, Case{"", "", "2.0.0.0", "2.0.0.0", 0},
          // Without an installed version nothing is compared.
          Case{"1.0.0.0", "1.0.0.0", "2.0.0.0", "", kNewerUpdater},
          Case{"1.0.0.0", "1.0.0.0", "", "", kNewerProgram + kNewerUpdater}}) {
        Offer(c.softver, c.upver);
        EXPECT_EQ(Check(c.program, c.updater).ReadUpdateInfo(), c.result) << c.softver << " " << c.upver;
    }
    // The downloaded description is kept in update/ under the program folder.
    EXPECT_EQ(test::ReadFile(dir.Path() + "update/Update.xml").find("<updateinformation>") != std::string::npos, true);
}

TEST_F(UpdateCheckTest, UpToDateSaysSoOnlyWhenAsked)
{
    Offer("2.0.0.0", "2.0.0.0");
    // Not asked for and nothing newer: no box and no checking view.
    EXPECT_EQ(Check().CheckForUpdates(false), CheckOutcome::KeepRunning);
    EXPECT_TRUE(dialogs.dialogs.boxes.empty());
    EXPECT_EQ(view.shown, 0);

    // Asked for, the checking view opens and closes again, and one box says there is nothing new.
    EXPECT_EQ(Check().CheckForUpdates(true), CheckOutcome::KeepRunning);
    ASSERT_EQ(dialogs.dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.dialogs.boxes[0].text,
              "There are no updates available at this time.\rYour Kelvane is up-to-date.");
    EXPECT_EQ(dialogs.dialogs.boxes[0].caption, "Kelvane");
    EXPECT_EQ(view.shown, 1);
    EXPECT_FALSE(view.visible);
}

TEST_F(UpdateCheckTest, AServerThatIsDownOrStallsEndsTheCheckQuietly)
{
    // 100 of 4000 announced bytes, then silence.
    server.Set("Update.xml", {200, QByteArray(4000, ' '), 100});
    for (std::string url : {test::TestHttpServer::DownUrl("Update.xml"), server.Url("Update.xml")}) {
        UpdateCheck check({dir.Path(), url, "1.0.0.0", "1.0.0.0"}, view, starter);
        check.Downloader().limits.stallMs = 1000;
        // Even when asked for, a failing server gives KeepRunning without a box.
        EXPECT_EQ(check.CheckForUpdates(true), CheckOutcome::KeepRunning);
    }
    EXPECT_TRUE(dialogs.dialogs.boxes.empty());
    EXPECT_FALSE(view.visible);
    EXPECT_TRUE(starter.started.empty());
    // A document that is no update description ends it the same way.
    server.Set("Update.xml", {200, "<html>busy</html>"});
    // A document with another root reads as -1.
    EXPECT_EQ(Check().ReadUpdateInfo(), -1);
}

TEST_F(UpdateCheckTest, ANewerUpdaterIsInstalledAndANewerProgramHandsOver)
{
    // An unusual mode, to see that installing keeps it.
    std::filesystem::permissions(dir.Path() + "kvlUpdate", std::filesystem::perms(0750));
    Offer("3.0.0.0", "3.0.0.0");
    dialogs.dialogs.answers = {MsgResult::Yes};
    // Yes ends the program so the updater can take over.
    EXPECT_EQ(Check().CheckForUpdates(false), CheckOutcome::EndProgram);
    ASSERT_EQ(dialogs.dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.dialogs.boxes[0].text, "A newer version of Kelvane is available, Kelvane will shut down to "
                                             "install the newer version.\rWould you like to update now?");
    EXPECT_EQ(dialogs.dialogs.boxes[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(test::ReadFile(dir.Path() + "kvlUpdate"), newUpdater);
    EXPECT_EQ(std::filesystem::status(dir.Path() + "kvlUpdate").permissions(), std::filesystem::perms(0750));
    // The package and the unpacked updater are gone from update/.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() + "update/kvlUpdate.pkg"));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() + "update/kvlUpdate"));
    ASSERT_EQ(starter.started.size(), 1u);
    EXPECT_EQ(starter.started[0], dir.Path() + "kvlUpdate");
    // The description is fetched three times in this run.
    EXPECT_EQ(server.Requests("Update.xml"), 3);
}

TEST_F(UpdateCheckTest, NoSaysNoAndAMissingUpdaterKeepsTheProgramRunning)
{
    Offer("3.0.0.0", "3.0.0.0");
    dialogs.dialogs.answers = {MsgResult::No};
    EXPECT_EQ(Check().CheckForUpdates(true), CheckOutcome::KeepRunning);
    // After No the installed updater is as it was.
    EXPECT_EQ(test::ReadFile(dir.Path() + "kvlUpdate"), "old updater");

    // No updater installed: the offer is taken as newer, installed, and the
    // third answer (2) keeps the program running.
    std::filesystem::remove(dir.Path() + "kvlUpdate");
    Offer("1.0.0.0", "1.0.0.0");
    dialogs.dialogs.answers = {MsgResult::Yes};
    EXPECT_EQ(Check("2.0.0.0", "").CheckForUpdates(false), CheckOutcome::KeepRunning);
    EXPECT_EQ(test::ReadFile(dir.Path() + "kvlUpdate"), newUpdater);
    // The new updater can be run by its owner.
    EXPECT_EQ(std::filesystem::status(dir.Path() + "kvlUpdate").permissions() & std::filesystem::perms::owner_exec,
              std::filesystem::perms::owner_exec);
    EXPECT_TRUE(starter.started.empty());
}

TEST_F(UpdateCheckTest, AnUntrustedUpdaterPackageInstallsNothing)
{
    test::TestSigner stranger;
    const std::string md5 = Md5Hex(newUpdater);
    const std::string sig = signer.Sign(package);
    // Half the package, then the connection closes.
    server.Set("up/cut.pkg", {200, QByteArray::fromStdString(package), int(package.size() / 2), true});
    server.Set("up/other.pkg", {200, QByteArray::fromStdString(test::Compressed("other"))});
    server.Set("up/bad.pkg", {200, "not a zlib stream"});
    std::filesystem::create_directories(dir.Path() + "escape");
    struct Case {
        const char* why;
        test::Offer up;
    };
    const std::string pos = server.Url("up/");
    // Each case must fail before the updater is replaced; an MD5 in capitals is refused as well,
    // so the hex must match as given.
    for (const Case& c :
         {Case{"unsigned", {"", md5, pos, "kvlUpdate.pkg", ""}},
          Case{"signed by another key", {"", md5, pos, "kvlUpdate.pkg", stranger.Sign(package)}},
          Case{"signature of other bytes", {"", md5, pos, "other.pkg", sig}},
          Case{"wrong MD5", {"", Md5Hex("x"), pos, "kvlUpdate.pkg", sig}},
          Case{"MD5 in capitals",
               {"", QByteArray::fromStdString(md5).toUpper().toStdString(), pos, "kvlUpdate.pkg", sig}},
          Case{"truncated", {"", md5, pos, "cut.pkg", sig}},
          Case{"damaged stream", {"", md5, pos, "bad.pkg", signer.Sign("not a zlib stream")}},
          Case{"path escaping", {"", md5, server.Url(""), "../escape/kvlUpdate.pkg", sig}},
          Case{"hidden name", {"", md5, pos, ".kvlUpdate.pkg", sig}}, Case{"no package", {"", md5, pos, "", sig}}}) {
        Offer("2.0.0.0", "3.0.0.0", c.up);
        dialogs.dialogs.answers = {MsgResult::Yes};
        EXPECT_EQ(Check().CheckForUpdates(true), CheckOutcome::KeepRunning) << c.why;
        EXPECT_EQ(test::ReadFile(dir.Path() + "kvlUpdate"), "old updater") << c.why;
        EXPECT_FALSE(view.visible) << c.why;
    }
    // The escaping name was refused before any request, so nothing was asked for at escape/ on the
    // server or written to escape/ in the folder.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() + "escape/kvlUpdate.pkg"));
    EXPECT_EQ(server.Requests("escape/kvlUpdate.pkg"), 0);
    EXPECT_TRUE(starter.started.empty());
}

} // namespace
} // namespace kvl
