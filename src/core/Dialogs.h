#pragma once
// Every message box, folder picker and file dialog of the program goes
// through this interface, so tests can answer them. Texts and captions are
// passed exactly as the program shows them ("\r" starts a new line).
#include <string>
#include <vector>

namespace kvl {

enum class MsgKind { Information, Warning, Error, Question };
// YesNoNoFirst: Yes and No with No as the default (a question whose Yes loses data).
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, YesNoNoFirst };
enum class MsgResult { Ok, Cancel, Yes, No };

class IDialogs {
public:
    virtual ~IDialogs() = default;
    virtual MsgResult MessageBox(const std::string& text, const std::string& caption, MsgKind kind,
                                 MsgButtons buttons = MsgButtons::Ok) = 0;
    // The chosen folder (ending with "/"), or empty text when cancelled.
    virtual std::string BrowseForFolder(const std::string& startFolder, const std::string& title) = 0;
    // filter in Qt form, e.g. "HTML files (*.html);;Text files (*.txt)"; empty when cancelled.
    virtual std::string OpenFileName(const std::string& title, const std::string& filter, const std::string& start) = 0;
    virtual std::string SaveFileName(const std::string& title, const std::string& filter, const std::string& start) = 0;
    // Several files at once; by default the one file OpenFileName gives.
    virtual std::vector<std::string> OpenFileNames(const std::string& title, const std::string& filter,
                                                   const std::string& start)
    {
        std::string one = OpenFileName(title, filter, start);
        return one.empty() ? std::vector<std::string>() : std::vector<std::string>{one};
    }
};

// The process-wide dialogs. Until a window installs the real ones (the
// headless front end never does), boxes answer Cancel or No and pickers
// return nothing.
IDialogs& Dialogs();
void SetDialogs(IDialogs* dialogs);

} // namespace kvl
