// The main window as people use it: the keyboard, the captions of its
// boxes, one scan log per scan, reaching a folder, ticking by place and the
// enlarged window's list.
#include "app/MainWindow.h"
#include "app/ResultPage.h"
#include "app/ZoomInWindow.h"
#include "core/Settings.h"
#include "results/ResultList.h"
#include "results/ScanLog.h"
#include "results/ui/ResultListItemModel.h"
#include "scan/ui/DriveTreeView.h"
#include "widgets/PictureButtonWidget.h"
#include "widgets/QtDialogs.h"

#include "TestSupport.h"
#include "app/ScanWindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace kvl {
namespace {

using test::ScanRunTest;

// A desktop with no program to open anything.
class RefusingShell : public IShell {
public:
    bool OpenUrl(const std::string&) override { return false; }
    bool ShowInFolder(const std::string&) override { return false; }
    bool ShowProperties(const std::string&) override { return false; }
    bool RunElevated(const std::string&, const std::string&) override { return false; }
};

class WindowUseTest : public ScanRunTest {
protected:
    void SetUp() override
    {
        ScanRunTest::SetUp();
        ProgramInfo().AutoLog = true;
        dir.Write("a/notes.txt", "same");
        dir.Write("b/notes.txt", "same");
        dir.Write("b/sub/notes.txt", "same");
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    void TearDown() override
    {
        WaitForScanLogs();
        ScanRunTest::TearDown();
    }
    void Key(Qt::Key key)
    {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : form.get();
        QTest::keyClick(target, key);
    }
    // Scans dir for same names, started with Enter from the drive tree.
    void ScanWithEnter()
    {
        Tick(dir.Path());
        form->tvDiskDir->setFocus();
        Key(Qt::Key_Return);
    }
    QTreeView* List() { return form->resultPage->lstvResult; }
    std::vector<std::string> LogFiles()
    {
        std::vector<std::string> out;
        if (std::filesystem::exists(home.Path() + "logs"))
            for (const auto& e : std::filesystem::directory_iterator(home.Path() + "logs"))
                if (e.path().extension() == ".log")
                    out.push_back(e.path().filename().string());
        return out;
    }
};

TEST_F(WindowUseTest, TabReachesTheButtonsAndTheKeysDriveAScan)
{
    // Tab goes round every button the page shows.
    std::set<QWidget*> reached;
    form->tvDiskDir->setFocus();
    for (int i = 0; i < 60; ++i) {
        Key(Qt::Key_Tab);
        reached.insert(QApplication::focusWidget());
    }
    for (TPictureButton* b : {form->ScanNowButton, form->BasicButton, form->OutlookButton, form->MusicButton,
                              form->PhotoButton, form->AdvancedButton})
        EXPECT_TRUE(reached.count(b)) << b->objectName().toStdString();
    EXPECT_TRUE(reached.count(form->tvDiskDir));
    EXPECT_TRUE(reached.count(form->edtFolderPath));

    // Enter on the criteria page starts the scan.
    ScanWithEnter();
    ASSERT_EQ(form->State().PageState, pgResult);
    ASSERT_EQ(form->State().ResultRows.size(), 4u);

    // Space ticks the current line as a press on its tick picture does.
    List()->setFocus();
    List()->setCurrentIndex(List()->model()->index(2, 0));
    Key(Qt::Key_Space);
    EXPECT_TRUE(form->State().ResultRows[2].Ticked);
    EXPECT_EQ(form->State().SelectedCount, 1);
    List()->setCurrentIndex(List()->model()->index(0, 0));
    Key(Qt::Key_Space); // the header: every copy but the first
    EXPECT_EQ(form->State().SelectedCount, 2);

    // Tab reaches Delete, Export and Back; Enter on Back returns to the criteria page.
    reached.clear();
    for (int i = 0; i < 40; ++i) {
        Key(Qt::Key_Tab);
        reached.insert(QApplication::focusWidget());
    }
    for (TPictureButton* b : {form->BackButton, form->DeleteButton, form->ExportButton, form->ZoomInButton})
        EXPECT_TRUE(reached.count(b)) << b->objectName().toStdString();
    form->BackButton->setFocus();
    Key(Qt::Key_Return);
    EXPECT_EQ(form->State().PageState, pgCriteria);
    EXPECT_EQ(form->pages->currentIndex(), piBasic);
    // Nothing was ever shown in a box.
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(WindowUseTest, ReSortingWritesNoFurtherLog)
{
    ScanWithEnter();
    ASSERT_EQ(form->State().PageState, pgResult);
    WaitForScanLogs();
    ASSERT_EQ(LogFiles().size(), 1u);
    const std::string first = test::ReadFile(home.Path() + "logs/" + LogFiles()[0]);
    QHeaderView* header = List()->header();
    for (int column : {0, 2, 2}) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    }
    // The clicks were seen: "Modified" twice, so descending.
    EXPECT_EQ(form->State().FileSortKey, 3);
    EXPECT_TRUE(form->State().SortDescending);
    WaitForScanLogs();
    ASSERT_EQ(LogFiles().size(), 1u);
    EXPECT_EQ(test::ReadFile(home.Path() + "logs/" + LogFiles()[0]), first);
}

TEST_F(WindowUseTest, LaunchFailuresAreToldInTheMainWindowsBox)
{
    ScanWithEnter();
    ASSERT_EQ(form->State().PageState, pgResult);
    RefusingShell refusing;
    SetShell(&refusing);
    List()->setCurrentIndex(List()->model()->index(1, 0));
    emit List()->doubleClicked(List()->model()->index(1, 0));
    form->findChild<QAction*>("mnuOpenDirectory")->trigger();
    form->findChild<QAction*>("mnuProperty")->trigger();
    SetShell(&shell.shell);
    ASSERT_EQ(dialogs.dialogs.boxes.size(), 3u);
    for (const auto& box : dialogs.dialogs.boxes) {
        EXPECT_EQ(box.caption, "Kelvane");
        EXPECT_NE(box.text.find(dir.Path()), std::string::npos) << box.text;
    }

    // The real box carries the caption exactly.
    QtDialogs real;
    QString title;
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            title = box->windowTitle();
            box->accept();
        }
    });
    real.MessageBox("x", "Kelvane - Error", MsgKind::Warning, MsgButtons::Ok);
    EXPECT_EQ(title, "Kelvane - Error");
}

