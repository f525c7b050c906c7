// The Pulverizer page as a user drives it: the links fill the erase list,
// Scan Now asks and erases the ticked rows, the Finish page lists them.
#include "app/FinishPage.h"
#include "app/MainWindow.h"
#include "app/PulverizerPage.h"
#include "app/ScanProcessPage.h"
#include "results/EnvironmentScopes.h"
#include "widgets/LinkLabelWidget.h"
#include "widgets/PictureButtonWidget.h"

#include "TestSupport.h"

#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace kvl {
namespace {

namespace fs = std::filesystem;

// Scripted dialogs whose open dialog returns several files at once.
class MultiFileDialogs : public test::ScriptedDialogs {
public:
    // Records each filter and hands out the queued files once: std::exchange empties files, so a
    // later call with nothing queued returns no files.
    std::vector<std::string> OpenFileNames(const std::string& title, const std::string& filter,
                                           const std::string& start) override
    {
        filters.push_back(filter);
        (void)title;
        (void)start;
        return std::exchange(files, {});
    }
    // Files the next open dialog will return; filters records every filter asked for.
    std::vector<std::string> files;
    std::vector<std::string> filters;
};

class PulverizerPageTest : public ::testing::Test {
protected:
    // Dialogs are installed before the window is built, and choosing the Pulverizer tool makes
    // page point at that page.
    void SetUp() override
    {
        SetDialogs(&dialogs);
        form = std::make_unique<TDeleteDuplicatesForm>();
        form->FormShow();
        form->ToolButtonClick(soPulverizer);
        page = form->pulverizerPage;
    }
    // The window is destroyed before the dialogs are unhooked.
    void TearDown() override
    {
        form.reset();
        SetDialogs(nullptr);
    }
    // One line per list row: tick mark, type text and path, e.g. "[x] File " followed by the path.
    std::vector<std::string> Rows()
    {
        std::vector<std::string> out;
        for (const EraseItem& item : page->Items())
            out.push_back(std::string(item.ticked ? "[x] " : "[ ] ") + EraseTypeText(item) + " " + item.path);
        return out;
    }
    // Finish list rows as "path | status", from the first two columns.
    std::vector<std::string> FinishRows()
    {
        std::vector<std::string> out;
        QTreeWidget* list = form->finishPage->lstvFinish;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out.push_back(list->topLevelItem(i)->text(0).toStdString() + " | " +
                          list->topLevelItem(i)->text(1).toStdString());
        return out;
    }

    test::TempDir home;
    test::PathsScope paths{home.Path(), home.Path()};
    MultiFileDialogs dialogs;
    test::TempDir dir;
    std::unique_ptr<TDeleteDuplicatesForm> form;
    TPulverizerPage* page = nullptr;
};

TEST_F(PulverizerPageTest, LinksFillTheListWithoutTwins)
{
    EXPECT_EQ(form->pages->currentIndex(), piPulverizer);
    const std::string a = dir.Write("a.txt", "a"), b = dir.Write("B.txt", "b");
    // A.TXT differs from a.txt only in case, and the expected rows hold just b and a, so this
    // variant adds no row.
    dialogs.files = {b, a, dir.Path() + "A.TXT"};
    page->labAddFiles->clicked();
    EXPECT_EQ(dialogs.filters.at(0), "All Type (*);;XLS (*.xls)");
    // Adding a again and the same folder twice adds nothing and raises no box.
    dialogs.files = {a};
    page->labAddFiles->clicked();
    const std::string folder = dir.Mkdir("f") + "/";
    dialogs.paths = {folder, folder};
    page->labAddFolder->clicked();
    page->labAddFolder->clicked();
    EXPECT_EQ(dialogs.boxes.size(), 0u);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"[x] File " + b, "[x] File " + a, "[x] Folder " + folder}));

    // Sorting by type and then by path leaves a, b, folder in that order.
    page->lstvErase->header()->sectionClicked(1); // by type: Files before the Folder
    page->lstvErase->header()->sectionClicked(0); // by path, without regard to case
    EXPECT_EQ(Rows(), (std::vector<std::string>{"[x] File " + a, "[x] File " + b, "[x] Folder " + folder}));

    // Row 1 is b after the sort; removing takes the ticked a and folder off, leaving b unticked.
    page->lstvErase->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    page->labRemoveItem->clicked();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"[ ] File " + b}));
}

