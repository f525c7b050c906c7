// Removal, export and the enlarged result window as a user drives them:
// a real scan of real files, the real buttons, answers from scripted dialogs.
#include "app/DeleteProcessPage.h"
#include "app/FinishPage.h"
#include "app/MainWindow.h"
#include "app/ResultPage.h"
#include "app/ZoomInWindow.h"
#include "platform/IniFile.h"
#include "platform/RemovalLock.h"
#include "results/EnvironmentScopes.h"
#include "results/ResultList.h"
#include "results/ui/DeletionOptionsWidget.h"
#include "results/ui/ResultListItemModel.h"
#include "widgets/PictureButtonWidget.h"

#include "TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <system_error>

namespace kvl {
namespace {

namespace fs = std::filesystem;

// symlink_status checks the link itself rather than its target, so a dangling symlink still counts
// as present and a file that is a link is judged by the link.
bool Exists(const std::string& path) { return fs::exists(fs::symlink_status(path)); }

// Each test gets a new main window. The home temp dir serves as both the settings and log paths
// and as the trash home, and the dialogs scope supplies scripted answers, folder picks and a
// record of every message box. Members are initialised in declaration order, so home must stay
// declared before paths and trashHome, which read home.Path().
class RemovalWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // FormShow runs before any test step, so each test starts from the window's initial page.
        form = std::make_unique<TDeleteDuplicatesForm>();
        form->FormShow();
    }
    // The window is destroyed here, before the member scopes and temp dirs are torn down, so it
    // never outlives the scripted dialogs or the paths it writes to.
    void TearDown() override { form.reset(); }

    // Two same-content groups: the newest copy of each is the one kept.
    void WriteGroups()
    {
        // Writes two groups with five files in all. keep1, copy1 and copy2 share a name and
        // content. keep2 and copy3 share content only, since "song copy.mp3" differs in name, so
        // only a same-byte scan pairs them. With two headers this gives the 7 result rows checked
        // later.
        keep1 = dir.Write("k/doc.txt", "first words");
        copy1 = dir.Write("c1/doc.txt", "first words");
        copy2 = dir.Write("c2/doc.txt", "first words");
        keep2 = dir.Write("k/song.mp3", "second words");
        copy3 = dir.Write("c3/song copy.mp3", "second words");
        // The kept files get the largest modified value in each group, which makes them the
        // newest. Select All therefore leaves them unticked and ticks the three copies.
        test::SetModified(keep1, 3000);
        test::SetModified(copy1, 2000);
        test::SetModified(copy2, 1000);
        test::SetModified(keep2, 3000);
        test::SetModified(copy3, 1000);
    }
    // Scans dir for same content and ticks "Select All Duplicates".
    void ScanAndSelectAll(int64_t ticked = 3)
    {
        // An ASSERT inside this void helper only returns from the helper, and the calling test
        // goes on. ticked defaults to 3, the copy count of WriteGroups.
        form->Drives().AddFolderNode(dir.Path());
        form->findChild<QRadioButton*>("rbScanFileBye")->click();
        form->ScanNowButton->click();
        ASSERT_EQ(form->pages->currentIndex(), piResult);
        form->resultPage->chkSelectAll->click();
        ASSERT_EQ(form->State().SelectedCount, ticked);
    }
    // One Finish row: the path in column 0, the status in column 1, and whether the status text is
    // drawn in the failure red. operator<< lets gtest print the rows when a comparison fails.
    struct Line {
        std::string caption, status;
        bool red;
        bool operator==(const Line&) const = default;
        friend std::ostream& operator<<(std::ostream& os, const Line& l)
        {
            return os << l.caption << " | " << l.status << (l.red ? " (red)" : "");
        }
    };
    // Index of the nth (from 0) member row that is ticked.
    size_t TickedRow(int nth)
    {
        // Header rows are skipped. Because of short-circuiting, nth is decremented only on a
        // ticked member. With ticked members at indexes 2 and 5, nth 1 returns 5. The result is
        // rows.size() when fewer than nth+1 rows are ticked.
        const auto& rows = form->State().ResultRows;
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].RowKind == rkMember && rows[i].Ticked && nth-- == 0)
                return i;
        return rows.size();
    }
    // The Finish rows, in path order (the walk decides the order of the groups).
    std::vector<Line> FinishLines()
    {
        // The status colour is compared with the same red that FailureLineRed looks for in the
        // failure label's style sheet.
        std::vector<Line> out;
        QTreeWidget* list = form->finishPage->lstvFinish;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = list->topLevelItem(i);
            out.push_back({item->text(0).toStdString(), item->text(1).toStdString(),
                           item->foreground(1).color() == QColor(0xD3, 0x2F, 0x2F)});
        }
        // The rows are sorted by caption so that the expectations do not depend on the order in
        // which the folder walk met the groups.
        std::sort(out.begin(), out.end(), [](const Line& a, const Line& b) { return a.caption < b.caption; });
        return out;
    }
    std::vector<std::string> ResultLines()
    {
        // The three summary labels, in order: files found and selected, files that succeeded,
        // files that failed.
        auto* p = form->finishPage;
        return {p->labFound->text().toStdString(), p->labSuccess->text().toStdString(),
                p->labFail->text().toStdString()};
    }
    bool FailureLineRed() { return form->finishPage->labFail->styleSheet().contains("#D32F2F"); }
    // Returns an empty string when no box has been shown yet.
    std::string LastBox() { return dialogs.dialogs.boxes.empty() ? "" : dialogs.dialogs.boxes.back().text; }

    test::TempDir home;
    test::PathsScope paths{home.Path(), home.Path()};
    test::TrashHomeScope trashHome{home.Path()};
    test::DialogsScope dialogs;
    // The folder that is scanned. It is separate from home, so the program's own files in home are
    // not scanned unless a test adds home itself.
    test::TempDir dir;
    std::string keep1, copy1, copy2, keep2, copy3;
    std::unique_ptr<TDeleteDuplicatesForm> form;
};

