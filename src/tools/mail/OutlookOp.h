#pragma once
// The one access through which the mail and contact tool reaches a store:
// mode 0 the local mail store that stands in for Outlook (a Maildir and a
// vCard folder), mode 1 an Outlook Express store (read only).
#include "tools/mail/OutlookStore.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kvl {

// Where the stores are: custom.ini [Settings] "Mail Folder" (default
// ~/Maildir) and "Contacts Folder" (default $XDG_DATA_HOME/contacts); the
// Outlook Express store root comes from the registry substitute.
struct MailLocations {
    std::string mailFolder;
    std::string contactsFolder;
    std::string registryFile; // empty: the default registry substitute
    std::string storeRoot;    // the Outlook Express store; empty: from the registry substitute
};
MailLocations MailLocationsFromSettings(const std::string& settingsFile);

enum OutlookMode : uint16_t { omOutlook = 0, omOutlookExpress = 1 };

class ToutlookOp {
public:
    // Create: Status 1 when the store holding items of kind can be reached, else -1.
    ToutlookOp(uint16_t mode, const MailLocations& locations, int kind);
    // A store of one's own (tests, other stores).
    ToutlookOp(uint16_t mode, std::unique_ptr<IOutlookStore> store, int kind);

    uint16_t Mode() const { return mode_; }
    int32_t Status() const { return status_; }
    IOutlookStore& Store() { return *store_; }

    // Clears the list of kind and fills it; returns its count.
    int64_t ListItems(int kind, MailList& mails, ContactList& contacts, RunControl* run, ListNote& note);
    bool DeleteItem(int kind, const std::string& id, std::string& reason);
    bool OpenItem(int kind, const std::string& id, IShell& shell);

    // The message shown when Status is below 0.
    static std::string FailureText(uint16_t mode);

private:
    uint16_t mode_;
    int32_t status_ = -1;
    std::unique_ptr<IOutlookStore> store_;
};

} // namespace kvl
