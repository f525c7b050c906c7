/*
 * Chooses and builds the store for a mode, then passes each list, delete and open call straight to
 * it. Folder locations come from the settings file, with defaults when a value is empty. The
 * constructor sets the status from the store's Reachable for the requested kind.
 */
#include "tools/mail/OutlookOp.h"

#include "platform/AppPaths.h"
#include "platform/IniFile.h"
#include "tools/mail/DbxReader.h"
#include "tools/mail/ExpressStore.h"
#include "tools/mail/LocalMailStore.h"

#include <cstdlib>

namespace kvl {

namespace {

std::string HomeText()
{
    const char* home = std::getenv("HOME");
    // An unset or empty HOME gives "/".
    return home && *home ? home : "/";
}

// "~/x" as the home folder's x.
std::string Expanded(std::string path)
{
    // Only "~" and a leading "~/" are expanded, so "~/Mail" becomes HOME plus "/Mail"; any other
    // tilde is left as it is.
    if (path == "~" || path.rfind("~/", 0) == 0)
        path = HomeText() + path.substr(1);
    return path;
}

} // namespace

MailLocations MailLocationsFromSettings(const std::string& settingsFile)
{
    IniFile settings(settingsFile);
    MailLocations l;
    l.mailFolder = Expanded(settings.ReadString("Settings", "Mail Folder", ""));
    if (l.mailFolder.empty())
        l.mailFolder = HomeText() + "/Maildir";
    l.contactsFolder = Expanded(settings.ReadString("Settings", "Contacts Folder", ""));
    if (l.contactsFolder.empty())
        l.contactsFolder = DataHome() + "contacts";
    return l;
}

ToutlookOp::ToutlookOp(uint16_t mode, const MailLocations& locations, int kind) : mode_(mode)
{
    // An explicit storeRoot wins; otherwise FindStoreRoot looks the store up in the registry file.
    if (mode == omOutlookExpress)
        store_ = std::make_unique<ExpressStore>(locations.storeRoot.empty() ? FindStoreRoot(locations.registryFile)
                                                                            : locations.storeRoot);
    else
        store_ = std::make_unique<LocalMailStore>(locations.mailFolder, locations.contactsFolder);
    status_ = store_->Reachable(kind) ? 1 : -1;
}

ToutlookOp::ToutlookOp(uint16_t mode, std::unique_ptr<IOutlookStore> store, int kind)
    : mode_(mode), store_(std::move(store))
{
    status_ = store_->Reachable(kind) ? 1 : -1;
}

int64_t ToutlookOp::ListItems(int kind, MailList& mails, ContactList& contacts, RunControl* run, ListNote& note)
{
    // Any kind other than ikContact lists mails.
    if (kind == ikContact)
        return store_->ListContacts(contacts, run, note);
    return store_->ListMails(mails, run, note);
}

bool ToutlookOp::DeleteItem(int kind, const std::string& id, std::string& reason)
{
    return store_->DeleteItem(kind, id, reason);
}

bool ToutlookOp::OpenItem(int kind, const std::string& id, IShell& shell) { return store_->OpenItem(kind, id, shell); }

std::string ToutlookOp::FailureText(uint16_t mode)
{
    if (mode == omOutlookExpress)
        return "Fail to read Outlook Express Account. \rPlease confirm that whether Outlook Express Account exits or "
               "Outlook Express is starting?";
    return "You do not have Outlook software.";
}

} // namespace kvl