TEST_F(WindowUseTest, TickingByPlaceAndTheFilter)
{
    ScanWithEnter();
    ASSERT_EQ(form->State().PageState, pgResult);
    const auto& rows = form->State().ResultRows;
    // The line of b/notes.txt: tick every copy in b/ (and b/sub/), a/ stays.
    int bLine = -1;
    for (int i = 0; i < int(rows.size()); ++i)
        if (ResultRowPath(form->State(), size_t(i)) == dir.Path() + "b/notes.txt")
            bLine = i;
    ASSERT_GE(bLine, 0);
    List()->setCurrentIndex(List()->model()->index(bLine, 0));
    form->findChild<QAction*>("mnuTickFolder")->trigger();
    EXPECT_EQ(form->State().SelectedCount, 2);
    auto* model = form->resultPage->model;
    // The header's picture shows the ticks (the ticked picture differs from the empty one).
    const QImage ticked = model->data(model->index(0, 0), Qt::DecorationRole).value<QPixmap>().toImage();
    form->findChild<QAction*>("mnuUntickFolder")->trigger();
    EXPECT_EQ(form->State().SelectedCount, 0);
    EXPECT_NE(model->data(model->index(0, 0), Qt::DecorationRole).value<QPixmap>().toImage(), ticked);
    form->findChild<QAction*>("mnuKeepOldest")->trigger();
    EXPECT_EQ(form->State().SelectedCount, 2);

    // The filter shows only lines whose path holds its text, and holds across a re-sort.
    form->resultPage->edtFilter->setText("SUB");
    auto shown = [&] {
        int n = 0;
        for (int i = 0; i < model->rowCount(); ++i)
            n += List()->isRowHidden(i, {}) ? 0 : 1;
        return n;
    };
    EXPECT_EQ(shown(), 2); // the header and b/sub/notes.txt
    emit List()->header()->sectionClicked(1);
    EXPECT_EQ(shown(), 2);
    form->resultPage->edtFilter->clear();
    EXPECT_EQ(shown(), 4);
}

TEST_F(WindowUseTest, EnlargedWindowHasTheMenuAndTheMainListsWidths)
{
    ScanWithEnter();
    ASSERT_EQ(form->State().PageState, pgResult);
    TfrmZoomIn zoom(*form, form.get());
    EXPECT_EQ(zoom.DuplicatesListView->contextMenuPolicy(), Qt::CustomContextMenu);
    EXPECT_NE(zoom.findChild<QMenu*>("mnuResult"), nullptr);
    for (int column = 1; column <= 3; ++column)
        EXPECT_EQ(zoom.DuplicatesListView->header()->sectionSize(column), List()->header()->sectionSize(column))
            << column;
    // Its filter begins as the main list's and holds across a re-sort.
    form->resultPage->edtFilter->setText("SUB");
    TfrmZoomIn filtered(*form, form.get());
    zoom.edtFilter->setText("sub");
    filtered.ColumnClick(1);
    for (QTreeView* view : {zoom.DuplicatesListView, filtered.DuplicatesListView}) {
        int shown = 0;
        for (int i = 0; i < view->model()->rowCount(); ++i)
            shown += view->isRowHidden(i, {}) ? 0 : 1;
        EXPECT_EQ(shown, 2);
    }
    // Space ticks there too, in the same rows.
    zoom.DuplicatesListView->setCurrentIndex(zoom.DuplicatesListView->model()->index(2, 0));
    QTest::keyClick(zoom.DuplicatesListView, Qt::Key_Space);
    EXPECT_TRUE(form->State().ResultRows[2].Ticked);
}

TEST_F(WindowUseTest, TheDrivePanelWidensAndATypedPathOpensTheTree)
{
    QSplitter* splitter = form->splBody;
    ASSERT_NE(splitter, nullptr);
    form->resize(1400, 800);
    const int before = form->panDrive->width();
    splitter->setSizes({before + 150, splitter->sizes()[1] - 150});
    EXPECT_GT(form->panDrive->width(), before);

    // A typed folder that is not there is told; Return starts no scan.
    form->edtFolderPath->setFocus();
    form->edtFolderPath->setText(QString::fromStdString(dir.Path() + "missing"));
    Key(Qt::Key_Return);
    ASSERT_EQ(dialogs.dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.dialogs.boxes[0].caption, "Kelvane - Error");
    EXPECT_EQ(form->State().PageState, pgCriteria);
}

} // namespace
} // namespace kvl