TEST_F(RemovalWindowTest, DeleteRemovesTheTickedCopiesWithEachOptionAndListsThemOnTheFinishPage)
{
    // Fields: the radio button's object name, the exact confirmation text, the status every Finish
    // row should show, and the verb used in the summary lines.
    struct Case {
        const char* button;
        const char* question;
        const char* status;
        const char* verb;
    };
    const Case cases[] = {
        {"rbRecycle",
         "The selected files will be moved to the recycle bin \rwhere you can recover the files if needed. "
         "\r\rAre you sure to proceed?",
         "Succeeded", "deleted"},
        {"rbDeleteDirectly", "The files will be permanently deleted and can not recovered!\r\rAre you sure to proceed?",
         "Succeeded", "deleted"},
        {"rbRemoveToFolder", "The files will will be removed to the appointed folder.\r\rAre you sure to proceed?",
         "succeeded", "removed"},
        {"rbPulverize",
         "The file or files will be permanently deleted and can not be recovered!\r\rAre you sure to continue?",
         "Succeeded", "deleted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Every case rebuilds the scan folder from scratch, because the previous case removed its
        // copies.
        fs::remove_all(dir.Path());
        fs::create_directories(dir.Path());
        WriteGroups();
        const std::string chosen = home.Mkdir(std::string("chosen-") + c.button);
        // The scripted folder pick answers the folder dialog that the remove-to-folder option
        // opens. The other options leave it unused.
        dialogs.dialogs.paths = {chosen};
        // FinishButtonClick returns the window to its starting state between cases, so each case
        // scans anew.
        form->FinishButtonClick();
        ScanAndSelectAll();
        form->resultPage->findChild<QRadioButton*>(c.button)->click();

        form->DeleteButton->click();

        // Only the first box is the confirmation. The boxes are cleared so that at(0) in the next
        // case is that case's own question.
        EXPECT_EQ(dialogs.dialogs.boxes.at(0).text, c.question);
        EXPECT_EQ(dialogs.dialogs.boxes.at(0).caption, "Kelvane - Delete Confirmation");
        dialogs.dialogs.boxes.clear();
        EXPECT_EQ(form->pages->currentIndex(), piFinish);
        EXPECT_FALSE(form->FinishButton->isHidden());
        EXPECT_EQ(FinishLines(),
                  (std::vector<Line>{{copy1, c.status, false}, {copy2, c.status, false}, {copy3, c.status, false}}));
        const std::string v = c.verb;
        // The selected-for word follows the verb. substr(0, 6) cuts "deleted" to "delete" and
        // "removed" to "remove" for the failure line.
        const std::string selectedFor = v == "removed" ? "removion" : "deletion";
        EXPECT_EQ(ResultLines(),
                  (std::vector<std::string>{"5 files have been found. 3 files were selected for " + selectedFor + ".",
                                            "3 files have been " + v + " successfully.",
                                            "Fail to " + v.substr(0, 6) + " 0 files."}));
        EXPECT_FALSE(FailureLineRed());
        for (const std::string& gone : {copy1, copy2, copy3})
            EXPECT_FALSE(Exists(gone)) << gone;
        EXPECT_TRUE(Exists(keep1) && Exists(keep2));
        // The rows stay as they were; the gauge went through every row.
        EXPECT_EQ(form->State().ResultRows.size(), 7u);
        EXPECT_EQ(form->deletePage->pbDelete->value(), 3);
        EXPECT_FALSE(form->State().Busy);
        // After the run the window is idle again, and both the option group and the Delete button
        // accept input.
        EXPECT_TRUE(form->resultPage->grpDeleteOption->isEnabled() && form->DeleteButton->isEnabled());

        // TrashOf returns a prefix that "files" and "info/" are appended to directly.
        const std::string trash = test::TrashHomeScope::TrashOf(home.Path());
        if (std::string(c.button) == "rbRecycle") {
            EXPECT_EQ(std::distance(fs::directory_iterator(trash + "files"), fs::directory_iterator()), 3);
            // In the trashinfo record the space in "song copy.mp3" is percent-encoded, so the Path
            // line reads "song%20copy.mp3".
            EXPECT_NE(test::ReadFile(trash + "info/song copy.mp3.trashinfo")
                          .find("Path=" + dir.Path() + "c3/song%20copy.mp3"),
                      std::string::npos);
        }
        if (std::string(c.button) == "rbRemoveToFolder") {
            // chosen/yyyymmdd_1/ with doc.txt and doc_1.txt, recorded in both records.
            std::string folder = chosen + FormatDateTime("yyyymmdd", DateTimeNow()) + "_1/";
            EXPECT_EQ(test::ReadFile(folder + "doc.txt"), "first words");
            EXPECT_EQ(test::ReadFile(folder + "doc_1.txt"), "first words");
            IniDocument record = IniDocument::Load(folder + "FileRemove.ini");
            EXPECT_EQ(record.ReadInteger("BASIC", "File Count", 0), 3);
            // The From_n/To_n pairs 1 to 3 are gathered into a map, so the check holds whatever
            // order the moves were recorded in.
            std::map<std::string, std::string> moves;
            for (int n = 1; n <= 3; ++n)
                moves[record.ReadString("File Information", "From_" + std::to_string(n), "")] =
                    record.ReadString("File Information", "To_" + std::to_string(n), "");
            EXPECT_EQ(moves, (std::map<std::string, std::string>{{copy1, folder + "doc.txt"},
                                                                 {copy2, folder + "doc_1.txt"},
                                                                 {copy3, folder + "song copy.mp3"}}));
            // The index under logs must name the new folder. Its Path1 entry contains ",1,"
            // followed by the folder path.
            IniDocument index = IniDocument::Load(home.Path() + "logs/FileRemoveLogs.ini");
            EXPECT_NE(index.ReadString("Path Information", "Path1", "").find(",1," + folder), std::string::npos);
            // The first choice becomes the default removal folder.
            EXPECT_EQ(IniDocument::Load(home.Path() + "custom.ini").ReadString("Settings", "Remove folder", ""),
                      chosen);
        }
    }
}

TEST_F(RemovalWindowTest, FailedAndProtectedRowsAreCountedAndTheFailureLineTurnsRed)
{
    WriteGroups();
    ScanAndSelectAll();
    // Since the scan: one copy became a folder, one vanished. Neither is the
    // file the scan saw, so both fail.
    fs::remove(copy2);
    fs::create_directories(copy2 + "/inside");
    fs::remove(copy3);
    form->resultPage->grpDeleteOption->rbDeleteDirectly->click();
    form->DeleteButton->click();
    // The failed rows are drawn red, and the succeeded one is not.
    EXPECT_EQ(FinishLines(),
              (std::vector<Line>{{copy1, "Succeeded", false}, {copy2, "Failed", true}, {copy3, "Failed", true}}));
    EXPECT_EQ(ResultLines()[2], "Fail to delete 2 files.");
    EXPECT_TRUE(FailureLineRed());
    EXPECT_TRUE(fs::is_directory(copy2 + "/inside"));
    // The failed row says why when pointed at.
    QTreeWidget* list = form->finishPage->lstvFinish;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = list->topLevelItem(i);
        const std::string path = item->text(0).toStdString();
        // Both cells of a failed row carry the same tooltip with the reason. A succeeded row has
        // an empty tooltip.
        const QString why = path == copy2 ? "no longer a regular file" : path == copy3 ? "gone since the scan" : "";
        EXPECT_EQ(item->toolTip(0), why);
        EXPECT_EQ(item->toolTip(1), why);
    }

    // Finish puts back the tool's zero texts in black.
    form->FinishButton->click();
    EXPECT_FALSE(FailureLineRed());
    // Finish also empties the Finish list.
    EXPECT_EQ(form->finishPage->lstvFinish->topLevelItemCount(), 0);
}

