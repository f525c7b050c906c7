// Scan Now in the main window, as a user runs it: real files in a temporary
// folder, the real pages, the result list and its shell calls.
#include "app/BasicCriteriaPage.h"
#include "app/MainWindow.h"
#include "app/ResultPage.h"
#include "app/ScanProcessPage.h"
#include "platform/Shell.h"
#include "results/EnvironmentScopes.h"
#include "results/ResultList.h"
#include "results/ui/ResultListItemModel.h"
#include "scan/FileResults.h"
#include "scan/ui/AddFileTypeDialog.h"
#include "scan/ui/DriveTreeView.h"
#include "widgets/PictureButtonWidget.h"

#include "TestSupport.h"
#include "app/ScanWindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QThread>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>

namespace kvl {
namespace {

using test::GroupSet;
using test::ScanRunTest;

// Files a same name, same byte and similar name scan tell apart.
void WriteMixedTree(const test::TempDir& dir)
{
    // The three report.txt files share a name. Two hold "alpha" (5 bytes) and one holds 13 bytes.
    dir.Write("a/report.txt", "alpha");
    dir.Write("b/report.txt", "alpha");
    dir.Write("c/report.txt", "a longer text");
    // The two pdf files share 15 bytes of content but not a name.
    dir.Write("a/scan.pdf", "same bytes here");
    dir.Write("b/other name.pdf", "same bytes here");
    // The two holiday names differ in one character and the files have different sizes. unique.log
    // matches nothing in any mode.
    dir.Write("a/holiday2019.doc", "x");
    dir.Write("c/holiday2018.doc", "yy");
    dir.Write("c/unique.log", "nothing like it");
}

TEST_F(ScanRunTest, ModesAndAlsoHaveBoxesGiveTheirGroups)
{
    WriteMixedTree(dir);
    const std::string& d = dir.Path();
    // choose sets the mode widgets after the tool is selected. The summary byte totals follow from
    // the sizes above: same name gives 5+5+13 = 23 B; adding same size gives 10 B; same byte gives
    // 10+30 = 40 B; similar names give 23+1+2 = 26 B.
    struct Case {
        const char* name;
        std::function<void()> choose;
        GroupSet groups;
        std::string summary;
    };
    const Case cases[] = {
        {"same name",
         [] {},
         {{d + "a/report.txt", d + "b/report.txt", d + "c/report.txt"}},
         "1 duplicate groups found where 3 Files, 23 B are contained within."},
        {"same name and same size",
         [&] { Find<QCheckBox>("cbSize")->click(); },
         {{d + "a/report.txt", d + "b/report.txt"}},
         "1 duplicate groups found where 2 Files, 10 B are contained within."},
        {"same byte",
         [&] { Find<QRadioButton>("rbScanFileBye")->click(); },
         {{d + "a/report.txt", d + "b/report.txt"}, {d + "a/scan.pdf", d + "b/other name.pdf"}},
         "2 duplicate groups found where 4 Files, 40 B are contained within."},
        {"same byte and same extension",
         [&] {
             Find<QRadioButton>("rbScanFileBye")->click();
             Find<QCheckBox>("cbExtension")->click();
         },
         {{d + "a/report.txt", d + "b/report.txt"}, {d + "a/scan.pdf", d + "b/other name.pdf"}},
         "2 duplicate groups found where 4 Files, 40 B are contained within."},
        {"similar name at 90%",
         [&] {
             Find<QRadioButton>("rbScanSimilar")->click();
             Find<QSpinBox>("sedSimilarName")->setValue(90);
         },
         {{d + "a/report.txt", d + "b/report.txt", d + "c/report.txt"},
          {d + "a/holiday2019.doc", d + "c/holiday2018.doc"}},
         "2 duplicate groups found where 5 Files, 26 B are contained within."},
    };
    // Each case selects the Basic tool and ticks the folder again. At its end, Back returns to the
    // Basic page, so the next case starts there.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form->SelectTool(soBasic);
        Tick(d);
        c.choose();
        ScanNow();
        EXPECT_TRUE(Boxes().empty());
        EXPECT_EQ(form->pages->currentIndex(), piResult);
        EXPECT_EQ(form->State().RunState, rsFinished);
        EXPECT_FALSE(form->State().Busy);
        EXPECT_EQ(Groups(), c.groups);
        EXPECT_EQ(Summary(), c.summary);
        EXPECT_FALSE(form->BackButton->isHidden());
        // The progress timer is stopped once the run has ended.
        EXPECT_TRUE(form->ProgressTimer->isActive() == false);
        form->BackButton->click();
        EXPECT_EQ(form->pages->currentIndex(), piBasic);
    }
}

TEST_F(ScanRunTest, ARunThatFindsNothingEndsOnTheFinishPage)
{
    // The two files differ in both name and content, so the default same-name scan finds no group.
    dir.Write("a/one.txt", "1");
    dir.Write("b/two.txt", "2");
    Tick(dir.Path());
    ScanNow();
    EXPECT_EQ(form->pages->currentIndex(), piFinish);
    EXPECT_FALSE(form->FinishButton->isHidden());
    // Finish is offered instead of Back when there are no results, and Finish returns to the Basic
    // page.
    EXPECT_TRUE(form->BackButton->isHidden());
    EXPECT_TRUE(form->State().ResultRows.empty());
    EXPECT_EQ(form->State().RunState, rsFinished);
    form->FinishButton->click();
    EXPECT_EQ(form->pages->currentIndex(), piBasic);
    EXPECT_FALSE(form->ScanNowButton->isHidden());
}

TEST_F(ScanRunTest, InputChecksStopTheRunWithTheirMessage)
{
    // Boxes() renders each box as caption, " | ", text, which is the form these strings take.
    const std::string noFolder = "Kelvane - Error | You haven't selected any drives or directries.\r"
                                 "Please specify the drives or directories for this scanning.";
    // tick says whether the scan folder is ticked before choose runs. box is the single message
    // the scan must show.
    struct Case {
        const char* name;
        int32_t tool;
        bool tick;
        std::function<void()> choose;
        std::string box;
    };
    const Case cases[] = {
        {"basic, nothing ticked", soBasic, false, [] {}, noFolder},
        {"music, nothing ticked", soMusic, false, [] {}, noFolder},
        {"photo, nothing ticked", soPicture, false, [] {}, noFolder},
        {"nothing ticked comes first", soBasic, false, [&] { Find<QRadioButton>("rbCustomFileTypes")->click(); },
         noFolder},
        {"custom types, none stored", soBasic, true, [&] { Find<QRadioButton>("rbCustomFileTypes")->click(); },
         "Kelvane - Error | You have not defined the file type."},
        {"specific music, no type", soMusic, true,
         [&] {
             Find<QRadioButton>("rbSpecificMusic")->click();
             // The clicks untick every music type box, leaving no music type chosen.
             for (const char* n : {"cbMp3", "cbWMA", "cbRm", "cbOgg", "cbFLAC"})
                 Find<QCheckBox>(n)->click();
         },
         "Kelvane - Error | You have no choice types of music."},
        {"specific pictures, no type", soPicture, true,
         [&] {
             Find<QRadioButton>("rbSpecificPictures")->click();
             for (const char* n : {"cbBMP", "cbJPEG", "cbGIF", "cbWMF", "cbPNG", "cbICO"})
                 Find<QCheckBox>(n)->click();
         },
         "Kelvane - Error | You have no choice types of picture."},
    };
    dir.Write("a/x.txt", "1");
    dir.Write("b/x.txt", "1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form->SelectTool(c.tool);
        // The drive tree is refilled before each case, so ticks come only from this case's Tick
        // call.
        form->tvDiskDir->Refill(false);
        if (c.tick)
            Tick(dir.Path());
        c.choose();
        const int page = form->pages->currentIndex();
        // Boxes from earlier cases are cleared so that Boxes() holds only this run's message.
        dialogs.dialogs.boxes.clear();
        ScanNow();
        EXPECT_EQ(Boxes(), std::vector<std::string>{c.box});
        ASSERT_FALSE(dialogs.dialogs.boxes.empty());
        EXPECT_EQ(dialogs.dialogs.boxes[0].kind, MsgKind::Warning);
        // A failed check leaves the page unchanged, the run idle, Scan Now visible and no result
        // rows.
        EXPECT_EQ(form->pages->currentIndex(), page);
        EXPECT_EQ(form->State().RunState, rsIdle);
        EXPECT_FALSE(form->State().Busy);
        EXPECT_FALSE(form->ScanNowButton->isHidden());
        EXPECT_TRUE(form->State().ResultRows.empty());
    }
}

// Forty folders, each with a pair of files of one name: a group per folder.
class PumpedRunTest : public ScanRunTest {
protected:
    // Each pair is file<n>.txt in d<n>/ and d<n>/copy/ with content n, giving one same-name group
    // per folder. Contents 0 to 9 are 1 byte and 10 to 39 are 2 bytes, so each side holds 10 + 60
    // = 70 B and the whole run 140 B in 80 files.
    static constexpr int kPairs = 40;
    void SetUp() override
    {
        ScanRunTest::SetUp();
        for (int i = 0; i < kPairs; ++i) {
            std::string n = std::to_string(i);
            dir.Write("d" + n + "/file" + n + ".txt", n);
            dir.Write("d" + n + "/copy/file" + n + ".txt", n);
        }
        Tick(dir.Path());
        // A zero interval makes every pump call onPump, so tests can act at any point of the scan.
        form->Run().SetPumpInterval(0);
    }
    void TearDown() override
    {
        // onPump is cleared before the base teardown, so callbacks that capture test locals are
        // never called afterwards.
        form->Run().onPump = nullptr;
        ScanRunTest::TearDown();
    }
    // FoundGroups reads the live candidate count during the scan. ShownGroups counts the groups in
    // the result list.
    int64_t FoundGroups() { return FileCandidates(form->State()).duplicateGroups; }
    int64_t ShownGroups() { return int64_t(Groups().size()); }
};

TEST_F(PumpedRunTest, CountersAndElapsedTimeMoveWhileScanning)
{
    std::string groupsText, filesText, elapsedText;
    int64_t groupsThen = 0;
    bool early = true;
    form->Run().onPump = [&](long) {
        if (early && FoundGroups() >= 5) {
            early = false;
            // As if the run had started two hours ago; then give the 10 ms timer its time.
            form->State().ScanStartTime -= int64_t(2) * 3600 * 1000000000;
            groupsThen = FoundGroups();
            // The 30 ms sleep lets the 10 ms progress timer become due, so the next pump handles
            // it.
            QThread::msleep(30);
            return;
        }
        if (!early && elapsedText.empty()) {
            // The pump before this one handled the timer.
            groupsText = form->scanPage->labGroups->text().toStdString();
            filesText = form->scanPage->labFiles->text().toStdString();
            elapsedText = form->scanPage->labElapsed->text().toStdString();
        }
    };
    ScanNow();
    EXPECT_EQ(groupsText, std::to_string(groupsThen));
    // Every group here holds two files, so the files label is twice the groups label.
    EXPECT_EQ(filesText, std::to_string(groupsThen * 2));
    EXPECT_EQ(elapsedText.substr(0, 6), "02:00:");
    EXPECT_EQ(ShownGroups(), kPairs);
    EXPECT_EQ(form->pages->currentIndex(), piResult);
}

TEST_F(PumpedRunTest, StopEndsTheRunAndShowsWhatWasFound)
{
    int64_t atStop = 0;
    form->Run().onPump = [&](long) {
        if (!atStop && FoundGroups() >= 3) {
            atStop = FoundGroups();
            form->StopButton->click();
        }
    };
    ScanNow();
    ASSERT_GE(atStop, 3);
    EXPECT_EQ(form->State().RunState, rsStopRequested);
    EXPECT_EQ(form->pages->currentIndex(), piResult);
    // The file loop ends at its next test: at most the file in hand is still matched.
    EXPECT_GE(ShownGroups(), atStop);
    EXPECT_LE(ShownGroups(), atStop + 1);
    EXPECT_FALSE(form->ProgressTimer->isActive());
    EXPECT_FALSE(form->State().Busy);
}

TEST_F(PumpedRunTest, StopWhilePausedShowsWhatWasFound)
{
    int64_t atPause = 0, atStop = 0;
    int pausedPumps = 0;
    bool timerRanWhilePaused = false, animationShown = true;
    form->Run().onPump = [&](long) {
        if (!atPause && FoundGroups() >= 3) {
            atPause = FoundGroups();
            form->PauseButton->click();
            return;
        }
        // The fourth pump while paused is where the paused state is inspected. By then the timer
        // must be stopped and the searching animation hidden.
        if (form->State().PauseState == psPaused && ++pausedPumps == 4) {
            timerRanWhilePaused = form->ProgressTimer->isActive();
            animationShown = form->scanPage->imgSearching->isVisible();
            EXPECT_EQ(form->PauseButton->NormalPicture(), 8); // "Resume"
            atStop = FoundGroups();
            form->StopButton->click();
        }
    };
    // The window is shown so that isVisible reports the animation's own state. animationShown
    // starts true, so the check fails if this branch never runs.
    form->show();
    ScanNow();
    ASSERT_GT(atStop, 0);
    EXPECT_FALSE(timerRanWhilePaused);
    EXPECT_FALSE(animationShown);
    EXPECT_EQ(form->State().RunState, rsStopRequested);
    EXPECT_EQ(form->pages->currentIndex(), piResult);
    // The walk waits at the top of a folder, so nothing more is matched after the stop.
    EXPECT_EQ(ShownGroups(), atStop);
    EXPECT_LT(ShownGroups(), kPairs);
    form->hide();
}

TEST_F(PumpedRunTest, PauseAndResumeContinueTheRun)
{
    int64_t atPause = 0;
    int pausedPumps = 0;
    std::set<int64_t> foundWhileWaiting;
    form->Run().onPump = [&](long) {
        if (!atPause && FoundGroups() >= 3) {
            atPause = FoundGroups();
            form->PauseButton->click();
            return;
        }
        if (form->State().PauseState == psPaused) {
            // From the third paused pump on, the found count is recorded. A set of size one at the
            // end proves nothing was matched while paused.
            if (++pausedPumps >= 3)
                foundWhileWaiting.insert(FoundGroups());
            if (pausedPumps == 5) {
                // The fifth paused pump resumes. The timer restarts and the button shows its Pause
                // picture again.
                form->PauseButton->click();
                EXPECT_TRUE(form->ProgressTimer->isActive());
                EXPECT_EQ(form->PauseButton->NormalPicture(), 6); // "Pause"
            }
        }
    };
    ScanNow();
    EXPECT_EQ(foundWhileWaiting.size(), 1u);
    EXPECT_EQ(form->State().RunState, rsFinished);
    // After resuming, the run finishes all 40 groups with the byte total worked out above.
    EXPECT_EQ(ShownGroups(), kPairs);
    EXPECT_EQ(Summary(), "40 duplicate groups found where 80 Files, 140 B are contained within.");
}

TEST_F(PumpedRunTest, ClosingDuringAScanStopsItAndClosesAfterwards)
{
    form->show();
    bool refused = false;
    form->Run().onPump = [&](long pump) {
        if (pump == 5)
            refused = !form->close();
    };
    ScanNow();
    EXPECT_TRUE(refused);
    EXPECT_EQ(form->State().RunState, rsStopRequested);
    EXPECT_LT(ShownGroups(), kPairs);
    EXPECT_FALSE(form->State().Busy);
    // The window closes only once pending events are processed after the run has ended.
    QCoreApplication::processEvents();
    EXPECT_FALSE(form->isVisible());
}

// A run on two groups of three files, shown in a real window.
class ResultListWindowTest : public ScanRunTest {
protected:
    void SetUp() override
    {
        ScanRunTest::SetUp();
        // Each of a/, b/ and c/ holds notes.txt and manual.pdf, giving two groups of three. That
        // is 8 rows: 2 headers and 6 members.
        for (const char* folder : {"a/", "b/", "c/"}) {
            dir.Write(std::string(folder) + "notes.txt", "n");
            dir.Write(std::string(folder) + "manual.pdf", "p");
        }
        Tick(dir.Path());
        // The window is shown and sized so that visualRect returns real geometry for the synthetic
        // presses.
        form->show();
        form->resize(1200, 820);
        ScanNow();
        ASSERT_EQ(form->pages->currentIndex(), piResult);
        list = form->resultPage->lstvResult;
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        form->hide();
        ScanRunTest::TearDown();
    }
    std::vector<bool> Ticks()
    {
        std::vector<bool> t;
        for (const ResultRow& r : form->State().ResultRows)
            t.push_back(r.Ticked);
        return t;
    }
    // A press on a line, dx pixels into its first cell (the tick picture is at the left).
    void Press(int line, int dx, Qt::MouseButton button)
    {
        QModelIndex index = list->model()->index(line, 0);
        QRect cell = list->visualRect(index);
        int indent = form->State().ResultRows[size_t(line)].RowKind == rkMember ? ResultListDelegate::kIndent : 0;
        QPointF at(cell.left() + indent + dx, cell.center().y());
        QMouseEvent press(QEvent::MouseButtonPress, at, list->viewport()->mapToGlobal(at), button, button,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, list->viewport()->mapToGlobal(at), button, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &release);
    }
    void Select(int line) { list->setCurrentIndex(list->model()->index(line, 0)); }
    std::string Caption(int line) { return ResultRowCells(form->State(), size_t(line))[0]; }
    QTreeView* list = nullptr;
};

TEST_F(ResultListWindowTest, SelectAllTickingAndColumnClicks)
{
    ASSERT_EQ(form->State().ResultRows.size(), 8u);
    const std::vector<bool> none(8, false);
    // Headers are at 0 and 4. The first member of each group (the newest) is kept, and the other
    // two members are ticked, so 4 rows are ticked.
    const std::vector<bool> copies{true, false, true, true, true, false, true, true};
    QCheckBox* all = form->resultPage->chkSelectAll;

    all->click();
    EXPECT_EQ(Ticks(), copies);
    EXPECT_EQ(form->State().SelectedCount, 4);
    all->click();
    EXPECT_EQ(Ticks(), none);
    EXPECT_EQ(form->State().SelectedCount, 0);

    // Only a left press on the tick picture counts.
    Press(4, 100, Qt::LeftButton);
    Press(4, 4, Qt::RightButton);
    EXPECT_EQ(Ticks(), none);
    Press(4, 4, Qt::LeftButton); // a header: its copies
    // The header press ticks its group's two copies at rows 6 and 7, leaving the kept member at
    // row 5 unticked.
    EXPECT_EQ(Ticks(), (std::vector<bool>{false, false, false, false, true, false, true, true}));
    EXPECT_EQ(form->State().SelectedCount, 2);
    Press(5, 4, Qt::LeftButton); // a member: itself
    EXPECT_EQ(form->State().SelectedCount, 3);
    Press(4, 4, Qt::LeftButton); // a ticked header: all off
    EXPECT_EQ(Ticks(), none);
    EXPECT_EQ(form->State().SelectedCount, 0);

    // A column click re-sorts and clears every tick; the box keeps its state.
    all->click();
    ASSERT_EQ(form->State().SelectedCount, 4);
    // The signal is emitted directly, as a header click would. Column 1 maps to sort key 2, so the
    // key is not the column index.
    emit list->header()->sectionClicked(1); // "File Size": a new key, ascending
    EXPECT_EQ(Ticks(), none);
    EXPECT_EQ(form->State().SelectedCount, 0);
    EXPECT_TRUE(all->isChecked());
    EXPECT_EQ(form->State().FileSortKey, 2);
    EXPECT_FALSE(form->State().SortDescending);
    // Each of the six files is 1 byte, so the total is 6 B.
    EXPECT_EQ(Summary(), "2 duplicate groups found where 6 Files, 6 B are contained within.");

    // Headers are drawn bold and blue on grey, members plainly.
    auto* model = form->resultPage->model;
    EXPECT_EQ(model->data(model->index(0, 0), Qt::BackgroundRole).value<QColor>(), QColor(245, 245, 245));
    EXPECT_EQ(model->data(model->index(0, 1), Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
    EXPECT_TRUE(model->data(model->index(0, 2), Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(model->data(model->index(1, 0), Qt::BackgroundRole).isValid());
    // A header's size column shows the member count, with two spaces before "files".
    EXPECT_EQ(model->data(model->index(0, 1), Qt::DisplayRole).toString(), "3  files");
}

TEST_F(ResultListWindowTest, DoubleClickAndPopupMenuAskTheShell)
{
    auto& calls = shell.shell.calls;
    const std::string d = dir.Path();
    // Line 0 is a header (its caption is the bare name), then members, newest first.
    int pdfHeader = Caption(0) == "manual.pdf" ? 0 : 4;
    int txtHeader = 4 - pdfHeader;
    const std::string pdf = Caption(pdfHeader + 1), txt = Caption(txtHeader + 1);
    ASSERT_EQ(pdf.substr(0, d.size()), d);
    // "notes.txt" is 9 characters, so the last 9 characters of the caption are its file name.
    ASSERT_EQ(txt.substr(txt.size() - 9), "notes.txt");

    struct Case {
        int line;
        const char* action; // "double" or a menu entry's name
        std::string call;   // empty: nothing
    };
    // The folder keeps its trailing slash, which the expected "open" call includes.
    const std::string txtFolder = txt.substr(0, txt.rfind('/') + 1);
    const Case cases[] = {
        {txtHeader + 1, "double", "open " + txt},
        {pdfHeader + 1, "double", "select " + pdf},
        {txtHeader, "double", ""},
        {txtHeader + 1, "mnuOpenDirectory", "open " + txtFolder},
        {txtHeader, "mnuOpenDirectory", ""},
        {txtHeader + 1, "mnuProperty", "properties " + txt},
        {txtHeader, "mnuProperty", ""},
        {pdfHeader + 1, "mnuShowFile", "open " + pdf},
        {pdfHeader, "mnuShowFile", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " on line " + std::to_string(c.line));
        calls.clear();
        // The current line is set first, because both the double click and the menu actions act on
        // it.
        Select(c.line);
        if (std::string(c.action) == "double")
            emit list->doubleClicked(list->model()->index(c.line, 0));
        else
            Find<QAction>(c.action)->trigger();
        // Each action makes exactly one shell call, or none on a header line.
        EXPECT_EQ(calls, c.call.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.call});
    }

    // The menu belongs to file results, with "Open with Directory" as its default.
    EXPECT_EQ(list->contextMenuPolicy(), Qt::CustomContextMenu);
    EXPECT_EQ(form->resultPage->mnuResult->defaultAction()->text(), "Open with Directory");

    // A file that is gone is neither opened nor shown.
    std::filesystem::remove(txt);
    calls.clear();
    Select(txtHeader + 1);
    emit list->doubleClicked(list->model()->index(txtHeader + 1, 0));
    Find<QAction>("mnuShowFile")->trigger();
    EXPECT_TRUE(calls.empty());
}

TEST_F(ScanRunTest, CustomTypeScanUsesTheTypesTheDialogSaved)
{
    dir.Write("a/letter.doc", "d");
    dir.Write("b/letter.doc", "d");
    dir.Write("a/song.zzz", "z");
    dir.Write("b/song.zzz", "z");
    Tick(dir.Path());
    Find<QRadioButton>("rbCustomFileTypes")->click();
    TPictureButton* add = form->basicPage->AddFileTypeButton();
    // The Add File Type button is checked to be shown while custom types are chosen.
    ASSERT_FALSE(add->isHidden());

    // The dialog opens modally; choose "General Documents" and keep it.
    bool saw = false;
    // The zero-delay timer fires inside the dialog's modal loop. activated is emitted by hand
    // because setCurrentIndex alone does not emit it.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TfrmAddFileType*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        saw = true;
        auto* combo = dialog->findChild<QComboBox*>("cmbFileType");
        combo->setCurrentIndex(0);
        emit combo->activated(0);
        dialog->findChild<QPushButton*>("btnSave")->click();
    });
    add->click();
    ASSERT_TRUE(saw);

    ScanNow();
    EXPECT_TRUE(Boxes().empty());
    ASSERT_FALSE(form->State().FilterList.empty());
    // The saved types feed FilterList, which must include "*.doc".
    EXPECT_NE(std::find(form->State().FilterList.begin(), form->State().FilterList.end(), "*.doc"),
              form->State().FilterList.end());
    // Only the .doc pair is grouped. The .zzz files are not among the saved types, so they are not
    // scanned.
    EXPECT_EQ(Groups(), (GroupSet{{dir.Path() + "a/letter.doc", dir.Path() + "b/letter.doc"}}));
}

} // namespace
} // namespace kvl
