// The "Synchronize files" page as a user drives it: Scan compares, Sync shows
// what differs, Sync Now copies, the links and File Compare open their windows.
#include "app/MainWindow.h"
#include "app/SyncPage.h"
#include "results/EnvironmentScopes.h"
#include "tools/sync/ui/FileCompareWindow.h"
#include "tools/sync/ui/SyncTreeModel.h"
#include "widgets/PictureButtonWidget.h"

#include "TestSupport.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>

namespace kvl {
namespace {

// Opens the main window on the synchronize tool with empty L and R folders under a temporary
// folder. Scripted dialogs are installed before the form is built and removed only after it is
// destroyed, so every box the form shows, even during teardown, is recorded.
class SyncPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetDialogs(&dialogs);
        form = std::make_unique<TDeleteDuplicatesForm>();
        form->FormShow();
        form->ToolButtonClick(soSync);
        page = form->syncPage;
        left = dir.Mkdir("L") + "/";
        right = dir.Mkdir("R") + "/";
    }
    void TearDown() override
    {
        form.reset();
        SetDialogs(nullptr);
    }
    void Scan()
    {
        // The left path is padded with spaces. The scan still succeeds with no box, so the page
        // must trim the folder text.
        page->edtLeftFolder->setText(QString::fromStdString(" " + left + " "));
        page->edtRightFolder->setText(QString::fromStdString(right));
        form->ScanNowButtonClick();
    }
    // The shown rows below the top row, "name:icon", depth first.
    std::vector<std::string> Shown()
    {
        std::vector<std::string> out;
        // A std::function is used so the lambda can call itself; the walk starts at the invisible
        // root.
        std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
            for (int r = 0; r < page->model->rowCount(parent); ++r) {
                QModelIndex i = page->model->index(r, 0, parent);
                const TVSTNode* row = page->model->RowOf(i);
                out.push_back(row->Name + ":" + std::to_string(DirectIcon(*row)));
                walk(i);
            }
        };
        walk({});
        return out;
    }

    test::TempDir home;
    test::PathsScope paths{home.Path(), home.Path()};
    test::ScriptedDialogs dialogs;
    test::TempDir dir;
    std::string left, right;
    std::unique_ptr<TDeleteDuplicatesForm> form;
    TSyncPage* page = nullptr;
};

TEST_F(SyncPageTest, ScanSyncAndSyncNow)
{
    dir.Write("L/a.txt", "a");
    dir.Write("R/b.txt", "b");
    // Equal content and equal modification times make same.txt compare as matching, giving it an
    // icon different from the one-sided a.txt and b.txt.
    test::SetModified(dir.Write("L/same.txt", "s"), 1'700'000'000);
    test::SetModified(dir.Write("R/same.txt", "s"), 1'700'000'000);
    Scan();
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(Shown(), (std::vector<std::string>{"KVL:4", "a.txt:3", "b.txt:2", "same.txt:1"}));
    EXPECT_TRUE(form->SyncButton->isVisibleTo(form.get()));
    EXPECT_TRUE(form->FileCompareButton->isVisibleTo(form.get()));
    EXPECT_EQ(page->model->headerData(5, Qt::Horizontal).toString(), "R Szie");

    // Sync drops the matching same.txt. Right-to-left then keeps only b.txt, the file that exists
    // only on the right.
    form->SyncButton->clicked();
    EXPECT_TRUE(page->rbBothSides->isChecked());
    EXPECT_EQ(Shown(), (std::vector<std::string>{"KVL:4", "a.txt:3", "b.txt:2"}));
    page->rbRightToLeft->click();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"KVL:4", "b.txt:2"}));
    page->rbBothSides->click();
    // After Sync Now, a.txt and b.txt exist on both sides and show the same icon as same.txt had.
    // Finish replaces Sync Now.
    form->SyncNowButton->clicked();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"KVL:4", "a.txt:1", "b.txt:1"}));
    EXPECT_EQ(test::ReadFile(right + "a.txt"), "a");
    EXPECT_EQ(test::ReadFile(left + "b.txt"), "b");
    EXPECT_TRUE(form->FinishButton->isVisibleTo(form.get()));
    EXPECT_FALSE(form->SyncNowButton->isVisibleTo(form.get()));
}

TEST_F(SyncPageTest, RefusalsInTheirBoxes)
{
    // A left folder that does not exist is refused before any comparing, in a box captioned with
    // the short program name.
    page->edtLeftFolder->setText(QString::fromStdString(dir.Path() + "missing"));
    page->edtRightFolder->setText(QString::fromStdString(right));
    form->ScanNowButtonClick();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, "Make sure that the left folder exist.");
    EXPECT_EQ(dialogs.boxes[0].caption, "KVL");

    Scan();
    // After a scan but with no file row chosen, File Compare refuses in a box captioned "Error".
    form->FileCompareButton->clicked();
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.boxes[1].text, "Please select a file and compare.");
    EXPECT_EQ(dialogs.boxes[1].caption, "Error");

    // Cancelling the folder picker empties the edit.
    page->btnLeftFolder->click();
    EXPECT_TRUE(page->edtLeftFolder->text().isEmpty());
}

TEST(FileCompareWindow, FillsTheSevenRowsOrRefuses)
{
    test::DialogsScope scope;
    test::TempDir d;
    const std::string a = d.Write("a", "one"), b = d.Write("b", "two");
    // The window is given a missing left file first. Comparing must then refuse without filling
    // the list, and the refusal is the only box recorded.
    TF_FileCompare window(d.Path() + "missing", b);
    window.CompareClick();
    ASSERT_EQ(scope.dialogs.boxes.size(), 1u);
    EXPECT_EQ(scope.dialogs.boxes[0].text, "Make sure that the left file exist.");
    window.edtLeftFile->setText(QString::fromStdString(a));
    // Once both files exist, all seven rows appear. Contents "one" and "two" make the MD5 row,
    // index 5, report a difference in column 3.
    window.CompareClick();
    ASSERT_EQ(window.lvResult->topLevelItemCount(), 7);
    EXPECT_EQ(window.lvResult->topLevelItem(5)->text(3), "The MD5 values are different.");
    EXPECT_EQ(window.windowTitle(), "File Compare");
}

} // namespace
} // namespace kvl
