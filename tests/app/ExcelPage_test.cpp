// The Excel Cleaner page as a user drives it: the file button lists the
// tables and fields, Scan Now checks the ticks, runs the search and shows
// its rows in the result window; a file that cannot be read says so.
#include "app/ExcelCleanerPage.h"
#include "app/MainWindow.h"
#include "results/EnvironmentScopes.h"
#include "tools/excel/ui/ExcelResultModel.h"
#include "tools/excel/ui/ExcelResultWindow.h"

#include "TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace kvl {
namespace {

class ExcelPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetDialogs(&dialogs);
        form = std::make_unique<TDeleteDuplicatesForm>();
        form->FormShow();
        form->ToolButtonClick(soExcel);
        page = form->excelPage;
    }
    void TearDown() override
    {
        form.reset();
        SetDialogs(nullptr);
    }
    std::vector<std::string> Boxes()
    {
        std::vector<std::string> out;
        for (const auto& b : dialogs.boxes)
            out.push_back(b.caption + ": " + b.text);
        dialogs.boxes.clear();
        return out;
    }
    void Choose(const std::string& path)
    {
        dialogs.paths.push_back(path);
        page->btnExcelFile->click();
    }

    test::TempDir home;
    test::PathsScope paths{home.Path(), home.Path()};
    test::ScriptedDialogs dialogs;
    test::TempDir dir;
    std::unique_ptr<TDeleteDuplicatesForm> form;
    TExcelCleanerPage* page = nullptr;
};

TEST_F(ExcelPageTest, ChoosesAFileTicksFieldsAndShowsTheRows)
{
    dir.Write("other.csv", "x\n1\n");
    const std::string path = dir.Write("people.csv", "Name,City\nAnn,Paris\nann,paris\nBob,Rome\n");
    Choose(path);
    EXPECT_EQ(page->edtExcelFile->text().toStdString(), path);
    ASSERT_EQ(page->cmbSheet->count(), 2);
    EXPECT_EQ(page->cmbSheet->currentText(), "people#csv");
    ASSERT_EQ(page->chklstField->count(), 2);
    EXPECT_EQ(page->chklstField->item(1)->text(), "City");
    EXPECT_TRUE(page->labAceNote->isHidden());

    form->ScanNowButtonClick(); // nothing ticked
    EXPECT_EQ(Boxes(), std::vector<std::string>{"KVL: You haven't checked the field of Search field."});

    page->chklstField->item(0)->setCheckState(Qt::Checked);
    std::vector<std::string> shown;
    // The window is modal: read it and close it from inside its loop (the
    // search pumps events before the window opens).
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* w = qobject_cast<TfrmExcelResult*>(QApplication::activeModalWidget());
        if (!w)
            return;
        poll.stop();
        for (int i = 0; i < w->model->rowCount(); ++i)
            shown.push_back(w->model->index(i, 0).data().toString().toStdString() + "|" +
                            w->model->index(i, 1).data().toString().toStdString());
        w->reject();
    });
    poll.start();
    form->ScanNowButtonClick();
    EXPECT_EQ(shown, (std::vector<std::string>{"Ann|2 Records", "Record 1|Ann", "Record 2|ann"}));
    EXPECT_EQ(form->State().ScanCase, 11);
    EXPECT_EQ(form->pages->currentIndex(), piExcel); // back on the page, as after Finish
    EXPECT_TRUE(Boxes().empty());

    // Another sheet of the folder: its own fields, none ticked; no duplicates there.
    page->cmbSheet->setCurrentIndex(0);
    ASSERT_EQ(page->chklstField->count(), 1);
    page->chklstField->item(0)->setCheckState(Qt::Checked);
    form->ScanNowButtonClick();
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Kelvane: Did not find duplicate records."});
}

TEST_F(ExcelPageTest, UnreadableFileAndEmptyFieldList)
{
    Choose(dir.Write("broken.xlsx", "not a zip"));
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Error: Connect Failed!"});
    EXPECT_EQ(page->cmbSheet->count(), 0);
    EXPECT_EQ(page->chklstField->count(), 0);
    form->ScanNowButtonClick();
    EXPECT_EQ(Boxes(), std::vector<std::string>{"KVL: Scan Field is empty."});
    // A sheet with a heading but no data row lists no fields.
    Choose(dir.Write("heading.csv", "Name,City\n"));
    EXPECT_EQ(page->cmbSheet->count(), 1);
    EXPECT_EQ(page->chklstField->count(), 0);
}

} // namespace
} // namespace kvl