TEST_F(RemovalWindowTest, PulverizerLeavesTheProgramsOwnFilesProtected)
{
    // custom.ini beside the program and a newer copy of it: Select All ticks the program's own.
    const std::string settings = home.Write("custom.ini", "[Settings]\r\n");
    const std::string newer = dir.Write("x/custom.ini", "[Settings]\r\n");
    // The settings file is the older one. Select All keeps the newest copy, so it ticks the
    // program's own file.
    test::SetModified(settings, 1000);
    test::SetModified(newer, 2000);
    form->Drives().AddFolderNode(home.Path());
    form->Drives().AddFolderNode(dir.Path());
    form->findChild<QRadioButton*>("rbScanFileBye")->click();
    form->ScanNowButton->click();
    form->resultPage->chkSelectAll->click();
    form->resultPage->grpDeleteOption->rbPulverize->click();
    form->DeleteButton->click();
    // A protected row is not drawn red, yet it counts as a failure, and that turns the failure
    // line red.
    EXPECT_EQ(FinishLines(), (std::vector<Line>{{settings, "Protected", false}}));
    EXPECT_EQ(ResultLines()[2], "Fail to delete 1 files.");
    EXPECT_TRUE(FailureLineRed());
    EXPECT_EQ(test::ReadFile(settings), "[Settings]\r\n");
}

