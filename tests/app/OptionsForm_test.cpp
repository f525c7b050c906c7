/*
 * Drives the options dialog inside one temporary folder: the fixture points the program paths, the
 * settings file and XDG_CONFIG_HOME into it and scripts the message boxes and pickers, and Open()
 * builds a fresh dialog whose scheduled job lives under units/ there. The tests cover the general
 * settings read from and written to the INI file, the run-at-startup entry, the timer job and the
 * update check. Saved values are checked through a new IniFile on each read, so each check sees
 * what reached the disk.
 */
#include "app/OptionsForm.h"

#include "TestSupport.h"
#include "core/Settings.h"
#include "platform/AutostartEntry.h"
#include "platform/IniFile.h"
#include "results/EnvironmentScopes.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <gtest/gtest.h>

#include <filesystem>

namespace kvl {
namespace {

// XDG_CONFIG_HOME inside the test's folder, for the autostart entry.
class ConfigHomeScope {
public:
    // Records whether XDG_CONFIG_HOME was set and its value before overriding it; had_ tells an
    // unset variable from an empty one, so the destructor can restore either state.
    explicit ConfigHomeScope(const std::string& folder)
    {
        const char* old = std::getenv("XDG_CONFIG_HOME");
        if (old)
            old_ = old;
        had_ = old != nullptr;
        ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    }
    // Puts back the old value, or removes the variable if it was unset before.
    ~ConfigHomeScope()
    {
        if (had_)
            ::setenv("XDG_CONFIG_HOME", old_.c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
    }

private:
    std::string old_;
    bool had_ = false;
};

class OptionsFormTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so dir exists before paths and config use its path;
    // config/ is where the autostart entry is expected.
    OptionsFormTest() : paths(dir.Path(), dir.Path() + "data/"), config(dir.Path() + "config/") { }
    // The job folder is set before show(), so whatever the dialog does on showing already sees the
    // units/ folder.
    std::unique_ptr<TFormOptions> Open()
    {
        auto form = std::make_unique<TFormOptions>();
        form->job = ScheduledJob(dir.Path() + "units/");
        form->show();
        return form;
    }
    // A new IniFile on each call, so reads reflect the file as last written.
    IniFile Settings() const { return IniFile(SettingsFile()); }

