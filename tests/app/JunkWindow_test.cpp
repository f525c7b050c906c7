// The Junk Cleaner as a user drives it: categories ticked on the page, Scan
// Now, the ticked list, Delete; and the junk type editor's buttons. HOME,
// TMPDIR and the XDG folders point into a fixture for the test's length.
#include "app/JunkCleanerPage.h"
#include "app/MainWindow.h"
#include "app/ResultPage.h"
#include "results/EnvironmentScopes.h"
#include "results/ResultList.h"
#include "results/ui/DeletionOptionsWidget.h"
#include "tools/junk/JunkFixture.h"
#include "tools/junk/ui/AddJunkDialog.h"
#include "widgets/PictureButtonWidget.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>

namespace kvl {
namespace {

namespace fs = std::filesystem;

// Points the variables the categories are found from at the fixture.
class JunkEnvironmentScope {
public:
    // Each Set saves the variable's previous value, or its absence, before overwriting it, so the
    // destructor can restore the environment.
    explicit JunkEnvironmentScope(const test::JunkFixture& fx)
    {
        Set("HOME", fx.home);
        Set("XDG_DATA_HOME", fx.env.dataHome);
        Set("XDG_CACHE_HOME", fx.env.cacheHome);
        Set("XDG_CONFIG_HOME", fx.env.configHome);
        Set("TMPDIR", fx.tmp);
        Set("WINEPREFIX", fx.env.winePrefix);
    }
    ~JunkEnvironmentScope()
    {
        // A variable that was unset before is unset again rather than set to an empty string.
        for (const auto& [name, value] : old_)
            value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
    }

private:
    void Set(const std::string& name, const std::string& value)
    {
        const char* before = std::getenv(name.c_str());
        old_[name] = before ? std::optional<std::string>(before) : std::nullopt;
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    std::map<std::string, std::optional<std::string>> old_;
};

class JunkWindowTest : public ::testing::Test {
protected:
    // Members are built in declaration order: the fixture first, then the paths scope pointing at
    // its program folder, then the environment scope reading the fixture's folders. The program
    // folder itself is created in the body, after all three exist.
    JunkWindowTest() : paths(fx.dir.Path() + "program/", fx.dir.Path() + "program/"), env(fx)
    {
        fx.dir.Mkdir("program");
    }
    test::JunkFixture fx;
    test::PathsScope paths;
    JunkEnvironmentScope env;
};

// With only category 4 ticked, the scan yields three rows, two of them selected. Unticking the
// deep file's row keeps it on disk, while Delete removes the other selected file.
TEST_F(JunkWindowTest, ScanListsTickedRowsAndDeleteRemovesOnlyTheTickedOnes)
{
    test::DialogsScope dialogs;
    TDeleteDuplicatesForm form;
    form.FormShow();
    form.SelectTool(soJunk);
    // Categories 1, 4 and 6 are the page's initial ticks.
    EXPECT_EQ(form.junkPage->TickedCategories(), (std::vector<int>{1, 4, 6}));
    form.junkPage->TickCategories({4});
    form.ScanNowButton->click();
    ASSERT_EQ(form.pages->currentIndex(), piResult);
    SessionState& state = form.State();
    ASSERT_EQ(state.ResultRows.size(), 3u);
    EXPECT_EQ(state.SelectedCount, 2);
    EXPECT_TRUE(form.resultPage->chkSelectAll->isChecked());
    EXPECT_EQ(form.resultPage->grpDeleteOption->Option(), DeletionOption::DeleteDirectly);

    // The row is matched by its path, so the test does not depend on the order of the rows.
    for (size_t i = 0; i < state.ResultRows.size(); ++i)
        if (ResultRowPath(state, i) == fx.tmp + "sub/deep.txt")
            ToggleRowAt(state, i); // it stays
    form.DeleteButton->click();
    EXPECT_FALSE(fs::exists(fx.tmp + "mine.tmp"));
    EXPECT_TRUE(fs::exists(fx.tmp + "sub/deep.txt"));
}

// The junk type editor starts empty and Default loads 45 masks. Deleting the ticked first entry
// and saving a new mask keeps the count at 45. Close then hands the list to the page through
// onSaved and stores it in the settings file.
TEST_F(JunkWindowTest, TypeEditorSavesOnCloseAndTheMainListFollows)
{
    TJunkCleanerPage page;
    page.SetJunkTypes(LoadJunkTypes(SettingsFile()));
    EXPECT_EQ(page.lvJunkType->topLevelItemCount(), 45);
    TfrmAddJunk editor(SettingsFile());
    editor.onSaved = [&](const std::vector<JunkType>& types) { page.SetJunkTypes(types); };
    EXPECT_EQ(editor.lvJunkType->topLevelItemCount(), 0);
    editor.btnDefault->click();
    ASSERT_EQ(editor.lvJunkType->topLevelItemCount(), 45);
    editor.lvJunkType->topLevelItem(0)->setCheckState(0, Qt::Checked);
    editor.btnDelete->click();
    editor.edtType->setText("*.zz");
    editor.edtDescription->setText("Zed");
    editor.btnSave->click();
    // A successful Save clears the mask field.
    EXPECT_TRUE(editor.edtType->text().isEmpty());
    editor.btnClose->click();
    // The new mask is last, at index 44, and every row on the page is ticked.
    ASSERT_EQ(page.lvJunkType->topLevelItemCount(), 45);
    EXPECT_EQ(page.lvJunkType->topLevelItem(0)->text(0), "*.$$$");
    EXPECT_EQ(page.lvJunkType->topLevelItem(44)->text(0), "*.zz");
    EXPECT_EQ(page.TickedJunkTypes().size(), 45u);
    EXPECT_EQ(StoredJunkTypes(SettingsFile()).size(), 45u);

    // Opened again and closed without Save: nothing changes.
    bool saved = false;
    TfrmAddJunk again(SettingsFile());
    again.onSaved = [&](const std::vector<JunkType>&) { saved = true; };
    // Loading the defaults and closing without Save never fires onSaved, so the stored list still
    // ends with *.zz.
    again.btnDefault->click();
    again.btnClose->click();
    EXPECT_FALSE(saved);
    EXPECT_EQ(StoredJunkTypes(SettingsFile()).back().mask, "*.zz");
}

} // namespace
} // namespace kvl
