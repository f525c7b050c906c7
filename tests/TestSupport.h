#pragma once
// Helpers shared by the tests: temporary folders and files, a scripted
// run control and scripted dialogs.
#include "core/Dialogs.h"
#include "core/RunControl.h"

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kvl::test {

// A fresh folder under the system's temporary folder, removed with its
// contents when the object goes. Path() ends with "/".
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return path_; }
    // Writes a file (creating its folders) and returns its full path.
    std::string Write(const std::string& relative, const std::string& bytes) const;
    std::string Mkdir(const std::string& relative) const;

private:
    std::string path_;
};

std::string ReadFile(const std::string& path);
// Sets a file's modification time (seconds since 1970, UTC).
void SetModified(const std::string& path, long long seconds);

// A run control without a window; onPump runs at every pump with the pump's
// number (from 1), so a test can press Stop or Pause at the Nth pump.
class ScriptedRunControl : public RunControl {
public:
    using RunControl::RunControl;
    void ProcessPendingMessages() override
    {
        ++pumps;
        if (onPump)
            onPump(pumps);
    }
    void SetScanMessage(const std::string& text) override { lastMessage = text; }
    long pumps = 0;
    std::string lastMessage;
    std::function<void(long)> onPump;

protected:
    void SleepWhilePaused() override { ++sleeps; }

public:
    long sleeps = 0;
};

// Dialogs that record every box and answer from a queue (default: Yes / Ok,
// pickers return the queued paths or nothing).
class ScriptedDialogs : public IDialogs {
public:
    struct Box {
        std::string text, caption;
        MsgKind kind;
        MsgButtons buttons;
    };
    MsgResult MessageBox(const std::string& text, const std::string& caption, MsgKind kind,
                         MsgButtons buttons) override;
    std::string BrowseForFolder(const std::string& startFolder, const std::string& title) override;
    std::string OpenFileName(const std::string& title, const std::string& filter, const std::string& start) override;
    std::string SaveFileName(const std::string& title, const std::string& filter, const std::string& start) override;

    std::vector<Box> boxes;
    std::deque<MsgResult> answers;
    std::deque<std::string> paths;
};

// Installs ScriptedDialogs as the process-wide dialogs for a test's lifetime.
class DialogsScope {
public:
    DialogsScope() { SetDialogs(&dialogs); }
    ~DialogsScope() { SetDialogs(nullptr); }
    ScriptedDialogs dialogs;
};

} // namespace kvl::test
