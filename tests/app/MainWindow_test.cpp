// The main window's page flow: choosing tools, Back and Finish, Busy, the
// result list's first column on resize, closing during a run.
#include "app/AdvancedPage.h"
#include "app/FinishPage.h"
#include "app/MainWindow.h"
#include "app/ResultPage.h"
#include "app/ScanProcessPage.h"
#include "results/ui/DeletionOptionsWidget.h"
#include "results/ui/ResultListItemModel.h"
#include "widgets/PictureButtonWidget.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTreeView>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>

namespace kvl {
namespace {

// Fixture that builds and shows a fresh main window for each test and reads back the result list's
// captions and designed widths.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<TDeleteDuplicatesForm>();
        form->FormShow();
    }
    template <class T>
    T* Find(const char* name)
    {
        T* w = form->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Captions come from the result model's header data, which reflects the columns that
    // SelectTool set up.
    std::vector<std::string> Captions()
    {
        std::vector<std::string> out;
        auto* model = form->resultPage->model;
        for (int i = 0; i < model->columnCount(); ++i)
            out.push_back(model->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString().toStdString());
        return out;
    }
    // Widths come from the window's column specs, not from the view; a width of 0 marks a column
    // meant to be hidden.
    std::vector<int> Widths()
    {
        std::vector<int> out;
        for (const ColumnSpec& c : form->ResultColumns())
            out.push_back(c.width);
        return out;
    }
    std::unique_ptr<TDeleteDuplicatesForm> form;
};

// For each tool, SelectTool must show its criteria page, set the scan case or leave it alone, and
// reset the page state. It must also set up the result columns, the finish list header, the files
// caption, the drive panel and the Scan Now picture.
TEST_F(MainWindowTest, SelectToolSetsPageScanCaseColumnsAndTexts)
{
    struct Case {
        int32_t tool;
        int page;
        int16_t scanCase; // 77: left as it was
        std::vector<std::string> captions;
        std::vector<int> widths;
        const char* finishColumn;
        const char* filesCaption;
        bool drivePanel;
        int scanNowPicture;
    };
    // Pulverizer, Sync and Excel expect empty caption and width lists, meaning the result model
    // then has no columns.
    const Case cases[] = {
        {soBasic,
         0,
         1,
         {"Name and Path", "File Size", "Modified", "Created", "Group", "ResultFlag"},
         {310, 55, 105, 105, 43, 0},
         "File",
         "Files in duplicate groups:",
         true,
         0},
        {soOutlook,
         9,
         5,
         {"Subject", "Size", "Received", "From", "Group", "ResultFlag", "EntryID"},
         {310, 65, 105, 105, 45, 0, 0},
         "Email",
         "Emails in duplicate groups:",
         false,
         0},
        {soMusic,
         10,
         1,
         {"Name and Path", "File Size", "Modified", "Created", "Group", "ResultFlag"},
         {310, 55, 115, 115, 45, 0},
         "File",
         "Files in duplicate groups:",
         true,
         0},
        {soPicture,
         11,
         1,
         {"Name and Path", "File Size", "Modified", "Created", "Group", "ResultFlag"},
         {310, 55, 115, 115, 45, 0},
         "File",
         "Files in duplicate groups:",
         true,
         0},
        {soPulverizer, 6, 77, {}, {}, "File", "Files in duplicate groups:", false, 4},
        {soSync, 7, 77, {}, {}, "File", "Files in duplicate groups:", false, 0},
        {soExcel, 12, 77, {}, {}, "Record", "Records in duplicate groups:", false, 0},
        {soJunk,
         8,
         77,
         {"Name and Path", "File Size", "Modified", "Created", "ResultFlag"},
         {355, 55, 105, 105, 0},
         "File",
         "Junk Files Number:",
         true,
         0},
        {soBookmark,
         13,
         77,
         {"Bookmark Name/URL", "Browser", "Similarity", "Description", "Group", "ResultFlag", "ID"},
         {310, 60, 55, 165, 43, 0, 0},
         "Bookmark",
         "bookmarks in duplicate groups:",
         false,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        // Seeding 77 before each SelectTool shows whether the tool writes a scan case; tools that
        // do not write one leave 77 in place.
        form->State().ScanCase = 77;
        form->SelectTool(c.tool);
        EXPECT_EQ(form->State().ScanObject, c.tool);
        EXPECT_EQ(form->pages->currentIndex(), c.page);
        EXPECT_EQ(form->State().ScanCase, c.scanCase);
        EXPECT_EQ(form->State().PageState, pgCriteria);
        EXPECT_EQ(Captions(), c.captions);
        EXPECT_EQ(Widths(), c.widths);
        QHeaderView* header = form->resultPage->lstvResult->header();
        // Each column whose designed width is 0 must be hidden in the header and every other
        // column shown; for Outlook that hides ResultFlag and EntryID.
        for (size_t i = 0; i < c.widths.size(); ++i)
            EXPECT_EQ(header->isSectionHidden(int(i)), c.widths[i] == 0) << "column " << i;
        EXPECT_EQ(form->finishPage->lstvFinish->headerItem()->text(0).toStdString(), c.finishColumn);
        EXPECT_EQ(form->scanPage->labFilesCaption->text().toStdString(), c.filesCaption);
        EXPECT_EQ(form->panDrive->isHidden(), !c.drivePanel);
        EXPECT_EQ(form->ScanNowButton->NormalPicture(), c.scanNowPicture);
        EXPECT_FALSE(form->ScanNowButton->isHidden());
        EXPECT_FALSE(form->panButtonBar->isHidden());
    }

    // A few of the tools' own texts.
    form->SelectTool(soJunk);
    EXPECT_EQ(form->resultPage->chkSelectAll->text(), "Select All Junk Files");
    EXPECT_TRUE(form->resultPage->grpDeleteOption->rbDeleteDirectly->isChecked());
    form->SelectTool(soPulverizer);
    EXPECT_EQ(form->scanPage->labTitle->text(), "Erasing in process");
    EXPECT_EQ(form->finishPage->labFail->text(), "Fail to erase 0 items.");
    form->SelectTool(soBasic);
    EXPECT_EQ(form->scanPage->labTitle->text(), "Scanning in process");
    EXPECT_EQ(form->resultPage->chkSelectAll->text(), "Select All Duplicates");
    EXPECT_TRUE(form->resultPage->grpDeleteOption->rbRecycle->isChecked());
    EXPECT_EQ(form->finishPage->labFound->text(), "0 files have been found. 0 files were selected for deletion.");
}

// AdjustColumnsToScanCase rewrites the first columns of a tool's default set by scan case. For
// example, Outlook scan case 8 replaces Subject, Size, Received and From with Full Name, Nickname,
// Phone and Email Address at widths 200, 80, 110 and 200.
TEST(ResultColumnsOfARun, FollowTheScanCase)
{
    struct Case {
        int32_t tool;
        int16_t scanCase;
        std::vector<std::string> captions; // columns 1 to 4
        std::vector<int> widths;
    };
    const Case cases[] = {
        {soBasic, 1, {"Name and Path", "File Size", "Modified", "Created"}, {310, 55, 105, 115}},
        {soPicture, 4, {"Name and Path", "File Size", "Modified", "Similarity"}, {345, 55, 115, 80}},
        {soOutlook, 6, {"Subject", "Size", "Received", "From"}, {310, 65, 105, 105}},
        {soOutlook, 8, {"Full Name", "Nickname", "Phone", "Email Address"}, {200, 80, 110, 200}},
        {soJunk, 10, {"Name and Path", "File Size", "Modified", "Created"}, {355, 55, 105, 115}},
        {soBookmark, 13, {"Bookmark Name/URL", "Browser", "Similarity", "Description"}, {310, 60, 55, 165}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scanCase);
        std::vector<ColumnSpec> columns = ToolSetupOf(c.tool).columns;
        AdjustColumnsToScanCase(columns, c.scanCase);
        // Only the first four columns are compared.
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(columns[i].caption, c.captions[i]);
            EXPECT_EQ(columns[i].width, c.widths[i]);
        }
    }
}

// Every tick box, choice and number of the criteria pages, by name.
std::map<QString, QVariant> OptionStates(QWidget* root)
{
    std::map<QString, QVariant> states;
    // Only named check boxes and radio buttons are captured, each as its checked, enabled and
    // hidden state plus its text; other buttons are skipped.
    for (QAbstractButton* b : root->findChildren<QAbstractButton*>())
        if (!b->objectName().isEmpty() && (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b)))
            states[b->objectName()] = QVariantList{b->isChecked(), b->isEnabled(), b->isHidden(), b->text()};
    // Spin boxes are keyed by object name as well, capturing their value and enabled state.
    for (QSpinBox* s : root->findChildren<QSpinBox*>())
        states[s->objectName()] = QVariantList{s->value(), s->isEnabled()};
    return states;
}