    test::TempDir dir;
    test::PathsScope paths;
    ConfigHomeScope config;
    test::DialogsScope dialogs;
};

TEST_F(OptionsFormTest, LoadsAndSavesTheGeneralSettings)
{
    // No settings file: the default one is written and the boxes stay as designed.
    {
        auto form = Open();
        EXPECT_TRUE(std::filesystem::exists(SettingsFile()));
        EXPECT_FALSE(form->chkLog->isChecked());
        EXPECT_EQ(form->MainPageControl->currentIndex(), 0);
        form->MainPageControl->setCurrentIndex(1);
        // Values are loaded on entering the tab: leaving and coming back fills the boxes from the
        // defaults just written.
        form->MainPageControl->setCurrentIndex(0); // entering the tab loads it
        EXPECT_TRUE(form->chkLog->isChecked());
        EXPECT_TRUE(form->cbCheckUpdate->isChecked());
        EXPECT_FALSE(form->chkNoNetwork->isChecked());
        EXPECT_FALSE(form->ChkRun->isChecked());
        EXPECT_TRUE(form->chkCache->isChecked()); // on unless turned off
    }
    // Values written to the file directly, then read by a newly opened dialog.
    IniFile ini = Settings();
    ini.WriteInteger("Settings", "Scan Network Drive", 0);
    ini.WriteInteger("Settings", "Checksum Cache", 0);
    ini.WriteInteger("Settings", "Auto Update", 2);
    ini.WriteString("Settings", "Remove folder", "/nowhere");
    auto form = Open();
    // A stored Scan Network Drive of 0 ticks the no-network box, so the box is the inverse of the
    // key.
    EXPECT_TRUE(form->chkNoNetwork->isChecked());
    EXPECT_FALSE(form->chkCache->isChecked());
    EXPECT_FALSE(form->cbCheckUpdate->isChecked()); // only exactly 1 ticks
    EXPECT_EQ(form->edtFolder->text(), "/nowhere");
    EXPECT_TRUE(form->LabelVer->text().startsWith("Version: "));
    EXPECT_TRUE(form->LabelVer->text().contains(", Last Time: "));

    // A folder that does not exist is refused and nothing is written.
    form->chkLog->setChecked(false);
    form->BtnOk->click();
    // Exactly one error box is raised, the file still holds the old Auto Log of 1, and result()
    // stays 0 because the dialog is not closed.
    ASSERT_EQ(dialogs.dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.dialogs.boxes[0].text, "Duplication folder error!");
    EXPECT_EQ(dialogs.dialogs.boxes[0].caption, "Error");
    EXPECT_EQ(Settings().ReadInteger("Settings", "Auto Log", -1), 1);
    EXPECT_EQ(form->result(), 0);

    const std::string removal = dir.Mkdir("removed");
    // The spaces around the folder are dropped, since the saved value equals removal exactly.
    form->edtFolder->setText(QString::fromStdString("  " + removal + " "));
    form->chkNoNetwork->setChecked(false);
    form->cbCheckUpdate->setChecked(true);
    form->BtnOk->click();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(Settings().ReadInteger("Settings", "Auto Log", -1), 0);
    // Unticking no-network writes 1, the inverse seen on loading.
    EXPECT_EQ(Settings().ReadInteger("Settings", "Scan Network Drive", -1), 1);
    EXPECT_EQ(Settings().ReadInteger("Settings", "Auto Update", -1), 1);
    EXPECT_EQ(Settings().ReadString("Settings", "Remove folder", "?"), removal);
    // The in-memory program settings are updated along with the file.
    EXPECT_FALSE(ProgramInfo().AutoLog);
    EXPECT_EQ(ProgramInfo().RemoveFolder, removal);
    // The cache setting stays 0, as loaded and untouched.
    EXPECT_EQ(Settings().ReadInteger("Settings", "Checksum Cache", -1), 0);
    EXPECT_FALSE(ProgramInfo().ChecksumCache);

    // An empty folder is accepted; cancelling the picker empties the box.
    auto again = Open();
    // An empty list of picker answers acts as a cancelled picker.
    dialogs.dialogs.paths.clear();
    again->sbtnOpen->click();
    EXPECT_EQ(again->edtFolder->text(), "");
    again->chkNoNetwork->setChecked(true);
    again->chkCache->setChecked(true);
    again->BtnOk->click();
    EXPECT_EQ(again->result(), QDialog::Accepted);
    EXPECT_EQ(Settings().ReadString("Settings", "Remove folder", "?"), "");
    // Ticking no-network and the cache writes 0 and 1 respectively.
    EXPECT_EQ(Settings().ReadInteger("Settings", "Scan Network Drive", -1), 0);
    EXPECT_EQ(Settings().ReadInteger("Settings", "Checksum Cache", -1), 1);
    EXPECT_TRUE(ProgramInfo().ChecksumCache);
}

TEST_F(OptionsFormTest, RunAtStartupWritesAValidAutostartEntry)
{
    auto form = Open();
    form->ChkRun->setChecked(true);
    form->BtnOk->click();
    const std::string entry = AutostartEntryPath();
    EXPECT_EQ(entry, dir.Path() + "config/autostart/Kelvane.desktop");
    ASSERT_TRUE(std::filesystem::exists(entry));
    EXPECT_EQ(Settings().ReadInteger("Settings", "Windows Startup", -1), 1);
    // The entry's Exec line holds the program path in double quotes.
    EXPECT_NE(test::ReadFile(entry).find("Exec=\"" + Paths().ProgramPath + "\""), std::string::npos);

    auto off = Open();
    // A reopened dialog shows the setting as ticked, read back from what the first OK saved.
    EXPECT_TRUE(off->ChkRun->isChecked());
    off->ChkRun->setChecked(false);
    off->BtnOk->click();
    // Unticking and pressing OK deletes the entry file.
    EXPECT_FALSE(std::filesystem::exists(entry));
}

TEST_F(OptionsFormTest, SchedulingIsSavedReadBackAndRemoved)
{
    auto form = Open();
    form->MainPageControl->setCurrentIndex(1);
    EXPECT_FALSE(form->cbActiveTask->isChecked());
    // With no job the time and days boxes are greyed and hold 09:30 and 1.
    EXPECT_FALSE(form->dtpStartTime->isEnabled());
    EXPECT_EQ(form->dtpStartTime->time(), QTime(9, 30));
    EXPECT_EQ(form->SpinEditDays->value(), 1);
    form->cbActiveTask->setChecked(true);
    EXPECT_TRUE(form->dtpStartTime->isEnabled());
    EXPECT_TRUE(form->SpinEditDays->isEnabled());
    // The days box keeps to 1..31: 40 becomes 31 and 0 becomes 1.
    form->SpinEditDays->setValue(40);
    EXPECT_EQ(form->SpinEditDays->value(), 31);
    form->SpinEditDays->setValue(0);
    EXPECT_EQ(form->SpinEditDays->value(), 1);
    form->dtpStartTime->setTime(QTime(21, 15));
    form->SpinEditDays->setValue(3);
    form->BtnOk->click();
    EXPECT_TRUE(form->job.Exists());

    // Read back; changes not saved are replaced when the tab is entered again.
    auto again = Open();
    again->MainPageControl->setCurrentIndex(1);
    EXPECT_TRUE(again->cbActiveTask->isChecked());
    // The job's timer name is shown on the tab.
    EXPECT_EQ(again->abTaskName->text(), "Kelvane.timer");
    EXPECT_EQ(again->dtpStartTime->time(), QTime(21, 15));
    EXPECT_EQ(again->SpinEditDays->value(), 3);
    again->dtpStartTime->setTime(QTime(7, 0));
    again->SpinEditDays->setValue(5);
    // Leaving and re-entering the tab reloads from the saved job, discarding the unsaved 07:00 and
    // 5.
    again->MainPageControl->setCurrentIndex(0);
    again->MainPageControl->setCurrentIndex(1);
    EXPECT_EQ(again->dtpStartTime->time(), QTime(21, 15));
    EXPECT_EQ(again->SpinEditDays->value(), 3);

    // Unticking greys both out at 09:30 and 1; OK removes the job.
    again->cbActiveTask->setChecked(false);
    // Unticking resets both boxes to their defaults at once.
    EXPECT_EQ(again->dtpStartTime->time(), QTime(9, 30));
    EXPECT_EQ(again->SpinEditDays->value(), 1);
    EXPECT_FALSE(again->dtpStartTime->isEnabled());
    EXPECT_FALSE(again->SpinEditDays->isEnabled());
    again->BtnOk->click();
    EXPECT_FALSE(again->job.Exists());
    // OK removes the service file as well as the timer, without any message box.
    EXPECT_FALSE(std::filesystem::exists(again->job.ServicePath()));
    EXPECT_TRUE(dialogs.dialogs.boxes.empty());

    // A timer the dialog cannot read is reported and left unticked.
    dir.Write("units/Kelvane.timer", "[Timer]\nOnCalendar=weekly\n");
    // A timer holding only a weekly OnCalendar line is one the dialog cannot read.
    auto broken = Open();
    broken->MainPageControl->setCurrentIndex(1);
    EXPECT_FALSE(broken->cbActiveTask->isChecked());
    ASSERT_FALSE(dialogs.dialogs.boxes.empty());
    EXPECT_EQ(dialogs.dialogs.boxes.back().text, "Error in SchedulingAgent.Activate.Error Code :80004005");
}

TEST_F(OptionsFormTest, CheckForUpdateRunsTheInteractiveCheck)
{
    auto form = Open();
    int checks = 0;
    // A stub replaces the real check; KeepRunning leaves the dialog open.
    form->checkForUpdates = [&] {
        ++checks;
        return CheckOutcome::KeepRunning;
    };
    form->CheckUpdateBtn->click();
    EXPECT_EQ(checks, 1);
    EXPECT_TRUE(form->isVisible());
    // EndProgram closes the dialog as rejected and raises its end-program flag.
    form->checkForUpdates = [] { return CheckOutcome::EndProgram; };
    form->CheckUpdateBtn->click();
    EXPECT_TRUE(form->EndProgram());
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Rejected);
}

} // namespace
} // namespace kvl