TEST_F(PulverizerPageTest, ScanNowAsksThenErasesTheTickedRowsAndShowsTheFinishPage)
{
    const std::string outside = dir.Write("outside/keep.txt", "not chosen");
    // A 200000-byte file, so the erase is not a one-byte case.
    const std::string file = dir.Write("secret.txt", std::string(200000, 's'));
    const std::string kept = dir.Write("unticked.txt", "stays");
    const std::string missing = dir.Path() + "gone.txt";
    const std::string folder = dir.Mkdir("wipe") + "/";
    dir.Write("wipe/one.doc", "1");
    dir.Write("wipe/deep/two.doc", "22");
    // A link inside the folder to a file outside it, which must survive the erase.
    fs::create_symlink(outside, folder + "link.txt");
    dialogs.files = {file, kept, missing};
    page->labAddFiles->clicked();
    dialogs.paths = {folder};
    page->labAddFolder->clicked();
    // Row 1 is the kept file; file, missing and folder stay ticked, making three.
    page->lstvErase->topLevelItem(1)->setCheckState(0, Qt::Unchecked);

    std::string title;
    bool gaugeHidden = false;
    int pageDuring = -1;
    // A zero interval lets onPump run during the erase, capturing the title, gauge state and page
    // mid-run.
    form->Run().SetPumpInterval(0);
    form->Run().onPump = [&](long) {
        title = form->scanPage->labTitle->text().toStdString();
        gaugeHidden = form->scanPage->pbScan->isHidden();
        pageDuring = form->pages->currentIndex();
    };
    form->ScanNowButton->click();
    form->Run().onPump = nullptr;

    ASSERT_EQ(dialogs.boxes.size(), 1u);
    // The count is the three ticked rows; the text joins its two sentences with "\r".
    EXPECT_EQ(dialogs.boxes[0].text, "3 files will be erased. Once the files have been erased,they cannot be recovered."
                                     "\rAre you sure to erase them?");
    EXPECT_EQ(dialogs.boxes[0].caption, "Kelvane");
    EXPECT_EQ(dialogs.boxes[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(title, "Erasing in process");
    EXPECT_TRUE(gaugeHidden);
    EXPECT_EQ(pageDuring, piScanProcess);
    // The gauge is shown again after the run.
    EXPECT_FALSE(form->scanPage->pbScan->isHidden()); // back for the other tools

    EXPECT_EQ(form->pages->currentIndex(), piFinish);
    EXPECT_EQ(FinishRows(),
              (std::vector<std::string>{file + " | Succeeded", missing + " | Not exist", folder + " | Succeeded"}));
    auto* finish = form->finishPage;
    // Four rows were listed and three ticked; file and folder erased, the missing file counted as
    // the one failure.
    EXPECT_EQ(finish->labFound->text().toStdString(), "4 items have been found. 3 items were selected for erasion.");
    EXPECT_EQ(finish->labSuccess->text().toStdString(), "2 items have been erased successfully.");
    EXPECT_EQ(finish->labFail->text().toStdString(), "Fail to erase 1 items.");
    EXPECT_TRUE(finish->labFail->styleSheet().contains("#D32F2F"));
    // "Not exist" is a failure, but only "Failed" is drawn red.
    EXPECT_NE(finish->lstvFinish->topLevelItem(1)->foreground(1).color(), QColor(0xD3, 0x2F, 0x2F));
    EXPECT_FALSE(fs::exists(file));
    // symlink_status checks the folder itself without following any link.
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder)));
    EXPECT_EQ(test::ReadFile(outside), "not chosen"); // the link went, its target stayed
    EXPECT_EQ(test::ReadFile(kept), "stays");
    EXPECT_FALSE(form->State().Busy);

    // Finish takes the ticked rows off the list; the unticked one stays.
    form->FinishButton->click();
    // Finish takes off the three ticked rows, the failed one among them.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"[ ] File " + kept}));
}

TEST_F(PulverizerPageTest, NothingTickedOrNoAnswerErasesNothing)
{
    // The file is written but never added, so the list is empty.
    const std::string file = dir.Write("only.txt", "x");
    form->ScanNowButton->click();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, "You haven't selected the file to be erased.");
    EXPECT_EQ(dialogs.boxes[0].caption, "Kelvane - Error");
    EXPECT_EQ(dialogs.boxes[0].kind, MsgKind::Warning);

    dialogs.files = {file};
    page->labAddFiles->clicked();
    // The scripted No answer must leave the page and the file as they were.
    dialogs.answers = {MsgResult::No};
    form->ScanNowButton->click();
    EXPECT_EQ(
        dialogs.boxes.back().text,
        "1 file will be erased. Once the file have been erased,it cannot be recovered.\rAre you sure to erase it?");
    EXPECT_EQ(form->pages->currentIndex(), piPulverizer);
    EXPECT_EQ(test::ReadFile(file), "x");
}

} // namespace
} // namespace kvl