// Changes options on every criteria page, then switches to another tool and back. Every captured
// option must then equal its startup value, showing that switching tools resets all pages.
TEST_F(MainWindowTest, SwitchingToolsTwiceLeavesEveryOptionAtItsDefault)
{
    const auto defaults = OptionStates(form->pages);

    form->SelectTool(soBasic);
    Find<QRadioButton>("rbScanSimilar")->click();
    Find<QRadioButton>("rbDocuments")->click();
    Find<QCheckBox>("cbSize")->click();
    Find<QCheckBox>("cbDate")->click();
    Find<QCheckBox>("chkMinSize")->click();
    Find<QSpinBox>("sedMinSize")->setValue(500);
    Find<QSpinBox>("sedSimilarName")->setValue(70);
    Find<QRadioButton>("rbScanTitle_Music")->click();
    Find<QCheckBox>("cbArtist_Music")->click();
    Find<QCheckBox>("cbSize_Music")->click();
    Find<QRadioButton>("rbScanPicture_Photo")->click();
    Find<QSpinBox>("sedSimilarity_Photo")->setValue(60);
    Find<QRadioButton>("rbLinkman")->click();
    Find<QRadioButton>("rbScanNick")->click();
    Find<QRadioButton>("rbEmail")->click();
    Find<QCheckBox>("cbSender_Outlook")->click();
    Find<QRadioButton>("rbOutlookExpress")->click();
    // Ensures the changes actually show in the captured states, so the comparison below tests
    // something.
    ASSERT_NE(OptionStates(form->pages), defaults);

    form->SelectTool(soMusic);
    form->SelectTool(soBasic);
    const auto after = OptionStates(form->pages);
    // Iterates the startup states, so an option that appears only afterwards is not compared,
    // while at() throws if a captured option has disappeared.
    for (const auto& [name, value] : defaults)
        EXPECT_EQ(after.at(name), value) << name.toStdString();
}

