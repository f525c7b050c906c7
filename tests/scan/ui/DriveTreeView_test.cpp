// The drive panel: a press on the tick picture ticks, a press on the text
// loads the subfolders.
#include "TestSupport.h"
#include "scan/ui/DriveTreeView.h"

#include <QApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include <filesystem>

namespace kvl {
namespace {

void PressAt(TDriveTreeView& view, QPoint at)
{
    QMouseEvent press(QEvent::MouseButtonPress, at, view.viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &press);
}

TEST(DriveTreeView, TickPictureTicksAndTextLoadsSubfolders)
{
    test::TempDir dir;
    dir.Mkdir("alpha");
    dir.Mkdir("beta");
    DriveTree tree;
    tree.SetVolumeSource([&] { return std::vector<Volume>{{dir.Path(), "Data", "ext4", VolumeKind::Fixed, 1}}; });
    TDriveTreeView view(tree);
    view.resize(300, 300);
    view.show();
    view.Refill(true);
    ASSERT_EQ(tree.Root().children.size(), 1u);
    DriveNode& drive = *tree.Root().children[0];
    auto* model = static_cast<DriveTreeItemModel*>(view.model());

    QRect r = view.visualRect(model->IndexOf(drive));
    PressAt(view, QPoint(r.left() + 6, r.center().y()));
    EXPECT_EQ(drive.tickState, tsTicked);
    EXPECT_TRUE(drive.children.empty());

    r = view.visualRect(model->IndexOf(drive));
    PressAt(view, QPoint(r.left() + 60, r.center().y()));
    ASSERT_EQ(drive.children.size(), 2u);
    EXPECT_EQ(drive.children[0]->info.displayName, "alpha");
    EXPECT_EQ(drive.children[0]->tickState, tsTicked);
    EXPECT_TRUE(view.isExpanded(model->IndexOf(drive)));
    EXPECT_EQ(drive.tickState, tsTicked);

    // Back and Finish rebuild the drives, all unticked.
    view.Refill(true);
    EXPECT_FALSE(tree.AnyTicked());
}

// A volume at a temporary folder holding a/b/c and a/x, with the view shown.
struct FolderTree {
    FolderTree()
    {
        dir.Mkdir("a/b/c");
        dir.Mkdir("a/x");
        root = std::filesystem::canonical(dir.Path()).string() + "/";
        tree.SetVolumeSource([this] { return std::vector<Volume>{{root, "Data", "ext4", VolumeKind::Fixed, 1}}; });
        view.resize(300, 300);
        view.show();
        view.Refill(true);
        model = static_cast<DriveTreeItemModel*>(view.model());
    }
    DriveNode& Drive() { return *tree.Root().children.at(0); }
    test::TempDir dir;
    std::string root;
    DriveTree tree;
    TDriveTreeView view{tree};
    DriveTreeItemModel* model = nullptr;
};

TEST(DriveTreeView, KeysOpenCloseAndTickWithoutDroppingTicks)
{
    FolderTree t;
    DriveNode& drive = t.Drive();
    const QModelIndex driveIndex = t.model->IndexOf(drive);
    // A folder not read yet shows an arrow.
    EXPECT_TRUE(t.model->hasChildren(driveIndex));
    t.view.setFocus();
    t.view.setCurrentIndex(driveIndex);
    QTest::keyClick(&t.view, Qt::Key_Space);
    EXPECT_EQ(drive.tickState, tsTicked);
    QTest::keyClick(&t.view, Qt::Key_Right); // reads and opens the drive
    ASSERT_EQ(drive.children.size(), 1u);
    EXPECT_TRUE(t.view.isExpanded(driveIndex));
    DriveNode& a = *drive.children[0];
    EXPECT_EQ(a.tickState, tsTicked);
    QTest::keyClick(&t.view, Qt::Key_Down);
    QTest::keyClick(&t.view, Qt::Key_Space); // unticks a
    EXPECT_EQ(a.tickState, tsUnticked);
    QTest::keyClick(&t.view, Qt::Key_Left); // up to the drive
    QTest::keyClick(&t.view, Qt::Key_Left); // closes it
    EXPECT_FALSE(t.view.isExpanded(driveIndex));
    QTest::keyClick(&t.view, Qt::Key_Right); // opens it again: read before, so a keeps its tick
    EXPECT_TRUE(t.view.isExpanded(driveIndex));
    EXPECT_EQ(&a, drive.children[0].get());
    EXPECT_EQ(a.tickState, tsUnticked);
    EXPECT_EQ(drive.tickState, tsTicked);

    // Opening a folder without subfolders reads it and its arrow goes.
    t.view.expand(t.model->IndexOf(a));
    DriveNode& x = *a.children.at(1);
    t.view.expand(t.model->IndexOf(x));
    EXPECT_TRUE(x.listed);
    EXPECT_FALSE(t.model->hasChildren(t.model->IndexOf(x)));
}

TEST(DriveTreeView, TypedAndDroppedFoldersAreOpened)
{
    FolderTree t;
    // Typed: opened and selected, not ticked; a link is followed to the real folder.
    std::filesystem::create_directory_symlink(t.root + "a/b", t.root + "link");
    EXPECT_EQ(t.view.OpenFolder(QString::fromStdString(t.root + "link/c/"), false), "");
    DriveNode* c = t.model->NodeOf(t.view.currentIndex());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->info.path, t.root + "a/b/c/");
    EXPECT_EQ(c->tickState, tsUnticked);
    EXPECT_TRUE(t.view.isExpanded(t.model->IndexOf(*c->parent)));
    EXPECT_NE(t.view.OpenFolder(QString::fromStdString(t.root + "nothing"), false), "");
    EXPECT_NE(t.view.OpenFolder("/", false), ""); // on no drive of the tree

    // Dropped from a file manager: opened and ticked, the folders read before keep their nodes.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(t.root + "a/x"))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(t.view.viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(t.view.viewport(), &drop);
    DriveNode& a = *t.Drive().children.at(0);
    EXPECT_EQ(a.children.at(1)->info.displayName, "x");
    EXPECT_EQ(a.children.at(1)->tickState, tsTicked);
    EXPECT_EQ(a.children.at(0)->children.at(0).get(), c);
    EXPECT_TRUE(t.tree.AnyTicked());

    // The box above the tree: Return opens the folder and is not passed on.
    TFolderPathBox box;
    QSignalSpy entered(&box, &TFolderPathBox::FolderEntered);
    box.setText("~/");
    QKeyEvent returnKey(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&box, &returnKey);
    EXPECT_TRUE(returnKey.isAccepted());
    ASSERT_EQ(entered.size(), 1);
    EXPECT_EQ(entered.at(0).at(0).toString(), "~/");
}

} // namespace
} // namespace kvl
