#pragma once
// The main window for tests that press Scan Now as a user does: program
// folders and home in a temporary folder, scripted dialogs, a shell that
// records what it is asked, and the groups and summary the Result page shows.
#include "app/MainWindow.h"
#include "app/ResultPage.h"
#include "platform/Shell.h"
#include "results/EnvironmentScopes.h"
#include "results/ResultList.h"
#include "widgets/PictureButtonWidget.h"

#include "TestSupport.h"

#include <QLabel>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kvl::test {

// Records what the result list asks of the desktop.
class RecordingShell : public IShell {
public:
    bool OpenUrl(const std::string& target) override { return Record("open " + target); }
    bool ShowInFolder(const std::string& path) override { return Record("select " + path); }
    bool ShowProperties(const std::string& path) override { return Record("properties " + path); }
    bool RunElevated(const std::string& path, const std::string&) override { return Record("elevate " + path); }
    std::vector<std::string> calls;

private:
    bool Record(std::string call)
    {
        calls.push_back(std::move(call));
        return true;
    }
};

class ShellScope {
public:
    ShellScope() { SetShell(&shell); }
    ~ShellScope() { SetShell(nullptr); }
    RecordingShell shell;
};

using GroupSet = std::set<std::set<std::string>>;

class ScanRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<TDeleteDuplicatesForm>();
        form->FormShow();
    }
    void TearDown() override { form.reset(); }

    template <class T>
    T* Find(const char* name)
    {
        T* w = form->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void Tick(const std::string& folder) { form->Drives().AddFolderNode(folder); }
    void ScanNow() { form->ScanNowButton->click(); }

    // The groups on the Result page: each group's member captions.
    GroupSet Groups()
    {
        std::vector<std::set<std::string>> list;
        const auto& rows = form->State().ResultRows;
        for (size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].RowKind == rkHeader)
                list.emplace_back();
            else if (!list.empty())
                list.back().insert(ResultRowCells(form->State(), i)[0]);
        }
        return GroupSet(list.begin(), list.end());
    }
    std::string Summary() { return form->resultPage->labStatus->text().toStdString(); }
    std::vector<std::string> Boxes()
    {
        std::vector<std::string> out;
        for (const auto& b : dialogs.dialogs.boxes)
            out.push_back(b.caption + " | " + b.text);
        return out;
    }

    TempDir home;
    PathsScope paths{home.Path(), home.Path()};
    TrashHomeScope homeScope{home.Path()};
    DialogsScope dialogs;
    ShellScope shell;
    TempDir dir;
    std::unique_ptr<TDeleteDuplicatesForm> form;
};

} // namespace kvl::test