TEST_F(RemovalWindowTest, NothingTickedOrNoAnswerRemovesNothing)
{
    WriteGroups();
    ScanAndSelectAll();
    form->resultPage->chkSelectAll->click(); // unticks everything
    form->DeleteButton->click();
    // The warning comes before any confirmation, so exactly one box is shown.
    ASSERT_EQ(dialogs.dialogs.boxes.size(), 1u);
    EXPECT_EQ(LastBox(), "Please select the items you want to remove first!");
    EXPECT_EQ(dialogs.dialogs.boxes[0].kind, MsgKind::Warning);
    EXPECT_EQ(form->pages->currentIndex(), piResult);

    form->resultPage->chkSelectAll->click();
    // A No to the confirmation leaves everything as it was and stays on the Result page.
    dialogs.dialogs.answers = {MsgResult::No};
    form->DeleteButton->click();
    EXPECT_EQ(form->pages->currentIndex(), piResult);

    // A cancelled folder choice.
    form->resultPage->grpDeleteOption->rbRemoveToFolder->click();
    // No folder pick is scripted in this test.
    form->DeleteButton->click();
    EXPECT_EQ(form->pages->currentIndex(), piResult);
    for (const std::string& f : {copy1, copy2, copy3})
        EXPECT_TRUE(Exists(f));
    EXPECT_FALSE(form->State().Busy);
}

