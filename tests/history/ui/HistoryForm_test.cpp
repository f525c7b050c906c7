// The History window: its messages, captions, the 1 MB question, sorting,
// pruning, restoring through the window and the busy state; and the main
// window showing a reopened scan.
#include "TestSupport.h"
#include "app/HistoryActions.h"
#include "app/MainWindow.h"
#include "app/ResultPage.h"
#include "history/ui/HistoryForm.h"
#include "results/DeletedBookmarkRecord.h"
#include "results/RemovalFolder.h"
#include "widgets/PictureButtonWidget.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace kvl {
namespace {

using test::DialogsScope;
using test::TempDir;

// A file log of one same-content group, padded to exactly size bytes.
std::string FileLog(const std::string& folder, size_t size)
{
    // The header declares one group of two units, and the DETAILS name group 0 after a.txt with
    // both of its files at 3 bytes each.
    std::string text = "[BASIC]\r\nScan Object=1\r\nScan Case=3\r\nGroup Count=1\r\nUnit Count=2\r\n[DETAILS]\r\n"
                       "Group0Name=" +
                       folder + "a.txt\r\nGroup0Num=2\r\nGroup0GroupID=1\r\n";
    // The file's index in the key comes from the first letter of its name: 0 for a.txt and 1 for
    // b.txt.
    for (const char* name : {"a.txt", "b.txt"})
        text += std::string("Group0_File") + (name[0] == 'a' ? "0" : "1") + "_FilePath=" + folder + name + "\r\n" +
                "Group0_File" + (name[0] == 'a' ? "0" : "1") + "_FileSize=3\r\n";
    // The ";" and "\r\n" add 3 bytes, so the x's fill the rest; for a 300-byte text and a size of
    // 1048576 that is 1048273 x's, and 300 + 1 + 1048273 + 2 = 1048576. A size of 0 adds no
    // padding.
    if (text.size() < size)
        text += ";" + std::string(size - text.size() - 3, 'x') + "\r\n";
    return text;
}

// Gives the time secondsAgo seconds before now, at 10^9 DateTime units a second, as
// yyyymmddhhnnss; used as a log's name, a larger secondsAgo gives an earlier stamp.
std::string Stamp(int secondsAgo)
{
    return FormatDateTime("yyyymmddhhnnss", DateTimeNow() - secondsAgo * 1000000000LL);
}

// scope records every message box and hands out queued answers; logs is the folder the form reads;
// reopened and status record the reopen callback.
struct HistoryFixture : ::testing::Test {
    DialogsScope scope;
    TempDir logs;
    int reopened = 0;
    std::string status;
    std::unique_ptr<THistoryForm> form;

    void Open()
    {
        // Each Open replaces the previous form, so logs written after one Open are listed by the
        // next.
        form = std::make_unique<THistoryForm>(logs.Path(), [this](ReopenedScan& scan) {
            ++reopened;
            status = scan.statusText;
        });
        form->show();
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> out;
        // Collects the text of every box shown so far, in order, so a test can compare the whole
        // sequence.
        for (const auto& box : scope.dialogs.boxes)
            out.push_back(box.text);
        return out;
    }
};

TEST_F(HistoryFixture, ReadAsksOnlyAboveOneMegabyte)
{
    Open();
    // With no scan chosen, Read shows only the error and does nothing else.
    form->BtnReadClick();
    EXPECT_EQ(Texts(), std::vector<std::string>{"Please choose the log file to read."});
    EXPECT_EQ(scope.dialogs.boxes[0].caption, "Error");

    // The two sizes sit on either side of the limit: exactly 1048576 bytes, and one byte more.
    logs.Write(Stamp(60) + ".log", FileLog(logs.Path(), 1048576));
    logs.Write(Stamp(120) + ".log", FileLog(logs.Path(), 1048577));
    Open();
    ASSERT_EQ(form->lstvScan->topLevelItemCount(), 2);
    // The larger (older) one first: No leaves everything as it was.
    scope.dialogs.boxes.clear();
    // The queued No answers the Confirm box, so the read never starts.
    scope.dialogs.answers = {MsgResult::No};
    form->lstvScan->setCurrentItem(form->lstvScan->topLevelItem(0));
    form->BtnReadClick();
    ASSERT_EQ(scope.dialogs.boxes.size(), 1u);
    EXPECT_EQ(scope.dialogs.boxes[0].caption, "Confirm");
    EXPECT_FALSE(form->Busy());
    EXPECT_EQ(reopened, 0);
    // Exactly 1 MB: read without a question; the window closes after.
    scope.dialogs.boxes.clear();
    form->lstvScan->setCurrentItem(form->lstvScan->topLevelItem(1));
    form->BtnReadClick();
    // The read runs as a task, so the test waits for it before checking the callback and the
    // window.
    form->WaitForTask();
    EXPECT_TRUE(scope.dialogs.boxes.empty());
    EXPECT_EQ(reopened, 1);
    // The text counts the log's one group and two files.
    EXPECT_EQ(status, "1 duplicate groups found where 2 Files are contained within.");
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->Busy());
}

