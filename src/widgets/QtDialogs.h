/*
 * Declares the Qt implementation of the IDialogs interface, overriding its message box and its
 * folder, open, save and multi-file pickers.
 */
#pragma once
#include "core/Dialogs.h"

class QWidget;

namespace kvl {

// The real boxes and pickers, owned by the active window.
class QtDialogs : public IDialogs {
public:
    MsgResult MessageBox(const std::string& text, const std::string& caption, MsgKind kind,
                         MsgButtons buttons) override;
    std::string BrowseForFolder(const std::string& startFolder, const std::string& title) override;
    std::string OpenFileName(const std::string& title, const std::string& filter, const std::string& start) override;
    std::string SaveFileName(const std::string& title, const std::string& filter, const std::string& start) override;
    // Unlike the single pickers, this override returns every chosen path as a list rather than one
    // string.
    std::vector<std::string> OpenFileNames(const std::string& title, const std::string& filter,
                                           const std::string& start) override;
};

} // namespace kvl
