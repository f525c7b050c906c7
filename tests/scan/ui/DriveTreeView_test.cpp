// The drive panel: a press on the tick picture ticks, a press on the text
// loads the subfolders.
#include "TestSupport.h"
#include "scan/ui/DriveTreeView.h"

#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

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

} // namespace
} // namespace kvl
