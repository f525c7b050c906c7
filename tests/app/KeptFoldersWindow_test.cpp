// The kept folders on the Advanced page: added and removed there, saved in
// the settings, and ruling the window's ticks at once.
#include "app/AdvancedPage.h"
#include "core/Settings.h"
#include "platform/IniFile.h"

#include "ScanWindowFixture.h"

#include <QListWidget>
#include <QPushButton>

namespace kvl::test {
namespace {

using KeptFoldersWindowTest = ScanRunTest;

TEST_F(KeptFoldersWindowTest, AFolderAddedOnTheAdvancedPageIsSavedAndKeptFromThenOn)
{
    auto* page = form->findChild<TAdvancedPage*>();
    ASSERT_NE(page, nullptr);
    const std::string keep = dir.Mkdir("tree/keep"), odd = dir.Mkdir("tree/line\nbreak");
    dialogs.dialogs.paths = {keep, odd, keep, ""};
    for (int i = 0; i < 4; ++i)
        page->btnAddKeptFolder->click(); // the same folder twice and a cancelled picker add nothing
    EXPECT_EQ(page->lstKeptFolders->count(), 2);
    EXPECT_TRUE(form->State().Kept.Holds(keep + "a.txt"));

    // Saved escaped, read back exactly.
    IniFile settings(SettingsFile());
    EXPECT_EQ(settings.ReadInteger("Settings", "Kept Folder Count", 0), 2);
    EXPECT_EQ(settings.ReadString("Settings", "Kept Folder 2", ""), EscapeIniValue(odd));
    LoadSettings();
    EXPECT_EQ(ProgramInfo().KeptFolders, (std::vector<std::string>{keep, odd}));

    page->lstKeptFolders->item(0)->setSelected(true);
    page->btnRemoveKeptFolder->click();
    EXPECT_EQ(page->lstKeptFolders->count(), 1);
    EXPECT_FALSE(form->State().Kept.Holds(keep + "a.txt"));
    EXPECT_TRUE(form->State().Kept.Holds(odd + "a.txt"));
    EXPECT_EQ(settings.ReadInteger("Settings", "Kept Folder Count", 0), 1);
    EXPECT_FALSE(settings.ValueExists("Settings", "Kept Folder 2"));

    page->lstKeptFolders->item(0)->setSelected(true);
    page->btnRemoveKeptFolder->click();
    EXPECT_TRUE(ProgramInfo().KeptFolders.empty());
}

} // namespace
} // namespace kvl::test
