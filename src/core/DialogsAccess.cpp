/*
 * Keeps the process-wide IDialogs pointer, which starts at a NoDialogs object that returns empty
 * text from every picker and a refusing answer from every box.
 */
#include "core/Dialogs.h"

namespace kvl {

namespace {

class NoDialogs : public IDialogs {
public:
    MsgResult MessageBox(const std::string&, const std::string&, MsgKind, MsgButtons buttons) override
    {
        // Ok gives Ok, OkCancel gives Cancel, and every Yes/No kind gives No.
        return buttons == MsgButtons::Ok         ? MsgResult::Ok
               : buttons == MsgButtons::OkCancel ? MsgResult::Cancel
                                                 : MsgResult::No;
    }
    std::string BrowseForFolder(const std::string&, const std::string&) override { return {}; }
    std::string OpenFileName(const std::string&, const std::string&, const std::string&) override { return {}; }
    std::string SaveFileName(const std::string&, const std::string&, const std::string&) override { return {}; }
};

NoDialogs g_noDialogs;
IDialogs* g_dialogs = &g_noDialogs;

} // namespace

IDialogs& Dialogs() { return *g_dialogs; }
// A null pointer puts NoDialogs back, so Dialogs() always has an object to return.
void SetDialogs(IDialogs* dialogs) { g_dialogs = dialogs ? dialogs : &g_noDialogs; }

} // namespace kvl