TEST_F(RemovalWindowTest, TickingAWholeGroupIsSaidInTheQuestionWithNoFirst)
{
    WriteGroups();
    ScanAndSelectAll();
    // Tick the kept file of the text group too: that group would be left empty.
    size_t kept = 0;
    // The row holding keep1 is found by path, because the position of the text group among the
    // rows depends on the walk.
    while (kept < form->State().ResultRows.size() && ResultRowPath(form->State(), kept) != keep1)
        ++kept;
    ASSERT_LT(kept, form->State().ResultRows.size());
    // The tick is set straight in the state, bypassing the UI toggle, so SelectedCount has to be
    // raised by hand to stay in step.
    form->State().ResultRows[kept].Ticked = true;
    ++form->State().SelectedCount;
    form->resultPage->grpDeleteOption->rbDeleteDirectly->click();
    dialogs.dialogs.answers = {MsgResult::No};
    form->DeleteButton->click();
    ASSERT_EQ(dialogs.dialogs.boxes.size(), 1u);
    // rfind with position 0 is a starts-with test. The rest of the box holds the usual
    // confirmation.
    EXPECT_EQ(LastBox().rfind("Every file of 1 group is selected: no copy of its files would be left.\r\r", 0), 0u)
        << LastBox();
    EXPECT_EQ(dialogs.dialogs.boxes[0].buttons, MsgButtons::YesNoNoFirst);
    for (const std::string& f : {keep1, copy1, copy2, copy3})
        EXPECT_TRUE(Exists(f));

    // Yes removes them all: the user asked for it.
    form->DeleteButton->click();
    EXPECT_FALSE(Exists(keep1));
    EXPECT_FALSE(Exists(copy1));
    // The kept file of the mp3 group was never ticked, so it stays.
    EXPECT_TRUE(Exists(keep2));
}

TEST_F(RemovalWindowTest, ASecondRemovalAtOnceIsRefusedWithItsReason)
{
    WriteGroups();
    ScanAndSelectAll();
    RemovalLock other; // another window or kelvane-scan removing
    // The fixture's window cannot take the lock while this one holds it.
    ASSERT_TRUE(other.TryLock());
    form->resultPage->grpDeleteOption->rbDeleteDirectly->click();
    form->DeleteButton->click();
    EXPECT_EQ(LastBox(), RemovalLock::BusyText());
    EXPECT_EQ(form->pages->currentIndex(), piResult);
    for (const std::string& f : {copy1, copy2, copy3})
        EXPECT_TRUE(Exists(f));
    other.Unlock();
    // Once the lock is released, the same click goes ahead and removes the copies.
    form->DeleteButton->click();
    EXPECT_FALSE(Exists(copy1));
}

