// The Bookmark tool in the main window: the page's check, a run over the
// test home's stores, and Delete with the backup box.
#include "app/BookmarkPage.h"
#include "app/FinishPage.h"
#include "platform/IniFile.h"

#include "ScanWindowFixture.h"

#include <QCheckBox>
#include <QListWidget>
#include <QRadioButton>
#include <QTreeWidget>

namespace kvl::test {
namespace {

// Drives the Bookmark tool end to end. A scan with no browser ticked is refused. A run over one
// readable store and one broken store shows the error box, yet still groups the two URLs that
// differ only in case. Delete with backup unticked then rewrites the store.
TEST_F(ScanRunTest, BookmarkRunFromThePageToTheFinishPage)
{
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("WINEPREFIX");
    // Entries 1 and 2 share the name News and their URLs differ only in case; entry 3 has another
    // name and URL.
    home.Write(".opera/bookmarks.adr", "#URL\n\tID=1\n\tNAME=News\n\tURL=http://news.example/\n\n"
                                       "#URL\n\tID=2\n\tNAME=News\n\tURL=http://News.example/\n\n"
                                       "#URL\n\tID=3\n\tNAME=Mail\n\tURL=http://mail.example/\n");
    // This store cannot be parsed, which is what makes the run show the scanning-errors box.
    home.Write(".config/chromium/Default/Bookmarks", "not json");
    form->SelectTool(soBookmark);
    ScanNow();
    EXPECT_EQ(Boxes(), std::vector<std::string>{"KVL | You haven't checked the browser."});

    TBookmarkPage* page = form->bookmarkPage;
    page->chklstBrowser->item(2)->setCheckState(Qt::Checked); // Opera 10
    page->chklstBrowser->item(5)->setCheckState(Qt::Checked); // Chrome
    Find<QRadioButton>("rbBMUrl")->click();
    EXPECT_EQ(page->cbBMSecond->text(), "Same name");
    ScanNow();
    EXPECT_EQ(Boxes().back(), "Sorry | Scanning errors, please make sure the appropriate browser has been closed!");
    EXPECT_EQ(Groups(), (GroupSet{{"http://news.example/", "http://News.example/"}}));
    EXPECT_EQ(Summary(), "1 duplicate groups found where 2 Bookmarks.");

    page->cbBackup->setChecked(false);
    SelectAllRows(form->State(), true);
    form->DeleteButton->click();
    QTreeWidget* finish = form->finishPage->lstvFinish;
    ASSERT_EQ(finish->topLevelItemCount(), 1);
    EXPECT_EQ(finish->topLevelItem(0)->text(0).toStdString(), "News (http://News.example/)");
    EXPECT_EQ(finish->topLevelItem(0)->text(1).toStdString(), "Succeeded");
    // Only entry ID 2 is removed; the other entries keep their text and their order.
    EXPECT_EQ(ReadFile(home.Path() + ".opera/bookmarks.adr"),
              "#URL\n\tID=1\n\tNAME=News\n\tURL=http://news.example/\n\n"
              "#URL\n\tID=3\n\tNAME=Mail\n\tURL=http://mail.example/\n");
    EXPECT_FALSE(IniFile(home.Path() + "logs/DelBookmark.ini").Exists()); // the box was unticked
}

} // namespace
} // namespace kvl::test
