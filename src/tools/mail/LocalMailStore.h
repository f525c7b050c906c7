#pragma once
// The local mail store that stands in for Outlook: the Inbox of a Maildir
// (cur/ and new/, one message a file) and a folder of vCard files (one
// contact a .vcf file). An item's identifier is its file name. Deleting a
// mail moves it into the Maildir++ trash folder .Trash/cur; deleting a
// contact moves its file to the desktop's trash. Opening shows a .eml copy
// of a mail, or the .vcf file, with the desktop's program.
#include "tools/mail/OutlookStore.h"

#include <string>

namespace kvl {

class LocalMailStore : public IOutlookStore {
public:
    LocalMailStore(std::string mailFolder, std::string contactsFolder);

    bool Reachable(int kind) const override;
    // Cost: one parse per message file, O(total bytes).
    int64_t ListMails(MailList& mails, RunControl* run, ListNote& note) override;
    int64_t ListContacts(ContactList& contacts, RunControl* run, ListNote& note) override;
    bool DeleteItem(int kind, const std::string& id, std::string& reason) override;
    bool OpenItem(int kind, const std::string& id, IShell& shell) override;

    const std::string& MailFolder() const { return mailFolder_; }
    const std::string& ContactsFolder() const { return contactsFolder_; }

private:
    // The folder ("cur/" or "new/") that holds message id; empty when none.
    std::string MessageFolder(const std::string& id) const;

    std::string mailFolder_;     // ends with "/"
    std::string contactsFolder_; // ends with "/"
};

} // namespace kvl