// Walks each tool through the scanning, result and finish pages, checking which buttons show. An
// Excel backPage of -1 means Back leaves it on the result page.
TEST_F(MainWindowTest, BackAndFinishShowTheRightButtonsAndPages)
{
    struct Case {
        int32_t tool;
        int backPage;
    };
    for (Case c : {Case{soBasic, 0}, Case{soMusic, 10}, Case{soOutlook, 9}, Case{soExcel, -1}}) {
        SCOPED_TRACE(c.tool);
        form->SelectTool(c.tool);

        form->ShowRunPage(pgScanning);
        EXPECT_EQ(form->pages->currentIndex(), piScanProcess);
        EXPECT_EQ(form->State().RunState, rsRunning);
        EXPECT_FALSE(form->PauseButton->isHidden());
        EXPECT_FALSE(form->StopButton->isHidden());
        EXPECT_TRUE(form->BackButton->isHidden());
        EXPECT_TRUE(form->ScanNowButton->isHidden());
        EXPECT_TRUE(form->panDrive->isHidden());

        form->ShowRunPage(pgResult);
        EXPECT_EQ(form->pages->currentIndex(), piResult);
        // On the result page, Back, Delete, Zoom In and Export show, while the run buttons and
        // Scan Now are hidden.
        for (TPictureButton* b : {form->BackButton, form->DeleteButton, form->ZoomInButton, form->ExportButton})
            EXPECT_FALSE(b->isHidden()) << b->objectName().toStdString();
        for (TPictureButton* b : {form->PauseButton, form->StopButton, form->ScanNowButton, form->FinishButton})
            EXPECT_TRUE(b->isHidden()) << b->objectName().toStdString();

        form->BackButton->click();
        int expected = c.backPage < 0 ? piResult : c.backPage; // Excel stays where it is
        EXPECT_EQ(form->pages->currentIndex(), expected);
        EXPECT_FALSE(form->ScanNowButton->isHidden());
        for (TPictureButton* b : {form->BackButton, form->DeleteButton, form->ZoomInButton, form->ExportButton})
            EXPECT_TRUE(b->isHidden()) << b->objectName().toStdString();
        // After Back, the drive panel returns only for tools that use it.
        EXPECT_EQ(form->panDrive->isHidden(), !UsesDrivePanel(c.tool));

        form->ShowRunPage(pgFinish);
        EXPECT_EQ(form->pages->currentIndex(), piFinish);
        EXPECT_FALSE(form->FinishButton->isHidden());
        EXPECT_TRUE(form->BackButton->isHidden());
        form->FinishButton->click();
        // Finish returns to the tool's criteria page for every tool, Excel included.
        EXPECT_EQ(form->pages->currentIndex(), CriteriaPageOf(c.tool));
        EXPECT_TRUE(form->FinishButton->isHidden());
        EXPECT_FALSE(form->ScanNowButton->isHidden());
    }
}

