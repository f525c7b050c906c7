// The Excel result window offscreen: a press on a line's tick picture ticks
// by the picture's rules (elsewhere it does nothing), Delete and "Select All
// Duplicates" act on the lines, and Export writes the chosen file.
#include "TestSupport.h"
#include "tools/excel/ui/ExcelResultModel.h"
#include "tools/excel/ui/ExcelResultWindow.h"

#include <QCheckBox>
#include <QLabel>
#include <QTreeView>
#include <gtest/gtest.h>

namespace kvl {
namespace {

ExcelResult Result(int groups, int members)
{
    ExcelResult r;
    r.SetFields({"Name", "City"});
    r.searchField = "[Name]";
    for (int g = 0; g < groups; ++g)
        for (int m = 0; m < members; ++m) {
            const std::string key = "key" + std::to_string(g);
            r.AddRecordLine(r.StoreRecord({key, "city" + std::to_string(m)}), key);
        }
    r.FinishGroups();
    return r;
}

TEST(ExcelResultWindow, TicksDeletesAndExports)
{
    ExcelResult r = Result(2, 3);
    TfrmExcelResult w(r);
    w.resize(900, 600);
    w.DuplicatesListView->resize(880, 500);
    EXPECT_EQ(w.windowTitle(), "Excel Result");
    EXPECT_EQ(w.labSummary->text(), "2 duplicate groups found where 6 Records.");
    EXPECT_EQ(w.labSearchField->text(), "Search Field: [Name]");
    ASSERT_EQ(w.model->rowCount(), 8);
    EXPECT_EQ(w.model->index(1, 0).data().toString(), "Record 1");
    EXPECT_EQ(w.model->index(0, 1).data().toString(), "3 Records");

    auto at = [&](int row, int dx) {
        QRect cell = w.DuplicatesListView->visualRect(w.model->index(row, 0));
        return QPoint(cell.left() + dx, cell.center().y());
    };
    w.ListMousePress(at(0, 4), Qt::LeftButton); // the header's picture
    EXPECT_FALSE(r.Ticked(1));
    EXPECT_TRUE(r.Ticked(2) && r.Ticked(3) && r.Ticked(0));
    w.ListMousePress(at(1, 200), Qt::LeftButton); // the text, not the picture
    w.ListMousePress(at(1, 20), Qt::RightButton); // not the left button
    EXPECT_FALSE(r.Ticked(1));
    w.ListMousePress(at(1, 20), Qt::LeftButton); // a member's picture sits one indent in
    EXPECT_TRUE(r.Ticked(1));

    w.DeleteButtonClick();
    EXPECT_EQ(w.model->rowCount(), 4); // the first group went whole
    w.chkSelectAll->click();
    w.DeleteButtonClick();
    EXPECT_EQ(w.model->rowCount(), 2);
    EXPECT_EQ(w.model->index(0, 1).data().toString(), "1 Records");

    test::TempDir dir;
    test::DialogsScope scope;
    scope.dialogs.paths.push_back(dir.Path() + "out");
    w.ExportButtonClick();
    EXPECT_NE(test::ReadFile(dir.Path() + "out.html").find("List of Duplicate Records"), std::string::npos);
    ASSERT_FALSE(scope.dialogs.boxes.empty());
    EXPECT_EQ(scope.dialogs.boxes.back().text, "Data has been exported to " + dir.Path() + "out.html");
}

} // namespace
} // namespace kvl
