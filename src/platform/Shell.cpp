#include "platform/Shell.h"

namespace kvl {

namespace {

// Until the desktop shell is installed (the headless front end never does),
// shell requests do nothing.
class NoShell : public IShell {
public:
    bool OpenUrl(const std::string&) override { return false; }
    bool ShowInFolder(const std::string&) override { return false; }
    bool ShowProperties(const std::string&) override { return false; }
    bool RunElevated(const std::string&, const std::string&) override { return false; }
};

NoShell g_noShell;
IShell* g_shell = &g_noShell;

} // namespace

IShell& Shell() { return *g_shell; }
void SetShell(IShell* shell) { g_shell = shell ? shell : &g_noShell; }

} // namespace kvl
