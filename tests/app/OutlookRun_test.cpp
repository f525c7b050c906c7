// Scan Now on the Outlook page, as a user runs it: a Maildir written by
// Python's email package in the home folder, the result list, opening a
// mail and deleting the ticked ones.
#include "app/OutlookPage.h"
#include "app/ResultPage.h"
#include "app/ScanWindowFixture.h"
#include "platform/AppPaths.h"
#include "platform/FileFacts.h"
#include "platform/IniFile.h"
#include "tools/mail/MailFixtures.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QTreeView>
#include <gtest/gtest.h>

namespace kvl {
namespace {

using test::ScanRunTest;

TEST_F(ScanRunTest, OutlookPageFindsRemovesAndOpensMails)
{
    form->SelectTool(soOutlook);
    ScanNow();
    ASSERT_EQ(Boxes(), (std::vector<std::string>{"Kelvane - Error | You do not have Outlook software."}));
    EXPECT_EQ(form->State().PageState, pgCriteria);

    const std::string maildir = test::MakeMaildir(home.Path() + "Maildir"); // the default folder
    ScanNow();
    EXPECT_EQ(Groups(), (test::GroupSet{{"Hello", "hello", "HELLO"}}));
    EXPECT_EQ(Summary().rfind("1 duplicate groups found where 3 Emails, ", 0), 0u) << Summary();
    EXPECT_EQ(form->State().PageState, pgResult);

    QTreeView* list = form->resultPage->lstvResult;
    list->setCurrentIndex(list->model()->index(1, 0));
    emit list->doubleClicked(list->model()->index(1, 0));
    ASSERT_EQ(shell.shell.calls.size(), 1u);
    EXPECT_EQ(shell.shell.calls[0].substr(shell.shell.calls[0].size() - 4), ".eml");

    form->resultPage->chkSelectAll->click();
    dialogs.dialogs.boxes.clear();
    form->DeleteButton->click();
    ASSERT_FALSE(dialogs.dialogs.boxes.empty());
    EXPECT_EQ(dialogs.dialogs.boxes[0].caption, "Kelvane - Delete Confirmation");
    EXPECT_EQ(form->State().PageState, pgFinish);
    // The newest stays; the two older ones are in the Maildir's trash.
    EXPECT_TRUE(IsRegularFile(maildir + "/new/1004.D.host"));
    EXPECT_TRUE(IsRegularFile(maildir + "/.Trash/cur/1001.A.host:2,S"));
    EXPECT_TRUE(IsRegularFile(maildir + "/.Trash/cur/1002.B.host:2,S"));
}

TEST_F(ScanRunTest, OutlookPageContactsByEmail)
{
    form->SelectTool(soOutlook);
    Find<QRadioButton>("rbLinkman")->click();
    Find<QRadioButton>("rbScanContent")->click(); // "Scan for same email"
    test::TempDir cards;
    cards.Write("a.vcf", "BEGIN:VCARD\nVERSION:3.0\nN:Doe;Jane\nEMAIL:j@x\nEND:VCARD\n");
    cards.Write("b.vcf", "BEGIN:VCARD\nVERSION:3.0\nN:Roe;Jo\nEMAIL:a@b\nEMAIL:J@X\nEND:VCARD\n");
    IniFile(SettingsFile()).WriteString("Settings", "Contacts Folder", cards.Path());
    ScanNow();
    EXPECT_EQ(Groups(), (test::GroupSet{{"Jane Doe", "Jo Roe"}}));
    EXPECT_EQ(Summary(), "1 duplicate groups found where 2 Contacts, 0 B are contained within.");
}

} // namespace
} // namespace kvl