TEST_F(HistoryFixture, CaptionsAndRefusals)
{
    // A size of 0 leaves the log unpadded.
    logs.Write(Stamp(5) + ".log", FileLog(logs.Path(), 0));
    TempDir removed;
    const std::string folder = removed.Mkdir("20250310_1");
    {
        RemovalRecord record;
        ASSERT_TRUE(record.Open(folder, DateTimeNow()));
        // The record names a.txt in the logs folder as the file's original place, and its copy
        // holds "abc".
        ASSERT_TRUE(record.Add(logs.Path() + "a.txt", removed.Write("20250310_1/a.txt", "abc")));
        ASSERT_TRUE(record.Close());
    }
    // Registering the folder gives the Remove tab's index the single row checked below.
    ASSERT_TRUE(RecordRemovalFolder(1, folder, logs.Path()));
    Open();
    // Delete with nothing ticked on the scan tab: nothing at all.
    form->BtnDeleteClick();
    EXPECT_TRUE(scope.dialogs.boxes.empty());

    // Read's caption and enabled state follow the current tab: Resume and disabled on Bookmark,
    // Read and enabled on Remove.
    form->pgcHistory->setCurrentWidget(form->tabBookmark);
    EXPECT_EQ(form->BtnRead->text(), "&Resume");
    EXPECT_FALSE(form->BtnRead->isEnabled());
    form->pgcHistory->setCurrentWidget(form->tabRemove);
    EXPECT_EQ(form->BtnRead->text(), "&Read");
    EXPECT_TRUE(form->BtnRead->isEnabled());
    ASSERT_EQ(form->lstvRemove->topLevelItemCount(), 1);

    // Log File: other extensions are refused, capitals are not.
    form->edtFile->setText(QString::fromStdString(logs.Write("record.txt", "")));
    form->BtnReadClick();
    EXPECT_EQ(Texts(), std::vector<std::string>{"The log file error."});
    // An upper-case .INI copy of the record is accepted: the list switches to mode 1, Delete
    // becomes Resume, and the file's 3 bytes show as "3 B".
    const std::string capitals = logs.Write("COPY.INI", test::ReadFile(folder + "FileRemove.ini"));
    form->edtFile->setText(QString::fromStdString(capitals));
    form->BtnReadClick();
    EXPECT_EQ(form->RemoveViewMode, 1);
    EXPECT_EQ(form->BtnDelete->text(), "&Resume");
    ASSERT_EQ(form->lstvRemove->topLevelItemCount(), 1);
    EXPECT_EQ(form->lstvRemove->topLevelItem(0)->text(3), "3 B");
    // Resume with no file chosen only asks for a choice.
    form->BtnDeleteClick();
    EXPECT_EQ(Texts().back(), "Please choose the file to resume.");
    // Find returns the list to the index, mode 0, and restores the Delete caption.
    form->BtnFindClick();
    EXPECT_EQ(form->BtnDelete->text(), "&Delete");
    EXPECT_EQ(form->RemoveViewMode, 0);

    // Double click on an index row reads its record; Resume puts the file back.
    form->lstvRemove->setCurrentItem(form->lstvRemove->topLevelItem(0));
    form->lstvRemoveDblClick();
    EXPECT_EQ(form->edtFile->text().toStdString(), folder + "FileRemove.ini");
    ASSERT_EQ(form->RemoveViewMode, 1);
    // Selecting every file and resuming puts "abc" back at a.txt. Column 3 becomes Status and
    // reads Succeeded, and unlike a scan read the window stays open.
    form->chkSelectAllFile->click();
    form->BtnDeleteClick();
    form->WaitForTask();
    EXPECT_EQ(form->lstvRemove->headerItem()->text(3), "Status");
    EXPECT_EQ(form->lstvRemove->topLevelItem(0)->text(3), "Succeeded");
    EXPECT_EQ(test::ReadFile(logs.Path() + "a.txt"), "abc");
    EXPECT_TRUE(form->isVisible());

    // While busy the window will not close.
    form->panRight->setEnabled(false);
    form->close();
    EXPECT_EQ(Texts().back(), "Data is being read, can not out!");
    EXPECT_TRUE(form->isVisible());
    form->panRight->setEnabled(true);
}