TEST_F(RemovalWindowTest, StopOnTheDeleteProcessPageEndsTheRemovalBeforeTheNextRow)
{
    WriteGroups();
    ScanAndSelectAll();
    form->resultPage->grpDeleteOption->rbDeleteDirectly->click();
    TDeleteRunControl& run = form->deletePage->RunControl(form->State());
    // With a zero interval the run control calls onPump at every pump, which lets the callback act
    // at an exact row.
    run.SetPumpInterval(0);
    // One pump before each row; Stop comes at the pump of the first ticked row.
    const size_t first = TickedRow(0);
    const std::string removed = ResultRowPath(form->State(), first);
    int pageAtStop = -1;
    // Pump numbers carry on across runs, so the first pump seen is taken as the base. base + first
    // is then the pump of the row at index first.
    long base = -1;
    run.onPump = [&](long pump) {
        if (base < 0)
            base = pump;
        if (pump == base + long(first)) {
            // Records that the Delete Process page is showing while the removal runs.
            pageAtStop = form->pages->currentIndex();
            form->StopButton->click();
        }
    };
    form->DeleteButton->click();
    run.onPump = nullptr;
    EXPECT_EQ(pageAtStop, piDeleteProcess);
    EXPECT_EQ(form->State().RunState, rsStopDuringRemoval);
    EXPECT_EQ(form->pages->currentIndex(), piFinish);
    // The row in hand when Stop came is still finished. Only that copy is listed and removed.
    EXPECT_EQ(FinishLines(), (std::vector<Line>{{removed, "Succeeded", false}}));
    EXPECT_EQ(ResultLines()[0], "2 files have been found. 1 files were selected for deletion.");
    int left = 0;
    for (const std::string& f : {copy1, copy2, copy3})
        left += Exists(f);
    EXPECT_FALSE(Exists(removed));
    EXPECT_EQ(left, 2);

    // Stop before the first ticked row: back to the Result page, nothing removed;
    // the stop left over from then does not end the next removal at once.
    form->FinishButton->click();
    // One copy is gone, so Select All now ticks two.
    ScanAndSelectAll(2);
    form->resultPage->grpDeleteOption->rbDeleteDirectly->click();
    // The pump count goes on from the last run: stop at this run's first pump.
    bool stopped = false;
    run.onPump = [&](long) {
        if (!stopped) {
            stopped = true;
            form->StopButton->click();
        }
    };
    form->DeleteButton->click();
    // The callback is cleared after each run, so no later run calls into it.
    run.onPump = nullptr;
    // With nothing removed yet, the run goes back to the Result page instead of the Finish page.
    EXPECT_EQ(form->pages->currentIndex(), piResult);
    EXPECT_EQ(int(Exists(copy1)) + Exists(copy2) + Exists(copy3), 2);
    // This full run proves the earlier stop was not left pending.
    form->DeleteButton->click();
    EXPECT_EQ(form->pages->currentIndex(), piFinish);
    EXPECT_FALSE(Exists(copy1) || Exists(copy2) || Exists(copy3));
}

TEST_F(RemovalWindowTest, ExportWritesTheListInTheFormatOfTheChosenName)
{
    WriteGroups();
    ScanAndSelectAll();
    // The extension is matched regardless of case: "report.CSV" gives the CSV format under the
    // same name.
    dialogs.dialogs.paths = {dir.Path() + "report.CSV"};
    form->ExportButton->click();
    EXPECT_EQ(LastBox(), "Data has been exported to " + dir.Path() + "report.CSV");
    EXPECT_EQ(dialogs.dialogs.boxes.back().caption, "Kelvane - Export");
    const std::string csv = test::ReadFile(dir.Path() + "report.CSV");
    EXPECT_EQ(csv.substr(0, csv.find("\r\n")), "Name and Path,File Size,Modified,Created,Group");
    // "first words" is 11 bytes, so the copy's row shows "11 B" in the File Size column.
    EXPECT_NE(csv.find("\r\n" + copy1 + ",11 B,"), std::string::npos);

    // A name with no extension is written as HTML with ".html" appended.
    dialogs.dialogs.paths = {dir.Path() + "report"};
    form->ExportButton->click();
    EXPECT_EQ(test::ReadFile(dir.Path() + "report.html").substr(0, 15), "<!DOCTYPE HTML ");

    // Cancelled: no file, no box.
    size_t boxes = dialogs.dialogs.boxes.size();
    // No new path is scripted for this click. As the expectations show, it leaves no new box.
    form->ExportButton->click();
    EXPECT_EQ(dialogs.dialogs.boxes.size(), boxes);
}

// Presses the left button on the tick picture of a line of view.
void PressTick(QTreeView* view, int row)
{
    // Member lines are drawn indented by kIndent, so the press point moves right by that much to
    // stay 4 pixels into the tick picture. Only a press is sent, with no release.
    QModelIndex index = view->model()->index(row, 0);
    QRect cell = view->visualRect(index);
    int left = cell.left() + (index.data(kMemberLineRole).toBool() ? ResultListDelegate::kIndent : 0);
    QPointF at(left + 4, cell.center().y());
    QMouseEvent press(QEvent::MouseButtonPress, at, view->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &press);
}

