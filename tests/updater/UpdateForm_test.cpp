/*
 * Runs the updater window TfrmUpdate against the test server and a temporary program folder.
 * Showing the form starts a run that fetches the description, downloads and checks the main
 * program's package, asks before replacing it, stops the running copy and offers to start the new
 * one; the window closes when the run ends. Tests read the boxes shown, the program file left
 * behind and the rows of the download list, and each failure must show one message, chosen by the
 * failing step, and keep the old program.
 */
#include "updater/UpdateForm.h"

#include "TestSupport.h"
#include "update/PackageSignature.h"
#include "update/ProcessControl.h"
#include "update/TestHttpServer.h"
#include "update/UpdateFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace kvl {
namespace {

namespace fs = std::filesystem;

// Serves events until pred holds or ms pass.
template <typename Pred>
bool WaitFor(Pred pred, int ms = 10000)
{
    // Events run in slices of at most 20 ms, so the sockets and timers of the form and the server
    // keep working while this waits.
    QElapsedTimer timer;
    timer.start();
    while (!pred() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Checked once more, so a condition met at the deadline still counts.
    return pred();
}

// A program folder with an old main program, the updater's test key, and a
// server offering a newer main program: a script that leaves a mark when run.
class UpdaterTest : public ::testing::Test {
protected:
    UpdaterTest()
    {
        // The updater trusts the test key written beside the program.
        dir.Write(kPublicKeyFileName, signer.PublicKeyHex());
        dir.Write("Kelvane", oldProgram);
        fs::permissions(dir.Path() + "Kelvane", fs::perms(0755));
        package = test::Compressed(newProgram);
        server.Set("soft/Kelvane.pkg", {200, QByteArray::fromStdString(package)});
        // Only the main program is offered; the updater fields stay empty.
        Offer({"3.0.0.0", Md5Hex(newProgram), server.Url("soft/"), "Kelvane.pkg", signer.Sign(package)});
    }
    void Offer(const test::Offer& soft)
    {
        xml = test::UpdateXml(soft, {});
        server.Set("Update.xml", {200, QByteArray::fromStdString(xml)});
    }
    // Shows the window (which starts the run) and waits until it has closed.
    void RunUpdater(TfrmUpdate& form)
    {
        // Showing starts the run; waits up to 10 seconds for the window to close.
        form.show();
        ASSERT_TRUE(WaitFor([&] { return !form.isVisible(); }));
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const auto& box : dialogs.dialogs.boxes)
            texts.push_back(box.text);
        return texts;
    }
    std::string Cell(TfrmUpdate& form, int row, int column)
    {
        QTreeWidgetItem* item = form.lstvFile->topLevelItem(row);
        return item ? item->text(column).toStdString() : std::string("<none>");
    }

    test::TempDir dir;
    test::TestHttpServer server;
    test::TestSigner signer;
    test::DialogsScope dialogs;
    const std::string oldProgram = "#!/bin/sh\nexit 0\n";
    const std::string newProgram = "#!/bin/sh\necho started > started.mark\n";
    std::string package, xml;
};

TEST_F(UpdaterTest, ANewerProgramReplacesTheRunningOneAndStarts)
{
    // The old program is running from this folder.
    fs::remove(dir.Path() + "Kelvane");
    // The running program is a copy of sleep under the program's name.
    fs::copy_file("/bin/sleep", dir.Path() + "Kelvane");
    pid_t running = ::fork();
    if (running == 0) {
        ::execl((dir.Path() + "Kelvane").c_str(), "Kelvane", "60", nullptr);
        ::_exit(127);
    }
    ASSERT_TRUE(WaitFor([&] { return IsProcessRunning(dir.Path() + "Kelvane"); }));
    const auto mode = fs::status(dir.Path() + "Kelvane").permissions();

    // Yes to the update, then Yes to starting the new program.
    dialogs.dialogs.answers = {MsgResult::Yes, MsgResult::Yes};
    TfrmUpdate form({dir.Path(), server.Url("Update.xml")});
    RunUpdater(form);

    EXPECT_EQ(Texts(), (std::vector<std::string>{"To update you identified?",
                                                 "OK, Update Completed!\rClick Yes Button to run now?"}));
    int status = 0;
    ASSERT_EQ(::waitpid(running, &status, 0), running);
    // The running copy was ended by a signal before the file was replaced.
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(test::ReadFile(dir.Path() + "Kelvane"), newProgram);
    // The new file keeps the mode of the one it replaced.
    EXPECT_EQ(fs::status(dir.Path() + "Kelvane").permissions(), mode);
    // The new program ran and left its mark in the program folder.
    EXPECT_TRUE(WaitFor([&] { return fs::exists(dir.Path() + "started.mark"); }));
    EXPECT_FALSE(fs::exists(dir.Path() + "update/Kelvane.pkg"));
    EXPECT_FALSE(fs::exists(dir.Path() + "update/kvl"));
    // One row per download, each with its own byte count.
    ASSERT_EQ(form.lstvFile->topLevelItemCount(), 2);
    EXPECT_EQ(Cell(form, 0, 0), "Update.xml");
    EXPECT_EQ(Cell(form, 0, 1), TfrmUpdate::DownloadCountText(int64_t(xml.size())).toStdString());
    EXPECT_EQ(Cell(form, 1, 0), "Kelvane.pkg");
    EXPECT_EQ(Cell(form, 1, 1), TfrmUpdate::DownloadCountText(int64_t(package.size())).toStdString());
    EXPECT_TRUE(form.btnUpdate->isEnabled());
}

TEST_F(UpdaterTest, CountsShowBytesBelowAKilobyte)
{
    EXPECT_EQ(TfrmUpdate::DownloadCountText(0), "0 B");
    // Bytes below 1024; from there whole kilobytes rounded down, so 1536 shows 1 KB.
    EXPECT_EQ(TfrmUpdate::DownloadCountText(1023), "1023 B");
    EXPECT_EQ(TfrmUpdate::DownloadCountText(1024), "1 KB");
    EXPECT_EQ(TfrmUpdate::DownloadCountText(1536), "1 KB");
    // 5 << 30 bytes is 5242880 KB; no larger unit is used.
    EXPECT_EQ(TfrmUpdate::DownloadCountText(5LL << 30), "5242880 KB");
}

TEST_F(UpdaterTest, AnythingUntrustedOrMissingReplacesNothing)
{
    test::TestSigner stranger;
    const std::string md5 = Md5Hex(newProgram);
    const std::string sig = signer.Sign(package);
    const std::string pos = server.Url("soft/");
    server.Set("soft/cut.pkg", {200, QByteArray::fromStdString(package), int(package.size() / 2), true});
    server.Set("soft/bad.pkg", {200, "not a zlib stream"});
    struct Case {
        const char* why;
        std::string xml;
        const char* message;
    };
    auto offer = [](test::Offer soft) { return test::UpdateXml(soft, {}); };
    // A bad signature, MD5 or stream gives the download failure, a short or missing package the
    // file access failure, and an unreadable description or refused file name the document
    // failure. That box is the only one, so the update question is never asked.
    for (const Case& c :
         {Case{"unsigned", offer({"", md5, pos, "Kelvane.pkg", ""}), "Download upgrade failure!"},
          Case{"wrongly signed", offer({"", md5, pos, "Kelvane.pkg", stranger.Sign(package)}),
               "Download upgrade failure!"},
          Case{"wrong MD5", offer({"", Md5Hex("x"), pos, "Kelvane.pkg", sig}), "Download upgrade failure!"},
          Case{"damaged stream", offer({"", md5, pos, "bad.pkg", signer.Sign("not a zlib stream")}),
               "Download upgrade failure!"},
          Case{"truncated", offer({"", md5, pos, "cut.pkg", sig}), "Access to the upgrade file failure!"},
          Case{"missing package", offer({"", md5, pos, "gone.pkg", sig}), "Access to the upgrade file failure!"},
          Case{"path escaping", offer({"", md5, server.Url(""), "../Kelvane.pkg", sig}), "Read the document failed!"},
          Case{"no softfile", offer({"", md5, pos, "", sig}), "Read the document failed!"},
          Case{"not XML", "<updateinformation><softfile>", "Read the document failed!"}}) {
        server.Set("Update.xml", {200, QByteArray::fromStdString(c.xml)});
        dialogs.dialogs.boxes.clear();
        // Yes for any question that might come.
        dialogs.dialogs.answers = {MsgResult::Yes, MsgResult::Yes};
        TfrmUpdate form({dir.Path(), server.Url("Update.xml")});
        RunUpdater(form);
        EXPECT_EQ(Texts(), std::vector<std::string>{c.message}) << c.why;
        EXPECT_EQ(test::ReadFile(dir.Path() + "Kelvane"), oldProgram) << c.why;
        EXPECT_FALSE(fs::exists(dir.Path() + "Kelvane.pkg")) << c.why;
    }
    // A name escaping its folder would reach Kelvane.pkg at the server root, which is never
    // requested.
    EXPECT_EQ(server.Requests("Kelvane.pkg"), 0);
}

TEST_F(UpdaterTest, NoOrAServerDownLeavesTheProgramAlone)
{
    dialogs.dialogs.answers = {MsgResult::No};
    {
        // Own scope, so this form is gone before the next one is made.
        TfrmUpdate form({dir.Path(), server.Url("Update.xml")});
        RunUpdater(form);
    }
    // No ends the run with nothing replaced.
    EXPECT_EQ(Texts(), std::vector<std::string>{"To update you identified?"});
    EXPECT_EQ(test::ReadFile(dir.Path() + "Kelvane"), oldProgram);

    dialogs.dialogs.boxes.clear();
    TfrmUpdate form({dir.Path(), test::TestHttpServer::DownUrl("Update.xml")});
    RunUpdater(form);
    EXPECT_EQ(Texts(), std::vector<std::string>{"Connects to the server failure!"});
    // The connection failure shows as an error box.
    EXPECT_EQ(dialogs.dialogs.boxes[0].kind, MsgKind::Error);
}

TEST_F(UpdaterTest, AnInstalledCopyIsLeftToThePackageManager)
{
    // bin/ beside share/applications/ with the desktop entry: what cmake --install makes.
    dir.Write("prefix/share/applications/org.kelvane.Kelvane.desktop", "[Desktop Entry]\n");
    dir.Write("prefix/bin/Kelvane", oldProgram);
    // prefix/bin/ lies beside share/applications with a desktop entry, and the updater refuses
    // this folder.
    TfrmUpdate form({dir.Path() + "prefix/bin/", server.Url("Update.xml")});
    RunUpdater(form);
    EXPECT_EQ(Texts(), std::vector<std::string>{"Application upgrade failure!"});
    EXPECT_EQ(test::ReadFile(dir.Path() + "prefix/bin/Kelvane"), oldProgram);
    EXPECT_FALSE(fs::exists(dir.Path() + "prefix/bin/update"));
    // Refused before any request, and no update folder is made.
    EXPECT_EQ(server.Requests("Update.xml"), 0);
}

TEST_F(UpdaterTest, AStalledServerEndsTheRun)
{
    // Only 10 bytes of the package, then silence.
    server.Set("soft/Kelvane.pkg", {200, QByteArray::fromStdString(package), 10});
    TfrmUpdate form({dir.Path(), server.Url("Update.xml")});
    // So the stall ends the run after a second.
    form.Downloader().limits.stallMs = 1000;
    RunUpdater(form);
    EXPECT_EQ(Texts(), std::vector<std::string>{"Access to the upgrade file failure!"});
    EXPECT_EQ(test::ReadFile(dir.Path() + "Kelvane"), oldProgram);
}

TEST_F(UpdaterTest, ClosingDuringADownloadAsksAndOnYesEndsTheRun)
{
    const std::string big(200000, 'k');
    package = test::Compressed(big) + std::string(200000, '\0');
    // 2000-byte pieces every 20 ms: about 100 pieces, roughly two seconds.
    server.Set("soft/Kelvane.pkg", {200, QByteArray::fromStdString(package), -1, false, 2000});
    auto form = std::make_unique<TfrmUpdate>(UpdaterContext{dir.Path(), server.Url("Update.xml")});
    // Close twice while the package arrives: No lets it go on, Yes ends it.
    dialogs.dialogs.answers = {MsgResult::No, MsgResult::Yes};
    std::string countAtNo;
    QTimer watch;
    // Every 10 ms reads the byte count in the package row.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        std::string count = Cell(*form, 1, 1);
        // Waits until the count shows at least a kilobyte of the package.
        if (count.find("KB") == std::string::npos)
            return;
        if (countAtNo.empty()) {
            // The first close is answered No, and its count is kept.
            countAtNo = count;
            form->close();
        } else if (count != countAtNo && dialogs.dialogs.boxes.size() == 1) {
            form->close();
        }
    });
    watch.start(10);
    form->show();
    ASSERT_TRUE(WaitFor([&] { return !form->isVisible(); }));
    watch.stop();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"File not download Completed, Aborted?",
                                                 "File not download Completed, Aborted?"}));
    // Yes sets AbortRequested and the run stops.
    EXPECT_TRUE(form->AbortRequested);
    EXPECT_FALSE(form->Running());
    EXPECT_NE(Cell(*form, 1, 1), countAtNo); // the download went on after No
    EXPECT_EQ(test::ReadFile(dir.Path() + "Kelvane"), oldProgram);
    // Destroyed first; processEvents then runs any deletions still pending.
    form.reset();
    QCoreApplication::processEvents();
}

} // namespace
} // namespace kvl