// Pause toggles the pause state and the button's picture. Stop hides Pause and requests a stop.
// Stop during removal also jumps to the Finish page.
TEST_F(MainWindowTest, StopAndPauseOnlyChangeTheRunState)
{
    form->ShowRunPage(pgScanning);
    form->PauseButton->click();
    EXPECT_EQ(form->State().PauseState, psPaused);
    EXPECT_EQ(form->PauseButton->NormalPicture(), 8);
    form->PauseButton->click();
    EXPECT_EQ(form->State().PauseState, psRunning);
    EXPECT_EQ(form->PauseButton->NormalPicture(), 6);
    form->StopButton->click();
    EXPECT_EQ(form->State().PauseState, psStopped);
    EXPECT_EQ(form->State().RunState, rsStopRequested);
    EXPECT_TRUE(form->PauseButton->isHidden());

    // Stop while removing ends on the Finish page.
    form->ShowRunPage(pgRemoving);
    form->StopButton->click();
    EXPECT_EQ(form->State().RunState, rsStopDuringRemoval);
    EXPECT_EQ(form->pages->currentIndex(), piFinish);
}

// While Busy is set, the tool buttons, the Advanced button and the menu actions are ignored, so
// the window stays on the basic tool. Once Busy is cleared, they act again.
TEST_F(MainWindowTest, ToolButtonsAndMenusWaitWhileBusy)
{
    form->State().Busy = true;
    form->MusicButton->click();
    form->AdvancedButton->click();
    form->mnuActions->actions().first()->trigger(); // "Pulverizer"
    EXPECT_EQ(form->State().ScanObject, soBasic);
    EXPECT_EQ(form->pages->currentIndex(), piBasic);

    form->State().Busy = false;
    form->MusicButton->click();
    EXPECT_EQ(form->pages->currentIndex(), piMusic);
    form->AdvancedButton->click();
    EXPECT_EQ(form->pages->currentIndex(), piAdvanced);
    // The Advanced page hides the button bar; choosing a tool from that page shows it again.
    EXPECT_TRUE(form->panButtonBar->isHidden());
    emit form->advancedPage->ToolChosen(soBookmark);
    EXPECT_EQ(form->pages->currentIndex(), piBookmark);
    EXPECT_FALSE(form->panButtonBar->isHidden());
}

// The first result column must take the list's width minus the other visible columns and 20
// pixels, and keep doing so after resizes. The finish list does the same around one 120-pixel
// column.
TEST_F(MainWindowTest, FirstResultColumnFillsTheFreeWidth)
{
    form->show();
    form->resize(1200, 820);
    form->ShowRunPage(pgResult);
    QTreeView* list = form->resultPage->lstvResult;
    // The designed widths, widened alike for a font wider than the one they were made for.
    const double scale = form->resultPage->ColumnScale();
    int others = 0;
    for (int width : {55, 105, 105, 43})
        others += int(width * scale + 0.5);
    // The Modified column must fit a full date and time in the list's font.
    EXPECT_GE(list->header()->sectionSize(2), list->fontMetrics().horizontalAdvance("2026-12-31 23:59:59"));
    auto check = [&] {
        // An ASSERT inside the lambda returns only from the lambda, so the test goes on after a
        // failure there.
        ASSERT_GT(list->width(), 600);
        EXPECT_EQ(list->header()->sectionSize(0), list->width() - others - 20);
    };
    check();
    form->resize(960, 680);
    // processEvents lets the resize reach the list and its header before the widths are checked
    // again.
    QCoreApplication::processEvents();
    check();

    form->ShowRunPage(pgFinish);
    QTreeWidget* finish = form->finishPage->lstvFinish;
    EXPECT_EQ(finish->header()->sectionSize(0), finish->width() - 120 - 20);
    form->resize(1100, 760);
    QCoreApplication::processEvents();
    EXPECT_EQ(finish->header()->sectionSize(0), finish->width() - 120 - 20);
    form->hide();
}

// A close requested inside RunWhileBusy must be refused and turned into a stop request. The window
// closes only after the run returns and pending events are processed.
TEST_F(MainWindowTest, ClosingDuringARunWaitsForTheRunToReturn)
{
    form->show();
    bool visibleAfterClose = false;
    form->RunWhileBusy([&] {
        form->ShowRunPage(pgScanning);
        EXPECT_FALSE(form->close());
        visibleAfterClose = form->isVisible();
        EXPECT_EQ(form->State().RunState, rsStopRequested);
    });
    EXPECT_TRUE(visibleAfterClose);
    // Busy is cleared once the RunWhileBusy callback has returned.
    EXPECT_FALSE(form->State().Busy);
    QCoreApplication::processEvents();
    EXPECT_FALSE(form->isVisible());
}

} // namespace
} // namespace kvl