TEST_F(RemovalWindowTest, EnlargedWindowSharesTheRowsTicksAndSelectAll)
{
    WriteGroups();
    ScanAndSelectAll();
    form->resultPage->grpDeleteOption->rbRemoveToFolder->click();
    // A manual change, undone by opening the window while "Select All" is ticked.
    std::vector<bool> selectAll;
    // A snapshot of the ticks as Select All left them, used below as the base for the expected
    // ticks.
    for (const ResultRow& r : form->State().ResultRows)
        selectAll.push_back(r.Ticked);
    // copyA and copyB are the first and third ticked copies.
    const size_t copyA = TickedRow(0), copyB = TickedRow(2);
    ToggleRowAt(form->State(), copyA);
    ASSERT_EQ(form->State().SelectedCount, 2);
    {
        TfrmZoomIn zoom(*form);
        zoom.show();
        QApplication::processEvents();
        EXPECT_EQ(zoom.windowTitle(), "Zoomin");
        // Opening the window re-applies Select All: the manual untick of copyA is undone and the
        // count is back to 3.
        EXPECT_EQ(form->State().SelectedCount, 3);
        EXPECT_TRUE(zoom.chkSelectAll->isChecked());
        EXPECT_EQ(zoom.grpDeleteOption->Option(), DeletionOption::RemoveToFolder);
        EXPECT_EQ(zoom.labStatus->text(), form->resultPage->labStatus->text());
        EXPECT_EQ(zoom.DuplicatesListView->model()->rowCount(), 7);
        EXPECT_TRUE(zoom.DuplicatesListView->header()->isSectionHidden(5)); // ResultFlag
        // Untick two copies and tick a kept one (the line before a copy) in the enlarged list.
        PressTick(zoom.DuplicatesListView, int(copyA));
        PressTick(zoom.DuplicatesListView, int(copyB));
        PressTick(zoom.DuplicatesListView, int(copyA) - 1);
        zoom.BackButton->click();
        EXPECT_FALSE(zoom.isVisible());
    }
    // Expected: the Select All ticks with copyA and copyB cleared and the line before copyA
    // ticked. The count is 3 - 2 + 1 = 2.
    std::vector<bool> expected = selectAll;
    expected[copyA] = false;
    expected[copyB] = false;
    expected[copyA - 1] = true;
    std::vector<bool> ticks;
    for (const ResultRow& r : form->State().ResultRows)
        ticks.push_back(r.Ticked);
    EXPECT_EQ(ticks, expected);
    EXPECT_EQ(form->State().SelectedCount, 2);
}

TEST_F(RemovalWindowTest, EnlargedWindowRemovesWithItsOwnOptionAndCloses)
{
    WriteGroups();
    ScanAndSelectAll();
    // The main window says recycle bin; the enlarged window says delete directly.
    bool wasModal = false;
    // The zero-delay timer fires inside the modal loop started by ZoomInButton, so the lambda can
    // drive the enlarged window while click() has not yet returned. Its ASSERT only leaves the
    // lambda.
    QTimer::singleShot(0, [&] {
        auto* zoom = qobject_cast<TfrmZoomIn*>(QApplication::activeModalWidget());
        ASSERT_NE(zoom, nullptr);
        wasModal = true;
        zoom->grpDeleteOption->rbDeleteDirectly->click();
        zoom->DeleteButton->click();
    });
    form->ZoomInButton->click();
    EXPECT_TRUE(wasModal);
    // The question is the one for the enlarged window's own option, not for the main window's
    // recycle bin choice.
    EXPECT_EQ(dialogs.dialogs.boxes.at(0).text,
              "The files will be permanently deleted and can not recovered!\r\rAre you sure to proceed?");
    EXPECT_EQ(form->pages->currentIndex(), piFinish);
    EXPECT_EQ(FinishLines().size(), 3u);
    EXPECT_FALSE(Exists(copy1) || Exists(copy2) || Exists(copy3));
    // Deleted, not moved to the trash.
    EXPECT_FALSE(Exists(test::TrashHomeScope::TrashOf(home.Path()) + "files/doc.txt"));
    // No modal widget is left, so the enlarged window closed itself after removing.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
} // namespace kvl