TEST_F(HistoryFixture, SortingKeepsEachBookmarksId)
{
    for (const char* name : {"c", "a", "b"})
        ASSERT_TRUE(RecordDeletedBookmark(6, name, "http://x/", logs.Path()));
    Open();
    form->pgcHistory->setCurrentWidget(form->tabBookmark);
    QTreeWidget* list = form->lstvBookmark;
    // Sorting on column 3 puts "a" first; column 0 then reads 1, while column 5 keeps 2, the place
    // "a" was recorded in.
    form->lstvScanColumnClick(list, 3); // "Bookmark name"
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(list->topLevelItem(0)->text(3), "a");
    EXPECT_EQ(list->topLevelItem(0)->text(0), "1");
    EXPECT_EQ(list->topLevelItem(0)->text(5), "2");
    list->topLevelItem(0)->setCheckState(0, Qt::Checked);
    // After the checked "a" is deleted, the remaining rows come back in recorded order, c then b,
    // not sorted by name.
    form->BtnDeleteClick();
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(3), "c");
    EXPECT_EQ(list->topLevelItem(1)->text(3), "b");
    form->BtnDeleteClick();
    EXPECT_EQ(Texts().back(), "Please choose the bookmark to delete.");
}

TEST(HistoryMainWindow, AReopenedScanShowsOnTheResultPage)
{
    TDeleteDuplicatesForm form;
    form.FormShow();
    EXPECT_TRUE(form.onHistory); // the "History  " menu entry opens the window
    TempDir files;
    // The unpadded log with Scan Case=3 leads to ScanCase 2 and the rbScanFileBye choice.
    ReopenedScan scan = ReopenScanLogText(FileLog(files.Path(), 0));
    ShowReopenedScan(form, scan);
    EXPECT_EQ(form.State().ScanObject, soBasic);
    EXPECT_EQ(form.State().ScanCase, 2);
    EXPECT_TRUE(form.findChild<QRadioButton*>("rbScanFileBye")->isChecked());
    // The one group of two files gives three result rows.
    EXPECT_EQ(form.State().ResultRows.size(), 3u);
    EXPECT_EQ(form.pages->currentIndex(), int(piResult));
    EXPECT_EQ(form.resultPage->labStatus->text().toStdString(),
              "1 duplicate groups found where 2 Files are contained within.");
    EXPECT_TRUE(form.ScanNowButton->isHidden());

    // A log of contacts: the Outlook tool with the contacts chosen.
    ReopenedScan contacts = ReopenScanLogText("[BASIC]\nScan Object=201\nScan Case=1\n[DETAILS]\n"
                                              "Group0FirstName=A\nGroup0Num=1\nGroup0_Contact0_FirstName=A\n");
    ShowReopenedScan(form, contacts);
    EXPECT_EQ(form.State().ScanObject, soOutlook);
    EXPECT_EQ(form.State().ScanCase, 7);
    EXPECT_TRUE(form.findChild<QRadioButton*>("rbLinkman")->isChecked());
    EXPECT_EQ(form.State().ResultRows.size(), 2u);
}

} // namespace
} // namespace kvl
